// Late-bound hooks: what a window asks of a subsystem above it or not built
// yet, and what tests put in place of the desktop (the keyboard, a clock, a
// beep, a prompt), one struct per owner, every one reached through Hooks().
// A dialog hook not set leaves its command disabled; a hook that only passes
// something on does nothing while unset; the others fall back to what the
// desktop gives, as each says. (The scripting host's are
// scripting::Hooks(), scripting/host/hooks.h.)
#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "model/weightvector.h"

class CFixedDialog;
class FONT;
class MM_DESIGN;
class QPrinter;
class QUrl;
class QWidget;
struct SPOINT;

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
  // The keyboard state the frame reads at start (Ctrl held resets the
  // window places and reloads the encoding tables). Unset: the keyboard's.
  std::function<Qt::KeyboardModifiers()> keyboardModifiers;
};

// The panels' (app/collectdlg.h PanelModifiers): the modifiers their
// buttons and menus look at. Unset: the keyboard's.
struct PanelHooks {
  std::function<Qt::KeyboardModifiers()> modifiers;
};

// The Fonts panel's: whether a script may run (its macro commands). Unset:
// never.
struct FontsPanelHooks {
  std::function<bool()> scriptingAvailable;
};

// The OpenType features panel's: where it beeps. Unset: the desktop's beep.
struct OpenTypePanelHooks {
  std::function<void()> beep;
};

// The font window's.
struct FontWindowHooks {
  // The Mask to Master dialog (template 27272): it sets the chosen master
  // and the program's "Do not insert points" value and answers 1 for OK.
  std::function<int(QWidget* parent, FONT* font, int* master, bool* noInsertPoints)> maskToMaster;
};

// The glyph window's: the pointer, keys and clock its views read
// (glyphwindow/viewinput.h), which tests give; unset, the system's (and
// while a test owns the pointer, moving it moves nothing). And the dialogs
// of other subsystems.
struct GlyphWindowHooks {
  std::function<QPoint()> cursorPos;
  // True while the key (a virtual key, or a letter or digit) is down.
  std::function<bool(int vk)> keyDown;
  // Milliseconds of a monotonic clock.
  std::function<uint32_t()> tickCount;
  // The "Set Link Destination" step at a link drag's release with Ctrl
  // (MORPHTOOL): given the node's point and the dragged destination, true
  // with the destination entered (OK), false to keep the dragged one.
  // Unset, the dragged destination stays.
  std::function<bool(SPOINT node, SPOINT* destination)> linkDestination;
  // The glyph properties' Classes dialog: IDOK when the glyph's classes
  // changed. Unset, the button stays disabled.
  std::function<int(QWidget* parent, FONT* font, int glyph)> classesDialog;
};

// The metrics windows' preview (metrics/previewframe.h,
// metrics/previewoptions.h), which tests give.
struct PreviewHooks {
  // The keys held now. Unset: the keyboard's.
  std::function<Qt::KeyboardModifiers()> heldKeys;
  // The clock of Quick Save and Quick Open in seconds. Unset: the wall
  // clock.
  std::function<int64_t()> clock;
  // The sample file and the face the Preview Options buttons ask for
  // (empty: cancelled). Unset: the system's dialogs.
  std::function<QString(QWidget* parent)> chooseFile;
  std::function<QString(QWidget* parent, const QString& face)> chooseFont;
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
  // Called before every page, after the pending events ran (tests cancel
  // from here).
  std::function<void(int page)> beforePage;
};

// The fixed dialogs' (ui/smalldlgs.h): the answer a test gives in place of
// the user when one would show, as its end code. Unset: the dialog runs
// modally.
struct FixedDialogHooks {
  std::function<int(CFixedDialog* dialog)> answer;
};

// The storage manager's (ui/storagemanager.h): where its messages go.
// Unset: a message dialog with an "OK" button.
struct StorageHooks {
  std::function<void(const QString& text)> error;
};

// The font catalogue's web session (ui/kvsession.h).
struct CatalogueSessionHooks {
  // Asked with every address before a connection to it is opened (the
  // first and a redirection's); false refuses it as a bad address. Unset:
  // every address is allowed.
  std::function<bool(const QUrl& url)> addressGuard;
  // Asks for the credentials of a 401 over https; false when the user
  // declined. Unset: the program's sign-in dialog.
  std::function<bool(const QUrl& url, QString* user, QString* password)> credentialsPrompt;
};

// The progress window's (ui/progress.h).
struct ProgressHooks {
  // The clock of the pump's throttle in milliseconds. Unset: the steady
  // clock.
  std::function<int64_t()> clock;
};

// The dialogs' data exchange (ui/desktop/dataexchange.h): where its
// refusals take their texts, set by each program from its own string
// table. The prompt of an id is UTF-8 with %1 and %2 still in it. Unset, a
// prompt is empty and the caption too.
struct DataExchangeHooks {
  std::function<std::string(uint32_t id)> prompt;
  std::function<std::string()> caption;
};

struct WindowHooks {
  MainFrameHooks main;
  FontWindowHooks font;
  GlyphWindowHooks glyph;
  PreviewHooks preview;
  MacroMenuHooks macros;
  PrintHooks print;
  FixedDialogHooks fixedDialog;
  StorageHooks storage;
  PanelHooks panels;
  FontsPanelHooks fontsPanel;
  OpenTypePanelHooks openTypePanel;
  CatalogueSessionHooks session;
  ProgressHooks progress;
  DataExchangeHooks dataExchange;
};

WindowHooks& Hooks();
