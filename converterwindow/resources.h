// The converter's own resources: its string table, its pictures (drawn
// here at the sizes its windows expect), its icon, accelerator table 213,
// the item menu 152 and its help pages. The numbers overlap the editor's,
// so none of these go into the editor's tables.
#pragma once

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace cvt {

// String ids of the converter's table.
enum : uint32 {
  IDS_CVT_ABOUT_ITEM = 101,
  IDS_CVT_ADD_FILTER = 102,
  IDS_CVT_CONNECT_FILTER = 103,
  IDS_CVT_SOURCE_COLUMN = 104,
  IDS_CVT_SOURCE_NAME_COLUMN = 105,
  IDS_CVT_DEST_COLUMN = 106,
  IDS_CVT_DEST_NAME_COLUMN = 107,
  IDS_CVT_QUIT_QUESTION = 108,
  IDS_CVT_QUIT_CAPTION = 109,
  IDS_CVT_DIR_TITLE = 111,
  IDS_CVT_DIR_PROMPT = 112,
  IDS_CVT_UNSPECIFIED = 114,
  IDS_CVT_CANCEL_QUESTION = 115,
  IDS_CVT_CANCEL_CAPTION = 116,
  IDS_CVT_NEW_SUITCASE = 118,
  IDS_CVT_READ_ERROR_HEADING = 124,
  IDS_CVT_TIP_ADD = 125,
  IDS_CVT_TIP_CLEAR = 126,
  IDS_CVT_TIP_CLEAR_ALL = 127,
  IDS_CVT_TIP_CONNECT = 128,
  IDS_CVT_TIP_PREFS = 129,
  IDS_CVT_TIP_QUIT = 130,
  IDS_CVT_TIP_CONVERT = 131,
  IDS_CVT_TIP_SOURCE_PANE = 132,
  IDS_CVT_TIP_DEST_PANE = 133,
  IDS_CVT_TIP_SOURCE_TREE = 134,
  IDS_CVT_TIP_DEST_TREE = 135,
  IDS_CVT_TIP_SOURCE_HEADER = 136,
  IDS_CVT_TIP_DEST_HEADER = 137,
  IDS_CVT_MORE = 144,
  IDS_CVT_NAMES_FAIL = 151,
  IDS_CVT_ENCODINGS_FAIL = 152,
  IDS_CVT_ABOUT_MORE = 171,
  IDS_CVT_WEB_SITE_ADDRESS = 172,
  IDS_CVT_ABOUT_WEB_SITE = 173,
  IDS_CVT_ABOUT_WEB_PAGE = 174,
  IDS_CVT_TIP_HEADER = 175,
  IDS_CVT_WEB_PAGE_ADDRESS = 176,
};

// The text of a string id (UTF-8); empty when the table has none.
std::string ConverterString(uint32 id);
QString CvtText(uint32 id);
// Makes the dialogs' refusal texts and message-box title the converter's.
void InstallConverterStrings();

// Picture ids.
enum : uint32 {
  kCvtBmpImageList = 150,    // nine 16 x 16 row pictures, green transparent
  kCvtBmpRowButtonDown = 166,
  kCvtBmpRowButtonUp = 168,
  kCvtBmpLogo = 199,         // colour above, its alpha (blue) below
  kCvtBmpClearAll = 205,     // the image buttons: 2W x 4H strips
  kCvtBmpConnect = 206,
  kCvtBmpQuit = 207,
  kCvtBmpPrefs = 208,
  kCvtBmpClear = 209,
  kCvtBmpAdd = 210,
  kCvtBmpConvert = 211,
  kCvtBmpHelp = 217,
  kCvtBmpSort = 343,         // two 16 x 15 triangles, black transparent
  kCvtBmpSplash = 326,
  kCvtIconEmptyCheck = 171,
  kCvtIconSetCheck = 172,
};
// The picture of an id (32-bit, rows from the top); null for unknown ids.
QImage ConverterBitmap(uint32 id);
// Icon 128.
QIcon ConverterIcon();

// Accelerator table 213 of the main window.
inline constexpr int kCvtAccelerators = 213;
void RegisterConverterAccelerators();

// Commands of the main window and of menu 152.
enum : int {
  ID_CVT_ABOUT = 0x100,
  ID_CVT_PROPERTIES = 32795,
  ID_CVT_PROPS_BOLD = 32796,  // to 32802 Emphasized: the Properties dialog's style menu
  ID_CVT_BROWSE = 32930,
  ID_CVT_MOVE_TO = 32934,
  ID_CVT_STYLE_BOLD = 32935,  // to 32941 Emphasized
  ID_CVT_STYLE_LAST = 32941,
  ID_CVT_MOVE_NEW = 32942,
  ID_CVT_MAC_MORE = 32943,
  ID_CVT_FORMAT_MAC_TT = 32949,
  ID_CVT_FORMAT_MAC_T1 = 32951,
  ID_CVT_FORMAT_PC_TT = 32953,
  ID_CVT_FORMAT_PC_T1 = 32956,
  ID_CVT_FORMAT_MAC_MM = 32959,
  ID_CVT_FORMAT_PC_MM = 32960,
  ID_CVT_PC_DEFAULT = 32967,
  ID_CVT_PC_NAMES = 32968,
  ID_CVT_PC_UNICODE = 32969,
  ID_CVT_MAC_DEFAULT = 32970,
  ID_CVT_MAC_NAMES = 32971,
  ID_CVT_MAC_UNICODE = 32972,
  ID_CVT_MAC_LEAVE = 32973,
  ID_CVT_PC_LEAVE = 32974,
  ID_CVT_PC_MORE = 32975,
  ID_CVT_SELECT_ALL = 32976,
  ID_CVT_MAC_CODEPAGE = 0x9000,  // + code-page index
  ID_CVT_SCRIPT = 0x9800,        // + script code
  ID_CVT_PC_CODEPAGE = 0xA000,   // + code-page index
  ID_CVT_CHARSET = 0xA800,       // + character set
};
// Controls of the main window.
enum : int {
  IDC_CVT_DEST_INFO = 1002,
  IDC_CVT_CLEAR = 1005,
  IDC_CVT_CLEAR_ALL = 1007,
  IDC_CVT_PREFS = 1009,
  IDC_CVT_CONVERT = 1010,
  IDC_CVT_DEFAULT = 1012,
  IDC_CVT_ADD = 1015,
  IDC_CVT_CONNECT = 1018,
  IDC_CVT_HELP = 1022,
  IDC_CVT_SOURCE_TREE = 1023,
  IDC_CVT_DEST_TREE = 1025,
  IDC_CVT_SOURCE_INFO = 1071,
  IDC_CVT_SOURCE_FRAME = 1081,
  IDC_CVT_DEST_FRAME = 1082,
  IDC_CVT_SOURCE_INFO_FRAME = 1083,
  IDC_CVT_DEST_INFO_FRAME = 1084,
  IDC_CVT_QUIT = 1120,
  IDC_CVT_HEADER = 1174,
};

// The names of the 33 Mac scripts ("Roman" ... "Uninterpreted symbols")
// and of the 13 MS character sets ("ANSI" ... "Hebrew").
const std::vector<const char*>& MacScriptNames();
const std::vector<const char*>& CharsetNames();

// Menu 152, kept as data: its popups by position. The actions carry their
// command ids (CommandOfAction).
QMenu* LoadItemMenuPopup(int position, QWidget* parent);
int CommandOfAction(const QAction* action);
QAction* AddCommandAction(QMenu* menu, int id, const QString& text);
// The sub-menu of a popup item by its text without the '&', or null.
QMenu* SubMenuByText(QMenu* menu, const QString& text);

// The help pages ("main", "troubl", "more") of the program's help folder,
// opened in the desktop's browser (ConverterHooks().openUrl when set).
void OpenConverterHelp(const std::string& topic);
void OpenUrl(const QUrl& url);
// Where the help pages are: "help/" beside the program.
std::string ConverterHelpFolder();

}  // namespace cvt
