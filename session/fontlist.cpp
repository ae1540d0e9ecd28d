/*
 * Keeps the open fonts as a list of items, each with its font in memory or written out to a swap
 * file. recent holds the indices of the fonts in memory, the latest used first: Touch moves an
 * index to the front and writes out old fonts when the limit is reached, and GetFont reads a font
 * back when it is wanted. Since recent and current are indices into items, removing an item means
 * renumbering both. Opening files, generating fonts and saving a workspace build on this, and the
 * notices of the file operations are passed on to the frame when there is one.
 */
#include "session/fontlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "formats/native/fileops/workspace.h"
#include "formats/native/openstream.h"
#include "formats/native/qgfformat.h"
#include "formats/native/savestream.h"
#include "formats/postscript/shortenname.h"
#include "model/font.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "opentype/otfeaturefile.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "platform/messages.h"
#include "platform/tempfolder.h"

namespace {

std::string& SwapFolder() {
  static std::string folder;
  return folder;
}

uint32 SecondsSinceStart() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // A monotonic clock, so that setting the system time does not disturb the order of the times.
  return uint32(t.tv_sec);
}

// A new private file (mode 0600) for a swap file; empty when none could be
// made.
std::string MakeSwapFile() {
  std::string folder = SwapFolder();
  if (folder.empty()) return MakeProgramTempFile("~kv");
  if (folder.back() != '/') folder.push_back('/');
  std::string name = folder + "~kvXXXXXX";
  // mkstemp creates the file and writes the real name over the six X's in place, so name is the
  // finished path afterwards. Only the path is handed on; the stream opens the file again.
  const int fd = mkstemp(name.data());
  if (fd < 0) return std::string();
  fchmod(fd, S_IRUSR | S_IWUSR);
  close(fd);
  return name;
}

std::string AbsolutePath(const char* path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  // Normalised as text only: "/a/b/../c" becomes "/a/c", while symbolic links stay as they are.
  return p.lexically_normal().string();
}

// The same file: the same object on disk when both exist, else the same
// absolute path.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Follows links, so two names of one file match. If a file is missing the call reports an error
  // and the texts decide.
  if (fs::equivalent(a, b, ec) && !ec) return true;
  return a == b;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

