// Reading compiled GSUB and GPOS tables into the layout data.
#pragma once

#include "model/otdata.h"

// The FeatureParams of the feature table at `table` (list: the
// FeatureList's offset) for the tags that have them; damaged ones are
// left out.
void ReadFeatureParams(OT_DATA* data, OT_FEATURE* feature, uint32 table, uint32 list);

// A new empty subtable for the table kind and lookup type, or null.
std::unique_ptr<OT_LOOKUP_SUBTABLE> CreateSubtable(int kind, int type);

// Reads a whole GSUB or GPOS table: attaches it, sets the table kind and
// the bases and reads the three lists; 0 or the first error code.
int ReadTable(OT_DATA* data, const uint8* bytes, uint32 length, int16 kind, FONT* font);

// Reads the LookupList at the offset of the attached table; 0 or the
// code that stopped it, keeping what was read before.
int ReadLookupList(OT_DATA* data, uint32 offset, FONT* font);

int ReadFeatureList(OT_DATA* data, uint32 offset);

// The number of the table's features the system was attached to.
int32 ReadLangSys(OT_DATA* data, OT_LANGUAGE* language, uint32 offset);

void NoteEmptySystem(OT_DATA* data, const uint8* script, const void* language);

int ReadScriptList(OT_DATA* data, uint32 offset);

// Registers a glyph list of two or more glyphs as a class record.
void RegisterClass(OT_DATA* data, OT_COVERAGE* coverage, int kern);

// Merges equal lists and names the classes feature text writes by name.
void ConsolidateClasses(OT_DATA* data);

// The run with the lookup applied once from left to right; mask limits
// it to positional forms (kOTFormInitial ... kOTFormIsolated).
void ApplySubstitutions(OT_LOOKUP* lookup, const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        uint16 mask);

void ApplyPositioning(OT_LOOKUP* lookup, const OT_COVERAGE& run, OT_POSITION* slots, int32 count,
                      OT_DATA* data, int32 value);
