#include "platform/Services.h"

#include "platform/AdStandIn.h"
#include "platform/Log.h"
#include "platform/ReviewStandIn.h"

namespace sm {

bool isOpenableAddress(std::string_view address) {
  for (std::string_view scheme : {"https://", "http://", "market://", "itms-apps://"})
    if (address.substr(0, scheme.size()) == scheme) return true;
  return false;
}

Services::Services()
    : adStandIn_(std::make_unique<AdStandIn>()),
      reviewStandIn_(std::make_unique<ReviewStandIn>(
          [this]() -> const AdSettings& { return adStandIn_->configure(); })) {}

Services::~Services() = default;

AdService& Services::ads() {
  return *adStandIn_;
}

ReviewService& Services::review() {
  return *reviewStandIn_;
}

void Services::attach(World* world) {
  adStandIn_->attach(world);
  reviewStandIn_->attach(world);
}

bool HeadlessServices::openUrl(std::string_view url) {
  log_.line("open address " + std::string(url));
  return true;
}

}  // namespace sm
