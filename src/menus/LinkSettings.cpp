/*
 * Looks a link up in the settings at each press and hands it to the system unless its address is
 * empty.
 */
#include "menus/LinkSettings.h"

#include "platform/World.h"

std::string linkAddress(sm::World& world, Link link) {
  const size_t i = static_cast<size_t>(link);
  if (i >= kLinkCount) return {};
  return readGameSettings(world).links[i];
}

bool openLink(sm::World& world, Link link) {
  std::string address = linkAddress(world, link);
  return !address.empty() && world.services().openUrl(address);
}
