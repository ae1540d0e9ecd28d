// The non-contextual GSUB subtables: single, multiple, alternate and
// ligature substitution.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_set>
#include <utility>

#include "opentype/otlayout.h"
#include "opentype/otread.h"

namespace {

// The leading blank lets calls be chained after a keyword: SUB followed by two calls gives SUB
// GLYPH "f" GLYPH "i".
void VoltGlyph(std::ostream& out, const OT_GLYPH& g) { out << " GLYPH \"" << g.name << "\""; }

}  // namespace

// ---- Single ----

int OT_LSS_SINGLE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  // Fills two parallel lists: the substitute at index k belongs to the covered glyph at index k,
  // and the writers and ApplySubstitution rely on that pairing. Both offsets and records count
  // from the subtable start s. A format other than 1 or 2 throws.
  const uint16 format = buffer.ReadU16(s);
  const uint16 coverage = buffer.ReadU16(s + 2);
  input.Read(buffer, s + coverage, font);
  // Each substitute made spends the budget as the covered glyph did: a
  // subtable that many lookups name is read again for each, and its
  // substitutes are made again with it.
  if (format == 1) {
    const int16 delta = buffer.ReadI16(s + 4);
    buffer.Spend(input.glyphs.size());
    substitutes.glyphs.reserve(substitutes.glyphs.size() + input.glyphs.size());
    for (const OT_GLYPH& in : input.glyphs) {
      // The sum is cut to 16 bits, so glyph indices wrap modulo 65536: glyph 10 with delta -3
      // gives 7, and glyph 5 with delta -10 gives 65531.
      substitutes.Append(
          OT_GLYPH::OfTable(font, int32(uint16(uint16(in.glyphIndex) + delta)), buffer));
    }
  } else if (format == 2) {
    const uint16 count = buffer.ReadU16(s + 4);
    // The shorter of the two counts decides. With 5 covered glyphs and a count of 3 only three
    // substitutes are read, and the last two covered glyphs stay without one.
    const uint32 n = std::min<uint32>(count, uint32(input.Count()));
    if (n) buffer.Seek(s + 6);
    buffer.CheckCount(s + 6, n, 2);
    buffer.Spend(n);
    substitutes.glyphs.reserve(substitutes.glyphs.size() + n);
    for (uint32 k = 0; k < n; ++k) {
      substitutes.Append(OT_GLYPH::OfTable(font, buffer.ReadU16(), buffer));
    }
  } else {
    throw OT_EXCEPTION(kOTBadFormat);
  }
  return 0;
}

void OT_LSS_SINGLE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  // A list tied to a glyph class is written whole in one rule; cutting it into groups would lose
  // the class reference.
  if (input.classIndex >= 0 || substitutes.classIndex >= 0) {
    out << "    sub ";
    input.WriteText(out, data, 0, -1, kOTBracketSeveral);
    out << " by ";
    substitutes.WriteText(out, data, 0, -1, kOTBracketSeveral);
    out << ";\n" << std::flush;
    return;
  }
  // A covered glyph without a substitute has no rule.
  const int32 n = std::min(input.Count(), substitutes.Count());
  // Rules take at most four glyphs a side, so ten pairs become rules of 4, 4 and 2. Both sides are
  // cut with the same start and count, which keeps each glyph opposite its own substitute.
  for (int32 a = 0; a < n; a += 4) {
    const int32 count = std::min(4, n - a);
    out << "    sub ";
    input.WriteText(out, data, a, count, kOTBracketSeveral);
    out << " by ";
    substitutes.WriteText(out, data, a, count, kOTBracketSeveral);
    out << ";\n";
  }
  out << std::flush;
}

void OT_LSS_SINGLE::WriteVoltText(std::ostream& out, OT_DATA*, FONT*) {
  const int32 n = std::min(input.Count(), substitutes.Count());
  for (int32 k = 0; k < n; ++k) {
    out << "SUB";
    VoltGlyph(out, input.glyphs[size_t(k)]);
    out << "\rWITH";
    VoltGlyph(out, substitutes.glyphs[size_t(k)]);
    out << "\rEND_SUB\r";
  }
}

