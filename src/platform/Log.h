// The engine log: plain lines without levels, to standard error and optionally to a file.
// Lines are kept in memory as well, so the scenario runner and tests can look for them.
#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace sm {

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Also writes to `path` (truncated first). False with `error` set when it cannot be opened.
  bool openFile(const std::filesystem::path& path, std::string* error);
  void setEcho(bool toStderr) { echo_ = toStderr; }  // tests keep stderr quiet
  void line(std::string_view text);
  bool contains(std::string_view fragment) const;  // any kept line containing it
  const std::deque<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::FILE* file_ = nullptr;
  bool echo_ = true;
  std::deque<std::string> lines_;
};

}  // namespace sm
