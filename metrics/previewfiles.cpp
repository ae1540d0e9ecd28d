// The metrics window's metrics files: the warning before operations that
// may lose metrics, Quick Save and Quick Open with their files in the
// user's data folder (one pair per font), and Save Metrics.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "formats/postscript/afm.h"
#include "formats/postscript/inf.h"
#include "formats/postscript/mmm.h"
#include "formats/postscript/pfm.h"
#include "formats/postscript/t1metricsset.h"
#include "metrics/lineview.h"
#include "metrics/previewframe.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/weightvector.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/smalldlgs.h"

namespace fs = std::filesystem;

namespace {
using namespace win32;

// The question before a Quick Open (template 209).
class DWARNSAVE : public CDialog {
 public:
  enum : int { kTemplateId = 209, kElapsed = 1901, kKeep = 1902 };
  explicit DWARNSAVE(QWidget* parent);
  // Has to be set before DoModal, because OnInitDialog builds the sentence from it.
  QString elapsed;
  // State of the check box, carried by DoDataExchange. QuickOpen reads it after the dialog has
  // closed with Yes.
  int keep = 0;

 protected:
  bool OnInitDialog() override {
    SetDlgItemText(kElapsed, QStringLiteral("It happened %1 ago.").arg(elapsed));
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kKeep, keep); }
};

// The fixed texts share the id -1 because no code addresses them; the elapsed time and the check
// box have ids of their own for the class to reach them.
const DialogTemplate kWarnSave = {
    DWARNSAVE::kTemplateId, "Attention!", 260, 140, {
        {-1, "STATIC", 40, 7, 213, 26,
         "Pressing the Quick Open button means that the current metrics and kerning information "
         "will be replaced by information stored by the latest Quick Save.", 0},
        {DWARNSAVE::kElapsed, "STATIC", 40, 35, 213, 10, "", 0},
        {-1, "STATIC", 40, 48, 213, 34,
         "This information may not be valid now. To keep the present information save it to the "
         "same file and you can restore it later in the same way from the Quick Save file.", 0},
        {-1, "STATIC", 40, 84, 213, 10, "Do you want to proceed with the Quick Open operation?", 0},
        {DWARNSAVE::kKeep, "BUTTON", 40, 100, 213, 10, "Quick Save the current metrics",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 139, 119, 50, 14, "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 203, 119, 50, 14, "&No", WS_TABSTOP},
    }};

DWARNSAVE::DWARNSAVE(QWidget* parent) : CDialog(kWarnSave, parent) {}

// The INF flag of Save Metrics, for the program run.
int g_infFlag = 1;

// A message with a single button: cancel is hidden and the result is not needed.
void Report(QWidget* parent, const QString& text) {
  CMsgDlg dlg(parent);
  dlg.m_strMessage = text;
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

// "A|*.a|B|*.b||" as the file dialog's filters.
QStringList Filters(const char* text) {
  // "A|*.a;*.b|B|*.c||" gives "A (*.a *.b)" and "B (*.c)". The closing bars leave empty parts, and
  // the first empty name ends the list.
  const QStringList parts = QString::fromLatin1(text).split(QLatin1Char('|'));
  QStringList out;
  // Steps by pairs of name and patterns; the i + 1 test leaves out a name that has no patterns
  // after it.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }

// A name part for the quick-save file: letters, digits, '-' and '_'.
std::string Tidy(const std::string& s) {
  std::string out;
  for (char c : s) {
    // std::isalnum is defined for unsigned char values and EOF, so a byte above 127 must not reach
    // it as a negative char.
    const unsigned char u = static_cast<unsigned char>(c);
    out += std::isalnum(u) || c == '-' || c == '_' ? c : '_';
  }
  // At most 64 characters are kept, which bounds the file name; "My Font.1" comes out as
  // "My_Font_1".
  return out.substr(0, 64);
}

// The font's metrics as a quick-save file: an AFM of the master for one
// master, the MMM file of all masters otherwise. The AFM keeps the font's
// own units (QuickOpen reads it so): through 1000 units per em the values
// of other em sizes would come back a unit off.
int WriteState(FONT* font, int master, const std::string& path) {
  // Gives 0 on success, as its callers expect. With several masters the file holds them all and
  // the master argument plays no part.
  if (font->Masters() > 1) return WriteMMMFile(font, path.c_str());
  WEIGHTVECTOR wv;
  wv.Init(font->Masters());
  wv.SelectMaster(master);
  FONTMETRICS record;
  record.upm = font->info.upm;
  record.FromFont(font, &wv, false, nullptr);
  return WriteAFM(&record, path.c_str(), 0);
}

}  // namespace

// The path depends on the font's file path and on whether it has one master or several, so saving
// and opening meet at the same file while these stay the same. A file with the stem Demo gives
// "~SAVE-Demo-", eight hex digits and ".AFM"; the previous state has two tildes.
std::string FPREVIEW::QuickSavePath(bool previous) const {
  FONT* font = Font();
  std::string tag;
  if (font && font->file_name && font->file_name[0]) {
    // The base name, and the whole path hashed so that two fonts of one
    // name in different folders keep apart.
    const fs::path p(font->file_name.get());
    // Unsigned arithmetic wraps at 32 bits, which is intended here. The byte is mixed in before
    // the multiplication, so the order of the characters counts as well.
    uint32 h = 2166136261u;
    for (const char* c = font->file_name.get(); *c; ++c) h = (h ^ uint8(*c)) * 16777619u;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(h));
    tag = Tidy(p.stem().string()) + "-" + hex;
  } else {
    // A font without a file has no path to hash, so its serial number tells it apart from other
    // unsaved fonts.
    tag = "font" + std::to_string(font ? font->serial : 0);
  }
  const bool mm = font && font->Masters() > 1;
  return UserDataFolder() + (previous ? "~~SAVE-" : "~SAVE-") + tag + (mm ? ".MMM" : ".AFM");
}

// Shows hours with either minutes or seconds: 3645 seconds give 1 hour and 45 seconds, while 125
// seconds give 2 minutes and the odd 5 are dropped. A negative span, as after the clock is set
// back, counts as 0.
QString FPREVIEW::ElapsedPhrase(int64 seconds) {
  if (seconds < 0) seconds = 0;
  const int64 hours = seconds / 3600;
  const int64 rest = seconds - hours * 3600;
  QString phrase;
  if (hours >= 1) phrase += QStringLiteral("%1 hours and ").arg(hours);
  if (rest / 60 >= 1)
    phrase += QStringLiteral("%1 munutes").arg(rest / 60);
  else
    phrase += QStringLiteral("%1 seconds").arg(rest);
  return phrase;
}

// Returns 1 when the operation may go on. If the user chose to save first, that save has to
// succeed; a failed one stops the operation.
int FPREVIEW::ConfirmDangerousOperation() {
  DWARNING dlg(this);
  dlg.quickSaveFile = QString::fromLocal8Bit(fs::path(QuickSavePath(false)).filename().string().c_str());
  const int answer = dlg.DoModal();
  if (answer == DWARNING::kQuickSave) return QuickSave() ? 1 : 0;
  return answer == IDOK ? 1 : 0;
}

bool FPREVIEW::QuickSave() {
  FONT* font = Font();
  if (!font || !view) return false;
  const std::string path = QuickSavePath(false);
  std::error_code ec;
  // An error here is not looked at, since a folder that could not be made shows up as a failed
  // write just below.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (WriteState(font, view->master, path) != 0) {
    Report(this, QStringLiteral("The metrics could not be saved to the file %1.").arg(QString::fromLocal8Bit(path.c_str())));
    return false;
  }
  // Set only after a complete write, because QuickOpen and its menu command rely on the flag.
  // SetFont clears it when another font arrives.
  quickSaved = 1;
  quickSaveTime = Now();
  return true;
}

