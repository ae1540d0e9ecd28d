// Private window messages: the one channel between the editor's windows.
// Every window and panel that takes part implements MessageTarget; the main
// frame relays change notices to the others. Numbers are fixed: scripts and
// stored settings depend on them.
#pragma once

#include <cstdint>

// Answer of a message; pointers travel in it as integers.
using MsgResult = std::intptr_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  // Handles one message synchronously; 0 for a message it does not know.
  virtual MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) = 0;
};

enum : uint32_t {
  // Sent to and relayed by the main frame.
  UM_GLYPHCHANGING = 0x7EC,
  UM_GLYPHCHANGED = 0x7EE,
  UM_NODESELECTED = 0x7EF,
  UM_TOOLDONE = 0x7F0,
  UM_GLYPHVIEWREFRESH = 0x7F5,
  UM_GETCURRENTFONT = 0x7F7,
  UM_GETCURRENTGLYPH = 0x7F8,
  UM_FONTCHANGED = 0x7F9,
  UM_UNDO = 0x7FE,
  UM_PROPERTIES = 0x800,  // wparam an element kind (GLYPH::ActiveItemKind) or PROPERTIES_SHOWPANEL
  UM_PROPERTIESFOCUS = 0x801,
  UM_MODAL = 0x802,
  UM_SETFONT = 0x807,
  UM_SETGLYPH = 0x808,
  UM_FONTCLOSED = 0x809,
  UM_GETFONTBYINDEX = 0x80B,
  UM_GETCURRENTFONTINDEX = 0x80D,
  UM_CHILDACTIVATED = 0x80E,
  UM_GLYPHSETCHANGED = 0x811,
  UM_OPTIONSCHANGED = 0x813,
  UM_OPENGLYPH = 0x814,
  UM_STATUSTEXT = 0x816,
  UM_GETIDLETEXT = 0x817,
  UM_SETMASTER = 0x81A,
  UM_SETWEIGHTS = 0x81B,
  UM_SETVISIBLEMASTERS = 0x81C,
  UM_QUERY = 0x81E,
  UM_COMMAND = 0x81F,
  UM_PANELSTATE = 0x820,
  UM_GLYPHIDCHANGED = 0x821,
  UM_GLYPHREMOVED = 0x822,
  UM_OPENGLYPHWINDOW = 0x825,
  UM_FONTADDED = 0x827,
  UM_GLYPHMOVED = 0x828,
  UM_OPENFILE = 0x829,
  UM_OUTPUTLINE = 0x82A,
  UM_REDO = 0x82B,
  UM_RUNMACRO = 0x82C,
  UM_RUNMACROFILE = 0x82D,
  UM_GLYPHMARKCHANGED = 0x82F,
  UM_GLYPHSRENUMBERED = 0x830,
  UM_CELLSELECTION = 0x2341,
  // The framework's set-message-string request and its idle prompt id.
  WM_SETMESSAGESTRING = 0x362,
  IDS_IDLEMESSAGE = 57345,
  // Tablet packets and proximity.
  WT_PACKET = 0x7FF0,
  WT_PROXIMITY = 0x7FF5,

  // Answered by the windows themselves.
  UM_GETFONT = 0x803,
  UM_GETGLYPH = 0x804,
  UM_GETMASTER = 0x805,
  UM_GETWEIGHTS = 0x806,
  UM_WINDOWKIND = 0x80F,
  UM_GETVISIBLEMASTERS = 0x81D,
  UM_CLOSEWINDOW = 0x823,
  UM_SELECTCELL = 0x824,
  UM_MASTERSCHANGED = 0x7FA,
  UM_RULERSREFRESH = 0x7E9,
  UM_RULERMARKCLEAR = 0x7EB,
  UM_TOOLSTATUS = 0x7F1,
  UM_TOOLBARSHOW = 0x7F2,
  UM_TOOLBARHIDE = 0x7F3,
  UM_TRANSFORMSELECTION = 0x815,
  UM_SHOWEDITBAR = 0x826,
  UM_TOOLREQUEST = 0x43AE,
  UM_SPLITTERDONE = 0x7E8,
  UM_EDITFRAMEACTIVATED = 0x7F4,
  UM_PREVIEWCLOSED = 0x7F6,
  // The metrics line view to its frame: wparam bits of the bar fields to
  // refresh, or 64 exactly with the glyph (lparam) to write into the text.
  UM_PREVIEWUPDATE = 0x7FB,
  UM_RESETPAIRKERNING = 0x7FD,  // a kerning drag was cancelled
  // wparam the view's mode, lparam its active index. Shares 0x800 with
  // UM_PROPERTIES: no window receives both.
  UM_FOCUSFIELD = 0x800,
  // Bars of the glyph window.
  UM_SHOWPAINTBAR = 0x7FF,     // wparam 1 show, 0 hide; lparam 1 only on activation
  UM_BARCLOSED = 0x818,        // wparam the bar
  UM_SHOWOPTIONBAR = 0x819,    // wparam 1 show, 0 hide: the dialog bar
  UM_SHOWEDITMODEBAR = 0x82E,  // the edit tool's mode bar; lparam 0 place and show, 1 on activation
  UM_SHOWZOOMBAR = 0x831,      // lparam 0 place and show, 1 on activation
  UM_BARREQUEST = 0x43AD,      // to the glyph window's dialog bar: wparam sub-code, lparam value
};

