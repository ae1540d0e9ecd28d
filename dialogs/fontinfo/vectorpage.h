// "Default WeightVector (Multiple Master fonts only)": one slider and one
// number per design axis choose the font's default instance, shown in a text
// sample; the store makes it the font's weight vector. The record of values
// (DESIGNVECTOR) works without the page.
#pragma once

#include <memory>
#include <string>

#include "dialogs/fontinfo/ttocore.h"
#include "platform/messages.h"

class CFontPreview;
class CInstancesDlg;

namespace fontinfo {

struct DESIGNVECTOR {
  static constexpr int kMaxAxes = 4;
  static constexpr int kPageStep = 5;
  int axes = 0;
  std::string names[kMaxAxes];
  int first[kMaxAxes] = {}, last[kMaxAxes] = {};  // each axis's range of design values
  int values[kMaxAxes] = {};                       // what the sliders and fields show
  double position[kMaxAxes] = {};                  // the design position they stand for
  bool changed = false;                            // moved by the user since the load

  void Load(const FONT* font);
  // Only a position the user changed: a fractional one stays as it was.
  void Store(FONT* font) const;
  // The whole position (the instances, the design-vector panel).
  void SetPosition(const double design[kMaxAxes]);
  // Axis a takes the value, kept within its range.
  void SetValue(int a, int value);
  // Primary instance k; false (and nothing changed) when the font has none
  // of that number.
  bool ShowInstance(const FONT* font, intptr_t k);
};

}  // namespace fontinfo

class CTTO_Vector : public CTTO_RecordPage<fontinfo::DESIGNVECTOR>, public MessageTarget {
 public:
  static constexpr int kTemplateId = 27343;
  static constexpr int kShowInstance = 101;  // UM_PANELSTATE sub-code of the instances dialog
  enum : int {
    kPreviewId = 1329,
    kFromPanelId = 1592,
    kInstancesId = 1565,
  };
  // Per axis: label, scroll bar, field.
  static const int kLabelIds[4], kScrollIds[4], kFieldIds[4];

  explicit CTTO_Vector(QWidget* dialog);
  ~CTTO_Vector() override;
  void LoadFromFont() override;
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  CFontPreview* Preview() const { return preview_; }

  void OnScrolled(int axis, int value);
  void OnFieldEdited(int axis);
  void OnFromPanel();
  // "Primary Instances": the font's stored positions, with the page's own
  // to add.
  void ShowInstances();
  CInstancesDlg* Instances() const { return instances_.get(); }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void ShowAxes();
  void ShowPosition();
  CFontPreview* preview_ = nullptr;
  std::unique_ptr<CInstancesDlg> instances_;
  bool filling_ = false;
};
