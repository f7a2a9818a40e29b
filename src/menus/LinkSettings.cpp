#include "menus/LinkSettings.h"

#include <fstream>

#include "platform/World.h"

static const char* settingName(Link link) {
  switch (link) {
    case Link::Rate: return "rate";
    case Link::MoreApps: return "moreApps";
    case Link::Privacy: return "privacy";
    case Link::PromotedApp1: return "promotedApp1";
    case Link::PromotedApp2: return "promotedApp2";
    case Link::PromotedApp3: return "promotedApp3";
    case Link::PromotedApp4: return "promotedApp4";
  }
  return "";
}

static bool safeAddress(const std::string& a) {
  for (const char* scheme : {"https://", "http://", "market://"})
    if (a.rfind(scheme, 0) == 0 && a.size() > std::string_view(scheme).size()) {
      for (char c : a)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\' || c == '`') return false;
      return true;
    }
  return false;
}

std::string linkAddress(sm::World& world, Link link) {
  const char* name = settingName(link);
  std::ifstream in(world.contentDir() / "links.json");
  sm::Json doc = in ? sm::Json::parse(in, nullptr, false) : sm::Json();
  if (!doc.is_object() || !doc.contains(name) || !doc[name].is_string()) {
    world.log().line(std::string("links.json: no address for the link \"") + name + "\"");
    return {};
  }
  std::string address = doc[name].get<std::string>();
  if (!safeAddress(address)) {
    world.log().line(std::string("links.json: the link \"") + name +
                     "\" is not an http, https or market address; not opened");
    return {};
  }
  return address;
}

bool openLink(sm::World& world, Link link) {
  std::string address = linkAddress(world, link);
  return !address.empty() && world.services().openUrl(address);
}
