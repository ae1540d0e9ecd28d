// The metrics window's preview options: the sample texts of the text box
// (typed or read from a text file), the face the box shows them in and the
// second preview string under the line.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "model/base.h"
#include "ui/desktop/dialog.h"

class CPreviewOptions : public CDialog {
 public:
  enum : int {
    kTemplateId = 402,
    kContents = 1806,
    kOpen = 1232,
    kFontName = 1807,
    kSelectFont = 1805,
    kSecondString = 1857,
  };
  explicit CPreviewOptions(QWidget* parent = nullptr);

  uint16 secondString[1024] = {};  // filled on OK
  QString fontName;
  QString contents;  // lines separated by CR LF

  // The second string in 8 bits, characters above 255 as "\xxxx" (the form
  // kept in the option PreviewSecondLine), shared with the window.
  static std::string& SharedSecondLine();
  // Non-empty lines of a text file (at most 10,000 of at most 1,023
  // characters), each followed by CR LF; empty when it cannot be read.
  static QString ReadSampleFile(const std::string& path);
  // The 8-bit form of a 16-bit string: characters above 255 as "\xxxx".
  static std::string EscapedForm(const uint16* text);
  static std::string Escaped(const QString& text);

  // The file and the face the two buttons ask for come from
  // Hooks().preview (ui/hooks.h) when set.

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnOpen();
  void OnSelectFont();
};
