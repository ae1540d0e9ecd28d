// The feature text of a font's layout: written from the model's lookups and
// definitions, and parsed back into them.
#pragma once

#include "model/otdata.h"

// Rebuilds the definitions from the compiled face: one per feature tag
// with its (language system, lookup) pairs; with text, also each
// definition's text and the class text.
void BuildFeatureDefinitions(OT_DATA* data, int withText);

// Adds to sharedLookups the lookups of each table up to the last one the
// logged text makes out of list order (every lookup of such a table with
// wholeTable); whether any was added.
bool HoistCrossingLookups(OT_DATA* data, const std::vector<const OT_LOOKUP*>& log,
                          const std::vector<std::pair<const OT_LOOKUP*, int32>>& calls,
                          bool wholeTable);

// Builds or replaces the "aalt" definition from the other features and
// moves it to the front.
void MakeAalt(OT_DATA* data);

void WriteClasses(OT_DATA* data, std::ostream& out);

void WriteLookupflag(OT_DATA* data, std::ostream& out, int32 flags, int32 filteringSet = 0xFFFF);

// The parameters of the first feature of the definition that has any.
const OT_FEATURE_PARAMS* DefinitionParams(const OT_DATA* data, const OT_FEATURE_INFO* d);

// The parameters of a feature as feature text: the names of stylistic
// sets and character variants, the 'size' parameters and menu names.
void WriteFeatureNames(OT_DATA* data, std::ostream& out, const OT_FEATURE_PARAMS& params);

void WriteSizeParameters(OT_DATA* data, std::ostream& out, const OT_FEATURE_PARAMS& params);

// The number of lookups the lookup at a position is written as (its
// parts, 1 for a lookup written whole), and the names of those lookups
// when the first is called `name` (the parts after the first add
// "_part" and their number).
int32 LookupPartCount(const OT_DATA* data, int32 position);

std::vector<std::string> LookupPartNames(const OT_DATA* data, int32 position,
                                         const std::string& name);

// Internal to the writer.
// written: by lookup position, those written as named blocks already.
void WriteLookups(OT_DATA* data, std::ostream& out, const std::vector<int32>& positions,
                  const char* tag, std::vector<bool>* written);

// The name under which a contextual rule of the definition being written
// refers to the lookup at a position; the lookup is written as a block of
// its own ahead of the feature. Empty when it cannot be named.
std::string NestedLookupName(OT_DATA* data, int32 position);

std::string WriteSharedLookups(OT_DATA* data);

// The lookup as a named block of its own, after the blocks of the lookups
// its rules name.
void WriteLookupBlock(OT_DATA* data, std::ostream& out, int32 position, const std::string& name);

// One definition: its stored text, else the text of its pairs; nothing
// for an index outside the list.
void WriteFeature(OT_DATA* data, std::ostream& out, int32 index);

// The feature block of a definition made from its pairs.
void WriteFeatureBody(OT_DATA* data, std::ostream& out, const OT_FEATURE_INFO* d,
                      const std::string& tag, const uint8* tagBytes);

// The "languagesystem" statements of the layout's scripts and languages
// (the default script first), under which the rules a feature names
// before its own script statement apply; nothing when the class text or
// a definition states its own, or the layout has no script.
void WriteLanguageSystems(OT_DATA* data, std::ostream& out);

// What the feature file holds before the first definition: the class
// text, ending with a line break, and the language systems.
void WritePrelude(OT_DATA* data, std::ostream& out);

// The prelude, then every definition whose tag is not leaveOut (null:
// none is left out; "" leaves out the untagged ones), each ending with a
// line break.
void WriteFeatureFile(OT_DATA* data, std::ostream& out, const char* leaveOut);

// The definition (-1: the class text) and the line within it of line n
// of the feature file; 1 when found, else 0.
int LocateLine(OT_DATA* data, int32 n, int32* index, int32* line);

// "feature TAG, line N" (or "the classes, line N") for line n of the
// feature file; empty when the file has no such line.
std::string PlaceOfLine(OT_DATA* data, int32 n);

// Adds the class text and one definition per feature block of the n
// characters read from the stream (or of the text). Never fails; the
// work is one token search over the text, linear in its length.
void ParseFeatureFile(OT_DATA* data, std::istream& in, size_t n);

void ParseFeatureText(OT_DATA* data, const char* text, size_t n);

// Renames a glyph in the class text and every definition's text.
void RenameGlyph(OT_DATA* data, const char* oldName, const char* newName);

// The names of the font's glyphs as the texts name them now, by glyph
// serial, for FollowGlyphRenames.
void TakeGlyphNames(OT_DATA* data, const FONT* font);

// Carries the names of glyphs renamed since TakeGlyphNames (by any road:
// a script, a dialog, undo) into the class text, every definition's text
// (a definition without one gets its text first) and the font's classes,
// and takes the names again; the number of glyphs renamed. The first
// call for a font only takes the names.
int32 FollowGlyphRenames(OT_DATA* data, FONT* font);
