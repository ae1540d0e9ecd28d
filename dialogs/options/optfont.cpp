// The "Font", "Vettoscan" and "Trace" pages: how the font window draws its
// cells and answers the mouse, which outline tests the check runs with the
// optimizer's levels, and the tracing plug-in's parameters.
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

#include "dialogs/options/optpagewnds.h"
#include "model/options.h"
#include "ui/desktop/ansitext.h"
#include "ui/paint/gdi.h"

namespace {
using namespace win32;

// The cell size and sorting lists are stored by index, not by their text: 2 in the size list
// stands for "32 x 32". Changing the order of the entries changes the meaning of stored records.
const DialogTemplate kFontTemplate = {
    IDD_OPT_FONTWINDOW, "Font", kOptPageCx, kOptPageCy, {
        {-1, "STATIC", 6, 8, 140, 8, "Each cell should have &dimensions of", 0},
        {IDC_OPT_SAMPLE_SIZE, "COMBOBOX", 150, 6, 60, 80,
         "16 x 16\n24 x 24\n32 x 32\n48 x 48\n64 x 64", CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 214, 8, 40, 8, "pixels", 0},
        {IDC_OPT_CAPTIONS, "BUTTON", 6, 25, 210, 10, "Give each cell a c&aption", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_CAPTION_FONT, "BUTTON", 276, 23, 90, 14, "&Caption font...", WS_TABSTOP},
        {IDC_OPT_TEMPLATES, "BUTTON", 6, 41, 210, 10, "Give &empty cells a template glyph image",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_TEMPLATE_FONT, "BUTTON", 276, 39, 90, 14, "&Template font...", WS_TABSTOP},
        {IDC_OPT_USE_TEMPLATE, "BUTTON", 18, 55, 300, 10,
         "Use &Korvane template font to preview template images", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_APPLY_TEMPLATE, "BUTTON", 6, 69, 318, 10,
         "Use template image as a bitmap layer when creating new glyphs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_PREVIEW_MARKS, "BUTTON", 6, 83, 318, 10, "Show additional &information in the glyphs cells",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_HINT_MARKS, "BUTTON", 18, 97, 300, 10, "Show &hinting information marks (TrueType and Type1)",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_MASK_MARKS, "BUTTON", 18, 111, 300, 10,
         "Show &Mask to Master compatibility information marks", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_AUTO_UNICODE, "BUTTON", 6, 125, 318, 10, "Show &Unicode indexes in captions in &Unicode mode",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_DBLCLICK_OPENS, "BUTTON", 6, 139, 318, 10, "&Double-click opens Glyph Window ",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_DBLCLICK_NEW, "BUTTON", 18, 153, 300, 10, "&Create new window by dbl-click",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_DRAGDROP, "BUTTON", 6, 167, 318, 10, "Dra&g-drop feature is turned on",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_SMOOTH_ICONS, "BUTTON", 6, 181, 318, 10, "Smooth glyph's icons", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_SHOW_NOTES, "BUTTON", 6, 195, 318, 10, "Show note icons", BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 6, 213, 150, 8, "Sorting glyphs that are out of encoding:", 0},
        {IDC_OPT_SORTING, "COMBOBOX", 160, 211, 130, 80,
         "Unnamed/unencoded first\nUnnamed/unencoded last\nBy the glyph index\nBy the glyph name",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDC_OPT_AUTOHIDE, "BUTTON", 6, 232, 318, 10, "Hide all &windows with glyphs from inactive fonts",
         BS_AUTOCHECKBOX | WS_TABSTOP},
    }};

// Both optimizer lists run from no processing at index 0 to "Extreme" at index 4, and the index
// itself is the stored level. The check list is empty here and gets its rows in OnInitDialog.
const DialogTemplate kVettoscanTemplate = {
    IDD_OPT_VETTOSCAN, "Vettoscan", kOptPageCx, kOptPageCy, {
        {IDC_OPT_SECTION1, "STATIC", 6, 4, 200, 8, "Vettoscan", 0},
        {IDC_OPT_CHECKLIST, "LISTBOX", 6, 14, 318, 142, "", WS_VSCROLL | WS_TABSTOP},
        {IDC_OPT_SECTION2, "STATIC", 6, 166, 200, 8, "Optimizer", 0},
        {-1, "STATIC", 6, 182, 120, 8, "Outline simplification level:", 0},
        {IDC_OPT_REDUCE, "COMBOBOX", 130, 180, 130, 80,
         "Do not simplify outline\nBe very precise\nProcess normally\nTolerant\nExtreme",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 6, 200, 120, 8, "Auto-alignment level:", 0},
        {IDC_OPT_ALIGN, "COMBOBOX", 130, 198, 130, 80,
         "Do not align\nBe very precise\nProcess normally\nAlign when possible\nExtreme",
         CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

// Each of the three parameters has a scroll bar and a text box that show the same value, and
// OnScroll and OnText keep them in step. The preset list has five entries and none for custom
// settings; that state is an index of -1, shown as an empty selection.
const DialogTemplate kTraceTemplate = {
    IDD_OPT_TRACE, "Trace", kOptPageCx, kOptPageCy, {
        {IDC_OPT_SECTION1, "STATIC", 6, 4, 200, 8, "Easy trace options", 0},
        {-1, "STATIC", 6, 20, 200, 8, "&How tight a fit should the generated contour be?", 0},
        {IDC_TRACE_PRESET, "COMBOBOX", 210, 18, 110, 80, "Very tight\nTight\nNormal\nLoose\nVery loose",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDC_OPT_SECTION2, "STATIC", 6, 42, 200, 8, "Advanced trace options", 0},
        {-1, "STATIC", 6, 56, 318, 8, "T&race tolerance (distance from the outline to the bitmap edge):", 0},
        {IDC_TRACE_TOLERANCE, "SCROLLBAR", 6, 68, 270, 10, "", WS_TABSTOP},
        {IDC_TRACE_TOLERANCE_TEXT, "EDIT", 282, 67, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 86, 318, 8, "Curve &fit quality (allowed error of curve's approximation):", 0},
        {IDC_TRACE_CURVE, "SCROLLBAR", 6, 98, 270, 10, "", WS_TABSTOP},
        {IDC_TRACE_CURVE_TEXT, "EDIT", 282, 97, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 116, 318, 8, "Straighten &angle (allowed error of straight lines generation):", 0},
        {IDC_TRACE_ANGLE, "SCROLLBAR", 6, 128, 270, 10, "", WS_TABSTOP},
        {IDC_TRACE_ANGLE_TEXT, "EDIT", 282, 127, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_TRACE_CURVES, "BUTTON", 6, 148, 318, 10, "Tracer may generate &curves", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_TRACE_EXTREMES, "BUTTON", 6, 162, 318, 10, "Tracer should generate e&xtreme points on curves",
         BS_AUTOCHECKBOX | WS_TABSTOP},
    }};

}  // namespace

// ---------------------------------------------------------------------------
// Font

COptFontWindow::COptFontWindow(OPT_FONTWINDOW& record, QWidget* parent)
    : CRecordPage(kFontTemplate, record, parent) {
  MarkModifiedOn({IDC_OPT_USE_TEMPLATE, IDC_OPT_AUTO_UNICODE, IDC_OPT_AUTOHIDE, IDC_OPT_DBLCLICK_OPENS,
                  IDC_OPT_SMOOTH_ICONS, IDC_OPT_DBLCLICK_NEW, IDC_OPT_SAMPLE_SIZE, IDC_OPT_SORTING});
  // These three boxes control other items on the page, so their handler does more than mark the
  // page. The record has to be read before Enable, which decides from the record what to switch.
  for (int id : {IDC_OPT_CAPTIONS, IDC_OPT_TEMPLATES, IDC_OPT_PREVIEW_MARKS})
    OnClicked(id, [this] {
      UpdateData(true);
      Enable();
      SetModified();
    });
  OnClicked(IDC_OPT_CAPTION_FONT, [this] { ChooseFont(true); });
  OnClicked(IDC_OPT_TEMPLATE_FONT, [this] { ChooseFont(false); });
}

bool COptFontWindow::OnInitDialog() {
  // The base call comes first so that the controls are loaded before the dependent ones are
  // enabled or disabled.
  COptionsPage::OnInitDialog();
  Enable();
  return true;
}

// The caption and template fonts are not exchanged here because no control on the page holds them.
// ChooseFont writes them straight into the record.
void COptFontWindow::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, IDC_OPT_SAMPLE_SIZE, r_.sampleSize);
  DDX_Check(dx, IDC_OPT_CAPTIONS, r_.captions);
  DDX_Check(dx, IDC_OPT_TEMPLATES, r_.templates);
  DDX_Check(dx, IDC_OPT_USE_TEMPLATE, r_.useTemplate);
  DDX_Check(dx, IDC_OPT_APPLY_TEMPLATE, r_.applyTemplate);
  DDX_Check(dx, IDC_OPT_PREVIEW_MARKS, r_.previewMarks);
  DDX_Check(dx, IDC_OPT_HINT_MARKS, r_.hintMarks);
  DDX_Check(dx, IDC_OPT_MASK_MARKS, r_.maskMarks);
  DDX_Check(dx, IDC_OPT_AUTO_UNICODE, r_.autoUnicode);
  DDX_Check(dx, IDC_OPT_DBLCLICK_OPENS, r_.doubleClickOpens);
  DDX_Check(dx, IDC_OPT_DBLCLICK_NEW, r_.doubleClickNewWindow);
  DDX_Check(dx, IDC_OPT_DRAGDROP, r_.dragDrop);
  DDX_Check(dx, IDC_OPT_SMOOTH_ICONS, r_.smoothIcons);
  DDX_Check(dx, IDC_OPT_SHOW_NOTES, r_.showNotes);
  DDX_CBIndex(dx, IDC_OPT_SORTING, r_.sorting);
  DDX_Check(dx, IDC_OPT_AUTOHIDE, r_.autoHide);
  // A list left without a choice keeps the value it showed.
  if (dx->saveAndValidate) {
    r_.sampleSize = std::max(r_.sampleSize, 0);
    r_.sorting = std::max(r_.sorting, 0);
  }
}

// Works from the record, not from the boxes. Disabled items keep their checks, so a template or
// mark setting returns as it was when its parent box is checked again.
void COptFontWindow::Enable() {
  EnableItem(IDC_OPT_CAPTION_FONT, r_.captions);
  EnableItem(IDC_OPT_TEMPLATE_FONT, r_.templates);
  EnableItem(IDC_OPT_USE_TEMPLATE, r_.templates);
  EnableItem(IDC_OPT_HINT_MARKS, r_.previewMarks);
  EnableItem(IDC_OPT_MASK_MARKS, r_.previewMarks);
}

// One routine serves both buttons: the references pick either the caption or the template fields
// of the record, and everything below works on them. Cancelling the dialog returns before any
// assignment, so the stored font stays untouched.
void COptFontWindow::ChooseFont(bool caption) {
  std::string& face = caption ? r_.captionFace : r_.templateFace;
  int32& size = caption ? r_.captionSize : r_.templateSize;
  uint8& charSet = caption ? r_.captionCharSet : r_.templateCharSet;
  QFont initial(FontSubstitute(AnsiToQString(face.c_str())));
  // Sizes are stored in tenths of a point, so 85 opens the dialog at 8.5 points. Qt needs a size
  // above zero; the lower bound of 10 turns an unset size of 0 into 1 point.
  initial.setPointSizeF(std::max(size, 10) / 10.0);
  QFontDialog dialog(initial, this);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return;
  // Only the face and the size are kept; weight, slant and effects are not.
  // Fonts here carry no character set, so the stored one stays.
  const QFont chosen = dialog.selectedFont();
  face = QStringToAnsi(chosen.family());
  // The reverse of the conversion above. Rounding is needed because the product may fall slightly
  // below a whole number, and a plain cast would then lose a tenth: 8.5 points must give 85 and
  // not 84.
  size = int32(std::lround(chosen.pointSizeF() * 10));
  (void)charSet;
  SetModified();
}

// ---------------------------------------------------------------------------
// Vettoscan

COptVettoscan::COptVettoscan(OPT_VETTOSCAN& record, QWidget* parent)
    : CRecordPage(kVettoscanTemplate, record, parent) {
  MarkModifiedOn({IDC_OPT_CHECKLIST});
}

bool COptVettoscan::OnInitDialog() {
  // The check list must have its rows before the base call loads the page, as the exchange sets
  // one check for each row. The texts and OPT_VETTOSCAN::kItems have to agree in number and order
  // with r_.items.
  FillCheckList(Item<QListWidget>(IDC_OPT_CHECKLIST), kVettoscanItemTexts, OPT_VETTOSCAN::kItems);
  // Refreshes the record from the global options before the base call puts it on the page. Without
  // global options the page shows what the record already holds.
  if (g_options) r_.LoadOptions(*g_options);
  return COptionsPage::OnInitDialog();
}

void COptVettoscan::DoDataExchange(CDataExchange* dx) {
  DDX_CheckList(dx, IDC_OPT_CHECKLIST, r_.items);
  DDX_CBIndex(dx, IDC_OPT_REDUCE, r_.reduce);
  DDX_CBIndex(dx, IDC_OPT_ALIGN, r_.align);
  if (dx->saveAndValidate) {
    // An empty selection, -1, is stored as 0, which turns simplification or alignment off.
    r_.reduce = std::max(r_.reduce, 0);
    r_.align = std::max(r_.align, 0);
  }
}

// ---------------------------------------------------------------------------
// Trace

namespace {
// The constructor connects these text boxes and eventFilter looks them up again when one loses the
// focus. Sharing one list keeps the two in agreement.
constexpr int kTraceTexts[] = {IDC_TRACE_TOLERANCE_TEXT, IDC_TRACE_CURVE_TEXT, IDC_TRACE_ANGLE_TEXT};
}

CTracerOptionsPage::CTracerOptionsPage(OPT_TRACE& record, QWidget* parent)
    : CRecordPage(kTraceTemplate, record, parent) {
  // Only a choice by the user sends activated, so setting the list from the record, or clearing it
  // in MakeCustom, does not apply a preset.
  if (auto* preset = Item<QComboBox>(IDC_TRACE_PRESET))
    connect(preset, &QComboBox::activated, this, [this] { OnPreset(); });
  for (int id : {IDC_TRACE_TOLERANCE, IDC_TRACE_CURVE, IDC_TRACE_ANGLE})
    if (auto* bar = Item<QScrollBar>(id))
      connect(bar, &QScrollBar::valueChanged, this, [this, id] {
        // A scroll bar sends valueChanged for changes made in code too. Without this test, showing
        // a preset would move the sliders, each move would run MakeCustom, and the preset just
        // chosen would be dropped.
        if (!Showing()) OnScroll(id);
      });
  for (int id : kTraceTexts)
    if (QLineEdit* edit = LineEditOf(GetDlgItem(id))) {
      // The textEdited signal comes from typing but not from setText, so text written by the page
      // or by eventFilter does not come back as input.
      connect(edit, &QLineEdit::textEdited, this, [this, id] { OnText(id); });
      // Loss of focus is delivered to the text box itself, so the page has to watch it through an
      // event filter to tidy the text afterwards.
      edit->installEventFilter(this);
    }
  OnClicked(IDC_TRACE_CURVES, [this] { MakeCustom(); });
  OnClicked(IDC_TRACE_EXTREMES, [this] { MakeCustom(); });
}

// Prepares the scroll bars and the texts before the base call loads the controls. A QScrollBar
// starts with a range of 0 to 99 and forces values into it, so positions set before their real
// range could be changed.
bool CTracerOptionsPage::OnInitDialog() {
  auto range = [this](int id, int lo, int hi) {
    if (auto* bar = Item<QScrollBar>(id)) {
      // Setting a range can move the current value and send valueChanged. That would run
      // MakeCustom and read controls that have not been filled yet into the record.
      const QSignalBlocker quiet(bar);
      bar->setRange(lo, hi);
      bar->setPageStep(1);
      bar->setSingleStep(1);
    }
  };
  range(IDC_TRACE_TOLERANCE, OPT_TRACE::kToleranceMin, OPT_TRACE::kToleranceMax);
  range(IDC_TRACE_CURVE, OPT_TRACE::kCurveMin, OPT_TRACE::kCurveMax);
  range(IDC_TRACE_ANGLE, OPT_TRACE::kAngleMin, OPT_TRACE::kAngleMax);
  Format();
  return COptionsPage::OnInitDialog();
}

// The sliders carry the values; the three texts are page members that are only exchanged as
// strings here and are parsed in OnText. The preset is not raised to 0 as on other pages, because
// -1 is the valid mark for custom settings.
void CTracerOptionsPage::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, IDC_TRACE_PRESET, r_.preset);
  DDX_Scroll(dx, IDC_TRACE_TOLERANCE, r_.tolerance);
  DDX_Scroll(dx, IDC_TRACE_CURVE, r_.curvePosition);
  DDX_Scroll(dx, IDC_TRACE_ANGLE, r_.angle);
  DDX_Text(dx, IDC_TRACE_TOLERANCE_TEXT, toleranceText_);
  DDX_Text(dx, IDC_TRACE_CURVE_TEXT, curveText_);
  DDX_Text(dx, IDC_TRACE_ANGLE_TEXT, angleText_);
  DDX_Check(dx, IDC_TRACE_CURVES, r_.curves);
  DDX_Check(dx, IDC_TRACE_EXTREMES, r_.extremePoints);
}

