// The editor's accelerator tables: the main frame's (resource 128), the
// font window's (573), the glyph window's (167) and the metrics window's
// (612). Each window issue adds its keys here; a key whose command has no
// handler yet does nothing (the dispatch finds nobody).
#pragma once

// Registers the tables once (idempotent).
void RegisterEditorAccelerators();

enum : int {
  IDR_MAINFRAME_ACCEL = 128,
  IDR_FONTWINDOW_ACCEL = 573,
  IDR_GLYPHWINDOW_ACCEL = 167,
  IDR_METRICSWINDOW_ACCEL = 612,
};
