/*
 * Fills a list with the registry's primitive names and sends the chosen row to the main window as
 * a primitive index. The button and a double click both end in OnPlace, which reads the row into
 * selected first. Rows must therefore stay in registry order, with none left out or sorted.
 */
#include "app/primitivesdlg.h"

#include <QListWidget>
#include <QPushButton>

#include "app/primregistry.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"

namespace {

using namespace win32;

const DialogTemplate kPrimitivesTemplate = {
    CPrimWindow::kTemplateId,
    "Primitives",
    // Wide enough that the window manager's title bar shows the title
    // beside its buttons.
    120,
    110,
    {
        {CPrimWindow::kList, "LISTBOX", 4, 4, 112, 80, "", WS_VSCROLL | WS_TABSTOP},
        {CPrimWindow::kPlace, "BUTTON", 4, 88, 112, 14, "Place", WS_TABSTOP},
        {CPrimWindow::kRule, "STATIC", 4, 105, 112, 1, "", SS_ETCHEDHORZ},
    }};

}  // namespace

CPrimWindow::CPrimWindow(QWidget* parent, PRIM_REGISTRY* registry)
    : CPanelDlg(kPrimitivesTemplate, parent), registry_(registry ? registry : &g_primRegistry) {
  OnClicked(kPlace, [this] { OnPlace(); });
  if (QListWidget* list = List())
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnListDblClk(); });
}

QListWidget* CPrimWindow::List() const { return Item<QListWidget>(kList); }
QPushButton* CPrimWindow::PlaceButton() const { return Item<QPushButton>(kPlace); }

bool CPrimWindow::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  QListWidget* list = List();
  if (list) {
    list->clear();
    for (int i = 0; i < registry_->Count(); i++) {
      // The last byte is zeroed after the call, so a name shows at most 127 bytes even if GetName
      // fills the whole buffer.
      char name[128] = {};
      PRIM_BASE* p = registry_->Get(i);
      p->GetName(name, int(sizeof name));
      name[sizeof name - 1] = 0;
      list->addItem(AnsiToQString(name));
    }
  }
  selected = 0;
  if (list && list->count() > 0) list->setCurrentRow(0);
  EnablePlace(1);
  return true;
}

void CPrimWindow::DoDataExchange(CDataExchange* dx) { DDX_LBIndex(dx, kList, selected); }

void CPrimWindow::EnablePlace(int flag) {
  if (QPushButton* place = PlaceButton()) place->setEnabled(flag != 0 && registry_->Count() > 0);
}

void CPrimWindow::OnPlace() {
  // Brings selected up to date through DoDataExchange; without it the row chosen at set-up would
  // be sent.
  UpdateData(true);
  SendToMainWindow(UM_COMMAND, CMD_PLACEPRIMITIVE, LParam(selected));
}

void CPrimWindow::OnListDblClk() {
  QPushButton* place = PlaceButton();
  // A double click obeys the button's state, so EnablePlace(0) or an empty registry blocks both
  // ways of placing.
  if (place && place->isEnabled()) OnPlace();
}
