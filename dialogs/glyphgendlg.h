// The glyph generation dialog ("Generate Glyphs": names typed or loaded
// from a text file, previewed as the glyphs the font would build) and the
// name-table chooser shared by Generate Names and Generate Unicode. The
// main frame's commands run them and act on what they return.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/desktop/dialog.h"

class CFontPreview;
class FONT;

class CAddGlyph : public CDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 361,
    kNames = 1532,
    kPreviewFrame = 1674,  // where the preview shows
    kPreview = 2003,
    kDecomposeLigatures = 1970,
    kMarkNewGlyphs = 4,
    kCreateExisting = 1706,
    kReplaceExisting = 6,
    kLoad = 2096,  // loads the names from a file
  };
  static constexpr int kMaxPreviewGlyphs = 512;
  static constexpr int kMaxFileLines = 10000;
  static constexpr int kMaxLineLength = 1023;

  explicit CAddGlyph(QWidget* parent = nullptr);
  ~CAddGlyph() override;

  // The choices kept from one opening to the next while the program runs.
  static int& DecomposeLigatures();   // off at start
  static int& MarkNewGlyphs();        // off
  static int& CreateExisting();       // on
  static int& ReplaceExisting();      // off

  // The font the names are built from; set before the dialog runs.
  FONT* sourceFont = nullptr;
  // The names text as typed (lines end in "\r\n" after a file was loaded).
  QString names;

  // Reads the names of a text file (one name a line, blank lines left out)
  // into the text and refreshes the preview; a file that cannot be read
  // leaves the text empty.
  void LoadNamesFile(const QString& path);
  // The file the load button asks for; tests answer it themselves.
  std::function<QString(QWidget* owner)> chooseFile;

  CFontPreview* Preview() const { return preview_; }
  FONT* PreviewFont() const { return previewFont_.get(); }

  // Splits a names text at blanks, tabs, line ends, semicolons and commas.
  static std::vector<std::string> SplitNames(const std::string& text);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void RefreshPreview();
  void OnLoad();
  void ClearPreviewFont();
  std::unique_ptr<FONT> previewFont_;
  CFontPreview* preview_ = nullptr;
  bool refreshing_ = false;
};

// The chooser of a glyph name table from the "mapping" folders.
class CGenerateDlg : public CDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 27283,
    kIcon = 2001,
    kDescription = 1482,
    kTable = 1722,
    kMakeDefault = 1728,  // Use this table as default
    kKeepExisting = 2063,
  };
  static constexpr int kMaxTables = 128;

  explicit CGenerateDlg(QWidget* parent = nullptr);

  // "Try to keep existing glyph names" (or the caller's label): shared by
  // both commands while the program runs, on at start.
  static int& KeepExisting();

  // Set by the caller before the dialog runs.
  QString caption;
  QString label;        // replaces the text of kKeepExisting when not empty
  QString description;  // shown in kDescription
  // The default table ("Options"/"NamesFileName", read at construction).
  std::string defaultName;

  // The listed tables' file names by list position (0: "STANDARD.NAM").
  std::vector<std::string> files;
  int chosen = 0;
  int makeDefault = 0;  // "Use this table as default"

  // The file name of the chosen table.
  std::string ChosenFile() const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCancel() override;

 private:
  void BuildList();
};

// "Generate Glyph": the name of one glyph to be composed from a base and a
// mark glyph (the OpenType anchors preview), and whether it replaces a
// glyph of that name. Cancel is the default button: Enter does not build.
class CAnchorsGenerateDlg : public CDialog {
 public:
  enum : int {
    kTemplateId = 27384,
    kName = 2110,
    kReplace = 6,
  };

  explicit CAnchorsGenerateDlg(QWidget* parent = nullptr);

  // "Replace the glyph if it already exist in the font": kept while the
  // program runs, off at start.
  static int& Replace();

  // The glyph name (code page 1252 bytes), set by the caller before the
  // dialog runs.
  std::string name;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