// Rebuilds the three texts from the record. It has to run after a change to the values and before
// Show, which would otherwise put the old texts next to the new slider positions.
void CTracerOptionsPage::Format() {
  toleranceText_ = r_.ToleranceText();
  curveText_ = r_.CurveText();
  angleText_ = r_.AngleText();
}

// Reads the chosen index, lets the record replace its parameters with those of the preset, and
// brings texts and controls up to date. The initial UpdateData is what puts the new index into
// r_.preset.
void CTracerOptionsPage::OnPreset() {
  UpdateData(true);
  r_.ApplyPreset(r_.preset);
  Format();
  Show();
}

// Used when a slider or one of the two check boxes changes by hand. The controls are read first,
// so the new value is kept; then the preset is cleared and the texts are rebuilt from the sliders.
void CTracerOptionsPage::MakeCustom() {
  UpdateData(true);
  if (r_.preset != -1) r_.preset = -1;
  Format();
  Show();
}

// It does not matter which slider moved, since MakeCustom reads all of them at once.
void CTracerOptionsPage::OnScroll(int) { MakeCustom(); }

// Turns typed text into a slider position. UpdateData fetches the text but also sets the record
// from the slider, which still has its old position, so the parsed value must be stored after it.
// Text that does not parse leaves the record and the slider at their previous value.
void CTracerOptionsPage::OnText(int id) {
  if (!UpdateData(true)) return;
  int position = 0;
  int bar = 0;
  switch (id) {
    case IDC_TRACE_TOLERANCE_TEXT:
      if (!OPT_TRACE::ParseTolerance(toleranceText_, &position)) return;
      r_.tolerance = std::clamp(position, OPT_TRACE::kToleranceMin, OPT_TRACE::kToleranceMax);
      // The slider gets the limited value, so it and the record agree. For input above the maximum
      // both hold kToleranceMax, while the text box keeps what was typed until it loses the focus.
      position = r_.tolerance;
      bar = IDC_TRACE_TOLERANCE;
      break;
    case IDC_TRACE_CURVE_TEXT:
      if (!OPT_TRACE::ParseCurve(curveText_, &position)) return;
      r_.curvePosition = position;
      bar = IDC_TRACE_CURVE;
      break;
    case IDC_TRACE_ANGLE_TEXT:
      if (!OPT_TRACE::ParseAngle(angleText_, &position)) return;
      r_.angle = position;
      bar = IDC_TRACE_ANGLE;
      break;
    default:
      return;
  }
  // Only the slider follows: the text being typed stays as it is, and
  // typing keeps the preset.
  if (auto* scroll = Item<QScrollBar>(bar)) {
    // Moving the slider is required, because the next UpdateData(true) reads the position back
    // from it. The signal is blocked since it would otherwise run MakeCustom, which rewrites the
    // text under the cursor and clears the preset.
    const QSignalBlocker quiet(scroll);
    scroll->setValue(position);
  }
}

// When one of the text boxes loses the focus, its text is replaced by the standard form of the
// value in the record. Half-typed or unreadable input therefore returns to the last accepted
// value, and tolerance input beyond the limits shows the limit. The event is then passed on to the
// base class.
bool CTracerOptionsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int id : kTraceTexts) {
      QLineEdit* edit = LineEditOf(GetDlgItem(id));
      if (edit != watched) continue;
      const std::string formatted = id == IDC_TRACE_TOLERANCE_TEXT ? r_.ToleranceText()
                                    : id == IDC_TRACE_CURVE_TEXT   ? r_.CurveText()
                                                                   : r_.AngleText();
      // The text is set only if it differs, since setText moves the cursor and clears the undo
      // history. The page's own copy of the text is updated in either case.
      if (edit->text().toStdString() != formatted) edit->setText(QString::fromStdString(formatted));
      (id == IDC_TRACE_TOLERANCE_TEXT ? toleranceText_ : id == IDC_TRACE_CURVE_TEXT ? curveText_ : angleText_) =
          formatted;
    }
  }
  return COptionsPage::eventFilter(watched, event);
}
