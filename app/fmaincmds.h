// The main frame's own menu commands beyond the file, bar and window
// commands: the Glyph menu (Choose, Rename, Generate Glyphs, the glyph-name
// commands), the options and assistants, the multiple-master commands with
// their design-change sequence, the Primitives panel, and the window events
// the frame handles itself (the 500 ms tick, dropped files, tablet input,
// system colour changes).
//
// Commands whose dialog belongs to a subsystem not built yet run through
// the dialog hook that the subsystem sets (Hooks().main, ui/hooks.h); until
// it does, the command is disabled. What the command does with the dialog's
// answer is built here, in the Apply... operations, which tests call with
// the answer directly.
//
// Files: fmain_glyph.cpp (Glyph menu, options, assistants), fmain_mm.cpp
// (multiple master), fmain_status.cpp (tick, drops, tablet, colours, the
// Primitives panel and the small window commands).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/hooks.h"
#include "ui/miniframe.h"
#include "model/weightvector.h"
#include "platform/messages.h"
#include "platform/tablet.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"

class CPrimWindow;
class FMAIN;
class FONT;
class MM_DESIGN;
class QMenu;
class QWidget;

// The Masters and Axis panels as the multiple-master commands see them
// (app/mmpanels.h).
class CMastersPanelLink {
 public:
  virtual ~CMastersPanelLink() = default;
  virtual int CurrentMaster() const = 0;
  virtual void SelectMaster(int master) = 0;
  virtual bool IsShown() const = 0;
  virtual void Show(bool show) = 0;
};
class CAxisPanelLink {
 public:
  virtual ~CAxisPanelLink() = default;
  // Keeps the design position before a change; takes it back (and
  // redraws) after it.
  virtual void SaveDesignPosition() = 0;
  virtual void RestoreDesignPosition() = 0;
  // The "Auto Align" switch (QUERY_AXISAUTOALIGN).
  virtual int AutoAlign() const { return -1; }
  virtual bool IsShown() const = 0;
  virtual void Show(bool show) = 0;
};

class CMainCommands : public QObject, public CommandTarget {
 public:
  explicit CMainCommands(FMAIN* frame);
  ~CMainCommands() override;