// UM_PROPERTIES code beside the element kinds: show the Properties panel
// and move the focus into its page.
enum : int { PROPERTIES_SHOWPANEL = 0xFFFF };

// Undo kinds: the lparam of UM_GLYPHCHANGING, kept with the snapshot it
// records. Most kinds only tell the snapshots apart; UNDOKIND_FINISHTOOL
// acts on undo.
enum : int {
  UNDOKIND_CHART = 0,            // the Transformation panel on a font window, notes
  UNDOKIND_EDIT = 1,             // property edits, drags, transforms, new ruler hints and guides
  UNDOKIND_OUTLINE = 3,          // outline and element edits, selections, pastes
  UNDOKIND_CONNECTION = 4,       // a node's connection toggled
  UNDOKIND_CONVERSION = 5,       // a node converted by an Alt-click
  UNDOKIND_HINT = 7,             // hints and links
  UNDOKIND_GUIDE = 8,            // guidelines
  UNDOKIND_ERASE = 9,            // erasing
  UNDOKIND_TRACKING = 19,        // nodes tracking a dragged hint or guide
  UNDOKIND_METRICS = 20,         // metrics lines and anchors
  UNDOKIND_STARTPOINTS = 28,     // Set Startpoints
  UNDOKIND_REVERSE = 29,         // Reverse Contours
  UNDOKIND_GLYPHDATA = 30,       // sketches, nudges, EPS import, hints, guides, mask, pictures
  UNDOKIND_HINTPROGRAM = 31,     // hinting programs
  UNDOKIND_OUTLINECOMMAND = 32,  // outline commands of the glyph window, deletion
  UNDOKIND_EXTREMES = 33,        // extreme nodes
  UNDOKIND_TRANSFORMTOOL = 102,  // the transform tool
  UNDOKIND_OBJECTTOOL = 123,     // the background picture, curve and component tools
  UNDOKIND_ENVELOPE = 234,       // the envelope tool
  // Undoing the snapshot finishes the current tool instead of telling it the
  // glyph changed (the TrueType hinting tool's outline correction).
  UNDOKIND_FINISHTOOL = 15555,
};

// The framework's own window messages that travel between our windows.
enum : uint32_t {
  WM_COMMAND = 0x0111,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
};
// Scroll-bar requests of WM_HSCROLL and WM_VSCROLL.
enum : int {
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
};

// The editor's own drag protocol (ui/dragwnd.h): sent by a drag source to
// the window under the cursor, and by a target back to the source.
enum : uint32_t {
  UM_DRAGQUERY = 0x4401,      // wparam kind, lparam source; DRAG_ACCEPT accepts
  UM_DRAGENTER = 0x4402,      // lparam source
  UM_DRAGLEAVE = 0x4403,      // lparam points to the cursor point (receiver's client)
  UM_DRAGOVER = 0x4404,       // lparam points to the cursor point (receiver's client)
  UM_DRAGSELECTION = 0x4408,  // wparam sub-code, lparam item for sub-code 5
  UM_DROP = 0x4410,           // wparam kind, lparam the source's drag data
  UM_DRAGTICK = 0x4420,
  UM_DRAGEND = 0x4440,        // lparam source
};
enum : int { DRAG_ACCEPT = 12345 };
// UM_DRAGSELECTION sub-codes: what a drop target asks its drag source about
// the dragged items (a source answers those that apply to it, else 0).
enum : int {
  DRAGSEL_GRABOFFSET = 1,  // the pressed item's offset in the selection (a list: the count)
  DRAGSEL_FIRST = 2,       // the first selected cell (a glyph list: the glyph of item lparam)
  DRAGSEL_FIRSTPLUSCOUNT = 3,  // first selected + count selected - 1
  DRAGSEL_LAST = 4,        // the last selected cell
  DRAGSEL_ISSELECTED = 5,  // whether cell lparam is selected
  DRAGSEL_COUNT = 6,       // the number of selected items
};

// Flags of UM_GLYPHSETCHANGED (lparam).
enum : int {
  GLYPHSET_CELLMAP = 2,     // the font windows renew the font's cell map
  GLYPHSET_KEEPPANELS = 4,  // the collection and classes panels keep what they show
};

// Codes of UM_RULERMARKCLEAR (wparam): the ruler part whose press mark goes,
// or the way the view scrolled (the rulers repaint).
enum : int {
  RULERMARK_HORIZONTAL = 1,
  RULERMARK_VERTICAL = 2,
  RULERMARK_CORNER = 3,
  RULERMARK_SCROLLED = 4,   // both ways
  RULERMARK_SCROLLEDX = 5,  // horizontally only
  RULERMARK_SCROLLEDY = 6,  // vertically only
};

