/*
 * Connects the ClipboardBackend interface to Qt's clipboard, which is fetched anew in each call
 * and may be null. Every put replaces the whole content of the clipboard. Has answers from a
 * cached set of format names that is rebuilt once stale_ is raised, by the change signal or by a
 * put; the other queries ask the clipboard directly.
 */
#include "ui/desktop/sysclipboard_qt.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <set>

namespace {

class QtClipboard : public ClipboardBackend {
 public:
  QtClipboard() {
    // Without a clipboard at this moment no signal is connected, and only this object's own puts
    // raise stale_.
    if (QClipboard* board = QGuiApplication::clipboard())
      connection_ = QObject::connect(board, &QClipboard::dataChanged, [this] { stale_ = true; });
  }
  // The lambda holds a bare this and has no context object, so the connection must be cut before
  // the object goes.
  ~QtClipboard() override { QObject::disconnect(connection_); }

  bool Put(const std::string& mime, const std::vector<uint8>& bytes) override {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return false;
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mime),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    board->setMimeData(data);  // the clipboard takes it over
    // Raised here too, so that a Has right after the put does not depend on when the signal
    // arrives.
    stale_ = true;
    return true;
  }
  bool PutMany(const std::vector<std::pair<std::string, std::vector<uint8>>>& blocks) override {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board || blocks.empty()) return false;
    // All blocks share one QMimeData, because setMimeData replaces what was there: separate puts
    // would leave only the last format.
    auto* data = new QMimeData;
    for (const auto& b : blocks)
      data->setData(QString::fromStdString(b.first),
                    QByteArray(reinterpret_cast<const char*>(b.second.data()), qsizetype(b.second.size())));
    board->setMimeData(data);
    stale_ = true;
    return true;
  }
  bool Get(const std::string& mime, std::vector<uint8>* bytes) const override {
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    const QString type = QString::fromStdString(mime);
    if (!data || !data->hasFormat(type)) return false;
    const QByteArray raw = data->data(type);
    // A format that is present but empty gives an empty vector and true; on false the caller's
    // vector is left untouched.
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
      // Counts the rebuilds, not the questions: ten calls after one change add 1.
      refreshes_++;
    }
    return formats_.count(mime) != 0;
  }
  int Refreshes() const override { return refreshes_; }

  bool PutPicture(const MONOPICTURE& picture) override {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return false;
    QImage image(picture.width, picture.height, QImage::Format_Mono);
    if (image.isNull()) return false;
    // A set bit is ink: palette index 0 is white, 1 is black.
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Rows of the picture are packed to whole bytes, 10 pixels taking 2, while QImage pads its
    // rows to 4; hence the copy row by row. The picture's bits must hold height times rowBytes
    // bytes.
    const int rowBytes = (picture.width + 7) / 8;
    for (int y = 0; y < picture.height; y++)
      std::memcpy(image.scanLine(y), picture.bits.data() + size_t(y) * size_t(rowBytes),
                  size_t(rowBytes));
    board->setImage(image);
    stale_ = true;
    return true;
  }
  bool GetPicture(MONOPICTURE* picture) const override {
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasImage()) return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // Refused before the caller's picture is touched.
    if (image.isNull() || MONOPICTURE::BytesFor(image.width(), image.height()) == 0) return false;
    // Every pixel that is not white is ink, as a copy into a one-bit bitmap
    // of a colour picture gives.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    picture->width = rgb.width();
    picture->height = rgb.height();
    const int rowBytes = (picture->width + 7) / 8;
    picture->bits.assign(size_t(rowBytes) * size_t(picture->height), 0);
    for (int y = 0; y < rgb.height(); y++) {
      // The mask drops the unused top byte of each pixel, so 0xFFFFFFFF counts as white and
      // 0xFFFEFFFF as ink. The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in
      // byte 1 of its row.
      const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < rgb.width(); x++)
        if ((row[x] & 0xFFFFFF) != 0xFFFFFF)
          picture->bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8(0x80 >> (x % 8));
    }
    return true;
  }
  bool HasPicture() const override {
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && data->hasImage();
  }

 private:
  QMetaObject::Connection connection_;
  mutable std::set<std::string> formats_;
  mutable bool stale_ = true;
  mutable int refreshes_ = 0;
};

}  // namespace

std::unique_ptr<ClipboardBackend> MakeQtClipboardBackend() { return std::make_unique<QtClipboard>(); }