// Handles only the glyph at *position. When it applies, the result goes to the end of out,
// *position moves past the glyph consumed and the number of glyphs made is returned; 0 means that
// neither out nor *position was touched.
int OT_LSS_SINGLE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA*,
                                     int32* position) {
  if (*position < 0 || *position >= in.Count()) return 0;
  const int32 k = input.Find(in.glyphs[size_t(*position)]);
  // The coverage may be longer than the substitute list, so an index found in the one must still
  // be checked against the other.
  if (k < 0 || k >= substitutes.Count()) return 0;
  out->Append(substitutes.glyphs[size_t(k)]);
  ++*position;
  return 1;
}

// Appends to what the caller has already gathered; duplicates are not removed.
void OT_LSS_SINGLE::CollectInputGlyphs(OT_COVERAGE* into) {
  into->glyphs.insert(into->glyphs.end(), input.glyphs.begin(), input.glyphs.end());
}

void OT_LSS_SINGLE::RegisterClasses(OT_DATA* data) {
  RegisterClass(data, &input, 0);
  RegisterClass(data, &substitutes, 0);
}

// ---- Multiple (and the alternate sets, read the same way) ----

int OT_LSS_MULTIPLE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  if (buffer.ReadU16(s) != 1) throw OT_EXCEPTION(kOTBadFormat);
  const uint16 coverage = buffer.ReadU16(s + 2);
  input.Read(buffer, s + coverage, font);
  const uint16 count = buffer.ReadU16(s + 4);
  // Fewer sequences than covered glyphs are accepted, more are not, as the extra ones would have
  // no input glyph. The other methods therefore test k against sequences.size() as well as the
  // coverage.
  if (count > input.Count()) throw OT_EXCEPTION(kOTTooManySequences);
  buffer.CheckCount(s + 6, count, 2);
  for (uint32 k = 0; k < count; ++k) {
    // The offset is read at an explicit address because the glyph reads of the previous sequence
    // have moved the buffer's position away from the offset array.
    const uint32 at = s + buffer.ReadU16(s + 6 + 2 * k);
    const uint16 glyphs = buffer.ReadU16(at);
    buffer.CheckCount(at + 2, glyphs, 2);
    buffer.Spend(glyphs);
    // The subtable owns the list and the raw pointer only borrows it. It is added even when it
    // will hold no glyphs, so that sequence k keeps matching covered glyph k.
    OT_COVERAGE* list = sequences.emplace_back(std::make_unique<OT_COVERAGE>()).get();
    for (uint32 j = 0; j < glyphs; ++j) {
      list->Append(OT_GLYPH::OfTable(font, buffer.ReadU16(), buffer));
    }
  }
  return 0;
}

void OT_LSS_MULTIPLE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  // An empty sequence deletes the glyph.
  for (int32 k = 0; k < input.Count() && size_t(k) < sequences.size(); ++k) {
    out << "    sub " << input.glyphs[size_t(k)].name << " by ";
    if (sequences[size_t(k)]->Count() == 0)
      out << "NULL";
    else
      sequences[size_t(k)]->WriteText(out, data, 0, -1, kOTBracketNever);
    out << ";\n";
  }
  out << std::flush;
}

void OT_LSS_MULTIPLE::WriteVoltText(std::ostream& out, OT_DATA*, FONT*) {
  for (int32 k = 0; k < input.Count() && size_t(k) < sequences.size(); ++k) {
    if (sequences[size_t(k)]->Count() == 0) continue;
    out << "SUB";
    VoltGlyph(out, input.glyphs[size_t(k)]);
    out << "\rWITH";
    for (const OT_GLYPH& g : sequences[size_t(k)]->glyphs) VoltGlyph(out, g);
    out << "\rEND_SUB\r";
  }
}

