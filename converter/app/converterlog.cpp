/*
 * Writes the log one line at a time: Write and the format methods take the lock, then go through
 * Open, WriteLine and Close. Start must have succeeded first, since these steps do nothing while
 * the log is off. The path and the enabled flag last from Start to Stop, while the descriptor is
 * valid only between Open and Close.
 */
#include "converter/app/converterlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/folders.h"

CConverterLog g_converterLog;

namespace {

// Cuts the path at each '/' after the first character and at its end: "/a/b" makes "/a", then
// "/a/b". The result of mkdir is not looked at because it also fails for a folder that exists.
void MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') {
      std::string part = folder.substr(0, at);
      if (!part.empty()) ::mkdir(part.c_str(), 0755);
    }
  }
}

}  // namespace

CConverterLog::~CConverterLog() { Stop(); }

void CConverterLog::Start() {
  indentation = 0;
  path_.clear();
  std::string folder = folder_.empty() ? UserDataFolder() : WithTrailingSlash(folder_);
  MakeFolders(folder);
  std::string path = folder + "Pelmarond.log";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  enabled_ = true;
  path_ = path;
  ::fsync(fd);
  ::close(fd);
  descriptor_ = -1;
}

void CConverterLog::Stop() {
  if (!enabled_) return;
  // Has to come before enabled_ is cleared, or Write would return without writing.
  Write("Terminating");
  path_.clear();
  enabled_ = false;
  descriptor_ = -1;
}

void CConverterLog::Write(const std::string& text) {
  if (!enabled_) return;
  // The mutex is not recursive: code that already holds Lock() must call Open, WriteLine and Close
  // itself, as Write would deadlock there.
  std::lock_guard<std::mutex> hold(lock_);
  Open();
  WriteLine(text);
  Close();
}

void CConverterLog::WriteFormatted(const char* format, va_list args) {
  std::lock_guard<std::mutex> hold(lock_);
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and leaves args for the second pass.
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size < 0) return;
  std::vector<char> text(size_t(size) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  Open();
  WriteLine(std::string(text.data(), size_t(size)));
  Close();
}

void CConverterLog::WriteFormat(const char* format, ...) {
  if (!enabled_) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args);
  va_end(args);
}

void CConverterLog::WriteFormat2(const char* format, ...) {
  if (!enabled_) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args);
  va_end(args);
}

void CConverterLog::Open() {
  if (!enabled_) return;
  descriptor_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
}

void CConverterLog::WriteLine(const std::string& text) {
  if (!enabled_ || descriptor_ < 0) return;
  std::tm local{};
  if (clock_) {
    clock_(&local);
  } else {
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
  }
  char stamp[64];
  // tm_mon counts from 0 and tm_year from 1900, so March 2024 (2 and 124) is stamped 03.24.
  std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d %02d:%02d:%02d  ", local.tm_mday,
                local.tm_mon + 1, local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
  std::string line = stamp;
  if (indentation > 0) line.append(size_t(indentation), ' ');
  line += text;
  line += "\r\n";
  // Write errors are ignored: the log never stops the conversion.
  size_t done = 0;
  while (done < line.size()) {
    // write may take only part of the line, so the loop goes on from done; an interrupted call is
    // repeated.
    ssize_t n = ::write(descriptor_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
}

void CConverterLog::Close() {
  if (!enabled_ || descriptor_ < 0) return;
  ::fsync(descriptor_);
  ::close(descriptor_);
  descriptor_ = -1;
}
