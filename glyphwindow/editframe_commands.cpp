// The glyph window's commands on the current glyph as a whole: the Edit
// menu with the clipboard, selection, duplication and deletion; the Glyph
// menu (reset, decomposition, anchors); Tools > Outline; the hint and
// guide conversions; Expand Master and the mask's width. Each announces
// its change with its undo kind, runs one model operation and reports the
// change.
#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/finddlg.h"
#include "dialogs/strokedlgs.h"
#include "glyphwindow/addcomponent.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/tool.h"
#include "model/bytestream.h"
#include "model/clipboard.h"
#include "model/composition.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/cutjoin.h"
#include "outline/everymaster.h"
#include "outline/optimizer.h"
#include "outline/parallel.h"
#include "outline/segmentlist.h"
#include "outline/shapecode.h"
#include "outline/stroke.h"
#include "outline/transform.h"
#include "outline/vettoscan.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "ui/desktop/messaging.h"
#include "ui/strings.h"

namespace {

// Layer bits that the commands below switch on after adding something, so that a pasted picture or
// a new anchor shows even when its layer was hidden.
constexpr uint32 kShowBackground = 0x80, kShowAnchors = 0x800000;

const char* const kMastersMessage =
    "Source and destination font have different number of masters. Paste is not possible in this case.";

// A zero slot means the private formats are not registered yet. The first caller registers them
// and reads the slot again, so the callers need no set-up step of their own.
uint32 Format(ClipboardFormatIndex index) {
  if (!g_clipboardFormats[index]) RegisterPrivateClipboardFormats();
  return g_clipboardFormats[index];
}

// Counts the hints of one direction. A glyph without hint data, or without a list for that
// direction, counts as 0, so the menu rules can call this on a glyph that has no hints.
int HintCount(const GLYPH* g, int dir) {
  const EXARRAY<SHINT>* h = g->hints ? g->hints->Hints(dir) : nullptr;
  return h ? h->count : 0;
}
int LinkCount(const GLYPH* g, int dir) {
  const EXARRAY<HLINK>* l = g->hints ? g->hints->Links(dir) : nullptr;
  return l ? l->count : 0;
}

// Shows the wait cursor for the length of a scope. Qt keeps override cursors on a stack, so each
// set needs its restore; leaving that to the destructor covers early returns too.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Builds the table once, on the first call, and returns the same one afterwards. A row holds the
// command id, the function that runs it and the function that says whether it is enabled. The
// helper lambdas are static because the others name them without capturing them, and because
// several rows share them.
const CommandTable<CEditFrame>& CEditFrame::GlyphCommands() {
  using F = CEditFrame;
  static const auto glyph = [](F& f, int) { return f.HasGlyph(); };
  // Takes the frame alone, unlike the row functions, which also get the command id. It tests for a
  // glyph first, so a rule that starts with it may use Glyph() after the &&.
  static const auto outlineFree = [](F& f) { return f.HasGlyph() && !f.HasLockFlag(kLockOutline); };
  // Is false while a special tool is current, which keeps the commands that rebuild the outline
  // disabled during that tool's work.
  static const auto noSpecial = [](F& f) { return f.GetToolKind() == TOOL::kToolPlain; };
  // The outline rule: a glyph with nodes that may be edited now.
  static const auto outline = [](F& f, int) { return outlineFree(f) && noSpecial(f) && f.Glyph()->count > 0; };
  static const auto hintsFree = [](F& f) { return f.HasGlyph() && !f.HasLockFlag(kLockHints); };
  static const auto selected = [](F& f, int) { return f.HasGlyph() && f.Glyph()->IsAnySelected(); };
  static const auto cut = [](F& f, int) { f.CutSelection(); };
  static const auto canCut = [](F& f, int) { return outlineFree(f) && f.Glyph()->IsAnySelected(); };
  static const auto copy = [](F& f, int) { f.CopySelection(); };
  static const auto paste = [](F& f, int) { f.Paste(); };
  // Follows the two branches of Paste(). CanPasteSelection() is false under the outline lock, but
  // the picture test does not look at that lock, so a picture can still be pasted as the
  // background of a locked outline.
  static const auto canPaste = [](F& f, int) {
    return f.CanPasteSelection() || (f.HasGlyph() && HasClipboardPicture());
  };
  static const auto copyGlyph = [](F& f, int) { f.CopyGlyph(); };
  static const auto remove = [](F& f, int) { f.DeleteSelection(false); };
  static const auto canRemove = [](F& f, int) { return f.CanDeleteSelection(); };
  static const auto selectAll = [](F& f, int) { f.ChangeSelection(0); };
  static const auto canSelectAll = [](F& f, int) { return f.HasGlyph() && f.Glyph()->HasUnselectedNode(); };
  // Serves two rows; the command id alone decides which boolean operation runs.
  static const auto intersection = [](F& f, int id) {
    f.MergeContours(id == ID_OUTLINE_GET_INTERSECTION ? GLYPH::kBooleanGetIntersection
                                                      : GLYPH::kBooleanDeleteIntersection);
  };
  static const CommandTable<F> table = {
      {ID_EDIT_CUT, cut, canCut},
      {ID_ACTION_CUT, cut, canCut},
      {ID_EDIT_COPY, copy, selected},
      {ID_ACTION_COPY, copy, selected},
      {ID_EDIT_PASTE, paste, canPaste},
      {ID_ACTION_PASTE, paste, canPaste},
      {ID_EDIT_COPY_GLYPH, copyGlyph, glyph},
      {ID_ACTION_COPY_GLYPH, copyGlyph, glyph},
      {ID_EDIT_PASTE_GLYPH, [](F& f, int) { f.PasteGlyph(); },
       [](F& f, int) { return outlineFree(f) && HasClipboardFormat(Format(CF_KV_GLYPH)); }},
      {ID_EDIT_DELETE, remove, canRemove},
      {ID_ACTION_DELETE, remove, canRemove},
      {ID_EDIT_DUPLICATE, [](F& f, int) { f.DuplicateSelection(); },
       [](F& f, int) { return outlineFree(f) && noSpecial(f) && f.Glyph()->IsAnySelected(); }},
      {ID_EDIT_SELECT_ALL, selectAll, canSelectAll},
      {ID_ACTION_SELECT_ALL, selectAll, canSelectAll},
      {ID_EDIT_SELECT_ALL_MENU, selectAll, canSelectAll},
      {ID_EDIT_DESELECT, [](F& f, int) { f.ChangeSelection(1); }, selected},
      {ID_EDIT_INVERT_SELECTION, [](F& f, int) { f.ChangeSelection(2); }, outline},
      // Reset follows Next Character: only while a glyph comes after this one.
      {ID_GLYPH_RESET, [](F& f, int) { f.ResetGlyph(); },
       [](F& f, int) { return f.HasGlyph() && f.GlyphAfter() >= 0; }},
      {ID_GLYPH_DECOMPOSE, [](F& f, int) { f.DecomposeGlyph(); },
       [](F& f, int) {
         return outlineFree(f) && !f.HasLockFlag(kLockComponents) && noSpecial(f) &&
                f.Glyph()->HasData(GLYPH::kDataComponents);
       }},
      {ID_GLYPH_ADD_NOTE,
       [](F& f, int) {
         if (f.view) f.view->ShowNote(false);
       },
       glyph},
      {ID_GLYPH_ADD_ANCHOR, [](F& f, int) { f.AddAnchor(); }, glyph},
      {ID_GLYPH_ADD_COMPONENT, [](F& f, int) { f.AddComponent(); },
       [](F& f, int) { return f.HasGlyph() && !f.HasLockFlag(kLockComponents); }},
      {ID_EDIT_FIND,
       [](F& f, int) {
         // The dialog is modal, so the focus goes back to the view only once it has closed, and
         // keys reach the glyph again.
         CFindDialog find(&f);
         find.font = f.Font();
         find.DoModal();
         if (f.view) f.view->setFocus();
       },
       glyph},
      {ID_EDIT_INSERT, [](F& f, int) { f.InsertClipboardRun(); },
       [](F& f, int) {
         return outlineFree(f) && f.Glyph()->IsAnySelected() &&
                HasClipboardFormat(Format(CF_KV_GLYPH_SELECTION));
       }},
      {ID_OUTLINE_H_MIRROR, [](F& f, int) { f.MirrorSelection(-1, 1); }, outline},
      {ID_OUTLINE_V_MIRROR, [](F& f, int) { f.MirrorSelection(1, -1); }, outline},
      {ID_OUTLINE_CHECK_CONNECTIONS, [](F& f, int) { f.CheckConnections(); }, outline},
      {ID_OUTLINE_REVERSE_ALL, [](F& f, int) { f.ReverseAll(); }, outline},
      {ID_OUTLINE_SNAP_TO_GUIDES, [](F& f, int) { f.SnapToGuides(); }, outline},
      {ID_OUTLINE_JOIN_ALL, [](F& f, int) { f.JoinAll(); },
       [](F& f, int id) { return outline(f, id) && f.Glyph()->HasOpenContour(); }},
      {ID_OUTLINE_OPTIMIZE, [](F& f, int) { f.OptimizeOutline(); },
       [](F& f, int) { return outlineFree(f) && f.Glyph()->count > 0; }},
      {ID_OUTLINE_EXPAND_STROKES, [](F& f, int) { f.ReplaceOnEveryMaster(true); }, outline},
      {ID_OUTLINE_PARALLEL_PATH, [](F& f, int) { f.ReplaceOnEveryMaster(false); }, outline},
      {ID_OUTLINE_GET_INTERSECTION, intersection, outline},
      {ID_OUTLINE_DELETE_INTERSECTION, intersection, outline},
      {ID_GLYPH_IMPORT_EPS, [](F& f, int) { f.ImportEps(); }, glyph},
      {ID_GLYPH_EXPORT_EPS, [](F& f, int) { f.ExportEps(); }, outline},
      {ID_OUTLINE_SELECTION_TO_COMPONENT, [](F& f, int) { f.SelectionToComponent(); },
       [](F& f, int id) { return outline(f, id) && f.Glyph()->IsAnySelected(); }},
      {ID_OUTLINE_TO_TRUETYPE, [](F& f, int) { f.ConvertCurves(true); },
       [](F& f, int id) { return outline(f, id) && HasCurveNodes(f.Glyph()); }},
      {ID_OUTLINE_TO_TYPE1, [](F& f, int) { f.ConvertCurves(false); },
       [](F& f, int id) { return outline(f, id) && HasOffCurveNodes(f.Glyph()); }},
      {ID_HINTS_TO_LINKS, [](F& f, int) { f.ConvertHints(true); },
       [](F& f, int) {
         // Without a glyph g is null. hintsFree is false in that case and ends the condition
         // before g is used, so it has to stay first.
         const GLYPH* g = f.HasGlyph() ? f.Glyph() : nullptr;
         return hintsFree(f) && g->count > 0 && (HintCount(g, 1) > 0 || HintCount(g, 2) > 0);
       }},
      {ID_LINKS_TO_HINTS, [](F& f, int) { f.ConvertHints(false); },
       [](F& f, int) {
         const GLYPH* g = f.HasGlyph() ? f.Glyph() : nullptr;
         return hintsFree(f) && (LinkCount(g, 1) > 0 || LinkCount(g, 2) > 0);
       }},
      {ID_MM_EXPAND_MASTER, [](F& f, int) { f.ExpandMaster(); },
       [](F& f, int) {
         // Expanding needs one definite master as its source. A negative view master names none,
         // so the command is off then.
         return outlineFree(f) && f.Glyph()->masters > 1 && f.view->view.master >= 0;
       }},
      {ID_METRICS_MASK_WIDTH, [](F& f, int) { f.MaskWidthToGlyph(); },
       [](F& f, int) {
         const GLYPH* g = f.HasGlyph() ? f.Glyph() : nullptr;
         // The first master's x serves as the marker for the whole mask: while it holds
         // kMaskMetricsUnset, the mask has no width to give.
         return g_options && g_options->MaskMetrics && g && !f.HasLockFlag(kLockMetrics) && g->mask &&
                g->maskMetrics[0].x != kMaskMetricsUnset;
       }},
      // The one-action dialog on this window's glyph and master: enabled
      // here, the main frame opens it.
      {ID_TOOLS_TRANSFORM, nullptr, glyph, nullptr, nullptr, PassOn<F>},
  };
  return table;
}

// Reads and checks the clipboard completely before announcing the change, so bad data leaves the
// glyph alone and creates no undo step.
void CEditFrame::InsertClipboardRun() {
  // The selected run gives way to the clipboard's selection, which
  // starts on the run's first node.
  if (!HasGlyph() || HasLockFlag(kLockOutline)) return;
  GLYPH* g = Glyph();
  std::vector<uint8> block;
  if (g->count <= 0 || !g->IsAnySelected() || !GetClipboardBlock(Format(CF_KV_GLYPH_SELECTION), &block)) return;
  CONTOUR part(g->masters);
  BYTESTREAM s;
  // The stream works on bytes that `block` owns. It is detached straight after the read, before
  // the result is judged, so the early return below leaves no attachment behind.
  s.Attach(block.data(), int32(block.size()));
  const bool read = part.Read(s);
  s.Detach();
  // Read() can replace the master count the contour was built with, so it is compared again. A run
  // of fewer than two nodes has no segment to put in.
  if (!read || part.count < 2 || part.masters != g->masters) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  ClearProblemMarks(g);
  ReplaceSelection(g, &part);
  AnnounceChanged();
}

// ---------------------------------------------------------------------------
// Clipboard

bool CEditFrame::CopySelection() {
  if (!HasGlyph() || !Glyph()->IsAnySelected()) return false;
  // The extracted contour is a separate object owned here; the glyph itself is not changed by
  // copying.
  std::unique_ptr<CONTOUR> part(ExtractSelection(Glyph()));
  if (!part) return false;
  BYTESTREAM s(30000);
  part->Write(s);
  // An overrun stream would hold a cut-off record, so nothing is put on the clipboard then.
  // CutSelection relies on the false answer to keep the nodes.
  if (s.Overrun() || s.Length() <= 0) return false;
  // Beside our own selection, the same text for illustration programs
  // under both EPS formats.
  std::vector<std::pair<uint32, std::vector<uint8>>> blocks;
  blocks.emplace_back(Format(CF_KV_GLYPH_SELECTION), std::vector<uint8>(s.data, s.data + s.Length()));
  std::vector<uint8> eps;
  // The EPS text is an extra. When it cannot be written, the copy still succeeds with our own
  // format alone.
  if (EpsSelectionText(part.get(), &eps)) {
    blocks.emplace_back(Format(CF_EPS), eps);
    blocks.emplace_back(Format(CF_AI3), eps);
  }
  return PutClipboardBlocks(blocks);
}

// Looks only at which formats are present, not at their contents, so PasteSelection may still
// refuse the data.
bool CEditFrame::CanPasteSelection() const {
  if (!HasGlyph() || HasLockFlag(kLockOutline)) return false;
  return HasClipboardFormat(Format(CF_KV4_GLYPH_COLLECTION)) || HasClipboardFormat(Format(CF_KV_GLYPH_SELECTION)) ||
         HasEpsOnClipboard();
}

// Outline data goes before a picture: a clipboard holding both pastes the selection, and the
// picture is tried only when CanPasteSelection() says no.
void CEditFrame::Paste() {
  if (CanPasteSelection()) {
    PasteSelection();
    return;
  }
  if (!HasGlyph() || !HasClipboardPicture()) return;
  if (view->PastePicture(true)) {
    SetLayerFlag(true, kShowBackground);
    AnnounceChanged();
  }
}

// Tries the formats from richest to plainest: a glyph collection, then a node selection, then EPS
// text. The first one present decides; if its data turns out bad, the next format is not tried.
void CEditFrame::PasteSelection() {
  if (!CanPasteSelection()) return;
  GLYPH* g = Glyph();
  FONT* font = Font();
  std::vector<uint8> block;
  if (GetClipboardBlock(Format(CF_KV4_GLYPH_COLLECTION), &block)) {
    CLIPHEADER header;
    if (!CLIPBOARD::ReadHeader(block.data(), int32(block.size()), &header)) return;
    // The header is enough to detect a wrong master count, so the user is told before the record
    // itself is decoded.
    if (header.masters != font->Masters()) {
      QMessageBox box(QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                      QString::fromLatin1(kMastersMessage), QMessageBox::Ok, this);
      box.exec();
      return;
    }
    // The paste divides by the source's units per em.
    if (header.upm == 0) return;
    CLIPBOARD record;
    if (!record.Read(int32(block.size()), block.data(), CLIPBOARD::ProcessToken(), font)) return;
    // Only the first glyph of the collection is pasted. Its master count is compared with the
    // glyph's own too, since the header was compared with the font's.
    GLYPH* first = record.GetGlyph(0, font);
    if (!first || first->masters != g->masters) return;
    // Selection and scaling work on this copy, which leaves the glyph inside the record as it was
    // read.
    GLYPH copy(first);
    copy.SelectAll();
    const int upm = int(font->info.upm);
    if (upm != header.upm) {
      // Brings the nodes to this font's units. From 2048 units per em to 1000, k is 1000 / 2048 =
      // 0.48828125, so a node at 1024 moves to 500. The casts matter: integer division would make
      // k 0 here.
      const double k = double(upm) / double(header.upm);
      for (int m = 0; m < copy.masters; m++) copy.ScaleNodes(m, k, 0, copy.count - 1);
    }
    AnnounceChange(UNDOKIND_OUTLINE);
    // The old nodes lose their selection while the incoming ones were all selected above, so
    // afterwards exactly the pasted nodes are selected and can be moved at once.
    g->UnselectAll();
    g->Changed();
    g->AppendNodeRecords(&copy, 0, copy.count);
    UpdateNodeFlags(g, nullptr);
    AnnounceChanged();
    return;
  }
  if (!GetClipboardBlock(Format(CF_KV_GLYPH_SELECTION), &block)) {
    PasteEps();
    return;
  }
  CONTOUR part(g->masters);
  BYTESTREAM s;
  s.Attach(block.data(), int32(block.size()));
  const bool read = part.Read(s);
  s.Detach();
  // An empty part has to stop here, since the shift below takes count - 1 as its last node.
  if (!read || part.count == 0 || part.masters != g->masters) return;
  part.SelectAll();
  // This format is not scaled; its nodes are only moved by the paste offset from the options, 0
  // without options. With an offset of 20 and -10, a node at (100, 200) arrives at (120, 190).
  const SPOINT delta(g_options ? g_options->exportSettings.PasteX : 0,
                     g_options ? g_options->exportSettings.PasteY : 0);
  part.Shift(-1, &delta, 0, part.count - 1);
  AnnounceChange(UNDOKIND_OUTLINE);
  g->UnselectAll();
  g->Changed();
  g->AppendNodeRecords(&part, 0, part.count);
  AnnounceChanged();
}

void CEditFrame::CutSelection() {
  if (!HasGlyph() || HasLockFlag(kLockOutline)) return;
  // The selection goes only when it reached the clipboard.
  if (!CopySelection()) return;
  GLYPH* g = Glyph();
  // Announced only after the copy succeeded, so a failed copy adds no undo step. The delete that
  // follows needs its leading `::`, because the member DeleteSelection hides the free function of
  // that name.
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  ::DeleteSelection(g, &view->view);
  // The active node may be among the deleted ones, so it is reset before the properties message
  // makes others look at the glyph.
  g->ResetActiveNode();
  win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
  AnnounceChanged();
}

bool CEditFrame::CopyGlyph() {
  if (!HasGlyph()) return false;
  // Decomposes a copy, so the clipboard gets plain outlines that do not refer to other glyphs of
  // this font, while the glyph on screen keeps its components.
  GLYPH copy(Glyph());
  copy.Decompose(Font()->glyphs.get(), 1);
  BYTESTREAM s(30000);
  copy.WriteStream(&s);
  if (s.Overrun() || s.Length() <= 0) return false;
  return PutClipboardBlock(Format(CF_KV_GLYPH), s.data, s.Length());
}

// Replaces the whole glyph object in its slot but keeps the slot's identity: the old name and
// Unicode values go to the pasted glyph.
void CEditFrame::PasteGlyph() {
  if (!HasGlyph() || HasLockFlag(kLockOutline)) return;
  std::vector<uint8> block;
  if (!GetClipboardBlock(Format(CF_KV_GLYPH), &block)) return;
  auto pasted = std::make_unique<GLYPH>(1);
  BYTESTREAM s;
  s.Attach(block.data(), int32(block.size()));
  const int read = pasted->ReadStream(&s);
  s.Detach();
  FONT* font = Font();
  GLYPH* old = Glyph();
  // A glyph of another master count than the font's cannot take the place.
  if (!read || pasted->masters != font->Masters() || pasted->masters != old->masters) return;
  const int index = GlyphIndex();
  AnnounceChange(UNDOKIND_OUTLINE);
  pasted->DropTTData();
  // Name and Unicode values have to be taken from `old` before Replace() gives its place to the
  // new glyph. After the move `pasted` is null.
  pasted->SetGlyphName(old->GetName());
  pasted->CopyUnicodes(old);
  font->glyphs->Replace(index, std::move(pasted));
  font->modified = 1;
  // The view still refers to the replaced object. Setting the same index again makes it pick up
  // the new one, which has to happen before Fit() and the change notice.
  SetGlyph(index, true);
  Fit();
  AnnounceChanged();
}

// ---------------------------------------------------------------------------
// Selection, duplication

void CEditFrame::ChangeSelection(int how) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  // A selection change becomes an undo step only when the option asks for it; the closing notice
  // goes out either way.
  if (g_options && g_options->EditUndoSelection) AnnounceChange(UNDOKIND_OUTLINE);
  if (how == 0)
    g->SelectAll();
  else if (how == 1)
    g->UnselectAll();
  else
    g->InvertSelection();
  g->ResetActiveNode();
  if (view) view->Invalidate();
  // Select all and deselect all send the properties message; inverting does not.
  if (how != 2) win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
  AnnounceChanged();
}

