#include "dialogs/fontinfo/ttocredits.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

#include "platform/ddx.h"
#include "ui/desktop/ansitext.h"

using namespace win32;

namespace {

enum : uint32 { kBmpBuild = 476, kBmpWeb = 524 };

const uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
const uint32 kLines = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;

DialogTemplate CopyrightTemplate() {
  using P = CTTO_Copyright;
  return PageTemplate(P::kTemplateId, "Font copyright information",
                      {
                          {-1, "STATIC", 4, 6, 56, 8, "Created &by:", 0},
                          {P::kSourceId, "EDIT", 62, 4, 110, 12, "", kEdit},
                          {-1, "STATIC", 176, 6, 58, 8, "Creation &year:", 0},
                          {P::kYearId, "EDIT", 236, 4, 30, 12, "", kEdit},
                          {P::kBuildId, "BCGButton", 62, 20, 160, 16,
                           "B&uild Copyright and Trademark records", WS_TABSTOP},
                          {-1, "STATIC", 4, 42, 56, 8, "&Copyright:", 0},
                          {P::kCopyrightId, "EDIT", 62, 40, 204, 44, "", kLines},
                          {-1, "STATIC", 4, 90, 56, 8, "&Trademark:", 0},
                          {P::kTrademarkId, "EDIT", 62, 88, 204, 12, "", kEdit},
                          {-1, "STATIC", 4, 106, 56, 18, "&Notice:\nDescription:", 0},
                          {P::kNoticeId, "EDIT", 62, 104, 204, 90, "", kLines},
                      });
}

DialogTemplate DesignerTemplate() {
  using P = CTTO_Designer;
  return PageTemplate(P::kTemplateId, "Information about font designer",
                      {
                          {-1, "STATIC", 4, 6, 56, 8, "&Designer:", 0},
                          {P::kDesignerId, "EDIT", 62, 4, 204, 12, "", kEdit},
                          {-1, "STATIC", 4, 24, 56, 8, "Designer &URL:", 0},
                          {P::kDesignerUrlId, "EDIT", 62, 22, 184, 12, "", kEdit},
                          {P::kGoDesignerId, "BCGButton", 250, 21, 16, 14, "", WS_TABSTOP},
                          {-1, "STATIC", 4, 42, 56, 8, "&Vendor URL:", 0},
                          {P::kVendorUrlId, "EDIT", 62, 40, 184, 12, "", kEdit},
                          {P::kGoVendorId, "BCGButton", 250, 39, 16, 14, "", WS_TABSTOP},
                      });
}

DialogTemplate LicenseTemplate() {
  using P = CTTO_License;
  return PageTemplate(P::kTemplateId, "License information",
                      {
                          {-1, "STATIC", 4, 4, 80, 8, "License:", 0},
                          {P::kLicenseId, "EDIT", 4, 14, 262, 150, "", kLines},
                          {-1, "STATIC", 4, 172, 50, 8, "License URL:", 0},
                          {P::kLicenseUrlId, "EDIT", 56, 170, 190, 12, "", kEdit},
                          {P::kGoLicenseId, "BCGButton", 250, 169, 16, 14, "", WS_TABSTOP},
                      });
}

DialogTemplate VersionTemplate() {
  using P = CTTO_Version;
  return PageTemplate(
      P::kTemplateId, "Font version and revision information",
      {
          {-1, "STATIC", 4, 6, 90, 8, "Version:", 0},
          {P::kMajorId, "EDIT", 96, 4, 40, 12, "", kEdit},
          {-1, "STATIC", 4, 22, 90, 8, "Revision:", 0},
          {P::kMinorId, "EDIT", 96, 20, 40, 12, "", kEdit},
          {-1, "STATIC", 4, 38, 90, 8, "Complete Version record:", 0},
          {P::kCompleteId, "STATIC", 96, 37, 170, 11, "001.001", SS_NOPREFIX | SS_SUNKEN},
          {-1, "STATIC", 4, 56, 90, 8, "TrueType Version record:", 0},
          {P::kTrueTypeId, "EDIT", 96, 54, 150, 12, "", kEdit},
          {P::kAutoId, "BCGButton", 250, 53, 16, 14, "", WS_TABSTOP},
      });
}

DialogTemplate NoteTemplate() {
  return PageTemplate(CTTO_Note::kTemplateId, "Font note",
                      {{CTTO_Note::kNoteId, "EDIT", 0, 0, kPageWidth, kPageHeight, "", kLines}});
}

// A URL button: the field's text as it stands, to the desktop.
void OpenField(CTTO_Core* page, int id) {
  page->UpdateData(true);
  OpenWebAddress(QStringToAnsi(page->GetDlgItemText(id)));
}

}  // namespace

