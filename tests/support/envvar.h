// An environment variable set for the life of a test object and restored
// (or removed) when it goes.
#pragma once

#include <cstdlib>
#include <string>

class ENVVAR {
 public:
  ENVVAR(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ENVVAR() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ENVVAR(const ENVVAR&) = delete;
  ENVVAR& operator=(const ENVVAR&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};
