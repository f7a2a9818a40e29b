// The game's outbound links (its store page, the maker's page, the privacy page and the
// promoted apps). The addresses are settings, in content/links.json.
#pragma once

#include <string>
#include <string_view>

namespace sm {
class World;
}

enum class Link { Rate, MoreApps, Privacy, PromotedApp1, PromotedApp2, PromotedApp3, PromotedApp4 };

// The address of a link, or empty when the setting is missing or not a web or store
// address (only http, https and market addresses are opened, so a setting cannot be made
// to launch anything else). A missing or bad setting is logged.
std::string linkAddress(sm::World& world, Link link);
// Hands the link to the system; returns whether it was opened.
bool openLink(sm::World& world, Link link);
