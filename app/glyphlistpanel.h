// What the Collection and the Classes panels have alike: a panel over one
// font with a list of its glyphs. A font given while the panel is hidden
// only notes a rebuild for when it shows; changes of the font's glyphs reach
// the list; a font that closes empties the panel, and renumbered glyphs
// rebuild it.
#pragma once

#include "app/collectlist.h"
#include "ui/desktop/commandtable.h"
#include "ui/paneldlg.h"

class FONT;

class CGlyphListPanel : public CPanelDlg, public MessageTarget {
 public:
  CGlyphListPanel(int templateId, bool pendingAtFirst, QWidget* parent);

  // Shows the font (nothing when it is already shown and force is off).
  void SetFont(FONT* font, bool force);
  FONT* Font() const { return font_; }
  void GlyphChanged(FONT* font, int32 glyph);
  // Rebuilds when a rebuild is pending (the panel just became visible).
  void RefreshIfPending();
  bool refreshPending;

  virtual CCollectListCtrl* GlyphList() const = 0;

  // The font notices; every other message goes to PanelMessage.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) final;

 protected:
  // Fills the panel for font_ (null: empties it).
  virtual void Rebuild() = 0;
  virtual MsgResult PanelMessage(uint32_t id, WParam wparam, LParam lparam) = 0;
  virtual void Layout() = 0;
  void resizeEvent(QResizeEvent* event) override;

  FONT* font_ = nullptr;
};

// A glyph list panel whose commands are the rows of Self::Commands().
template <class Self>
class CGlyphListPanelOf : public CGlyphListPanel {
 public:
  using CGlyphListPanel::CGlyphListPanel;
  bool OnCommand(int id) override { return Self::Commands().Run(static_cast<Self&>(*this), id); }
  bool HasCommandHandler(int id) const override { return Self::Commands().Has(id); }
  bool OnUpdateCommand(CmdUI& ui) override {
    return Self::Commands().Update(static_cast<Self&>(*this), ui);
  }
};
