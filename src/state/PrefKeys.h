// Every key of the saved progress. Keys are compared exactly, case included, and a key
// never written reads as 0; the misspelt money key is what existing saves hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/GameConstants.h"
inline constexpr std::string_view kUnlockedLevels = "UnlockedLevels";
inline constexpr std::string_view kToatlEarning = "ToatlEarning";
inline constexpr std::string_view kMusicactive = "Musicactive";  // 1 = music off
inline constexpr std::string_view kSoundactive = "Soundactive";  // 1 = button clicks off
inline constexpr std::string_view kRateclicked = "Rateclicked";
inline constexpr std::string_view kIsrunningfirsttime = "isrunningfirsttime";
inline constexpr std::string_view kLaunchCount = "LaunchCount";

// "Level{N}Star{K}". Outside 1..20 / 1..3 there is no key, so nothing can be written
// under a name no screen ever reads.
inline std::optional<std::string> levelStarKey(int level, int star) {
  if (level < 1 || level > kLevelCount || star < 1 || star > kStarsPerLevel) return std::nullopt;
  return "Level" + std::to_string(level) + "Star" + std::to_string(star);
}

// "Player{N}": character N owned.
inline std::optional<std::string> playerKey(int n) {
  if (n < 0 || n >= kPlayerCount) return std::nullopt;
  return "Player" + std::to_string(n);
}

// "Cart{N}": cart N owned.
inline std::optional<std::string> cartKey(int n) {
  if (n < 0 || n >= kCartCount) return std::nullopt;
  return "Cart" + std::to_string(n);
}

// The checkout's ghost hand has been followed once (1): the drag onto the counter, and the
// drag over the scanner. A player is shown each only until it first works, ever.
inline constexpr std::string_view kUnloadHintDone = "UnloadHintDone";
inline constexpr std::string_view kScanHintDone = "ScanHintDone";
