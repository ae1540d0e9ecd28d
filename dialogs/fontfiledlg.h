// The file dialogs of the font commands: the non-native file dialog with
// the font name of the file under the cursor below it and, for opening and
// generating, a two-line summary of the import or export options with an
// "&Options" button and (generating) an "Insta&ll the font" box.
#pragma once

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include "ui/controls.h"

class FONT;

// The name filters of a filter string "Title|*.a;*.b|Title 2|*.c||".
QStringList ConvertFileFilter(const QString& filter);

// The two summary lines of the options (export for a save dialog, import
// otherwise); font may be null.
void BuildOptionsSummary(bool exportMode, const FONT* font, QString* line1, QString* line2);

class CQGFFileDialog : public QFileDialog {
 public:
  // The templates and the controls the dialogs add.
  enum : int {
    kSaveTemplate = 27357,      // Save As
    kOpenTemplate = 27270,      // Open (CFontFileDialog)
    kGenerateTemplate = 27377,  // Generate (CFontFileDialog: the install box shows)
    kFileName = 1152,
    kFontName = 1153,
    kOptionsLine1 = 1624,  // the options' summary, two lines,
    kOptions = 1625,       // and the button that edits them
    kOptionsLine2 = 1626,
    kInstall = 2088,
  };
  // open: an open dialog; otherwise a save dialog (the export flag is set).
  CQGFFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                 const QString& filter, QWidget* parent, int templateId = kSaveTemplate);
  // The font-name lookup of a path; the same path is not looked up twice
  // in a row.
  void LookUpFontName(const QString& path);
  QLineEdit* FontNameField() const { return fontName_; }
  // The 0-based index of the chosen filter.
  int FilterIndex() const;
  int exportFlag = 0;
  QString lastLookedUp;
  int lookups = 0;

 protected:
  // Adds a row of extra controls below the standard ones.
  void AddExtraRow(QWidget* row);
  QLineEdit* fontName_ = nullptr;
  QStringList filters_;
};

class CFontFileDialog : public CQGFFileDialog {
 public:
  // templateId kOpenTemplate or kGenerateTemplate.
  CFontFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                  const QString& filter, QWidget* parent, int templateId);
  // The summary lines, rebuilt.
  void BuildSummary();
  // The options dialog of the direction (export or import).
  void RunOptions();
  FONT* font = nullptr;
  int installFlag = 0;
  CStaticEx* line1 = nullptr;
  CStaticEx* line2 = nullptr;
  QCheckBox* installBox = nullptr;
};
