// FONT: glyph classes, font-wide naming and Unicode generation, copies of
// whole fonts and single-master instances. Appending glyphs from another
// font and changing the units per em, which transform outlines, are in
// outline/fontscale.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <set>

#include "model/contour.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/guides.h"
#include "model/nametable.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "model/undostore.h"

namespace {

// Turns class texts into names, members and glyph numbers, derives glyph names from Unicode values
// and the reverse, and builds copies of a font. The class helpers read one form: a name, a colon,
// then members, where an apostrophe after a member marks the key glyph. Code that renames glyphs
// clears the name index, and code that changes Unicode values drops the Unicode lookup, so that
// later searches do not use stale entries. Of the copies, Assign overwrites an existing font,
// CopyForGeneration may borrow glyphs from its source until they are replaced by owned ones, and
// MakeInstance reduces the masters to one.
constexpr const char* kClassSeparators = ", ;\t\n\r";

// The standard name of a Unicode value ("uniXXXX" when the table has none).
std::string StandardNameOf(int32 u) {
  char buffer[NAMETABLE::kNameBufferSize];
  if (g_nameTable && g_nameTable->GetName(buffer, u)) return buffer;
  std::snprintf(buffer, sizeof buffer, "uni%.4X", static_cast<unsigned>(u & 0xFFFF));
  return buffer;
}

// The glyph names of a class text (after the colon), in order.
std::vector<std::string> ClassMembers(const char* text) {
  std::vector<std::string> out;
  const char* colon = text ? std::strchr(text, ':') : nullptr;
  if (!colon) return out;
  // "_A: A' B,C" gives A', B and C; the apostrophe stays on for the callers to test. Separators at
  // the end leave len at 0, so no empty name is added.
  for (const char* p = colon + 1; *p;) {
    size_t skip = std::strspn(p, kClassSeparators);
    p += skip;
    size_t len = std::strcspn(p, kClassSeparators);
    if (len) out.emplace_back(p, len);
    p += len;
  }
  return out;
}

// A generation's copy of a glyph: it answers for its source's identity.
std::unique_ptr<GLYPH> GenerationCopyOf(const GLYPH* s) {
  auto g = std::make_unique<GLYPH>(s->Masters());
  g->CopyForGeneration(s);
  g->origin = s->Identity();
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------
// Classes

void GetClassName(char* buffer, size_t size, const char* classText) {
  // Copies what stands before the colon, so "_A:A' B" gives "_A". A text without a colon gives an
  // empty string, and a name too long for the buffer is cut to size - 1 characters.
  if (!buffer || size == 0) return;
  buffer[0] = 0;
  const char* colon = classText ? std::strchr(classText, ':') : nullptr;
  if (!colon) return;
  size_t n = std::min(static_cast<size_t>(colon - classText), size - 1);
  std::memcpy(buffer, classText, n);
  buffer[n] = 0;
}

bool GetClassKeyGlyph(char* buffer, size_t size, const char* classText) {
  if (buffer && size) buffer[0] = 0;
  for (const std::string& name : ClassMembers(classText)) {
    // The length test keeps a lone apostrophe from counting as a key with an empty name.
    if (name.size() > 1 && name.back() == '\'') {
      // The buffer is optional: a caller that only asks whether there is a key may pass null and
      // still gets the answer.
      if (buffer && size) {
        size_t n = std::min(name.size() - 1, size - 1);
        std::memcpy(buffer, name.data(), n);
        buffer[n] = 0;
      }
      return true;
    }
  }
  return false;
}

// Fills out with the glyphs of the class and returns the key glyph's position in that list, not
// its glyph number. The result is -1 if there is no colon or no marked member was found in the
// font, and 0 if the text ends at the colon. out may be null when only the position is wanted.
int FONT::ParseClass(EXARRAY<int32>* out, const char* text) const {
  if (out) out->Clear();
  const char* colon = text ? std::strchr(text, ':') : nullptr;
  if (!colon) return -1;
  if (!colon[1]) return 0;
  int key = -1;
  int32 found = 0;
  for (std::string name : ClassMembers(text)) {
    bool isKey = name.size() > 1 && name.back() == '\'';
    if (isKey) name.pop_back();
    int32 g;
    // Names the font lacks are skipped and not counted, so the key position matches out. For "_A:
    // x B' C" without a glyph x, out holds B and C and the result is 0.
    if (!FindGlyph(name.c_str(), &g, true)) continue;
    // With several marked members the first one found wins.
    if (isKey && key < 0) key = found;
    if (out) *out->At(out->count) = g;
    ++found;
  }
  return key;
}

int32 FONT::FindClass(const char* name) const {
  if (!name) return -1;
  for (int32 i = 0; i < int32(classes.size()); ++i) {
    const char* text = classes[i].get();
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon) continue;
    size_t n = static_cast<size_t>(colon - text);
    // The lengths must agree as well, otherwise "_A" would also match a class named "_AB".
    if (std::strlen(name) == n && std::strncmp(text, name, n) == 0) return i;
  }
  return -1;
}

void FONT::FindKeyClasses(EXARRAY<int32>* out, int32 glyph) const {
  if (!out) return;
  out->Clear();
  if (glyph < 0) return;
  for (int32 i = 0; i < int32(classes.size()); ++i) {
    const char* text = classes[i].get();
    // Only classes whose name starts with an underscore are considered.
    if (!text || text[0] != '_') continue;
    // As long as the whole text, so the key name is never cut.
    std::string key(std::strlen(text) + 1, '\0');
    if (!GetClassKeyGlyph(key.data(), key.size(), text)) continue;
    if (FindNameLinear(key.c_str()) == glyph) *out->At(out->count) = i;
  }
}

// Appends one line per class to text without clearing it first, and returns the number of lines
// written. "_A: A' B" becomes "@_A=[A  B];", the key mark turning into a space. Classes without a
// colon or without members are left out.
int32 FONT::ClassesToFeatureText(std::string* text) const {
  if (!text) return 0;
  int32 written = 0;
  for (int32 i = 0; i < int32(classes.size()); ++i) {
    const char* t = classes[i].get();
    const char* colon = t ? std::strchr(t, ':') : nullptr;
    if (!colon) continue;
    const char* rest = colon + 1;
    while (*rest && static_cast<uint8>(*rest) < '!') ++rest;
    if (!*rest) continue;
    // The class name is limited to 511 characters.
    std::string name(t, std::min<size_t>(static_cast<size_t>(colon - t), 511));
    std::string members(rest);
    std::replace(members.begin(), members.end(), '\'', ' ');
    *text += "@" + name + "=[" + members + "];\n";
    ++written;
  }
  return written;
}

// ---------------------------------------------------------------------------
// Names and Unicode values

void FONT::ClearUnicodes() {
  for (int32 i = 0; i < GlyphCount(); ++i)
    if (glyphs->items[i]) glyphs->items[i]->ClearUnicodes();
  DropUnicodeLookup();
  modified = 1;
}

// Tries the standard name of each of the glyph's Unicode values in order and takes the first one
// that is free. If there are none, or all are taken, a unique name is made starting from number.
void FONT::NameGlyphFromUnicode(GLYPH* glyph, int32 number) {
  if (!glyph) return;
  ClearNameIndex();
  for (int j = 0; j < UnicodeCount(glyph); ++j) {
    std::string s = StandardNameOf(UnicodeAt(glyph, j));
    if (!NameTaken(s.c_str())) {
      glyph->SetGlyphName(s.c_str());
      ClearNameIndex();
      return;
    }
  }
  std::string s;
  MakeUniqueGlyphName(number, &s, false);
  glyph->SetGlyphName(s.c_str());
  ClearNameIndex();
}

// Gives glyphs names from their Unicode values. Without keep, all old names are dropped first and
// glyphs left without a standard name get a generated one. With keep, such glyphs hold on to their
// names, and a second pass changes only those that now clash with a name given here.
void FONT::GenerateNames(bool keep) {
  ClearNameIndex();
  modified = 1;
  int32 n = GlyphCount();
  if (!keep)
    for (int32 i = 0; i < n; ++i) SetNameOf(i, nullptr);
  std::set<std::string> recorded;
  std::vector<int32> listed;
  int32 counter = 0;
  for (int32 i = 0; i < n; ++i) {
    GLYPH* g = glyphs->items[i];
    if (!g) continue;
    int k = UnicodeCount(g);
    bool done = false;
    // A glyph with a single value takes its standard name without asking whether it is taken; with
    // keep, an unencoded glyph that bore it gives way in the second pass.
    if (k == 1) {
      std::string s = StandardNameOf(UnicodeAt(g, 0));
      SetNameOf(i, s.c_str());
      recorded.insert(s);
      done = true;
    } else {
      // With several values the first free name is used. A glyph without values falls through with
      // done still false.
      for (int j = 0; j < k && !done; ++j) {
        std::string s = StandardNameOf(UnicodeAt(g, j));
        if (NameTaken(s.c_str())) continue;
        SetNameOf(i, s.c_str());
        recorded.insert(s);
        done = true;
      }
    }
    if (done) continue;
    if (keep) {
      listed.push_back(i);
    } else {
      std::string s;
      // The returned counter is passed to the next call, so the numbering carries on from glyph to
      // glyph.
      counter = MakeUniqueGlyphName(counter, &s, false);
      SetNameOf(i, s.c_str());
    }
  }
  // Runs after the main loop because only then is recorded complete; a clash may come from a glyph
  // with a higher number.
  for (int32 i : listed) {
    GLYPH* g = glyphs->items[i];
    // A name that was not given out in this run is left as it is.
    if (!g->GetName() || !recorded.count(g->GetName())) continue;
    std::string base = g->GetName();
    int32 count = 1;
    size_t len = base.size();
    // An existing three-digit suffix is counted on instead of getting a second one: "A" becomes
    // "A.001", but "A.001" becomes "A.002". The casts are needed because isdigit is undefined for
    // negative char values.
    if (len >= 4 && base[len - 4] == '.' && std::isdigit(static_cast<uint8>(base[len - 3])) &&
        std::isdigit(static_cast<uint8>(base[len - 2])) &&
        std::isdigit(static_cast<uint8>(base[len - 1]))) {
      count = std::atoi(base.c_str() + len - 3) + 1;
      base.resize(len - 4);
    }
    std::string candidate;
    for (;; ++count) {
      char suffix[24];
      // The width is a minimum, so a count of 1000 gives ".1000".
      std::snprintf(suffix, sizeof suffix, ".%03d", static_cast<int>(count));
      candidate = base + suffix;
      // Names borne by other glyphs are skipped too: duplicates would break
      // generated fonts.
      if (!recorded.count(candidate) && !NameTaken(candidate.c_str())) break;
    }
    SetNameOf(i, candidate.c_str());
    recorded.insert(candidate);
  }
  ClearNameIndex();
}

// Sets Unicode values from glyph names, first through the name table, then from names that spell
// out their value. With keep, a glyph matched by the table still has its old values replaced; the
// others keep theirs.
void FONT::GenerateUnicodes(bool keep) {
  int32 n = GlyphCount();
  if (!keep) ClearUnicodes();
  modified = 1;
  std::vector<bool> given(static_cast<size_t>(n), false);
  auto give = [&](int32 g, uint16 unicode) {
    GLYPH* glyph = glyphs->items[g];
    // Old values are cleared only on the first value given, so later ones add up: a name the table
    // lists with 0020 and 00A0 leaves the glyph with both.
    if (!given[size_t(g)]) {
      glyph->ClearUnicodes();
      given[size_t(g)] = true;
    }
    glyph->AddUnicode(unicode);
  };
  if (g_nameTable) {
    // Each entry's value goes to the first glyph of its name, in entry
    // order. The entries of the table's name index are looked up from the
    // glyphs' side (a font has far fewer glyphs than the table entries);
    // entries appended since the index was built, one by one after them.
    const std::vector<NAMEENTRY>& entries = g_nameTable->entries;
    // Entries below this bound are covered by the name index, the rest are handled by the second
    // loop. The minimum keeps the bound inside entries if the table has become shorter than its
    // index.
    const size_t indexed = std::min(size_t(g_nameTable->nameIndex.count), entries.size());
    std::vector<int32> named;
    for (int32 i = 0; i < n; ++i) {
      const GLYPH* glyph = glyphs->items[i];
      if (!glyph || !glyph->GetName() || !glyph->GetName()[0]) continue;
      g_nameTable->FindAllNamed(glyph->GetName(), &named);
      if (named.empty()) continue;
      int32 first;
      // When several glyphs share a name, the ones that FindGlyph does not return get nothing
      // here.
      if (!FindGlyph(glyph->GetName(), &first, true) || first != i) continue;
      // Entries at or past the bound are left to the next loop, which would otherwise give them a
      // second time.
      for (int32 e : named)
        if (size_t(e) < indexed) give(i, entries[size_t(e)].unicode);
    }
    for (size_t e = indexed; e < entries.size(); ++e) {
      int32 g;
      if (!entries[e].name || !FindGlyph(entries[e].name.get(), &g, true)) continue;
      give(g, entries[e].unicode);
    }
  }
  for (int32 i = 0; i < n; ++i) {
    GLYPH* g = glyphs->items[i];
    // Only glyphs still without a value are read by name, so neither table values nor kept ones
    // are added to.
    if (!g || !g->name || UnicodeCount(g) > 0) continue;
    int32 u = ValueOfUniName(g->GetName());
    if (u >= 0) g->AddUnicode(u);
  }
  // The lookup was built from the earlier values, so it must go after the last change.
  DropUnicodeLookup();
}

// ---------------------------------------------------------------------------
// Copies

void FONT::Assign(const FONT* source, bool withGlyphs) {
  // Assigning a font to itself must stop here: the classes and guides are emptied below before the
  // source's are read.
  if (!source || source == this) return;
  templateOutline.reset();
  if (source->templateOutline) {
    templateOutline = std::make_unique<CONTOUR>(1);
    templateOutline->Assign(*source->templateOutline);
  }
  SetString(&default_character, source->default_character.get());
  // Both fonts need a design space at this point, as neither pointer is tested.
  axis->Assign(*source->axis);
  if (source->encoding) {
    if (!encoding) encoding = std::make_unique<ENCODING>();
    encoding->Assign(source->encoding.get());
  } else {
    encoding.reset();
  }
  info.Assign(source->info);
  ttinfo.Assign(source->ttinfo);
  collection.Assign(source->collection);
  // The view starts at the font's own position, not at the source's view weights, so this has to
  // follow the assignment of info.
  viewWeights.Assign(&info.weight_vector);
  masterSet = source->masterSet;
  // The selection belongs to the old contents and is not taken over.
  chartSelection = -1;
  if (source->ownEncoding) {
    if (!ownEncoding) ownEncoding = std::make_unique<ENCODING>();
    ownEncoding->Assign(source->ownEncoding.get());
  } else {
    ownEncoding.reset();
  }
  customdata = source->customdata;
  SetString(&note, source->note.get());
  classes.clear();
  for (const std::unique_ptr<char[]>& text : source->classes)
    classes.emplace_back(DuplicateTrimmed(text.get()));
  truetypetables = source->truetypetables;
  exportSettings = source->exportSettings
                       ? std::make_unique<EXPORTSETTINGS>(*source->exportSettings)
                       : nullptr;
  exportFlags = source->exportFlags;
  metricsData = source->metricsData;
  kerningData = source->kerningData;
  guides.reset();
  if (source->guides) {
    guides = std::make_unique<GLYPHGUIDES>(source->guides->masters);
    guides->Assign(source->guides.get());
  }
  encodingNumber = source->encodingNumber;
  instances.Assign(source->instances);
  designRecords.Assign(source->designRecords);
  pcl = source->pcl;
  // A copy keeps the feature definitions (the compiled layout is rebuilt
  // from them when the copy is generated).
  otData.reset();
  if (source->otData) {
    otData = std::make_unique<OT_DATA>();
    otData->CopyDefinitions(source->otData.get());
    // The source's tables as read stand for the copy's layout as long as
    // the fingerprint a generation checks says so.
    otData->keptLayout = source->otData->keptLayout;
  }
  modified = 0;
  if (undo) undo->Clear();
  // Without glyphs, the target keeps its own glyphs together with the chart range, Unicode index
  // and cell map that go with them.
  if (withGlyphs) {
    chartMode = source->chartMode;
    chartCellCount = source->chartCellCount;
    firstCode = source->firstCode;
    lastCode = source->lastCode;
    codepageTable = source->codepageTable;
    if (source->unicodeIndex) {
      // The index must be allocated before the copy, which writes 65536 entries, one for each
      // 16-bit code.
      EnsureUnicodeIndex();
      std::memcpy(unicodeIndex.get(), source->unicodeIndex.get(), 65536 * sizeof(uint16));
    } else {
      unicodeIndex.reset();
    }
    cellMap->Assign(*source->cellMap);
    cellMapValid = source->cellMapValid;
    lastCell = source->lastCell;
    DeleteAllGlyphs();
    for (int32 i = 0; i < source->GlyphCount(); ++i) {
      const GLYPH* s = source->glyphs->items[i];
      std::unique_ptr<GLYPH> g;
      if (s) {
        // Masters() is asked only now, after the axes and weights were taken from the source, so
        // the new glyph is made for the source's design.
        g = std::make_unique<GLYPH>(Masters());
        g->CopyFrom(s);
      }
      // Empty slots are carried over as empty, which keeps the glyph numbers equal in both fonts.
      glyphs->Replace(i, std::move(g));
    }
    ClearNameIndex();
  }
  modified = 1;
}

// Makes a copy to generate from. With shareUntouched, glyphs may be borrowed from this font
// instead of copied; shareHinted widens that to hinted glyphs and to components, and has no effect
// on its own.
std::unique_ptr<FONT> FONT::CopyForGeneration(bool shareUntouched, bool shareHinted) const {
  auto out = std::make_unique<FONT>(false);
  out->info.Assign(info);
  out->ttinfo.Assign(ttinfo);
  out->pcl = pcl;
  // The layout object itself is shared, unlike in Assign, so a change made through one font is
  // seen by the other.
  out->otData = otData;
  out->classes.reserve(classes.size());
  for (const std::unique_ptr<char[]>& text : classes) {
    std::unique_ptr<char[]> c;
    SetString(&c, text.get());
    out->classes.push_back(std::move(c));
  }
  out->truetypetables = truetypetables;
  out->collection.Assign(collection);
  out->masterSet = masterSet;
  out->axis->Assign(*axis);
  auto copyEncoding = [](std::unique_ptr<ENCODING>& to, const ENCODING* from) {
    if (!from) return;
    to = std::make_unique<ENCODING>();
    to->Assign(from);
  };
  copyEncoding(out->encoding, encoding.get());
  copyEncoding(out->ownEncoding, ownEncoding.get());
  if (exportSettings) out->exportSettings = std::make_unique<EXPORTSETTINGS>(*exportSettings);
  out->exportFlags = exportFlags;
  out->chartMode = chartMode;
  out->chartLook = chartLook;
  // The name index can be taken over because each glyph keeps its slot below.
  out->nameIndex = nameIndex;
  out->codepageTable = codepageTable;
  if (guides) {
    out->guides = std::make_unique<GLYPHGUIDES>(guides->masters);
    out->guides->Assign(guides.get());
  }
  out->measureDistance = measureDistance;
  out->encodingNumber = encodingNumber;
  out->chartCellCount = chartCellCount;
  out->firstCode = firstCode;
  out->lastCode = lastCode;
  out->instances.Assign(instances);
  SetString(&out->default_character, default_character.get());
  if (templateOutline) {
    out->templateOutline = std::make_unique<CONTOUR>(1);
    out->templateOutline->Assign(*templateOutline);
  }
  out->designRecords.Assign(designRecords);
  out->lastCell = lastCell;
  out->cellMapValid = cellMapValid;
  if (cellMap) {
    out->cellMap->fill = cellMap->fill;
    out->cellMap->Assign(*cellMap);
  } else {
    out->cellMap.reset();
  }
  SetString(&out->file_name, file_name.get());
  // Here the current view weights are kept, whereas Assign resets them to the font's position.
  out->viewWeights.Assign(&viewWeights);
  if (glyphOrderMap && glyphOrderCount > 0) {
    out->glyphOrderMap = std::make_unique<int32[]>(size_t(glyphOrderCount));
    std::memcpy(out->glyphOrderMap.get(), glyphOrderMap.get(), size_t(glyphOrderCount) * sizeof(int32));
    out->glyphOrderCount = glyphOrderCount;
  }
  std::memcpy(out->glyphNameFormat, glyphNameFormat, sizeof glyphNameFormat);
  out->metricsData = metricsData;
  out->kerningData = kerningData;
  if (unicodeIndex) {
    out->unicodeIndex = std::make_unique<uint16[]>(65536);
    std::memcpy(out->unicodeIndex.get(), unicodeIndex.get(), 65536 * sizeof(uint16));
  }
  out->customdata = customdata;
  SetString(&out->note, note.get());
  std::memcpy(out->classPanelText, classPanelText, sizeof classPanelText);
  std::memcpy(out->panelText2, panelText2, sizeof panelText2);
  std::memcpy(out->featurePanelText, featurePanelText, sizeof featurePanelText);
  out->chartSelection = chartSelection;
  // Every slot, an empty one staying empty; the list grows once.
  const int32 slots = glyphs->count * glyphs->width;
  out->glyphs = std::make_unique<GLYPHLIST>(glyphs->width);
  // Touching the last entry makes room for all of them, which the direct writes to items below
  // depend on. An empty list has no last entry.
  if (glyphs->count > 0) out->glyphs->At(glyphs->count - 1);
  // The glyphs that stand as components: the builder indexes their nodes
  // and reads them on its threads while it copies the composites.
  std::vector<uint8> component;
  if (shareUntouched) {
    component.assign(size_t(slots), 0);
    // Marks each glyph that another one uses as a component. The pass is skipped with shareHinted,
    // since the borrowing test then never looks at the marks.
    for (int32 i = 0; i < slots && !shareHinted; ++i)
      if (const GLYPH* s = glyphs->items[i]; s && s->components)
        for (int32 c = 0; c < s->components->count; ++c) {
          const int32 b = s->components->items[c].glyph;
          // Component numbers outside the list are ignored rather than used as an index.
          if (b >= 0 && b < slots) component[size_t(b)] = 1;
        }
    out->glyphs->ReserveBorrowed(size_t(slots));
  }
  for (int32 i = 0; i < slots; ++i) {
    GLYPH* s = glyphs->items[i];
    if (!s) continue;
    // A swapped glyph is always copied. Otherwise shareHinted is enough to borrow; without it the
    // glyph must have no hints and not serve as a component. An unhinted accent used in a
    // composite is therefore copied, while an unhinted glyph used nowhere else is borrowed.
    if (shareUntouched && !s->swapped && (shareHinted || (!s->hints && !component[size_t(i)]))) {
      // The slot now points to this font's glyph, so this font must outlive the borrowing, and the
      // glyph must not be changed through the copy until it is owned.
      out->glyphs->Borrow(i, s);
      continue;
    }
    // items holds plain pointers, so release hands the new glyph over to the list.
    out->glyphs->items[i] = GenerationCopyOf(s).release();
  }
  out->modified = modified;
  return out;
}

// Replaces each borrowed glyph with a copy of its own, after which the font no longer depends on
// the glyphs of its source. It does nothing if none is borrowed.
void FONT::OwnBorrowedGlyphs() {
  if (!glyphs || !glyphs->HasBorrowed()) return;
  for (int32 i = 0; i < glyphs->count * glyphs->width; ++i)
    if (const GLYPH* s = glyphs->items[i]; glyphs->Borrowed(s)) glyphs->Own(i, GenerationCopyOf(s));
}

// Does the same for one slot and returns the glyph to work on. A pointer fetched before the call
// may still be the source's glyph, so use the returned one. The result is null for an empty slot
// or a number out of range.
GLYPH* FONT::OwnBorrowedGlyph(int32 i) {
  if (!glyphs || i < 0 || i >= glyphs->count * glyphs->width) return nullptr;
  if (const GLYPH* s = glyphs->items[i]; glyphs->Borrowed(s)) glyphs->Own(i, GenerationCopyOf(s));
  return glyphs->items[i];
}

// Compares the units per em, stem snaps and blue zones of two single-master fonts; with more
// masters the answer is false.
bool FONT::SameHintingParameters(const FONT* other) const {
  if (!other || Masters() != 1 || other->Masters() != 1) return false;
  if (info.upm != other->info.upm) return false;
  const MASTER_INFO& a = masterSet.masters[0];
  const MASTER_INFO& b = other->masterSet.masters[0];
  auto same = [](int32 countA, int32 countB, const int32* x, const int32* y, int32 limit) {
    // An empty list in this font agrees with whatever the other font holds, so swapping the two
    // fonts can change the answer.
    if (countA == 0) return true;
    // The limit is checked before the values are read, so a count larger than the record's array
    // fails instead of reading past it.
    if (countA != countB || countA < 0 || countA > limit) return false;
    return std::equal(x, x + countA, y);
  };
  return same(info.stem_snap_h_num, other->info.stem_snap_h_num, a.stem_snap_h, b.stem_snap_h, 12) &&
         same(info.stem_snap_v_num, other->info.stem_snap_v_num, a.stem_snap_v, b.stem_snap_v, 12) &&
         same(info.blue_values_num, other->info.blue_values_num, a.blue_values, b.blue_values, 14) &&
         same(info.other_blues_num, other->info.other_blues_num, a.other_blues, b.other_blues, 10);
}

namespace {

// Stems that stood for the masters' stem snap values take the instance's.
void RederiveStems(EXARRAY<TTINFO_STEMRECORD>& stems, int32 used, const int32* master0,
                   const int32* instance, int upm, const char* nameFormat) {
  // Stems are rewritten only if their number and each width agree with master 0's snap values. One
  // differing width leaves the whole list alone, as it then no longer mirrors those values.
  if (used <= 0 || used > 12 || stems.count != used) return;
  for (int32 i = 0; i < used; ++i)
    if (stems.items[i].width != master0[i]) return;
  for (int32 i = 0; i < used; ++i) {
    TTINFO_STEMRECORD& s = stems.items[i];
    char oldName[64];
    // The default name is built from the old width, so this has to come before the stem is
    // refilled. With 80 becoming 95, "Y: 80" turns into "Y: 95", while any other name is kept.
    std::snprintf(oldName, sizeof oldName, nameFormat, static_cast<int>(s.width));
    bool defaultName = std::strcmp(s.name, oldName) == 0;
    int width = instance[i];
    s.ppm2 = s.ppm3 = s.ppm4 = s.ppm5 = s.ppm6 = 0;
    s.FillPpms(width, upm);
    if (defaultName) std::snprintf(s.name, sizeof s.name, nameFormat, width);
  }
}

}  // namespace

// Builds a single-master font at the position given by wv, or returns null without one. The axes
// and the list of instances are not copied, since the result has nothing left to vary.
std::unique_ptr<FONT> FONT::MakeInstance(const WEIGHTVECTOR* wv, bool withGlyphs) const {
  if (!wv) return nullptr;
  auto out = std::make_unique<FONT>(false);
  out->info.Assign(info);
  // info.Assign brought the weights of all masters along; they are cut to one before the view
  // weights are copied from them.
  out->info.weight_vector.Init(1);
  out->info.weight_vector.SelectMaster(0);
  out->viewWeights.Assign(&out->info.weight_vector);
  out->metricsData = metricsData;
  out->kerningData = kerningData;
  out->customdata = customdata;
  SetString(&out->note, note.get());
  if (otData) {
    out->otData = std::make_unique<OT_DATA>();
    out->otData->CopyDefinitions(otData.get());
  }
  out->exportSettings =
      exportSettings ? std::make_unique<EXPORTSETTINGS>(*exportSettings) : nullptr;
  out->exportFlags = exportFlags;
  char weightName[256];
  // Asked of this font, which still has the axes, and stored over the weight name copied with
  // info.
  GetWeightNameAtInstance(weightName, sizeof weightName, wv);
  SetString(&out->info.weight, weightName);
  auto copyEncoding = [](std::unique_ptr<ENCODING>& to, const ENCODING* from) {
    if (!from) {
      to.reset();
      return;
    }
    if (!to) to = std::make_unique<ENCODING>();
    to->Assign(from);
  };
  copyEncoding(out->encoding, encoding.get());
  copyEncoding(out->ownEncoding, ownEncoding.get());
  out->encodingNumber = encodingNumber;
  // Blends the PostScript records of the masters by their weights into the one record the instance
  // uses.
  MASTER_INFO instance = MASTER_INFO::Interpolate(masterSet, *wv);
  out->masterSet.masters[0] = instance;
  out->ttinfo.Assign(ttinfo);
  // True only for weights such as 1 0 0 0, exactly master 0. The stems already fit that master and
  // stay untouched; 0.5 0.5 makes them follow the interpolated snap values.
  bool plainMaster0 = wv->count >= 1 && wv->x[0] == 1.0;
  for (int m = 1; plainMaster0 && m < wv->count; ++m) plainMaster0 = wv->x[m] == 0.0;
  if (Masters() > 1 && !plainMaster0) {
    RederiveStems(out->ttinfo.hstem_data, info.stem_snap_h_num, masterSet.masters[0].stem_snap_h,
                  instance.stem_snap_h, info.upm, "Y: %d");
    RederiveStems(out->ttinfo.vstem_data, info.stem_snap_v_num, masterSet.masters[0].stem_snap_v,
                  instance.stem_snap_v, info.upm, "X: %d");
  }
  // Without glyphs, the classes and TrueType tables are left out along with the chart state.
  if (withGlyphs) {
    out->chartMode = chartMode;
    out->chartCellCount = chartCellCount;
    out->firstCode = firstCode;
    out->lastCode = lastCode;
    out->codepageTable = codepageTable;
    if (unicodeIndex) {
      out->EnsureUnicodeIndex();
      std::memcpy(out->unicodeIndex.get(), unicodeIndex.get(), 65536 * sizeof(uint16));
    } else {
      out->unicodeIndex.reset();
    }
    out->cellMap->Assign(*cellMap);
    out->cellMapValid = cellMapValid;
    out->lastCell = lastCell;
    out->classes.clear();
    for (const std::unique_ptr<char[]>& text : classes)
      out->classes.emplace_back(DuplicateTrimmed(text.get()));
    out->truetypetables = truetypetables;
    out->DeleteAllGlyphs();
    for (int32 i = 0; i < GlyphCount(); ++i) {
      const GLYPH* s = glyphs->items[i];
      // Each glyph is built at wv's position; an empty slot stays empty so that glyph numbers
      // match this font's.
      out->glyphs->Replace(i, s ? std::make_unique<GLYPH>(s, -1, wv) : nullptr);
    }
    out->ClearNameIndex();
  }
  return out;
}
