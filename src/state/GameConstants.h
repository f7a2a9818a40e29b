// The names and counts the whole game agrees on, in one place: code names a scene, or
// counts levels, shops and stars, only through these.
#pragma once

// The scenes, by the names content/scenes.json gives their files.
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainMenuScene = "Main Menu";
inline constexpr const char* kModeSelectionScene = "Mode Selection";
inline constexpr const char* kLevelSelectionScene = "Level Selection";
inline constexpr const char* kCharacterSelectionScene = "Character Selection";
inline constexpr const char* kCartSelectionScene = "Cart Selection";
inline constexpr const char* kStoreScene = "Customer Mode";
inline constexpr const char* kCashierScene = "Cashier Mode";

// The object that carries each game scene's controller (MainScript, CashierModeAI, the shops).
inline constexpr const char* kScriptHolder = "Script Holder";

inline constexpr int kLevelCount = 20;    // store levels, 1 to 20
inline constexpr int kStarsPerLevel = 3;  // stars a completed level can earn
inline constexpr int kPlayerCount = 8;    // characters in the character shop
inline constexpr int kCartCount = 11;     // carts in the cart shop