void CEditFrame::DuplicateSelection() {
  if (!HasGlyph() || HasLockFlag(kLockOutline) || !Glyph()->IsAnySelected()) return;
  GLYPH* g = Glyph();
  WaitCursor wait;
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  g->Changed();
  // Returns how many nodes were put in front. With 4 copied nodes, the old node 6 becomes node 10,
  // and NodesInserted corrects the stored numbers to match. The `::` reaches the free function,
  // which this member's name hides.
  const int added = ::DuplicateSelection(g, g_options ? g_options->exportSettings.DuplicateX : 100,
                                         g_options ? g_options->exportSettings.DuplicateY : 100);
  // The copies went in ahead of every node: references move up with them.
  if (added > 0) g->NodesInserted(&view->view, 0, added);
  g->ResetActiveNode();
  AnnounceChanged();
}

// ---------------------------------------------------------------------------
// Glyph menu

void CEditFrame::ResetGlyph() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_GLYPHDATA);
  const int masters = g->masters;
  // Copied into a string because Clear() empties the glyph that the name pointer belongs to. A
  // glyph without a name gets an empty one.
  const std::string name = g->GetName() ? g->GetName() : "";
  g->Clear();
  // Clear() comes first, then the parts are set up again for the saved master count, so the glyph
  // still fits a font with several masters.
  g->InitParts(masters);
  g->SetGlyphName(name.c_str());
  g->Changed();
  Fit();
  AnnounceChanged();
}

