// The editor's main frame: the window with the document area, the owner of
// the program-wide services (built in its constructor, freed in its
// destructor) and the hub of the private window messages.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "platform/qt/commands.h"

class FMAIN : public QMainWindow, public MessageTarget, public CommandTarget {
 public:
  FMAIN();
  ~FMAIN() override;

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // The one open operation: the file goes through the open-font list's
  // by-type entry (FONTLIST::OpenFont). mode 1 adds to the recent-file list,
  // mode 2 runs the "Open" macros (both come with the file commands); every
  // request is recorded. True when a font was opened.
  bool OpenFontFile(const QString& path, int mode);
  const std::vector<std::pair<QString, int>>& OpenRequests() const { return openRequests_; }

  // (Re)loads the encoding catalogue, the code pages and the Unicode ranges
  // from the user's data folder and the program folder.
  void LoadEncodingTables();

  QMdiArea* MdiClient() const { return mdi_; }
  // The active document window (the MDI child's window), or null.
  QWidget* ActiveDocument() const;
  // Active first, then the following windows in window order.
  std::vector<QWidget*> DocumentWindows() const;
  void SendToDocuments(uint32_t id, WParam wparam, LParam lparam);
  void SendToActiveDocument(uint32_t id, WParam wparam, LParam lparam);

  // Floating panel frames in creation order.
  void AddFloatingFrame(QWidget* frame);
  int FloatingFrameCount() const { return int(floatingFrames_.size()); }
  QWidget* FloatingFrame(int i) const;

  // State flags.
  int frameAlive = 1;
  int layoutChoice = 0;
  int closing = 1;
  // Remembered shown flags of the floating panels, by UM_PANELSTATE sub-code
  // (11 Axis, 12 Masters, 13 Primitives, 14 macro panel, 19 Editing Layers,
  // 20 docked panels, 21, 23 Font Map, 25 Transformation).
  int PanelShown(int subCode) const;

  // Program-wide settings made here.
  std::string featureFilePath;
  std::string rangesFilePath;
  int metricsWindowExpanded = 1;
  bool monoFontAdded = false, narrowFontAdded = false;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Closing: refused while an operation runs; the panels and windows are
  // told, then the settings saved.
  bool OnClose();
  void SaveClosingState();
  MsgResult OnQuery(int sub, LParam a);
  MsgResult OnCommandMessage(int sub, LParam a);
  MsgResult OnPanelState(int sub, LParam v);

  QMdiArea* mdi_ = nullptr;
  std::vector<QPointer<QWidget>> floatingFrames_;
  std::vector<std::pair<QString, int>> openRequests_;
  int panelShown_[32] = {};
  int monoFontId_ = -1, narrowFontId_ = -1;
  bool closed_ = false;
};

// The main frame of the running program (null before and after).
FMAIN* MainFrame();