// Replaces one glyph by its whole sequence. For a sequence of three glyphs *position moves by 1
// while 3 is returned, so callers can't use the return value as the distance moved in the input.
int OT_LSS_MULTIPLE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA*,
                                       int32* position) {
  if (*position < 0 || *position >= in.Count()) return 0;
  const int32 k = input.Find(in.glyphs[size_t(*position)]);
  if (k < 0 || size_t(k) >= sequences.size() || sequences[size_t(k)]->Count() == 0) return 0;
  const OT_COVERAGE& sequence = *sequences[size_t(k)];
  out->glyphs.insert(out->glyphs.end(), sequence.glyphs.begin(), sequence.glyphs.end());
  ++*position;
  return sequence.Count();
}

void OT_LSS_MULTIPLE::CollectInputGlyphs(OT_COVERAGE* into) {
  into->glyphs.insert(into->glyphs.end(), input.glyphs.begin(), input.glyphs.end());
}

void OT_LSS_MULTIPLE::GetGlyphCounts(int32* in, int32* out) {
  *in = 1;
  *out = sequences.empty() ? 1 : sequences[0]->Count();
}

void OT_LSS_MULTIPLE::RegisterClasses(OT_DATA* data) {
  RegisterClass(data, &input, 0);
  for (const std::unique_ptr<OT_COVERAGE>& c : sequences) RegisterClass(data, c.get(), 0);
}

// ---- Alternate ----

void OT_LSS_ALTERNATE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  // The sets lie in sequences, filled by the Read shared with multiple substitution, but here each
  // list holds choices for the glyph rather than a replacement string.
  for (int32 k = 0; k < input.Count() && size_t(k) < sequences.size(); ++k) {
    const OT_COVERAGE& set = *sequences[size_t(k)];
    // A set without glyphs is still written when it refers to a class, because the class name then
    // supplies the text.
    if (set.Count() == 0 && set.classIndex < 0) continue;
    // Always "from": a set of one written with "by" would be a single
    // substitution, which no lookup may mix with alternates.
    out << "    sub " << input.glyphs[size_t(k)].name << " from ";
    set.WriteText(out, data, 0, -1, kOTBracketAlways);
    out << ";\n";
  }
  out << std::flush;
}

void OT_LSS_ALTERNATE::WriteVoltText(std::ostream& out, OT_DATA*, FONT*) {
  for (int32 k = 0; k < input.Count() && size_t(k) < sequences.size(); ++k) {
    // Every alternate gets a block of its own, so a glyph with three alternates gives three SUB
    // blocks with the same input.
    for (const OT_GLYPH& g : sequences[size_t(k)]->glyphs) {
      out << "SUB";
      VoltGlyph(out, input.glyphs[size_t(k)]);
      out << "\rWITH";
      VoltGlyph(out, g);
      out << "\rEND_SUB\r";
    }
  }
}

int OT_LSS_ALTERNATE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA*,
                                        int32* position) {
  if (*position < 0 || *position >= in.Count()) return 0;
  const int32 k = input.Find(in.glyphs[size_t(*position)]);
  if (k < 0 || size_t(k) >= sequences.size() || sequences[size_t(k)]->Count() == 0) return 0;
  // No choice can be passed in, so the first alternate of the set is taken.
  out->Append(sequences[size_t(k)]->glyphs[0]);
  ++*position;
  return 1;
}

// ---- Ligature ----

