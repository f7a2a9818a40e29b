/*
 * Opens addresses through SDL once isOpenableAddress accepts them, logs how each attempt ended,
 * and gives SDL's own name for the platform.
 */
#include "platform/backend/DesktopServices.h"

#include <SDL.h>

#include <string>

#include "platform/Log.h"

namespace sm {

bool DesktopServices::openUrl(std::string_view url) {
  // SDL_OpenURL needs a null-terminated string, which a string_view does not promise.
  std::string address(url);
  if (!isOpenableAddress(address)) {
    log_.line("not opening \"" + address + "\": only web and store addresses are opened");
    return false;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    log_.line("cannot open address " + address + ": " + SDL_GetError());
    return false;
  }
  log_.line("open address " + address);
  return true;
}

std::string DesktopServices::platformName() const {
  return SDL_GetPlatform();
}

}  // namespace sm
