// FONTLIST: the fonts open in the editor, named by their list index.
//
// At most kMaxInMemory fonts are held in memory. When a further one must come
// in, the font that came into memory longest ago (by adding or by reading
// back, not by use) is written in the native format to a private swap file
// of the list and deleted; it is read back the next time its index is asked
// for. A font that cannot be written to its swap file stays in memory, and
// the list goes over its limit rather than lose it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"

class FONT;
struct T1ETERMINALRECORD;
class MessageTarget;

// The font-window state of a font that its native file does not carry (or
// that reading a file resets), kept aside while the font is swapped out.
struct FONTSWAPSTATE {
  std::unique_ptr<char[]> fileName;
  int32 modified;
  int32 chartMode;
  int32 chartSelection;
  int32 cellMapValid;
  uint16 chartLook;
  uint16 firstCode;
  uint16 lastCode;
  const uint16* codepageTable;
  char featurePanelText[64];  // FONT::featurePanelText
};

// One open font. The item's font and texts free themselves; Destroy removes
// the swap file besides.
struct FONTLISTITEM {
  uint32 accessTime;    // seconds since system start when created or saved
  uint16 flags;         // bit 0: the font is in memory and was read in full
  std::unique_ptr<char[]> path;         // the file the font came from; never written by the list
  std::unique_ptr<char[]> swapPath;     // the item's swap file, made at its first swap-out
  std::unique_ptr<char[]> displayName;  // full name, else font name, else "No-Name"
  std::unique_ptr<FONT> font;  // empty while swapped out
  FONTSWAPSTATE saved;         // while swapped out

  // 1 when the font went to its swap file; 0 when there is no font or the
  // file could not be written (the font then stays in memory).
  int SwapOut();
  // 1 when the font was read back; 0 when it is in memory already, has no
  // swap file, or the file could not be read whole (the item keeps its swap
  // file and stays swapped out).
  int SwapIn();
  // Frees the texts, deletes the font and removes the swap file.
  void Destroy();
  // Gives the font held in memory up to a new owner (null when there is
  // none), for an item about to be removed: what it still has is as if
  // swapped out.
  std::unique_ptr<FONT> ReleaseFont();
};

// The string ids the writers give the prompts (captions, messages and
// questions); the window layer's string table holds their texts.
enum : uint32 {
  IDS_WORKING = 59570,
  IDS_EXPORTING_TRUETYPE = 59574,
  IDS_EXPORTING_TYPE1 = 59575,
  IDS_EXPORTING_OPENTYPE = 59593,  // without a text in the table: no caption
  IDS_EXPORT_UNICODE_MISMATCH = 61250,
  IDS_EXPORT_ASK_UNICODE = 61251,
  IDS_EXPORT_NAMES_MISMATCH = 61252,
  IDS_EXPORT_ASK_NAMES = 61253,
  IDS_EXPORT_SLANT = 61254,
  IDS_EXPORT_ASK_CONTINUE = 61255,
};

class FONTLIST {
 public:
  static constexpr int32 kMaxInMemory = 2048;

  int32 current = -1;
  int32 interactive = 1;
  std::vector<FONTLISTITEM> items;
  // List indexes of the fonts in memory, the one that came in last first.
  // It holds more than the limit only while fonts that cannot be swapped
  // out keep it over.
  std::vector<int32> recent;
  int32 inMemory = 0;

  FONTLIST();
  ~FONTLIST();
  FONTLIST(const FONTLIST&) = delete;
  FONTLIST& operator=(const FONTLIST&) = delete;

  int32 Count() const { return int32(items.size()); }
  // The font of the index, read back first when it is swapped out; null for
  // an index outside the list and for an item without font or swap file.
  FONT* GetFont(int32 index);
  // Appends an item that takes the font (may be empty); the new index
  // becomes current. path is copied (may be null).
  void AddFont(std::unique_ptr<FONT> font, const char* path);
  void RemoveFont(int32 index);
  // After a save of the font of the index: its access time becomes now.
  void NoteSaved(int32 index);
  // The type code of the path's extension; -1 when unknown.
  static int32 GetFileType(const char* path);
  // The font of the index as it is now, kept as a native file in the
  // user's data folder ("korvane/recovered/", named after the font): its
  // path, or empty when it could not be written. For a program ended from
  // outside, which asks nobody whether to save.
  std::string KeepSwapFile(int32 index);

  // Position of a list index among the fonts in memory, or -1.
  int32 FindRecent(int32 index) const;
  void Touch(int32 index);

  // Fonts that script wrappers hold, by FONT::serial: such a font is never
  // swapped out (a read-back font would be another record). Counted.
  void Pin(uint32 serial);
  void Unpin(uint32 serial);
  bool IsPinned(uint32 serial) const;
  // The list index of the font in memory with that serial, or -1.
  int32 FindSerial(uint32 serial) const;

  // The in-memory limit (at least 1); tests lower it.
  int32 limit = kMaxInMemory;
  // The folder swap files are made in; empty for the system's temporary
  // folder.
  static void SetSwapFolder(const char* folder);

