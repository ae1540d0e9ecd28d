// Kerning edited after a font was opened, carried into the kern feature
// text the open read from the font's GPOS, so that every output's GPOS
// holds the pairs the user sees (the 'kern' table is written from the pairs
// themselves).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/base.h"

class FONT;

// The font's kerning pairs as the kern feature text takes them (master 0,
// blended at the font's weight vector when it has more masters; pairs of
// value 0 and pairs whose glyphs have no name left out), keyed by the
// glyphs' identities (GLYPH::Identity: their serial numbers, or those of the
// glyphs a generation's copy was made from; left << 32 | right) and sorted
// by key.
std::vector<std::pair<uint64, int32>> KerningPairsBySerial(const FONT* font);

// A hash of a kern feature text (64-bit FNV-1a), by which a record of it
// saved in the native file is told to still belong to the text read back.
uint64 KernTextHash(const std::string& text);

// The text with its line ends as line feeds (the native file gives them
// back as carriage return and line feed); `places`, when given, gets for
// each character of the result and for its end the place in the text.
std::string KernTextLines(const std::string& text, std::vector<size_t>* places);

// Whether the kern feature's texts are still the ones the open built (the
// definition, and the class text where the lookup's rules stand there):
// only then are edited pairs carried into them and the record kept.
bool KernTextsAsRead(const FONT* font);

// Carries the pairs edited since the open into the kern feature of the
// feature file text (`featureFile`, as the generation writes it: the
// font's definitions among other lines). Only a kern definition whose text
// is still the one the open built is changed (OT_KERN_AS_READ); a text the
// user typed since is the user's and stays as it is. A pair whose value
// differs from the one read, or that was not read, and that the lookup the
// pairs were read from holds (a member of its classes beside their first
// glyphs, say) becomes a glyph pair rule ahead of that lookup's rules, in
// every copy of it the text holds: a lookup gives a pair its first rule,
// and glyph pairs stand before class pairs, so the typed value wins over a
// class rule; where the lookup is a block of the class text, the rules go
// there. A pair taken away since gets the value 0 there. A pair the lookup
// does not hold goes into a kern lookup of its own, under every language
// system; without the pairs it holds (a record of an older native file)
// every pair counts as held. Values are scaled to the units of the text as
// read.
// The number of pairs carried; 0 leaves the text as it was.
int32 CarryEditedKerning(const FONT* font, std::string* featureFile);