// Window kinds answered to UM_WINDOWKIND.
enum : int {
  WINDOWKIND_GLYPH = 1971,
  WINDOWKIND_METRICS = 1972,
  WINDOWKIND_FONT = 1973,
  WINDOWKIND_CHART = 1974,
};

// UM_COMMAND sub-codes used across windows: notices, and requests that carry
// data (a primitive, a font, a glyph). A command the user gives has an ID_*
// id and goes through the CommandRegistry.
enum : int {
  CMD_PLACEPRIMITIVE = 2001,
  CMD_REFRESH = 2006,
  CMD_FONTCHANGEDTO = 2008,
  CMD_SHOWMETERPANEL = 2010,  // the meter tool asks its glyph window to show the meter panel
  CMD_RESTARTSCRIPTING = 2012,  // the main frame stops and starts scripting again
  CMD_ELAYERSRELOAD = 2013,
  CMD_PANELFONT = 2014,
  CMD_ACTIVEGLYPHCHANGED = 2015,
  CMD_CLOSING = 2016,
  CMD_ADDFONT = 2017,
  CMD_TRANSFORMPARAMS = 2023,
  CMD_TRANSFORMSELECT = 2024,
  CMD_ADDOUTLINE = 2025,
  CMD_PROPERTIESRESIZE = 2026,
  CMD_FONTSPANELUPDATE = 2028,
};

// UM_QUERY sub-codes answered by the main frame.
enum : int {
  QUERY_MASTERSSHOWN = 1,    // nonzero while the Masters panel shows
  QUERY_AXISSHOWN = 2,       // nonzero while the Axis panel shows
  QUERY_CURRENTMASTER = 5,   // the Masters panel's current master, -1 for a one-master font
  QUERY_AXISAUTOALIGN = 6,   // the Axis panel's Auto Align value, -1 without the panel
  QUERY_FONTCOUNT = 7,
  // lparam points to four doubles: the design-space position of the
  // document window on the current font; 1 when filled, else 0.
  QUERY_DESIGNPOSITION = 9,
  QUERY_ISOPENFONT = 10,
  QUERY_MACROPANELSHOWN = 11,  // 1 while scripting is available and the macro panel shows
  QUERY_ACTIVEDOCUMENT = 12,
  // The file name of the tool macro selected in the macro bar's tools list,
  // null for none.
  QUERY_SELECTEDTOOLMACRO = 13,
  QUERY_FONTWINDOW = 14,      // lparam an open-font index: that font's window, or null
  QUERY_FONTSPANELFONT = 15,  // the open-font index selected in the Fonts panel, -1 for none
  QUERY_ACTIVESELECTION = 16,  // 1 while the active document is a glyph window, else 0
  QUERY_CLASSESSTATE = 17,   // the shown class while the Classes panel shows, else -1
  // lparam an open-font index: that font window's cell selection, one bit
  // per cell in 32-bit words (valid until the selection changes), or null.
  QUERY_CELLSELECTION = 18,
  // lparam an open-font index (-1 the current font): that font window's
  // chart page (the code page, the Unicode range or the encoding number),
  // -1 without one. Font windows answer it too.
  QUERY_CHARTPAGE = 1003,
  // lparam a glyph name: the glyph's index in the current font, -1 when it
  // has none or there is no font.
  QUERY_GLYPHBYNAME = 1004,
  // The two state values of the active glyph window's current tool (the
  // kind and the index of its selected object), -1 without a glyph window
  // or tool.
  QUERY_TOOLOBJECTKIND = 1005,
  QUERY_TOOLOBJECTINDEX = 1006,
  // lparam a glyph index: 1 when the active document is a font window and
  // the cell of that glyph of the current font is selected, else 0.
  QUERY_GLYPHSELECTED = 1007,
  QUERY_FLOATINGCOUNT = 1008,
  QUERY_FLOATINGFRAME = 1009,
  // lparam a buffer of at least 511 bytes: the OpenType preview's sample
  // line is copied into it (at most 510 characters, 8-bit with a character
  // above 255 as "\xxxx", then a zero); the answer is its length.
  QUERY_PREVIEWTEXT = 1010,
  QUERY_PROPERTIESSHOWN = 1011,  // nonzero while the Properties panel shows
};
// UM_QUERY sub-codes answered by the document windows themselves.
enum : int {
  // The two state values the Masters panel takes from a glyph window: both
  // answer whether the view holds a glyph.
  QUERY_VIEWSTATE1 = 3,
  QUERY_VIEWSTATE2 = 4,
  QUERY_OPTIONBAR = 8,  // the glyph window's tool option bar
  QUERY_DROPFROMOTHERFONT = 1002,  // a font chart: the drag over it comes from another font
};
