/*
 * Checks how a glyph is turned into snapshot bytes and back, and how UNDOSTORE uses such snapshots
 * for undo and redo. One list serves all the glyphs of a font, each entry marked with its glyph's
 * key. Remember stores the state before a change; the first Undo adds the present state so that
 * Redo can return to it, and pos in that newest entry counts the steps taken back, with -1 while
 * nothing is undone. The tests use the glyph's name as its state, so a restored glyph is known by
 * its name.
 */
#include "model/undostore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/glyphparts_fixture.h"

namespace {

// A glyph that carries something in every part the snapshot holds.
std::unique_ptr<GLYPH> RichGlyph() {
  // The four nodes are a move, a line, a curve and a line; two are marked as selected, because the
  // selection is part of the snapshot too.
  auto g = std::make_unique<GLYPH>(1);
  fixture::AddNode(*g, nMOVE, {SPOINT(10, 20)});
  fixture::AddNode(*g, nLINE, {SPOINT(300, 20)});
  fixture::AddCurve(*g, SPOINT(300, 400), SPOINT(320, 100), SPOINT(320, 300));
  fixture::AddNode(*g, nLINE, {SPOINT(10, 400)});
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(3)->header |= nSELECTED;
  g->SetGlyphName("Aring");
  g->AddUnicode(0x00C5);
  g->AddUnicode(0x212B);
  g->SetNote("a note");
  g->Metrics(0) = SPOINT(640, 1000);
  g->hints = std::make_unique<GLYPHHINTS>(1);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 3};
  g->hints->hLinks->Append(&link, 1);
  g->mask = std::make_unique<CONTOUR>(1);
  fixture::AddNode(*g->mask, nMOVE, {SPOINT(1, 2)});
  fixture::AddNode(*g->mask, nLINE, {SPOINT(3, 4)});
  g->maskMetrics[0] = SPOINT(500, 0);
  g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  std::strcpy(a.name, "top");
  a.x.value = 150;
  a.y.value = 700;
  g->anchors->anchors.push_back(a);
  g->mark = 3;
  g->customData = {'x', 'y', 'z'};
  g->drawing = {7, 9};
  g->rpoint = SPOINT(-5, 6);
  g->state = 0xC0000004u | 0x5;
  g->activeNode = 2;
  g->activePart = 1;
  return g;
}

// Copies the bytes into a vector, so that snapshots can be compared, cut and altered.
std::vector<uint8> Snapshot(const GLYPH* g) {
  int32 size = 0;
  HEAPBYTES bytes = WriteGlyphSnapshot(g, &size);
  std::vector<uint8> v(bytes.get(), bytes.get() + size);
  return v;
}

std::unique_ptr<GLYPH> Named(const char* name) {
  auto g = std::make_unique<GLYPH>(1);
  fixture::AddNode(*g, nMOVE, {SPOINT(0, 0)});
  g->SetGlyphName(name);
  return g;
}

// Takes over the glyph and frees it on return; the name is copied into the string first. No glyph
// and no name both give "(null)".
std::string NameOf(std::unique_ptr<GLYPH> g) {
  return g && g->GetName() ? g->GetName() : "(null)";
}

int EntriesOf(const UNDOSTORE& u, int key) {
  int n = 0;
  for (int i = 0; i < u.count; ++i) n += u.entries[i].key == key;
  return n;
}

}  // namespace

