// The base of the program's dialogs: a dialog built from a template table
// (control id, class, rectangle in dialog units, text, style), initialised
// once before it first shows, and exchanging its fields with the member
// variables through DoDataExchange, with the refusal texts users know.
//
// Declaring a dialog:
//
//   namespace {
//   using namespace win32;
//   const DialogTemplate kStrokeTemplate = {
//       560, "Expand Stroke", 110, 100, {
//           {-1,   "STATIC", 6, 8, 40, 8, "&Width:", 0},
//           {1001, "EDIT", 50, 6, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
//           {1144, "BUTTON", 6, 24, 60, 10, "&Round", BS_AUTORADIOBUTTON | WS_GROUP},
//           {1145, "BUTTON", 6, 36, 60, 10, "&Square", BS_AUTORADIOBUTTON},
//           {1015, "BUTTON", 6, 50, 90, 10, "&Keep", BS_AUTOCHECKBOX | WS_GROUP},
//           {1993, "COMBOBOX", 6, 64, 60, 80, "Brush1\nBrush2", CBS_DROPDOWNLIST},
//           {IDOK, "BUTTON", 6, 80, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP},
//           {IDCANCEL, "BUTTON", 60, 80, 50, 14, "Cancel", 0},
//       }};
//   }  // namespace
//
//   class CStrokeDlg : public CDialog {
//    public:
//     explicit CStrokeDlg(QWidget* parent) : CDialog(kStrokeTemplate, parent) {}
//     uint32 width = 10;
//     int cap = 0, keep = 0, body = 0;
//
//    protected:
//     void DoDataExchange(CDataExchange* dx) override {
//       DDX_Text(dx, 1001, width);
//       DDV_MinMaxUInt(dx, width, 1, 1000);
//       DDX_Radio(dx, 1144, cap);
//       DDX_Check(dx, 1015, keep);
//       DDX_CBIndex(dx, 1993, body);
//     }
//   };
//
//   CStrokeDlg dlg(parent);
//   if (dlg.DoModal() == IDOK) use(dlg.width);
//
// A field that does not scan or is out of its range shows the refusal in a
// message box, puts the focus back into that field (its text selected) and
// keeps the dialog open. Classes other than the built-in ones are made by a
// factory registered under the class name (RegisterDialogClass).
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/base.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/dialog_units.h"

// Style bits and answers of dialog templates, with the values the templates
// were written with; kept out of the global namespace.
namespace win32 {
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
              IDNO = 7;
constexpr uint32 WS_TABSTOP = 0x00010000, WS_GROUP = 0x00020000, WS_HSCROLL = 0x00100000,
                 WS_VSCROLL = 0x00200000, WS_BORDER = 0x00800000, WS_DISABLED = 0x08000000,
                 WS_VISIBLE = 0x10000000;
constexpr uint32 BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2,
                 BS_AUTOCHECKBOX = 0x3, BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5,
                 BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7, BS_AUTORADIOBUTTON = 0x9,
                 BS_TYPEMASK = 0xF, BS_PUSHLIKE = 0x1000;
constexpr uint32 ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4,
                 ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                 ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
constexpr uint32 SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3,
                 SS_BLACKFRAME = 0x7, SS_ETCHEDHORZ = 0x10, SS_ETCHEDVERT = 0x11,
                 SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80,
                 SS_SUNKEN = 0x1000;
constexpr uint32 CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100;
constexpr uint32 LBS_SORT = 0x2, LBS_MULTIPLESEL = 0x8, LBS_EXTENDEDSEL = 0x800;
constexpr uint32 SBS_VERT = 0x1;
constexpr uint32 UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ALIGNLEFT = 0x8,
                 UDS_AUTOBUDDY = 0x10, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40,
                 UDS_NOTHOUSANDS = 0x80;
constexpr uint32 TBS_VERT = 0x2;
}  // namespace win32

// One control of a template. id -1 for texts nobody addresses. Classes:
// "BUTTON" (push button, check box, radio button, group box by the style),
// "EDIT", "STATIC", "COMBOBOX" and "LISTBOX" (text: the items, one a line),
// "SCROLLBAR", "msctls_trackbar32", "msctls_progress32", "msctls_updown32"
// (a CSpinButtonCtrl; with UDS_AUTOBUDDY the control before it is its
// buddy), or a registered class. Controls are visible; WS_DISABLED makes
// them disabled.
struct DialogItem {
  int id = -1;
  const char* className = "STATIC";
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  const char* text = "";             // UTF-8
  uint32 style = 0;
};

struct DialogTemplate {
  int id = 0;
  const char* caption = "";
  int cx = 0, cy = 0;  // dialog units
  std::vector<DialogItem> items;
  const char* fontFace = "MS Sans Serif";
  int fontPointSize = 8;
};

// Gives the texts of a template's controls the room they need in the
// interface font (the templates were measured for another): labels, check
// boxes, radio buttons and drop-down lists grow into the free room beside
// them, up to the next control on their line or the edge of their box or
// dialog, and a label still too narrow wraps into free room below it. The
// dialogs built from templates call it after they are built and filled.
void FitControlTexts(QWidget* parent);

// Makes a control of a registered class (custom controls of the windows).
using DialogClassFactory = std::function<QWidget*(const DialogItem& item, QWidget* parent)>;
void RegisterDialogClass(const std::string& className, DialogClassFactory factory);

