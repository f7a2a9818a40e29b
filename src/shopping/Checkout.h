// What the two checkout behaviours (the store level's and the till's) share: the drag in
// the plane of the screen, the glides, the scan picture and the bill of up to five prices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace sm {
class GameObject;
class Log;
class World;
}  // namespace sm

// A good held by the pointer: it moves in a plane parallel to the screen, keeping its place
// on the screen beside the pointer. The plane is at the good's own depth at the press, or
// through where it is to go, however the camera moves: a good resting nearer or farther
// than the scanner could otherwise be dragged across it on the screen and never touch it.
// Where the plane dips below the floor, the good slides on the floor under the pointer: let
// go there, it would lie inside the counter, out of sight.
struct ItemGrip {
  static constexpr float kNoFloor = -1e30f;
  sm::vec2 offset{0.0f};  // the good's screen point less the pointer's, at the press
  float depth = 0.0f;
  sm::ObjectRef aim;       // the plane goes through it while it is there and ahead of the camera
  float floor = kNoFloor;  // the lowest height the good is held at
  // The press, aimed at `aim` when given. False without a main camera.
  bool grab(sm::World& world, const sm::GameObject& item, const sm::GameObject* aim = nullptr,
            float floor = kNoFloor);
  // Where the pointer puts the good now; false without a main camera.
  bool target(sm::World& world, sm::vec3* out);
};

// Where the pointer was pressed on a good that stands here was pushed back to its place.
inline const sm::vec3 kCheckoutResetPoint{0.8f, 1.8f, -7.1f};
inline constexpr int kBilledScans = 5;  // scans past the fifth add nothing to the bill

// Whether `p` is where the main camera stands (a good dragged into the lens).
bool atMainCamera(const sm::World& world, sm::vec3 p);
// One frame of a glide towards `target` at `rate`; true once the good is there.
bool glideTowards(sm::World& world, sm::GameObject& item, sm::vec3 target, float rate);

// The scanner at a scan: the touched glow drawn, the glow "Scanning Glow" pulsing.
void lightScanner(sm::World& world, sm::GameObject& touched);
// The read: the glow flashes green (with the beep).
void flashScanner(sm::World& world);
// The glow dark and still again.
void darkenScanner(sm::World& world);
// Shows a scan picture (its picture, price label and decoration); returns the price text,
// empty when there is no picture or label.
std::string showScanPicture(sm::GameObject* picture);
// Counts a scan and, for the first five, stores its price and sums the bill `Totalprice`
// in scan order. Returns the scan's number.
int billScan(const std::string& priceText, sm::Log& log);

// A price text as a single-precision number, "." as decimal separator whatever the locale;
// a text that is not a number counts as 0, and `log` (when given) says so.
float readPrice(std::string_view text, sm::Log* log = nullptr);
bool readsAsPrice(std::string_view text);
// The sum of the first `count` (at most five) stored price texts, in scan order.
float sumPrices(int count);
// The bill `Totalprice` in exact cents, summed from the stored price texts: the float bill
// drifts from the decimal sum (17.51 + 44.94 is 62.4499969) and its spacing passes a cent
// near 10^5. None when a price text is no plain decimal of whole cents, or when
// `Totalprice` is not the sum of those texts (set some other way).
std::optional<long long> billCents();
// What is wrong with the scan picture of `good` for the content check, or empty.
std::string scanPictureProblem(const sm::World& world, const std::string& good);
// `text` without blanks (spaces, tabs, line ends) at either end.
std::string_view trimmed(std::string_view text);
// Shortest text that reads back as the same float, as the log shows totals.
std::string floatText(float value);
