#include "app/accelerators.h"

#include <Qt>

#include "platform/qt/commands.h"

namespace {

constexpr Qt::KeyboardModifiers kShiftAlt = Qt::ShiftModifier | Qt::AltModifier;

QKeyCombination Key(Qt::Key key) { return QKeyCombination(key); }
QKeyCombination Ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }
QKeyCombination Shift(Qt::Key key) { return QKeyCombination(Qt::ShiftModifier, key); }
QKeyCombination ShiftAlt(Qt::Key key) { return QKeyCombination(kShiftAlt, key); }
QKeyCombination Pad(Qt::Key key) { return QKeyCombination(Qt::KeypadModifier, key); }

AcceleratorTable MainFrameTable() {
  AcceleratorTable t{IDR_MAINFRAME_ACCEL, {}};
  auto add = [&t](QKeyCombination key, int command) { t.entries.push_back({key, command}); };
  // The keys the main menu shows.
  add(Ctrl(Qt::Key_N), 57600);  // New
  add(Ctrl(Qt::Key_O), 57601);  // Open
  add(Ctrl(Qt::Key_S), 57603);  // Save
  add(QKeyCombination(Qt::AltModifier, Qt::Key_Return), 33001);  // Font Info
  add(QKeyCombination(Qt::AltModifier, Qt::Key_Enter), 33001);
  add(Ctrl(Qt::Key_P), 57607);  // Print
  add(Ctrl(Qt::Key_Z), 57643);  // Undo
  add(Ctrl(Qt::Key_Y), 57644);  // Redo
  add(Ctrl(Qt::Key_A), 57642);  // Select All
  add(Ctrl(Qt::Key_C), 57634);  // Copy
  add(Ctrl(Qt::Key_Insert), 57634);
  add(Ctrl(Qt::Key_X), 57635);  // Cut
  add(Shift(Qt::Key_Delete), 57635);
  add(Ctrl(Qt::Key_V), 57637);  // Paste
  add(Shift(Qt::Key_Insert), 57637);
  add(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V), 57639);  // Paste Special
  add(Ctrl(Qt::Key_U), 32895);  // Deselect
  // Shift+Alt+0 to 9 run the macros of the key slots 0 to 9.
  for (int i = 0; i <= 9; i++) add(ShiftAlt(Qt::Key(Qt::Key_0 + i)), 10140 + i);
  return t;
}

AcceleratorTable FontWindowTable() { return {IDR_FONTWINDOW_ACCEL, {{Key(Qt::Key_Delete), 32871}}}; }

AcceleratorTable GlyphWindowTable() {
  AcceleratorTable t{IDR_GLYPHWINDOW_ACCEL, {}};
  auto add = [&t](QKeyCombination key, int command) { t.entries.push_back({key, command}); };
  // The edit tool's modes on 1 to 8.
  const int modes[] = {40035, 40025, 40021, 40013, 40036, 40038, 40037, 40048};
  for (int i = 0; i < 8; i++) add(Key(Qt::Key(Qt::Key_1 + i)), modes[i]);
  add(Ctrl(Qt::Key_Comma), 40143);
  add(Ctrl(Qt::Key_Slash), 40144);
  // Zoom.
  add(Ctrl(Qt::Key_1), 33613);
  add(Ctrl(Qt::Key_2), 33614);
  add(Key(Qt::Key_Z), 33062);
  add(Key(Qt::Key_X), 33063);
  add(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_J), 33158);
  add(Key(Qt::Key_Delete), 32871);  // Delete
  add(Ctrl(Qt::Key_F10), 32846);    // Merge Contours
  // The TrueType hinting tool: Shift+Alt and a letter, and the plain
  // letter too (but for P).
  const struct {
    Qt::Key key;
    int command;
  } hinting[] = {{Qt::Key_A, 40072}, {Qt::Key_S, 40073}, {Qt::Key_D, 40074}, {Qt::Key_I, 40075},
                 {Qt::Key_M, 40064}, {Qt::Key_F, 40065}, {Qt::Key_Q, 40053}, {Qt::Key_H, 40071},
                 {Qt::Key_V, 40070}, {Qt::Key_G, 40051}, {Qt::Key_C, 40052}, {Qt::Key_O, 40059},
                 {Qt::Key_P, 40054}};
  for (const auto& h : hinting) {
    add(ShiftAlt(h.key), h.command);
    if (h.key != Qt::Key_P) add(Key(h.key), h.command);
  }
  add(Ctrl(Qt::Key_PageUp), 40280);
  add(Ctrl(Qt::Key_PageDown), 40281);
  return t;
}

AcceleratorTable MetricsWindowTable() {
  AcceleratorTable t{IDR_METRICSWINDOW_ACCEL, {}};
  auto add = [&t](QKeyCombination key, int command) { t.entries.push_back({key, command}); };
  add(Ctrl(Qt::Key_BracketRight), 32864);  // Next Character
  add(Ctrl(Qt::Key_BracketLeft), 32863);   // Previous Character
  add(Ctrl(Qt::Key_1), 33613);             // 6.25 %
  add(Ctrl(Qt::Key_2), 33614);             // 12.5 %
  add(Ctrl(Qt::Key_3), 33066);             // 25 %
  add(Ctrl(Qt::Key_4), 33067);             // 50 %
  add(Ctrl(Qt::Key_5), 33069);             // 100 %
  add(Ctrl(Qt::Key_6), 33072);             // 200 %
  add(Pad(Qt::Key_Plus), 32851);           // Zoom in
  add(Ctrl(Qt::Key_Space), 32851);
  add(Pad(Qt::Key_Minus), 32852);  // Zoom out
  add(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space), 32852);
  return t;
}

}  // namespace

void RegisterEditorAccelerators() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAcceleratorTable(MainFrameTable());
  RegisterAcceleratorTable(FontWindowTable());
  RegisterAcceleratorTable(GlyphWindowTable());
  RegisterAcceleratorTable(MetricsWindowTable());
}
