/*
 * Turns image files into one-bit IMAGE pictures and back through Qt's image readers and writers.
 * The manager builds one list of converters from the MIME types Qt supports; opening and saving
 * pick from it by file extension, and the file filters are joined from the same entries. A
 * converter goes through QImage between file and IMAGE and returns a kStorage code, which the
 * manager turns into a message and a plain 1 or 0. The code for an unknown format has a second
 * job: it lets an open go on to the next reader, while other failures end it.
 */
#include "ui/storagemanager.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "ui/hooks.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/strings.h"
#include "model/image.h"
#include "platform/atomicfile.h"

namespace {

// Owns the converters too, so pointers got from StorageManager() or FindConverter end with
// DeleteStorageManager.
std::unique_ptr<CStorageManager> g_manager;

QString ResText(uint32_t id) { return QString::fromStdString(LoadResString(id)); }

// The code of a file that cannot be opened for reading.
int OpenFailure(const QString& path) {
  // The folder is tested before the file, because a missing folder makes the file missing as well
  // and the path message would never be reached. An existing, readable path that is no plain file,
  // such as a folder, falls through to the last code.
  const QFileInfo info(path);
  if (!info.dir().exists()) return kStoragePathNotFound;
  if (!info.exists()) return kStorageFileNotFound;
  if (!info.isReadable()) return kStorageAccessDenied;
  return kStorageCannotRead;
}

// Only the unsupported format maps to kStorageUnknownFormat, the one code after which OpenBitmap
// tries another converter. A damaged picture therefore stops the search with its own message.
int ReaderFailure(QImageReader::ImageReaderError error) {
  switch (error) {
    case QImageReader::FileNotFoundError: return kStorageFileNotFound;
    case QImageReader::DeviceError: return kStorageCannotRead;
    case QImageReader::UnsupportedFormatError: return kStorageUnknownFormat;
    case QImageReader::InvalidDataError: return kStorageInvalidData;
    default: return kStorageInvalidData;
  }
}

// Takes an errno value as ATOMICFILE reports it; one not listed, such as a full disk, counts as a
// general write failure.
int SaveFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return kStorageAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return kStoragePathNotFound;
    case EMFILE:
    case ENFILE:
      return kStorageTooManyOpenFiles;
    case ENOMEM:
      return kStorageNoMemory;
    default:
      return kStorageCannotWrite;
  }
}

// One progress level for the length of a read or write.
struct ImageProgress {
  explicit ImageProgress(uint32_t title) {
    ProgressSetTitleId(title);
    ProgressSetTextId(IDS_READING);
  }
  // As a member, the scope is entered before the constructor body sets the title and text, and it
  // is left on every return path of the read or write.
  ProgressScope scope;
};

}  // namespace

// ---- conversions ----

bool ImageFromQImage(const QImage& source, IMAGE* out) {
  // The early returns leave out as it was; from Free() on, a failure leaves it empty.
  if (source.isNull() || source.width() > IMAGE::kMaxSide || source.height() > IMAGE::kMaxSide)
    return false;
  // Transparent parts count as the paper they lie on.
  QImage rgb(source.size(), QImage::Format_RGB32);
  if (rgb.isNull()) return false;
  rgb.fill(Qt::white);
  {
    QPainter p(&rgb);
    p.drawImage(0, 0, source);
  }
  // An int thrown while the bitmap is made is turned into false here, so it does not reach the
  // callers.
  try {
    out->Free();
    out->Create(rgb.width(), rgb.height());
  } catch (int) {
    out->Free();
    return false;
  }
  // Only ink is written, so this relies on Create leaving the bits set as background. The grey
  // value is weighted by colour: pure red gives 255 * 11 / 32 = 87 and becomes ink, pure yellow
  // gives 215 and stays paper. Exactly 128 is paper.
  for (int y = 0; y < rgb.height(); y++) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); x++)
      if (qGray(row[x]) < 128) out->SetBit(x, y, false);
  }
  return true;
}

