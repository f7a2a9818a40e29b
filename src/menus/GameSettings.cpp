/*
 * Builds the game's settings by starting from built-in defaults and replacing each one whose entry
 * in the settings file passes its check. A missing or malformed entry costs only itself: it is
 * logged and its default stays, while the others are still read. An unreadable file leaves all the
 * defaults.
 */
#include "menus/GameSettings.h"

#include "platform/ContentFiles.h"
#include "platform/World.h"

namespace {

constexpr const char* kFile = "settings.json";

bool fourDigits(const std::string& pin) {
  if (pin.size() != 4) return false;
  for (char c : pin)
    if (c < '0' || c > '9') return false;
  return true;
}

// The entry under `key`, read in place (the document may be large); `missing` when absent.
const sm::Json& entryOf(const sm::Json& doc, const char* key, const sm::Json& missing) {
  // A non-object counts as having no entries, which lets lookups be nested without checks between
  // them. The result refers into doc or to missing, so both must outlive it.
  if (!doc.is_object()) return missing;
  auto it = doc.find(key);
  return it == doc.end() ? missing : *it;
}

}  // namespace

const char* linkSettingName(Link link) {
  switch (link) {
    case Link::Rate:
      return "rate";
    case Link::MoreApps:
      return "moreApps";
    case Link::Privacy:
      return "privacy";
    case Link::PromotedApp1:
      return "promotedApp1";
    case Link::PromotedApp2:
      return "promotedApp2";
    case Link::PromotedApp3:
      return "promotedApp3";
    case Link::PromotedApp4:
      return "promotedApp4";
  }
  return "";
}

bool isSafeAddress(const std::string& a) {
  for (const char* scheme : {"https://", "http://", "market://"})
    if (a.rfind(scheme, 0) == 0 && a.size() > std::string_view(scheme).size()) {
      for (char c : a)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\' || c == '`') return false;
      return true;
    }
  return false;
}

GameSettings defaultGameSettings() {
  GameSettings s;
  const std::string store = "https://play.example.org/store/apps/details?id=org.example.";
  // The order must follow the Link enumerators, because readGameSettings casts the index i to a
  // Link to find the name for links[i].
  s.links = {store + "supermarket",
             "https://play.example.org/store/apps/developer?id=Example+Games",
             "https://example.org/supermarket/privacy",
             store + "tarvessa",
             store + "mirelune",
             store + "cobbleton",
             store + "pendrake"};
  return s;
}

GameSettings readGameSettings(sm::World& world) {
  GameSettings s = defaultGameSettings();
  sm::Log& log = world.log();
  sm::Json doc;
  std::string error;
  if (!sm::readContentJson(world.contentDir(), kFile, &doc, &error)) {
    log.line(error + "; the default settings are kept");
    return s;
  }
  auto problem = [&](const std::string& entry, const std::string& what) {
    log.line(std::string(kFile) + ": \"" + entry + "\" " + what + "; its default is kept");
  };
  // Static because entryOf hands back references to them.
  static const sm::Json none, noEntries = sm::Json::object();
  const sm::Json& links = entryOf(doc, "links", noEntries);
  if (!links.is_object()) problem("links", "is not an object of addresses");
  // Testing is_object here skips the loop when "links" has the wrong type, so one line is logged
  // rather than one per link.
  for (size_t i = 0; i < kLinkCount && links.is_object(); ++i) {
    const std::string name = linkSettingName(static_cast<Link>(i));
    if (!links.contains(name)) {
      problem("links." + name, "is missing");
      continue;
    }
    const sm::Json& v = links[name];
    if (!v.is_string() || !isSafeAddress(v.get<std::string>()))
      problem("links." + name, "is not an http, https or market address");
    else
      s.links[i] = v.get<std::string>();
  }
  // If "atm" is absent or no object, the outer lookup yields none, whose null value fails
  // is_string. A bare number such as 1234 fails there too.
  const sm::Json& pin = entryOf(entryOf(doc, "atm", noEntries), "pin", none);
  if (!pin.is_string() || !fourDigits(pin.get<std::string>()))
    problem("atm.pin", "must be four digits as text, such as \"1234\"");
  else
    s.atmPin = pin.get<std::string>();
  return s;
}
