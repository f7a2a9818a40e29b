#include "cashier/Manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "audio/AudioManager.h"
#include "cashier/Buttonn.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

constexpr std::string_view kStoreScene = "Customer Mode";
constexpr std::string_view kCashierScene = "Cashier Mode";
constexpr size_t kLongestEntry = 15;
constexpr char16_t kPlusMinus = u'\u00B1';
constexpr char16_t kDivide = u'\u00F7';
constexpr char16_t kUnreadable = u'\uFFFD';
// The bill is a single-precision sum of up to five prices formed price by price, so it can
// sit a few steps of float spacing away from the decimal total the player types (17.51 +
// 44.94 sums to 62.4499969, while "62.45" reads as 62.4500008). Eight steps cover that
// rounding; at shop-sized bills they are far below a cent, and a bill of 0 still takes 0 only.
constexpr double kBillSlackSteps = 8;

// The first character of UTF-8 text as one 16-bit unit; false for empty text.
bool firstCharacter(const std::string& text, char16_t* out) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead >> 5) == 0x6) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead >> 4) == 0xE) {
    length = 3;
    code = lead & 0x0F;
  }
  if (length == 0 || text.size() < length) {
    *out = kUnreadable;
    return true;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      *out = kUnreadable;
      return true;
    }
    code = (code << 6) | (next & 0x3F);
  }
  *out = (code >= 0xD800 && code <= 0xDFFF) ? kUnreadable : static_cast<char16_t>(code);
  return true;
}

std::string utf8(char16_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Up to 15 significant digits, scientific only for exponents outside -5 < e < 15, with the
// "E" and two-digit exponent of the game's displays ("1E+15", "1E-05").
std::string numberText(double value) {
  if (value == 0) value = 0;  // no "-0" after "±" on a cleared display
  char buffer[40];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, end.ptr);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

// The whole text must be the number: "1.2.3" is not 1.2.
template <class T>
bool readNumber(const std::string& text, T* value) {
  if (text.empty()) return false;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(text.data(), last, *value, std::chars_format::general);
  return error == std::errc() && end == last;
}

bool matchesBill(float entered, float bill) {
  const double magnitude = std::fabs(static_cast<double>(bill));
  const double step = std::nextafter(static_cast<float>(magnitude), INFINITY) - magnitude;
  return std::fabs(static_cast<double>(entered) - bill) <= kBillSlackSteps * step;
}

void show(const sm::ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get()) o->setActive(on);
}

sm::Animator* animationOf(const sm::ObjectRef& ref) {
  GameObject* o = ref.get();
  return o ? o->getInChildren<sm::Animator>(true) : nullptr;
}

// A field of a component known only by class name, when it has the expected type.
template <class F>
F* fieldOf(sm::Component* owner, std::string_view name) {
  if (!owner) return nullptr;
  const sm::FieldInfo* field = owner->info().findField(name);
  if (!field || field->type != &sm::fieldTypeOf<F>()) return nullptr;
  return static_cast<F*>(field->address(static_cast<void*>(owner)));
}

// Points a component reference field at `target` through the field's own reader, which
// accepts only a component of the field's class.
class OneComponent : public sm::RefResolver {
 public:
  OneComponent(sm::World& world, sm::Component* target) : world_(world), target_(target) {}
  sm::World* world() override { return &world_; }
  GameObject* object(const sm::Json&) override {
    return target_ ? &target_->gameObject() : nullptr;
  }
  sm::Component* component(const sm::Json&, bool (*fits)(const sm::Component*),
                           std::string_view) override {
    return target_ && fits(target_) ? target_ : nullptr;
  }

 private:
  sm::World& world_;
  sm::Component* target_;
};

void setComponentField(sm::Component* owner, std::string_view name, sm::Component* target) {
  if (!owner) return;
  const sm::FieldInfo* field = owner->info().findField(name);
  if (!field || !field->type->remap) return;
  OneComponent resolver(owner->world(), target);
  try {
    field->type->read(field->address(static_cast<void*>(owner)), sm::Json(), resolver);
  } catch (const sm::FieldError&) {
    // Not a component reference after all: leave it as it was.
  }
}

}  // namespace

SM_REGISTER(Manager) {
  c.field("_charactercollision", &Manager::_charactercollision)
      .field("_cashierAI", &Manager::_cashierAI)
      .field("digitLabel", &Manager::digitLabel)
      .field("totalamountlabel", &Manager::totalamountlabel)
      .field("operatorLabel", &Manager::operatorLabel);
  c.op("buttonTapped", &Manager::buttonTapped)
      .op("closecashtray", &Manager::closecashtray)
      .op("Awesomeworksmiley", &Manager::Awesomeworksmiley)
      .op("Awesomeworksmileyoff", &Manager::Awesomeworksmileyoff)
      .op("Closetryagain", &Manager::Closetryagain)
      .op("closeemoji", &Manager::closeemoji);
}

