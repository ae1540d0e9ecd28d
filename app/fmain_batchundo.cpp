// The undo step of a batch run (ui/batchundo.h) comes ahead of the active
// window's own Undo: the first target of the command route takes Undo
// while a step waits for the active window, puts the glyphs back and has
// the windows show them.
#include <memory>

#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/batchundo.h"
#include "ui/commandids.h"

namespace {

bool IsUndo(int id) { return id == ID_EDIT_UNDO || id == ID_FONT_UNDO; }

class CBatchUndoCommands : public CommandTarget {
 public:
  explicit CBatchUndoCommands(FMAIN* frame) : frame_(frame) {}

  bool HasCommandHandler(int id) const override {
    return IsUndo(id) && BATCHUNDO::Instance().Pending(frame_->ActiveDocument());
  }
  bool OnUpdateCommand(CmdUI& ui) override {
    if (!HasCommandHandler(ui.Id())) return false;
    ui.Enable(true);
    return true;
  }
  bool OnCommand(int id) override {
    if (!HasCommandHandler(id)) return false;
    FONT* font = BATCHUNDO::Instance().Undo(frame_->ActiveDocument());
    if (!font) return false;
    int index = -1;
    if (g_fontList.current >= 0 && g_fontList.GetFont(g_fontList.current) == font)
      index = g_fontList.current;
    for (int32 i = 0; index < 0 && i < g_fontList.Count(); ++i)
      if (g_fontList.GetFont(i) == font) index = i;
    win::SendMessage(frame_, UM_GLYPHSETCHANGED, WParam(index), 0);
    win::SendMessage(frame_, UM_COMMAND, CMD_REFRESH, 0);
    return true;
  }

 private:
  FMAIN* frame_;
};

}  // namespace

std::unique_ptr<CommandTarget> MakeBatchUndoCommands(FMAIN* frame) {
  return std::make_unique<CBatchUndoCommands>(frame);
}
