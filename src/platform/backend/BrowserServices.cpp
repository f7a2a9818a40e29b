#include "platform/backend/BrowserServices.h"

#include <emscripten.h>

#include <string>

#include "platform/Log.h"

namespace sm {

namespace {

// A new tab, with no way back into the game's page from it ("noopener" also means the
// browser does not say whether a pop-up blocker stopped it).
EM_JS(void, openInNewTab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

bool BrowserServices::openUrl(std::string_view url) {
  std::string address(url);
  if (!isOpenableAddress(address)) {
    log_.line("not opening \"" + address + "\": only web and store addresses are opened");
    return false;
  }
  openInNewTab(address.c_str());
  log_.line("open address " + address);
  return true;
}

}  // namespace sm