void CEditFrame::AddAnchor() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  // Anchor data exists only once it is needed; the first anchor creates it.
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  // The anchor goes to the point of the last right click in the view, not to the pointer's
  // position when the command runs.
  anchor.x.value = view->rightClickPoint.x;
  anchor.y.value = view->rightClickPoint.y;
  g->anchors->anchors.push_back(anchor);
  if (!HasLayerFlag(kShowAnchors)) SetLayerFlag(true, kShowAnchors);
  AnnounceChanged();
  // push_back put the new anchor last, so its index is the count minus 1.
  view->SelectElement(GLYPH::kActiveAnchor, g->anchors->AnchorCount() - 1, 0, false);
  SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(this));
}

// ---------------------------------------------------------------------------
// Outline

void CEditFrame::MirrorSelection(double sx, double sy) {
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  WaitCursor wait;
  if (HasGlyph()) {
    GLYPH* g = Glyph();
    // Without a selection the command mirrors the whole glyph; the flag picks both the box to
    // centre on and the mode of ScaleSelection.
    const bool whole = !g->IsAnySelected();
    SRECT box;  // empty
    if (!whole) {
      // Works on a copy of the view's transform with its screen map removed, so the bounds are not
      // scaled by the zoom and the view's own transform stays as it is.
      VIEWXFORM units = view->view;
      units.map = nullptr;
      g->SelectionViewBounds(&units, &box);
    } else {
      g->GetBoundingRect(&box, std::max(0, view->view.master));
    }
    // Rounds the box centre to a whole unit, with halves going down: from 0 to 101 the middle is
    // 50.5, and ceil(50.5 - 0.5) gives 50. A centre of 50.6 gives 51.
    const SPOINT centre(int16(std::ceil((box.xmin + box.xmax) * 0.5 - 0.5)),
                        int16(std::ceil((box.ymin + box.ymax) * 0.5 - 0.5)));
    ScaleSelection(g, &view->view, sx, sy, centre, whole ? 1 : 0);
    g->Changed();
  }
  AnnounceChanged();
}

