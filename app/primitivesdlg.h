// The Primitives panel: the names of the registry's primitives in registry
// order (list position = primitive index) and "Place", which asks the main
// window to hand the chosen primitive to the active glyph window. It lives
// in a floating frame of the main window.
#pragma once

#include "ui/paneldlg.h"

class PRIM_REGISTRY;
class QListWidget;
class QPushButton;

class CPrimWindow : public CPanelDlg {
  Q_OBJECT

 public:
  enum : int { kTemplateId = 537, kList = 1460, kPlace = 1461, kRule = 1302 };
  // The registry listed (the editor's own when null).
  explicit CPrimWindow(QWidget* parent = nullptr, PRIM_REGISTRY* registry = nullptr);

  // Enables "Place" when the flag is set and there is a primitive.
  void EnablePlace(int flag);
  void OnPlace();
  void OnListDblClk();

  QListWidget* List() const;
  QPushButton* PlaceButton() const;
  int selected = -1;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  PRIM_REGISTRY* registry_;
};
