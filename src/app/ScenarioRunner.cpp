#include "app/ScenarioRunner.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <iostream>
#include <ostream>

#include "app/GameSession.h"
#include "app/PlayerInputs.h"
#include "platform/JsonText.h"
#include "platform/Ui.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {
struct WorldResolver : RefResolver {
  explicit WorldResolver(World& w) : w_(w) {}
  World* world() override { return &w_; }
  GameObject* object(const Json& v) override {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) throw FieldError("expected an object name or path");
    GameObject* o = w_.findAny(v.get<std::string>());
    if (!o) throw FieldError("no object \"" + v.get<std::string>() + "\"");
    return o;
  }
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
    word = s.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    i = close == std::string::npos ? s.size() : close + 1;
  } else {
    i = s.find_first_of(" \t");
    word = s.substr(0, i);
    if (i == std::string::npos) i = s.size();
  }
  s.erase(0, i);
  s.erase(0,
          s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
  return word;
}

bool sameValue(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number())
    return std::abs(a.get<double>() - b.get<double>()) <=
           1e-4 * std::max(1.0, std::abs(b.get<double>()));
  if (a.is_boolean() && b.is_number_integer()) return int(a.get<bool>()) == b.get<int>();
  if (a.is_string() && !b.is_string()) return a.get<std::string>() == jsonText(b);
  return a == b;
}

// Whether every number in `v` is finite and within single precision, as the game's fields are.
bool numbersFit(const Json& v) {
  if (v.is_number_float())
    return std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX;
  if (v.is_structured())
    for (const Json& e : v)
      if (!numbersFit(e)) return false;
  return true;
}

// One line of at most `budget` bytes (the line end not kept); false at the end of the stream
// or once the budget is spent, `*over` telling which.
bool readLine(std::istream& in, std::string& line, size_t& budget, bool* over) {
  line.clear();
  *over = false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (budget == 0) {
      *over = true;
      return false;
    }
    --budget;
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
}

const StaticField* staticField(const std::string& name) {
  for (const StaticField& f : staticVariableFields())
    if (name == f.name) return &f;
  return nullptr;
}
}  // namespace

std::string clipLongWords(std::string_view text) {
  constexpr size_t kLongestWord = 64, kKept = 40;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(" \t\n", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    if (word.size() > kLongestWord)
      out += std::string(word.substr(0, kKept)) + "... (" + std::to_string(word.size()) +
             " characters)";
    else
      out += word;
    if (end < text.size()) out += text[end];
    i = end + 1;
  }
  return out;
}

ScenarioRunner::ScenarioRunner(GameSession& session, float frameSeconds,
                               std::optional<double> maxSeconds)
    : session_(session),
      world_(session.world()),
      dt_(frameSeconds),
      maxSeconds_(maxSeconds),
      startTime_(session.world().time()),
      inputs_(world_, [this] { return frame(); }) {}

std::vector<std::string> ScenarioRunner::split(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool quoted = false, any = false;
  for (char ch : line) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) words.push_back(cur);
  return words;
}

Json ScenarioRunner::parseValue(const std::string& text) {
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded()) return Json(text);
  return v;
}

bool ScenarioRunner::frame() {
  if (timeUp_) return false;
  if (maxSeconds_ && world_.time() - startTime_ >= *maxSeconds_ - 1e-9) {
    timeUp_ = true;
    return false;
  }
  world_.step(dt_);
  return true;
}

void ScenarioRunner::advance(double seconds) {
  inputs_.advance(seconds, dt_);
}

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
  if (Text* t = o.get<Text>()) j["text"] = t->text;
  if (Button* b = o.get<Button>()) j["interactable"] = b->interactable;
  Json comps = Json::array();
  for (const auto& c : o.components())
    if (!c->isDestroyed()) comps.push_back({{"class", c->info().name}, {"enabled", c->enabled()}});
  j["components"] = comps;
  return j;
}

