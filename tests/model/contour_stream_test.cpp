// CONTOUR's stream form.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/bytestream.h"
#include "model/contour.h"
#include "outline/outline_build.h"

using namespace testing_outline;
using Bytes = std::vector<int>;
using Lines = std::vector<std::string>;

namespace {

Bytes Written(const CONTOUR& c) {
  BYTESTREAM s(16);
  s.growable = 1;
  c.Write(s);
  return Bytes(s.data, s.data + s.Length());
}

bool ReadBytes(CONTOUR& c, const Bytes& b, int* consumed = nullptr) {
  std::vector<uint8> raw(b.begin(), b.end());
  BYTESTREAM s;
  s.Attach(raw.data(), int32(raw.size()));
  bool ok = c.Read(s);
  if (consumed) *consumed = s.Length();
  return ok;
}

}  // namespace

TEST(ContourStream, EmptyOutline) {
  CONTOUR c(4);
  EXPECT_EQ(Written(c), (Bytes{143, 139, 139}));
  CONTOUR r;
  Move(r, 1, 1);
  EXPECT_TRUE(ReadBytes(r, Written(c)));
  EXPECT_EQ(r.masters, 4);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.data, nullptr);
}

TEST(ContourStream, SquareInDifferences) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 100, 0);
  Line(c, 100, 100);
  Line(c, 0, 100);
  EXPECT_EQ(Written(c), (Bytes{140, 163, 143, 0, 139, 139, 1, 239, 139, 1, 139, 239, 1, 39, 139}));
}

TEST(ContourStream, EachMasterHasItsOwnPreviousPoint) {
  CONTOUR c(2);
  Add(c, nMOVE, {{10, 20}}, 20, 20);
  Add(c, nLINE, {{15, 20}}, 20, 20);
  EXPECT_EQ(Written(c), (Bytes{141, 159, 141, 0, 149, 159, 169, 179, 1, 144, 139, 144, 139}));
}

TEST(ContourStream, FlagsTravelInTheCodeByteSelectionDoesNot) {
  CONTOUR c;
  Move(c, 0, 0, true);
  Add(c, uint16(nCURVE | nSELECTED | nSMOOTH), {{30, 30}, {10, 0}, {30, 10}});
  Bytes b = Written(c);
  EXPECT_EQ(b[3], 0x80);  // the open move
  EXPECT_EQ(b[6], 0x13);  // the smooth curve, its selection dropped
  CONTOUR r;
  ASSERT_TRUE(ReadBytes(r, b));
  EXPECT_EQ(Nodes(r), (Lines{"8011 0 0", "1023 30 30 10 0 30 10"}));
}

TEST(ContourStream, ReadingNormalises) {
  CONTOUR c;
  Move(c, 0, 0);
  c.GetNode(0)->header |= nSMOOTH;
  Off(c, 50, 50);
  Curve(c, 60, 60, 70, 50, 80, 0);  // an off-curve point before a curve
  Add(c, uint16(nLINE | nSMOOTH), {{40, -40}});
  Add(c, uint16(nLINE | nFIXED), {{0, -50}});  // the last line misses the start
  Move(c, 500, 0);
  c.GetNode(5)->header |= nSMOOTH;
  Curve(c, 550, -50, 600, -50, 600, 0);
  Add(c, uint16(nCURVE | nSMOOTH), {{500, 0}, {600, 100}, {500, 100}});  // ends on its start
  CONTOUR r;
  ASSERT_TRUE(ReadBytes(r, Written(c)));
  // A line after anything but a curve leaves no smooth joint behind it; a
  // contour that does not come back to its start has sharp ends.
  EXPECT_EQ(Nodes(r), (Lines{"0011 0 0", "0001 50 50", "0023 80 0 60 60 70 50", "0001 40 -40",
                             "0001 0 -50", "1011 500 0", "0023 600 0 550 -50 600 -50",
                             "1023 500 0 600 100 500 100"}));
  // The last curve of a contour keeps its own alignment even off the start.
  CONTOUR d;
  Move(d, 0, 0);
  d.GetNode(0)->header |= nSMOOTH;
  Line(d, 100, 0);
  Add(d, uint16(nCURVE | nSMOOTH), {{50, 50}, {100, 50}, {60, 50}});
  ASSERT_TRUE(ReadBytes(d, Written(d)));
  EXPECT_EQ(Nodes(d), (Lines{"0011 0 0", "0001 100 0", "1023 50 50 100 50 60 50"}));
}

