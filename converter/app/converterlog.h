// CConverterLog: the converter's plain-text diagnostic log, "Pelmarond.log"
// in the user's data folder. Every line is written by opening the file,
// appending the line, flushing it to the disk and closing it again, so the
// log is complete even when the program dies half-way; a lock brackets each
// whole line.
//
// Line format: "dd.mm.yy hh:mm:ss  " from the local time, as many spaces as
// the indentation holds, the caller's text byte for byte, CR LF.
//
// A log that cannot be created stays off without a message; a line whose
// file has gone meanwhile is dropped (the per-line open creates nothing).
#pragma once

#include <cstdarg>
#include <ctime>
#include <mutex>
#include <string>

class CConverterLog {
 public:
  CConverterLog() = default;
  ~CConverterLog();
  CConverterLog(const CConverterLog&) = delete;
  CConverterLog& operator=(const CConverterLog&) = delete;

  // (Re)starts logging with an empty file; creates the folder first.
  void Start();
  // Writes "Terminating" and switches the log off.
  void Stop();
  void Write(const std::string& text);
  // printf-style, composed in a growing buffer so long paths stay whole.
  void WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void WriteFormat2(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The steps of one line, for callers that write them out.
  void Open();
  void WriteLine(const std::string& text);
  void Close();
  std::mutex& Lock() { return lock_; }

  bool IsEnabled() const { return enabled_; }
  const std::string& Path() const { return path_; }

  // The folder the log goes to (ends with '/'); empty: the user's data
  // folder at each Start.
  void SetFolder(const std::string& folder) { folder_ = folder; }
  // The local time of the time stamps; tests inject a fixed one. Null
  // restores the system clock.
  void SetClock(void (*now)(std::tm* local)) { clock_ = now; }

  // Spaces between the time stamp and the text; callers change it directly.
  int indentation = 0;

 private:
  void WriteFormatted(const char* format, va_list args);

  std::string path_;
  int descriptor_ = -1;
  bool enabled_ = false;
  std::mutex lock_;
  std::string folder_;
  void (*clock_)(std::tm* local) = nullptr;
};

// The program's one log.
extern CConverterLog g_converterLog;