// Turns 3 screen pixels into font units at the current zoom. A scale of 0.5 gives 6; 4 gives 0.75,
// cut to 0 and raised to 1; 0.01 gives 300, held at 100. Without a map the scale counts as 1,
// which gives 3. The sign of the scale is dropped, since only its size matters.
int CEditFrame::SnapTolerance() const {
  const double scale = view && view->map ? std::fabs(view->map->scaleX) : 1.0;
  const double t = scale > 0 ? 3.0 / scale : 100.0;
  // Compares before converting, because a tiny scale can make t too large for an int.
  return std::clamp(t >= 100.0 ? 100 : int(t), 1, 100);
}

void CEditFrame::SnapToGuides() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  WaitCursor wait;
  g->ResetActiveNode();
  ::SnapToGuides(g, &view->view, SnapTolerance(), GLYPH::kSnapGuides);
  g->Changed();
  AnnounceChanged();
}

// The outline operations of the Outline and Hints menus: each takes the
// glyph's undo snapshot, changes the glyph and announces the change.

void CEditFrame::DecomposeGlyph() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  FONT* font = Font();
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  WaitCursor wait;
  // Makes the same call as CopyGlyph, but on the glyph itself, so here the components really are
  // replaced by their outlines.
  g->Decompose(font->glyphs.get(), 1);
  AnnounceChanged();
}