int OT_LSS_LIGATURE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  if (buffer.ReadU16(s) != 1) throw OT_EXCEPTION(kOTBadFormat);
  // The coverage holds only first glyphs and is needed just while reading. Each ligature later
  // carries its full component list, first glyph included, so the local copy can go.
  OT_COVERAGE first;
  first.Read(buffer, s + buffer.ReadU16(s + 2), font);
  const uint16 sets = buffer.ReadU16(s + 4);
  buffer.CheckCount(s + 6, sets, 2);
  OT_GLYPH g;
  // A set beyond the coverage has no first glyph; it is skipped.
  const uint32 usable = std::min<uint32>(sets, uint32(first.Count()));
  for (uint32 i = 0; i < usable; ++i) {
    // Offsets nest: a set's offset counts from the subtable, a ligature's offset from its set.
    const uint32 set = s + buffer.ReadU16(s + 6 + 2 * i);
    const uint16 count = buffer.ReadU16(set);
    buffer.CheckCount(set + 2, count, 2);
    for (uint32 l = 0; l < count; ++l) {
      const uint32 at = set + buffer.ReadU16(set + 2 + 2 * l);
      const uint16 glyph = buffer.ReadU16(at);
      const uint16 n = buffer.ReadU16();
      // The stored component count includes the first glyph, which comes from the coverage, so
      // only n - 1 indices follow. The test for n > 1 keeps a count of 0 from wrapping to a huge
      // number.
      buffer.CheckCount(buffer.position, n > 1 ? n - 1u : 0u, 2);
      buffer.Spend(uint64(n) + 1);
      g.SetFromFont(font, glyph, buffer);
      auto list = std::make_unique<OT_COVERAGE>();
      list->Append(first.glyphs[i]);
      for (uint32 c = 1; c < n; ++c) {
        list->Append(OT_GLYPH::OfTable(font, buffer.ReadU16(), buffer));
      }
      // Ligature k and component list k are added together; the other methods pair them by index.
      ligatures.Append(g);
      components.push_back(std::move(list));
    }
  }
  return 0;
}

void OT_LSS_LIGATURE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  // Components already written: a shaper applies the first ligature of a
  // sequence, a compiler keeps the last one stated, so a later one stays a
  // comment.
  std::unordered_set<std::string> written;
  for (int32 k = 0; k < ligatures.Count() && size_t(k) < components.size(); ++k) {
    std::string sequence;
    // A blank after each name keeps the keys apart: components f and i give "f i ", a single glyph
    // fi gives "fi ".
    for (const OT_GLYPH& g : components[size_t(k)]->glyphs) (sequence += g.name) += ' ';
    const bool repeated = !written.insert(sequence).second;
    // A ligature of one component reads as a single substitution, which
    // no lookup may mix with ligatures: it stays a comment, as multiple
    // substitutions do.
    if (components[size_t(k)]->Count() < 2 || repeated) out << "#";
    out << "    sub ";
    components[size_t(k)]->WriteText(out, data, 0, -1, kOTBracketNever);
    out << " by " << ligatures.glyphs[size_t(k)].name << ";\n";
  }
  out << std::flush;
}

void OT_LSS_LIGATURE::WriteVoltText(std::ostream& out, OT_DATA*, FONT*) {
  for (int32 k = 0; k < ligatures.Count() && size_t(k) < components.size(); ++k) {
    out << "SUB";
    for (const OT_GLYPH& g : components[size_t(k)]->glyphs) VoltGlyph(out, g);
    out << "\rWITH";
    VoltGlyph(out, ligatures.glyphs[size_t(k)]);
    out << "\rEND_SUB\r";
  }
}

int OT_LSS_LIGATURE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA*,
                                       int32* position) {
  // The first match in stored order wins, not the longest. If f i stands before f f i the order is
  // harmless, but f f ahead of f f i would hide the longer one, so the order from the font must be
  // kept.
  for (size_t k = 0; k < components.size() && k < size_t(ligatures.Count()); ++k) {
    const OT_COVERAGE& parts = *components[k];
    if (parts.Count() == 0 || !parts.MatchesAt(in, *position, parts.Count())) continue;
    // One glyph replaces all the matched components, and the position then moves past every one of
    // them: f f i consumes 3 and returns 1.
    out->Append(ligatures.glyphs[k]);
    *position += parts.Count();
    return 1;
  }
  return 0;
}

// Gathers all components, not only the first glyphs, so a glyph used in several ligatures appears
// several times.
void OT_LSS_LIGATURE::CollectInputGlyphs(OT_COVERAGE* into) {
  for (const std::unique_ptr<OT_COVERAGE>& c : components)
    into->glyphs.insert(into->glyphs.end(), c->glyphs.begin(), c->glyphs.end());
}

void OT_LSS_LIGATURE::GetGlyphCounts(int32* in, int32* out) {
  *in = components.empty() ? 1 : components[0]->Count();
  *out = 1;
}
