// The options every fuzz target of fuzz/ runs with unless its command line
// gives its own: libFuzzer calls LLVMFuzzerInitialize before it reads the
// flags, so the defaults go in right after the program name and a flag given
// later on the command line wins.
#pragma once

#include <cstring>
#include <vector>

namespace korvanefuzz {

// Seconds one input may take. Every reader keeps a work bound linear in its
// input, so a slow input is a finding: a cmap that costs 65,536 codes per
// segment took seconds in an optimised build and far more under the
// sanitizers, well above this.
constexpr const char* kTimeout = "-timeout=5";

inline void AddDefaults(int* argc, char*** argv) {
  static std::vector<char*> args;
  static char timeout[32];
  std::strncpy(timeout, kTimeout, sizeof timeout - 1);
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), timeout);
  args.push_back(nullptr);
  *argc = int(args.size()) - 1;
  *argv = args.data();
}

}  // namespace korvanefuzz

// One definition per target: each target's source includes this header once.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korvanefuzz::AddDefaults(argc, argv);
  return 0;
}