void CEditFrame::CheckConnections() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  WaitCursor wait;
  g->UpdateAlignment(0);
  g->Changed();
  AnnounceChanged();
}

void CEditFrame::ReverseAll() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  WaitCursor wait;
  g->ReverseAll();
  // Reversing changes the order of the nodes, while links refer to nodes by number, so the hints
  // are checked afterwards.
  g->CheckHintsValid();
  g->Changed();
  AnnounceChanged();
}

void CEditFrame::JoinAll() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  if (HasLockFlag(kLockOutline)) return;
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  g->ResetActiveNode();
  // The glyph is marked as changed only when something was joined; the closing notice is sent in
  // both cases.
  if (::JoinAll(g, &view->view, 0)) g->Changed();
  AnnounceChanged();
}

void CEditFrame::ConvertCurves(bool trueType) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  AnnounceChange(UNDOKIND_OUTLINECOMMAND);
  WaitCursor wait;
  g->Changed();
  if (trueType)
    ToTrueTypeCurves(g);
  else
    ToType1Curves(g);
  AnnounceChanged();
}

void CEditFrame::OptimizeOutline() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  // A negative view master means no single one is shown; the first master is used then.
  const int m = std::max(0, view->view.master);
  if (g->count < 1) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  WaitCursor wait;
  g->ResetActiveNode();
  OPTIMIZER optimizer;
  optimizer.SetLevels(g_options ? g_options->exportSettings.OptimizeReduce : 2,
                      g_options ? g_options->exportSettings.OptimizeAlign : 2);
  // Links hold node numbers, which the optimiser changes.
  if (g->hints) g->hints->BeginEdit(g);
  optimizer.Attach(g);
  optimizer.Run(m);
  // Closes the bracket opened before the optimiser was attached. Both calls are needed, and only
  // after the run are the final node numbers known.
  if (g->hints) g->hints->EndEdit(g);
  g->Changed();
  AnnounceChanged();
}

