// Runs a shell command line (the game's executable, started as a player or a script would)
// and collects its exit status and everything it printed, standard error included.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sm::test {

struct Outcome {
  int status = -1;     // the exit status; -1 if it did not exit normally
  std::string output;  // standard output and standard error together
};

inline Outcome runCommand(const std::string& commandLine) {
  Outcome r;
  FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace sm::test
