/*
 * Keeps profile entries in a QSettings INI file, each addressed as "section/key". Text is stored
 * as a string and binary data as a QByteArray, and the type found on reading decides which of the
 * two read methods succeeds.
 */
#include "ui/desktop/profile_qt.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

// The length comes from the view, which need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class QtProfileBackend : public ProfileBackend {
 public:
  explicit QtProfileBackend(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}
  ~QtProfileBackend() override { settings_->sync(); }

  std::optional<std::string> ReadText(std::string_view section,
                                      std::string_view key) const override {
    QVariant v = settings_->value(Path(section, key));
    if (!v.isValid()) return std::nullopt;
    // A binary entry is reported as missing here; ReadBinary is the one that takes it.
    if (v.typeId() == QMetaType::QByteArray) return std::nullopt;
    QString text;
    // A line holding a,b arrives as a list of two and is returned as "a, b", so the spacing may
    // differ from the file.
    if (v.typeId() == QMetaType::QStringList)
      // An unquoted value with commas, as a hand-edited file may hold.
      text = v.toStringList().join(QStringLiteral(", "));
    else
      text = v.toString();
    QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
  }

  bool WriteText(std::string_view section, std::string_view key,
                 std::string_view value) override {
    settings_->setValue(Path(section, key), Q(value));
    // QSettings writes to disk later, so true means that no error is recorded so far, not that the
    // file is written.
    return settings_->status() == QSettings::NoError;
  }

  std::optional<std::vector<uint8>> ReadBinary(std::string_view section,
                                               std::string_view key) const override {
    QVariant v = settings_->value(Path(section, key));
    if (!v.isValid() || v.typeId() != QMetaType::QByteArray) return std::nullopt;
    QByteArray bytes = v.toByteArray();
    return std::vector<uint8>(bytes.constBegin(), bytes.constEnd());
  }

  bool WriteBinary(std::string_view section, std::string_view key, const uint8* data,
                   size_t size) override {
    settings_->setValue(Path(section, key),
                        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return settings_->status() == QSettings::NoError;
  }

  bool Contains(std::string_view section, std::string_view key) const override {
    return settings_->contains(Path(section, key));
  }

  void Remove(std::string_view section, std::string_view key) override {
    // QSettings also removes whatever is nested under the key.
    settings_->remove(Path(section, key));
  }

  std::vector<std::string> Keys(std::string_view section) const override {
    // The group is a state of the shared settings object: without the matching endGroup every
    // later path would be taken relative to this section.
    settings_->beginGroup(Q(section));
    QStringList keys = settings_->childKeys();
    settings_->endGroup();
    std::vector<std::string> out;
    for (const QString& k : keys) out.push_back(k.toStdString());
    // Byte order, so "B" comes before "a".
    std::sort(out.begin(), out.end());
    return out;
  }

  void Sync() override { settings_->sync(); }

 private:
  static QString Path(std::string_view section, std::string_view key) {
    return Q(section) + QLatin1Char('/') + Q(key);
  }
  std::unique_ptr<QSettings> settings_;
};

}  // namespace

std::unique_ptr<ProfileBackend> MakeQtProfileBackend(const std::string& applicationName) {
  return std::make_unique<QtProfileBackend>(std::make_unique<QSettings>(
      QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvane"),
      QString::fromStdString(applicationName)));
}

std::unique_ptr<ProfileBackend> MakeIniProfileBackend(const std::string& path) {
  return std::make_unique<QtProfileBackend>(
      std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat));
}
