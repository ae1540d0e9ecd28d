// Background pictures in image files: the list of image formats the editor
// can read and write, the file-dialog filters built from it, the choice of a
// format by the file's extension, and the messages for what went wrong.
//
// Each converter stands for one image format of Qt's image readers and
// writers (one per MIME type, with its extensions). A glyph's background
// picture (IMAGE: one bit per pixel, a set bit is background) is written
// as a two-colour image; a picture read from a file becomes one bit per
// pixel: after laying it on white, pixels darker than mid-grey are ink.
//
// One manager serves the whole program (StorageManager()); the glyph
// window's Open Bitmap, Save Background and Trace Background and the font
// window's Save Background all go through it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IMAGE;

// Capabilities of a converter.
enum : uint32_t { kStorageRead = 0x1, kStorageWrite = 0x2 };

// Result codes of the converters; each has its message (ShowError).
enum : int {
  kStorageOK = 0,
  kStorageInvalidData = 1024,
  kStorageInvalidData2 = 1025,
  kStorageUnsupportedVersion = 1026,
  kStorageUnknownFormat = 1029,
  kStorageGrayscaleOrColor = 1030,
  kStorageUnsupportedCompression = 1031,
  kStorageFileNotFound = 2001,
  kStoragePathNotFound = 2002,
  kStorageTooManyOpenFiles = 2003,
  kStorageAccessDenied = 2004,
  kStorageNoMemory = 2005,
  kStorageCannotRead = 2006,
  kStorageCannotWrite = 2007,
  kStorageCancelled = 3000,
  kStorageCannotLoad = 3512,
  kStorageCannotUse = 3513,
  kStorageUnknownExtension = 3514,
};

class CDocumentStorage {
 public:
  virtual ~CDocumentStorage() = default;

  QString description;
  // Lower-case extensions, each with its dot: ".bmp.dib".
  QString extensions;
  // The dialog patterns: "*.bmp; *.dib".
  QString patterns;
  // The first extension, without the dot.
  QString defaultExtension;
  uint32_t capabilities = 0;

  // Sets the extension list, patterns and default extension from a list
  // separated by "," or "." (blanks around entries ignored).
  void SetExtensions(const QString& list);
  // The extension (with its dot, any case) is a whole entry of the list.
  bool HasExtension(const QString& extension) const;

  // A new picture read from the file into out; a result code. Nothing can
  // be read here.
  virtual int Read(const QString& path, std::unique_ptr<IMAGE>& out);
  virtual int Write(const QString& path, const IMAGE& image);
};

// One image format of Qt's readers and writers.
class CImageConverter : public CDocumentStorage {
 public:
  // The format name Qt's reader and writer know it by ("bmp", "png").
  QByteArray format;

  int Read(const QString& path, std::unique_ptr<IMAGE>& out) override;
  int Write(const QString& path, const IMAGE& image) override;
};

class CStorageManager {
 public:
  CStorageManager();
  ~CStorageManager();

  std::vector<std::unique_ptr<CDocumentStorage>> converters;
  bool loaded = false;

  // Lists the formats Qt reads or writes, once per manager, in the order
  // of their MIME type names.
  void LoadConverters();
  // Appends "label|patterns of every converter with the capability|" when
  // one has it; 1 then, else 0.
  int GetAllFilesFilter(QString* filter, const QString& label, uint32_t capability);
  // Appends "description|patterns|" for each converter with the
  // capability; their number.
  int GetFilter(QString* filter, uint32_t capability);
  // The first converter with the capability whose list holds the path's
  // extension; null when the path has none.
  CDocumentStorage* FindConverter(const QString& path, uint32_t capability);
  // 1 when a picture was read into out (empty otherwise); failures are
  // shown once.
  int OpenBitmap(const QString& path, std::unique_ptr<IMAGE>& out);
  // 1 when the picture was written. Over an existing file the picture goes
  // to a private file in the target's folder first, which replaces the
  // target only once written.
  int SaveBitmap(const QString& path, const IMAGE& image);
  // Shows the message of a result code (none for 0 and 3000).
  void ShowError(int code, const QString& argument = QString());

  // The message text of a code (empty for 0 and 3000).
  static QString ErrorText(int code, const QString& argument = QString());
};

// The program's manager, made on first use or by the main frame.
CStorageManager* StorageManager();
void CreateStorageManager();
void DeleteStorageManager();

// Its messages go to Hooks().storage (ui/hooks.h) when set.

// The picture as a two-colour image (set bits white, clear bits black) and
// back. A picture too large for IMAGE gives false.
bool ImageFromQImage(const QImage& source, IMAGE* out);
QImage QImageFromImage(const IMAGE& image);
