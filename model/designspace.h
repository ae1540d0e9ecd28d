// The design space of a multiple-master font: up to four axes, each with a
// map from design values to normalized positions, and up to sixteen masters
// at the corners of the space. Turns design vectors into master weights and
// back, names masters and instances, and adds or removes axes by doubling or
// halving the masters.
#pragma once

#include <cstddef>
#include <memory>

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"

class WEIGHTVECTOR;

struct MM_AXIS {
  char name[32];       // zero-terminated, at most 31 characters
  char shortName[6];   // two-letter name used in master and instance names
  char type[32];       // axis type; the name when the axis is made
  EXARRAY<IPOINT> map; // y shaping on a 0..1000 scale

  explicit MM_AXIS(const char* axisName = nullptr);
  MM_AXIS(const MM_AXIS&) = delete;
  MM_AXIS& operator=(const MM_AXIS&) = delete;

  void FreeMap();
  // "weight" -> "Wt", "width" -> "Wd", "opticalsize" -> "Op", "serif" -> "Sr"
  // (any case); any other name gives its first two characters.
  static void DeriveShortName(const char* axisName, char out[6]);
};

struct MM_MASTER {
  char name[40];       // zero-terminated
  int32 number;        // 1-based
  double position[4];  // 0.0 or 1.0 on each axis
};

class MM_DESIGN {
 public:
  static constexpr int kMaxAxes = 4;
  static constexpr int kMaxMasters = 16;
  static constexpr int kMaxMapPairs = 10;

  int32 axisCount = 0;
  std::unique_ptr<MM_AXIS> axes[kMaxAxes];
  int32 mapCount[kMaxAxes] = {};
  double designMap[kMaxAxes][kMaxMapPairs][2] = {};  // (design, normalized)
  MM_MASTER masters[kMaxMasters] = {};
  int32 masterCount = 1;

  MM_DESIGN();
  ~MM_DESIGN();
  MM_DESIGN(const MM_DESIGN&) = delete;
  MM_DESIGN& operator=(const MM_DESIGN&) = delete;

  // Frees every axis record with its map; axisCount is left to the caller.
  void FreeAxes();
  void Assign(const MM_DESIGN& other);

  // A fifth axis is refused silently.
  void AddAxis(const char* name);
  // Removing axis a: RemoveAxisMasters first, then RemoveAxisRecord.
  void RemoveAxisMasters(int a);
  void RemoveAxisRecord(int a);
  // Appends a master at the position (refused when 16 masters exist).
  void AddMaster(const double position[4]);
  void NameMaster(int i);
  void EnsureShortName(int a);
  int FindAxis(const char* name) const;

  double DesignToNorm(int a, double d) const;
  double NormToDesign(int a, double t) const;
  double MapAxisY(int a, double t) const;

  void GetWeightVector(const double design[4], WEIGHTVECTOR* wv) const;
  int GetDesignVector(const WEIGHTVECTOR* wv, double design[4]) const;
  // Writes at most outSize - 1 characters and a terminating zero.
  void MakeInstanceName(char* out, size_t outSize, const char* base, const WEIGHTVECTOR* wv,
                        const char* separator) const;
  // For each master at 0 on axis a, the pair (it, its partner at 1.0 that
  // differs only along a, or itself); pairs holds up to 16 pairs (32 ints).
  int GetAxisMasterPairs(int a, int* pairs) const;

 private:
  // The usable pair count of axis a's design map (0 for a bad index).
  int MapPairs(int a) const;
};
