/*
 * Builds the key tables of the main frame and of the font, glyph and metrics windows, and
 * registers them in one go. Each builder returns a table made of a resource id and a list of key
 * and command pairs, and keeps no state of its own. The small helpers at the top only join
 * modifiers to a key. The same combination may stand in several tables, as Delete and Ctrl+1 do,
 * so a change in one window's table has to be repeated in the others where it should hold too.
 */
#include "app/accelerators.h"

#include <Qt>

#include "platform/commandids.h"
#include "ui/desktop/commands.h"

namespace {

constexpr Qt::KeyboardModifiers kShiftAlt = Qt::ShiftModifier | Qt::AltModifier;

QKeyCombination Key(Qt::Key key) { return QKeyCombination(key); }
QKeyCombination Ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }
QKeyCombination Shift(Qt::Key key) { return QKeyCombination(Qt::ShiftModifier, key); }
QKeyCombination ShiftAlt(Qt::Key key) { return QKeyCombination(kShiftAlt, key); }
// Qt marks keys of the numeric pad with KeypadModifier, so such an entry is a different
// combination from the same sign on the main keys.
QKeyCombination Pad(Qt::Key key) { return QKeyCombination(Qt::KeypadModifier, key); }

AcceleratorTable MainFrameTable() {
  AcceleratorTable t{IDR_MAINFRAME_ACCEL, {}};
  auto add = [&t](QKeyCombination key, int command) { t.entries.push_back({key, command}); };
  // The keys the main menu shows.
  add(Ctrl(Qt::Key_N), ID_FILE_NEW);                                        // New
  add(Ctrl(Qt::Key_O), ID_FILE_OPEN);                                       // Open
  add(Ctrl(Qt::Key_S), ID_FILE_SAVE);                                       // Save
  add(QKeyCombination(Qt::AltModifier, Qt::Key_Return), ID_FILE_FONTINFO);  // Font Info
  // Qt has separate codes for the main key (Key_Return) and the numeric pad's (Key_Enter), so the
  // command needs an entry for both.
  add(QKeyCombination(Qt::AltModifier, Qt::Key_Enter), ID_FILE_FONTINFO);
  add(Ctrl(Qt::Key_P), ID_FILE_PRINT);            // Print
  add(Ctrl(Qt::Key_Z), ID_EDIT_UNDO);             // Undo
  add(Ctrl(Qt::Key_Y), ID_EDIT_REDO);             // Redo
  add(Ctrl(Qt::Key_A), ID_EDIT_SELECT_ALL_MENU);  // Select All
  add(Ctrl(Qt::Key_C), ID_EDIT_COPY);             // Copy
  // A second key for the same command, as are Shift+Delete for Cut and Shift+Insert for Paste
  // below.
  add(Ctrl(Qt::Key_Insert), ID_EDIT_COPY);
  add(Ctrl(Qt::Key_X), ID_EDIT_CUT);  // Cut
  add(Shift(Qt::Key_Delete), ID_EDIT_CUT);
  add(Ctrl(Qt::Key_V), ID_EDIT_PASTE);  // Paste
  add(Shift(Qt::Key_Insert), ID_EDIT_PASTE);
  add(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V),
      ID_EDIT_PASTE_SPECIAL);              // Paste Special
  add(Ctrl(Qt::Key_U), ID_EDIT_DESELECT);  // Deselect
  // Shift+Alt+0 to 9 run the macros of the key slots 0 to 9.
  for (int i = 0; i <= 9; i++) add(ShiftAlt(Qt::Key(Qt::Key_0 + i)), ID_MACRO_KEY_FIRST + i);
  return t;
}

AcceleratorTable FontWindowTable() {
  return {IDR_FONTWINDOW_ACCEL, {{Key(Qt::Key_Delete), ID_EDIT_DELETE}}};
}

