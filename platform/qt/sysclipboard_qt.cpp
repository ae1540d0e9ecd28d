#include "platform/qt/sysclipboard_qt.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class QtClipboard : public ClipboardBackend {
 public:
  bool Put(const std::string& mime, const std::vector<uint8>& bytes) override {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return false;
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mime),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    board->setMimeData(data);  // the clipboard takes it over
    return true;
  }
  bool Get(const std::string& mime, std::vector<uint8>* bytes) const override {
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    const QString type = QString::fromStdString(mime);
    if (!data || !data->hasFormat(type)) return false;
    const QByteArray raw = data->data(type);
    bytes->assign(reinterpret_cast<const uint8*>(raw.constData()),
                  reinterpret_cast<const uint8*>(raw.constData()) + raw.size());
    return true;
  }
  bool Has(const std::string& mime) const override {
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && data->hasFormat(QString::fromStdString(mime));
  }
};

}  // namespace

std::unique_ptr<ClipboardBackend> MakeQtClipboardBackend() { return std::make_unique<QtClipboard>(); }
