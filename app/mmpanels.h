// The Axis panel (CDesignVector) and the Masters panel (CLayersList) of
// the main window, each in its floating frame, and how the main frame feeds
// them; and the registration of the multiple-master dialogs as the main
// frame's and the font window's dialog runners.
//
// The panels talk to the rest of the program through the main frame's
// messages: UM_SETWEIGHTS (0: the active window takes the weights, 1: the
// Axis panel), UM_SETMASTER (0: the active window edits the master),
// UM_SETVISIBLEMASTERS (mask, 1: the active glyph window draws them),
// UM_QUERY QUERY_CURRENTMASTER, QUERY_AXISAUTOALIGN, QUERY_ACTIVEDOCUMENT and
// UM_COMMAND CMD_REFRESH.
#pragma once

#include <memory>

#include "model/designspace.h"
#include "model/weightvector.h"
#include "platform/messages.h"
#include "ui/paneldlg.h"

class FMAIN;
class FONT;
class QWidget;

class CDesignVector : public CPanelDlg {
 public:
  enum : int {
    kTemplateId = 207,
    kAlign = 1293,
    kAutoAlign = 1300,
    kInterpolation = 1986,
    kSeparator = 1301,
  };
  static const int kLabel[4], kSlider[4], kNumber[4];

  CDesignVector();
  ~CDesignVector() override;

  void SetDesign(const MM_DESIGN* d);
  void SetWeightVector(const WEIGHTVECTOR* wv);
  void SetDesignVector(const double design[4]);
  void GetDesignVector(double design[4]);
  void Broadcast();
  // Enter anywhere in the panel: the active window's view takes the focus.
  virtual void OnEnterKey();

  void Align();
  // The X/Y Axis Interpolation dialog on the panel's design space.
  void EditInterpolation();

  MM_DESIGN* Design() const { return design_.get(); }
  int Rows() const { return rows; }
  int rows = -1;
  int rowMin[4] = {}, rowMax[4] = {};
  int32 value[4] = {};
  int position[4] = {};
  int autoAlign = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitHeight();
  void Colour();
  void OnNumberTyped(int i);
  void OnSlider(int i, int pos);
  std::unique_ptr<MM_DESIGN> design_;
};

class CLayersList : public CPanelDlg {
 public:
  enum : int { kTemplateId = 511, kHideAll = 1292, kShowAll = 1293, kSeparator = 1302, kScroll = 1268 };
  static const int kCheck[8], kRadio[8];

  CLayersList();
  ~CLayersList() override;

  void SetDesign(const MM_DESIGN* d, bool reset);
  int GetCurrentMaster() const { return currentMaster; }
  void SetCurrentMaster(int m);
  void SetVisibleMask(uint16 m);
  void EnableVisibility(int on);
  void EnableCurrent(int on);
  void HideAll();
  void ShowAll();

  int count = 0;
  int first = 0;
  uint16 mask = 0xFFFF;
  int currentMaster = 0;
  int visibilityEnabled = 0, currentEnabled = 0;
  int checks[8] = {};
  int radio = -1;
  int scrollPos = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void FitHeight();
  void AutoAlign();
  void OnCheck();
  void OnRadio();
  void OnScroll(int pos);
  std::unique_ptr<MM_DESIGN> design_;
};

// Made once with the main window, hidden, at their remembered places; they
// register with the main frame's commands.
void CreateMultipleMasterPanels(FMAIN* frame);
void SaveMultipleMasterPanels(FMAIN* frame);
CDesignVector* AxisPanel();
CLayersList* MastersPanel();
QWidget* AxisPanelFrame();
QWidget* MastersPanelFrame();
// The panels take the font's design space and, with a document window,
// its master, mask and weights; each shows while switched on and it
// applies (kind: the window's kind, 0 for none).
void MultipleMasterPanelsFollow(FMAIN* frame, FONT* font, QWidget* doc, int kind);
// The last document window went away.
void MultipleMasterPanelsHide();
// The frame's messages that go to the panels; false for others.
bool MultipleMasterPanelsMessage(uint32_t id, WParam wparam, LParam lparam, MsgResult* result);

// The dialogs as the runners of the main frame's multiple-master commands
// and of the font window's Mask to Master.
void RegisterMultipleMasterDialogs();
