// OT_DATA: a font's OpenType layout data. It has two faces side by side:
// the text face (one feature definition per feature: tag, feature-definition
// text and an optional comment; and the glyph-class text), which the user
// edits and the native file stores; and the compiled face (scripts,
// language systems, features and lookups with their subtables), read from
// the GPOS and then the GSUB table of a font by the layout reader
// (opentype/otread.h) into this one container.
//
// The container and the interfaces of what it owns are declared here, with
// the font model that owns it; the subtable classes, the readers and the
// application to glyph runs are the layout code's (opentype/).
//
// A FONT owns at most one OT_DATA and deletes it through the virtual
// destructor; every part of the tree is owned by the part above it.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/otobject.h"

class FONT;
class OT_COVERAGE;
class OT_DATA;
class OT_LANGUAGE;
struct OT_KEPT_LAYOUT;
struct OT_MARK_SPLIT;

// One feature definition: its tag and its feature-definition text.
class OT_FEATURE_INFO {
 public:
  char tag[4] = {0, 0, 0, 0};     // four characters; a shorter tag ends in zeros
  std::unique_ptr<char[]> text;     // from the "feature" keyword on; null: none
  std::unique_ptr<char[]> comment;  // optional
  // The (language system, lookup position) pairs of the compiled face the
  // text is made from; parsed and copied definitions have none.
  std::vector<std::pair<OT_LANGUAGE*, int32>> pairs;

  OT_FEATURE_INFO() = default;
  // tag: up to four characters (null: none).
  explicit OT_FEATURE_INFO(const char* featureTag, const char* definition = nullptr,
                           const char* note = nullptr);
  OT_FEATURE_INFO(const OT_FEATURE_INFO&) = delete;
  OT_FEATURE_INFO& operator=(const OT_FEATURE_INFO&) = delete;

  void SetTag(const char* featureTag);
  // The four tag bytes compared as a unit with a tag of up to four
  // characters.
  bool HasTag(const char* featureTag) const;
  void SetText(const char* definition);
  void SetComment(const char* note);
};

// A language system: the positions of its features in OT_DATA::features.
class OT_LANGUAGE : public OT_TAGOBJECT {
 public:
  std::vector<int32> features;  // ascending
  int32 requiredFeature = -1;
  int32 script = -1;            // position of its script in OT_DATA::scripts
};

class OT_SCRIPT : public OT_TAGOBJECT {
 public:
  std::vector<std::unique_ptr<OT_LANGUAGE>> languages;  // in order of first appearance
  std::unique_ptr<OT_LANGUAGE> defaultLanguage;         // tagged "DFLT"
};

// What a feature carries beside its lookups (its FeatureParams): the design
// size and range of 'size', the name of a stylistic set (ss01-ss20), the
// names and characters of a character variant (cv01-cv99). Names are name
// IDs of the font's 'name' table.
struct OT_FEATURE_PARAMS {
  enum : int16 { kNone = 0, kSize = 1, kStylisticSet = 2, kCharacterVariant = 3 };
  int16 kind = kNone;
  // 'size': decipoints, the subfamily and its menu name.
  uint16 designSize = 0, subfamilyId = 0, subfamilyNameId = 0, rangeStart = 0, rangeEnd = 0;
  uint16 uiNameId = 0;  // ssXX
  // cvXX: the label, tooltip, sample text and the first of the parameters'
  // labels, numbered on.
  uint16 labelNameId = 0, tooltipNameId = 0, sampleNameId = 0, namedParameters = 0,
         firstParameterNameId = 0;
  std::vector<uint32> characters;
};

class OT_FEATURE : public OT_TAGOBJECT {
 public:
  std::vector<int32> lookups;            // positions in OT_DATA::lookups
  std::vector<OT_LANGUAGE*> languages;   // not owned: every system listing it
  OT_FEATURE_PARAMS params;
};

// A record of the font's 'name' table that feature parameters name.
struct OT_NAME_STRING {
  uint16 nameID = 0;
  uint16 platform = 3;
  uint16 encoding = 1;
  uint16 language = 0x409;
  std::u16string text;
};

// One slot of a positioned glyph run.
struct OT_POSITION {
  int32 glyph = -1;
  int32 xPlacement = 0;
  int32 yPlacement = 0;
  int32 xAdvance = 0;
  int32 yAdvance = 0;
};

