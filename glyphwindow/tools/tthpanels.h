// The floating panels of the TrueType hinting tool: the options panel with
// its magnified raster preview and the delta picker, and the program panel
// with the property panels of its commands. The panels hinting nothing
// themselves: the tool reads and writes their values, and they tell the
// tool's frame (their owner) about every change by command ids.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "model/base.h"
#include "platform/commandids.h"
#include "ui/desktop/commandtable.h"
#include "ui/paneldlg.h"

class FONT;
class QComboBox;
class QPainter;
class TTH_INTERPRETER;
class TTH_COMMAND;

// Dispatches a command from a panel's owner (the tool's frame; the delta
// picker's panel), the command ids in platform/commandids.h.
void SendPanelCommand(QWidget* owner, int id);
// The same from the event loop, for commands that end the panel's tool.
void PostPanelCommand(QWidget* owner, int id);
// Appends the font's stems that links in x (the vertical stems) or in y
// (the horizontal stems) use: each by its name, or "X: %d" / "Y: %d" with
// its width.
void AddStemNames(QComboBox* box, const FONT* font, bool x);
// Stem i of the font's vertical (x) or horizontal stems as the lists show
// it: its name, else "X: width" or "Y: width"; empty outside the list.
QString StemLabel(const FONT* font, bool x, int i);
// The thin sunken frame around a drawing window.
void DrawSunkenFrame(QPainter* p, const QWidget* w);

// The delta picker: cells -8..-1 and 1..8 (in 1/8 pixel); a press or a drag
// picks the cell under the pointer, and every change sends ID_TTH_DELTA_CHANGED
// to the parent.
class CDeltaControl : public QWidget {
 public:
  static constexpr int kControlId = 2002;
  explicit CDeltaControl(QWidget* parent = nullptr);
  int Value() const { return value_; }
  void SetValue(int value);
  // The value under a pointer x, -8..8.
  int ValueAt(int x) const;
  int CellWidth() const { return std::max(1, width() / 16); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Track(QPoint at);
  int value_ = 0;
  bool tracking_ = false;
  int before_ = 0;
};

// A one-bit picture magnified 1, 2, 3, 4 or 6 times, centred.
class CTTH_PreviewWnd : public QWidget {
 public:
  static constexpr int kControlId = 2001;
  explicit CTTH_PreviewWnd(QWidget* parent = nullptr);
  // width x height cells, rows bottom first, bit 7 of each byte leftmost,
  // each row padded to whole bytes of `stride`.
  void SetBitmap(int width, int height, int stride, const uint8* rows, int black);
  void SetMagnification(int index);
  static int Factor(int index);
  int Magnification() const { return magnification_; }
  int Black() const { return black_; }
  const QImage& Bitmap() const { return bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bitmap_;  // Format_Mono, top row first
  int magnification_ = 0;
  int black_ = 1;
};

class CTTH_Options : public CPanelDlg {
 public:
  static constexpr int kTemplateId = 315;
  enum : int {
    kSize = 1501,
    kStemAuto = 1506,
    kStemNone = 1507,
    kStemListed = 1475,
    kStemList = 1503,
    kRound0 = 1476,
    kRound1 = 1477,
    kRound2 = 1478,
    kRound3 = 1479,
    kRound4 = 1480,
    kMag0 = 1511,
    kMag1 = 1512,
    kMag2 = 1513,
    kMag3 = 1515,
    kMag4 = 1516,
    kDeltaFrom = 1508,
    kDeltaTo = 1509,
    kDeltaText = 1528,
    kRoundDestination = 1562,
    kRoundDistance = 1563,
    kStemsOptions = 1556,
  };

  explicit CTTH_Options(QWidget* parent = nullptr);

  QWidget* owner = nullptr;
  FONT* font = nullptr;
  // The values the tool reads.
  QString sizeText;
  int stemChoice = 0;  // 0 automatic, 1 none, 2 the listed stem
  int stemIndex = -1;
  int roundPosition = 0;
  int magnification = 0;
  int32 deltaFrom = 0, deltaTo = 0;
  int roundDestination = 1;
  int roundDistance = 0;

  CDeltaControl* Delta() const { return delta_; }
  CTTH_PreviewWnd* Preview() const { return preview_; }
  void SetDeltaOffset(int value);
  void SetPreview(int width, int height, int stride, const uint8* rows, int black);
  // Controls from the values, and back.
  void Refresh() { UpdateData(false); }
  void ReadControls();
  // Opens the stem control dialog on the font, the owner getting 40993
  // always and, after OK, 40981 and 40998 first.
  void OpenStems();
  bool OnCommand(int id) override;
  static const CommandTable<CTTH_Options>& Commands();
  bool HasCommandHandler(int id) const override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Send(int id);
  CDeltaControl* delta_ = nullptr;
  CTTH_PreviewWnd* preview_ = nullptr;
  bool listPicked_ = false;
};

// The property panels of the program panel's selected command.
class CTTHC_Panel : public CDialog {
 public:
  CTTHC_Panel(const DialogTemplate& t, QWidget* parent);
  // Exchanged values.
  int32 point = 0, from = 0, to = 0;
  int stem = 0, align = 0;
  CDeltaControl* delta = nullptr;
  void DoDataExchange(CDataExchange* dx) override;
  int kind = 0;  // which of the six

 protected:
  void OnOK() override {}
  void OnCancel() override {}
};

class CTTH_Program : public CPanelDlg {
 public:
  static constexpr int kTemplateId = 554;
  enum : int {
    kList = 1524,
    kDel = 40980,
    kReset = 40976,
    kMore = 40984,
    kArea = 1847,
    kPlaceholder = 1839,
    kApply = 40983,
    // Property panel controls.
    kPoint = 1844,
    kFrom = 1841,
    kTo = 1842,
    kStem = 1843,
    kAlign = 1205,
    kDeltaStatic = 1561,
  };
  // The property panel templates, by the command's kind.
  enum : int {
    kAlignZoneTemplate = 27309,
    kSingleLinkTemplate = 27304,
    kDoubleLinkTemplate = 27306,
    kAlignTemplate = 27307,
    kInterpolateTemplate = 27308,
    kDeltaTemplate = 27305,
  };

  explicit CTTH_Program(QWidget* parent = nullptr);
  ~CTTH_Program() override;

  QWidget* owner = nullptr;
  TTH_INTERPRETER* interpreter = nullptr;
  FONT* font = nullptr;
  int selectedRow = -1;
  int highlighted = -1;
  // The "More" state, shared by every program panel of the run.
  static bool more;

  QListWidget* List() const { return list_; }
  CTTHC_Panel* Panel() const { return panel_; }
  // The line of a command ("" for kinds without one).
  static QString CommandText(const TTH_COMMAND* c);
  void Refill();
  void ShowPanel();
  void ApplyPanel();
  void ToggleMore();
  // Resizes the panel for the More state (also the frame around it).
  void LayOutMore();
  // The frame closed: the property panel goes.
  void RemovePanel();

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void OnCancel() override;

 private:
  void OnSelection();
  QListWidget* list_ = nullptr;
  CTTHC_Panel* panel_ = nullptr;
  bool updating_ = false;
  int panelRow_ = -1;
};
