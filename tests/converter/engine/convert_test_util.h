// Helpers of the conversion tests: the window's questions answered from a
// script, a progress that records what it was shown and can press Cancel,
// and the conversion log read back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"

namespace converttest {

struct SCRIPTED_ASK : cvt::CONVERTER_ASK {
  // File Already Exists answers in order; Skip once they run out.
  std::deque<int32> answers;
  std::string saveAsPath;
  std::vector<std::string> asked;
  std::vector<std::string> messages;
  std::vector<std::vector<cvt::CONVERT_FAILURE>> reports;

  bool ReportReadError(const std::string&, const std::string&, const std::string& message,
                       bool* dontShow) override {
    messages.push_back(message);
    *dontShow = false;
    return true;
  }
  int32 FileAlreadyExists(const std::string& path, std::string* newPath) override {
    asked.push_back(path);
    int32 a = cvt::kExistsSkip;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    if (a == cvt::kExistsSaveAs) *newPath = saveAsPath;
    return a;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportFailures(const std::vector<cvt::CONVERT_FAILURE>& failures) override {
    reports.push_back(failures);
  }
};

struct RECORDING_PROGRESS : cvt::CONVERT_PROGRESS {
  std::vector<std::string> lines;  // "source | destination"
  std::vector<int32> positions;
  int32 pumps = 0;
  int32 cancelAtPump = -1;  // presses Cancel at this pump (counted from 1)

  void SetRange(int32, int32) override {}
  void SetPosition(int32 position) override { positions.push_back(position); }
  void SetLines(const std::string& source, const std::string& destination) override {
    lines.push_back(source + " | " + destination);
  }
  void PumpMessages(bool* cancel) override {
    if (++pumps == cancelAtPump) *cancel = true;
  }
};

// The conversion log in a folder of its own for the life of the object.
class LOG_CAPTURE {
 public:
  explicit LOG_CAPTURE(const std::string& folder) {
    g_converterLog.SetFolder(folder + "/");
    g_converterLog.Start();
  }
  ~LOG_CAPTURE() {
    g_converterLog.Stop();
    g_converterLog.SetFolder("");
  }
  // The texts of the lines written so far, without their time stamps.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::ifstream in(g_converterLog.Path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "dd.mm.yy hh:mm:ss  " then the text.
      out.push_back(line.size() > 19 ? line.substr(19) : std::string());
    }
    return out;
  }
  bool Has(const std::string& text) const {
    for (const std::string& l : Lines())
      if (l == text) return true;
    return false;
  }
};

}  // namespace converttest
