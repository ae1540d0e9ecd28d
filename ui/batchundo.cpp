#include "ui/batchundo.h"

#include <QPointer>
#include <QWidget>

#include <map>

#include "actions/classsettings.h"
#include "model/font.h"

namespace {

struct PENDING {
  std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot;
  QPointer<QWidget> owner;
};

// By the font's serial: a font closed and another opened at the same
// address never takes over a step.
std::map<uint32, PENDING>& Pending() {
  static std::map<uint32, PENDING> pending;
  return pending;
}

}  // namespace

void PushBatchUndo(const FONT* font, std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot,
                   const QWidget* owner) {
  if (!font) return;
  if (!snapshot || snapshot->Empty()) {
    Pending().erase(font->serial);
    return;
  }
  PENDING& p = Pending()[font->serial];
  p.snapshot = std::move(snapshot);
  p.owner = const_cast<QWidget*>(owner);
}

bool HasBatchUndo(const FONT* font, const QWidget* owner) {
  if (!font) return false;
  auto it = Pending().find(font->serial);
  if (it == Pending().end() || !it->second.snapshot) return false;
  return !owner || it->second.owner == owner;
}

bool UndoBatch(FONT* font, const QWidget* owner, std::vector<int32>* restored) {
  if (!HasBatchUndo(font, owner)) return false;
  auto it = Pending().find(font->serial);
  std::unique_ptr<GLYPHSET_SNAPSHOT> snapshot = std::move(it->second.snapshot);
  Pending().erase(it);
  if (restored) *restored = snapshot->Indices();
  snapshot->Restore(font);
  return true;
}

void DropBatchUndo(const FONT* font) {
  if (font) Pending().erase(font->serial);
}