// One lookup subtable: every GSUB and GPOS subtable class the model reads
// derives from this interface.
class OT_LOOKUP_SUBTABLE : public OT_OBJECT {
 public:
  // Reads the subtable at the absolute offset; throws OT_EXCEPTION.
  virtual int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) = 0;
  // The rules as feature-definition text; lines end in line feeds.
  virtual void WriteFeatureText(std::ostream& out, OT_DATA* data) = 0;
  // The rules as VOLT project text; lines end in carriage returns.
  virtual void WriteVoltText(std::ostream& /*out*/, OT_DATA* /*data*/, FONT* /*font*/) {}
  // Substitutes at *position of the run, appending to out and moving
  // *position past what it used; the number of glyphs appended, 0 when it
  // does not apply.
  virtual int ApplySubstitution(const OT_COVERAGE& /*in*/, OT_COVERAGE* /*out*/,
                                OT_DATA* /*data*/, int32* /*position*/) {
    return 0;
  }
  virtual void ApplyPositioning(const OT_COVERAGE& /*run*/, OT_POSITION* /*slots*/,
                                int32 /*count*/, OT_DATA* /*data*/, int32* /*shared*/) {}
  virtual void CollectInputGlyphs(OT_COVERAGE* /*into*/) {}
  // Input and output glyph counts of the first rule.
  virtual void GetGlyphCounts(int32* in, int32* out) {
    *in = 1;
    *out = 1;
  }
  virtual void RegisterClasses(OT_DATA* /*data*/) {}
};

enum : int16 {
  kOTTableGPOS = 1,
  kOTTableGSUB = 2,
};

// Lookup flag bits (OT_LOOKUP::lookupFlag), as the tables store them.
enum : uint16 {
  kOTRightToLeft = 0x0001,
  kOTIgnoreBaseGlyphs = 0x0002,
  kOTIgnoreLigatures = 0x0004,
  kOTIgnoreMarks = 0x0008,
  kOTUseMarkFilteringSet = 0x0010,
  kOTMarkAttachmentType = 0xFF00,
};

// Positional forms of a glyph in a run (bits of a form mask).
enum : uint16 {
  kOTFormInitial = 1,
  kOTFormFinal = 2,
  kOTFormMedial = 4,
  kOTFormIsolated = 8,
};

// The lookup types of GPOS (OT_LOOKUP::lookupType), as the table stores them.
enum : int16 {
  kOTGposSingle = 1,
  kOTGposPair = 2,
  kOTGposCursive = 3,
  kOTGposMarkToBase = 4,
  kOTGposMarkToLigature = 5,
  kOTGposMarkToMark = 6,
  kOTGposContext = 7,
  kOTGposChainedContext = 8,
  kOTGposExtension = 9,
};

// The lookup types of GSUB, as the table stores them.
enum : int16 {
  kOTGsubSingle = 1,
  kOTGsubMultiple = 2,
  kOTGsubAlternate = 3,
  kOTGsubLigature = 4,
  kOTGsubContext = 5,
  kOTGsubChainedContext = 6,
  kOTGsubExtension = 7,
  kOTGsubReverseChainedContext = 8,
};

class OT_LOOKUP : public OT_TAGOBJECT {
 public:
  int16 tableKind = 0;  // kOTTableGPOS or kOTTableGSUB
  int16 lookupType = 0;
  int16 lookupFlag = 0;
  // The GDEF mark glyph set of a lookup whose flag has 0x0010, else 0xFFFF.
  uint16 markFilteringSet = 0xFFFF;
  int32 referenced = 0;  // a feature names it
  std::vector<std::unique_ptr<OT_LOOKUP_SUBTABLE>> subtables;
  // How feature text writes the lookup when it must be written as several
  // (opentype/otlayout.h, MarkSplitOf); planned once the subtables are read.
  mutable std::shared_ptr<const OT_MARK_SPLIT> markSplit;
  mutable bool markSplitPlanned = false;
};

// A glyph list registered as a possible named class of feature text.
struct OT_CLASSRECORD {
  OT_COVERAGE* coverage = nullptr;  // not owned
  int32 useCount = 0;
  char name[64] = {};
  // "name: glyph glyph ..." (the first glyph of a "_" class marked with
  // "'"); null without a coverage.
  std::unique_ptr<char[]> ToClassText() const;
};

// A lookup of a type the model does not read: kept by name and type so the
// open can report it.
struct OT_UNREAD_LOOKUP {
  int16 tableKind = 0;
  int16 lookupType = 0;
  std::string name;
};

