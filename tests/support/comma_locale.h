// German number conventions (a comma as the decimal point, a dot between
// thousands) set for the life of a test object, both for the C library and
// as the global C++ locale, and the "C" locale restored when it goes. The
// locale comes from scripts/install-deps; a test that needs it fails when it
// is missing rather than passing under "C".
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

class COMMALOCALE {
 public:
  COMMALOCALE() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
      if (std::setlocale(LC_ALL, name)) {
        try {
          old_ = std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
          std::setlocale(LC_ALL, "C");
          continue;
        }
        ok_ = std::localeconv()->decimal_point[0] == ',';
        break;
      }
    }
  }
  ~COMMALOCALE() {
    std::locale::global(old_);
    std::setlocale(LC_ALL, "C");
  }
  COMMALOCALE(const COMMALOCALE&) = delete;
  COMMALOCALE& operator=(const COMMALOCALE&) = delete;

  // True when the comma locale is in force; tests ASSERT on it.
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  std::locale old_ = std::locale::classic();
};

#define ASSERT_COMMA_LOCALE(guard)                                                   \
  ASSERT_TRUE((guard).ok()) << "the de_DE.UTF-8 locale is missing: run scripts/install-deps"
