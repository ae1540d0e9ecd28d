// Scroll bars used as sliders (ui/scrollsteps.h).
#include "ui/scrollsteps.h"

#include <QScrollBar>

void AttachScrollSteps(QScrollBar* bar, int page, std::function<void(int position)> moved) {
  if (!bar) return;
  bar->setSingleStep(1);
  bar->setPageStep(page);
  // The bar has applied the step to its slider position (clamped to the
  // range) when it reports the action.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, moved = std::move(moved)](int action) {
    if (action != QAbstractSlider::SliderNoAction && moved) moved(bar->sliderPosition());
  });
}