QImage QImageFromImage(const IMAGE& image) {
  // An empty picture gives a null QImage, which CImageConverter::Write reports as invalid data.
  if (image.width <= 0 || image.height <= 0 || !image.data) return QImage();
  QImage out(image.width, image.height, QImage::Format_Mono);
  if (out.isNull()) return out;
  // Bit 1 is a set (background) bit: white.
  out.setColorCount(2);
  out.setColor(0, qRgb(0, 0, 0));
  out.setColor(1, qRgb(255, 255, 255));
  // Whole bytes that hold the pixels of a row: a width of 10 gives 17 / 8 = 2. Rows are copied one
  // by one because QImage pads its lines to 32 bits and rowBytes may differ from that.
  const int bytes = (image.width + 7) / 8;
  for (int y = 0; y < image.height; y++)
    std::memcpy(out.scanLine(y), image.data + size_t(y) * size_t(image.rowBytes), size_t(bytes));
  return out;
}

// ---- CDocumentStorage ----

void CDocumentStorage::SetExtensions(const QString& list) {
  extensions.clear();
  patterns.clear();
  defaultExtension.clear();
  QString entry;
  // Ends the entry collected so far. Empty entries are dropped, so ".BMP, dib" gives extensions
  // ".bmp.dib", patterns "*.bmp; *.dib" and default "bmp".
  auto take = [&] {
    const QString e = entry.trimmed().toLower();
    entry.clear();
    if (e.isEmpty()) return;
    extensions += QLatin1Char('.') + e;
    if (!patterns.isEmpty()) patterns += QStringLiteral("; ");
    patterns += QStringLiteral("*.") + e;
    if (defaultExtension.isEmpty()) defaultExtension = e;
  };
  for (QChar c : list) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
      take();
    else
      entry += c;
  }
  // The last entry has no separator after it and is taken here.
  take();
}

bool CDocumentStorage::HasExtension(const QString& extension) const {
  QString e = extension.toLower();
  if (!e.startsWith(QLatin1Char('.'))) e.prepend(QLatin1Char('.'));
  // Empty input or a bare dot names no extension.
  if (e.size() < 2) return false;
  // A whole entry: followed by the next dot or the end.
  for (qsizetype at = extensions.indexOf(e); at >= 0; at = extensions.indexOf(e, at + 1)) {
    // The leading dot fixes the start of an entry, this test its end. Looking for ".jp" in
    // ".jpg.jp", the hit at 0 ends before "g" and is passed over; the hit at 4 ends at the size,
    // 7, and counts.
    const qsizetype end = at + e.size();
    if (end == extensions.size() || extensions[end] == QLatin1Char('.')) return true;
  }
  return false;
}

int CDocumentStorage::Read(const QString&, std::unique_ptr<IMAGE>&) { return 0; }
int CDocumentStorage::Write(const QString&, const IMAGE&) { return 0; }

// ---- CImageConverter ----

int CImageConverter::Read(const QString& path, std::unique_ptr<IMAGE>& out) {
  if (!QFileInfo(path).isFile()) return OpenFailure(path);
  QImageReader reader(path, format);
  reader.setDecideFormatFromContent(false);
  if (!reader.canRead()) {
    // A file that could not be opened is told apart from one in another format, since only the
    // latter may be passed to the next converter.
    if (reader.error() == QImageReader::FileNotFoundError || reader.error() == QImageReader::DeviceError)
      return OpenFailure(path);
    return kStorageUnknownFormat;
  }
  // Checked before decoding, so that a huge picture is refused without allocating it; at one bit
  // per pixel kMaxBytes holds kMaxBytes * 8 pixels. A format that cannot tell its size in advance
  // gives -1 by -1, which passes, and ImageFromQImage then checks the sides of the decoded
  // picture.
  const QSize size = reader.size();
  if (size.width() > IMAGE::kMaxSide || size.height() > IMAGE::kMaxSide ||
      int64_t(size.width()) * size.height() > IMAGE::kMaxBytes * 8)
    return kStorageNoMemory;
  ImageProgress progress(IDS_OPENING_IMAGE);
  const QImage picture = reader.read();
  if (picture.isNull()) return ReaderFailure(reader.error());
  // Filled apart from out, which changes only when the whole read has succeeded.
  auto image = std::make_unique<IMAGE>();
  if (!ImageFromQImage(picture, image.get())) return kStorageNoMemory;
  out = std::move(image);
  return kStorageOK;
}