bool Manager::inStore() const {
  return world().sceneName() == kStoreScene;
}
bool Manager::inCashier() const {
  return world().sceneName() == kCashierScene;
}

sm::Component* Manager::cashier() const {
  GameObject* holder = _cashierAI.get();
  return holder ? holder->get("CashierModeAI") : nullptr;
}

AudioManager* Manager::cashierAudio() const {
  auto* audio = fieldOf<sm::Ref<AudioManager>>(cashier(), "_audio");
  return audio ? audio->get() : nullptr;
}

MainScript* Manager::storeController() const {
  if (CharacterCollisions* handler = _charactercollision.get())
    if (MainScript* controller = handler->_mainscript.get()) return controller;
  GameObject* holder = world().find("Script Holder");
  return holder ? holder->get<MainScript>() : nullptr;
}

AudioManager* Manager::storeAudio() const {
  if (MainScript* controller = storeController())
    if (AudioManager* audio = controller->_audio.get()) return audio;
  return world().findObjectOfType<AudioManager>();
}

void Manager::setText(const sm::Ref<sm::Text>& label, std::string text) {
  if (sm::Text* t = label.get()) t->text = std::move(text);
}

std::string Manager::textOf(const sm::Ref<sm::Text>& label) const {
  sm::Text* t = label.get();
  return t ? t->text : std::string();
}

bool Manager::readEntry(double* value) const {
  return readNumber(textOf(digitLabel), value);
}

void Manager::Awake() {
  if (inStore())
    if (GameObject* player = world().findWithTag("Player"))
      if (auto* handler = player->get<CharacterCollisions>()) _charactercollision = handler;
  if (inCashier())
    if (GameObject* holder = world().find("Script Holder")) _cashierAI = holder;
  if (GameObject* input = world().find("Total Amount Input"))
    if (auto* text = input->get<sm::Text>()) totalamountlabel = text;
}

void Manager::Start() {
  buttonTapped("c");
}

void Manager::OnDestroy() {
  Buttonn::forget(*this);
}

void Manager::buttonTapped(std::string caption) {
  char16_t key = 0;
  if (reactionPending_ || !firstCharacter(caption, &key)) return;
  if (errorDisplayed) clearCalc();

  if ((key >= u'0' && key <= u'9') || key == u'.') {
    std::string entry = textOf(digitLabel);
    if (displayValid && entry.size() >= kLongestEntry) return;
    if (displayValid) {
      if (key != u'.' && entry == "0") entry.clear();
    } else {
      entry = key == u'.' ? "0" : "";
    }
    entry += static_cast<char>(key);
    setText(digitLabel, std::move(entry));
    displayValid = true;
    return;
  }

  if (key == u'%' || key == kPlusMinus) {
    world().log().line("equal pressed");
    double entered = 0;
    if (!readEntry(&entered)) return;
    currentVal = key == u'%' ? entered / 100 : -entered;
    updateDigitLabel();
    specialAction = true;
    return;
  }

  if (key == u'c') {
    clearCalc();
    return;
  }

  if (!displayValid && storedOperator != u'=' && !specialAction) return;
  double entered = 0;
  if (!readEntry(&entered)) return;
  currentVal = entered;
  displayValid = false;
  if (storedOperator != kNoOperator) {
    calcResult();
    storedOperator = kNoOperator;
    storedVal = currentVal;
  }
  setText(operatorLabel, utf8(key));
  storedOperator = key;
  storedVal = currentVal;
  updateDigitLabel();
  specialAction = false;
}

void Manager::calcResult() {
  double next = result;
  switch (storedOperator) {
    case u'+':
      next = storedVal + currentVal;
      break;
    case u'-':
      next = storedVal - currentVal;
      break;
    case u'x':
      next = storedVal * currentVal;
      break;
    case kDivide:
      next = currentVal == 0 ? NAN : storedVal / currentVal;
      break;
    case u'=':
      next = currentVal;
      break;
    default:
      world().log().line("unknown: " + utf8(storedOperator));
      break;
  }
  // An overflow to infinity is as meaningless on the display as a division by zero.
  if (std::isfinite(next)) {
    result = next;
  } else {
    errorDisplayed = true;
    setText(digitLabel, "ERROR");
  }
  currentVal = result;
}

void Manager::clearCalc() {
  setText(digitLabel, "0");
  setText(totalamountlabel, "0");
  setText(operatorLabel, "");
  currentVal = storedVal = result = 0;
  specialAction = errorDisplayed = displayValid = false;
  storedOperator = kNoOperator;
}

