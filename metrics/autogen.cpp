#include "metrics/autogen.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "actions/classsettings.h"
#include "actions/pairlist.h"
#include "app/progress.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "platform/folders.h"
#include "render/qt/glyphpainter.h"

namespace {

GLYPH_PAINTER::SIDEBEARINGPARAMS Painter(const AUTOMETRICS_PARAMS& p) {
  GLYPH_PAINTER::SIDEBEARINGPARAMS s;
  s.left = p.left;
  s.right = p.right;
  s.threshold = p.keep;
  s.factor = p.inflate;
  return s;
}

GLYPH_PAINTER::KERNINGPARAMS Painter(const AUTOKERNING_PARAMS& p) {
  GLYPH_PAINTER::KERNINGPARAMS k;
  k.distance = p.space;
  k.threshold = p.keep;
  k.positive = p.positive;
  k.minimum = p.minimum;
  return k;
}

// Sidebearings of glyph i, the painter made for it; true when it changed.
bool SpaceOne(FONT* font, int32 i, const AUTOMETRICS_PARAMS& params, int master,
              GLYPHSET_SNAPSHOT* undo) {
  if (!GlyphExists(font, i)) return false;
  GLYPH* g = font->GetGlyph(i);
  const SPOINT advance = master >= 0 && master < g->masters ? g->metrics[master] : SPOINT();
  SRECT before{};
  if (master >= 0 && master < g->masters) g->GetBounds(master, &before, font->glyphs.get(), 0.0);
  if (undo) undo->Remember(font, i);
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  painter.AutoSidebearings(Painter(params), master, font->glyphs.get());
  if (master < 0 || master >= g->masters) return false;
  SRECT after{};
  g->GetBounds(master, &after, font->glyphs.get(), 0.0);
  const bool changed = after.xmin != before.xmin || g->metrics[master].x != advance.x;
  if (changed) font->modified = 1;
  return changed;
}

bool KernOne(FONT* font, int32 left, int32 right, const AUTOKERNING_PARAMS& params, int master,
             GLYPHSET_SNAPSHOT* undo) {
  if (!GlyphExists(font, left)) return false;
  GLYPH* g = font->GetGlyph(left);
  VIEWXFORM view;
  view.master = master;
  const int before = g->GetKerning(&view, right);
  const bool had = g->FindKernPair(right) >= 0;
  if (undo) undo->Remember(font, left);
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  painter.AutoKerning(right, Painter(params), master, font->glyphs.get());
  const bool changed = g->GetKerning(&view, right) != before || (g->FindKernPair(right) >= 0) != had;
  if (changed) font->modified = 1;
  return changed;
}

}  // namespace

int AutoMetricsAverage(const FONT* font, int master) {
  if (!font) return 0;
  int average = font->AverageWidth(master, false);
  if (average == 0) average = font->AverageWidth(master, true);
  if (average == 0) average = font->info.upm / 2;
  return average;
}

int AutoKerningAverage(const FONT* font, int master) {
  return font ? font->AverageWidth(master, false) : 0;
}

AUTOMETRICS_PARAMS QuickMetricsParams(int average) {
  AUTOMETRICS_PARAMS p;
  p.left = p.right = average / 15;
  p.keep = 0.0;
  p.inflate = 0.7;
  return p;
}

AUTOKERNING_PARAMS QuickKerningParams(int average) {
  AUTOKERNING_PARAMS p;
  p.space = average / 10;
  p.keep = 0.0;
  p.positive = 0;
  p.minimum = average / 50;
  return p;
}

AUTOMETRICS_PARAMS MetricsParamsFor(int average, int spaceIndex, int customLeft, int customRight,
                                    int keepIndex, unsigned percent, int inflateIndex) {
  static const int kDivisors[] = {40, 25, 15, 8, 5};
  static const double kInflate[] = {0.1, 0.3, 0.55, 0.73, 1.0};
  if (average == 0) average = 500;
  AUTOMETRICS_PARAMS p;
  if (spaceIndex >= 0 && spaceIndex < 5) {
    p.left = p.right = average / kDivisors[spaceIndex];
  } else {
    p.left = customLeft;
    p.right = customRight;
  }
  p.keep = keepIndex == 1 ? percent / 100.0 : 0.0;
  p.inflate = kInflate[std::clamp(inflateIndex, 0, 4)];
  return p;
}

int KerningSpaceFor(int average, int spaceIndex, int custom) {
  static const int kDivisors[] = {25, 17, 10, 7, 5};
  if (average == 0) average = 500;
  return spaceIndex >= 0 && spaceIndex < 5 ? average / kDivisors[spaceIndex] : custom;
}

