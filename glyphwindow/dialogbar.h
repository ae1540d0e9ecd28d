// The small dialog inside the glyph window's zoom bar: the zoom list and,
// for fonts of several masters, the master list. The user's choices become
// requests to the owner (the glyph window); the owner selects entries and
// shows, hides, enables the master list through UM_BARREQUEST.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "platform/messages.h"

// UM_BARREQUEST sub-codes.
enum : int {
  BARREQUEST_OWNER = 0,
  BARREQUEST_ZOOMENTRY = 1,
  BARREQUEST_ENABLEMASTERS = 3,
  BARREQUEST_MASTERENTRY = 4,
};

class DGEDIT : public QWidget, public MessageTarget {
 public:
  explicit DGEDIT(QWidget* parent = nullptr);

  // The bar's control ids.
  enum : int {
    kDialogId = 198,
    kMasterList = 1201,
    kZoomList = 1202,
    kMasterIcon = 1866,
    kZoomIcon = 1867,
    kGrowMark = 1865,
  };
  QComboBox* masterList = nullptr;
  QComboBox* zoomList = nullptr;
  QLabel* masterIcon = nullptr;
  QLabel* zoomIcon = nullptr;
  QLabel* growMark = nullptr;  // its left edge is the width the master list adds
  QPointer<QWidget> owner;

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  // Shows or hides the master list, moving the zoom list; true when the
  // layout changed.
  bool ShowMasterList(bool show);
  // The user's choices (the lists' own signals call them).
  void OnZoomSelected(int entry);
  void OnMasterSelected(int entry);

  QSize sizeHint() const override { return size(); }
};