// The kern feature as the open read it from the font's GPOS: the text of
// its definition then, the places where the rules of the lookup the font's
// pairs were read from begin (each copy of that lookup the text writes),
// the font's pairs at the end of the open (by the glyphs' serial numbers,
// master 0), the text's units per font unit and the glyph pairs that lookup
// holds. A lookup the kern feature shares with another feature (or one
// ahead of such a lookup in its list) is a named block of the class text,
// and its rules are found there. Generation carries pairs edited since into
// that text (CarryEditedKerning, opentype/kernedits.h); a text typed since
// is the user's and is left as it stands. The native file keeps it (record
// 1745).
struct OT_KERN_AS_READ {
  bool taken = false;
  std::string text;
  // The rules stand in the class text, which was then classText.
  bool inClassText = false;
  std::string classText;
  std::vector<size_t> ruleStarts;  // in text, or in classText when inClassText
  std::vector<std::pair<uint64, int32>> pairs;  // (left serial << 32 | right serial, value), sorted
  double textUnits = 1.0;
  // The glyph pairs the lookup holds: each of its pair records as the
  // lists of its first and of its second glyphs (indexes into heldLists;
  // each list holds glyph serials, sorted, and is kept once). Not known (a
  // record of an older native file): every pair counts as held.
  bool heldKnown = false;
  std::vector<std::vector<uint32>> heldLists;
  std::vector<std::pair<int32, int32>> heldRecords;
};

// A language system of one table that names no feature there: the shaper
// finds the script in that table and applies nothing of it, where without
// the system it would take the default script's features.
struct OT_EMPTY_SYSTEM {
  int16 tableKind = 0;  // kOTTableGPOS or kOTTableGSUB
  uint8 script[4] = {0, 0, 0, 0};
  uint8 language[4] = {0, 0, 0, 0};  // "dflt" for the script's default
};

class OT_DATA : public OT_BUFFER {
 public:
  // Deepest nesting of contextual lookups that application and text
  // follow; deeper records count as no lookup.
  static constexpr int32 kMaxNesting = 64;

  int16 tableKind = 0;      // 1 while GPOS is read, 2 while GSUB is read
  std::vector<std::unique_ptr<OT_SCRIPT>> scripts;
  std::vector<std::unique_ptr<OT_FEATURE>> features;  // by lowest lookup position
  std::vector<int32> featureMap;  // feature base + record index -> features
  std::vector<OT_EMPTY_SYSTEM> emptySystems;
  int32 featureBase = 0;
  std::vector<std::unique_ptr<OT_LOOKUP>> lookups;  // GPOS lookups, then GSUB lookups
  int32 lookupBase = 0;
  std::vector<std::unique_ptr<OT_FEATURE_INFO>> definitions;
  std::vector<OT_CLASSRECORD> classRecords;
  int32 wordSeparator = 0;
  std::unique_ptr<char[]> classText;  // null: none
  // (glyph serial, name) of every named glyph when the texts were last in
  // step with the font's names; empty with glyphsNamed false until taken.
  std::vector<std::pair<uint32, std::string>> namedGlyphs;
  bool glyphsNamed = false;
  int32 lastLookupFlag = 0;
  std::vector<OT_UNREAD_LOOKUP> unreadLookups;
  int32 nesting = 0;  // depth of nested lookups being applied or written
  // Of the font's GDEF, by glyph name: the mark attachment classes (index =
  // class value) and the mark glyph sets, which lookup flags name.
  std::vector<std::vector<std::string>> markAttachClasses;
  std::vector<std::vector<std::string>> markGlyphSets;
  // The name records the features' parameters name (filled by the open
  // from the font's 'name' table), written with the parameters.
  std::vector<OT_NAME_STRING> featureNames;
  // Writer state: mark classes are named by a running number, so a lookup
  // written twice (in two features or two scripts) defines fresh ones.
  int32 markClassCount = 0;
  // Writer state of one feature definition: the lookups its contextual
  // rules name (written as blocks of their own ahead of the feature), the
  // prefix of their names, and the mark glyphs already given a class in the
  // lookup being written.
  std::vector<int32>* nestedRequests = nullptr;
  std::string nestedPrefix;
  // While a definition is written: its lookups stand as blocks ahead of the
  // feature, which only names them; while it is measured, the positions of
  // the lookups the text would make, in the order it would make them
  // (nothing is written).
  bool lookupsAhead = false;
  std::vector<int32>* lookupsMade = nullptr;
  // Lookups that stand as blocks of their own ahead of every feature (in the
  // class text), named by the features that use them: those two or more
  // definitions use, and each definition's lookups before them in the list,
  // so every feature keeps its order. One copy is made however many
  // features name it, and a definition edited or removed leaves the others
  // sound.
  std::unordered_set<int32> sharedLookups;
  bool writingShared = false;
  // While the build measures the order the compiler will number lookups
  // in: every lookup written, in the order of the text (a lookup in parts
  // once per part), and each (caller, lookup) a contextual rule names.
  std::vector<const OT_LOOKUP*>* lookupLog = nullptr;
  std::vector<std::pair<const OT_LOOKUP*, int32>>* callLog = nullptr;
  const OT_LOOKUP* writingLookup = nullptr;
  static std::string SharedLookupName(int32 position) {
    return "shared" + std::to_string(position);
  }
  std::unordered_set<std::string> marksOfLookup;
  bool marksShared = false;  // while the subtables of one lookup are written
  // While a part of a split mark lookup is written: its plan and the
  // subtable being written.
  const OT_MARK_SPLIT* markSplit = nullptr;
  size_t markSubtable = 0;
  // While set, the writer keeps the text it last wrote of this subtable
  // (textKept set): the open finds the kern rules in the text it built by
  // that text, without writing the subtable once more.
  const OT_LOOKUP_SUBTABLE* keepTextOf = nullptr;
  std::string keptSubtableText;
  bool textKept = false;
  // The bytes of the GSUB and GPOS tables read, and the budget of building
  // definitions from them: (language, lookup) pairs and characters of text
  // per byte, each with a floor a small table always gets. The fonts of
  // /usr/share/fonts (372 files with their collection members) name at
  // most 1,266 pairs (0.07 a byte) and write at most 11.6 characters a
  // byte, 4.3 a byte beyond 1 MiB; a floor of several megabytes let a small
  // hostile table write that much text before it was dropped, at many
  // times the cost of a sane table's open.
  uint64 layoutBytes = 0;
  static constexpr uint64 kPairsPerByte = 4;
  static constexpr uint64 kPairsAtLeast = 1 << 16;
  static constexpr uint64 kTextPerByte = 32;
  static constexpr uint64 kTextAtLeast = 1 << 20;
  // The source font's GSUB, GPOS and GDEF as read, with the fingerprint of
  // what they stand for (opentype/keptlayout.h); null: none kept. Shared by
  // copies of the font, never changed once kept: a generation writes them
  // only while the fingerprint still matches the font, so they are never
  // trusted stale. The native file does not store them.
  std::shared_ptr<const OT_KEPT_LAYOUT> keptLayout;
  // Characters the definitions being built may still write (-1: no limit).
  int64 textLeft = -1;
  // Subtable and rule tries the replacement lists of contextual rules may
  // still make (the writer applies the nested lookups to the glyphs of each
  // rule), per byte of the tables read plus a floor; tries count only while
  // countReplacementTries is set. A rule whose lists run out is written
  // naming its lookups instead, or, where it cannot be, left out as a
  // comment and counted in replacementRulesCut.
  static constexpr uint64 kReplacementTriesPerByte = 16;
  static constexpr uint64 kReplacementTriesAtLeast = 1 << 16;
  uint64 replacementTriesLeft = kReplacementTriesAtLeast;
  bool countReplacementTries = false;
  bool replacementTriesOut = false;
  int32 replacementRulesCut = 0;
  bool SpendReplacementTries(uint64 n) {
    if (!countReplacementTries) return true;
    if (replacementTriesOut || replacementTriesLeft < n) {
      replacementTriesLeft = 0;
      replacementTriesOut = true;
      return false;
    }
    replacementTriesLeft -= n;
    return true;
  }
  // Why the last build left definitions out (empty: it did not).
  std::string definitionsCut;
  // The kern feature and the pairs the open read (see OT_KERN_AS_READ).
  OT_KERN_AS_READ kernAsRead;