const char* DisplayNameOf(const FONT* font) {
  if (!font) return "Empty-Font";
  if (font->info.full_name) return font->info.full_name.get();
  if (font->info.font_name) return font->info.font_name.get();
  return "No-Name";
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

int FONTLISTITEM::SwapOut() {
  if (!font) return 0;
  // The swap file is made once and used again for each later swap of this item; Destroy deletes
  // it.
  if (!swapPath) {
    const std::string name = MakeSwapFile();
    if (name.empty()) return 0;
    SetString(&swapPath, name.c_str());
  }
  {
    SAVESTREAM out(swapPath.get());
    // A failed write leaves the font in memory and saved untouched, so nothing is lost.
    if (!out.WriteFont(font.get(), nullptr) || !out.Close()) return 0;
  }
  // State put aside for SwapIn, which sets it on the font it reads. file_name is moved, not
  // copied, so this must come after the write has succeeded; until SwapIn, the name is found only
  // in saved.
  saved.fileName = std::move(font->file_name);
  saved.modified = font->modified;
  saved.chartMode = font->chartMode;
  saved.chartSelection = font->chartSelection;
  saved.cellMapValid = font->cellMapValid;
  saved.chartLook = font->chartLook;
  saved.firstCode = font->firstCode;
  saved.lastCode = font->lastCode;
  saved.codepageTable = font->codepageTable;
  static_assert(sizeof saved.featurePanelText == sizeof font->featurePanelText);
  std::memcpy(saved.featurePanelText, font->featurePanelText, sizeof saved.featurePanelText);
  font.reset();
  // Bit 0 of flags tells that the font is in memory.
  flags &= uint16(~1u);
  return 1;
}

int FONTLISTITEM::SwapIn() {
  if (font || !swapPath) return 0;
  flags &= uint16(~1u);
  std::unique_ptr<FONT> f;
  int ok;
  {
    OPENSTREAM in(swapPath.get());
    ok = in.ReadFont(&f, nullptr, qgf::kReadSwapFile);
  }
  // A swap file that cannot be read whole gives no half font; the item
  // stays swapped out.
  if (!ok) return 0;
  // f is completed before it becomes the item's font. A saved field added in SwapOut needs its
  // counterpart here, or it is lost with the first swap.
  f->file_name = std::move(saved.fileName);
  f->modified = saved.modified;
  f->chartMode = saved.chartMode;
  f->chartSelection = saved.chartSelection;
  f->chartLook = saved.chartLook;
  f->firstCode = saved.firstCode;
  f->lastCode = saved.lastCode;
  f->codepageTable = saved.codepageTable;
  std::memcpy(f->featurePanelText, saved.featurePanelText, sizeof f->featurePanelText);
  // The cell map itself is not kept, only whether it was valid, so it is built again here.
  if (saved.cellMapValid) f->UpdateCellMap();
  font = std::move(f);
  flags |= 1;
  return 1;
}

void FONTLISTITEM::Destroy() {
  // Removes the file on disk as well, after which a swapped-out font cannot be read back.
  if (swapPath) ::unlink(swapPath.get());
  path.reset();
  swapPath.reset();
  displayName.reset();
  saved.fileName.reset();
  font.reset();
}

// Hands the font to the caller, who owns it from then on; the item and its swap file, if it has
// one, stay.
std::unique_ptr<FONT> FONTLISTITEM::ReleaseFont() {
  flags &= uint16(~1u);
  return std::move(font);
}

// ---------------------------------------------------------------------------
// The list

FONTLIST g_fontList;

FONTLIST::FONTLIST() { recent.reserve(64); }

FONTLIST::~FONTLIST() {
  for (FONTLISTITEM& item : items) item.Destroy();
  items.clear();
}

void FONTLIST::SetSwapFolder(const char* folder) { SwapFolder() = folder ? folder : ""; }

// Gives the position within recent, not an index into items; -1 means that the font is not listed
// as in memory.
int32 FONTLIST::FindRecent(int32 index) const {
  for (size_t p = 0; p < recent.size(); ++p)
    if (recent[p] == index) return int32(p);
  return -1;
}

void FONTLIST::RemoveRecentAt(int32 position) {
  recent.erase(recent.begin() + position);
  // inMemory repeats the size of recent and has to be set wherever that size changes.
  inMemory = int32(recent.size());
}

// Goes from the least recently used font forward and writes out the first that may go. With recent
// {4, 1, 3} and keep 3 it tries 1, then 4. A font that is pinned or cannot be written is passed
// over; false means that none could go.
bool FONTLIST::SwapOutOldest(int32 keep) {
  for (int32 p = int32(recent.size()) - 1; p >= 0; --p) {
    const int32 index = recent[size_t(p)];
    if (index == keep || index < 0 || index >= Count()) continue;
    const FONT* font = items[size_t(index)].font.get();
    if (font && IsPinned(font->serial)) continue;
    if (items[size_t(index)].SwapOut()) {
      RemoveRecentAt(p);
      return true;
    }
  }
  return false;
}

// Pins are counted: a font pinned twice needs two Unpin calls before it may be swapped out. They
// go by serial because an index shifts when an earlier item is removed.
void FONTLIST::Pin(uint32 serial) {
  for (auto& pin : pins_)
    if (pin.first == serial) {
      pin.second++;
      return;
    }
  pins_.emplace_back(serial, 1);
}

void FONTLIST::Unpin(uint32 serial) {
  for (size_t i = 0; i < pins_.size(); i++)
    if (pins_[i].first == serial) {
      if (--pins_[i].second <= 0) pins_.erase(pins_.begin() + long(i));
      return;
    }
}

bool FONTLIST::IsPinned(uint32 serial) const {
  for (const auto& pin : pins_)
    if (pin.first == serial) return true;
  return false;
}

// Finds fonts in memory only; a swapped-out item has no font to compare.
int32 FONTLIST::FindSerial(uint32 serial) const {
  for (int32 i = 0; i < Count(); i++)
    if (items[size_t(i)].font && items[size_t(i)].font->serial == serial) return i;
  return -1;
}

void FONTLIST::Touch(int32 index) {
  const int32 p = FindRecent(index);
  if (p == 0) return;
  // Already in memory: only the order changes, so inMemory stays right.
  if (p > 0) {
    recent.erase(recent.begin() + p);
    recent.insert(recent.begin(), index);
    return;
  }
  // A limit below 1 counts as 1, since the font being touched needs a place.
  const int32 cap = limit < 1 ? 1 : limit;
  // A font that cannot be written out stays: the list then holds more than
  // its limit rather than lose it.
  while (int32(recent.size()) >= cap && SwapOutOldest(index)) {
  }
  recent.insert(recent.begin(), index);
  inMemory = int32(recent.size());
}

// The item keeps ownership of the font returned. A later GetFont or AddFont may swap that font out
// and destroy the object, so a pointer needed across such calls has to be pinned.
FONT* FONTLIST::GetFont(int32 index) {
  if (index < 0 || index >= Count()) return nullptr;
  FONTLISTITEM& item = items[size_t(index)];
  // A font in memory is returned without a change to recent or current; only one read back from
  // its swap file becomes the current one.
  if (item.font) return item.font.get();
  if (!item.swapPath) return nullptr;
  const int32 cap = limit < 1 ? 1 : limit;
  // Makes room before reading, so that the fonts in memory do not pass the limit while the new one
  // loads.
  if (inMemory >= cap) SwapOutOldest(index);
  if (!item.SwapIn()) return nullptr;
  Touch(index);
  current = index;
  return item.font.get();
}

void FONTLIST::AddFont(std::unique_ptr<FONT> font, const char* path) {
  FONTLISTITEM item{};
  item.accessTime = SecondsSinceStart();
  SetString(&item.path, path);
  SetString(&item.displayName, DisplayNameOf(font.get()));
  // Noted now because font is null once it has been moved into the item.
  const bool held = font != nullptr;
  // The feature texts name the glyphs as read: a later rename is carried
  // into them (OT_DATA::FollowGlyphRenames).
  if (held && font->otData) TakeGlyphNames(font->otData.get(), font.get());
  item.font = std::move(font);
  item.flags = held ? 1 : 0;
  // Count() is the index the item will have after push_back, so the oldest font is written out
  // before the new one joins the list.
  Touch(Count());
  current = Count();
  items.push_back(std::move(item));
  // A list that holds no font in memory keeps none in recent.
  if (!held) {
    const int32 p = FindRecent(current);
    if (p >= 0) RemoveRecentAt(p);
  }
}

void FONTLIST::RemoveFont(int32 index) {
  if (index < 0 || index >= Count()) return;
  // With current 3, removing item 1 makes it 2. If the current item itself goes, the index stays
  // and means the next item; the last line pulls it back at the end of the list, to -1 when the
  // list is empty.
  if (current > index) --current;
  const int32 p = FindRecent(index);
  if (p >= 0) RemoveRecentAt(p);
  // Must follow the removal of the index itself: removing item 2 from recent {3, 0, 2} leaves {3,
  // 0}, which becomes {2, 0}.
  for (int32& r : recent)
    if (r > index) --r;
  // Erasing the item alone would leave its swap file on disk.
  items[size_t(index)].Destroy();
  items.erase(items.begin() + index);
  if (current >= Count()) current = Count() - 1;
}

std::string FONTLIST::KeepSwapFile(int32 index) {
  if (index < 0 || index >= Count()) return std::string();
  FONTLISTITEM& item = items[size_t(index)];
  if (!item.font && !item.swapPath) return std::string();
  // In the user's data folder, which outlives the run's temporary folder
  // that swap files live in.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(UserDataFolder()) / "recovered";
  fs::create_directories(folder, ec);
  char stem[31];
  MakeFontFileStem(stem, item.font.get());
  // A swapped-out font gives no names to MakeFontFileStem, so the display name is used instead,
  // cut to the 30 characters that stem can hold.
  if (!item.font && item.displayName) std::snprintf(stem, sizeof stem, "%.30s", item.displayName.get());
  fs::path target = folder / (std::string(stem) + ".qgf");
  // A taken name gets a number: Name.qgf, then Name-2.qgf, then Name-3.qgf.
  for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
    target = folder / (std::string(stem) + "-" + std::to_string(n) + ".qgf");
  // A font in memory is written afresh, as an earlier swap file of it may lack the latest edits; a
  // swapped-out one is just copied.
  if (item.font) {
    SAVESTREAM out(target.c_str());
    if (!out.WriteFont(item.font.get(), nullptr) || !out.Close()) return std::string();
  } else {
    fs::copy_file(item.swapPath.get(), target, ec);
    if (ec) return std::string();
  }
  return target.string();
}

void FONTLIST::NoteSaved(int32 index) {
  if (index < 0 || index >= Count()) return;
  items[size_t(index)].accessTime = SecondsSinceStart();
}

// ---------------------------------------------------------------------------
// Opening, generating and the notices of the file operations

int FONTLIST::OpenFont(const char* path, int32* index) {
  // Set only when the file is already open. For a font newly read it stays -1, and current is the
  // new item.
  if (index) *index = -1;
  if (!path || !*path) return kOpenUnknownType;
  const std::string absolute = AbsolutePath(path);
  for (int32 i = 0; i < Count(); ++i) {
    const FONTLISTITEM& item = items[size_t(i)];
    // SwapOut moved the name into saved, so a swapped-out font is still recognised as open.
    const char* name = item.font ? item.font->file_name.get() : item.saved.fileName.get();
    if (!name || !*name) continue;
    if (SameFile(AbsolutePath(name), absolute)) {
      if (index) *index = i;
      return kOpenHandled;
    }
  }
  int code = kOpenOK;
  std::unique_ptr<FONT> font = ReadFontFile(absolute.c_str(), &code);
  // kOpenHandled can come without a font, yet the file was dealt with, so its folder is remembered
  // too.
  if (code == kOpenOK || code == kOpenHandled) SetLastFolder(absolute, "FontOpen");
  if (!font) return code;
  font->modified = 0;
  SetString(&font->file_name, absolute.c_str());
  AddFont(std::move(font), absolute.c_str());
  return code;
}

void FONTLIST::OnCollectionFont(std::unique_ptr<FONT> font) {
  if (!font) return;
  AddFont(std::move(font), nullptr);
  // Sent after AddFont, so the new font is already the current item when the frame handles the
  // message.
  if (frame) frame->OnMessage(UM_FONTADDED, WParam(interactive), 0);
}

// Works for a swapped-out font too, which GetFont reads back first. A wrong index or a failed read
// gives kWriteNoFont.
int FONTLIST::GenerateFont(int32 index, const char* path, int allMasters, int type) {
  FONT* font = GetFont(index);
  if (!font) return kWriteNoFont;
  return WriteFontFile(font, path, allMasters, type, index);
}

void FONTLIST::OnOutputLine(const char* line) {
  if (frame) frame->OnMessage(UM_OUTPUTLINE, 0, LParam(line));
}

bool FONTLIST::OnRunScript(const char* path) {
  // A frame that cannot run scripts answers 0.
  return frame && frame->OnMessage(UM_RUNMACROFILE, 0, reinterpret_cast<LParam>(path)) != 0;
}

void FONTLIST::OnGlyphMoved(int32 from, int32 to) {
  if (frame) frame->OnMessage(UM_GLYPHMOVED, WParam(from), LParam(to));
}

int32 FONTLIST::OnChartPage(int32 index) {
  return frame ? int32(frame->OnMessage(UM_QUERY, QUERY_CHARTPAGE, index)) : -1;
}

// Writes a script that opens the listed fonts again and places their windows, saving the fonts on
// the way. The result is 1 only when the workspace was written and each listed font was saved; 0
// can therefore also mean that the workspace exists but a font in it was not saved.
int FONTLIST::SaveWorkspace(const char* path) {
  if (!path || !*path) return 0;
  ATOMICFILE out(path);
  if (!out.IsOpen()) return 0;
  // What is written is also kept, to be remembered as saved here.
  std::string text;
  auto write = [&](const std::string& line) {
    text += line;
    out.Write(line);
  };
  const workspace::HOOKS& hooks = workspace::Hooks();
  bool allSaved = true;
  for (int32 index = 0; index < Count(); ++index) {
    FONT* font = GetFont(index);
    // A font never saved, or a member of a collection, is not listed.
    if (!font || !font->file_name || !font->file_name[0]) continue;
    const std::string own = font->file_name.get();
    const std::string native = workspace::NativePath(own);
    // A native file beside the font that is not its own is replaced only
    // when the user agrees.
    bool save = true;
    if (native != own && FileExists(native))
      save = interactive && hooks.confirmReplace && hooks.confirmReplace(native.c_str());
    auto saveAt = [&](const std::string& target) {
      const int32 wasInteractive = interactive;
      // Turned off for the one write and then put back, as the confirmations further on depend on
      // it.
      interactive = 0;
      const bool ok = GenerateFont(index, target.c_str(), 0, -1) == 0;
      interactive = wasInteractive;
      return ok;
    };
    bool saved = save && saveAt(native);
    // The native file is listed only if it was just written or is the font's own; otherwise the
    // workspace opens the file the font came from.
    std::string listed = saved || native == own ? native : own;
    // Edits that could not go beside the font (a folder the user may not
    // write, a native file there they keep) go beside the workspace, so
    // that opening it gives them back.
    if (!saved && font->modified) {
      const std::string besideWorkspace = workspace::BesideWorkspace(path, native);
      // When both paths are the same, that file was already refused or failed above, so it is not
      // tried again.
      if (besideWorkspace != native) {
        bool replace = true;
        if (FileExists(besideWorkspace))
          replace = interactive && hooks.confirmReplace &&
                    hooks.confirmReplace(besideWorkspace.c_str());
        if (replace && saveAt(besideWorkspace)) {
          saved = true;
          listed = besideWorkspace;
        }
      }
      if (!saved) {
        const std::string line = "ERROR: " + std::string(path) + ": the unsaved changes of " + own +
                                 " could not be saved with the workspace\n";
        OnOutputLine(line.c_str());
      }
    }
    if (!saved) allSaved = false;
    write("kv.Open(" + workspace::PythonLiteral(listed) + ")\r\n");

    workspace::WINDOWPLACE place;
    // A font with no known window place gets its Open line alone.
    if (!hooks.placeOf || !hooks.placeOf(index, &place)) continue;
    // A state other than minimised or maximised is written as normal.
    const int32 state =
        place.state == place.kMinimised || place.state == place.kMaximised ? place.state
                                                                            : place.kNormal;
    write("kv.SetFontWindow(-1,  Rect(" + std::to_string(place.left) + ", " +
              std::to_string(place.top) + ", " + std::to_string(place.right) + ", " +
              std::to_string(place.bottom) + "), " + std::to_string(state) + ")\r\n");
  }
  if (!out.Commit()) return 0;
  // Only after Commit has succeeded, and with exactly the text written, so that a failed save is
  // not remembered.
  workspace::Trust(text);
  return allSaved ? 1 : 0;
}

// Takes the first name present: menu, family, preferred family, font name, and "Untitled" without
// any. The buffer needs 31 bytes, for 30 characters and the end.
void MakeFontFileStem(char* buffer, const FONT* font) {
  const char* name = nullptr;
  if (font) {
    const FONTINFO& fi = font->info;
    name = fi.menu_name          ? fi.menu_name.get()
           : fi.family_name      ? fi.family_name.get()
           : fi.pref_family_name ? fi.pref_family_name.get()
                                 : fi.font_name.get();
  }
  if (!name) name = "Untitled";
  char text[256] = {};
  // Copies at most 255 bytes into the zeroed 256, so the text is terminated even when a longer
  // name is cut.
  std::strncpy(text, name, 255);
  ShortenFontName(buffer, text, 30);
}
