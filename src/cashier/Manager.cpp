#include "cashier/Manager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cashier/Buttonn.h"
#include "cashier/CashierModeAI.h"
#include "platform/NumberText.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/Checkout.h"
#include "state/GameConstants.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

constexpr size_t kLongestEntry = 15;
constexpr char16_t kPlusMinus = u'\u00B1';
constexpr char16_t kDivide = u'\u00F7';
constexpr char16_t kUnreadable = u'\uFFFD';
// A bill whose price texts are not plain decimals is only known as a single-precision sum of
// up to five prices formed price by price, so it can sit a few steps of float spacing away
// from the decimal total the player types (17.51 + 44.94 sums to 62.4499969, while "62.45"
// reads as 62.4500008). Eight steps cover that rounding; a bill of 0 still takes 0 only.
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
  std::string text = sm::generalText(value, 15);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

// The whole text must be the number: "1.2.3" is not 1.2.
template <class T>
bool readNumber(const std::string& text, T* value) {
  std::optional<T> v = sm::parseNumber<T>(text);
  if (v) *value = *v;
  return v.has_value();
}

bool matchesBill(double entered, float bill) {
  const double magnitude = std::fabs(static_cast<double>(bill));
  const double step = std::nextafter(static_cast<float>(magnitude), INFINITY) - magnitude;
  return std::fabs(entered - bill) <= kBillSlackSteps * step;
}

// A display text ("62.45", "-3", "1E+15", "9.99999999999997E+44") read as an exact decimal
// in whole cents; none when it is no number, not a whole number of cents ("62.449"), or far
// beyond any bill.
std::optional<long long> exactCents(const std::string& text) {
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  long long scale = 2;  // cents are the value times 10^scale
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (point) --scale;
      if (!digits.empty() || c != '0') digits += c;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'E' && text[i] != 'e') return std::nullopt;
    ++i;
    bool down = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long long exponent = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      exponent = std::min(exponent * 10 + (text[i] - '0'), 100000LL);
    }
    scale += down ? -exponent : exponent;
  }
  if (digits.empty()) return 0;
  while (scale < 0 && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  constexpr long long kLongestCents = 18;  // digits that fit a long long
  if (scale < 0 || static_cast<long long>(digits.size()) + scale > kLongestCents)
    return std::nullopt;
  long long cents = 0;
  for (char c : digits) cents = cents * 10 + (c - '0');
  for (long long k = 0; k < scale; ++k) cents *= 10;
  return negative ? -cents : cents;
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

CheckoutReactions* Manager::reactions() const {
  switch (level_) {
    case Level::Store:
      return _charactercollision.get();
    case Level::Cashier:
      return _cashierAI.get();
    case Level::None:
      break;
  }
  return nullptr;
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
  if (world().sceneName() == kStoreScene) {
    level_ = Level::Store;
    if (GameObject* player = world().findWithTag("Player"))
      if (auto* handler = player->get<CharacterCollisions>()) _charactercollision = handler;
  } else if (world().sceneName() == kCashierScene) {
    level_ = Level::Cashier;
    if (GameObject* holder = world().find("Script Holder"))
      if (auto* controller = holder->get<CashierModeAI>()) _cashierAI = controller;
  }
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
  if (keysHeld_ || !firstCharacter(caption, &key)) return;
  typedSinceVerdict_ = true;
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
  const std::string shown = textOf(totalamountlabel);
  double value = 0;
  if (!readNumber(shown, &value)) return;
  const std::optional<long long> bill = billCents();
  const bool right =
      bill ? exactCents(shown) == bill : matchesBill(value, StaticVariables::Totalprice);
  if (right)
    billPaid();
  else if (storedOperator != u'+')
    wrongAnswer();
}

void Manager::billPaid() {
  StaticVariables::Timecount = true;
  CheckoutReactions* level = reactions();
  if (!level) return;
  keysHeld_ = paid_ = true;
  level->billPaid(*this);
  world().log().line("congrats bill paid");
}

void Manager::wrongAnswer() {
  typedSinceVerdict_ = false;
  if (CheckoutReactions* level = reactions()) keysHeld_ = level->wrongTotal(*this);
}

void Manager::closecashtray() {
  if (CashierModeAI* controller = _cashierAI.get())
    if (GameObject* drawer = controller->counterdrawer.get())
      if (auto* animation = drawer->getInChildren<sm::Animator>(true))
        animation->SetBool("OpenTray", false);
  clearCalc();
  keysHeld_ = paid_ = false;
}

void Manager::Awesomeworksmiley() {
  if (CashierModeAI* controller = _cashierAI.get()) setShown(controller->awesomeemoji, true);
  Invoke("Awesomeworksmileyoff", 2.5f);
}

void Manager::Awesomeworksmileyoff() {
  if (CashierModeAI* controller = _cashierAI.get()) setShown(controller->awesomeemoji, false);
}

void Manager::Closetryagain() {
  if (CheckoutReactions* level = reactions()) level->tryAgainClosed(*this);
  // A total paid meanwhile stays on the display while the level acts on it.
  if (paid_) return;
  keysHeld_ = false;
  // What the player typed under the notice is a new try, not the judged total.
  if (!typedSinceVerdict_) clearCalc();
}

void Manager::closeemoji() {
  if (CashierModeAI* controller = _cashierAI.get()) setShown(controller->pooremoji, false);
}
