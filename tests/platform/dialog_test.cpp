// The dialog base driven as a user would: a dialog made from a template
// table exchanges every kind of field, refuses bad and out-of-range values
// with the refusal texts and the focus back in the field, and lays its
// controls out in dialog units of its font.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/test_app.h"
#include "ui/desktop/dialog.h"

namespace {

using namespace win32;

const DialogTemplate kFieldsTemplate = {
    3001,
    "Fields",
    220,
    150,
    {
        {-1, "STATIC", 6, 8, 40, 8, "&Width:", 0},
        {1001, "EDIT", 50, 6, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {1160, "msctls_updown32", 0, 0, 10, 12, "",
         UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS},
        {-1, "STATIC", 100, 8, 40, 8, "&Angle:", 0},
        {1002, "EDIT", 144, 6, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 24, 40, 8, "&Ratio:", 0},
        {1003, "EDIT", 50, 22, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 100, 24, 40, 8, "&Name:", 0},
        {1004, "EDIT", 144, 22, 70, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "BUTTON", 4, 38, 100, 44, "Cap", BS_GROUPBOX},
        {1144, "BUTTON", 10, 48, 60, 10, "&Butt", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1145, "BUTTON", 10, 58, 60, 10, "&Round", BS_AUTORADIOBUTTON},
        {1146, "BUTTON", 10, 68, 60, 10, "&Square", BS_AUTORADIOBUTTON},
        {1148, "BUTTON", 110, 48, 60, 10, "&Miter", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1149, "BUTTON", 110, 58, 60, 10, "Be&vel", BS_AUTORADIOBUTTON},
        {1015, "BUTTON", 6, 86, 100, 10, "&Keep", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {1016, "BUTTON", 110, 86, 100, 10, "&Mixed", BS_AUTO3STATE | WS_TABSTOP},
        {1993, "COMBOBOX", 6, 100, 60, 80, "Brush1\nBrush2\nBrush3", CBS_DROPDOWNLIST},
        {1994, "COMBOBOX", 70, 100, 60, 80, "Alpha\nBeta", CBS_DROPDOWN},
        {1995, "LISTBOX", 134, 100, 80, 26, "One\nTwo\nThree", 0},
        {1996, "msctls_trackbar32", 6, 116, 100, 12, "", 0},
        {IDOK, "BUTTON", 110, 132, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP},
        {IDCANCEL, "BUTTON", 164, 132, 50, 14, "Cancel", 0},
    }};

class FieldsDlg : public CDialog {
 public:
  FieldsDlg() : CDialog(kFieldsTemplate, nullptr) {}
  uint32 width = 10;
  int32 angle = -45;
  double ratio = 0.25;
  QString name = QStringLiteral("Outline");
  int cap = 1, join = -1, keep = 1, mixed = 2, body = 2, list = 0, slider = 30;
  QString style = QStringLiteral("Be");
  int initCalls = 0;

 protected:
  bool OnInitDialog() override {
    initCalls++;
    Item<QSlider>(1996)->setRange(0, 100);
    Item<CSpinButtonCtrl>(1160)->SetRange(1, 1000);
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1001, width);
    DDV_MinMaxUInt(dx, width, 1, 1000);
    DDX_Text(dx, 1002, angle);
    DDV_MinMaxInt(dx, angle, -360, 360);
    DDX_Text(dx, 1003, ratio);
    DDV_MinMaxDouble(dx, ratio, 0, 1000);
    DDX_Text(dx, 1004, name);
    DDV_MaxChars(dx, name, 12);
    DDX_Radio(dx, 1144, cap);
    DDX_Radio(dx, 1148, join);
    DDX_Check(dx, 1015, keep);
    DDX_Check(dx, 1016, mixed);
    DDX_CBIndex(dx, 1993, body);
    DDX_CBString(dx, 1994, style);
    DDX_LBIndex(dx, 1995, list);
    DDX_Slider(dx, 1996, slider);
  }
};

// Runs the action once a modal window of type T is up.
template <typename T>
void WhenModal(std::function<void(T*)> action) {
  QTimer::singleShot(0, [action] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      WhenModal<T>(action);
      return;
    }
    action(w);
  });
}

// Clicks OK of the dialog expecting a refusal: the text shown, read from the
// message box, which is then closed.
QString ClickOkExpectingRefusal(CDialog* dlg) {
  QString shown;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    shown = box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QTest::mouseClick(dlg->Item<QPushButton>(IDOK), Qt::LeftButton);
  return shown;
}

// Clicks a check box or radio button on its box, as a user aims.
void ClickBox(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void SetText(CDialog* dlg, int id, const char* text) {
  auto* edit = dlg->Item<QLineEdit>(id);
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, QString::fromUtf8(text));
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
};

