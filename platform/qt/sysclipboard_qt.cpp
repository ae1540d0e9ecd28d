/*
 * Backs the ClipboardBackend interface with Qt's desktop clipboard. Put and Get go to the
 * clipboard on every call, while Has answers from a cached set of format names. A change signal or
 * a Put marks that set stale, and the next Has refills it.
 */
#include "platform/qt/sysclipboard_qt.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <set>

namespace {

class QtClipboard : public ClipboardBackend {
 public:
  QtClipboard() {
    if (QClipboard* board = QGuiApplication::clipboard())
      connection_ = QObject::connect(board, &QClipboard::dataChanged, [this] { stale_ = true; });
  }
  // The lambda holds this, so the connection must end with the object, or a later clipboard change
  // would write to a destroyed one.
  ~QtClipboard() override { QObject::disconnect(connection_); }

  bool Put(const std::string& mime, const std::vector<uint8>& bytes) override {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return false;
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mime),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    board->setMimeData(data);  // the clipboard takes it over
    // Has must see the new format even if dataChanged has not arrived yet.
    stale_ = true;
    return true;
  }
  bool Get(const std::string& mime, std::vector<uint8>* bytes) const override {
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    const QString type = QString::fromStdString(mime);
    // A missing clipboard or format returns before bytes is touched, so the caller's old contents
    // stay.
    if (!data || !data->hasFormat(type)) return false;
    const QByteArray raw = data->data(type);
    bytes->assign(reinterpret_cast<const uint8*>(raw.constData()),
                  reinterpret_cast<const uint8*>(raw.constData()) + raw.size());
    return true;
  }
  // The idle update asks for formats for every command of every menu; the
  // desktop's clipboard is asked only once after each change.
  bool Has(const std::string& mime) const override {
    if (stale_) {
      QClipboard* board = QGuiApplication::clipboard();
      const QMimeData* data = board ? board->mimeData() : nullptr;
      formats_.clear();
      if (data)
        for (const QString& f : data->formats()) formats_.insert(f.toStdString());
      stale_ = false;
      // Counts refills, not calls: ten Has calls after one change add 1.
      refreshes_++;
    }
    return formats_.count(mime) != 0;
  }
  int Refreshes() const override { return refreshes_; }

 private:
  QMetaObject::Connection connection_;
  mutable std::set<std::string> formats_;
  mutable bool stale_ = true;
  mutable int refreshes_ = 0;
};

}  // namespace

std::unique_ptr<ClipboardBackend> MakeQtClipboardBackend() { return std::make_unique<QtClipboard>(); }
