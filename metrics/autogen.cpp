/*
 * Runs GLYPH_PAINTER over single glyphs, lines, a font or a pair file and reports what came out
 * different. The work ends in SpaceOne or KernOne, which note the old values, remember the glyph
 * when a snapshot is given, let the painter write, then compare and set font->modified. The line
 * versions return glyph indexes and pass the snapshot on; the font and file versions count
 * changes, pass none, and ask a step callback whether to go on. The WithProgress versions supply a
 * step that moves the progress window and polls its Cancel.
 */
#include "metrics/autogen.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "actions/classsettings.h"
#include "actions/pairlist.h"
#include "ui/progress.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "platform/folders.h"
#include "ui/paint/glyphpainter.h"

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
  // Has to come before the painter writes, or the snapshot would hold the new sidebearings. A
  // glyph that then turns out unchanged has been remembered too.
  if (undo) undo->Remember(font, i);
  GLYPH_PAINTER painter;
  painter.SetGlyph(g);
  painter.AutoSidebearings(Painter(params), master, font->glyphs.get());
  if (master < 0 || master >= g->masters) return false;
  SRECT after{};
  g->GetBounds(master, &after, font->glyphs.get(), 0.0);
  // Two tests, because a shifted outline can keep its advance, and a new advance can leave the
  // left edge where it was.
  const bool changed = after.xmin != before.xmin || g->metrics[master].x != advance.x;
  if (changed) font->modified = 1;
  return changed;
}

// Kerning is stored with the left glyph, so that is the one checked, remembered and painted; right
// is just the key of the pair.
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
  // Presence counts as well as value: a new pair of value 0 reads 0 before and after, yet had goes
  // from false to true.
  const bool changed = g->GetKerning(&view, right) != before || (g->FindKernPair(right) >= 0) != had;
  if (changed) font->modified = 1;
  return changed;
}

}  // namespace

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
  // A glyph that occurs twice in the line is spaced twice, and is listed twice if the second pass
  // changes it again.
  for (int32 g : line)
    if (SpaceOne(font, g, params, master, undo)) changed.push_back(g);
  return changed;
}

std::vector<int32> AutoKernLine(FONT* font, const std::vector<int32>& line,
                                const AUTOKERNING_PARAMS& params, int master,
                                GLYPHSET_SNAPSHOT* undo) {
  std::vector<int32> changed;
  // Written as i + 1 < size() because size() - 1 would wrap round on an empty line. Four glyphs
  // give three pairs.
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (KernOne(font, line[i], line[i + 1], params, master, undo)) changed.push_back(line[i]);
  return changed;
}

int AutoSpaceFont(FONT* font, const AUTOMETRICS_PARAMS& params, int master, const AUTOSTEP& step) {
  if (!font) return 0;
  int changed = 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    // Asked before the glyph is touched; a false stops the run and the glyphs already done keep
    // their new metrics. An empty step means no questions.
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
  // The trimming comes after the whole list, since the largest pairs are known only then. Pairs it
  // alters are not in the returned count.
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
    // The window answers, and its Cancel is seen, between the glyphs.
    PumpMessages();
    return ProgressCancelled() == 0;
  });
}

int AutoKernPairListWithProgress(FONT* font, const char* path, const AUTOKERNING_PARAMS& params,
                                 int master) {
  if (!font) return 0;
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing. Its return
  // value is then the largest uintmax_t, which is why the range below looks at ec first.
  const auto length = path ? std::filesystem::file_size(path, ec) : 0;
  ProgressScope scope;
  ProgressSetText(QStringLiteral("Generating kerning..."));
  ProgressSetTitle(QStringLiteral("Autokerning"));
  ProgressSetRange(0, ec ? 0 : int(std::min<uintmax_t>(length, INT32_MAX)));
  return AutoKernPairList(font, path, params, master, [](int64 position) {
    // Capped like the range above, so a position beyond what an int holds stays at the end of the
    // bar.
    ProgressSetPos(int(std::min<int64>(position, INT32_MAX)));
    PumpMessages();
    return ProgressCancelled() == 0;
  });
}
