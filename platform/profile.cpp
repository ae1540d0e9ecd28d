/*
 * Stores settings under section and key behind a replaceable backend, and supplies the in-memory
 * one. Profile adds the integer format and the defaults, then hands each call to its backend,
 * which is never null once a constructor has run. Integers travel as decimal text, so GetInt also
 * reads numbers written through WriteString. The memory store holds one value per key, either text
 * or bytes, and a read of the other type finds nothing.
 */
#include "platform/profile.h"

#include <charconv>
#include <map>
#include <variant>

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Line ends go only at the back: "7\r\n" becomes "7", while a leading newline stays and makes
  // the parse fail.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                        s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

bool ParseProfileInt(std::string_view text, int32* out) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  uint64 magnitude = 0;
  // The unsigned parse accepts no sign of its own, so "+-5" fails here; the end check refuses
  // trailing text such as "12px", and ec catches numbers too big for 64 bits.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (negative) {
    // One more than the positive int32 limit, because -2147483648 is valid; the negation runs in
    // 64 bits, where that magnitude fits.
    if (magnitude > 2147483648ull) return false;
    *out = static_cast<int32>(-static_cast<int64>(magnitude));
  } else {
    // "4294967295" passes and comes back as -1, "4294967296" is refused.
    if (magnitude > 4294967295ull) return false;
    *out = static_cast<int32>(static_cast<uint32>(magnitude));
  }
  return true;
}

// ---- Memory backend ----

struct MemoryProfileBackend::Store {
  using Value = std::variant<std::string, std::vector<uint8>>;
  // section -> key -> value; std::less<> allows lookups by string_view.
  std::map<std::string, std::map<std::string, Value, std::less<>>, std::less<>> sections;

  const Value* Find(std::string_view section, std::string_view key) const {
    auto s = sections.find(section);
    if (s == sections.end()) return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
  }
  // Finds or creates the value, adding the section first when needed; a new one starts as empty
  // text until the caller assigns. An owning key string is built only on insertion.
  Value& Slot(std::string_view section, std::string_view key) {
    auto s = sections.find(section);
    if (s == sections.end()) s = sections.emplace(std::string(section), decltype(s->second)()).first;
    auto k = s->second.find(key);
    if (k == s->second.end()) k = s->second.emplace(std::string(key), Value()).first;
    return k->second;
  }
};

MemoryProfileBackend::MemoryProfileBackend() : store_(std::make_unique<Store>()) {}
MemoryProfileBackend::~MemoryProfileBackend() = default;

std::optional<std::string> MemoryProfileBackend::ReadText(std::string_view section,
                                                          std::string_view key) const {
  const Store::Value* v = store_->Find(section, key);
  if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}

bool MemoryProfileBackend::WriteText(std::string_view section, std::string_view key,
                                     std::string_view value) {
  // Assigning replaces whatever was stored, bytes included, so the key's type follows the last
  // write.
  store_->Slot(section, key) = std::string(value);
  return true;
}

std::optional<std::vector<uint8>> MemoryProfileBackend::ReadBinary(std::string_view section,
                                                                   std::string_view key) const {
  const Store::Value* v = store_->Find(section, key);
  if (!v || !std::holds_alternative<std::vector<uint8>>(*v)) return std::nullopt;
  return std::get<std::vector<uint8>>(*v);
}

bool MemoryProfileBackend::WriteBinary(std::string_view section, std::string_view key,
                                       const uint8* data, size_t size) {
  store_->Slot(section, key) = std::vector<uint8>(data, data + size);
  return true;
}

bool MemoryProfileBackend::Contains(std::string_view section, std::string_view key) const {
  return store_->Find(section, key) != nullptr;
}

void MemoryProfileBackend::Remove(std::string_view section, std::string_view key) {
  auto s = store_->sections.find(section);
  if (s == store_->sections.end()) return;
  auto k = s->second.find(key);
  // Only the key goes; a section left empty stays in the map, and Keys returns an empty list for
  // it as for an unknown one.
  if (k != s->second.end()) s->second.erase(k);
}

std::vector<std::string> MemoryProfileBackend::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  auto s = store_->sections.find(section);
  if (s != store_->sections.end())
    for (const auto& [k, v] : s->second) keys.push_back(k);
  return keys;
}

// ---- Profile ----

Profile& Profile::Instance() {
  static Profile profile;
  return profile;
}

Profile::Profile() : backend_(std::make_unique<MemoryProfileBackend>()) {}

Profile::Profile(std::unique_ptr<ProfileBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<MemoryProfileBackend>();
}

Profile::~Profile() = default;

void Profile::SetBackend(std::unique_ptr<ProfileBackend> backend) {
  // The outgoing backend is flushed before it is destroyed. Its values are not carried over, and a
  // reference taken from Backend() dangles after the swap.
  if (backend_) backend_->Sync();
  backend_ = backend ? std::move(backend) : std::make_unique<MemoryProfileBackend>();
}

int32 Profile::GetInt(std::string_view section, std::string_view key, int32 defaultValue) const {
  std::optional<std::string> text = backend_->ReadText(section, key);
  int32 value;
  // Absent, binary and malformed values all end here with the default; value is set only by a
  // successful parse.
  if (!text || !ParseProfileInt(*text, &value)) return defaultValue;
  return value;
}

bool Profile::WriteInt(std::string_view section, std::string_view key, int32 value) {
  // The longest text, "-2147483648", has 11 characters, so the conversion always fits and ec needs
  // no check.
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return backend_->WriteText(section, key, std::string_view(buf, end - buf));
}

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
  std::optional<std::string> text = backend_->ReadText(section, key);
  // A stored empty string is returned as such; the default stands in only when the backend has no
  // text for the key.
  return text ? *text : std::string(defaultValue);
}

bool Profile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) {
  return backend_->WriteText(section, key, value);
}

bool Profile::GetBinary(std::string_view section, std::string_view key,
                        std::vector<uint8>* out) const {
  std::optional<std::vector<uint8>> bytes = backend_->ReadBinary(section, key);
  if (!bytes) return false;
  if (out) *out = std::move(*bytes);
  return true;
}

bool Profile::WriteBinary(std::string_view section, std::string_view key, const void* data,
                          size_t size) {
  return backend_->WriteBinary(section, key, static_cast<const uint8*>(data), size);
}

bool Profile::Contains(std::string_view section, std::string_view key) const {
  return backend_->Contains(section, key);
}

void Profile::Remove(std::string_view section, std::string_view key) {
  backend_->Remove(section, key);
}

std::vector<std::string> Profile::Keys(std::string_view section) const {
  return backend_->Keys(section);
}

void Profile::Sync() { backend_->Sync(); }
