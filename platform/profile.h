// The program's settings store: sections of named values, in place of the
// registry profile functions. Engine code reads and writes settings through
// Profile::Instance(); the window layer installs the QSettings backend at
// start-up (ui/desktop/profile_qt.h). Without it the store lives in memory.
//
// Values are text (UTF-8) or binary blobs. Integers are stored as decimal
// text written and parsed independently of the locale.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

class ProfileBackend {
 public:
  virtual ~ProfileBackend() = default;
  // The text of a value; nullopt when the key is absent or holds binary data.
  virtual std::optional<std::string> ReadText(std::string_view section,
                                              std::string_view key) const = 0;
  virtual bool WriteText(std::string_view section, std::string_view key,
                         std::string_view value) = 0;
  // The bytes of a binary value; nullopt when absent or not binary.
  virtual std::optional<std::vector<uint8>> ReadBinary(std::string_view section,
                                                       std::string_view key) const = 0;
  virtual bool WriteBinary(std::string_view section, std::string_view key, const uint8* data,
                           size_t size) = 0;
  virtual bool Contains(std::string_view section, std::string_view key) const = 0;
  virtual void Remove(std::string_view section, std::string_view key) = 0;
  // The keys of a section, sorted by name.
  virtual std::vector<std::string> Keys(std::string_view section) const = 0;
  // Pushes pending changes to permanent storage.
  virtual void Sync() {}
};

// Keeps every value in memory; the default store of the engine and of tests.
class MemoryProfileBackend : public ProfileBackend {
 public:
  MemoryProfileBackend();
  ~MemoryProfileBackend() override;
  std::optional<std::string> ReadText(std::string_view section,
                                      std::string_view key) const override;
  bool WriteText(std::string_view section, std::string_view key,
                 std::string_view value) override;
  std::optional<std::vector<uint8>> ReadBinary(std::string_view section,
                                               std::string_view key) const override;
  bool WriteBinary(std::string_view section, std::string_view key, const uint8* data,
                   size_t size) override;
  bool Contains(std::string_view section, std::string_view key) const override;
  void Remove(std::string_view section, std::string_view key) override;
  std::vector<std::string> Keys(std::string_view section) const override;

 private:
  struct Store;
  std::unique_ptr<Store> store_;
};

class Profile {
 public:
  // The process-wide store.
  static Profile& Instance();

  Profile();
  explicit Profile(std::unique_ptr<ProfileBackend> backend);
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  // Replaces the backend (null installs a fresh memory store).
  void SetBackend(std::unique_ptr<ProfileBackend> backend);
  ProfileBackend& Backend() { return *backend_; }

  // The integer value of a key; defaultValue when the key is absent or its
  // text is not a whole decimal number in the 32-bit range (a leading sign
  // and surrounding blanks are allowed; values up to 4294967295 wrap to the
  // signed range, as unsigned settings are read back).
  int32 GetInt(std::string_view section, std::string_view key, int32 defaultValue) const;
  bool WriteInt(std::string_view section, std::string_view key, int32 value);
  // The text of a key; defaultValue when absent.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue = {}) const;
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Binary values (window layouts and the like); false when absent.
  bool GetBinary(std::string_view section, std::string_view key, std::vector<uint8>* out) const;
  bool WriteBinary(std::string_view section, std::string_view key, const void* data, size_t size);

  bool Contains(std::string_view section, std::string_view key) const;
  void Remove(std::string_view section, std::string_view key);
  std::vector<std::string> Keys(std::string_view section) const;
  void Sync();

 private:
  std::unique_ptr<ProfileBackend> backend_;
};

// Parses a stored integer as Profile::GetInt does; false when the text is no
// integer.
bool ParseProfileInt(std::string_view text, int32* out);
