// A small colour button: it shows its colour and drops down a palette of
// standard colours with an "Other..." entry that opens the colour chooser.
// Colours are 0x00BBGGRR, as the options record keeps them.
#pragma once

#include <QToolButton>

#include "model/base.h"

class QMenu;

class CColorButton : public QToolButton {
  Q_OBJECT

 public:
  explicit CColorButton(QWidget* parent = nullptr);
  uint32 Color() const { return color_; }
  // The low 24 bits are kept.
  void SetColor(uint32 colorref);
  // The drop-down palette (its last entry is "Other...").
  QMenu* Palette() const { return menu_; }
  // Opens the colour chooser on the colour; the chosen one replaces it.
  void ChooseOther();

 Q_SIGNALS:
  void colorChanged(uint32 colorref);

 private:
  void Paint();
  QMenu* menu_ = nullptr;
  uint32 color_ = 0;
};
