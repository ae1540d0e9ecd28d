// "Enter Text": the painting mode's text subtool asks here for the string
// to paint, in an installed font of the user's choice (the standard font
// dialog) at a size in font units; 12 points chosen there are 120 units.
// The font is kept as its face, weight and slant, and becomes a fontconfig
// description when the text is written (FontDescription).
#pragma once

#include <QString>

#include <string>

#include "ui/desktop/dialog.h"

// A face, its weight (0 for the face's default, else 100 to 900, 400
// regular and 700 bold) and its slant.
struct PAINTTEXTFONT {
  QString face = QStringLiteral("Arial");
  int weight = 0;
  bool italic = false;
};

// The fontconfig description of the font ("Family:bold:italic"), with the
// program's substitute for the interface faces ("Arial").
std::string FontDescription(const PAINTTEXTFONT& font);

class CPaintText : public CDialog {
 public:
  static constexpr int kTemplateId = 226;
  static constexpr int kMaxText = 511;
  enum : int { kText = 1001, kDescription = 1189, kFont = 1011 };

  explicit CPaintText(QWidget* parent = nullptr);

  PAINTTEXTFONT font;
  uint32 size = 300;  // font units (PaintTextSize)
  QString text;       // at most kMaxText characters

  // The description line: face, " Light" or " Bold", " Italic", then
  // " at <size> units".
  QString Description() const;
  // The standard font dialog over the font at the size in tenths of a
  // point (the "&Font" button).
  void ChooseFont();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowFont();
};
