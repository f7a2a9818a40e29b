#include "shopping/DragObject.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "audio/AudioManager.h"
#include "platform/Camera.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

SM_REGISTER(DragObject) {
  c.field("_mainScript", &DragObject::_mainScript)
      .field("_charactercollision", &DragObject::_charactercollision)
      .field("lerptime", &DragObject::lerptime)
      .field("scanname", &DragObject::scanname)
      .field("temp", &DragObject::temp)
      .op("quickfalsedrag", &DragObject::quickfalsedrag)
      .op("callscansound", &DragObject::callscansound)
      .op("falsedrag", &DragObject::falsedrag);
}

namespace {

constexpr int kPriceSlots = 5;
const vec3 kResetPoint{0.8f, 1.8f, -7.1f};

std::array<std::string*, kPriceSlots> priceSlots() {
  return {&SV::price1, &SV::price2, &SV::price3, &SV::price4, &SV::price5};
}

std::string_view trimmed(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// Shortest text that reads back as the same float, as the log shows totals.
std::string floatText(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

}  // namespace

static bool parsePrice(std::string_view text, float* value) {
  std::string_view t = trimmed(text);
  auto r = std::from_chars(t.data(), t.data() + t.size(), *value, std::chars_format::fixed);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool DragObject::readsAsPrice(std::string_view text) {
  float ignored;
  return parsePrice(text, &ignored);
}

float DragObject::readPrice(std::string_view text, sm::Log* log) {
  float value = 0.0f;
  if (!parsePrice(text, &value)) {
    if (log) log->line("price \"" + std::string(text) + "\" is not a number, counted as 0");
    return 0.0f;
  }
  return value;
}

float DragObject::sumPrices(int count) {
  auto slots = priceSlots();
  float total = 0.0f;
  for (int i = 0; i < count && i < kPriceSlots; ++i) total += readPrice(*slots[i]);
  return total;
}

std::string DragObject::scanPictureName(const std::string& itemName) {
  static constexpr std::string_view kClone = "(Clone)";
  std::string name = itemName;
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
    name.replace(at, kClone.size(), " ");
  return std::string(trimmed(name)) + " Scan Image";
}

void DragObject::Awake() {
  if (GameObject* holder = world().find("Script Holder"))
    if (MainScript* main = holder->get<MainScript>()) _mainScript = sm::Ref<MainScript>(main);
  if (!_mainScript) world().log().line("DragObject: no MainScript on \"Script Holder\"");
  if (MainScript* main = _mainScript.get())
    if (GameObject* player = main->Player.get())
      if (auto* cc = player->get<CharacterCollisions>())
        _charactercollision = sm::Ref<CharacterCollisions>(cc);
  // Carried goods ride on the player; from here on they move on their own.
  gameObject().setParent(nullptr, true);
  SV::lerpistrue = false;
  SV::lerpcheckagain = false;
  temppos = gameObject().position();
}

bool DragObject::pointerWorldPoint(vec3* out) const {
  sm::Camera* cam = sm::mainCamera(world());
  if (!cam) return false;
  sm::vec2 p = world().input().pointerPosition();
  *out = cam->screenToWorld(vec3(p.x, p.y, mZCoord));
  return true;
}

void DragObject::OnMouseDown() {
  if (SV::lerpistrue) return;
  sm::Camera* cam = sm::mainCamera(world());
  if (!cam) return;
  mZCoord = cam->worldToScreen(gameObject().position()).z;
  vec3 pointer;
  pointerWorldPoint(&pointer);
  mOffset = gameObject().position() - pointer;
  if (sm::samePosition(gameObject().position(), kResetPoint)) {
    world().log().line("resetting poos");
    gameObject().setPosition(temppos);
  }
}

void DragObject::OnMouseDrag() {
  if (SV::lerpistrue || SV::nowdrag) return;
  vec3 pointer;
  if (!pointerWorldPoint(&pointer)) return;
  gameObject().setPosition(pointer + mOffset);
  if (sm::samePosition(gameObject().position(), sm::mainCamera(world())->gameObject().position()))
    gameObject().setPosition(temppos);
}

void DragObject::OnMouseUp() {
  world().log().line("OnMouseUp");
  if (SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1) SV::lerpistrue = true;
  sm::Camera* cam = sm::mainCamera(world());
  if (cam && sm::samePosition(gameObject().position(), cam->gameObject().position())) {
    world().log().line("resetting poos");
    gameObject().setPosition(temppos);
  }
}

void DragObject::Update() {
  if (SV::lerpistrue && SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1)
    unloadGlide();
  else if (SV::lerpistrue && SV::lerpcheckagain && SV::Phaseone == 1)
    finalGlide();
}

void DragObject::unloadGlide() {
  MainScript* main = _mainScript.get();
  const int n = SV::gameplayindicatorscount;
  GameObject* place = nullptr;
  if (main && n - 1 < int(main->counterpos.size())) place = main->counterpos[n - 1].get();
  if (!place) {
    if (!reportedTarget_)
      world().log().line("DragObject: no counter place " + std::to_string(n - 1) + " for " +
                         gameObject().name());
    reportedTarget_ = true;
    return;
  }
  vec3 pos = gameObject().position();
  vec3 target = place->position();
  gameObject().setPosition(pos + (target - pos) *
                                     sm::glideFraction(2.0f * lerptime, world().deltaTime()));
  if (!sm::samePosition(gameObject().position(), target)) return;

  world().log().line(std::to_string(n));
  if (n >= 2) world().destroy(this);
  SV::lerpistrue = false;
  SV::gameplayindicatorscount = n - 1;
  world().log().line(std::to_string(SV::gameplayindicatorscount));
  if (n - 1 >= 1) {
    handOnTo(n - 2);
  } else {
    sm::fade(main->BlackBg.get(), 1.0f, 1.0f, 0.2f);
    StartRoutine(main->Fadoutcashcountercamera());
  }
}

void DragObject::finalGlide() {
  MainScript* main = _mainScript.get();
  GameObject* place = main ? main->finalpos.get() : nullptr;
  if (!place) {
    if (!reportedTarget_) world().log().line("DragObject: no final place for scanned goods");
    reportedTarget_ = true;
    return;
  }
  vec3 pos = gameObject().position();
  vec3 target = place->position();
  gameObject().setPosition(pos + (target - pos) * sm::glideFraction(lerptime, world().deltaTime()));
  if (!sm::samePosition(gameObject().position(), target)) return;

  const int n = SV::gameplayindicatorscount;
  if (n < SV::Arraycount) {
    world().destroy(this);
    handOnTo(n);
  } else if (!endStarted_) {
    // More scans than goods (a good scanned twice) ends the checkout too, not never.
    endStarted_ = true;
    sm::fade(main->BlackBg.get(), 1.0f, 0.7f, 0.2f);
    StartRoutine(main->Fadoutscanningcamera());
  }
}

void DragObject::handOnTo(int index) {
  CharacterCollisions* cc = _charactercollision.get();
  GameObject* next = nullptr;
  if (cc && index >= 0 && index < int(cc->temps.size())) next = cc->temps[index].get();
  if (!next) {
    world().log().line("DragObject: no carried good " + std::to_string(index) + " to hand on to");
    return;
  }
  next->add<DragObject>();
}

void DragObject::OnTriggerEnter(GameObject& other) {
  if (other.name() != "Scanning Glow") return;
  // A good that slips out of the glow and back in before it locks would be billed twice.
  if (IsInvoking("falsedrag")) return;
  if (auto* mesh = other.get<sm::MeshRenderer>()) mesh->setEnabled(true);
  Invoke("quickfalsedrag", 0.3f);
  if (GameObject* glow = world().find("Scanning Glow"))
    if (auto* anim = glow->get<sm::Animator>()) anim->setEnabled(true);
  SV::gameplayindicatorscount += 1;
  Invoke("falsedrag", 2.1f);
  Invoke("callscansound", 1.0f);

  scanname = scanPictureName(gameObject().name());
  GameObject* picture = world().find(scanname);
  temp = sm::ObjectRef(picture);
  std::string priceText;
  if (!picture) {
    world().log().line("DragObject: no scan picture \"" + scanname + "\"");
  } else {
    if (auto* image = picture->get<sm::Image>()) image->setEnabled(true);
    GameObject* label = picture->child(0);
    if (label) label->setActive(true);
    if (GameObject* decoration = picture->child(1)) decoration->setActive(true);
    if (auto* text = label ? label->get<sm::Text>() : nullptr) priceText = text->text;
  }

  const int k = ++SV::Pricecheckcount;
  if (k > kPriceSlots) return;
  *priceSlots()[k - 1] = priceText;
  readPrice(priceText, &world().log());  // only to say so when the new price is unreadable
  SV::Totalprice = sumPrices(k);
  if (k == 2 || k == 3) world().log().line("statioc total price is " + floatText(SV::Totalprice));
}

void DragObject::quickfalsedrag() {
  SV::lerpistrue = true;
}

void DragObject::callscansound() {
  if (MainScript* main = _mainScript.get())
    if (AudioManager* audio = main->_audio.get()) audio->Scannersound();
}

void DragObject::falsedrag() {
  SV::lerpcheckagain = true;
  if (GameObject* picture = temp.get()) picture->setActive(false);
  if (GameObject* glow = world().find("Scanning Glow")) {
    if (auto* anim = glow->get<sm::Animator>()) anim->setEnabled(false);
    if (auto* mesh = glow->get<sm::MeshRenderer>()) mesh->setEnabled(false);
  }
}