  // ---- Opening, generating and installing by file type ----
  // (formats/native/fileops/: fontopen.cpp, fontgenerate.cpp, fontinstall.cpp;
  // the result codes are in formats/native/fileops/fontfile.h.)

  // The main frame: told of fonts added, scripts to run and glyphs moved
  // during generation. None for a list without windows.
  MessageTarget* frame = nullptr;
  // The progress step handed to the readers and writers while interactive.
  int (*progress)(int kind, intptr_t argument) = nullptr;
  // Picks the members of a collection to open (the window layer's chooser):
  // names[i] is member i's name (empty when unreadable); false cancels.
  // Without a chooser the members listed in collectionMembers are opened.
  bool (*chooseMembers)(void* context, const std::vector<std::string>& names,
                        std::vector<int32>* chosen) = nullptr;
  void* chooserContext = nullptr;
  std::vector<int32> collectionMembers;
  // The questions the writers ask while interactive (the window layer's
  // dialogs). Each may be null: the question is then not asked and the
  // writer goes on as if it had been answered with the default.
  struct PROMPTS {
    void* context = nullptr;
    // A progress level with its caption and message line (string ids), and
    // the wait cursor; caption 0 shows the wait cursor alone. endWork closes
    // what beginWork opened.
    void (*beginWork)(void* context, uint32 caption, uint32 message) = nullptr;
    void (*endWork)(void* context) = nullptr;
    // A new message line for the progress level that beginWork opened.
    void (*workText)(void* context, const char* text) = nullptr;
    // Some glyph has an open contour: false cancels; *closedOnly when only
    // closed contours are to be written, *highlight when the glyphs with
    // open contours are to be marked.
    bool (*openContours)(void* context, bool* closedOnly, bool* highlight) = nullptr;
    // A Type 1 font with an unusual encoding and no character set: false
    // cancels; otherwise *charset is the value to write (unchanged when the
    // font is to be written as it is).
    bool (*encodingExport)(void* context, uint16* charset) = nullptr;
    // A yes/no question of two string ids; with checkText set a check box of
    // that text is offered and its state returned in *checked.
    bool (*ask)(void* context, uint32 textId, uint32 questionId, const char* checkText,
                bool* checked) = nullptr;
    // Kept instructions cannot follow a changed em size: true when the
    // original instructions are not to be written. Asked only while
    // upmWarningOn is set (the dialog clears it).
    bool (*upmWarning)(void* context) = nullptr;
    bool upmWarningOn = true;
    // OpenType output of a font whose units per em are not 1000: true when
    // the user chose "Font Info..." to rescale it (the prompt opens Font
    // Info and the writer stops), false for "Ignore".
    bool (*otfUpm)(void* context) = nullptr;
    // The font's uninterpreted TrueType tables: sets their skip flags.
    void (*customTables)(void* context, FONT* font) = nullptr;
    // The Type 1 export terminal, used when the export settings ask for it.
    int (*terminal)(T1ETERMINALRECORD* record) = nullptr;
  } prompts;
  // The last line for the user from an install (the font that is already
  // installed, or why the copy failed) or from a read that failed (the
  // reader's reason, naming the table or record; empty when it has none);
  // after a write, the feature compiler's error lines when they made it
  // fail.
  std::string lastMessage;
  // After a write that failed: the system's reason (errno; 0 when none is
  // known), and whether a file stood at the target before (it is then
  // unchanged).
  int lastWriteError = 0;
  bool lastWriteReplaced = false;

  int OpenFont(const char* path, int32* index);
  std::unique_ptr<FONT> ReadFontFile(const char* path, int* error);
  int ReadFontName(const char* path, char* buffer, int size);
  void AddCollectionFont(std::unique_ptr<FONT> font);
  FONT* CurrentFont() { return GetFont(current); }
  int WriteFontFile(FONT* font, const char* path, int allMasters, int type, int32 index);
  int GenerateFont(int32 index, const char* path, int allMasters, int type);
  int InstallFont(FONT* font, const char* path);
  // Writes a workspace file (formats/native/fileops/workspace.h): every font
  // with a file name is saved as a native file and listed with the place of
  // its font window. 1 when the workspace file was written and every listed
  // font saved, else 0.
  int SaveWorkspace(const char* path);

 private:
  // Swaps out the font that entered memory longest ago and can be written,
  // other than keep; false when none could.
  bool SwapOutOldest(int32 keep);
  void RemoveRecentAt(int32 position);
  std::vector<std::pair<uint32, int32>> pins_;
};

// The editor's list of open fonts; it deletes the fonts still open (and
// their swap files) at program exit.
extern FONTLIST g_fontList;

// The default file-name stem of a font: its menu name, family name,
// preferred family name or font name, else "Untitled", shortened to at most
// 30 characters. buffer holds at least 31 bytes.
void MakeFontFileStem(char* buffer, const FONT* font);
