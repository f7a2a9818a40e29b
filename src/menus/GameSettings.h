// The settings a player or packager may edit, in content/settings.json: the game's seven
// outbound links and the ATM card's PIN. An entry that is missing or malformed is named in
// the log and its default is kept, so a slip in the file never stops the game.
#pragma once

#include <array>
#include <string>

namespace sm {
class World;
}

enum class Link { Rate, MoreApps, Privacy, PromotedApp1, PromotedApp2, PromotedApp3, PromotedApp4 };
inline constexpr size_t kLinkCount = 7;

struct GameSettings {
  std::array<std::string, kLinkCount> links;  // by Link
  std::string atmPin;  // four digits; empty: the PIN the card in the store scene shows
};

// The defaults, as the game ships them.
GameSettings defaultGameSettings();
// The settings file of the world's content folder over the defaults; each problem is logged
// once per read, naming the file and the entry.
GameSettings readGameSettings(sm::World& world);
// "rate", "moreApps", ...: the entry's name in the file.
const char* linkSettingName(Link link);
// Only web and store addresses are handed to the system, so a setting cannot be made to
// launch anything else.
bool isSafeAddress(const std::string& address);