TEST(GlyphSnapshot, EveryPartComesBack) {
  auto g = RichGlyph();
  std::vector<uint8> bytes = Snapshot(g.get());
  ASSERT_FALSE(bytes.empty());
  std::unique_ptr<GLYPH> back = ReadGlyphSnapshot(bytes.data(), int32(bytes.size()));
  ASSERT_NE(back, nullptr);
  // Equal bytes show that the reader lost nothing the writer had stored. A member the writer
  // leaves out would pass this check, which is why single members are compared as well.
  EXPECT_EQ(Snapshot(back.get()), bytes);  // the same glyph writes the same bytes
  EXPECT_STREQ(back->GetName(), "Aring");
  EXPECT_EQ(back->count, 4);
  EXPECT_EQ(back->GetNode(1)->header & nSELECTED, nSELECTED);
  EXPECT_EQ(back->GetNode(2)->header & nSELECTED, 0);
  EXPECT_EQ(back->GetUnicode(1), 0x212B);
  EXPECT_STREQ(back->note.get(), "a note");
  ASSERT_NE(back->hints, nullptr);
  ASSERT_NE(back->hints->hLinks, nullptr);
  EXPECT_EQ(back->hints->hLinks->items[0].node2, 3);
  ASSERT_NE(back->mask, nullptr);
  EXPECT_EQ(back->mask->count, 2);
  EXPECT_EQ(back->maskMetrics[0].x, 500);
  ASSERT_NE(back->anchors, nullptr);
  EXPECT_STREQ(back->anchors->anchors[0].name, "top");
  EXPECT_EQ(back->mark, 3);
  ASSERT_EQ(back->customData.size(), 3u);
  EXPECT_EQ(std::memcmp(back->customData.data(), "xyz", 3), 0);
  ASSERT_EQ(back->drawing.size(), 2u);
  EXPECT_EQ(back->drawing[1], 9);
  EXPECT_EQ(back->rpoint.x, -5);
  EXPECT_EQ(back->state, g->state);
  EXPECT_EQ(back->activeNode, 2);
  // The kind belongs to the store's entry, not to the snapshot, so a glyph read directly has -1.
  EXPECT_EQ(back->undoKind, -1);

  // A glyph with one Unicode value and no parts.
  auto plain = Named("A");
  plain->AddUnicode(0x41);
  bytes = Snapshot(plain.get());
  std::unique_ptr<GLYPH> p = ReadGlyphSnapshot(bytes.data(), int32(bytes.size()));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetUnicode(0), 0x41);
  EXPECT_EQ(p->mask, nullptr);
  EXPECT_EQ(p->anchors, nullptr);
  EXPECT_EQ(Snapshot(p.get()), bytes);
}

