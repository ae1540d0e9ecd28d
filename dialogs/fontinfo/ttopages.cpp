// The rows of the Font Info tree, in tree order, with the maker of each
// row's page. A row whose page is not built yet has no maker: its item
// shows an empty title and no page.
#include <vector>

#include "dialogs/fontinfo/coveragepages.h"
#include "dialogs/fontinfo/dimpage.h"
#include "dialogs/fontinfo/exportpages.h"
#include "dialogs/fontinfo/gasppage.h"
#include "dialogs/fontinfo/identpages.h"
#include "dialogs/fontinfo/pcltpages.h"
#include "dialogs/fontinfo/t1hinting.h"
#include "dialogs/fontinfo/ttmetrics.h"
#include "dialogs/fontinfo/ttocredits.h"
#include "dialogs/fontinfo/ttodlg.h"
#include "dialogs/fontinfo/ttonamepages.h"
#include "dialogs/fontinfo/ttonamerecs.h"
#include "dialogs/fontinfo/ttoupm.h"
#include "dialogs/fontinfo/vectorpage.h"
#include "dialogs/fontinfo/zonespage.h"
#include "ui/stringids.h"

namespace {

using Maker = CTTO_Core* (*)(QWidget* dialog);

// A constructor has no address to put in a table, so each page type gets a plain function of the
// Maker signature. The page type must derive from CTTO_Core and take the dialog as its one
// argument.
template <typename Page>
CTTO_Core* Make(QWidget* dialog) {
  return new Page(dialog);
}

// The string id does double duty: it is what the tree gets for the row and the key by which
// CreateFontInfoPage finds the maker.
struct ROW {
  int stringId;
  Maker make;
};

// The order here is the order in which the tree receives its rows. Ids must be unique, since the
// lookup stops at the first match and a second row with the same id could never open its own page.
const ROW kRows[] = {
    {IDS_TTO_KEYNAMES, Make<CTTO_KeyNames>},
    {IDS_TTO_OTNAMES, Make<CTTO_OTNames>},
    {IDS_TTO_NAMES, Make<CTTO_Names>},
    {IDS_TTO_COPYRIGHT, Make<CTTO_Copyright>},
    {IDS_TTO_EMBEDDING, Make<CTTO_Embedding>},
    {IDS_TTO_DESIGNER, Make<CTTO_Designer>},
    {IDS_TTO_LICENSE, Make<CTTO_License>},
    {IDS_TTO_VERSION, Make<CTTO_Version>},
    {IDS_TTO_IDENT, Make<CTTO_Ident>},
    {IDS_TTO_PANOSE, Make<CTTO_IdentPanose>},
    {IDS_TTO_IBM, Make<CTTO_IdentIBM>},
    {IDS_TTO_UPM, Make<CTTO_UPM>},
    {IDS_TTO_DIMENSIONS, Make<CTTO_Dimensions>},
    {IDS_TTO_VMETRICS, Make<CTTO_VMetrics>},
    {IDS_TTO_SUPERSCRIPT, Make<CTTO_Superscript>},
    {IDS_TTO_CODEPAGES, Make<CTTO_Codepages>},
    {IDS_TTO_RANGES, Make<CTTO_Ranges>},
    {IDS_TTO_ZONES, Make<CTTO_Zones>},
    {IDS_TTO_STEMS, Make<CTTO_Stems>},
    {IDS_TTO_BLUES, Make<CTTO_Blues>},
    {IDS_TTO_T1EXPORT, Make<CTTO_T1Export>},
    {IDS_TTO_TTEXPORT, Make<CTTO_TTExport>},
    {IDS_TTO_MAPPING, Make<CTTO_Cmap>},
    {IDS_TTO_DEVICE, Make<CTTO_Device>},
    {IDS_TTO_GASP, Make<CTTO_Gasp>},
    {IDS_TTO_HEAD, Make<CTTO_Head>},
    {IDS_TTO_PCL1, Make<CTTO_PCL1>},
    {IDS_TTO_PCL2, Make<CTTO_PCL2>},
    {IDS_TTO_PCL3, Make<CTTO_PCL3>},
    {IDS_TTO_PCL4, Make<CTTO_PCL4>},
    {IDS_TTO_NOTE, Make<CTTO_Note>},
    {IDS_TTO_VECTOR, Make<CTTO_Vector>},
};

}  // namespace

// Built from kRows on the first call and kept for the run of the program, so the returned
// reference stays valid and callers share one list.
const std::vector<int>& FontInfoTreeStrings() {
  static const std::vector<int> rows = [] {
    std::vector<int> r;
    for (const ROW& row : kRows) r.push_back(row.stringId);
    return r;
  }();
  return rows;
}

// Each successful call makes a new page, so a caller that wants to reuse one must keep the
// pointer. Null has two meanings, an id not in the table and a row without a maker, and callers
// have to accept it.
CTTO_Core* CreateFontInfoPage(int stringId, QWidget* dialog) {
  for (const ROW& row : kRows)
    if (row.stringId == stringId) return row.make ? row.make(dialog) : nullptr;
  return nullptr;
}