Json ScenarioRunner::dump() {
  Json j;
  j["scene"] = world_.sceneName();
  Json statics = Json::object();
  for (const StaticField& f : staticVariableFields()) statics[f.name] = f.type->write(f.address);
  j["static"] = statics;
  Json prefs = Json::object();
  for (const auto& [k, v] : session_.save().all()) prefs[k] = v;
  j["prefs"] = prefs;
  return j;
}

int ScenarioRunner::run(std::istream& script, const std::string& scriptName, std::ostream& out) {
  std::string line;
  int number = 0;
  size_t budget = kLongestScript;
  bool over = false;
  while (readLine(script, line, budget, &over)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos && line.find('"') > hash)
      line.erase(hash);  // a comment, unless a quoted text came first
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    // Names, keys and texts from here reach the save and the JSON the script prints.
    if (std::optional<size_t> bad = firstNonUtf8(line)) {
      std::cerr << scriptName << ":" << number << ": byte " << *bad + 1
                << " is not UTF-8 text; a script is UTF-8\n";
      return 2;
    }
    std::vector<std::string> words = split(line);
    if (words.empty()) continue;
    // The raw text after the command word, for a NAME or TEXT that ends the line.
    std::string raw = line.substr(line.find(words[0]) + words[0].size());
    raw.erase(0, raw.find_first_not_of(" \t"));
    try {
      execute(words, raw, out);
    } catch (const Stop& s) {
      std::cerr << scriptName << ":" << number << ": " << clipLongWords(s.message) << "\n";
      return s.status;
    } catch (const PlayerInputs::Failure& f) {
      std::cerr << scriptName << ":" << number << ": " << clipLongWords(f.message) << "\n";
      return f.status;
    }
    if (timeUp_) return 0;
  }
  if (over) {
    std::cerr << scriptName << ":" << number + 1 << ": the script is longer than "
              << kLongestScript / 1024 << " KiB\n";
    return 2;
  }
  return 0;
}

