// The outline check's popup next to a finding (template 303 "Vettoscan":
// title, description, Fix, Fix All, Cancel), also used with template 553
// ("TrueType Problem") to show a message next to a point. Controls carry
// their template ids (FindControl).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QShowEvent>
#include <QString>

class GLYPH;
class VS_BASE;
struct VIEWXFORM;

class CVettoscanDlg : public QDialog {
 public:
  // Results of DoModal.
  enum : int { kFix = 1, kCancel = 2, kFixAll = 3 };

  // For a finding in the glyph that the view (parent) shows through its
  // view context.
  CVettoscanDlg(QWidget* parentView, VS_BASE* finding, GLYPH* glyph, const VIEWXFORM* view);
  // For a message (string id) next to the client point (x, y) of the parent.
  CVettoscanDlg(int templateId, QWidget* parentView, int x, int y, int stringId);

  // Places the popup beside its point and runs it: kFix, kFixAll or kCancel.
  int DoModal();

 protected:
  // Placed once its size is final.
  void showEvent(QShowEvent* event) override;

 public:

  VS_BASE* finding = nullptr;
  GLYPH* glyph = nullptr;
  const VIEWXFORM* view = nullptr;
  QPoint corner;  // requested top-left corner, screen coordinates
  QString title;
  QString description;

  // Where a popup of the size goes for the corner on the given screen area:
  // left of the point when it would pass the right edge, pulled up to end one
  // pixel above the bottom.
  static QPoint Place(QPoint corner, QSize size, const QRect& screen);

 private:
  void Build(int templateId);
  int templateId_ = 303;
};
