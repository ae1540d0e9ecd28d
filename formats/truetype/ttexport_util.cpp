// Typed table access of the TTF container used by the TrueType builder.
#include "formats/truetype/ttexport_util.h"

#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/truetype/ttf_vhea.h"
#include "formats/truetype/ttf_vmtx.h"

// These getters return null both when GetTable has no such table and when the object under that
// tag is of another class, so callers test the result before use.
ltshTABLE* TTF::GetLTSH() const { return dynamic_cast<ltshTABLE*>(GetTable(TTK_LTSH)); }
OS2TABLE* TTF::GetOS2() const { return dynamic_cast<OS2TABLE*>(GetTable(TTK_OS2)); }
pcltTABLE* TTF::GetPCLT() const { return dynamic_cast<pcltTABLE*>(GetTable(TTK_PCLT)); }
vdmxTABLE* TTF::GetVDMX() const { return dynamic_cast<vdmxTABLE*>(GetTable(TTK_VDMX)); }
gaspTABLE* TTF::GetGasp() const { return dynamic_cast<gaspTABLE*>(GetTable(TTK_gasp)); }
headTABLE* TTF::GetHead() const { return dynamic_cast<headTABLE*>(GetTable(TTK_head)); }
vheaTABLE* TTF::GetVhea() const { return dynamic_cast<vheaTABLE*>(GetTable(TTK_vhea)); }
vmtxTABLE* TTF::GetVmtx() const { return dynamic_cast<vmtxTABLE*>(GetTable(TTK_vmtx)); }

// A font without a 'glyf' table counts as having no glyphs.
uint16 TTF::GetGlyphCount() const {
  const glyfTABLE* g = Glyf();
  return g ? static_cast<uint16>(g->GlyphCount()) : 0;
}

// Any index outside the table, negative ones included, gives null rather than an invalid access;
// so does a missing 'glyf' table.
TTGLYPH* TTF::GetGlyph(int32 i) const {
  const glyfTABLE* g = Glyf();
  return g && i >= 0 && i < g->GlyphCount() ? g->Glyph(i) : nullptr;
}
