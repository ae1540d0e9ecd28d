// The base of the docked panels and the Font Info pages, and the few
// interface objects shared for the whole run (the data exchange, remembered
// folders and code lists live in platform/).
#pragma once

#include <QBitmap>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPointer>

#include "ui/controls.h"
#include "model/base.h"
#include "platform/codelist.h"
#include "platform/lastfolder.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog.h"

class CPanelDlg : public CDialog, public CommandTarget {
  Q_OBJECT

 public:
  // A panel whose controls are made in code, or from a template table.
  CPanelDlg(int templateId, QWidget* parent);
  CPanelDlg(const DialogTemplate& dialogTemplate, QWidget* parent);
  ~CPanelDlg() override;
  // Runs once before the panel first shows, after the controls exist (the
  // base loads the data and sets the tool tips); panels with a toolbar
  // create it here (CreateToolBar) after calling the base.
  bool OnInitDialog() override;
  // Builds the panel's toolbar (child id IDW_TOOLBAR, flat, top) from a toolbar
  // resource; false when the resource is missing.
  bool CreateToolBar(int resourceId);
  CMyToolBarCtrl* ToolBar() const { return toolbar_.data(); }
  bool initialised = false;

 protected:
  // Enter and Escape never end a panel.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Setup();
  QPointer<CMyToolBarCtrl> toolbar_;
};

// The interface fonts and the check-box strip, made by the main frame.
QFont& InterfaceMonoFont();
QFont& InterfaceNarrowFont();
QImage& CheckBoxImages();
