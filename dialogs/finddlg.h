// "Find And Replace": finds an outline fragment by its shape
// in the current glyph and the following glyphs of a font, and puts another
// fragment in place of the selected nodes. The font changes through the main
// frame's messages while the dialog is open; the glyph window follows them.
#pragma once

#include <memory>

#include "ui/desktop/dialog.h"

class CONTOUR;
class CSampleWnd;
class FONT;
class GLYPH;

class CFindDialog : public CDialog {
 public:
  static constexpr int kTemplateId = 358;

  explicit CFindDialog(QWidget* parent = nullptr);
  ~CFindDialog() override;

  FONT* font = nullptr;  // set before the dialog runs
  // The samples: 0 the find pattern, 1 the replacement.
  GLYPH* Sample(int which) const { return samples_[which].get(); }
  // The fragment becomes the sample, moved to start at x = 0, and shows.
  void SetSample(int which, const CONTOUR* fragment);

  // Searches the glyph for the pattern's shape from just past its selection
  // (or from its start); with wrap, once more from its start. The match
  // becomes the glyph's selection. 1 found, 0 not found, -1 no search (a
  // pattern without a segment).
  static int SearchGlyph(GLYPH* glyph, const CONTOUR* pattern, bool wrap);

  void FindNext();
  void Replace();
  void UpdateButtons();

 protected:
  bool OnInitDialog() override;
  void OnOK() override { FindNext(); }
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Fits the sample's fragment (not the em) into its view.
  void FitSample(int which);
  int CurrentGlyph() const;
  GLYPH* CurrentGlyphPtr() const;
  void TakeSelection(int which);
  void TakeClipboard(int which);
  // The clipboard's glyph selection when its master count is the font's.
  std::unique_ptr<CONTOUR> ClipboardFragment() const;

  std::unique_ptr<GLYPH> samples_[2];
  CSampleWnd* views_[2] = {nullptr, nullptr};
};