bool OpenWebAddress(const std::string& text) {
  if (!fontinfo::IsOpenableAddress(text)) return false;
  const QUrl url(AnsiToQString(text.c_str()).trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

// ---- copyright --------------------------------------------------------------

CTTO_Copyright::CTTO_Copyright(QWidget* dialog) : CTTO_RecordPage(CopyrightTemplate(), dialog) {}

bool CTTO_Copyright::OnInitDialog() {
  SetImageButton(GetDlgItem(kBuildId), kBmpBuild);
  OnClicked(kBuildId, [this] {
    if (!UpdateData(true)) return;
    data.BuildRecords();
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

void CTTO_Copyright::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiText(dx, kSourceId, data.source);
  DDX_AnsiLines(dx, kCopyrightId, data.copyright);
  DDX_AnsiText(dx, kTrademarkId, data.trademark);
  DDX_AnsiLines(dx, kNoticeId, data.notice);
  // Last: a refused year keeps every text typed above it.
  DDX_Text(dx, kYearId, data.year);
}

// ---- designer ----------------------------------------------------------------

CTTO_Designer::CTTO_Designer(QWidget* dialog) : CTTO_RecordPage(DesignerTemplate(), dialog) {}

bool CTTO_Designer::OnInitDialog() {
  SetImageButton(GetDlgItem(kGoDesignerId), kBmpWeb, QStringLiteral("Go to Designer page"));
  SetImageButton(GetDlgItem(kGoVendorId), kBmpWeb, QStringLiteral("Go to Vendor page"));
  OnClicked(kGoDesignerId, [this] { OpenField(this, kDesignerUrlId); });
  OnClicked(kGoVendorId, [this] { OpenField(this, kVendorUrlId); });
  return CTTO_Core::OnInitDialog();
}

void CTTO_Designer::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiText(dx, kDesignerId, data.designer);
  DDX_AnsiText(dx, kDesignerUrlId, data.designerUrl);
  DDX_AnsiText(dx, kVendorUrlId, data.vendorUrl);
}

// ---- licence -------------------------------------------------------------------

CTTO_License::CTTO_License(QWidget* dialog) : CTTO_RecordPage(LicenseTemplate(), dialog) {}

bool CTTO_License::OnInitDialog() {
  SetImageButton(GetDlgItem(kGoLicenseId), kBmpWeb, QStringLiteral("Go to License page"));
  OnClicked(kGoLicenseId, [this] { OpenField(this, kLicenseUrlId); });
  return CTTO_Core::OnInitDialog();
}

void CTTO_License::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiLines(dx, kLicenseId, data.license);
  DDX_AnsiText(dx, kLicenseUrlId, data.licenseUrl);
}

// ---- version ---------------------------------------------------------------------

CTTO_Version::CTTO_Version(QWidget* dialog) : CTTO_RecordPage(VersionTemplate(), dialog) {}

bool CTTO_Version::OnInitDialog() {
  SetImageButton(GetDlgItem(kAutoId), kBmpBuild, QStringLiteral("Auto"));
  for (int id : {int(kMajorId), int(kMinorId)})
    connect(Item<QLineEdit>(id), &QLineEdit::textEdited, this, [this] { OnNumberEdited(); });
  OnClicked(kAutoId, [this] {
    if (!UpdateData(true)) return;
    data.Auto();
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

void CTTO_Version::OnNumberEdited() {
  // Read as typed, as signed numbers; a field that is no number counts 0.
  int32 major = 0, minor = 0;
  ScanTextInt(GetDlgItemText(kMajorId).toStdString(), &major);
  ScanTextInt(GetDlgItemText(kMinorId).toStdString(), &minor);
  data.complete = fontinfo::VERSION::CompleteText(major, minor);
  SetDlgItemText(kCompleteId, QString::fromStdString(data.complete));
}

void CTTO_Version::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiText(dx, kCompleteId, data.complete);
  DDX_AnsiText(dx, kTrueTypeId, data.ttVersion);
  DDX_Text(dx, kMajorId, data.major);
  DDX_Text(dx, kMinorId, data.minor);
}

// ---- note ---------------------------------------------------------------------------

CTTO_Note::CTTO_Note(QWidget* dialog) : CTTO_RecordPage(NoteTemplate(), dialog) {}

void CTTO_Note::DoDataExchange(CDataExchange* dx) { DDX_AnsiLines(dx, kNoteId, data.note); }
