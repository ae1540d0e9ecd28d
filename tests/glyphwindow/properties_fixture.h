// The Properties panel over a glyph window on glyph "A" of the small
// fixture font: A is the square (50, 0)-(550, 700) with two horizontal
// hints (100, 50) and (0, 700), a vertical hint (60, 30), glyph guides
// y = 250 and x = 300, links 0-3 (horizontal) and 1-2 (vertical), the anchors
// "top" (300, 700) and "bottom" (300, 0), and a component of "B". The font
// has the vertical guides x = 40 and x = 550.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstring>

#include "glyphwindow/propframe.h"
#include "glyphwindow/proppages.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

class PropertiesFixture : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    fontIndex_ = AddFont();
    FONT* f = g_fontList.GetFont(fontIndex_);
    ASSERT_TRUE(f);
    Decorate(f->GetGlyph(0));
    if (!f->guides) f->guides = std::make_unique<GLYPHGUIDES>(1);
    Append(f->guides->vGuides.get(), SHINT{40, 0});
    Append(f->guides->vGuides.get(), SHINT{550, 0});
    win_ = OpenWindow(0, fontIndex_);
    ASSERT_TRUE(win_);
    SubOf(win_)->resize(600, 500);
    QApplication::processEvents();
    g_options->TrackingMode = 0;
  }

  template <typename T>
  static void Append(EXARRAY<T>* list, T value) {
    *list->At(list->count) = value;
  }

  static void Decorate(GLYPH* g) {
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(1);
    Append(g->hints->hHints.get(), SHINT{100, 50});
    Append(g->hints->hHints.get(), SHINT{0, 700});
    Append(g->hints->vHints.get(), SHINT{60, 30});
    if (!g->hints->hLinks) g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
    if (!g->hints->vLinks) g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
    Append(g->hints->hLinks.get(), HLINK{0, 3});
    Append(g->hints->vLinks.get(), HLINK{1, 2});
    if (!g->guides) g->guides = std::make_unique<GLYPHGUIDES>(1);
    Append(g->guides->hGuides.get(), SHINT{250, 0});
    Append(g->guides->vGuides.get(), SHINT{300, 0});
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    for (auto [name, x, y] : {std::tuple{"top", 300, 700}, std::tuple{"bottom", 300, 0}}) {
      OTANCHOR a;
      ANCHORDATA::InitAnchor(&a);
      std::strcpy(a.name, name);
      a.x.value = int16(x);
      a.y.value = int16(y);
      g->anchors->anchors.push_back(a);
    }
    fonttest::AddComponent(g, 1, 0);
  }

  // Glyph "D" becomes M(100, 0) C(300, 200; 100, 100, 200, 200) smooth,
  // C(500, 0; 400, 200, 500, 100), L(300, -100), shown in the window.
  void OpenCurveGlyph() {
    GLYPH* g = Font()->GetGlyph(3);
    g->RemoveNodeRecords(0, g->count);
    fonttest::AddNode(g, nMOVE, {SPOINT(100, 0)});
    fonttest::AddNode(g, nCURVE | nSMOOTH, {SPOINT(300, 200), SPOINT(100, 100), SPOINT(200, 200)});
    fonttest::AddNode(g, nCURVE, {SPOINT(500, 0), SPOINT(400, 200), SPOINT(500, 100)});
    fonttest::AddNode(g, nLINE, {SPOINT(300, -100)});
    win_->SetGlyph(3, true);
    QApplication::processEvents();
  }

  FONT* Font() const { return g_fontList.GetFont(fontIndex_); }
  GLYPH* Glyph() const { return win_->Glyph(); }
  LParam ViewParam() const { return PtrParam(static_cast<QWidget*>(win_->view)); }
  void Props(int code, LParam l) {
    win::SendMessage(frame, UM_PROPERTIES, WParam(code), l);
    QApplication::processEvents();
  }
  CPropertyFrame* Panel() const { return dynamic_cast<CPropertyFrame*>(frame->PropertiesPanel()); }
  CParentProperty* Page(int kind) const { return Panel() ? Panel()->Panel()->PageOf(kind) : nullptr; }
  QLineEdit* Edit(int kind, int id) const {
    CParentProperty* p = Page(kind);
    return p ? qobject_cast<QLineEdit*>(p->Item(id)) : nullptr;
  }
  QString Label(int kind, int id) const {
    CParentProperty* p = Page(kind);
    auto* l = p ? qobject_cast<QLabel*>(p->Item(id)) : nullptr;
    return l ? l->text() : QString();
  }
  // Puts a text into a field without moving the focus.
  void SetText(int kind, int id, const QString& text) {
    QWidget* w = Page(kind) ? Page(kind)->Item(id) : nullptr;
    ASSERT_TRUE(w) << id;
    SetControlText(w, text);
  }
  // Types into a field as a user does.
  void Type(QLineEdit* e, const QString& text) {
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e->window());
    e->setFocus(Qt::MouseFocusReason);
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  void FocusView() {
    QApplication::setActiveWindow(frame);
    win_->view->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }
  // Whether the panel's window holds the keyboard focus (the offscreen
  // platform does not activate windows on request, so the window's own
  // focus widget is asked).
  bool FocusInPanel() const {
    QWidget* f = Panel() ? Panel()->focusWidget() : nullptr;
    return f && Panel()->isAncestorOf(f);
  }
  static SPOINT NodeAt(const GLYPH* g, int n) { return g->GetNode(n)->Point(0, 0, g->masters); }
  static SPOINT Pt(const GLYPH* g, int n, int j) { return g->GetNode(n)->Point(j, 0, g->masters); }
  int UndoSteps() const {
    const UNDOSTORE* u = Font()->undo.get();
    int n = 0;
    for (int32 i = 0; u && i < u->count; i++)
      if (u->entries[i].key == win_->GlyphIndex()) n++;
    return n;
  }
  int LastUndoKind() const {
    const UNDOSTORE* u = Font()->undo.get();
    const int32 i = u ? u->FindLast(win_->GlyphIndex()) : -1;
    return i >= 0 ? u->entries[i].kind : -1;
  }

  int fontIndex_ = -1;
  FGEDIT* win_ = nullptr;
};

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline bool operator==(const SPOINT& a, const SPOINT& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& os, const SPOINT& p) { return os << "(" << p.x << ", " << p.y << ")"; }