  // After the bars: the Primitives panel, the drop and event watchers.
  void OnCreate();
  // The Transformation panel in its floating frame, at start-up before the
  // Editing Layers panel; shown when its flag was set. Its frame or null.
  QWidget* CreateTransformationPanel();
  // At close: the Primitives panel's place and shown flag.
  void SavePanels();

  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  // UM_COMMAND and UM_QUERY sub-codes and other messages of the frame;
  // handled tells whether the code was one of them.
  MsgResult OnCommandMessage(int sub, LParam a, bool* handled);
  MsgResult OnQuery(int sub, LParam a, bool* handled);
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled);
  void OnPanelState(int sub, LParam v);
  void OnTimer37();

  // ---- Glyph menu (fmain_glyph.cpp) ----
  void ChooseGlyph();
  struct ChooseGlyphAnswer {
    int glyph = -1;  // negative: no glyph matched
    int kind = 0;    // 0 Name, 1 Code, 2 ANSI character, 3 Unicode index, 4.. other
    QString text;
    bool create = false;
  };
  // After OK: the glyph goes to the active window, or a new glyph is made.
  void ApplyChooseGlyph(const ChooseGlyphAnswer& answer);
  void RenameGlyph();
  void GenerateNamesOrUnicodes(bool names);
  // After the chooser: chosen file, "Use this table as default", OK.
  void ApplyGenerate(bool names, bool ok, const std::string& chosen, bool makeDefault, bool keep);
  void ClearUnicodes();
  void GenerateGlyphs();
  struct GenerateGlyphsAnswer {
    std::string names;
    bool decompose = false, mark = false, createExisting = true, replaceExisting = false;
  };
  // Returns the number of glyphs added.
  int ApplyGenerateGlyphs(const GenerateGlyphsAnswer& answer);
  void Options(int page);
  void KerningAssistance();
  void MetricsAssistance();
  // Metrics > Kerning Dialog...: the dialog for the active window's master.
  void KerningDialogCommand();
  void KerningDialog(int master);
  // ---- Transformations (fmain_transform.cpp) ----
  // Trans&form Range...: the Transformation dialog on the active window's
  // glyph, selection or text; after its OK the glyph set of the current
  // font is announced.
  void TransformRange();
  // The one-action dialog, on the action of that index of the global list
  // when it is 0 or more, for the active window's target.
  void OpenOneAction(int index);
  // The last applied action again, on the active window's target.
  void TransformAgain();
  // What Transform Again needs: an applied action, an active window with a
  // target and a current font.
  bool TransformAgainEnabled() const;
  // The active document window's target (a glyph or metrics window with a
  // current glyph, a font window with a selected or current cell).
  bool ActiveHasTarget() const;
  // The commands of this area.
  static const CommandTable<CMainCommands>& TransformCommands();
  // Shows the font window of the active child's font with its glyph.
  void ShowFontWindowOfActive();

  // ---- Multiple master (fmain_mm.cpp) ----
  // The design-change sequence around a change of the current font's
  // design: the kept master, then the notices in their order.
  int BeginDesignChange();
  void EndDesignChange(int keptMaster);
  void RunDesignChange(const std::function<void()>& change);
  void ModifyAxisNames();
  void EditAxisGraph();
  void GenerateInstance();
  // Adds the instance of the current font at the weights and opens its
  // window; the new font's index, -1 without a current font.
  int ApplyGenerateInstance(const WEIGHTVECTOR& weights);
  void AssignMask();
  void ApplyAssignMask(const MainFrameHooks::AssignMaskResult& result);
  void BlendFonts();
  void DefineNewAxis();
  // After the dialog's OK: the confirmation, the conversion pass and the
  // new axis in the design-change sequence; 1 when the axis was added.
  int ApplyDefineNewAxis(const MainFrameHooks::AddAxisResult& result);
  void RemoveAxis();
  // After the dialog's OK: the confirmation and the removal in the
  // design-change sequence; 1 when the axis was removed.
  int ApplyRemoveAxis(const MainFrameHooks::RemoveAxisResult& result);
  void AssignMaster();
  // After the dialog's OK: every glyph the source font also has takes the
  // source's instance into the chosen master (a progress pass); the number
  // of glyphs written, -1 without the two fonts.
  int ApplyAssignMaster(const MainFrameHooks::AssignMasterResult& result);
  void SetMastersPanel(CMastersPanelLink* panel) { masters_ = panel; }
  void SetAxisPanel(CAxisPanelLink* panel) { axis_ = panel; }
  CMastersPanelLink* MastersPanel() const { return masters_; }
  CAxisPanelLink* AxisPanel() const { return axis_; }

  // ---- Window events and panels (fmain_status.cpp) ----
  // Opens dropped files in their order as files of the command line do
  // (the "Open" macros run, no recent-file entry); refused while an
  // operation runs. The number opened.
  int OpenDroppedFiles(const QStringList& paths);
  CTTFrame* PrimitivesFrame() const { return primFrame_.data(); }
  CTTFrame* TransformationFrame() const { return transformFrame_.data(); }
  CPrimWindow* PrimitivesPanel() const;
  bool WindowTabs() const { return windowTabs_; }
  int Ticks() const { return ticks_; }
  // The Windows... list of document windows.
  void ShowWindowList();
  // The toolbars' context menu at a screen point (the menu, shown).
  QMenu* ShowToolbarsMenu(QPoint at);
  // A popup about to open: Trace Background only with the tracing plug-in
  // (or while customising), the toolbar list in place of its placeholder.
  void PreparePopup(QMenu* menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FONT* CurrentFont() const;
  int ActiveKind() const;
  void Refresh();
  static const CommandTable<CMainCommands>& Commands();
  void TogglePrimitives();
  // Shows (placed on screen) or hides the Primitives panel.
  void ShowPrimitives(bool show);

  FMAIN* frame_;
  CMastersPanelLink* masters_ = nullptr;
  CAxisPanelLink* axis_ = nullptr;
  QPointer<CTTFrame> primFrame_;
  bool primDefaultPlace_ = false;
  QPointer<CTTFrame> transformFrame_;
  QPointer<QWidget> transformActive_;  // the document the Transformation panel last saw active
  int ticks_ = 0;
  bool windowTabs_ = false;
};

// The first target of the command route: Undo of a batch run's step
// (ui/batchundo.h) while one waits for the active window.
std::unique_ptr<CommandTarget> MakeBatchUndoCommands(FMAIN* frame);
