/*
 * Plays a text script against a running game: run reads and cleans the lines, runLine splits one
 * and turns thrown failures into an exit status, and execute finds the command in a single table
 * and calls its lambda. Commands that take time step the world through frame, and so do the player
 * inputs, so the time limits and the invariant check apply to both. Status 1 means the game did
 * not do what was expected, 2 that the script cannot be carried out as written, and 0 that it
 * finished or the time limit ran out.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iostream>
#include <ostream>

#include "app/GameSession.h"
#include "app/KeyBindings.h"
#include "app/PlayerInputs.h"
#include "app/ScenarioLine.h"
#include "app/ScreenCover.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"
#include "platform/Ui.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {
// Lets "set" and "field" take an object or component reference as a name in the script: the
// field's reader asks here, and the name is looked up in the live world.
struct WorldResolver : RefResolver {
  explicit WorldResolver(World& w) : w_(w) {}
  World* world() override { return &w_; }
  // Null passes through as null, so a script can clear a reference. The lookup is by findAny, so a
  // hidden object can be referred to as well; an unknown name throws rather than quietly becoming
  // null.
  GameObject* object(const Json& v) override {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) throw FieldError("expected an object name or path");
    GameObject* o = w_.findAny(v.get<std::string>());
    if (!o) throw FieldError("no object \"" + v.get<std::string>() + "\"");
    return o;
  }
  // The value names the object, not the component: `fits` picks the first component on it of the
  // wanted kind. With two of that kind on one object, the later one cannot be reached this way.
  Component* component(const Json& v, bool (*fits)(const Component*),
                       std::string_view type) override {
    GameObject* o = object(v);
    if (!o) return nullptr;
    for (const auto& c : o->components())
      if (fits(c.get())) return c.get();
    throw FieldError("\"" + o->path() + "\" has no " + std::string(type));
  }
  World& w_;
};

// Takes the first word (quoted or not) off the front of `s`, leaving the rest trimmed.
std::string takeWord(std::string& s) {
  std::string word;
  size_t i = 0;
  if (!s.empty() && s[0] == '"') {
    size_t close = s.find('"', 1);
    // A quote that is not closed takes the whole rest of the line as the word. With both quotes,
    // `"Price Tag"  12 $` gives Price Tag and leaves `12 $`.
    word = s.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    i = close == std::string::npos ? s.size() : close + 1;
  } else {
    i = s.find_first_of(" \t");
    word = s.substr(0, i);
    if (i == std::string::npos) i = s.size();
  }
  // Only the blanks in front of the rest go; spaces inside it stay, since "expect text" compares
  // them. With nothing but blanks left, the string is emptied.
  s.erase(0, i);
  s.erase(0,
          s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
  return word;
}

// Compares an actual value `a` with the wanted `b` as a script can spell it. The order matters:
// the tolerance scales with `b`, and the boolean and text cases convert one way only.
bool sameValue(const Json& a, const Json& b) {
  // The tolerance is 1e-4, relative once the wanted number passes 1: wanting 5 accepts 5.0004 but
  // not 5.001, and wanting 20000 accepts anything within 2.
  if (a.is_number() && b.is_number())
    return std::abs(a.get<double>() - b.get<double>()) <=
           1e-4 * std::max(1.0, std::abs(b.get<double>()));
  // A flag may be expected as 1 or 0 as well as true or false.
  if (a.is_boolean() && b.is_number_integer()) return int(a.get<bool>()) == b.get<int>();
  // The wanted word was read as JSON, so a text field holding "12" meets the number 12 here; the
  // number is written out again to compare the two as text.
  if (a.is_string() && !b.is_string()) return a.get<std::string>() == jsonText(b);
  return a == b;
}

// Null when no shared state field has that name; the callers turn it into a usage failure.
const StaticField* staticField(const std::string& name) {
  for (const StaticField& f : staticVariableFields())
    if (name == f.name) return &f;
  return nullptr;
}
}  // namespace

// Turns a wait into whole frames and carries the rounding error into the next one, so many short
// waits do not drift. With frames of 0.1 s, three waits of 0.14 s play 1, 2 and 1 frames: 0.04 s
// is owed after the first, -0.02 s after the second, 0.02 s after the third.
long long FrameCarry::frames(double seconds, double frameSeconds) {
  owed += seconds;
  // The debt can be negative after rounding up. At exactly minus half a frame a wait of 0 would
  // round to -1, so the count is held at 0 and the debt kept.
  const long long n = std::max(0LL, static_cast<long long>(std::llround(owed / frameSeconds)));
  owed -= double(n) * frameSeconds;
  return n;
}

// The names the "keyboard" command accepts: the listed ones, spelled exactly, and the single
// digits 0 to 9.
bool isBoundKey(const std::string& name) {
  static const char* const kNamed[] = {"E", "Space", "Enter", "Backspace", "Back", "PadA",
                                       "+", "-",     ".",     "*",         "/"};
  for (const char* k : kNamed)
    if (name == k) return true;
  return name.size() == 1 && name[0] >= '0' && name[0] <= '9';
}

// The time limit counts from the world's time at construction, not from zero, so a world that has
// already run gets its full span. `inputs_` keeps a lambda over `this`, so the runner must stay at
// its address while it is in use.
ScenarioRunner::ScenarioRunner(GameSession& session, float frameSeconds,
                               std::optional<double> maxSeconds, double longestPlay)
    : session_(session),
      world_(session.world()),
      dt_(frameSeconds),
      maxSeconds_(maxSeconds),
      startTime_(session.world().time()),
      longestPlay_(longestPlay),
      inputs_(world_, [this] { return frame(); }) {}

std::vector<std::string> ScenarioRunner::split(const std::string& line) {
  return splitScriptWords(line);
}

Json ScenarioRunner::parseValue(const std::string& text) {
  return parseScriptValue(text);
}

// Steps the world once, or returns false when the time limit is reached, which callers take as the
// signal to unwind quietly. Going past the longest play, or breaking an invariant, throws instead
// and stops the script with a status.
bool ScenarioRunner::frame() {
  if (timeUp_) return false;
  // The small margin absorbs the rounding that builds up in the world's time; without it a limit
  // that is a whole number of frames could play one more.
  if (maxSeconds_ && world_.time() - startTime_ >= *maxSeconds_ - 1e-9) {
    timeUp_ = true;
    return false;
  }
  if (pastLongestPlay(dt_)) throw Stop{2, playedTooLong()};
  played_ += dt_;
  world_.step(dt_);
  // Checked after every step, so a broken invariant is reported at the frame that broke it and not
  // at the end of the command.
  if (invariants_)
    if (std::optional<std::string> broken = invariants_->check()) throw Stop{1, *broken};
  return true;
}

// Whole frames land within half a frame of what the waits asked for, either side.
bool ScenarioRunner::pastLongestPlay(double more) const {
  return played_ + more > longestPlay_ + dt_ * 0.5;
}

std::string ScenarioRunner::playedTooLong() const {
  return "the script plays more than " + std::to_string(static_cast<long long>(longestPlay_)) +
         " s of game time";
}

void ScenarioRunner::advance(double seconds) {
  // The carry is settled before any frame is played, so it counts the whole wait even when the
  // time limit cuts the loop short.
  const long long frames = carry_.frames(seconds, dt_);
  // Refused before the first frame, not a day of frames later.
  if (pastLongestPlay(double(frames) * dt_)) throw Stop{2, playedTooLong()};
  for (long long i = 0; i < frames; ++i)
    if (!frame()) return;
}

// With `shownOnly` the lookup goes through find, otherwise through findAny, which also reaches
// hidden objects. Throws when there is none, so callers use the reference without a check.
GameObject& ScenarioRunner::object(const std::string& name, bool shownOnly) {
  GameObject* o = shownOnly ? world_.find(name) : world_.findAny(name);
  if (!o)
    throw Stop{2, std::string(shownOnly ? "no shown object \"" : "no object \"") + name + "\""};
  return *o;
}

Component& ScenarioRunner::component(GameObject& o, const std::string& cls) {
  Component* c = o.get(std::string_view(cls));
  if (!c) throw Stop{2, "\"" + o.path() + "\" has no " + cls};
  return *c;
}

// Describes an object for the script's reader, hidden or not. The rectangle is added only for UI
// objects, the window's figures only when a canvas holds them, and components already destroyed
// are left out.
Json ScenarioRunner::inspect(GameObject& o) {
  Json j;
  j["name"] = o.name();
  j["path"] = o.path();
  j["tag"] = o.tag();
  j["shown"] = o.activeInHierarchy();
  j["activeSelf"] = o.activeSelf();
  vec3 p = o.position(), s = o.localScale();
  j["position"] = {p.x, p.y, p.z};
  j["scale"] = {s.x, s.y, s.z};
  if (const RectTransform* rt = o.get<RectTransform>()) {
    UiRect r = screenRect(o);  // canvas pixels: the screenshot's own at 1280x720
    j["rect"] = {r.min.x, r.min.y, r.max.x, r.max.y};
    if (const Canvas* canvas = canvasOf(o)) {
      // The same in the window's pixels, and a text's smallest drawn size there (one that
      // shrinks to fit may reach its minFontSize): what a phone's screen shows.
      const vec2 lo = canvasToWindow(world_, *canvas, r.min);
      const vec2 hi = canvasToWindow(world_, *canvas, r.max);
      j["windowRect"] = {lo.x, lo.y, hi.x, hi.y};
      if (const Text* t = o.get<Text>()) {
        // The scale is the drawn height over the rectangle's own height; one with almost no height
        // would divide by zero, so it takes the object's scale. A 40 high rectangle drawn 20 high
        // gives 0.5, so a text of size 32 that may shrink to 16 counts as 8 before the canvas
        // scale.
        const float scale = std::abs(rt->size.y) > 1e-4f ? std::abs(r.size().y / rt->size.y)
                                                         : std::abs(o.lossyScale().y);
        const float font = t->minFontSize > 0 ? std::min(t->fontSize, t->minFontSize) : t->fontSize;
        j["windowFontSize"] = font * scale * canvasScale(world_, *canvas);
      }
    }
  }
  if (Text* t = o.get<Text>()) j["text"] = t->text;
  if (Button* b = o.get<Button>()) j["interactable"] = b->interactable;
  Json comps = Json::array();
  for (const auto& c : o.components())
    if (!c->isDestroyed()) comps.push_back({{"class", c->info().name}, {"enabled", c->enabled()}});
  j["components"] = comps;
  return j;
}

// The shared state fields and the saved preferences in one JSON object, each field written by its
// own type, the same way "expect static" reads it.
Json ScenarioRunner::dump() {
  Json j;
  j["scene"] = world_.sceneName();
  Json statics = Json::object();
  for (const StaticField& f : staticVariableFields())
    statics[f.name] = writeField(*f.type, f.address);
  j["static"] = statics;
  Json prefs = Json::object();
  for (const auto& [k, v] : session_.save().all()) prefs[k] = v;
  j["prefs"] = prefs;
  return j;
}

// Stops at the first line that yields a status, 0 included, since that is how a spent time limit
// ends the script early. Lines before a faulty one have already been played: the script is checked
// as it goes.
int ScenarioRunner::run(std::istream& script, const std::string& scriptName, std::ostream& out) {
  std::string line;
  int number = 0;
  size_t budget = kLongestScript;
  bool over = false;
  while (readScriptLine(script, line, budget, &over)) {
    ++number;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Some editors put a byte order mark at the start of a file; left in place it would become
    // part of the first command word and make that command unknown.
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (std::optional<size_t> bad = cleanScriptLine(line)) {
      std::cerr << scriptName << ":" << number << ": byte " << *bad + 1
                << " is not UTF-8 text; a script is UTF-8\n";
      return 2;
    }
    if (std::optional<int> stop = runLine(line, scriptName + ":" + std::to_string(number), out))
      return *stop;
  }
  if (over) {
    // The line that spent the budget was not counted by the loop, so its number is one more than
    // the last one played.
    std::cerr << scriptName << ":" << number + 1 << ": the script is longer than "
              << kLongestScript / 1024 << " KiB\n";
    return 2;
  }
  return 0;
}

// No value means go on with the next line; a value ends the script with that status. A line that
// is blank, or was only a comment, goes on.
std::optional<int> ScenarioRunner::runLine(const std::string& line, const std::string& where,
                                           std::ostream& out) {
  std::vector<std::string> words = split(line);
  if (words.empty()) return std::nullopt;
  // The raw text after the command word, for a NAME or TEXT that ends the line.
  std::string raw = line.substr(line.find(words[0]) + words[0].size());
  raw.erase(0, raw.find_first_not_of(" \t"));
  try {
    execute(words, raw, out);
  } catch (const Stop& s) {
    std::cerr << where << ": " << clipLongWords(s.message) << "\n";
    return s.status;
  } catch (const PlayerInputs::Failure& f) {
    std::cerr << where << ": " << clipLongWords(f.message) << "\n";
    return f.status;
  }
  // A command cut short by the time limit returns as if it were done, so the limit is looked at
  // here, and it ends the script as a success.
  if (timeUp_) return 0;
  return std::nullopt;
}

// ---- The commands ----------------------------------------------------------------------------

size_t ScenarioRunner::Line::args() const {
  // `at` is the number of words that name the command, so arguments count from after them: "expect
  // text Label Hi" has two.
  return words.size() - at;
}
// The index is not checked: a command calls need or exactly, or compares args(), before it reads
// an argument.
const std::string& ScenarioRunner::Line::arg(size_t i) const {
  return words[at + i];
}
void ScenarioRunner::Line::need(size_t n) const {
  if (args() < n) bad();
}
void ScenarioRunner::Line::exactly(size_t n) const {
  if (args() != n) bad();
}
void ScenarioRunner::Line::bad() const {
  throw Stop{2, "usage: " + std::string(command->usage)};
}
// A finite decimal within single precision: no "nan", "inf", hex or overflow to infinity.
double ScenarioRunner::Line::number(const std::string& s) const {
  std::optional<double> v = scriptNumber(s);
  if (!v) throw Stop{2, "\"" + s + "\" is not a finite number"};
  return *v;
}
double ScenarioRunner::Line::duration(const std::string& s) const {
  const double v = number(s);
  if (v < 0 || v > kLongestWait)
    throw Stop{2, "\"" + s + "\" seconds: a time takes 0 to " + std::to_string(int(kLongestWait)) +
                      " seconds"};
  return v;
}
double ScenarioRunner::Line::stickAxis(const std::string& s) const {
  const double v = number(s);
  if (v < -1 || v > 1) throw Stop{2, "\"" + s + "\": the stick takes -1 to 1"};
  return v;
}
Json ScenarioRunner::Line::value(const std::string& s) const {
  Json v = parseValue(s);
  if (!numbersFitFloats(v))
    throw Stop{2, "\"" + s + "\" is not a finite number within single precision"};
  return v;
}
// A trailing name: the quoted word if it was quoted, else the rest of the line.
std::string ScenarioRunner::Line::tailName() const {
  // A name with spaces works with or without quotes: `"Pause Button"` splits into one word and
  // loses its quotes, while `Pause Button` splits into two and is taken from the raw text, spaces
  // as typed.
  std::vector<std::string> parts = split(rest);
  if (parts.size() == 1) return parts[0];
  return rest;
}
void ScenarioRunner::Line::expected(const Json& wanted, const Json& actual) const {
  throw Stop{1, std::string(command->words) + " " + (args() > 0 ? arg(0) : "") + ": expected " +
                    jsonText(wanted) + ", got " + jsonText(actual)};
}

// Every command once: the words that start it, its usage, and what it does. Usage errors,
// --help and the README's list of commands all come from here.
const std::vector<ScenarioRunner::Command>& ScenarioRunner::commands() {
  using R = ScenarioRunner;
  // Entries may stand in any order, as execute picks the longest match; the order shows only in
  // the usage text and in the list of choices. The words "pref", "set", "field" and "call" are
  // also compared in execute, so a rename here has to be made there too.
  static const std::vector<Command> table{
      {"wait scene", "wait scene NAME",
       [](R& r, const Line& l) {
         l.need(1);
         const std::string name = l.tailName();
         // Through the splash's wait and the loading screen alike. A load of NAME that ends
         // without it coming in stops the script at once; the log has the reason.
         constexpr double kSceneWaitSeconds = 10.0;
         World& world = r.world_;
         const double until = world.time() + kSceneWaitSeconds;
         // Remembers that a load of NAME was seen under way. Only then does "nothing is loading
         // and another scene runs" mean failure; before that, the load may simply not have begun.
         bool sawLoad = false;
         while (world.isLoading() || world.sceneName() != name) {
           sawLoad = sawLoad || world.loadingScene() == name;
           if (sawLoad && !world.isLoading())
             throw Stop{1, "wait scene \"" + name + "\": its load failed and \"" +
                               world.sceneName() + "\" runs on (the log says why)"};
           if (world.time() >= until - 1e-9)
             throw Stop{1, "wait scene \"" + name + "\": not in after " +
                               std::to_string(int(kSceneWaitSeconds)) + " s; \"" +
                               world.sceneName() + "\" runs" +
                               (world.isLoading() ? ", \"" + world.loadingScene() + "\" loads"
                                                  : std::string())};
           if (!r.frame()) break;
         }
       }},
      {"wait", "wait SECONDS",
       [](R& r, const Line& l) {
         l.exactly(1);
         r.advance(l.duration(l.arg(0)));
       }},
      {"pointer", "pointer down|move|up|cancel X Y [FINGER]",
       [](R& r, const Line& l) {
         if (l.args() != 3 && l.args() != 4) l.bad();
         PointerEvent e;
         if (l.arg(0) == "down")
           e.kind = PointerEvent::Kind::Down;
         else if (l.arg(0) == "move")
           e.kind = PointerEvent::Kind::Move;
         else if (l.arg(0) == "up")
           e.kind = PointerEvent::Kind::Up;
         else if (l.arg(0) == "cancel")
           e.kind = PointerEvent::Kind::Cancel;
         else
           throw Stop{2, "pointer takes down, move, up or cancel"};
         e.position = vec2(l.number(l.arg(1)), l.number(l.arg(2)));
         // A finger of a touch screen, each its own pointer: two thumbs at once.
         if (l.args() == 4) {
           const float finger = l.number(l.arg(3));
           if (!(finger >= 1 && finger <= 10 && finger == std::floor(finger)))
             throw Stop{2, "a pointer's finger is 1 to 10"};
           e.pointer = static_cast<int>(finger);
           e.finger = true;
         }
         // One frame is played for each event, so a down and an up on successive lines fall in
         // different frames.
         r.world_.input().pushPointer(e);
         r.frame();
       }},
      {"screen", "screen WIDTH HEIGHT",
       [](R& r, const Line& l) {
         l.exactly(2);
         const vec2 size(l.number(l.arg(0)), l.number(l.arg(1)));
         if (!(size.x >= 16 && size.y >= 16 && size.x <= 8192 && size.y <= 8192))
           throw Stop{2, "a screen is 16 to 8192 pixels each way"};
         r.world_.setScreenSize(size);
         r.frame();
       }},
      {"insets", "insets LEFT TOP RIGHT BOTTOM",
       [](R& r, const Line& l) {
         l.exactly(4);
         vec4 inset(0.0f);
         for (int i = 0; i < 4; ++i) {
           inset[i] = float(l.number(l.arg(i)));
           if (!(inset[i] >= 0 && inset[i] <= 4096)) throw Stop{2, "an inset is 0 to 4096 pixels"};
         }
         r.world_.setSafeInsets(inset);
         r.frame();
       }},
      {"joystick", "joystick X Y SECONDS",
       [](R& r, const Line& l) {
         l.exactly(3);
         const vec2 stick(l.stickAxis(l.arg(0)), l.stickAxis(l.arg(1)));
         // The duration is read before the stick is touched, so a wrong argument stops the line
         // with the stick unmoved.
         const double seconds = l.duration(l.arg(2));
         r.world_.input().stick = stick;
         r.advance(seconds);
         // The stick keeps its value from frame to frame, so it is centred here or the player
         // would go on walking during the commands that follow.
         r.world_.input().stick = vec2(0.0f);
       }},
      {"press", "press NAME",
       [](R& r, const Line& l) {
         l.need(1);
         r.inputs_.press(l.tailName());
       }},
      {"walk", "walk NAME",
       [](R& r, const Line& l) {
         l.need(1);
         r.inputs_.walk(l.tailName());
       }},
      {"set", "set FIELD VALUE",
       [](R& r, const Line& l) {
         l.exactly(2);
         const StaticField* f = staticField(l.arg(0));
         if (!f) throw Stop{2, "no shared state field \"" + l.arg(0) + "\""};
         const Json v = l.value(l.arg(1));
         WorldResolver resolver(r.world_);
         try {
           f->type->read(f->address, v, resolver);
         } catch (const std::exception& e) {
           throw Stop{2, "set " + l.arg(0) + ": " + e.what()};
         }
       }},
      {"pref", "pref KEY VALUE",
       [](R& r, const Line& l) {
         l.exactly(2);
         if (l.arg(0).empty()) throw Stop{2, "pref needs a key"};
         double v = l.number(l.arg(1));
         // A double holds each 32-bit integer exactly, so this test is exact: 2147483647 passes,
         // 2147483648 and 1.5 do not. It must come before the cast, which is undefined for a value
         // out of range.
         if (v != std::floor(v) || v < INT32_MIN || v > INT32_MAX)
           throw Stop{2, "pref values are 32-bit integers"};
         r.session_.save().setInt(l.arg(0), static_cast<int>(v));
       }},
      {"field", "field OBJECT CLASS FIELD VALUE",
       [](R& r, const Line& l) {
         l.exactly(4);
         GameObject& o = r.object(l.arg(0), false);
         Component& c = r.component(o, l.arg(1));
         const FieldInfo* f = c.info().findField(l.arg(2));
         if (!f) throw Stop{2, l.arg(1) + " has no field \"" + l.arg(2) + "\""};
         const Json v = l.value(l.arg(3));
         WorldResolver resolver(r.world_);
         try {
           f->type->read(f->address(&c), v, resolver);
         } catch (const std::exception& e) {
           throw Stop{2, "field " + l.arg(2) + ": " + e.what()};
         }
       }},
      {"call", "call OBJECT CLASS OPERATION [ARGUMENT]",
       [](R& r, const Line& l) {
         l.need(3);
         if (l.args() > 4) l.bad();
         GameObject& o = r.object(l.arg(0), false);
         Component& c = r.component(o, l.arg(1));
         const OpInfo* op = c.info().findOp(l.arg(2));
         if (!op) throw Stop{2, l.arg(1) + " has no operation \"" + l.arg(2) + "\""};
         Json argument = l.args() > 3 ? parseValue(l.arg(3)) : Json();
         // An operation that takes text gets the word as typed, so 1.50 stays "1.50" and is not a
         // number written out again. This comes before the range check, so 1e300 is fine as a text
         // but refused as a number.
         if (op->argument == OpArgument::Text && argument.is_number()) argument = l.arg(3);
         if (!numbersFitFloats(argument))
           throw Stop{2, "\"" + l.arg(3) + "\" is not a finite number within single precision"};
         if (std::string why; !argumentFits(*op, argument, &why)) throw Stop{2, why};
         r.world_.call(c, l.arg(2), argument);
       }},
      {"dump", "dump",
       [](R& r, const Line& l) {
         l.exactly(0);
         l.out << jsonText(r.dump()) << std::endl;
       }},
      {"inspect", "inspect NAME",
       [](R& r, const Line& l) {
         l.need(1);
         l.out << jsonText(r.inspect(r.object(l.tailName(), false))) << std::endl;
       }},
      {"expect static", "expect static FIELD VALUE",
       [](R&, const Line& l) {
         l.exactly(2);
         const StaticField* f = staticField(l.arg(0));
         if (!f) throw Stop{2, "no shared state field \"" + l.arg(0) + "\""};
         Json actual = writeField(*f->type, f->address), wanted = parseValue(l.arg(1));
         if (!sameValue(actual, wanted)) l.expected(wanted, actual);
       }},
      {"expect pref", "expect pref KEY VALUE",
       [](R& r, const Line& l) {
         l.exactly(2);
         Json actual = r.session_.save().getInt(l.arg(0)), wanted = parseValue(l.arg(1));
         if (!sameValue(actual, wanted)) l.expected(wanted, actual);
       }},
      {"expect shown", "expect shown NAME", [](R& r, const Line& l) { r.expectShown(l, true); }},
      {"expect hidden", "expect hidden NAME", [](R& r, const Line& l) { r.expectShown(l, false); }},
      {"expect text", "expect text NAME TEXT",
       [](R& r, const Line& l) {
         // Only the name is required: "expect text Label" with nothing after it expects an empty
         // text, as does `""`.
         l.need(1);
         std::string text = l.rest;
         GameObject& o = r.object(takeWord(text), false);
         // A text in quotes may have spaces at its ends; else it is the rest of the line.
         std::string wanted = text;
         if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
           wanted = text.substr(1, text.size() - 2);
         Text* t = o.get<Text>();
         if (!t) throw Stop{2, "\"" + o.path() + "\" has no text"};
         if (t->text != wanted) l.expected(wanted, t->text);
       }},
      {"expect log", "expect log TEXT",
       [](R& r, const Line& l) {
         l.need(1);
         if (!r.session_.log().contains(l.rest))
           throw Stop{1, "expect log: no line contains \"" + l.rest + "\""};
       }},
      {"expect uncovered", "expect uncovered NAME",
       [](R& r, const Line& l) {
         l.need(1);
         GameObject& o = r.object(l.tailName(), false);
         std::string why;
         if (!panelOver(r.world_, o, &why).empty()) throw Stop{1, "expect uncovered: " + why};
       }},
      {"pickup", "pickup",
       [](R& r, const Line& l) {
         l.exactly(0);
         r.inputs_.pickup();
       }},
      {"key", "key CAPTION",
       [](R& r, const Line& l) {
         l.exactly(1);
         // Keys are matched by how their caption starts, and each caption starts with an empty
         // text, so `""` would press the first key found.
         if (l.arg(0).empty()) l.bad();
         r.inputs_.key(l.arg(0));
       }},
      {"drag", "drag NAME to NAME",
       [](R& r, const Line& l) {
         // Exactly three words, so a name with spaces has to be quoted here, unlike in commands
         // where the name ends the line.
         if (l.args() != 3 || l.arg(1) != "to") l.bad();
         r.inputs_.drag(l.arg(0), l.arg(2));
       }},
      {"keyboard", "keyboard KEY",
       [](R& r, const Line& l) {
         l.exactly(1);
         if (!isBoundKey(l.arg(0)))
           throw Stop{2,
                      "keyboard takes E, Space, Enter, Backspace, Back, PadA, 0-9, +, -, ., * "
                      "or /"};
         // As the window feeds a key: into this frame's keys, through the bindings, then
         // the frame.
         Input& input = r.world_.input();
         input.keysPressed.push_back(l.arg(0));
         if (l.arg(0) == "Back") input.backPressed = true;
         pressBoundButtons(r.world_);
         r.frame();
       }},
      {"put away", "put away",
       [](R& r, const Line& l) {
         l.exactly(0);
         // As the window reports a hidden page, a lost focus or a phone held upright: for
         // the next frame, which runs here.
         r.world_.putAway = true;
         r.frame();
       }},
  };
  return table;
}

void ScenarioRunner::expectShown(const Line& l, bool wanted) {
  l.need(1);
  const std::string name = l.tailName();
  // Looks among hidden objects too. One that does not exist counts as hidden, so "expect hidden"
  // passes for an object already destroyed, while "expect shown" reports it as a wrong name with
  // status 2.
  GameObject* o = world_.findAny(name);
  if (!o && wanted) throw Stop{2, "no object \"" + name + "\""};
  const bool shown = o && o->activeInHierarchy();
  if (shown != wanted)
    throw Stop{1, std::string(wanted ? "expect shown" : "expect hidden") + " \"" + name +
                      "\": it is " + (shown ? "shown" : "hidden")};
}

std::string ScenarioRunner::usage() {
  std::string out;
  for (const Command& c : commands()) out += std::string(c.usage) + "\n";
  return out;
}

// Finds the command, cuts its words off the raw text and runs it. When nothing matches, a first
// word shared with longer commands gets a message listing what may follow it.
void ScenarioRunner::execute(const std::vector<std::string>& w, const std::string& raw,
                             std::ostream& out) {
  // The longest run of words that names a command: "expect text" before "expect".
  const Command* found = nullptr;
  size_t at = 0;
  std::string options;
  for (const Command& c : commands()) {
    const std::vector<std::string> words = split(std::string(c.words));
    // Only a longer match replaces the one found: "wait scene Shop" takes "wait scene" over
    // "wait", while "wait 2" matches "wait" alone.
    if (words.size() <= w.size() && std::equal(words.begin(), words.end(), w.begin()) &&
        words.size() > at) {
      found = &c;
      at = words.size();
    }
    if (words.size() > 1 && words[0] == w[0])
      options += std::string(options.empty() ? "" : "|") + words[1];
  }
  if (!found && !options.empty()) {
    if (w.size() == 1) throw Stop{2, "usage: " + w[0] + " " + options + " ..."};
    std::string list = options;
    // Turns a|b|c into "a, b or c": a bar with another one after it becomes a comma, the last one
    // " or ".
    for (size_t bar; (bar = list.find('|')) != std::string::npos;)
      list.replace(bar, 1, list.find('|', bar + 1) == std::string::npos ? " or " : ", ");
    throw Stop{2, w[0] + " takes " + list};
  }
  if (!found) throw Stop{2, "unknown command \"" + w[0] + "\""};
  // The raw text after the command's words, for a NAME or TEXT that ends the line.
  std::string rest = raw;
  // `raw` has already lost the first word, so the loop starts at the second: for "expect text
  // Label Hi" it drops "text" and leaves "Label Hi".
  for (size_t i = 1; i < at; ++i) {
    rest.erase(0, rest.find(w[i]) + w[i].size());
    rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos
                      ? rest.size()
                      : rest.find_first_not_of(" \t"));
  }
  found->run(*this, Line{found, w, at, rest, out});
  // These four change state directly, outside a game step, and play no frame themselves, so the
  // invariants are resynced before the next frame checks them.
  if (invariants_ && (found->words == "pref" || found->words == "set" || found->words == "field" ||
                      found->words == "call"))
    invariants_->resync();
}

}  // namespace sm