// Works in a fixed order: write the present state to the second file, read the first, apply it,
// then rename the second over the first.
void FPREVIEW::QuickOpen() {
  FONT* font = Font();
  if (!font || !view || !quickSaved) return;
  // 1. and 2.
  DWARNSAVE ask(this);
  ask.elapsed = ElapsedPhrase(Now() - quickSaveTime);
  if (ask.DoModal() != IDOK) return;
  // 3.
  const std::string saved = QuickSavePath(false);
  const std::string previous = QuickSavePath(true);
  const bool one = font->Masters() <= 1;
  // The present state goes to the second file because the first still has to be read. If this
  // write fails, nothing has been applied yet.
  if (ask.keep) {
    if (WriteState(font, view->master, previous) != 0) {
      Report(this, QStringLiteral("The metrics could not be saved to the file %1.")
                       .arg(QString::fromLocal8Bit(previous.c_str())));
      return;
    }
  }
  bool read;
  if (one) {
    FONTMETRICS record;
    // A file without any glyph is not a saved state: applying it would
    // only remove the kerning.
    read = ReadAFM(&record, saved.c_str()) == 0 && record.GlyphCount() > 0;
    record.upm = font->info.upm;  // written in the font's units
    if (read)
      ApplyMetrics(font, &record, kApplyWidthsAll | kApplyKerningReplace, 0.0, view->master);
  } else {
    // This reader works on the font directly, so there is no record to apply as in the case of one
    // master.
    read = ReadMMMFile(font, saved.c_str(), 1 | 2) == 0;
  }
  if (!read) {
    // Both files stay as they are: the saved state is not lost.
    Report(this, QStringLiteral("The Quick Save file %1 cannot be read; nothing was changed.")
                     .arg(QString::fromLocal8Bit(saved.c_str())));
    return;
  }
  // Marked before the notices go out. The -1 stands for the whole font, which OnMessage answers
  // with FontChangedAll instead of looking for one glyph.
  font->modified = 1;
  SendToMain(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  SendToSelf(UM_PREVIEWUPDATE, 15);
  if (ask.keep) {
    // The next Quick Open returns to the state before this one.
    std::error_code ec;
    fs::rename(previous, saved, ec);
  }
}

// The extension of the chosen name decides the format, not the filter picked in the dialog.
// Nothing is written and no setting is kept if the dialog is cancelled.
void FPREVIEW::SaveMetrics() {
  FONT* font = Font();
  if (!font || !view) return;
  // 1.
  QString proposed;
  // completeBaseName cuts at the last dot, so "Demo.Bold.x" proposes "Demo.Bold".
  if (font->file_name && font->file_name[0])
    proposed = QFileInfo(QString::fromLocal8Bit(font->file_name.get())).completeBaseName();
  else if (font->info.font_name && font->info.font_name[0])
    proposed = QString::fromLatin1(font->info.font_name.get()).left(255);
  const bool mm = font->Masters() > 1;
  // 2.
  const char* filter = mm ? "All Metrics Files|*.mmm;*.amm;*.afm;*.pfm|Adobe Multiple Master Metrics "
                            "(*.mmm)|*.mmm|Adobe Multiple Font Metrics (*.amm)|*.amm|Adobe Font "
                            "Metrics (*.afm)|*.afm|Printer Font Metrics (*.pfm)|*.pfm||"
                          : "All Metrics Files|*.afm;*.pfm|Adobe Font Metrics (*.afm)|*.afm|Printer "
                            "Font Metrics (*.pfm)|*.pfm||";
  // 3. The save dialog with the INF check box under it.
  QFileDialog dlg(this);
  dlg.setObjectName(QStringLiteral("CSaveMetricsDialog"));
  // The check box goes into the dialog's own grid layout, which exists only when Qt draws the
  // dialog itself.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setNameFilters(Filters(filter));
  dlg.setDefaultSuffix(QStringLiteral("afm"));
  const char* start = GetLastFolder("MetricsSave");
  dlg.setDirectory(start ? QString::fromLocal8Bit(start) : QDir::currentPath());
  if (!proposed.isEmpty()) dlg.selectFile(proposed);
  auto* inf = new QCheckBox(QStringLiteral("Save the INF file when AFM is saved"), &dlg);
  SetControlId(inf, 2109);
  inf->setChecked(g_infFlag != 0);
  if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) grid->addWidget(inf, grid->rowCount(), 0, 1, -1);
  // 4.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  // Kept for the next Save Metrics, and taken over only after the dialog was accepted.
  g_infFlag = inf->isChecked() ? 1 : 0;
  const QString chosen = dlg.selectedFiles().front();
  const std::string path = Local(chosen);
  SetLastFolder(path, "MetricsSave");
  const QString ext = QFileInfo(chosen).suffix().toLower();
  // 5.
  WEIGHTVECTOR wv;
  // In preview mode the metrics are those of the blend on screen. The editing modes show one
  // master, so that master alone is weighted.
  if (view->mode == PREVIEWMODE_PREVIEW) {
    wv.Assign(&view->weights);
  } else {
    wv.Init(font->Masters());
    wv.SelectMaster(view->master);
  }
  // 6.
  int result = 0;
  QString failed = chosen;
  // The two multiple master formats write the whole font and ignore wv. The remaining formats hold
  // one set of metrics, which MakeMetricsRecord builds with these weights.
  if (mm && ext == QLatin1String("amm")) {
    result = WriteAMFM(font, path.c_str(), 0);
  } else if (mm && ext == QLatin1String("mmm")) {
    result = WriteMMMFile(font, path.c_str());
  } else {
    std::unique_ptr<FONTMETRICS> record = MakeMetricsRecord(font, &wv, false);
    // AFM is the fallback: an extension that is not matched by a case above is written as AFM
    // under the name the user gave.
    if (ext == QLatin1String("pfm")) {
      result = WritePFM(record.get(), path.c_str(), 0, font);
    } else {
      result = WriteAFM(record.get(), path.c_str(), 0);
      if (result == 0 && g_infFlag) {
        // The dot counts only behind the last slash: "/a/Demo.afm" gives "/a/Demo.inf", while
        // "/a.b/Demo" has its dot in the folder name and gives "/a.b/Demo.inf".
        const size_t dot = path.find_last_of('.');
        const size_t slash = path.find_last_of('/');
        const std::string infPath =
            (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                     : path) +
            ".inf";
        result = WriteINF(record.get(), infPath.c_str(), 0);
        // From here a failure concerns the INF file, so the report has to name that one; the AFM
        // has already been written.
        failed = QString::fromLocal8Bit(infPath.c_str());
      }
    }
  }
  if (result != 0) Report(this, QStringLiteral("The metrics could not be saved to the file %1.").arg(failed));
}
