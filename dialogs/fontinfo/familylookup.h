// The online family-name lookup (417): before a family name is given to a
// font, the designer asks a font catalogue service which of its fonts have
// names containing it. The dialog lists them (id, type, name), shows the
// rendered sample of the selected one and opens its test-drive page in the
// desktop's browser. Nothing is written back to the font.
//
// The service is named by its base address, the "CatalogueAddress" option;
// without one the lookup is not offered.
#pragma once

#include <QString>

#include <vector>

#include "ui/desktop/dialog.h"

class CWebBrowser2;
class QTreeWidget;

namespace familylookup {

// The base address of the service; empty when none is set.
QString BaseAddress();

// A text as the service's queries carry it: code page 1252 bytes, a space
// as "+", every byte but letters, digits, "-", "_" and "." as "%XX".
QString Encode(const QString& text);

enum class Use { kSearch, kSample, kTestDrive, kHome };
// The address of one use of the service (base followed by its path and
// query); id, text, width and height serve the sample, id the test drive,
// text the search (the family name).
QString Address(const QString& base, Use use, const QString& text = {}, int id = 0, int width = 0,
                int height = 0);

// One font of a search answer. fields: how many of id, name and type the
// answer gave (a missing field ends the list with this row).
struct ROW {
  int id = 0;  // the number read from the id field
  QString name;
  QString type;  // "TT" or "PS"
  int fields = 0;
};
// The search answer: the count, then groups of id, name and type. False
// when the first field is no number (nothing is listed).
bool ParseAnswer(const QByteArray& text, std::vector<ROW>* rows);

// How much of an answer is read; the rest is dropped and reported.
constexpr qint64 kAnswerLimit = 1 << 20;

}  // namespace familylookup

class CFamilyLookupDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 417;
  static constexpr int kFamilyId = 1864;
  static constexpr int kSampleTextId = 1863;
  static constexpr int kListId = 1722;
  static constexpr int kBrowserId = 1862;
  static constexpr int kCheckId = 1675;
  static constexpr int kPreviewId = 1674;
  static constexpr int kVisitId = 1676;
  static constexpr int kSampleWidth = 1000;

  explicit CFamilyLookupDlg(QWidget* parent = nullptr);

  QString familyName;
  QString sampleText = QStringLiteral("The quick brown fox jumped over the lazy dog");
  // The home address, then the test-drive address of the last previewed font.
  QString visitAddress;

  void OnCheck();
  void OnPreview();
  void OnVisit();

  QTreeWidget* List() const;
  CWebBrowser2* Browser() const { return browser_; }
  // A request is waiting: the buttons and closing do nothing.
  bool Busy() const { return busy_ > 0; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  QString base_;
  CWebBrowser2* browser_ = nullptr;
  int busy_ = 0;
};

// Runs the lookup of the family name over parent (the key-names page).
void RunFamilyLookup(QWidget* parent, const QString& familyName);
