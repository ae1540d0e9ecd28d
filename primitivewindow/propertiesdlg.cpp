/*
 * Runs the two modal property dialogs on a private copy of the caller's values. CPrimDialog
 * supplies the buttons and the exchange, and each derived class adds its controls and lists in
 * DoDataExchange which control goes with which value. That one list serves both directions:
 * DoModal fills the controls from the values before showing them, and OK reads them back before
 * the dialog may close. Run then copies the result to the caller.
 */
#include "plugins/primitives/primproperties.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/desktop/dataexchange.h"
#include "plugins/primitives/primstrings.h"
#include "ui/hooks.h"

namespace {

// Used both as control ids of the buttons and as DoModal's results.
constexpr int kOk = 1, kCancel = 2;

// The framework's part of both dialogs: the values exchanged on opening and
// on OK, which a refused field keeps open.
class CPrimDialog : public QDialog {
 public:
  // The fields' grid, which the dialog fills, over OK and Cancel.
  CPrimDialog(int templateId, QWidget* parent) : QDialog(parent), fields_(new QGridLayout) {
    setObjectName(QStringLiteral("dlg%1").arg(templateId));
    setWindowTitle(QStringLiteral("Primitive Properties"));
    // The refusals speak with the plug-in's own texts.
    Hooks().dataExchange = {[](uint32 id) { return std::string(PrimString(id)); },
                            [] { return std::string(PrimCaption()); }};
    auto* box = new QVBoxLayout(this);
    // The box layout takes over fields_, which was made without a parent.
    box->addLayout(fields_);
    AddButtons(box);
  }
  // IDOK or IDCANCEL.
  int DoModal() {
    // Filled here and not in the constructor, where the derived DoDataExchange could not yet be
    // reached and its controls did not exist.
    UpdateData(false);
    // Escape or closing the window also ends as kCancel.
    return exec() == QDialog::Accepted ? kOk : kCancel;
  }

 protected:
  virtual void DoDataExchange(CDataExchange* dx) = 0;

  // A labelled edit at a row and column of the fields' grid.
  void AddEdit(int row, int column, const char* label, int id) {
    fields_->addWidget(new QLabel(QString::fromUtf8(label), this), row, column);
    auto* edit = new QLineEdit(this);
    // The id ties the edit to the DDX call that names the same one.
    SetControlId(edit, id);
    // Label and edit take a column each, so a second pair in the same row starts at column 2.
    fields_->addWidget(edit, row, column + 1);
  }
  QGridLayout* Fields() const { return fields_; }
  void accept() override {
    if (UpdateData(true)) QDialog::accept();
  }

 private:
  void AddButtons(QVBoxLayout* box) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(ok, kOk);
    SetControlId(cancel, kCancel);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    box->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // Cancel skips the exchange, so a field with a bad entry cannot hold the dialog open.
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  }
  // A field that throws stops the exchange there; fields before it may already be stored, which is
  // why the dialogs work on a copy.
  bool UpdateData(bool save) {
    CDataExchange dx{this, save};
    try {
      DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
      return false;
    }
    return true;
  }
  QGridLayout* fields_;
};

class CPropertiesDlg : public CPrimDialog {
 public:
  CPropertiesDlg(QWidget* parent, GRID_PROPERTIES* values)
      : CPrimDialog(IDD_PRIM_GRID, parent), values_(values) {
    AddEdit(0, 0, "Width:", IDC_PRIM_WIDTH);
    AddEdit(0, 2, "Height:", IDC_PRIM_HEIGHT);
    AddEdit(1, 0, "Number of cells:", IDC_PRIM_COLUMNS);
    AddEdit(1, 2, "x", IDC_PRIM_ROWS);
    // These two edit the gaps between neighbouring cells; no margin is added round the grid.
    AddEdit(2, 0, "Border:", IDC_PRIM_GAPX);
    AddEdit(2, 2, "x", IDC_PRIM_GAPY);
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_PRIM_WIDTH, values_->width);
    DDX_Text(dx, IDC_PRIM_HEIGHT, values_->height);
    DDX_Text(dx, IDC_PRIM_COLUMNS, values_->columns);
    DDX_Text(dx, IDC_PRIM_ROWS, values_->rows);
    DDX_Text(dx, IDC_PRIM_GAPX, values_->gapX);
    DDX_Text(dx, IDC_PRIM_GAPY, values_->gapY);
  }

 private:
  // Borrowed from Run, whose copy outlives the dialog.
  GRID_PROPERTIES* values_;
};

class CPropertiesArcDlg : public CPrimDialog {
 public:
  CPropertiesArcDlg(QWidget* parent, ARC_PROPERTIES* values)
      : CPrimDialog(IDD_PRIM_ARC, parent), values_(values) {
    AddEdit(0, 0, "Width:", IDC_PRIM_WIDTH);
    AddEdit(1, 0, "Height:", IDC_PRIM_HEIGHT);
    auto* closed = new QCheckBox(QStringLiteral("Closed arc"), this);
    SetControlId(closed, IDC_PRIM_CLOSED);
    Fields()->addWidget(closed, 2, 0, 1, 2);
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_PRIM_WIDTH, values_->width);
    DDX_Text(dx, IDC_PRIM_HEIGHT, values_->height);
    DDX_Check(dx, IDC_PRIM_CLOSED, values_->closed);
  }

 private:
  ARC_PROPERTIES* values_;
};

// The values change only on OK: a refused field leaves the caller's as they
// were, and so does Cancel after a refusal.
template <typename Dialog, typename Values>
bool Run(QWidget* parent, Values* values) {
  if (!values) return false;
  Values working = *values;
  Dialog dialog(parent, &working);
  if (dialog.DoModal() == kCancel) return false;
  *values = working;
  return true;
}

}  // namespace

bool EditGridProperties(QWidget* parent, GRID_PROPERTIES* values) {
  return Run<CPropertiesDlg>(parent, values);
}

bool EditArcProperties(QWidget* parent, ARC_PROPERTIES* values) {
  return Run<CPropertiesArcDlg>(parent, values);
}