// Works in three stages: a dialog sets up `op`, which makes the new outline for one master;
// RunOnEveryMaster applies it to the masters and combines the results; only a complete result is
// written to the glyph. Until then the glyph is unchanged and has no undo step.
void CEditFrame::ReplaceOnEveryMaster(bool expand) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  if (g->count < 1 || HasLockFlag(kLockOutline)) return;
  std::function<std::unique_ptr<CONTOUR>(int)> op;
  if (expand) {
    CStrokeOptions dlg(this);
    dlg.LoadOptions();
    const int answer = dlg.DoModal();
    if (view) view->setFocus();
    if (answer != win32::IDOK) return;
    // The options are stored only after OK, so a cancelled dialog leaves the remembered settings
    // alone.
    dlg.StoreOptions();
    op = [g](int master) { return ExpandStrokes(g, master, 0); };
  } else {
    CParallelDlg dlg(this);
    const int answer = dlg.DoModal();
    if (view) view->setFocus();
    if (answer != win32::IDOK) return;
    // Packs the horizontal offset into the low 16 bits and the vertical one into the high 16.
    // Offsets 20 and -10 give 0xFFF60014. Without the uint16 casts the sign bits of a negative
    // horizontal offset would overwrite the vertical half.
    const uint32 offsets = uint32(uint16(CParallelDlg::horizontal)) |
                           (uint32(uint16(CParallelDlg::VerticalOffset())) << 16);
    const int side = CParallelDlg::side;
    const int drop = CParallelDlg::removeOriginal ? kParallelDropSource : 0;
    const bool closed = CParallelDlg::closedContour != 0;
    // Captures the dialog's choices by value, since the operation runs after the dialog is gone.
    op = [g, offsets, side, drop, closed](int master) -> std::unique_ptr<CONTOUR> {
      std::unique_ptr<CONTOUR> out =
          MakeParallelPath(g, master, offsets, (side == 0 ? kParallelLeft : 0) | drop);
      // Side 0 asks for the left path alone and 2 for both; other values keep the single path made
      // without the left flag. For both sides the left path is made second and without the source,
      // so the original outline is not added twice.
      if (side != 2 || !out) return out;
      std::unique_ptr<CONTOUR> left =
          MakeParallelPath(g, master, offsets, kParallelLeft | kParallelDropSource);
      if (!left) return nullptr;
      // Both sides of one open contour joined into one closed contour.
      if (closed && out->GetContoursNumber() == 1 && left->GetContoursNumber() == 1 &&
          out->count > 0 && left->count > 0 && (out->GetNode(0)->header & nOPEN)) {
        // Two headers turn the two paths into one closed contour: the first path loses its open
        // flag, and the start node of the second becomes a line, so its nodes continue the contour
        // instead of beginning another.
        out->GetNode(0)->header &= uint16(~nOPEN);
        NODE* move = left->GetNode(0);
        move->header = uint16((move->header & ~0xFF & ~nOPEN) | nLINE);
      }
      out->AppendNodeRecords(left.get(), 0, left->count);
      return out;
    };
  }
  bool differs = false;
  std::unique_ptr<CONTOUR> result;
  {
    // The inner scope ends the wait cursor before a message box can appear.
    WaitCursor wait;
    result = RunOnEveryMaster(g, op, &differs);
  }
  if (!result) {
    // Nothing is written: the masters' results differ in structure, or
    // a result leaves the coordinate range.
    if (differs)
      QMessageBox::warning(this, QStringLiteral("Korvane"),
                           QStringLiteral("The result differs in structure between masters; "
                                          "the glyph was not changed."));
    return;
  }
  AnnounceChange(UNDOKIND_OUTLINE);
  g->ResetActiveNode();
  if (g->hints) g->hints->BeginEdit(g);
  // The qualified call replaces the contour part only, so the glyph's other data stays. It stands
  // between BeginEdit and EndEdit because the nodes, and with them the numbers that links hold,
  // are new.
  g->CONTOUR::Assign(*result);
  if (g->hints) g->hints->EndEdit(g);
  g->DropTrueType();
  UpdateNodeFlags(g, nullptr);
  g->Changed();
  AnnounceChanged();
}

