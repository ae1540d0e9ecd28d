/*
 * Lays out the zoom and master lists and passes choices both ways. The owner drives the lists
 * through OnMessage, and the user's picks go back to it as UM_TOOLREQUEST messages. Until
 * BARREQUEST_OWNER has set the owner, or once that window is destroyed, picks are dropped.
 */
#include "glyphwindow/dialogbar.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "ui/strings.h"
#include "glyphwindow/editwnd.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"

namespace {

// The two small pictures beside the lists: a stack of masters and a lens.
QPixmap MasterPicture() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setPen(QColor(0, 0, 128));
  // Each outline lies 2 right of and 3 below the one before, at (2, 2), (4, 5) and (6, 8), which
  // keeps all three inside the 16 pixel square.
  for (int i = 0; i < 3; i++) painter.drawRect(2 + i * 2, 2 + i * 3, 8, 6);
  return p;
}

QPixmap ZoomPicture() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 0), 1.5));
  painter.drawEllipse(QRectF(2, 2, 8, 8));
  painter.drawLine(QPointF(9, 9), QPointF(14, 14));
  return p;
}

// The position in this table is the number exchanged with the owner, both in BARREQUEST_ZOOMENTRY
// and in FRAMEREQUEST_ZOOMENTRY, so reordering or inserting entries changes what the messages
// mean.
const char* const kZoomEntries[] = {"Custom", "Fit",  "6.25%", "12.5%", "25 %", "50 %", "75 %", "100 %",
                                    "150 %",  "200 %", "1:4",  "1:2",   "1:1",  "2:1",  "4:1"};

// The template's places, in dialog units: the zoom icon and list sit right
// of the master list while it shows.
constexpr int kGrowBy = 77;

}  // namespace

DGEDIT::DGEDIT(QWidget* parent) : QWidget(parent) {
  SetControlId(this, kDialogId);
  masterIcon = new QLabel(this);
  masterIcon->setPixmap(MasterPicture());
  SetControlId(masterIcon, kMasterIcon);
  masterList = new QComboBox(this);
  SetControlId(masterList, kMasterList);
  masterList->addItem(QStringLiteral("Optical Size"));
  zoomIcon = new QLabel(this);
  zoomIcon->setPixmap(ZoomPicture());
  SetControlId(zoomIcon, kZoomIcon);
  zoomList = new QComboBox(this);
  SetControlId(zoomList, kZoomList);
  for (const char* e : kZoomEntries) zoomList->addItem(QString::fromLatin1(e));
  growMark = new QLabel(this);
  SetControlId(growMark, kGrowMark);
  growMark->hide();
  // The template with the master list showing; the owner hides it for a
  // font of one master.
  const int h = std::max(DluY(12), zoomList->sizeHint().height());
  masterIcon->setGeometry(DluX(2), 0, 16, h);
  masterList->setGeometry(DluX(14), 0, DluX(60), h);
  zoomIcon->setGeometry(DluX(2 + kGrowBy), 0, 16, h);
  // The zoom list is at least as wide as its longest entry with the arrow.
  const int zoomWidth = std::max(DluX(40), zoomList->sizeHint().width());
  zoomList->setGeometry(DluX(14 + kGrowBy), 0, zoomWidth, h);
  // The mark is never seen: ShowMasterList reads its left edge as the pixel distance to move the
  // zoom controls.
  growMark->setGeometry(DluX(kGrowBy), 0, 1, 1);
  setFixedSize(DluX(16 + kGrowBy) + zoomWidth, h);
  // The lists take focus by click only, so Tab does not stop at them.
  for (QComboBox* list : {masterList, zoomList}) list->setFocusPolicy(Qt::ClickFocus);
  zoomList->setToolTip(QString::fromStdString(LoadResString(IDS_TIP_ZOOM_LIST)));
  masterList->setToolTip(QString::fromStdString(LoadResString(IDS_TIP_MASTER_LIST)));
  // Only the user's choices are requests; selections the owner makes are not.
  QObject::connect(zoomList, &QComboBox::activated, this, [this](int i) { OnZoomSelected(i); });
  QObject::connect(masterList, &QComboBox::activated, this, [this](int i) { OnMasterSelected(i); });
}

MsgResult DGEDIT::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id != UM_BARREQUEST) return 0;
  switch (int(wparam)) {
    case BARREQUEST_OWNER:
      owner = ParamPtr<QWidget>(lparam);
      break;
    case BARREQUEST_ZOOMENTRY:
      // Entries out of range are ignored; -1 would otherwise clear the selection. Setting the
      // index from code does not emit activated, so the owner gets no request back.
      if (lparam >= 0 && lparam < zoomList->count()) zoomList->setCurrentIndex(int(lparam));
      break;
    case BARREQUEST_ENABLEMASTERS:
      masterList->setEnabled(lparam != 0);
      break;
    case BARREQUEST_MASTERENTRY:
      if (lparam >= 0 && lparam < masterList->count()) masterList->setCurrentIndex(int(lparam));
      break;
    default:
      break;
  }
  return 0;
}

bool DGEDIT::ShowMasterList(bool show) {
  masterList->setVisible(show);
  masterIcon->setVisible(show);
  const int grow = growMark->geometry().left();
  const QRect icon = zoomIcon->geometry();
  int shift = 0;
  // The icon's place tells which layout is in force: it starts at 79 units with the master list
  // and at 79 - 77 = 2 without it, on either side of 40. A repeated call with the same value
  // therefore moves nothing and returns false.
  if (show && icon.left() < DluX(40))
    shift = grow;
  else if (!show && icon.left() > DluX(40))
    shift = -grow;
  if (shift == 0) return false;
  zoomIcon->move(icon.left() + shift, icon.top());
  zoomList->move(zoomList->x() + shift, zoomList->y());
  setFixedSize(width() + shift, height());
  return true;
}

void DGEDIT::OnZoomSelected(int entry) {
  if (!owner) return;
  win::SendMessage(owner, UM_TOOLREQUEST, FRAMEREQUEST_ZOOMENTRY, LParam(entry));
}

void DGEDIT::OnMasterSelected(int entry) {
  if (!owner) return;
  // The owner handles the new master before the main window hears of it, as SendMessage returns
  // only after the owner has processed the request.
  win::SendMessage(owner, UM_TOOLREQUEST, FRAMEREQUEST_MASTER, LParam(entry));
  SendToMainWindow(UM_SETMASTER, 1, LParam(entry));
}
