// The game's outbound links (its store page, the maker's page, the privacy page and the
// promoted apps). The addresses are settings, in content/settings.json.
#pragma once

#include <string>

#include "menus/GameSettings.h"

// The address of a link: the setting, or its default when the setting is missing or not a
// web or store address.
std::string linkAddress(sm::World& world, Link link);
// Hands the link to the system; returns whether it was opened.
bool openLink(sm::World& world, Link link);
