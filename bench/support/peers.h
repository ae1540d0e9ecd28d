// What the benchmarks share to run their peers and fixtures: a program's
// standard output, started from an argument list (no shell), and the
// overlap peers that the fixtures' script times by itself.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace benchpeers {

// The standard output of args[0] run with args; its error output is dropped.
// Empty when the program cannot be started.
inline std::string Output(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  if (pid > 0) {
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return out;
}

// The output of a fixture script of tools/fixtures under /usr/bin/python3.
inline std::string Fixture(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"/usr/bin/python3",
                                  std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/" + script};
  all.insert(all.end(), args.begin(), args.end());
  return Output(all);
}

// One overlap peer ("booleanoperations" or "fontforge") on every glyph of
// font, as tests/fixtures/overlap_peers.py times its own removal loop; the
// counters report the glyphs and those that failed.
inline void OverlapPeer(benchmark::State& state, const char* peer, const char* font) {
  state.SetLabel(font);
  double failed = 0, glyphs = 0;
  for (auto _ : state) {
    const std::string out = Fixture("overlap_peers.py", {peer, font});
    double seconds = 0;
    int n = 0, f = 0;
    if (std::sscanf(out.c_str(), "seconds %lf glyphs %d failed %d", &seconds, &n, &f) != 3) {
      state.SkipWithError("the peer did not run");
      return;
    }
    glyphs = n, failed = f;
    state.SetIterationTime(seconds);
  }
  state.counters["glyphs"] = glyphs;
  state.counters["failed"] = failed;
}

}  // namespace benchpeers
