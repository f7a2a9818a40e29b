#include "shopping/Checkout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/Camera.h"
#include "platform/NumberText.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "shopping/ScanFlash.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

namespace {

constexpr float kGlideSnap = 1e-4f;  // metres: a tenth of a millimetre

// Pointers to the static slots themselves, in scan order, so writing through one changes the
// stored price.
std::array<std::string*, kBilledScans> priceSlots() {
  return {&SV::price1, &SV::price2, &SV::price3, &SV::price4, &SV::price5};
}

// "inf" and "nan" read as numbers, but no price is either.
bool parsePrice(std::string_view text, float* value) {
  std::optional<float> v = sm::parseNumber<float>(trimmed(text), std::chars_format::fixed);
  if (!v || !std::isfinite(*v)) return false;
  *value = *v;
  return true;
}

// A plain decimal ("12", "-0.5", "17.51", "2.500") in whole cents; none for anything else,
// a fraction of a cent, or a value too large to sum safely.
std::optional<long long> plainCents(std::string_view text) {
  // "-0.5" loses its sign, its whole part gives 0, and the padded fraction "50" brings it to 50,
  // returned as -50. "2.500" gives 250, since digits past the second may only be zeros.
  std::string_view t = trimmed(text);
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  const size_t point = t.find('.');
  std::string_view whole = t.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : t.substr(point + 1);
  // Thirteen whole digits stay below 10^15 cents, so the sum of five prices fits a long long with
  // ample room.
  constexpr size_t kLongestWhole = 13;
  if (whole.empty() || whole.size() > kLongestWhole) return std::nullopt;
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  long long cents = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  for (size_t i = 0; i < fraction.size(); ++i) {
    const char c = fraction[i];
    if (c < '0' || c > '9' || (i >= 2 && c != '0')) return std::nullopt;
  }
  // Always takes two steps, so a missing digit counts as 0: "12" becomes 1200 and "12.5" becomes
  // 1250.
  for (size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return negative ? -cents : cents;
}

}  // namespace

std::string_view trimmed(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

bool ItemGrip::grab(sm::World& world, const GameObject& item, const GameObject* to, float lowest) {
  sm::Camera* cam = sm::mainCamera(world);
  if (!cam) return false;
  const vec3 at = cam->worldToScreen(item.position());
  depth = at.z;
  aim = sm::ObjectRef(to);
  floor = lowest;
  offset = sm::vec2(at) - world.input().pointerPosition();
  return true;
}

bool ItemGrip::target(sm::World& world, vec3* out) {
  sm::Camera* cam = sm::mainCamera(world);
  if (!cam) return false;
  // Only a plane in front of the camera: one through the lens or behind it would fling the
  // good through the camera. Otherwise the last plane holds.
  if (const GameObject* to = aim.get())
    if (const float z = cam->worldToScreen(to->position()).z; z > cam->nearClip) depth = z;
  const sm::vec2 p = world.input().pointerPosition() + offset;
  *out = cam->screenToWorld(vec3(p.x, p.y, depth));
  // Under the floor, and the camera above it: the ray down to the plane crosses the floor on
  // its way, nearer the camera.
  const vec3 eye = cam->gameObject().position();
  if (out->y < floor && eye.y > floor) {
    const vec3 down = *out - eye;
    *out = eye + down * ((floor - eye.y) / down.y);
  }
  return true;
}

bool atMainCamera(const sm::World& world, vec3 p) {
  sm::Camera* cam = sm::mainCamera(world);
  return cam && sm::samePosition(p, cam->gameObject().position());
}

bool glideTowards(sm::World& world, GameObject& item, vec3 target, float rate) {
  vec3 pos = item.position();
  vec3 next = pos + (target - pos) * sm::glideFraction(rate, world.deltaTime());
  // At high frame rates each step is so small that float rounding (and the cart's transform
  // in between) can hold the good a few micrometres short for ever; that close it is there.
  if (glm::distance(next, target) < kGlideSnap) next = target;
  item.setPosition(next);
  // The position read back can differ slightly from the one set, because it passes through the
  // parent's transform. The second test ends the glide even then, once the step itself has landed
  // on the target.
  return sm::samePosition(item.position(), target) || next == target;
}

void lightScanner(sm::World& world, GameObject& touched) {
  if (auto* mesh = touched.get<sm::MeshRenderer>()) mesh->setEnabled(true);
  if (GameObject* glow = world.find("Scanning Glow"))
    if (auto* anim = glow->get<sm::Animator>()) anim->setEnabled(true);
}

void flashScanner(sm::World& world) {
  GameObject* glow = world.find("Scanning Glow");
  if (!glow) return;
  auto* flash = glow->get<ScanFlash>();
  if (!flash) flash = glow->add<ScanFlash>();
  flash->flash();
}

void darkenScanner(sm::World& world) {
  if (GameObject* glow = world.find("Scanning Glow")) {
    if (auto* anim = glow->get<sm::Animator>()) anim->setEnabled(false);
    if (auto* mesh = glow->get<sm::MeshRenderer>()) mesh->setEnabled(false);
  }
}

std::string showScanPicture(GameObject* picture) {
  if (!picture) return {};
  if (auto* image = picture->get<sm::Image>()) image->setEnabled(true);
  GameObject* label = picture->child(0);
  if (label) label->setActive(true);
  if (GameObject* decoration = picture->child(1)) decoration->setActive(true);
  auto* text = label ? label->get<sm::Text>() : nullptr;
  return text ? text->text : std::string();
}

int billScan(const std::string& priceText, sm::Log& log) {
  const int k = countUp(SV::Pricecheckcount);
  if (k < 1)
    log.line("scan count " + std::to_string(k) + " is out of range; the scan is not billed");
  // A sixth scan is still counted and returned, but it has no slot and leaves the bill untouched.
  if (k < 1 || k > kBilledScans) return k;
  *priceSlots()[k - 1] = priceText;
  readPrice(priceText, &log);  // only to say so when the new price is unreadable
  // Summed afresh from the slots rather than added to the old total. billCents compares this value
  // exactly with its own sumPrices result, so both must come from the same additions in the same
  // order.
  SV::Totalprice = sumPrices(k);
  return k;
}

bool readsAsPrice(std::string_view text) {
  float ignored;
  return parsePrice(text, &ignored);
}

float readPrice(std::string_view text, sm::Log* log) {
  float value = 0.0f;
  if (!parsePrice(text, &value)) {
    if (log) log->line("price \"" + std::string(text) + "\" is not a number, counted as 0");
    return 0.0f;
  }
  return value;
}

float sumPrices(int count) {
  auto slots = priceSlots();
  float total = 0.0f;
  for (int i = 0; i < count && i < kBilledScans; ++i) total += readPrice(*slots[i]);
  return total;
}

std::optional<long long> billCents() {
  const int count = std::clamp(SV::Pricecheckcount, 0, kBilledScans);
  // Exact float comparison works here because billScan stored the result of this same sum. An
  // unreadable price counts as 0 on both sides and passes this test, but plainCents then rejects
  // it below.
  if (sumPrices(count) != SV::Totalprice) return std::nullopt;
  auto slots = priceSlots();
  long long cents = 0;
  for (int i = 0; i < count; ++i) {
    std::optional<long long> price = plainCents(*slots[i]);
    if (!price) return std::nullopt;
    cents += *price;
  }
  return cents;
}

// Reports only the first problem found, going from the picture to its label to the price, since
// each check needs the one before.
std::string scanPictureProblem(const sm::World& world, const std::string& good) {
  const std::string picture = good + " Scan Image";
  GameObject* scan = world.findAny(picture);
  if (!scan) return "no scan picture \"" + picture + "\" for the good \"" + good + "\"";
  GameObject* label = scan->child(0);
  sm::Text* price = label ? label->get<sm::Text>() : nullptr;
  if (!price) return "the scan picture \"" + picture + "\" has no price text (its first child)";
  if (!readsAsPrice(price->text))
    return "the price \"" + price->text + "\" of the good \"" + good + "\" is not a number";
  return {};
}

std::string floatText(float value) {
  return sm::shortestText(value);
}