AcceleratorTable GlyphWindowTable() {
  AcceleratorTable t{IDR_GLYPHWINDOW_ACCEL, {}};
  auto add = [&t](QKeyCombination key, int command) { t.entries.push_back({key, command}); };
  // The edit tool's modes on 1 to 8.
  const int modes[] = {ID_SKETCH_EDIT,        ID_SKETCH_ERASE,      ID_SKETCH_KNIFE,
                       ID_SKETCH_MAGIC_WAND,  ID_SKETCH_ADD_CORNER, ID_SKETCH_ADD_CURVE,
                       ID_SKETCH_ADD_TANGENT, ID_SKETCH_DRAWING};
  // The position in modes decides the key: modes[0] is on 1 and modes[7] on 8. Reordering the
  // array moves the keys, and a new mode needs the loop bound raised as well.
  for (int i = 0; i < 8; i++) add(Key(Qt::Key(Qt::Key_1 + i)), modes[i]);
  add(Ctrl(Qt::Key_Comma), ID_NEXT_POINT);
  add(Ctrl(Qt::Key_Slash), ID_PREV_POINT);
  // Zoom.
  add(Ctrl(Qt::Key_1), ID_ZOOM_6);
  add(Ctrl(Qt::Key_2), ID_ZOOM_12);
  add(Key(Qt::Key_Z), ID_ZOOM_IN_AT_CURSOR);
  add(Key(Qt::Key_X), ID_ZOOM_OUT_AT_CURSOR);
  add(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_J), ID_METRICS_MASK_WIDTH);
  add(Key(Qt::Key_Delete), ID_EDIT_DELETE);           // Delete
  add(Ctrl(Qt::Key_F10), ID_OUTLINE_MERGE_CONTOURS);  // Merge Contours
  // The TrueType hinting tool: Shift+Alt and a letter, and the plain
  // letter too (but for P).
  const struct {
    Qt::Key key;
    int command;
  } hinting[] = {{Qt::Key_A, ID_TTH_ALIGN},     {Qt::Key_S, ID_TTH_SINGLE},
                 {Qt::Key_D, ID_TTH_DOUBLE},    {Qt::Key_I, ID_TTH_INTERPOLATE},
                 {Qt::Key_M, ID_TTH_MID_DELTA}, {Qt::Key_F, ID_TTH_FINAL_DELTA},
                 {Qt::Key_Q, ID_TTH_BITMAP},    {Qt::Key_H, ID_TTH_HORIZONTAL},
                 {Qt::Key_V, ID_TTH_VERTICAL},  {Qt::Key_G, ID_TTH_GRID},
                 {Qt::Key_C, ID_TTH_CENTERS},   {Qt::Key_O, ID_TTH_OUTLINE},
                 {Qt::Key_P, ID_TTH_NUMBERS}};
  // Gives 25 entries for the 13 rows, as P gets only its Shift+Alt form. Plain Z and X already
  // zoom in this table, so a new row with either letter would bind that key twice.
  for (const auto& h : hinting) {
    add(ShiftAlt(h.key), h.command);
    if (h.key != Qt::Key_P) add(Key(h.key), h.command);
  }
  add(Ctrl(Qt::Key_PageUp), ID_TTH_PPM_UP);
  add(Ctrl(Qt::Key_PageDown), ID_TTH_PPM_DOWN);
  return t;
}

AcceleratorTable MetricsWindowTable() {
  AcceleratorTable t{IDR_METRICSWINDOW_ACCEL, {}};
  auto add = [&t](QKeyCombination key, int command) { t.entries.push_back({key, command}); };
  add(Ctrl(Qt::Key_BracketRight), ID_NEXTGLYPH);  // Next Character
  add(Ctrl(Qt::Key_BracketLeft), ID_PREVGLYPH);   // Previous Character
  add(Ctrl(Qt::Key_1), ID_ZOOM_6);                // 6.25 %
  add(Ctrl(Qt::Key_2), ID_ZOOM_12);               // 12.5 %
  add(Ctrl(Qt::Key_3), ID_ZOOM_25);               // 25 %
  add(Ctrl(Qt::Key_4), ID_ZOOM_50);               // 50 %
  add(Ctrl(Qt::Key_5), ID_ZOOM_100);              // 100 %
  add(Ctrl(Qt::Key_6), ID_ZOOM_200);              // 200 %
  add(Pad(Qt::Key_Plus), ID_TOOL_ZOOM_IN);        // Zoom in
  add(Ctrl(Qt::Key_Space), ID_TOOL_ZOOM_IN);
  add(Pad(Qt::Key_Minus), ID_TOOL_ZOOM_FIT);  // Zoom out
  // Ctrl+Space with Alt added is the counterpart of the plain Ctrl+Space above; the two differ
  // only in that modifier.
  add(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space), ID_TOOL_ZOOM_FIT);
  return t;
}

}  // namespace

void RegisterEditorAccelerators() {
  static bool done = false;
  if (done) return;
  // Set before the tables are handed over and never cleared, so each table is registered once per
  // run, however often this is called.
  done = true;
  RegisterAcceleratorTable(MainFrameTable());
  RegisterAcceleratorTable(FontWindowTable());
  RegisterAcceleratorTable(GlyphWindowTable());
  RegisterAcceleratorTable(MetricsWindowTable());
}
