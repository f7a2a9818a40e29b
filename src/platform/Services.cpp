#include "platform/Services.h"

#include "platform/Log.h"

namespace sm {

bool HeadlessServices::openUrl(std::string_view url) {
  log_.line("open address " + std::string(url));
  return true;
}

}  // namespace sm
