// The cache of compiled layout: a layer around a feature compiler that
// keeps what it compiled under the user's cache folder, so that the same
// input compiled again (the same text, glyph names, options, the same
// compiler and what it runs on) gives the same result without running the
// compiler at all.
//
// An entry is named by the SHA-256 of everything that decides the result:
// the cache's format, the compiler's identity (FeatureCompiler::
// CacheIdentity), the digest of its dependencies as recorded when it last
// ran, and the whole input but the main file's name (its text instead).
// Texts with an include statement are not cached (the included files would
// have to be part of the key), nor are failed compiles. The main file's
// name in the messages is kept as a place holder, so a result taken from
// the cache names the file of the compile that asked for it.
//
// The dependencies (FeatureCompiler::CacheDependencies) are recorded in the
// folder once a compile ran; each lookup checks them against the disk (no
// file of theirs added, removed, resized or touched, none of the absent
// paths there) and drops every entry when they changed.
//
// Entries are written to a private temporary file renamed into place, read
// defensively (a short, damaged or foreign file is a miss and is removed),
// and the folder is kept below kLimit bytes by removing the entries used
// longest ago.
#pragma once

#include <cstdint>
#include <string>

#include "opentype/featurecompiler.h"

// $XDG_CACHE_HOME/korvane/features/ (or ~/.cache/korvane/features/),
// ending with '/'. Not created here.
std::string FeatureCacheFolder();

class FeatureCompilerCache : public FeatureCompiler {
 public:
  static constexpr uint64_t kLimit = uint64_t(64) << 20;

  // inner is not owned. folder: where the entries live; empty means
  // FeatureCacheFolder(), looked up at every compile.
  explicit FeatureCompilerCache(FeatureCompiler* inner, std::string folder = {});

  void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) override;
  bool CacheIdentity(std::string* identity) override;
  bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) override;

  FeatureCompiler* Inner() const { return inner_; }
  // Of the last Compile: whether its result came from the cache.
  bool LastWasHit() const { return lastHit_; }
  // The file an input's entry would have (empty when the input is not
  // cached), for tests.
  std::string EntryPath(const FEATURE_COMPILER_INPUT& input);

 private:
  std::string Folder() const;

  FeatureCompiler* inner_;
  std::string folder_;
  bool lastHit_ = false;
};
