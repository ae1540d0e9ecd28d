// The Transformation dialog's helpers: the "Glyph List" dialog (the glyph
// text of range modes 3 and 4), the "Fonts List" dialog (the font files of
// range mode 6 and the options of that run, which live while the program
// runs) and the preview panel, which shows one glyph after each stage of
// the current program, four stages side by side.
#pragma once

#include <QPointer>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

#include "model/weightvector.h"
#include "ui/desktop/dialog.h"

class CSampleWnd;
class CTransformDialog;
class FONT;
class GLYPH;

// The file dialog of the transformation dialogs: the filter ("Title|*.ext|
// ...||"), the default extension, the folder remembered under the key (or
// fallback when none is), the chosen folder remembered again when remember
// is set. Empty when cancelled.
std::vector<std::string> RunTransformFileDialog(QWidget* parent, bool open, bool several, const char* filter,
                                                const char* extension, const char* folderKey,
                                                const std::string& fallback, bool remember = true);

class CTransformList : public CDialog {
 public:
  enum : int { kTemplateId = 298, kText = 1402, kOpen = 1403, kSave = 1404 };
  explicit CTransformList(QWidget* parent);
  std::string text;  // cp1252

  void OnOpenList();
  void OnSaveList();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTransformFonts : public CDialog {
 public:
  enum : int {
    kTemplateId = 353,
    kFonts = 1689,
    kAdd = 1690,
    kDelete = 1691,
    kReset = 1692,
    kFontSuffixOn = 1695,
    kFontSuffix = 1696,
    kFileSuffixOn = 1473,
    kFileSuffix = 1474,
    kFormat = 1697,
    kDestination = 1693,
    kChooseFolder = 1694,
    kPreferences = 1698,
  };
  static constexpr int kHistory = 20;
  explicit CTransformFonts(QWidget* parent);

  int selectedLine = -1;
  QString destination;

  void UpdateControls();
  void CheckDestination();
  void OnAddFont();
  void OnDeleteFont();
  void OnResetList();
  void OnChooseDirectory();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  int fileSuffixOn_ = 0, fontSuffixOn_ = 0, format_ = 0;
  QString fileSuffix_, fontSuffix_;
};

class CTransformPreview : public CDialog {
 public:
  enum : int {
    kTemplateId = 299,
    kScroll = 1452,
    kGlyphs = 1453,
    kFirstFrame = 1454,
    kUpdate = 1458,
    kFirstCaption = 1459,
    kFirstView = 2000,
  };
  CTransformPreview(CTransformDialog* owner, FONT* font);
  ~CTransformPreview() override;

  FONT* font = nullptr;
  int previewGlyph = -1;
  int firstStage = 0;
  std::vector<std::unique_ptr<GLYPH>> stages;
  WEIGHTVECTOR weights;

  void Update();
  void SelectMaster(int master);
  void ShowColumns();
  void OnGlyphChange();
  // A scroll bar action (QAbstractSlider::SliderAction) or a thumb position.
  void OnHScroll(int action, int position);
  CSampleWnd* View(int k) const { return views_[size_t(k)]; }
  QScrollBar* ScrollBar() const { return Item<QScrollBar>(kScroll); }
  // The master the stages are made on.
  int ActingMaster() const;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CTransformDialog* owner_;
  std::vector<CSampleWnd*> views_;
  bool scrolling_ = false;
};
