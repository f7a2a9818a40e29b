// The advertising service the game talks to: initialisation, full-screen and rewarded ad
// units loaded and shown by id, and a banner. A phone build puts a network SDK behind it;
// desktop and test builds a local stand-in that takes time and can be told to fail.
// Every callback is delivered on the main thread between frames (at the delivery point that
// opens each World::step), never inside the caller's stack; a callback whose owner has gone
// since is the owner's to check (capture a Ref and test it). While a full-screen or rewarded
// ad is on screen the world holds the game below it (World::holdScene).
#pragma once

#include <functional>
#include <string>

#include "platform/AdSettings.h"

namespace sm {

enum class AdCompletion { Skipped, Completed, Unknown };
enum class BannerPosition { TopCenter, BottomCenter };

struct AdInitCallbacks {
  std::function<void()> complete;
  std::function<void(const std::string& error, const std::string& message)> failed;
};

struct AdLoadCallbacks {
  std::function<void(const std::string& unitId)> loaded;
  std::function<void(const std::string& unitId, const std::string& error,
                     const std::string& message)>
      failed;
};

struct AdShowCallbacks {
  std::function<void(const std::string& unitId, const std::string& error,
                     const std::string& message)>
      failed;
  std::function<void(const std::string& unitId)> started;
  std::function<void(const std::string& unitId)> clicked;
  std::function<void(const std::string& unitId, AdCompletion state)> complete;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // The ids this build asks for (game ids, test mode, banner placement, unit ids), read
  // from content/ads.json once the world is there.
  virtual const AdSettings& settings() = 0;
  virtual void initialize(const std::string& gameId, bool testMode, AdInitCallbacks callbacks) = 0;
  virtual void load(const std::string& unitId, AdLoadCallbacks callbacks) = 0;
  // Shows a loaded unit; a unit not loaded answers with `failed`.
  virtual void show(const std::string& unitId, AdShowCallbacks callbacks) = 0;
  virtual void setBannerPosition(BannerPosition position) = 0;
  virtual void showBanner(const std::string& placementId) = 0;
  virtual void hideBanner() = 0;  // kept for a later show
};

}  // namespace sm
