// Late-bound hooks: what a window asks of a subsystem above it or not built
// yet, one struct per owner, every one reached through Hooks(). A dialog
// hook not set leaves its command disabled; a hook that only passes
// something on does nothing while unset; the print hooks fall back to the
// standard print dialog and message box.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "model/weightvector.h"

class FONT;
class GLYPH;
class MM_DESIGN;
class QPrinter;
class QWidget;
class VIEWXFORM;

// The main frame's: the dialogs of other subsystems, each answering 1 for
// OK and filling its result, and the Output panel.
struct MainFrameHooks {
  // Writes script output to the Output panel (UTF-8).
  std::function<void(const char* text)> writeOutput;
  // Font Info on the font; 2 when cancelled.
  std::function<int(QWidget* parent, FONT* font)> fontInfo;
  // The options sheet; page -1 is the page shown last.
  std::function<int(QWidget* parent, int page)> options;
  std::function<int(QWidget* parent, FONT* font)> kerningAssistance;
  std::function<int(QWidget* parent, FONT* font)> metricsAssistance;
  // Kerning Information on the font for the current glyph (-1 none), first
  // showing the master; IDOK or IDCANCEL, the dialog's left glyph at the end
  // (-1 none) in *leftGlyph.
  std::function<int(QWidget* parent, FONT* font, int glyph, int master, int* leftGlyph)> kerningDialog;
  // The transformation-program dialog (it applies the program itself),
  // with what the active document window gives it: the cell range and
  // current cell of the current glyph or the font window's selection (its
  // selection bits, null for every cell of the range), a metrics window's
  // text as the glyph list and the range mode to start in.
  struct TransformRangeArgs {
    int firstCell = -1, lastCell = -1, currentCell = -1;
    const uint32* selection = nullptr;
    std::string glyphList;  // cp1252
    int rangeMode = 0;
  };
  std::function<int(QWidget* parent, FONT* font, const TransformRangeArgs& args)> transformRange;
  std::function<int(QWidget* parent, FONT* font)> editAxisGraph;
  // Edits the copy of the font's design.
  std::function<int(QWidget* parent, FONT* font, MM_DESIGN* copy)> modifyAxisNames;
  // The weights of the chosen design position.
  std::function<int(QWidget* parent, FONT* font, WEIGHTVECTOR* weights)> generateInstance;
  struct AssignMaskResult {
    int sourceFont = -1;
    WEIGHTVECTOR weights;
    bool createMissing = false;
  };
  std::function<int(QWidget* parent, FONT* font, AssignMaskResult* result)> assignMask;
  // The blend dialog does its own work.
  std::function<int(QWidget* parent)> blendFonts;
  // Define New Axis: the full name, the two-letter short name, the type
  // name (31 characters at most) and "Convert hints to links before
  // addition of the new axis".
  struct AddAxisResult {
    std::string name;
    std::string shortName;
    std::string type;
    bool hintsToLinks = false;
  };
  std::function<int(QWidget* parent, FONT* font, AddAxisResult* result)> addAxis;
  // Remove Axis: the axis (negative: none chosen) and the position on it
  // at which the remaining masters are taken.
  struct RemoveAxisResult {
    int axis = -1;
    double position = 0.0;
  };
  std::function<int(QWidget* parent, FONT* font, RemoveAxisResult* result)> removeAxis;
  // Assign Master: the master of the current font to replace, the source
  // font (an open-font index), the weights of the preview's design
  // position, "Do not insert points" and "Do not interpolate compatible
  // outlines".
  struct AssignMasterResult {
    int master = 0;
    int sourceFont = -1;
    WEIGHTVECTOR weights;
    bool noInsertPoints = false;
    bool noInterpolateCompatible = false;
  };
  std::function<int(QWidget* parent, FONT* font, AssignMasterResult* result)> assignMaster;
};

// The font window's.
struct FontWindowHooks {
  // The Mask to Master dialog (template 27272): it sets the chosen master
  // and the program's "Do not insert points" value and answers 1 for OK.
  std::function<int(QWidget* parent, FONT* font, int* master, bool* noInsertPoints)> maskToMaster;
};

// The glyph window's operations of other subsystems.
struct GlyphWindowHooks {
  // Fills the glyph's check results for the view's master.
  std::function<void(GLYPH* glyph, const VIEWXFORM* view, FONT* font)> auditGlyph;
};

// The macros a context menu may offer, supplied by the scripting host.
struct MacroMenuHooks {
  std::function<bool()> available;
  std::function<int(int category)> countCategory;
  // Catalogue index of the next macro of the category (from the start when
  // restart is set); -1 when none is left.
  std::function<int(int category, bool restart)> nextInCategory;
  // Catalogue index of the macro at a rank of the category, as the menus
  // list them; -1 when there is none. The one question every window's
  // macro rows ask (ui/macrorows.h).
  std::function<int(int category, int rank)> atRank;
  std::function<QString(int index)> title;
};

// The printouts'.
struct PrintHooks {
  // Runs the print dialog on the printer: page range minPage..maxPage with
  // from..to preset (pageNumbers false: no page choice). True on OK, with
  // the chosen range written back. Unset: the standard print dialog.
  std::function<bool(QPrinter* printer, QWidget* parent, bool pageNumbers, int minPage,
                     int maxPage, int* from, int* to)>
      dialog;
  // Shows a printer error. Unset: a critical message box.
  std::function<void(const QString& text)> error;
};

struct WindowHooks {
  MainFrameHooks main;
  FontWindowHooks font;
  GlyphWindowHooks glyph;
  MacroMenuHooks macros;
  PrintHooks print;
};

WindowHooks& Hooks();
