/*
 * Sends each line to standard error, an open file and a bounded queue in memory, which is the only
 * one that contains() searches.
 */
#include "platform/Log.h"

#include <cerrno>
#include <cstring>

namespace sm {

// Enough for any scenario's `expect log`; older lines drop off so a long session stays small.
static constexpr size_t kKeptLines = 20000;

Log::Log() = default;

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::openFile(const std::filesystem::path& path, std::string* error) {
  // The new file opens before the old one closes, so a failed call leaves the earlier file in use.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = "cannot open log file \"" + path.string() + "\": " + std::strerror(errno);
    return false;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  return true;
}

void Log::line(std::string_view text) {
  if (echo_) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (file_) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    // Flushed on every line, so the text is out of the process's buffer if it crashes next.
    std::fflush(file_);
  }
  lines_.emplace_back(text);
  if (lines_.size() > kKeptLines) lines_.pop_front();
}

bool Log::contains(std::string_view fragment) const {
  for (const std::string& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace sm
