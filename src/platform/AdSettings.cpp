/*
 * Turns the ad settings document into an AdSettings that starts as all defaults and is overwritten
 * entry by entry where the value fits. AdSettings::read walks the top object with one EntryReader
 * and each nested object with another; a typed read marks its key as known, and unknownEntries
 * then names the leftovers, so it has to come after the last read of that object. The same name
 * lookup serves the modes in the document and the two public name parsers.
 */
#include "platform/AdSettings.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/ContentFiles.h"
#include "platform/Log.h"

namespace sm {

using Json = nlohmann::json;

namespace {

constexpr const char* kFile = "ads.json";
// Longer than any ad a player would sit through: a value past it is a typo (ms for s).
constexpr float kMaxSeconds = 600.0f;

// The position in names is the enumerator's value, so each name array must follow its enum's
// order: "fail-load" is found at index 2 and becomes AdStandInMode::FailLoad. The match is exact,
// case included.
template <class Mode, size_t N>
std::optional<Mode> modeNamed(const std::array<const char*, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<Mode>(i);
  return std::nullopt;
}

template <size_t N>
std::string oneOf(const std::array<const char*, N>& names) {
  std::string all;
  for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + n;
  return all;
}

// Reads the entries of one JSON object into settings, one line per entry that does not fit.
class EntryReader {
 public:
  EntryReader(const Json& object, std::string path, Log& log)
      : object_(object), path_(std::move(path)), log_(log) {}

  // On entry out holds the default, and it is written only when the value fits, so the complaint
  // can quote it as the value kept. A missing key leaves it alone without a log line.
  void text(const char* key, std::string* out) {
    const Json* v = take(key);
    if (!v) return;
    if (v->is_string())
      *out = v->get<std::string>();
    else
      complain(key, "must be text", "\"" + *out + "\"");
  }
  void flag(const char* key, bool* out) {
    const Json* v = take(key);
    if (!v) return;
    if (v->is_boolean())
      *out = v->get<bool>();
    else
      complain(key, "must be true or false", *out ? "true" : "false");
  }
  void seconds(const char* key, float* out) {
    const Json* v = take(key);
    if (!v) return;
    // The type test comes first because get<double> throws on a string, for one. Both ends count:
    // 0 and 600 are taken, 601 is not.
    if (v->is_number() && std::isfinite(v->get<double>()) && v->get<double>() >= 0 &&
        v->get<double>() <= kMaxSeconds) {
      *out = v->get<float>();
      return;
    }
    std::ostringstream kept;
    kept << *out;
    complain(key, "must be a number of seconds from 0 to " + std::to_string(int(kMaxSeconds)),
             kept.str());
  }
  template <class Mode, size_t N>
  void mode(const char* key, const std::array<const char*, N>& names, Mode* out) {
    const Json* v = take(key);
    if (!v) return;
    std::optional<Mode> m =
        v->is_string() ? modeNamed<Mode>(names, v->get<std::string>()) : std::nullopt;
    if (m)
      *out = *m;
    else
      complain(key, "must be one of " + oneOf(names), names[static_cast<size_t>(*out)]);
  }
  // A nested object; null when missing or not an object (said so).
  const Json* object(const char* key) {
    const Json* v = take(key);
    if (v && !v->is_object()) {
      complain(key, "must be an object", "the defaults");
      return nullptr;
    }
    return v;
  }
  // Builds the prefix for a nested reader: from the top, standIn gives "standIn". and a complaint
  // then reads ads.json: "standIn"."ads" must be one of the listed names.
  std::string pathOf(const char* key) const { return path_ + "\"" + key + "\"."; }
  // Names what was there and nothing read.
  void unknownEntries() {
    for (auto& [key, value] : object_.items())
      if (!read_.contains(key))
        log_.line(std::string(kFile) + ": unknown entry " + path_ + "\"" + key + "\"; ignored");
  }

 private:
  // Marks the key before looking it up, so an entry of the wrong type draws its own complaint and
  // is not also listed as unknown. The pointer returned leads into the document, not to a copy.
  const Json* take(const char* key) {
    read_[key] = true;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  void complain(const char* key, const std::string& rule, const std::string& kept) {
    log_.line(std::string(kFile) + ": " + path_ + "\"" + key + "\" " + rule + "; keeping " + kept);
  }
  const Json& object_;
  std::string path_;
  Log& log_;
  Json read_ = Json::object();
};

void readPair(EntryReader& parent, const char* key, std::string* android, std::string* ios,
              Log& log) {
  const Json* pair = parent.object(key);
  if (!pair) return;
  EntryReader r(*pair, parent.pathOf(key), log);
  r.text("android", android);
  r.text("ios", ios);
  r.unknownEntries();
}

}  // namespace

std::optional<AdStandInMode> adStandInMode(std::string_view name) {
  return modeNamed<AdStandInMode>(kAdStandInModes, name);
}

std::optional<ReviewStandInMode> reviewStandInMode(std::string_view name) {
  return modeNamed<ReviewStandInMode>(kReviewStandInModes, name);
}

// Both platforms' ids count, whichever one the build runs on.
bool AdSettings::isRewarded(std::string_view unitId) const {
  return unitId == androidRewardedUnitId || unitId == iosRewardedUnitId;
}

AdSettings AdSettings::read(const std::filesystem::path& contentDir, Log& log) {
  AdSettings s;
  Json doc;
  std::string error;
  if (!readContentJson(contentDir, kFile, &doc, &error)) {
    log.line(error + "; the ads use their default settings");
    // Nothing has been written to s yet, so this is the full set of defaults.
    return s;
  }
  EntryReader top(doc, "", log);
  readPair(top, "gameIds", &s.androidGameId, &s.iosGameId, log);
  top.flag("testMode", &s.testMode);
  top.text("bannerPlacementId", &s.bannerPlacementId);
  readPair(top, "fullScreenUnitIds", &s.androidFullScreenUnitId, &s.iosFullScreenUnitId, log);
  readPair(top, "rewardedUnitIds", &s.androidRewardedUnitId, &s.iosRewardedUnitId, log);
  if (const Json* standIn = top.object("standIn")) {
    EntryReader r(*standIn, top.pathOf("standIn"), log);
    r.mode("ads", kAdStandInModes, &s.standIn.ads);
    r.mode("review", kReviewStandInModes, &s.standIn.review);
    r.seconds("initSeconds", &s.standIn.initSeconds);
    r.seconds("loadSeconds", &s.standIn.loadSeconds);
    r.seconds("fullScreenSeconds", &s.standIn.fullScreenSeconds);
    r.seconds("rewardedSeconds", &s.standIn.rewardedSeconds);
    r.seconds("skipAfterSeconds", &s.standIn.skipAfterSeconds);
    r.seconds("reviewSeconds", &s.standIn.reviewSeconds);
    r.unknownEntries();
  }
  top.unknownEntries();
  return s;
}

}  // namespace sm
