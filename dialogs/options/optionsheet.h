// The Options sheet: the program's options record edited in a modal sheet
// of tabs (General, Glyph, Font, Vettoscan, Type 1, TrueType, OpenType and,
// with the tracing plug-in, Trace), with OK, Cancel and Apply.
//
// Each page keeps what it shows in its own record (dialogs/options/
// optpages.h), loaded from OPTIONS when the sheet is built (the Glyph and
// Vettoscan pages when they first show). A page's window is made the first
// time its tab shows; only pages that have a window store anything, on
// Apply and on OK. The sheet writes nothing to the profile: after OK the
// main frame saves the record and tells the windows.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

#include "dialogs/options/optpages.h"
#include "model/options.h"
#include "ui/desktop/dialog.h"

class QListWidget;
class QPushButton;
class QTabWidget;

// Template ids of the pages, in tab order.
enum : int {
  IDD_OPT_GENERAL = 27370,
  IDD_OPT_EDIT = 27288,
  IDD_OPT_FONTWINDOW = 550,
  IDD_OPT_VETTOSCAN = 548,
  IDD_OPT_TYPE1 = 117,
  IDD_OPT_TRUETYPE = 549,
  IDD_OPT_OPENTYPE = 27302,
  IDD_OPT_TRACE = 130,
  IDD_COLORS = 615,
};
// Section titles of the pages (shown bold).
enum : int { IDC_OPT_SECTION1 = 1944, IDC_OPT_SECTION2 = 1945, IDC_OPT_SECTION3 = 1946 };

// Registers the template classes of the pages and the Colors dialog
// ("KvToolButton", "KvColorButton") once; answers the template.
const DialogTemplate& WithOptionClasses(const DialogTemplate& t);

// The base of the pages: a template dialog shown inside a tab.
class COptionsPage : public CDialog {
  Q_OBJECT

 public:
  COptionsPage(const DialogTemplate& t, QWidget* parent);

  bool IsModified() const { return modified_; }
  // Marks the page changed (the sheet enables Apply) or not.
  void SetModified(bool modified = true);
  // Reads the controls and stores them into the record; false when a field
  // was refused (its refusal shown, the focus back in it).
  virtual bool OnApply();
  // Reads the controls without storing (leaving the tab); false as above.
  bool Validate();
  // Puts the focus back into the field last refused.
  void FocusRefused();
  // Called when the modified state changes.
  std::function<void()> onModifiedChanged;

 protected:
  // Bold section titles, then the members shown.
  bool OnInitDialog() override;
  virtual void StoreOptions() = 0;
  // Fills the controls from the members; the page's own change handlers do
  // not mark it while this runs.
  void Show();
  bool Showing() const { return showing_; }
  void EnableItem(int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  }
  // A change of any of these controls by the user marks the page modified.
  void MarkModifiedOn(std::initializer_list<int> ids);
  // Enter and Escape belong to the sheet.
  void keyPressEvent(QKeyEvent* event) override;
  void accept() override {}
  void reject() override {}

  QFont bold_;

 private:
  bool modified_ = false;
  bool showing_ = false;
  int refused_ = 0;
};

// A page over one record of optpages.h: it stores by the record's own
// StoreOptions.
template <typename RECORD>
class CRecordPage : public COptionsPage {
 public:
  CRecordPage(const DialogTemplate& t, RECORD& record, QWidget* parent)
      : COptionsPage(t, parent), r_(record) {}

 protected:
  void StoreOptions() override {
    if (g_options) r_.StoreOptions(*g_options);
  }
  RECORD& r_;
};

// A check list (a list of check items): its items and their states.
void FillCheckList(QListWidget* list, const char* const* texts, int count);
template <size_t N>
void DDX_CheckList(CDataExchange* dx, int id, std::array<int, N>& checked);
void DDX_CheckList(CDataExchange* dx, int id, int* checked, int count);
template <size_t N>
void DDX_CheckList(CDataExchange* dx, int id, std::array<int, N>& checked) {
  DDX_CheckList(dx, id, checked.data(), int(N));
}

class COptionsSheet : public QDialog {
  Q_OBJECT

 public:
  // Tab indexes.
  enum Page { kGeneral, kEdit, kFont, kVettoscan, kType1, kTrueType, kOpenType, kTrace };

  // Loads the General, Font, Type 1, TrueType, OpenType and (with the
  // tracing plug-in) Trace records from g_options; startPage is the tab to
  // open on (outside the tabs: the first).
  COptionsSheet(uint32 captionId, QWidget* parent, int startPage);
  ~COptionsSheet() override;

  // The glyph window the Glyph page applies to, and how (the glyph window
  // is above this layer: its owner passes the call).
  void SetGlyphWindow(QWidget* window, std::function<void(QWidget*)> apply);

  // 1 for OK, 2 for Cancel.
  int DoModal();
  int PageCount() const;
  QTabWidget* Tabs() const { return tabs_; }
  // The page of a tab; null while the tab never showed.
  COptionsPage* Page(int index) const;
  int ActivePage() const;
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ApplyButton() const { return apply_; }
  // Apply: every page that has a window stores; false (and that page
  // active) when one refused.
  bool Apply();

  // The tab last closed with OK; the start page of the next opening.
  static int lastPage;

  // What the pages show.
  OPT_GENERAL general;
  OPT_EDIT edit;
  OPT_FONTWINDOW fontWindow;
  OPT_VETTOSCAN vettoscan;
  OPT_TYPE1 type1;
  OPT_TRUETYPE trueType;
  OPT_OPENTYPE openType;
  OPT_TRACE trace;

 protected:
  void showEvent(QShowEvent* event) override;
  void accept() override;

 private:
  COptionsPage* EnsurePage(int index);
  void OnTabChanged(int index);
  void UpdateApply();
  void Refocus(COptionsPage* page);

  QTabWidget* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
  std::vector<COptionsPage*> pages_;
  int shownTab_ = -1;
  bool switching_ = false;
  bool positioned_ = false;
  QPointer<QWidget> glyphWindow_;
  std::function<void(QWidget*)> applyGlyphWindow_;
};

// The main frame's Options command: the sheet on the page (-1: the last
// one), the Glyph page applying to the glyph window when there is one; 1
// for OK.
int RunOptionsSheet(QWidget* parent, int page, QWidget* glyphWindow,
                    std::function<void(QWidget*)> applyGlyphWindow);