TEST(GlyphSnapshot, DamagedSnapshotsGiveNothing) {
  // Starts at -1 so that the 0 below is known to have been written by the call.
  int32 size = -1;
  EXPECT_EQ(WriteGlyphSnapshot(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(ReadGlyphSnapshot(nullptr, 10), nullptr);
  auto g = RichGlyph();
  std::vector<uint8> bytes = Snapshot(g.get());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8> part(bytes.begin(), bytes.begin() + cut);
    // An empty vector may have a pointer that is not null, so the null case is passed explicitly.
    EXPECT_EQ(ReadGlyphSnapshot(part.empty() ? nullptr : part.data(), int32(part.size())), nullptr)
        << cut;
  }
  bytes[0] = 2;  // not the glyph stream's signature
  EXPECT_EQ(ReadGlyphSnapshot(bytes.data(), int32(bytes.size())), nullptr);
}

// Follows the list S0, S1 and, after the first Undo, S2. With pos 1 the glyph shows S1, with pos 2
// it shows S0, and with pos 0 it is back at S2.
TEST(UndoStore, WorkedSequenceForOneGlyph) {
  UNDOSTORE u;
  auto g = Named("S0");
  u.Remember(g.get(), 5, 10);
  EXPECT_EQ(u.CanUndo(5), 1);
  EXPECT_EQ(u.CanRedo(5), 0);
  g->SetGlyphName("S1");
  u.Remember(g.get(), 5, 11);
  g->SetGlyphName("S2");

  std::unique_ptr<GLYPH> r = u.Undo(g.get(), 5);
  ASSERT_NE(r, nullptr);
  // Undo reports the kind of the change it takes back: 11 was remembered just before S1 became S2.
  EXPECT_EQ(r->undoKind, 11);
  EXPECT_EQ(NameOf(std::move(r)), "S1");
  EXPECT_EQ(u.count, 3);  // the present state was saved for redo
  EXPECT_EQ(u.entries[2].pos, 1);
  EXPECT_EQ(u.CanRedo(5), 1);
  g->SetGlyphName("S1");

  r = u.Undo(g.get(), 5);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->undoKind, 10);
  EXPECT_EQ(NameOf(std::move(r)), "S0");
  EXPECT_EQ(u.entries[2].pos, 2);
  EXPECT_EQ(u.CanUndo(5), 0);

  // Nothing older: the store stays as it is.
  EXPECT_EQ(u.Undo(g.get(), 5), nullptr);
  EXPECT_EQ(u.count, 3);
  EXPECT_EQ(u.entries[2].pos, 2);

  r = u.Redo(5);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->undoKind, -1);
  EXPECT_EQ(NameOf(std::move(r)), "S1");
  EXPECT_EQ(u.entries[2].pos, 1);
  // No glyph is passed to Redo, as the newest state was already saved by the first Undo.
  EXPECT_EQ(NameOf(u.Redo(5)), "S2");
  EXPECT_EQ(u.entries[2].pos, 0);
  EXPECT_EQ(u.CanRedo(5), 0);
  EXPECT_EQ(u.Redo(5), nullptr);

  // Back to S1 and a change there: S2 goes, S0 and S1 stay, nothing new.
  g->SetGlyphName("S2");
  EXPECT_EQ(NameOf(u.Undo(g.get(), 5)), "S1");
  // The present state S2 is still the newest entry from the earlier Undo, so it is not saved a
  // second time.
  EXPECT_EQ(u.count, 3);
  g->SetGlyphName("S1");
  u.Remember(g.get(), 5, 12);
  // S1 is already stored as the state before this change. The entry keeps its kind 11, so the 12
  // passed in is not used.
  ASSERT_EQ(u.count, 2);
  EXPECT_EQ(u.entries[1].pos, -1);
  EXPECT_EQ(u.entries[1].kind, 11);
  EXPECT_EQ(u.CanRedo(5), 0);
  g->SetGlyphName("S3");
  EXPECT_EQ(NameOf(u.Undo(g.get(), 5)), "S1");
}

TEST(UndoStore, ChangeAfterTwoUndosAndOneRedo) {
  UNDOSTORE u;
  auto g = Named("S0");
  u.Remember(g.get(), 1, 0);
  g->SetGlyphName("S1");
  u.Remember(g.get(), 1, 0);
  g->SetGlyphName("S2");
  u.Undo(g.get(), 1);
  u.Undo(g.get(), 1);
  u.Redo(1);  // the glyph shows S1
  u.Remember(g.get(), 1, 0);
  // Two Undos and one Redo leave pos at 1, so S2 is dropped and S1 becomes the newest entry, ready
  // to be undone to.
  ASSERT_EQ(u.count, 2);
  std::unique_ptr<GLYPH> s1(ReadGlyphSnapshot(u.entries[1].data.get(), u.entries[1].size));
  EXPECT_STREQ(s1->GetName(), "S1");
  EXPECT_EQ(u.entries[1].pos, -1);
}

TEST(UndoStore, ChangeWithoutSnapshotAfterAnUndo) {
  // S0 -> S1 by an edit, Undo back to S0, then S2 by a change that took no
  // snapshot (a batch run): the next edit's Undo gives S2, then S0; nothing
  // is left to redo.
  UNDOSTORE u;
  auto g = Named("S0");
  u.Remember(g.get(), 1, 0);
  g->SetGlyphName("S1");
  std::unique_ptr<GLYPH> r = u.Undo(g.get(), 1);
  ASSERT_TRUE(r);
  g->SetGlyphName("S2");
  // Without Settle the store would still take the glyph to show S0, and the next Remember would
  // keep that entry and store nothing, so S2 would be lost.
  u.Settle(1);
  EXPECT_EQ(u.CanRedo(1), 0);
  u.Remember(g.get(), 1, 0);
  g->SetGlyphName("S3");
  r = u.Undo(g.get(), 1);
  ASSERT_TRUE(r);
  EXPECT_STREQ(r->GetName(), "S2");
  g->SetGlyphName("S2");
  r = u.Undo(g.get(), 1);
  ASSERT_TRUE(r);
  EXPECT_STREQ(r->GetName(), "S0");
  // Nothing undone: settling changes nothing.
  UNDOSTORE v;
  v.Remember(g.get(), 2, 0);
  v.Settle(2);
  // A glyph without entries is accepted and nothing happens.
  v.Settle(7);
  EXPECT_EQ(v.count, 1);
  EXPECT_EQ(v.CanUndo(2), 1);
}

