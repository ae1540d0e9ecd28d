/*
 * Resets the run, counts the font rows, then walks the top-level rows of the destination tree and
 * hands each suitcase or PC family group to its driver. The drivers share one run object, and its
 * cancel flag, converted count and failure list are read back here. The start must come first and
 * the totals last, since the final progress position, the report and the converted flag depend on
 * what the drivers left there.
 */
#include "converter/engine/convertloop.h"

#include "converter/engine/convertmac.h"
#include "converter/engine/convertpc.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/fonttrees.h"
#include "converter/engine/mmmacoutput.h"

namespace cvt {

int32 CountFontsToConvert(CONVERTER_TREES& trees) {
  TREELIST_TREE& tree = trees.DestTree();
  int32 count = 0;
  for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g))
    for (HTREEITEM c = tree.GetChildItem(g); c; c = tree.GetNextSiblingItem(c)) ++count;
  return count;
}

// The first font row stands for the whole group. "/a/b/F.ttf" gives "/a/b/", while a path without
// a slash, even an empty one, gives "./"; so an empty result means that no source item was found.
std::string OriginalFolder(CONVERTER_TREES& trees, HTREEITEM groupRow) {
  TREELIST_TREE& tree = trees.DestTree();
  HTREEITEM first = tree.GetChildItem(groupRow);
  const DEST_FONT_ITEM* font = first ? trees.DestItem(first) : nullptr;
  if (!font) return std::string();
  const SOURCE_FONT_ITEM* source = trees.SourceItem(trees.FindSourceRowById(font->identifier));
  if (!source) return std::string();
  // A font inside a suitcase lives in the suitcase's file.
  std::string path = source->path;
  HTREEITEM parent = trees.SourceTree().GetParentItem(trees.FindSourceRowById(font->identifier));
  if (path.empty() && parent)
    if (const SOURCE_FONT_ITEM* s = trees.SourceItem(parent)) path = s->path;
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void RunConvert(CONVERT_RUN& run, const std::string& outputFolder) {
  RunConvert(run, outputFolder, ConvertPCGroup);
}

void RunConvert(CONVERT_RUN& run, const std::string& outputFolder,
                const PC_GROUP_DRIVER& convertToPC) {
  CONVERTER_TREES& trees = *run.trees;
  run.Start();
  if (!run.writeMacMM) run.writeMacMM = WriteMacMMType1;
  std::string folder = outputFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  run.fontsToConvert = CountFontsToConvert(trees);
  if (run.progress) run.progress->SetRange(1, run.fontsToConvert);
  TREELIST_TREE& tree = trees.DestTree();
  // Cancel is tested between groups; within a group the driver has to watch it.
  for (HTREEITEM g = tree.GetRootItem(); g && !run.cancel; g = tree.GetNextSiblingItem(g)) {
    const DEST_FONT_ITEM* group = trees.DestItem(g);
    if (!group) continue;
    std::string groupFolder = folder;
    if (run.Settings().Destination == 1) {
      // Each group has its own folder here, so the outputFolder argument plays no part.
      groupFolder = OriginalFolder(trees, g);
      if (groupFolder.empty()) continue;
    }
    if (group->kind == kItemSuitcaseGroup)
      ConvertToMac(run, g, groupFolder);
    else if (group->kind == kItemPCFamilyGroup && convertToPC)
      convertToPC(run, g, groupFolder);
  }
  if (run.progress) run.progress->SetPosition(run.convertedCount);
  if (!run.failures.empty() && run.ask) run.ask->ReportFailures(run.failures);
  trees.converted = !run.cancel && run.failures.empty();
}

}  // namespace cvt