void CEditFrame::ConvertHints(bool toLinks) {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  const int m = std::max(0, view->view.master);
  AnnounceChange(UNDOKIND_GLYPHDATA);
  if (g->hints) {
    // Only the way to links works from one master; converting back takes none. A glyph without
    // hint data passes through unchanged.
    if (toLinks)
      g->hints->HintsToLinks(g, 0, 0, m);
    else
      g->hints->LinksToHints(g);
    g->CheckHintsValid();
  }
  AnnounceChanged();
}

void CEditFrame::SelectionToComponent() {
  if (!HasGlyph() || HasLockFlag(kLockOutline)) return;
  GLYPH* g = Glyph();
  FONT* font = Font();
  // With nothing to extract, the command ends before the change is announced.
  std::unique_ptr<CONTOUR> part(ExtractSelection(g));
  if (!part) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  uint32 offsets[kMaxMasters] = {};
  // Looks for a glyph that already has this shape, so the selection can become a reference to it.
  // A negative answer means none was found; otherwise `offsets` tells where the component has to
  // lie in each master.
  int32 base = font->FindGlyphWithShape(part.get(), GlyphIndex(), offsets);
  bool created = false;
  if (base < 0) {
    auto made = std::make_unique<GLYPH>(g->masters);
    made->AssignFrom(part.get());
    made->UnselectAll();
    // The new glyph takes over this glyph's metrics, master by master.
    for (int m = 0; m < g->masters; m++) made->Metrics(m) = g->Metrics(m);
    std::string name;
    font->MakeUniqueGlyphName(font->GlyphCount(), &name, false);
    // AddGlyph takes ownership, so the address is kept to find the glyph again by comparing
    // pointers.
    made->SetGlyphName(name.c_str());
    // The font places it by its chart; its index is wherever it went.
    const GLYPH* added = made.get();
    font->AddGlyph(std::move(made), 0);
    for (int32 i = 0; i < font->GlyphCount() && base < 0; i++)
      if (font->GetGlyph(i) == added) base = i;
    if (base < 0) return;
    // The new glyph holds the nodes at their original coordinates, so its component belongs at
    // offset 0; values left by the search are wiped.
    std::fill(std::begin(offsets), std::end(offsets), 0u);
    created = true;
  }
  ::DeleteSelection(g, &view->view);
  g->ResetActiveNode();
  font->AddComponent(g, base, nullptr, offsets, 0);
  g->Changed();
  font->modified = 1;
  // Only a newly made glyph alters the font's glyph set, so reusing an existing one sends no such
  // message.
  if (created) SendToMain(UM_GLYPHSETCHANGED, WParam(-1), GLYPHSET_CELLMAP);
  AnnounceChanged();
  win::SendMessage(this, UM_PROPERTIES, 0, PtrParam(view));
}