TEST(UndoStore, UndoAndRedoArePerGlyph) {
  UNDOSTORE u;
  auto a = Named("A0");
  auto b = Named("B0");
  u.Remember(a.get(), 1, 0);
  u.Remember(b.get(), 2, 0);
  a->SetGlyphName("A1");
  u.Remember(a.get(), 1, 0);
  b->SetGlyphName("B1");
  a->SetGlyphName("A2");
  EXPECT_EQ(NameOf(u.Undo(a.get(), 1)), "A1");
  EXPECT_EQ(NameOf(u.Undo(b.get(), 2)), "B0");
  EXPECT_EQ(NameOf(u.Undo(a.get(), 1)), "A0");
  EXPECT_EQ(u.CanUndo(2), 0);
  EXPECT_EQ(NameOf(u.Redo(2)), "B1");
  EXPECT_EQ(NameOf(u.Redo(1)), "A1");
  EXPECT_EQ(u.CanUndo(3), 0);
  EXPECT_EQ(u.Undo(a.get(), 3), nullptr);
  EXPECT_EQ(u.Undo(a.get(), -1), nullptr);
  u.Remember(a.get(), -1, 0);
  // Three remembered states and the two saved by the first Undo of each glyph; the calls with key
  // 3 or -1 have added nothing.
  EXPECT_EQ(u.count, 5);
}

TEST(UndoStore, SingleSnapshotAndFailedRestore) {
  UNDOSTORE u;
  auto g = Named("G0");
  u.Remember(g.get(), 4, 1);
  EXPECT_EQ(u.CanUndo(4), 1);
  EXPECT_EQ(u.CanRedo(4), 0);
  g->SetGlyphName("G1");
  EXPECT_EQ(NameOf(u.Undo(g.get(), 4)), "G0");
  EXPECT_EQ(u.CanRedo(4), 1);
  EXPECT_EQ(EntriesOf(u, 4), 2);

  // A glyph index without a glyph: an empty snapshot, which cannot be
  // restored; undoing to it changes nothing in the store.
  u.Remember(nullptr, 8, 2);
  EXPECT_EQ(u.entries[u.count - 1].size, 0);
  EXPECT_EQ(u.CanUndo(8), 1);
  int before = u.count;
  EXPECT_EQ(u.Undo(g.get(), 8), nullptr);
  // The failed Undo must not leave the present state behind, or a Redo would be offered for a step
  // that was never taken.
  EXPECT_EQ(u.count, before);
  EXPECT_EQ(u.entries[u.count - 1].pos, -1);
  EXPECT_EQ(u.CanRedo(8), 0);
}

