// The ad settings of this build, in content/ads.json: the game ids, test mode, banner
// placement and ad unit ids the game asks for, and how the local stand-ins of the ad and
// review services behave (their timings and whether they fail). Game code takes its ids
// from here, never from literals.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sm {

class Log;

// What the ad stand-in does: answer as a working network would, fail initialisation, fail
// every load, fail every show, or skip every rewarded ad itself.
enum class AdStandInMode { Ok, FailInit, FailLoad, FailShow, Skip };
inline constexpr std::array kAdStandInModes{"ok", "fail-init", "fail-load", "fail-show", "skip"};
// What the review stand-in does: hand out tokens, or answer every request with an error.
enum class ReviewStandInMode { Ok, FailRequest };
inline constexpr std::array kReviewStandInModes{"ok", "fail-request"};

std::optional<AdStandInMode> adStandInMode(std::string_view name);  // none: not a mode
std::optional<ReviewStandInMode> reviewStandInMode(std::string_view name);

struct AdSettings {
  std::string androidGameId;
  std::string iosGameId;
  bool testMode = true;
  std::string bannerPlacementId = "Banner_Android";
  std::string androidFullScreenUnitId = "Interstitial_Android";
  std::string iosFullScreenUnitId = "Interstitial_iOS";
  std::string androidRewardedUnitId = "Rewarded_Android";
  std::string iosRewardedUnitId = "Rewarded_iOS";

  struct StandIn {
    AdStandInMode ads = AdStandInMode::Ok;
    ReviewStandInMode review = ReviewStandInMode::Ok;
    float initSeconds = 0.5f;        // from initialize to its answer
    float loadSeconds = 1.0f;        // from load (or the first banner show) to its answer
    float fullScreenSeconds = 5.0f;  // a full-screen ad plays this long before it may close
    float rewardedSeconds = 5.0f;    // a rewarded ad plays this long to earn its reward
    float skipAfterSeconds = 1.0f;   // in skip mode, the stand-in skips after this long
    float reviewSeconds = 0.5f;      // from a review request to its answer
  } standIn;

  // Whether a unit id names a rewarded unit (else it is shown as a full-screen ad).
  bool isRewarded(std::string_view unitId) const;

  // Reads `contentDir`/ads.json. A file that cannot be read, or is not a JSON object, is one
  // log line naming it and all defaults; each entry of the wrong kind or out of range is a log line
  // naming it and keeps its default; unknown entries are named too (a typo must not pass
  // as a default).
  static AdSettings read(const std::filesystem::path& contentDir, Log& log);
};

}  // namespace sm
