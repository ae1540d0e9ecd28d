// peakrun REPORT PROGRAM [ARGS...]: runs the program and writes to REPORT
// its processor seconds (user, system) and its peak resident kilobytes, as
// wait4 gives them for it and the programs it starts, then exits with its
// status. Linux counts in a program's peak the resident size of the
// process that started it, as that process stood when it replaced itself
// with the program: measured straight from the benchmark driver, every
// program smaller than the driver's interpreter weighs as much as it. This
// launcher is far smaller than any program measured, so the peak it gives
// is the program's own, and its own processor time is not counted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peakrun REPORT PROGRAM [ARGS...]\n");
    return 125;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "peakrun: fork: %s\n", std::strerror(errno));
    return 125;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "peakrun: %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t got;
  do {
    got = wait4(child, &status, 0, &usage);
  } while (got < 0 && errno == EINTR);
  if (got != child) {
    std::fprintf(stderr, "peakrun: wait4: %s\n", std::strerror(errno));
    return 125;
  }
  std::FILE* report = std::fopen(argv[1], "w");
  if (!report || std::fprintf(report, "%ld.%06ld %ld.%06ld %ld\n", long(usage.ru_utime.tv_sec),
                              long(usage.ru_utime.tv_usec), long(usage.ru_stime.tv_sec),
                              long(usage.ru_stime.tv_usec), usage.ru_maxrss) < 0 ||
      std::fclose(report) != 0) {
    std::fprintf(stderr, "peakrun: %s: cannot write the report\n", argv[1]);
    return 125;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 125;
}