void ScenarioRunner::execute(const std::vector<std::string>& w, const std::string& raw,
                             std::ostream& out) {
  const std::string& cmd = w[0];
  auto need = [&](size_t n, const char* usage) {
    if (w.size() < n + 1) throw Stop{2, std::string("usage: ") + usage};
  };
  // Exactly `n` words after the command: a word too many is a mistake, not a comment.
  auto exactly = [&](size_t n, const char* usage) {
    if (w.size() != n + 1) throw Stop{2, std::string("usage: ") + usage};
  };
  // A finite decimal within single precision: no "nan", "inf", hex or overflow to infinity.
  auto number = [&](const std::string& s) {
    double v = 0;
    const char* last = s.data() + s.size();
    auto [end, error] = std::from_chars(s.data(), last, v, std::chars_format::general);
    if (s.empty() || error != std::errc() || end != last || !std::isfinite(v) ||
        std::fabs(v) > FLT_MAX)
      throw Stop{2, "\"" + s + "\" is not a finite number"};
    return v;
  };
  auto duration = [&](const std::string& s) {
    const double v = number(s);
    if (v < 0 || v > kLongestWait)
      throw Stop{2, "\"" + s + "\" seconds: a time takes 0 to " +
                        std::to_string(int(kLongestWait)) + " seconds"};
    return v;
  };
  auto stickAxis = [&](const std::string& s) {
    const double v = number(s);
    if (v < -1 || v > 1) throw Stop{2, "\"" + s + "\": the stick takes -1 to 1"};
    return v;
  };
  auto value = [&](const std::string& s) {
    Json v = parseValue(s);
    if (!numbersFit(v))
      throw Stop{2, "\"" + s + "\" is not a finite number within single precision"};
    return v;
  };
  // A trailing name: the quoted word if it was quoted, else the rest of the line.
  auto tailName = [&](const std::string& rest) {
    std::vector<std::string> parts = split(rest);
    if (parts.size() == 1) return parts[0];
    return rest;
  };

  if (cmd == "wait" && w.size() > 1 && w[1] == "scene") {
    need(2, "wait scene NAME");
    std::string rest = raw.substr(raw.find("scene") + 5);
    rest.erase(0, rest.find_first_not_of(" \t"));
    const std::string name = tailName(rest);
    // Through the splash's wait and the loading screen alike. A load of NAME that ends
    // without it coming in stops the script at once; the log has the reason.
    constexpr double kSceneWaitSeconds = 10.0;
    const double until = world_.time() + kSceneWaitSeconds;
    bool sawLoad = false;
    while (world_.isLoading() || world_.sceneName() != name) {
      sawLoad = sawLoad || world_.loadingScene() == name;
      if (sawLoad && !world_.isLoading())
        throw Stop{1, "wait scene \"" + name + "\": its load failed and \"" + world_.sceneName() +
                          "\" runs on (the log says why)"};
      if (world_.time() >= until - 1e-9)
        throw Stop{
            1,
            "wait scene \"" + name + "\": not in after " + std::to_string(int(kSceneWaitSeconds)) +
                " s; \"" + world_.sceneName() + "\" runs" +
                (world_.isLoading() ? ", \"" + world_.loadingScene() + "\" loads" : std::string())};
      if (!frame()) break;
    }
  } else if (cmd == "wait") {
    exactly(1, "wait SECONDS");
    advance(duration(w[1]));
  } else if (cmd == "press") {
    need(1, "press NAME");
    inputs_.press(tailName(raw));
  } else if (cmd == "pickup") {
    exactly(0, "pickup");
    inputs_.pickup();
  } else if (cmd == "key") {
    exactly(1, "key CAPTION");
    if (w[1].empty()) throw Stop{2, "usage: key CAPTION"};
    inputs_.key(w[1]);
  } else if (cmd == "drag") {
    if (w.size() != 4 || w[2] != "to") throw Stop{2, "usage: drag NAME to NAME"};
    inputs_.drag(w[1], w[3]);
  } else if (cmd == "pointer") {
    exactly(3, "pointer down|move|up X Y");
    PointerEvent e;
    if (w[1] == "down")
      e.kind = PointerEvent::Kind::Down;
    else if (w[1] == "move")
      e.kind = PointerEvent::Kind::Move;
    else if (w[1] == "up")
      e.kind = PointerEvent::Kind::Up;
    else
      throw Stop{2, "pointer takes down, move or up"};
    e.position = vec2(number(w[2]), number(w[3]));
    world_.input().pushPointer(e);
    frame();
  } else if (cmd == "joystick") {
    exactly(3, "joystick X Y SECONDS");
    const vec2 stick(stickAxis(w[1]), stickAxis(w[2]));
    const double seconds = duration(w[3]);
    world_.input().stick = stick;
    advance(seconds);
    world_.input().stick = vec2(0.0f);
  } else if (cmd == "walk") {
    need(1, "walk NAME");
    inputs_.walk(tailName(raw));
  } else if (cmd == "set") {
    exactly(2, "set FIELD VALUE");
    const StaticField* f = staticField(w[1]);
    if (!f) throw Stop{2, "no shared state field \"" + w[1] + "\""};
    const Json v = value(w[2]);
    WorldResolver r(world_);
    try {
      f->type->read(f->address, v, r);
    } catch (const std::exception& e) {
      throw Stop{2, "set " + w[1] + ": " + e.what()};
    }
  } else if (cmd == "pref") {
    exactly(2, "pref KEY VALUE");
    if (w[1].empty()) throw Stop{2, "pref needs a key"};
    double v = number(w[2]);
    if (v != std::floor(v) || v < INT32_MIN || v > INT32_MAX)
      throw Stop{2, "pref values are 32-bit integers"};
    session_.save().setInt(w[1], static_cast<int>(v));
  } else if (cmd == "field") {
    exactly(4, "field OBJECT CLASS FIELD VALUE");
    GameObject& o = object(w[1], false);
    Component& c = component(o, w[2]);
    const FieldInfo* f = c.info().findField(w[3]);
    if (!f) throw Stop{2, w[2] + " has no field \"" + w[3] + "\""};
    const Json v = value(w[4]);
    WorldResolver r(world_);
    try {
      f->type->read(f->address(&c), v, r);
    } catch (const std::exception& e) {
      throw Stop{2, "field " + w[3] + ": " + e.what()};
    }
  } else if (cmd == "call") {
    need(3, "call OBJECT CLASS OPERATION [ARGUMENT]");
    if (w.size() > 5) throw Stop{2, "usage: call OBJECT CLASS OPERATION [ARGUMENT]"};
    GameObject& o = object(w[1], false);
    Component& c = component(o, w[2]);
    const OpInfo* op = c.info().findOp(w[3]);
    if (!op) throw Stop{2, w[2] + " has no operation \"" + w[3] + "\""};
    Json argument = w.size() > 4 ? parseValue(w[4]) : Json();
    if (op->argument == OpArgument::Text && argument.is_number()) argument = w[4];
    if (!numbersFit(argument))
      throw Stop{2, "\"" + w[4] + "\" is not a finite number within single precision"};
    if (std::string why; !argumentFits(*op, argument, &why)) throw Stop{2, why};
    world_.call(c, w[3], argument);
  } else if (cmd == "expect") {
    need(2, "expect static|pref|shown|hidden|text|log ...");
    const std::string& what = w[1];
    std::string rest = raw.substr(raw.find(what) + what.size());
    rest.erase(0, rest.find_first_not_of(" \t"));
    auto fail = [&](const Json& expected, const Json& actual) {
      throw Stop{1, "expect " + what + " " + (w.size() > 2 ? w[2] : "") + ": expected " +
                        jsonText(expected) + ", got " + jsonText(actual)};
    };
    if (what == "static") {
      exactly(3, "expect static FIELD VALUE");
      const StaticField* f = staticField(w[2]);
      if (!f) throw Stop{2, "no shared state field \"" + w[2] + "\""};
      Json actual = f->type->write(f->address), expected = parseValue(w[3]);
      if (!sameValue(actual, expected)) fail(expected, actual);
    } else if (what == "pref") {
      exactly(3, "expect pref KEY VALUE");
      Json actual = session_.save().getInt(w[2]), expected = parseValue(w[3]);
      if (!sameValue(actual, expected)) fail(expected, actual);
    } else if (what == "shown" || what == "hidden") {
      need(2, "expect shown|hidden NAME");
      std::string name = tailName(rest);
      GameObject* o = world_.findAny(name);
      if (!o && what == "shown") throw Stop{2, "no object \"" + name + "\""};
      bool shown = o && o->activeInHierarchy();
      if (shown != (what == "shown"))
        throw Stop{1,
                   "expect " + what + " \"" + name + "\": it is " + (shown ? "shown" : "hidden")};
    } else if (what == "text") {
      need(2, "expect text NAME TEXT");
      std::string text = rest;
      GameObject& o = object(takeWord(text), false);
      // A text in quotes may have spaces at its ends; else it is the rest of the line.
      std::string expected = text;
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        expected = text.substr(1, text.size() - 2);
      Text* t = o.get<Text>();
      if (!t) throw Stop{2, "\"" + o.path() + "\" has no text"};
      if (t->text != expected) fail(expected, t->text);
    } else if (what == "log") {
      need(2, "expect log TEXT");
      if (!session_.log().contains(rest))
        throw Stop{1, "expect log: no line contains \"" + rest + "\""};
    } else {
      throw Stop{2, "expect takes static, pref, shown, hidden, text or log"};
    }
  } else if (cmd == "dump") {
    exactly(0, "dump");
    out << jsonText(dump()) << std::endl;
  } else if (cmd == "inspect") {
    need(1, "inspect NAME");
    out << jsonText(inspect(object(tailName(raw), false))) << std::endl;
  } else {
    throw Stop{2, "unknown command \"" + cmd + "\""};
  }
}

}  // namespace sm