// Write then read gives the same outline when it is unselected and already
// normalised.
TEST(ContourStream, RoundTripsForOneTwoAndSixteenMasters) {
  std::mt19937 rnd(7);
  for (int masters : {1, 2, 16}) {
    for (int round = 0; round < 20; ++round) {
      CONTOUR c(masters);
      const uint16 kinds[] = {nLINE, nCURVE, nOFF, nHIDDEN, nEMPTY};
      int nodes = 1 + int(rnd() % 60);
      uint8 buf[kMaxNodeBytes];
      NODE* n = reinterpret_cast<NODE*>(buf);
      for (int i = 0; i < nodes; ++i) {
        uint16 h = (i == 0 || rnd() % 8 == 0) ? nMOVE : kinds[rnd() % 5];
        h |= uint16((rnd() % 8) << 12);
        if (h == nMOVE && rnd() % 2) h |= nOPEN;
        n->header = h;
        for (int j = 0; j < n->PointCount(); ++j)
          for (int m = 0; m < masters; ++m)
            n->Point(j, m, masters) = SPOINT(int16(rnd()), int16(rnd() % 3 ? rnd() % 2000 : rnd()));
        c.AppendNodeRecord(n);
      }
      // One pass can leave work for the next (an off-curve point turned
      // into a line makes the node before it a line's predecessor):
      // normalise until nothing changes.
      for (int pass = 0; pass < 4; ++pass) {
        Bytes before(c.data, c.data + c.used);
        c.Normalize();
        if (before == Bytes(c.data, c.data + c.used)) break;
      }
      CONTOUR r;
      int consumed = 0;
      Bytes b = Written(c);
      b.push_back(77);  // whatever follows in the stream is left alone
      ASSERT_TRUE(ReadBytes(r, b, &consumed));
      EXPECT_EQ(consumed, int(b.size()) - 1);
      ASSERT_EQ(r.masters, masters);
      ASSERT_EQ(r.count, c.count);
      ASSERT_EQ(r.used, c.used);
      EXPECT_EQ(Bytes(r.data, r.data + r.used), Bytes(c.data, c.data + c.used)) << masters << " " << round;
      EXPECT_EQ(r.capacity, r.used);
    }
  }
}

TEST(ContourStream, DamagedStreamsLeaveAnEmptyOutline) {
  CONTOUR good;
  Move(good, 0, 0);
  Curve(good, 1, 2, 3, 4, 5, 6);
  const Bytes ok = Written(good);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"code above 5", {140, 147, 141, 0, 139, 139, 6, 139, 139}},
      {"nodes past the declared size", {140, 145, 141, 0, 139, 139, 3, 139, 139, 139, 139, 139, 139}},
      {"declared size larger than the nodes", {140, 147, 140, 0, 139, 139}},
      {"three masters", {142, 147, 140, 0, 139, 139, 139, 139, 139, 139}},
      {"seventeen masters", {156, 139, 139}},
      {"no masters", {139, 139, 139}},
      {"odd size", {140, 146, 140, 0, 139, 139}},
      {"negative count", {140, 145, 138, 0, 139, 139}},
      {"absurd size", {140, 255, 0x40, 0, 0, 0, 140, 0, 139, 139}},
      {"truncated", Bytes(ok.begin(), ok.end() - 3)},
      {"empty stream", {}},
  };
  for (const Case& k : cases) {
    CONTOUR r;
    Move(r, 9, 9);
    EXPECT_FALSE(ReadBytes(r, k.bytes)) << k.what;
    EXPECT_EQ(r.count, 0) << k.what;
    EXPECT_EQ(r.used, 0u) << k.what;
    EXPECT_EQ(r.data, nullptr) << k.what;
  }
  CONTOUR r;
  EXPECT_TRUE(ReadBytes(r, ok));
  EXPECT_TRUE(r.IsEqual(&good, -1, -1));
}

// Random and mutated streams: never a read outside the buffers, and an
// outline read as good is consistent with its own sizes.
TEST(ContourStream, HostileBytesNeverBreakTheReader) {
  std::mt19937 rnd(11);
  CONTOUR src(2);
  Add(src, nMOVE, {{10, 20}}, 3, 3);
  Add(src, nCURVE, {{300, -20}, {100, 900}, {-400, 7}}, 3, 3);
  Add(src, nOFF, {{1000, 1000}}, 3, 3);
  Add(src, nLINE, {{-30000, 30000}}, 3, 3);
  const Bytes good = Written(src);
  for (int round = 0; round < 3000; ++round) {
    Bytes b;
    if (round % 2) {
      b = good;
      for (int k = 0, n = 1 + int(rnd() % 4); k < n; ++k) b[rnd() % b.size()] = int(rnd() % 256);
      if (rnd() % 3 == 0) b.resize(rnd() % b.size());
    } else {
      b.resize(rnd() % 64);
      for (int& v : b) v = int(rnd() % 256);
    }
    CONTOUR r;
    if (ReadBytes(r, b)) {
      uint32 sum = 0;
      for (int i = 0; i < r.count; ++i) sum += r.GetNode(i)->Size(r.masters);
      EXPECT_EQ(sum, r.used);
      EXPECT_LE(r.used, r.capacity);
    } else {
      EXPECT_EQ(r.count, 0);
      EXPECT_EQ(r.data, nullptr);
    }
  }
}

TEST(ContourStream, KindsWithoutACodeTravelAsEmptyNodes) {
  CONTOUR c;
  Move(c, 1, 2);
  Add(c, 0x21, {{5, 5}});  // not a node kind of the outline
  Line(c, 3, 4);
  CONTOUR r;
  ASSERT_TRUE(ReadBytes(r, Written(c)));
  EXPECT_EQ(Nodes(r), (Lines{"0011 1 2", "0000", "0001 3 4"}));
}