// The rest of the exchange (whole numbers and check boxes are in
// ui/desktop/dataexchange.h). Reals are written with 15 (double) or 6
// (float) significant digits and read independent of the locale; no number,
// or no finite one, is refused with "Please enter a number.".
void DDX_Text(CDataExchange* dx, int id, double& value, int digits = 15);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, QString& value);
// UTF-8 text.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// The index of the checked radio button in the group starting at id (the
// buttons up to the next WS_GROUP); -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Combo and list boxes: the selected index (-1 none), the text of the
// selection (combo box: what is typed), or, loading, the first item that
// starts with / equals the string.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, QString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, QString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, QString& value);
// A slider's or scroll bar's position.
void DDX_Slider(CDataExchange* dx, int id, int& value);
void DDX_Scroll(CDataExchange* dx, int id, int& value);

// Radio buttons exchanged as one index: the group named by its first id.
// Template dialogs declare theirs; dialogs built in code call this.
class QAbstractButton;
class QButtonGroup;
QButtonGroup* DeclareRadioGroup(QWidget* dialog, int firstId,
                                const std::vector<QAbstractButton*>& buttons);
QButtonGroup* RadioGroup(const QWidget* dialog, int firstId);

// Ranges of the value just exchanged; checked only when saving.
void DDV_MinMaxInt(CDataExchange* dx, int32 value, int32 min, int32 max);
void DDV_MinMaxUInt(CDataExchange* dx, uint32 value, uint32 min, uint32 max);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double min, double max);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float min, float max);
void DDV_MaxChars(CDataExchange* dx, const QString& value, int count);

// An up-down control: two arrow buttons that step a position within a
// range, optionally shown in a buddy edit (UDS_SETBUDDYINT; numbers are
// written without thousands separators, so the data exchange reads them
// back) and stepped by the Up and Down keys in it (UDS_ARROWKEYS). The up
// arrow moves towards the upper end of the range; the range starts as
// 100 (lower) to 0 (upper).
class CSpinButtonCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CSpinButtonCtrl(uint32 style = win32::UDS_SETBUDDYINT | win32::UDS_ARROWKEYS,
                           QWidget* parent = nullptr);
  void SetRange(int lower, int upper);
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  // The position (clamped to the range); answers the previous one. With a
  // buddy integer the buddy shows it.
  int SetPos(int position);
  // The position; with a buddy integer, the buddy's number when it holds
  // one.
  int GetPos() const;
  // Attaches the buddy; with UDS_ALIGNRIGHT or UDS_ALIGNLEFT the control
  // takes its place at the buddy's edge and the buddy narrows.
  void SetBuddy(QWidget* buddy);
  QWidget* GetBuddy() const { return buddy_; }
  // One step up (+1) or down (-1), as a click on an arrow does.
  void Step(int direction);
  QWidget* UpButton() const { return up_; }
  QWidget* DownButton() const { return down_; }
  // Called after a step changed the position.
  std::function<void(int position)> onPositionChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  uint32 style_;
  int lower_ = 100, upper_ = 0, pos_ = 0;
  QWidget* buddy_ = nullptr;
  QWidget* up_ = nullptr;
  QWidget* down_ = nullptr;
};

class CDialog : public QDialog {
  Q_OBJECT

 public:
  // The controls of the template are made here, so they can be reached
  // before the dialog shows.
  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = {});
  // A dialog whose controls are made in code (tagged with SetControlId).
  CDialog(int templateId, QWidget* parent, Qt::WindowFlags flags = {});
  ~CDialog() override;

  int TemplateId() const { return templateId_; }
  // Runs the dialog; IDOK, IDCANCEL or what EndDialog was given.
  int DoModal();
  // Shows the dialog without a modal loop (initialised first).
  void Create();
  void EndDialog(int result);
  // Loading (false) fills the controls from the members; saving (true) reads
  // them back and answers false when a field was refused.
  bool UpdateData(bool saveAndValidate = true);

  QWidget* GetDlgItem(int id) const { return FindControl(this, id); }
  template <typename T>
  T* Item(int id) const {
    return FindControlAs<T>(this, id);
  }
  void SetDlgItemText(int id, const QString& text);
  QString GetDlgItemText(int id) const;
  // Runs the handler when the button (or check box) with that id is clicked.
  void OnClicked(int id, std::function<void()> handler);

  // The dialog's font and the pixels of its dialog units.
  QSize BaseUnits() const { return baseUnits_; }
  QRect MapDialogRect(int x, int y, int w, int h) const;
  bool Initialised() const { return initialised_; }
  // Runs OnInitDialog once; the first show does it, tests may call it.
  void EnsureInitialised();

 protected:
  // Fills the controls (the base loads the data); runs once before the
  // dialog first shows. Return false when it set the focus itself.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx);
  // The OK button (id 1) and Enter: the base saves the data and ends with
  // IDOK when nothing was refused.
  virtual void OnOK();
  // Cancel (id 2), Escape and the close box: ends with IDCANCEL.
  virtual void OnCancel();

  // Makes the controls of a template for a dialog constructed from its id
  // alone, for windows whose controls exist only once they first show.
  void BuildControls(const DialogTemplate& dialogTemplate) { Build(dialogTemplate); }

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }
  void showEvent(QShowEvent* event) override;

 private:
  void Build(const DialogTemplate& t);
  int templateId_;
  QSize baseUnits_;
  bool initialised_ = false;
};
