// The Properties panel: a floating frame beside the glyph windows that shows
// one page at a time for the current element of the active glyph window (a
// node, guide, hint, link, anchor, component, the metrics lines, the
// selection or the whole glyph) and writes edits back into that glyph.
//
// CPropertyFrame is the floating frame the main frame holds (through the
// CPropertyPanel interface of ui/docwindows.h); CPropertyPanelDlg is the
// child dialog that fills it and owns the twelve page objects. A page object
// (CParentProperty) lives as long as the panel and keeps its last values;
// its window (a dialog made from the page's template) exists only while it is
// the current page.
//
// Pages never change a glyph on their own schedule: a field that loses the
// focus, a clicked control or Enter asks the main frame (UM_PROPERTIESFOCUS),
// which calls Apply on the page of the glyph's current-element kind.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ui/docwindows.h"
#include "ui/miniframe.h"
#include "model/base.h"
#include "platform/messages.h"
#include "ui/desktop/dialog.h"

class CEditWnd;
class CEditFrame;
class FONT;
class GLYPH;
class CParentProperty;

// Page kinds (the panel's numbers of its pages).
enum : int {
  PAGE_NODE = 1,
  PAGE_GUIDE = 2,
  PAGE_HINT = 3,
  PAGE_GLYPH = 4,
  PAGE_SELECTION = 5,
  PAGE_METRICS = 6,
  PAGE_BASELINE = 7,
  PAGE_LINK = 8,
  PAGE_FONTGUIDE = 9,
  PAGE_ANCHORS = 10,
  PAGE_COMPONENT = 11,
  PAGE_NOFONT = 12,
};

// The window of a page: the page's template made into a child dialog whose
// data exchange, initialisation and keys belong to the page object.
class CPropertyPageWnd : public CDialog {
 public:
  CPropertyPageWnd(CParentProperty* page, const DialogTemplate& t, QWidget* parent);
  ~CPropertyPageWnd() override;
  CParentProperty* Page() const { return page_; }
  // Watches the keys of every control made so far (the page's keyboard).
  void WatchKeys();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter and Esc never end a page.
  void OnOK() override {}
  void OnCancel() override {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CParentProperty* page_;
};

// What a page works on: the glyph window frame, its view, font and glyph,
// and the master the view shows.
struct PROPCONTEXT {
  CEditFrame* frame = nullptr;
  CEditWnd* view = nullptr;
  FONT* font = nullptr;
  GLYPH* glyph = nullptr;
  int glyphIndex = -1;
  int master = 0;  // -1 for a blended view
  uint16 lockFlags = 0;
  // The master a page edits: in a blended view master 0, as the tools do.
  int Master() const { return master < 0 ? 0 : master; }
};

class CParentProperty {
 public:
  explicit CParentProperty(const DialogTemplate& t);
  virtual ~CParentProperty();
  CParentProperty(const CParentProperty&) = delete;
  CParentProperty& operator=(const CParentProperty&) = delete;

  // ---- the page operations ----
  // Writes the fields into the glyph of the frame. Base: nothing.
  virtual void Apply(QWidget* frame, int subKind) {}
  // Fills the page from the frame's glyph, font and view. Base: nothing.
  virtual void Update(QWidget* frame, int element, int subKind) {}
  virtual void SetElementKind(int kind) { elementKind = kind; }
  // Enter inside the page: writes back and gives the view the focus.
  virtual void OnEnter();
  // Esc inside the page: refreshes the active window and hides the frame.
  void OnEscape();

  // ---- the window ----
  int TemplateId() const { return template_.id; }
  const DialogTemplate& Template() const { return template_; }
  // Makes the page's window as a child of parent; false when it exists.
  bool CreateWindow(QWidget* parent);
  void DestroyWindow();
  CPropertyPageWnd* Window() const { return window_.data(); }
  bool HasWindow() const { return !window_.isNull(); }
  // The controls, null without a window.
  QWidget* Item(int id) const;
  template <typename T>
  T* ItemAs(int id) const {
    return window_ ? window_->Item<T>(id) : nullptr;
  }
  bool UpdateData(bool save);
  void SetText(int id, const QString& text);
  void Enable(int id, bool enable);
  void Show(int id, bool show);
  // Runs the handler when the button with that id is clicked.
  void OnClicked(int id, std::function<void()> handler);
  // Asks the main frame to write the current page back when the field
  // loses the focus.
  void ApplyOnFocusOut(int id);
  void SetSpinRange(int id, int lower, int upper);

  // ---- what the pages share ----
  // The frame's glyph window context; false without a glyph.
  static bool Context(QWidget* frame, PROPCONTEXT* c);
  // The context of the glyph the page was filled from: false when the frame
  // now shows another font or glyph, so that a page filled from one glyph
  // never writes into another.
  bool SameGlyph(QWidget* frame, PROPCONTEXT* c) const;
  void Remember(const PROPCONTEXT& c);
  static MsgResult ToMain(uint32_t id, WParam w = 0, LParam l = 0);
  static void Changing(const PROPCONTEXT& c, int undoKind);
  static void Changed(const PROPCONTEXT& c);

  int elementKind = 0;
  // The glyph window frame of the last Update.
  QPointer<QWidget> lastFrame;

 protected:
  friend class CPropertyPageWnd;
  virtual void DoDataExchange(CDataExchange* dx) {}
  // Runs when the window has been made; connects the controls.
  virtual bool OnInitDialog() { return true; }
  // Runs before the window goes.
  virtual void OnDestroyWindow() {}
  // Fills the controls from the members, with filling set.
  void ShowData();
  // The fields emptied and disabled: the page's object is gone.
  void EmptyFields(std::initializer_list<int> ids);
  // Set while the page fills its controls, so that their change signals
  // write nothing.
  bool filling = false;
  FONT* filledFont = nullptr;
  int filledGlyph = -1;

 private:
  DialogTemplate template_;
  QPointer<CPropertyPageWnd> window_;
  bool destroying_ = false;
};

// The Properties panel dialog: fills the frame and owns the
// pages.
class CPropertyPanelDlg : public CDialog {
 public:
  explicit CPropertyPanelDlg(QWidget* parent);
  ~CPropertyPanelDlg() override;
  CParentProperty* PageOf(int kind) const;
  CParentProperty* current = nullptr;
  int currentKind = 0;
  QRect clientRect;

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  std::vector<std::unique_ptr<CParentProperty>> pages_;
};

class CPropertyFrame : public CMiniFrameBase, public CPropertyPanel {
 public:
  explicit CPropertyFrame(QWidget* parent);
  ~CPropertyFrame() override;
  // Makes the panel; false when it cannot be made.
  bool Create();
  CPropertyPanelDlg* Panel() const { return panel_; }

  // ---- CPropertyPanel ----
  QWidget* Frame() override { return this; }
  void ShowPage(int page, const QString& title) override;
  bool PageExists(int page) const override;
  void Apply(int page, int subKind) override;
  bool PageWantsFocus(int page) const override;
  void SetPageState(int nodeMode, QWidget* frame, QWidget* view, int subKind, int node) override;
  void FocusPage() override;
  void RefreshPage(int page) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitToPanel();
  CPropertyPanelDlg* panel_ = nullptr;
};

// Makes the Properties panel for the main frame; null when it fails.
CPropertyPanel* CreatePropertyPanel(QWidget* mainFrame);
