/*
 * Masters are corners of a box whose sides are the axes, so a weight is a product of one factor
 * per axis, and the way back is a sum of corner positions times weights. The arrays axes, mapCount
 * and designMap and the position slots of each master share one axis index, and axis changes must
 * keep them in step. Removal takes two calls, masters first, because renaming the surviving
 * masters still reads the axis records. Design values pass through designMap to a normalized
 * position, which the axis map then reshapes for the y weights only.
 */
#include "model/designspace.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "model/weightvector.h"

namespace {

// Copies at most size - 1 characters and terminates.
void CopyField(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  size_t n = src ? std::strlen(src) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Appends text to a zero-terminated buffer of size bytes, cutting it to fit.
void AppendField(char* dst, size_t size, const char* text) {
  if (size == 0 || !text) return;
  // The bounded scan keeps have at size - 1 or less even when no terminator is found, so the
  // subtraction below cannot wrap.
  size_t have = strnlen(dst, size - 1);
  size_t n = std::strlen(text);
  if (n > size - 1 - have) n = size - 1 - have;
  std::memcpy(dst + have, text, n);
  dst[have + n] = 0;
}

}  // namespace

// ---- MM_AXIS ----

MM_AXIS::MM_AXIS(const char* axisName) {
  std::memset(name, 0, sizeof name);
  std::memset(shortName, 0, sizeof shortName);
  std::memset(type, 0, sizeof type);
  if (axisName) {
    CopyField(name, sizeof name, axisName);
    CopyField(type, sizeof type, axisName);
    DeriveShortName(name, shortName);
  }
  // Two points, (0, 0) and (1000, 1000), make the y shaping an identity until the map is edited.
  IPOINT p(0, 0);
  map.Append(&p, 1);
  p = IPOINT(1000, 1000);
  map.Append(&p, 1);
}

void MM_AXIS::FreeMap() { map.Clear(); }

void MM_AXIS::DeriveShortName(const char* axisName, char out[6]) {
  std::memset(out, 0, 6);
  if (!axisName) return;
  static const char* const kKnown[][2] = {
      {"weight", "Wt"}, {"width", "Wd"}, {"opticalsize", "Op"}, {"serif", "Sr"}};
  for (const auto& k : kKnown) {
    if (strcasecmp(axisName, k[0]) == 0) {
      CopyField(out, 6, k[1]);
      return;
    }
  }
  // An empty name leaves out empty, and a one-character name gives one character, since the buffer
  // was zeroed first.
  out[0] = axisName[0];
  if (axisName[0]) out[1] = axisName[1];
}

// ---- MM_DESIGN ----

MM_DESIGN::MM_DESIGN() {
  CopyField(masters[0].name, sizeof masters[0].name, "Untitled");
  masters[0].number = 1;
}

MM_DESIGN::~MM_DESIGN() { FreeAxes(); }

void MM_DESIGN::FreeAxes() {
  for (std::unique_ptr<MM_AXIS>& axis : axes) axis.reset();  // its map goes with it
}

void MM_DESIGN::Assign(const MM_DESIGN& other) {
  // Without this test FreeAxes would destroy the records about to be copied.
  if (&other == this) return;
  FreeAxes();
  masterCount = other.masterCount;
  std::memcpy(masters, other.masters, sizeof masters);
  axisCount = other.axisCount;
  for (int a = 0; a < kMaxAxes; ++a) {
    if (a >= axisCount || !other.axes[a]) continue;
    axes[a] = std::make_unique<MM_AXIS>(other.axes[a]->name);
    axes[a]->map.Assign(other.axes[a]->map);
  }
  std::memcpy(mapCount, other.mapCount, sizeof mapCount);
  std::memcpy(designMap, other.designMap, sizeof designMap);
}

void MM_DESIGN::AddMaster(const double position[4]) {
  if (masterCount < 0 || masterCount >= kMaxMasters) return;
  MM_MASTER& m = masters[masterCount];
  std::memset(&m, 0, sizeof m);
  // Reads all four coordinates whatever the axis count, so the caller must supply four.
  for (int k = 0; k < kMaxAxes; ++k) m.position[k] = position[k];
  ++masterCount;
  m.number = masterCount;
  // The name is built from the axes present now, so a new axis must be counted before its masters
  // are added.
  NameMaster(masterCount - 1);
}

void MM_DESIGN::AddAxis(const char* axisName) {
  if (axisCount < 0 || axisCount >= kMaxAxes) return;
  int a = axisCount++;
  axes[a] = std::make_unique<MM_AXIS>(axisName);
  mapCount[a] = 2;
  std::memset(designMap[a], 0, sizeof designMap[a]);
  designMap[a][0][0] = 0.0;
  designMap[a][0][1] = 0.0;
  designMap[a][1][0] = 1000.0;
  designMap[a][1][1] = 1.0;

  // Taken before the loop because AddMaster raises masterCount; only the masters that existed
  // before are doubled.
  int n = masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  if (n == 1) {
    // The first axis of a single-master font: the new master sits at its far end.
    double pos[4] = {0.0, 0.0, 0.0, 0.0};
    pos[a] = 1.0;
    masters[0].position[a] = 0.0;
    AddMaster(pos);
    NameMaster(0);
    return;
  }
  // Each old master stays at 0 on the new axis and gets a copy at 1, appended in the same order.
  // Masters (0), (1) become (0,0), (1,0), (0,1), (1,1), so master i pairs with master i + n. The
  // old ones are renamed because their names now need the new axis too.
  for (int i = 0; i < n; ++i) {
    masters[i].position[a] = 0.0;
    double pos[4];
    for (int k = 0; k < kMaxAxes; ++k) pos[k] = masters[i].position[k];
    pos[a] = 1.0;
    AddMaster(pos);
    NameMaster(i);
  }
}

void MM_DESIGN::RemoveAxisMasters(int a) {
  if (a < 0 || a >= axisCount || a >= kMaxAxes) return;
  int n = masterCount < 0 ? 0 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  int kept = 0;
  // Keeps the masters not at 1.0 on the axis and closes the gaps in order. Removing axis 0 from
  // (0,0), (1,0), (0,1), (1,1) keeps the first and third, which end as (0) and (1) with numbers 1
  // and 2.
  for (int i = 0; i < n; ++i) {
    if (masters[i].position[a] == 1.0) continue;
    if (kept != i) masters[kept] = masters[i];
    ++kept;
  }
  for (int i = kept; i < n; ++i) std::memset(&masters[i], 0, sizeof masters[i]);
  masterCount = kept;

  // The axes the masters are named after once axis a is gone.
  const MM_AXIS* remaining[kMaxAxes] = {};
  int rc = 0;
  for (int k = 0; k < axisCount && k < kMaxAxes; ++k)
    if (k != a) remaining[rc++] = axes[k].get();

  for (int i = 0; i < kept; ++i) {
    MM_MASTER& m = masters[i];
    // After this shift position[k] belongs to remaining[k]. NameMaster would not do here: axes
    // still holds the removed axis, so it would pair positions with the wrong names.
    for (int k = a; k < kMaxAxes - 1; ++k) m.position[k] = m.position[k + 1];
    m.position[kMaxAxes - 1] = 0.0;
    // Keep the 1-based numbers in step with the records that moved down.
    m.number = i + 1;
    m.name[0] = 0;
    for (int k = 0; k < rc; ++k) {
      char shortName[6];
      if (remaining[k] && remaining[k]->shortName[0])
        CopyField(shortName, sizeof shortName, remaining[k]->shortName);
      else
        MM_AXIS::DeriveShortName(remaining[k] ? remaining[k]->name : nullptr, shortName);
      char piece[64];
      std::snprintf(piece, sizeof piece, "%s%.0f ", shortName, m.position[k]);
      AppendField(m.name, sizeof m.name, piece);
    }
  }
  if (kept == 1) CopyField(masters[0].name, sizeof masters[0].name, "Untitled");
}

void MM_DESIGN::RemoveAxisRecord(int a) {
  if (axisCount <= 0 || a < 0 || a >= axisCount || a >= kMaxAxes) return;
  axes[a].reset();
  int last = (axisCount > kMaxAxes ? kMaxAxes : axisCount) - 1;
  // Closes the gap in all three per-axis arrays, matching the shift RemoveAxisMasters made in the
  // master positions.
  for (int k = a; k < last; ++k) {
    axes[k] = std::move(axes[k + 1]);
    mapCount[k] = mapCount[k + 1];
    std::memcpy(designMap[k], designMap[k + 1], sizeof designMap[k]);
  }
  axes[last].reset();
  mapCount[last] = 0;
  std::memset(designMap[last], 0, sizeof designMap[last]);
  --axisCount;
}

// Rebuilds the name from scratch as short name, position and a space for each axis, for example
// "Wt0 Wd1 " with its trailing space.
void MM_DESIGN::NameMaster(int i) {
  if (i < 0 || i >= kMaxMasters) return;
  MM_MASTER& m = masters[i];
  m.name[0] = 0;
  for (int a = 0; a < axisCount && a < kMaxAxes; ++a) {
    EnsureShortName(a);
    char piece[64];
    std::snprintf(piece, sizeof piece, "%s%.0f ", axes[a] ? axes[a]->shortName : "",
                  m.position[a]);
    AppendField(m.name, sizeof m.name, piece);
  }
}

void MM_DESIGN::EnsureShortName(int a) {
  if (a < 0 || a >= kMaxAxes || !axes[a]) return;
  if (!axes[a]->shortName[0]) MM_AXIS::DeriveShortName(axes[a]->name, axes[a]->shortName);
}

int MM_DESIGN::FindAxis(const char* axisName) const {
  if (!axisName) return -1;
  for (int a = 0; a < axisCount && a < kMaxAxes; ++a)
    if (axes[a] && strcasecmp(axes[a]->name, axisName) == 0) return a;
  return -1;
}

int MM_DESIGN::MapPairs(int a) const {
  if (a < 0 || a >= kMaxAxes) return 0;
  int n = mapCount[a];
  // Clamping keeps the interpolation inside designMap whatever count was stored.
  return n < 0 ? 0 : n > kMaxMapPairs ? kMaxMapPairs : n;
}

double MM_DESIGN::DesignToNorm(int a, double d) const {
  int n = MapPairs(a);
  // Maps read from damaged files may be too short to interpolate.
  if (n == 0) return d / 1000.0;
  const double(*m)[2] = designMap[a];
  if (n == 1) return m[0][1];
  // Finds the first segment whose upper end reaches d, or else the last one. Values outside the
  // map are extrapolated, not clamped: with pairs (0, 0), (400, 0.5), (1000, 1), 700 gives 0.75
  // and 1300 gives 1.25.
  int k = 1;
  while (k < n - 1 && !(d <= m[k][0])) ++k;
  double dx = m[k][0] - m[k - 1][0];
  // Two pairs with the same design value would divide by zero; the lower pair's value is used.
  if (dx == 0.0) return m[k - 1][1];
  return m[k - 1][1] + (m[k][1] - m[k - 1][1]) * (d - m[k - 1][0]) / dx;
}

// Inverse of DesignToNorm, searching the normalized column, which must rise for the two to agree.
// With the pairs 0, 400, 1000 against 0, 0.5, 1, 0.75 gives 400 + 600 * 0.25 / 0.5 = 700.
double MM_DESIGN::NormToDesign(int a, double t) const {
  int n = MapPairs(a);
  if (n == 0) return t * 1000.0;
  const double(*m)[2] = designMap[a];
  if (n == 1) return m[0][0];
  int k = 1;
  while (k < n - 1 && !(t <= m[k][1])) ++k;
  double dy = m[k][1] - m[k - 1][1];
  if (dy == 0.0) return m[k - 1][0];
  return m[k - 1][0] + (m[k][0] - m[k - 1][0]) * (t - m[k - 1][1]) / dy;
}

double MM_DESIGN::MapAxisY(int a, double t) const {
  if (a < 0 || a >= kMaxAxes || !axes[a]) return 0.0;
  const EXARRAY<IPOINT>& map = axes[a]->map;
  int m = map.count;
  if (m <= 0 || !map.items) return 0.0;
  if (m == 1) return map.items[0].y * 0.001;
  int64 v = RoundInt(t * 1000.0);
  int i = 1;
  while (i < m - 1 && !(map.items[i].x >= v)) ++i;
  const IPOINT& p0 = map.items[i - 1];
  const IPOINT& p1 = map.items[i];
  int64 dx = int64(p1.x) - p0.x;
  if (dx == 0) return p0.y * 0.001;
  // Whole-number interpolation in thousandths. With points (0, 0), (300, 500), (1000, 1000) and t
  // = 0.5, v is 500 and r is 500 + 500 * 200 / 700 = 642, so the result is 0.642.
  int64 r = int64(p0.y) + (int64(p1.y) - p0.y) * (v - p0.x) / dx;  // toward zero
  return double(r) * 0.001;
}

void MM_DESIGN::GetWeightVector(const double design[4], WEIGHTVECTOR* wv) const {
  if (!wv) return;
  int n = masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  wv->count = n;
  // Weights start at 1 because they are products; slots past the masters are zeroed so no old
  // values remain.
  for (int j = 0; j < WEIGHTVECTOR::kMaxMasters; ++j) {
    wv->x[j] = j < n ? 1.0 : 0.0;
    wv->y[j] = j < n ? 1.0 : 0.0;
  }
  for (int i = 0; i < axisCount && i < kMaxAxes; ++i) {
    double t = DesignToNorm(i, design[i]);
    double u = MapAxisY(i, t);
    for (int j = 0; j < n; ++j) {
      bool far = masters[j].position[i] != 0.0;
      // A master at the far end takes t and one at the near end 1 - t, so a full set of corners
      // sums to 1. For t = 0.25 and 0.5, masters (0,0), (1,0), (0,1), (1,1) get 0.375, 0.125,
      // 0.375, 0.125.
      wv->x[j] *= far ? t : 1.0 - t;
      wv->y[j] *= far ? u : 1.0 - u;
    }
  }
}

int MM_DESIGN::GetDesignVector(const WEIGHTVECTOR* wv, double design[4]) const {
  int axesUsed = axisCount < 0 ? 0 : axisCount > kMaxAxes ? kMaxAxes : axisCount;
  int n = masterCount < 0 ? 0 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  for (int i = 0; i < kMaxAxes; ++i) {
    if (i >= axesUsed) {
      design[i] = 0.0;
      continue;
    }
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
      // A master the vector does not cover contributes nothing.
      double w = wv && j < wv->count && j < WEIGHTVECTOR::kMaxMasters ? wv->x[j] : 0.0;
      // Adding the weights of the masters at 1 recovers t, as the other axes' factors sum to 1:
      // 0.125 + 0.125 = 0.25 on the first axis above. Only the x weights are read, since the y
      // weights went through the axis map.
      sum += masters[j].position[i] * w;
    }
    design[i] = NormToDesign(i, sum);
  }
  return axesUsed;
}