TEST_F(DialogTest, TemplateDialogExchangesEveryKindOfField) {
  FieldsDlg dlg;
  bool checked = false;
  WhenModal<CDialog>([&](CDialog* dialog) {
    auto* w = static_cast<FieldsDlg*>(dialog);
    // Loading filled every control from the members.
    EXPECT_EQ(w->initCalls, 1);
    EXPECT_EQ(w->GetDlgItemText(1001), QStringLiteral("10"));
    EXPECT_EQ(w->GetDlgItemText(1002), QStringLiteral("-45"));
    EXPECT_EQ(w->GetDlgItemText(1003), QStringLiteral("0.25"));
    EXPECT_EQ(w->GetDlgItemText(1004), QStringLiteral("Outline"));
    EXPECT_TRUE(w->Item<QRadioButton>(1145)->isChecked());
    EXPECT_FALSE(w->Item<QRadioButton>(1148)->isChecked());
    EXPECT_FALSE(w->Item<QRadioButton>(1149)->isChecked());
    EXPECT_EQ(w->Item<QCheckBox>(1015)->checkState(), Qt::Checked);
    EXPECT_EQ(w->Item<QCheckBox>(1016)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->Item<QComboBox>(1993)->currentText(), QStringLiteral("Brush3"));
    EXPECT_EQ(w->Item<QComboBox>(1994)->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(w->Item<QListWidget>(1995)->currentRow(), 0);
    EXPECT_EQ(w->Item<QSlider>(1996)->value(), 30);
    // The focus starts in the first field.
    EXPECT_EQ(w->focusWidget(), w->GetDlgItem(1001));

    // The user edits every field.
    SetText(w, 1001, "250");
    SetText(w, 1002, " -90 ");
    SetText(w, 1003, "1e2");
    // The name takes no more than its 12 characters.
    SetText(w, 1004, "Stroke outline");
    EXPECT_EQ(w->GetDlgItemText(1004), QStringLiteral("Stroke outli"));
    SetText(w, 1004, "Stroke");
    ClickBox(w->Item<QRadioButton>(1146));
    ClickBox(w->Item<QRadioButton>(1149));
    // The groups are separate: the cap choice stays when the join changes.
    EXPECT_TRUE(w->Item<QRadioButton>(1146)->isChecked());
    ClickBox(w->Item<QCheckBox>(1015));
    w->Item<QCheckBox>(1016)->setCheckState(Qt::Checked);
    w->Item<QComboBox>(1993)->setCurrentIndex(0);
    w->Item<QComboBox>(1994)->setEditText(QStringLiteral("Gamma"));
    w->Item<QListWidget>(1995)->setCurrentRow(2);
    w->Item<QSlider>(1996)->setValue(77);
    // A picture of the filled dialog, for a look by eye.
    w->grab().save(QStringLiteral(KORVANE_BUILD_DIR "/dialog_fields.png"));
    checked = true;
    QTest::keyClick(w->GetDlgItem(1004), Qt::Key_Return);  // Enter presses OK
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_TRUE(checked);
  EXPECT_EQ(dlg.width, 250u);
  EXPECT_EQ(dlg.angle, -90);
  EXPECT_DOUBLE_EQ(dlg.ratio, 100.0);
  EXPECT_EQ(dlg.name, QStringLiteral("Stroke"));
  EXPECT_EQ(dlg.cap, 2);
  EXPECT_EQ(dlg.join, 1);
  EXPECT_EQ(dlg.keep, 0);
  EXPECT_EQ(dlg.mixed, 1);
  EXPECT_EQ(dlg.body, 0);
  EXPECT_EQ(dlg.style, QStringLiteral("Gamma"));
  EXPECT_EQ(dlg.list, 2);
  EXPECT_EQ(dlg.slider, 77);
}

TEST_F(DialogTest, RefusesBadFieldsWithTheTextAndTheFocusInTheField) {
  struct Case {
    int id;
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {1001, "0", "Please enter an integer between 1 and 1000."},
      {1001, "1001", "Please enter an integer between 1 and 1000."},
      {1001, "-3", "Please enter a positive integer."},
      {1001, "7x", "Please enter a positive integer."},
      {1002, "", "Please enter an integer."},
      {1002, "-0", "Please enter an integer."},
      {1002, "400", "Please enter an integer between -360 and 360."},
      {1003, "1,5", "Please enter a number."},
      {1003, "inf", "Please enter a number."},
      {1003, "1200", "Please enter a number between 0 and 1000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FieldsDlg dlg;
    bool ran = false;
    WhenModal<CDialog>([&](CDialog* dialog) {
    auto* w = static_cast<FieldsDlg*>(dialog);
      SetText(w, c.id, c.typed);
      // Move the focus elsewhere, so the refusal has to bring it back.
      w->GetDlgItem(1015)->setFocus();
      EXPECT_EQ(ClickOkExpectingRefusal(w), QString::fromUtf8(c.refusal));
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(w->focusWidget(), w->GetDlgItem(c.id));
      EXPECT_EQ(w->Item<QLineEdit>(c.id)->selectedText(), QString::fromUtf8(c.typed));
      // Corrected, the dialog ends.
      SetText(w, c.id, "5");
      ran = true;
      QTest::mouseClick(w->Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.width, c.id == 1001 ? 5u : 10u);
    EXPECT_EQ(dlg.angle, c.id == 1002 ? 5 : -45);
    EXPECT_EQ(dlg.ratio, c.id == 1003 ? 5.0 : 0.25);
  }
  // The bounds of the range texts: 1 and 1000 are taken.
  FieldsDlg dlg;
  EXPECT_TRUE((dlg.EnsureInitialised(), true));
  dlg.SetDlgItemText(1001, QStringLiteral("1000"));
  dlg.SetDlgItemText(1003, QStringLiteral("0"));
  EXPECT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.width, 1000u);
  EXPECT_EQ(dlg.ratio, 0.0);
}

TEST_F(DialogTest, CancelAndEscapeKeepTheMembers) {
  for (bool escape : {false, true}) {
    FieldsDlg dlg;
    WhenModal<CDialog>([&](CDialog* dialog) {
    auto* w = static_cast<FieldsDlg*>(dialog);
      SetText(w, 1001, "999");
      if (escape)
        QTest::keyClick(w->GetDlgItem(1001), Qt::Key_Escape);
      else
        QTest::mouseClick(w->Item<QPushButton>(IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.width, 10u);
  }
}

TEST_F(DialogTest, UpDownControlsStepTheirBuddy) {
  FieldsDlg dlg;
  dlg.width = 999;
  dlg.EnsureInitialised();
  auto* spin = dlg.Item<CSpinButtonCtrl>(1160);
  ASSERT_EQ(spin->GetBuddy(), dlg.GetDlgItem(1001));
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.GetDlgItemText(1001), QStringLiteral("1000"));
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);  // held at the range's end
  EXPECT_EQ(dlg.GetDlgItemText(1001), QStringLiteral("1000"));
  // The arrow keys in the field step it too, from what is typed there.
  SetText(&dlg, 1001, "42");
  QTest::keyClick(dlg.GetDlgItem(1001), Qt::Key_Down);
  EXPECT_EQ(dlg.GetDlgItemText(1001), QStringLiteral("41"));
  EXPECT_EQ(spin->GetPos(), 41);
  EXPECT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.width, 41u);
  // A range given upside down turns the arrows round.
  spin->SetRange(100, 0);
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.GetDlgItemText(1001), QStringLiteral("40"));
}

TEST_F(DialogTest, LoadingClearsChoicesOutOfRange) {
  FieldsDlg dlg;
  dlg.cap = -1;
  dlg.body = 7;
  dlg.list = -1;
  dlg.mixed = 0;
  dlg.EnsureInitialised();
  for (int id : {1144, 1145, 1146}) EXPECT_FALSE(dlg.Item<QRadioButton>(id)->isChecked());
  EXPECT_EQ(dlg.Item<QComboBox>(1993)->currentIndex(), -1);
  EXPECT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.cap, -1);
  EXPECT_EQ(dlg.body, -1);
  EXPECT_EQ(dlg.list, -1);
  EXPECT_EQ(dlg.mixed, 0);
}

TEST_F(DialogTest, ControlsStandWhereTheirDialogUnitsSay) {
  FieldsDlg dlg;
  // Pinned 6 x 13: x units * 6 / 4 and y units * 13 / 8, edges rounded.
  EXPECT_EQ(dlg.BaseUnits(), QSize(6, 13));
  EXPECT_EQ(dlg.size(), QSize(330, 244));
  // The up-down control took the right end of its buddy.
  EXPECT_EQ(dlg.GetDlgItem(1001)->geometry(), QRect(75, 10, 45, 19));
  EXPECT_EQ(dlg.GetDlgItem(1160)->geometry(), QRect(120, 10, 15, 19));
  EXPECT_EQ(dlg.GetDlgItem(IDOK)->geometry(), QRect(165, 215, 75, 22));
  // A label's letter leads to the field after it.
  const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_EQ(labels.front()->buddy(), dlg.GetDlgItem(1001));

  // Unpinned, the units come from the dialog font: a larger font gives
  // larger units, and a template text fits its control.
  PinDialogBaseUnits(QSize());
  const QSize small = DialogBaseUnits(DialogFont(QStringLiteral("MS Sans Serif"), 8));
  const QSize large = DialogBaseUnits(DialogFont(QStringLiteral("MS Sans Serif"), 16));
  DialogTemplate t = kFieldsTemplate;
  t.fontPointSize = 16;
  {
    CDialog measured(t, nullptr);
    EXPECT_EQ(measured.BaseUnits(), large);
    auto* box = measured.Item<QCheckBox>(1015);
    EXPECT_GE(box->width(), box->sizeHint().width());
  }
  PinDialogBaseUnits(QSize(6, 13));
  EXPECT_GT(large.width(), small.width());
  EXPECT_GT(large.height(), small.height());
  EXPECT_GE(small.width(), 5);
  EXPECT_GE(small.height(), 11);
}

}  // namespace