void Manager::updateDigitLabel() {
  if (!errorDisplayed) setText(totalamountlabel, numberText(currentVal));
  judgeBill();
  displayValid = false;
}

void Manager::judgeBill() {
  float shown = 0;
  if (!readNumber(textOf(totalamountlabel), &shown)) return;
  if (matchesBill(shown, StaticVariables::Totalprice))
    billPaid();
  else if (storedOperator != u'+')
    wrongAnswer();
}

void Manager::billPaid() {
  StaticVariables::Timecount = true;
  if (inStore()) {
    reactionPending_ = true;  // the payment takes the level to its end
    CharacterCollisions* handler = _charactercollision.get();
    if (handler)
      if (sm::Animator* drawer = animationOf(handler->counterdrawer)) drawer->setEnabled(true);
    if (AudioManager* audio = storeAudio()) audio->PlayopencashtrayMusic();
    if (handler) {
      StartRoutine(handler->fadoutscreen());
      StartRoutine(handler->Fadincollectmoneycamera());
    }
    world().log().line("congrats bill paid");
  } else if (inCashier()) {
    reactionPending_ = true;  // until the drawer closes
    sm::Component* controller = cashier();
    if (auto* drawerRef = fieldOf<sm::ObjectRef>(controller, "counterdrawer"))
      if (sm::Animator* drawer = animationOf(*drawerRef)) {
        drawer->setEnabled(true);
        drawer->SetBool("OpenTray", true);
      }
    Invoke("closecashtray", 2.3f);
    if (AudioManager* audio = cashierAudio()) audio->PlayopencashtrayMusic();
    // The cashier level's controller runs these two routines of its own.
    if (controller) {
      world().call(*controller, "lerpscreen");
      world().call(*controller, "Fadincollectmoneycamera");
    }
    Invoke("Awesomeworksmiley", 1.0f);
    world().log().line("congrats bill paid");
  }
}

void Manager::wrongAnswer() {
  if (inStore()) {
    if (MainScript* controller = storeController()) show(controller->Tryagain, true);
    if (AudioManager* audio = storeAudio()) audio->GameOverSound();
    Invoke("Closetryagain", 3.0f);
  } else if (inCashier()) {
    reactionPending_ = true;  // until the customer has been sent off
    if (auto* bar = fieldOf<sm::Ref<sm::Image>>(cashier(), "performancebar"))
      if (sm::Image* image = bar->get(); image && image->fillAmount > 0)
        ++StaticVariables::Phaseone;
    Invoke("Closetryagain", 0.5f);
  }
}

void Manager::closecashtray() {
  if (auto* drawerRef = fieldOf<sm::ObjectRef>(cashier(), "counterdrawer"))
    if (sm::Animator* drawer = animationOf(*drawerRef)) drawer->SetBool("OpenTray", false);
  clearCalc();
  reactionPending_ = false;
}

void Manager::Awesomeworksmiley() {
  if (auto* emoji = fieldOf<sm::ObjectRef>(cashier(), "awesomeemoji")) show(*emoji, true);
  Invoke("Awesomeworksmileyoff", 2.5f);
}

void Manager::Awesomeworksmileyoff() {
  if (auto* emoji = fieldOf<sm::ObjectRef>(cashier(), "awesomeemoji")) show(*emoji, false);
}

void Manager::Closetryagain() {
  if (inStore()) {
    if (MainScript* controller = storeController()) show(controller->Tryagain, false);
    // A total paid meanwhile stays on the display to the level's end.
    if (reactionPending_) return;
  } else if (inCashier()) {
    if (sm::Component* controller = cashier()) {
      if (auto* emoji = fieldOf<sm::ObjectRef>(controller, "pooremoji")) show(*emoji, true);
      if (AudioManager* audio = cashierAudio()) audio->GameOverSound();
      GameObject* customer = world().findWithTag("Player");
      sm::Component* walker = customer ? customer->get("Collisionscript") : nullptr;
      setComponentField(controller, "_collisionscript", walker);
      if (walker) world().call(*walker, "resume");
      if (auto* bar = fieldOf<sm::Ref<sm::Image>>(controller, "performancebar"))
        if (sm::Image* image = bar->get())
          image->fillAmount = std::clamp(image->fillAmount - 0.35f, 0.0f, 1.0f);
      controller->Invoke("resetvariables", 1.5f);
      Invoke("closeemoji", 1.5f);
    }
    reactionPending_ = false;
  }
  clearCalc();
}

void Manager::closeemoji() {
  if (auto* emoji = fieldOf<sm::ObjectRef>(cashier(), "pooremoji")) show(*emoji, false);
}