void MM_DESIGN::MakeInstanceName(char* out, size_t outSize, const char* base,
                                 const WEIGHTVECTOR* wv, const char* separator) const {
  if (!out || outSize == 0) return;
  CopyField(out, outSize, base ? base : "");
  if (masterCount <= 1) return;
  double design[4];
  int n = GetDesignVector(wv, design);
  const char* sep = separator ? separator : "";
  // Base "Font" at 400 and 600 on weight and width with separator " " gives "Font_400 wt 600 wd".
  // The underscore is fixed and appears only after a non-empty base.
  for (int i = 0; i < n; ++i) {
    if (i > 0) AppendField(out, outSize, sep);
    else if (out[0]) AppendField(out, outSize, "_");
    char number[64];
    std::snprintf(number, sizeof number, "%.0f", design[i]);
    AppendField(out, outSize, number);
    AppendField(out, outSize, sep);
    char shortName[6];
    if (axes[i] && axes[i]->shortName[0])
      CopyField(shortName, sizeof shortName, axes[i]->shortName);
    else
      MM_AXIS::DeriveShortName(axes[i] ? axes[i]->name : nullptr, shortName);
    for (char& c : shortName) c = char(std::tolower(static_cast<unsigned char>(c)));
    AppendField(out, outSize, shortName);
  }
}

int MM_DESIGN::GetAxisMasterPairs(int a, int* pairs) const {
  if (!pairs || a < 0 || a >= axisCount || a >= kMaxAxes) return 0;
  int n = masterCount < 0 ? 0 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
  int axesUsed = axisCount > kMaxAxes ? kMaxAxes : axisCount;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (masters[i].position[a] != 0.0) continue;
    // Starts as the master itself, which stays as the answer when no partner is found.
    int partner = i;
    for (int j = 0; j < n; ++j) {
      if (masters[j].position[a] != 1.0) continue;
      bool same = true;
      // Exact comparison suits coordinates that are 0.0 or 1.0. With corners (0,0), (1,0), (0,1),
      // (1,1), axis 1 gives the pairs (0, 2) and (1, 3).
      for (int k = 0; k < axesUsed && same; ++k)
        if (k != a && masters[j].position[k] != masters[i].position[k]) same = false;
      if (same) {
        partner = j;
        break;
      }
    }
    pairs[2 * count] = i;
    pairs[2 * count + 1] = partner;
    ++count;
  }
  return count;
}