int CImageConverter::Write(const QString& path, const IMAGE& image) {
  const QImage picture = QImageFromImage(image);
  if (picture.isNull()) return kStorageInvalidData;
  ImageProgress progress(IDS_SAVING_IMAGE);
  // The picture is encoded in memory first, so an encoding failure returns before the target file
  // is touched.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(picture)) {
    switch (writer.error()) {
      case QImageWriter::UnsupportedFormatError: return kStorageUnknownFormat;
      case QImageWriter::InvalidImageError: return kStorageInvalidData;
      default: return kStorageCannotWrite;
    }
  }
  buffer.close();
  // A save over a file never leaves it half written.
  ATOMICFILE file(QFile::encodeName(path).toStdString());
  // Returning before Commit() succeeds means the save is reported as failed, with the code taken
  // from the file's own error.
  if (!file.IsOpen()) return SaveFailure(file.Error());
  if (!file.Write(bytes.constData(), size_t(bytes.size())) || !file.Commit())
    return SaveFailure(file.Error());
  return kStorageOK;
}

// ---- CStorageManager ----

CStorageManager::CStorageManager() = default;
CStorageManager::~CStorageManager() = default;

void CStorageManager::LoadConverters() {
  if (loaded) return;
  loaded = true;
  std::set<QByteArray> readable, writable;
  for (const QByteArray& m : QImageReader::supportedMimeTypes()) readable.insert(m);
  for (const QByteArray& m : QImageWriter::supportedMimeTypes()) writable.insert(m);
  // The sorted set merges types that are both readable and writable into one converter. Its order
  // is also the order of converters, which decides who wins when two share an extension.
  std::set<QByteArray> all = readable;
  all.insert(writable.begin(), writable.end());
  const QMimeDatabase mimes;
  for (const QByteArray& name : all) {
    const QMimeType type = mimes.mimeTypeForName(QString::fromLatin1(name));
    QList<QByteArray> formats = readable.count(name) ? QImageReader::imageFormatsForMimeType(name)
                                                       : QImageWriter::imageFormatsForMimeType(name);
    if (formats.isEmpty() && writable.count(name)) formats = QImageWriter::imageFormatsForMimeType(name);
    if (formats.isEmpty()) continue;
    auto converter = std::make_unique<CImageConverter>();
    // The first name serves both reading and writing.
    converter->format = formats.front();
    // The type's own file extensions, else the format names.
    QStringList suffixes = type.isValid() ? type.suffixes() : QStringList();
    if (suffixes.isEmpty())
      for (const QByteArray& f : formats) suffixes << QString::fromLatin1(f);
    converter->SetExtensions(suffixes.join(QLatin1Char(',')));
    // Without an extension a converter could be neither chosen by FindConverter nor shown with a
    // pattern in a filter.
    if (converter->extensions.isEmpty()) continue;
    converter->description = type.isValid() && !type.comment().isEmpty()
                                 ? type.comment()
                                 : QString::fromLatin1(formats.front()).toUpper();
    if (readable.count(name)) converter->capabilities |= kStorageRead;
    if (writable.count(name)) converter->capabilities |= kStorageWrite;
    converters.push_back(std::move(converter));
  }
}

int CStorageManager::GetAllFilesFilter(QString* filter, const QString& label, uint32_t capability) {
  QString patterns;
  for (const auto& c : converters) {
    if (!(c->capabilities & capability)) continue;
    if (!patterns.isEmpty()) patterns += QStringLiteral("; ");
    patterns += c->patterns;
  }
  // With bmp and png converters and the label "Images", the text appended is "Images|*.bmp; *.dib;
  // *.png|". With no match the filter stays untouched.
  if (patterns.isEmpty()) return 0;
  *filter += label + QLatin1Char('|') + patterns + QLatin1Char('|');
  return 1;
}

int CStorageManager::GetFilter(QString* filter, uint32_t capability) {
  int n = 0;
  for (const auto& c : converters) {
    if (!(c->capabilities & capability)) continue;
    *filter += c->description + QLatin1Char('|') + c->patterns + QLatin1Char('|');
    n++;
  }
  return n;
}

CDocumentStorage* CStorageManager::FindConverter(const QString& path, uint32_t capability) {
  // Only the file name is searched, so a dot in a folder name is not taken for an extension. The
  // last dot counts: "scan.old.PNG" is looked up as ".PNG", and "scan." finds nothing.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return nullptr;
  const QString extension = name.mid(dot);
  for (const auto& c : converters)
    if ((c->capabilities & capability) && c->HasExtension(extension)) return c.get();
  return nullptr;
}

