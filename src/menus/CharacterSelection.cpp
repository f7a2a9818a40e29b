/*
 * Runs the character shop on the shared index StaticVariables::selectedBus. Left and Right only
 * step that index; Update then brings the earnings, arrows, lock state and camera into line with
 * it each frame, so no model is switched on or off here. Buying passes the same index to the
 * shared shop rules. Awake remembers the choice to fall back on, and OnDestroy restores it unless
 * Select was pressed with an owned character showing.
 */
#include "menus/CharacterSelection.h"

#include <array>

#include "menus/LinkSettings.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "state/StaticVariables.h"

using SV = StaticVariables;

SM_REGISTER(CharacterSelection) {
  SM_FIELDS(c, leftButton, rightButton, selectButton, buybutton, insufficientcash, buyingdialogue,
            cam, List, Lockimage, priceimage, price, TotalEarning, _audio, speed);
  SM_OPS(c, Left, Right, Select, Back, BuyButton, UnlockFunction, UnlockButtonFunction, BuyNoButton,
         InsufficientOkButton, PlusButton, Tarvessa);
}

namespace {

// The camera's x in front of each character's place; the row runs toward -x.
constexpr std::array<float, kPlayerCount> kViewX{0.0f,     -2.884f,  -5.877f,  -8.977f,
                                                 -12.085f, -15.374f, -18.756f, -21.83f};
constexpr float kViewY = 1.14f;
constexpr float kViewZ = 1.0f;

// The cast comes before the subtraction, so an empty list gives -1 instead of wrapping round as an
// unsigned size.
int lastIndex(const std::vector<sm::ObjectRef>& list) {
  return static_cast<int>(list.size()) - 1;
}

}  // namespace

// Only x depends on k: viewpoint(2) is (-5.877, 1.14, 1), while 8 or -1 gives none.
std::optional<sm::vec3> CharacterSelection::viewpoint(int k) {
  if (k < 0 || k >= static_cast<int>(kViewX.size())) return std::nullopt;
  return sm::vec3{kViewX[k], kViewY, kViewZ};
}

// Browsing is bounded by List but the camera by kViewX; different lengths would allow an index
// with no viewpoint, or characters that can't be reached.
std::string CharacterSelection::CheckContent() {
  if (List.size() != kViewX.size())
    return "List has " + std::to_string(List.size()) + " entries; the shop shows " +
           std::to_string(kViewX.size()) + " characters, one at each camera viewpoint";
  return {};
}

void CharacterSelection::Awake() {
  // Enter on the character in play when it is one the player owns.
  const int held = SV::selectedBus;
  // The fallback is character 0, written back at once so that every later step starts from a valid
  // choice.
  entryChoice_ = ownership(world().prefs(), kCharacterStock, held) == Ownership::Owned ? held : 0;
  SV::selectedBus = entryChoice_;
}

void CharacterSelection::Start() {
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) _audio = audio;
  world().log().line(std::to_string(SV::selectedBus));
  // Must precede setLocks, which reads the same prefs to draw the state of the character on show.
  world().prefs().setInt(*playerKey(0), 1);
  setLocks(world().prefs(), kCharacterStock, SV::selectedBus, screen());
}

void CharacterSelection::Update() {
  reportOutOfStock(world(), kCharacterStock, SV::selectedBus, &reportedIndex_);
  if (sm::Text* t = TotalEarning.get()) t->text = earningsText(world().prefs());
  applyBounds(SV::selectedBus, 0, lastIndex(List), leftButton.get(), rightButton.get());
  setLocks(world().prefs(), kCharacterStock, SV::selectedBus, screen());
  moveCamera();
}

void CharacterSelection::OnDestroy() {
  // selected_ is never reset, so the ownership test also covers browsing on to a locked character
  // after Select.
  if (!selected_ ||
      ownership(world().prefs(), kCharacterStock, SV::selectedBus) != Ownership::Owned)
    SV::selectedBus = entryChoice_;
}

void CharacterSelection::moveCamera() {
  sm::GameObject* c = cam.get();
  const std::optional<sm::vec3> to = viewpoint(SV::selectedBus);
  // Without a camera or a viewpoint the view stays where it is.
  if (!c || !to) return;
  const float f = sm::glideFraction(speed, world().deltaTime());
  // Each frame covers the fraction f of the distance still left, so the glide slows as it arrives.
  // From x 0 towards -2.884 with f at 0.1, the first frame reaches -0.2884 and the second -0.548.
  // A new index in mid-glide simply changes the target.
  c->setPosition(c->position() + (*to - c->position()) * f);
  // The target angles are the same for every character, so once the camera has turned to them only
  // its position changes.
  c->setRotation(glm::slerp(c->rotation(), sm::eulerToRotation(kViewAngles), f));
}

ShopScreen CharacterSelection::screen() const {
  return {leftButton.get(),       rightButton.get(), selectButton.get(), buybutton.get(),
          insufficientcash.get(), Lockimage.get(),   priceimage.get(),   price.get()};
}

AudioManager* CharacterSelection::audio() {
  if (!_audio) _audio = world().findObjectOfType<AudioManager>();
  return _audio.get();
}

void CharacterSelection::click() {
  if (AudioManager* a = audio()) a->ButtonClick();
}

void CharacterSelection::Left() {
  world().log().line("left");
  click();
  SV::selectedBus = browseStep(world(), kCharacterStock, SV::selectedBus, -1);
}

void CharacterSelection::Right() {
  world().log().line("right");
  click();
  SV::selectedBus = browseStep(world(), kCharacterStock, SV::selectedBus, +1);
}

void CharacterSelection::Select() {
  world().log().line("select");
  click();
  selected_ = true;
}

void CharacterSelection::Back() {
  click();
}

void CharacterSelection::BuyButton() {
  click();
  UnlockFunction();
}

void CharacterSelection::UnlockFunction() {
  tryToBuy(world(), kCharacterStock, SV::selectedBus, screen(), audio());
}

void CharacterSelection::UnlockButtonFunction() {
  payFor(world(), kCharacterStock, SV::selectedBus, screen(), audio());
}

void CharacterSelection::BuyNoButton() {
  click();
  sm::popClose(buyingdialogue.get());
}

void CharacterSelection::InsufficientOkButton() {
  click();
  sm::popClose(insufficientcash.get());
}

void CharacterSelection::PlusButton() {
  click();
}

void CharacterSelection::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
