/*
 * Builds and runs a small popup beside a point of the parent view, for one finding or for a plain
 * message. Both constructors work out the screen corner and the texts, then call Build to create
 * the controls from them. DoModal settles the size, showEvent then moves the window where Place
 * puts it, and each button ends the dialog with its own result code.
 */
#include "dialogs/vettoscandlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/strings.h"
#include "outline/vettoscan.h"
#include "model/viewxform.h"
#include "ui/desktop/dialog_units.h"

namespace {

template <typename T>
T* Tagged(T* control, int id) {
  SetControlId(control, id);
  return control;
}

QString Res(int id) { return QString::fromStdString(LoadResString(uint32_t(id))); }

}  // namespace

CVettoscanDlg::CVettoscanDlg(QWidget* parentView, VS_BASE* f, GLYPH* g, const VIEWXFORM* v)
    : QDialog(parentView), finding(f), glyph(g), view(v) {
  QPoint client;
  // Unless finding, glyph and view are all given, the client point stays (0, 0) and the popup goes
  // to the parent's top-left corner plus the offset.
  if (finding && glyph && view) {
    finding->ComputePosition(view, glyph);
    const IPOINT at = finding->GetPosition();
    IPOINT p;
    view->MapPointInt(&p, at.x, at.y);
    client = QPoint(p.x, p.y);
  }
  corner = (parentView ? parentView->mapToGlobal(client) : client) + QPoint(12, 12);
  if (finding) {
    title = Res(finding->name);
    description = Res(finding->description);
  }
  // Build copies title and description into the labels, so both must be set before it runs.
  Build(303);
}

CVettoscanDlg::CVettoscanDlg(int templateId, QWidget* parentView, int x, int y, int stringId)
    : QDialog(parentView) {
  const QPoint client(x, y);
  corner = (parentView ? parentView->mapToGlobal(client) : client) + QPoint(12, 12);
  description = Res(stringId);
  Build(templateId);
}

void CVettoscanDlg::Build(int templateId) {
  templateId_ = templateId;
  const bool message = templateId == 553;
  setWindowTitle(message ? QStringLiteral("TrueType Problem") : QStringLiteral("Vettoscan"));
  SetControlId(this, templateId);
  auto* layout = new QVBoxLayout(this);
  auto* titleLabel = Tagged(new QLabel(title, this), 1483);
  QFont bold = titleLabel->font();
  bold.setBold(true);
  titleLabel->setFont(bold);
  layout->addWidget(titleLabel);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* text = Tagged(new QLabel(description, this), 1482);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setMinimumSize(DluX(180), text->fontMetrics().lineSpacing() * 3);
  layout->addWidget(text, 1);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* fix = Tagged(new QPushButton(QStringLiteral("&Fix"), this), kFix);
  auto* fixAll = Tagged(new QPushButton(QStringLiteral("Fix &All"), this), kFixAll);
  auto* cancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), kCancel);
  // Fix answers Enter. The other two give up auto-default, or they would take Enter over when
  // focused.
  fix->setDefault(true);
  fixAll->setAutoDefault(false);
  cancel->setAutoDefault(false);
  row->addWidget(fix);
  row->addWidget(fixAll);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(fix, &QPushButton::clicked, this, [this] { done(kFix); });
  connect(fixAll, &QPushButton::clicked, this, [this] { done(kFixAll); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
  if (message) {
    titleLabel->hide();
    line->hide();
    for (QPushButton* b : {fix, fixAll}) {
      b->hide();
      b->setEnabled(false);
    }
    // With Fix hidden, Enter closes a message with kCancel.
    cancel->setDefault(true);
  } else {
    fix->setEnabled(finding && finding->CanBeFixed());
  }
}

QPoint CVettoscanDlg::Place(QPoint c, QSize size, const QRect& screen) {
  QPoint at = c;
  // The 24 is twice the constructors' offset of 12. On a screen 1200 wide, a point at 988 gives
  // corner 1000; a width of 300 moves it to 676, so the popup ends at 976, 12 left of the point.
  if (c.x() + size.width() > screen.x() + screen.width()) at.setX(c.x() - size.width() - 24);
  if (c.y() + size.height() > screen.y() + screen.height())
    at.setY(screen.y() + screen.height() - size.height() - 1);
  return at;
}

void CVettoscanDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The screen under the point decides; without one, the primary screen.
  QScreen* screen = QGuiApplication::screenAt(corner);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  move(Place(corner, frameGeometry().size().expandedTo(size()), area));
}

int CVettoscanDlg::DoModal() {
  adjustSize();
  const int r = exec();
  // Escape or closing the window ends a QDialog with 0, which becomes kCancel here.
  return r == kFix || r == kFixAll ? r : kCancel;
}