// ---------------------------------------------------------------------------
// Masters

void CEditFrame::ExpandMaster() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  const int m = view->view.master;
  // Refuses a font with one master, which has nothing to expand into, and a view that shows no
  // definite master.
  if (g->masters < 2 || m < 0 || m >= g->masters) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  g->ExpandMaster(m);
  if (g->hints) g->hints->ExpandMaster(m);
  // Outline and hints were expanded above; the width follows here. Only x is copied, so the other
  // metrics value of each master stays.
  for (int k = 0; k < g->masters; k++) g->Metrics(k).x = g->Metrics(m).x;
  g->Changed();
  AnnounceChanged();
}

void CEditFrame::MaskWidthToGlyph() {
  if (!HasGlyph()) return;
  GLYPH* g = Glyph();
  const int m = view->view.master;
  const MASKMETRICS& maskMetrics = g->maskMetrics;
  // Checks the view's master itself, which the menu rule does not do: with a negative one the
  // command does nothing. Otherwise only that master's width changes.
  if (!g->mask || maskMetrics[0].x == kMaskMetricsUnset || m < 0 || m >= g->masters) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  g->Metrics(m).x = maskMetrics[m].x;
  AnnounceChanged();
}

// ---------------------------------------------------------------------------
// Add Component

void CEditFrame::AddComponent() {
  if (!HasGlyph()) return;
  FONT* font = Font();
  const int index = GlyphIndex();
  // The picker offers no creation; the other pickers keep their choice.
  const int create = CGetGlyphDlg::CreateMissing();
  {
    CGetGlyphDlgComposite picker(this, font, index);
    // CreateMissing() gives access to a setting shared by the pickers. It is switched off for this
    // dialog and put back below whether the user accepts or cancels.
    CGetGlyphDlg::CreateMissing() = 0;
    if (picker.DoModal() == win32::IDOK) {
      GLYPH* g = Glyph();
      const int base = picker.resultGlyph;
      // A trial call that asks whether the font accepts this component. A refused choice therefore
      // leaves no undo step.
      if (font->AddComponent(g, base, nullptr, nullptr, kAddComponentTestOnly)) {
        AnnounceChange(UNDOKIND_OUTLINE);
        uint32 offsets[kMaxMasters] = {};
        // Uses the packing of the parallel path offsets, x low and y high: 50 and -20 give
        // 0xFFEC0032. Every master gets the same offset.
        const uint32 packed = uint32(uint16(int16(picker.offsetX))) | (uint32(uint16(int16(picker.offsetY))) << 16);
        for (int m = 0; m < g->masters; m++) offsets[m] = packed;
        // A glyph with neither nodes nor components has no content that its width belongs to, so
        // it takes the widths along with its first component; otherwise its own widths stay.
        const int flags =
            (g->count == 0 && !g->HasData(GLYPH::kDataComponents)) ? kAddComponentWidths : 0;
        font->AddComponent(g, base, nullptr, offsets, flags);
        g->Changed();
        font->modified = 1;
        AnnounceChanged();
      }
    }
  }
  CGetGlyphDlg::CreateMissing() = create;
  if (view) view->setFocus();
}