  OT_DATA() = default;
  virtual ~OT_DATA() = default;
  // The code of a caught OT_EXCEPTION, returned by the table readers.
  virtual int OnReadError(const int* code) { return *code; }
  OT_DATA(const OT_DATA&) = delete;
  OT_DATA& operator=(const OT_DATA&) = delete;

  // ---- The compiled face (the readers are opentype/otread.cpp) ----
  // Position in features of the first feature with the tag, or -1.
  int32 FindLayoutFeature(const char* featureTag) const;
  // Replaces the compiled face by the source's (and, with definitions, the
  // text face as well); the source's lists are left empty.
  void TakeLayout(OT_DATA* source, int withDefinitions);
  // Deletes scripts, features, lookups and the class records.
  void ClearLayout();
  // The lookup at a position, null outside the list.
  OT_LOOKUP* LookupAt(int32 position) const {
    return position >= 0 && size_t(position) < lookups.size() ? lookups[size_t(position)].get()
                                                              : nullptr;
  }
  const char* ClassName(int32 index) const {
    return index >= 0 && size_t(index) < classRecords.size() ? classRecords[size_t(index)].name
                                                             : "";
  }

  // ---- The text face ----
  // Position of the first feature definition with the tag, or -1.
  int32 FindFeature(const char* featureTag) const;
  // Appends a definition; returns its position.
  int32 AddDefinition(std::unique_ptr<OT_FEATURE_INFO> definition);
  int32 DefinitionCount() const { return int32(definitions.size()); }
  void ClearDefinitions();
  void SetClassText(const char* text);
  // Empties this object (both faces) and copies the source's feature
  // definitions (tag, text, comment) and its class text when that is not
  // empty. The compiled face is not copied. Nothing happens for a null
  // source.
  void CopyDefinitions(const OT_DATA* source);
};
