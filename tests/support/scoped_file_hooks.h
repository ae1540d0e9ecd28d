// The file operations' questions (fileops::Hooks(),
// formats/native/fileops/fontfile.h) for one test: set them through the
// helper and every slot is as it was before once the helper goes out of
// scope, also when a test stops early.
#pragma once

#include "formats/native/fileops/fontfile.h"

class ScopedFileHooks {
 public:
  ScopedFileHooks() : saved_(fileops::Hooks()) {}
  ~ScopedFileHooks() { fileops::Hooks() = saved_; }
  ScopedFileHooks(const ScopedFileHooks&) = delete;
  ScopedFileHooks& operator=(const ScopedFileHooks&) = delete;

  fileops::HOOKS* operator->() const { return &fileops::Hooks(); }

 private:
  fileops::HOOKS saved_;
};