int TargetFor(int listIndex, bool firstRemoved) { return listIndex + 1 + (firstRemoved ? 1 : 0); }

std::vector<PAIRLIST> PairListFilesIn(const std::vector<std::string>& folders) {
  std::vector<PAIRLIST> out;
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::vector<std::string> paths;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::filesystem::path& p = it->path();
      if (p.extension() == ".txt" && it->is_regular_file(ec)) paths.push_back(p.string());
    }
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
      return std::filesystem::path(a).filename() < std::filesystem::path(b).filename();
    });
    for (const std::string& path : paths) {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) continue;
      char line[257] = {};
      if (!std::fgets(line, 256, f)) line[0] = 0;
      std::fclose(f);
      line[std::strcspn(line, "\r\n")] = 0;
      out.push_back({path, line});
    }
  }
  return out;
}

std::vector<PAIRLIST> PairListFiles() {
  std::vector<std::string> folders;
  const std::string user = UserDataFolder();
  if (!user.empty()) folders.push_back(user + "/kerning");
  if (!ProgramFolder().empty()) folders.push_back(ProgramFolder() + "/kerning");
  return PairListFilesIn(folders);
}

int AutoSpaceGlyph(FONT* font, int32 glyph, const AUTOMETRICS_PARAMS& params, int master) {
  return SpaceOne(font, glyph, params, master, nullptr) ? 1 : 0;
}

int AutoKernPair(FONT* font, int32 left, int32 right, const AUTOKERNING_PARAMS& params,
                 int master) {
  return KernOne(font, left, right, params, master, nullptr) ? 1 : 0;
}

std::vector<int32> AutoSpaceLine(FONT* font, const std::vector<int32>& line,
                                 const AUTOMETRICS_PARAMS& params, int master,
                                 GLYPHSET_SNAPSHOT* undo) {
  std::vector<int32> changed;
  for (int32 g : line)
    if (SpaceOne(font, g, params, master, undo)) changed.push_back(g);
  return changed;
}

std::vector<int32> AutoKernLine(FONT* font, const std::vector<int32>& line,
                                const AUTOKERNING_PARAMS& params, int master,
                                GLYPHSET_SNAPSHOT* undo) {
  std::vector<int32> changed;
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (KernOne(font, line[i], line[i + 1], params, master, undo)) changed.push_back(line[i]);
  return changed;
}

int AutoSpaceFont(FONT* font, const AUTOMETRICS_PARAMS& params, int master, const AUTOSTEP& step) {
  if (!font) return 0;
  int changed = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    if (step && !step(i)) break;
    changed += SpaceOne(font, i, params, master, nullptr);
  }
  return changed;
}

int AutoKernPairList(FONT* font, const char* path, const AUTOKERNING_PARAMS& params, int master,
                     const AUTOSTEP& step) {
  if (!font) return 0;
  int changed = 0;
  std::vector<uint8> bytes;
  if (path && ReadWholeFile(path, &bytes))
    ForEachListedPair(bytes, font, step, [&](int32 left, int32 right) {
      changed += KernOne(font, left, right, params, master, nullptr);
    });
  font->KeepLargestKerning(params.maxPairs, master);
  font->RemoveSmallKerning(params.minimum, master);
  font->modified = 1;
  return changed;
}

int AutoSpaceFontWithProgress(FONT* font, const AUTOMETRICS_PARAMS& params, int master) {
  if (!font) return 0;
  ProgressScope scope;
  ProgressSetText(QStringLiteral("Generating metrics..."));
  ProgressSetTitle(QStringLiteral("Autometrics"));
  ProgressSetRange(0, font->GlyphCount());
  return AutoSpaceFont(font, params, master, [](int64 position) {
    ProgressSetPos(int(position));
    return ProgressCancelled() == 0;
  });
}

int AutoKernPairListWithProgress(FONT* font, const char* path, const AUTOKERNING_PARAMS& params,
                                 int master) {
  if (!font) return 0;
  std::error_code ec;
  const auto length = path ? std::filesystem::file_size(path, ec) : 0;
  ProgressScope scope;
  ProgressSetText(QStringLiteral("Generating kerning..."));
  ProgressSetTitle(QStringLiteral("Autokerning"));
  ProgressSetRange(0, ec ? 0 : int(std::min<uintmax_t>(length, INT32_MAX)));
  return AutoKernPairList(font, path, params, master, [](int64 position) {
    ProgressSetPos(int(std::min<int64>(position, INT32_MAX)));
    return ProgressCancelled() == 0;
  });
}