int CStorageManager::OpenBitmap(const QString& path, std::unique_ptr<IMAGE>& out) {
  LoadConverters();
  out.reset();
  CDocumentStorage* first = FindConverter(path, kStorageRead);
  // True means the search is over, by success or by an error already shown; false means only that
  // the format was not recognised. A failed try empties out before the next one.
  auto attempt = [&](CDocumentStorage* c, int* result) {
    *result = c->Read(path, out);
    if (*result == kStorageOK) return true;
    out.reset();
    if (*result != kStorageUnknownFormat) {
      ShowError(*result, path);
      return true;
    }
    return false;
  };
  int result = kStorageUnknownFormat;
  if (first && attempt(first, &result)) return result == kStorageOK ? 1 : 0;
  // The extension may lie: every other reader tries the file.
  for (const auto& c : converters) {
    // The converter chosen by extension has had its turn.
    if (c.get() == first || !(c->capabilities & kStorageRead)) continue;
    if (attempt(c.get(), &result)) return result == kStorageOK ? 1 : 0;
  }
  ShowError(kStorageUnknownFormat, path);
  return 0;
}

int CStorageManager::SaveBitmap(const QString& path, const IMAGE& image) {
  LoadConverters();
  // The extension alone decides the format written; unlike opening, no other converter is tried.
  CDocumentStorage* c = FindConverter(path, kStorageWrite);
  if (!c) {
    ShowError(kStorageUnknownExtension, path);
    return 0;
  }
  const int result = c->Write(path, image);
  if (result != kStorageOK) {
    ShowError(result, path);
    return 0;
  }
  return 1;
}

QString CStorageManager::ErrorText(int code, const QString&) {
  // The texts take no arguments: a path or code is never formatted into
  // them.
  switch (code) {
    case kStorageOK:
    // An empty text is the sign for ShowError to stay silent.
    case kStorageCancelled: return QString();
    case kStorageInvalidData:
    case kStorageInvalidData2:
      return ResText(IDS_STORAGEMANAGER_INVALIDDATA);
    case kStorageUnsupportedVersion:
      return ResText(IDS_STORAGEMANAGER_UNSUPPORTEDVERSION);
    case kStorageUnknownFormat:
      return ResText(IDS_STORAGEMANAGER_UNKNOWNFORMAT);
    case kStorageGrayscaleOrColor:
      return ResText(IDS_STORAGEMANAGER_GRAYSCALEORCOLOR);
    case kStorageUnsupportedCompression:
      return ResText(IDS_STORAGEMANAGER_UNSUPPORTEDCOMPRESSION);
    case kStorageFileNotFound:
      return ResText(IDS_STORAGEMANAGER_FILENOTFOUND);
    case kStoragePathNotFound:
      return ResText(IDS_STORAGEMANAGER_PATHNOTFOUND);
    case kStorageTooManyOpenFiles:
      return ResText(IDS_STORAGEMANAGER_TOOMANYOPENFILES);
    case kStorageAccessDenied:
      return ResText(IDS_STORAGEMANAGER_ACCESSDENIED);
    case kStorageNoMemory:
      return ResText(IDS_STORAGEMANAGER_NOENOUGHMEMORY);
    case kStorageCannotRead:
      return ResText(IDS_STORAGEMANAGER_CANNOTREAD);
    case kStorageCannotWrite:
      return ResText(IDS_STORAGEMANAGER_CANNOTWRITE);
    case kStorageCannotLoad:
      return ResText(IDS_STORAGEMANAGER_CANTLOADCONVERTER);
    case kStorageCannotUse:
      return ResText(IDS_STORAGEMANAGER_CANNOTUSECONVERTER);
    case kStorageUnknownExtension:
      return ResText(IDS_STORAGEMANAGER_UNKNOWNEXTENSION);
    default:
      return ResText(IDS_STORAGEMANAGER_UNKNOWNERROR);
  }
}

void CStorageManager::ShowError(int code, const QString& argument) {
  const QString text = ErrorText(code, argument);
  if (text.isEmpty()) return;
  // A handler set in the hooks takes the place of the modal dialog.
  if (const auto& error = Hooks().storage.error) {
    error(text);
    return;
  }
  CMsgDlg dlg;
  dlg.m_strMessage = text;
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

CStorageManager* StorageManager() {
  if (!g_manager) CreateStorageManager();
  return g_manager.get();
}

void CreateStorageManager() {
  // A second call keeps the existing manager, and with it the pointers already handed out.
  if (g_manager) return;
  g_manager = std::make_unique<CStorageManager>();
  g_manager->LoadConverters();
}

// A later StorageManager() call builds a new manager and lists the formats again.
void DeleteStorageManager() { g_manager.reset(); }