TEST(UndoStore, FourHundredSnapshotsPerFont) {
  UNDOSTORE u;
  auto g = Named("x");
  u.Remember(g.get(), 1, 0);  // the font's oldest snapshot
  for (int i = 0; i < 399; ++i) {
    u.Remember(g.get(), 2, 0);
  }
  EXPECT_EQ(u.count, 400);
  EXPECT_EQ(u.CanUndo(1), 1);
  // The limit is for the whole font, so the entry that goes is the oldest of the list, whichever
  // glyph it belongs to.
  u.Remember(g.get(), 2, 0);  // the 401st drops glyph 1's snapshot
  EXPECT_EQ(u.count, 400);
  EXPECT_EQ(u.CanUndo(1), 0);
  EXPECT_EQ(EntriesOf(u, 2), 400);

  // Undo on a full store: the state saved for redo pushes out the oldest.
  UNDOSTORE v;
  auto h = Named("H0");
  v.Remember(h.get(), 3, 0);
  for (int i = 0; i < 399; ++i) v.Remember(g.get(), 4, 0);
  h->SetGlyphName("H1");
  // H0 is the very entry pushed out when H1 is saved, so it has to be restored before the list is
  // shortened.
  EXPECT_EQ(NameOf(v.Undo(h.get(), 3)), "H0");
  EXPECT_EQ(v.count, 400);
  EXPECT_EQ(v.entries[0].key, 4);
  EXPECT_EQ(v.CanUndo(3), 0);
  EXPECT_EQ(NameOf(v.Redo(3)), "H1");
  // A change now starts the glyph's history again from the shown state.
  v.Remember(h.get(), 3, 0);
  EXPECT_EQ(EntriesOf(v, 3), 1);
  EXPECT_EQ(v.CanUndo(3), 1);
}

TEST(UndoStore, KeysFollowTheGlyphList) {
  auto g = Named("k");
  UNDOSTORE u;
  for (int key : {3, 5, 6, 7, 9, 4}) u.Remember(g.get(), key, int16(key));
  // Both ends are included: keys 5, 6 and 7 go, and key 9 drops by 3 to 6 as the glyphs behind the
  // gap move up. The kind, set equal to the old key, shows that it is the same entry.
  u.RemoveRange(5, 7);
  ASSERT_EQ(u.count, 3);
  EXPECT_EQ(u.entries[0].key, 3);
  EXPECT_EQ(u.entries[1].key, 6);
  EXPECT_EQ(u.entries[1].kind, 9);
  EXPECT_EQ(u.entries[2].key, 4);

  UNDOSTORE r;
  for (int key : {0, 1, 0, 2}) r.Remember(g.get(), key, int16(10 + key));
  const int32 table[] = {-1, 5, 0};
  // The table is indexed by the old key and gives the new one, with -1 for a glyph that is gone:
  // both entries of key 0 are dropped, 1 becomes 5 and 2 becomes 0.
  r.RemapKeys(table, 3);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.entries[0].key, 5);
  EXPECT_EQ(r.entries[0].kind, 11);
  EXPECT_EQ(r.entries[1].key, 0);
  const int32 swap[] = {7, 1, 2, 3, 4, 0};
  // Each key is mapped once from its old value: 5 becomes 0 and 0 becomes 7, without the new 0
  // being mapped again.
  r.MapKeys(swap, 6);
  EXPECT_EQ(r.entries[0].key, 0);
  EXPECT_EQ(r.entries[1].key, 7);
  const int32 tooShort[] = {1};
  r.MapKeys(tooShort, 1);  // key 7 is not covered: dropped
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.entries[0].key, 1);

  UNDOSTORE s;
  for (int key : {1, 2, 1, 3}) s.Remember(g.get(), key, 0);
  // Both keys change in one pass, so the list 1, 2, 1, 3 becomes 2, 1, 2, 3.
  s.SwapKeys(1, 2);
  EXPECT_EQ(s.entries[0].key, 2);
  EXPECT_EQ(s.entries[1].key, 1);
  EXPECT_EQ(s.entries[2].key, 2);
  EXPECT_EQ(s.entries[3].key, 3);
  s.Forget(2, 1);  // entries of glyph 2 from list position 1 on
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.entries[0].key, 2);
  // A negative position counts as the start of the list, so the last entry of glyph 2 goes as
  // well.
  s.Forget(2, -4);
  EXPECT_EQ(EntriesOf(s, 2), 0);
  s.Clear();
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.CanUndo(1), 0);
}
