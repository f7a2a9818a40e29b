// The sounds as the content ships them: every cue about as loud as every other when it
// plays (so none startles and none is lost), and musics that take a while to come round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ContentFiles.h"
#include "platform/backend/WavFile.h"

namespace {

// The RMS of the loudest 50 ms (the whole clip when shorter), in dB of full scale.
double loudnessDb(const sm::PcmClip& clip) {
  std::vector<double> s;
  const size_t frames = clip.frames();
  for (size_t i = 0; i < frames; ++i) {
    double sum = 0;
    for (int c = 0; c < clip.channels; ++c) {
      const size_t at = i * clip.channels + c;
      sum += clip.bitsPerSample == 16
                 ? int16_t(clip.samples[2 * at] | (clip.samples[2 * at + 1] << 8)) / 32768.0
                 : (clip.samples[at] - 128) / 128.0;
    }
    s.push_back(sum / clip.channels);
  }
  const size_t n =
      std::clamp<size_t>(size_t(clip.sampleRate * 0.05), 1, std::max<size_t>(1, s.size()));
  double acc = 0, best = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    acc += s[i] * s[i];
    if (i >= n) acc -= s[i - n] * s[i - n];
    best = std::max(best, acc);
  }
  return 10.0 * std::log10(std::max(best / double(n), 1e-12));
}

struct Source {
  std::string name, clip;
  double volume;
  bool loop;
};

std::vector<Source> soundControllerSources() {
  nlohmann::json prefab;
  std::string error;
  EXPECT_TRUE(
      sm::readContentJson(SM_TEST_CONTENT_DIR, "prefabs/sound_controller.json", &prefab, &error))
      << error;
  std::vector<Source> out;
  for (const auto& child : prefab["object"]["children"])
    for (const auto& c : child["components"])
      if (c.value("class", "") == "AudioSource")
        out.push_back({child["name"], c["clip"], c.value("volume", 1.0), c.value("loop", false)});
  return out;
}

TEST(CueLoudness, EveryCueWithinThreeDecibelsOfEveryOther) {
  std::vector<Source> sources = soundControllerSources();
  ASSERT_GE(sources.size(), 10u);
  double quietest = 1e9, loudest = -1e9;
  std::string quiet, loud;
  for (const Source& s : sources) {
    if (s.loop) continue;
    sm::PcmClip clip;
    std::string error;
    ASSERT_TRUE(sm::readWavFile(sm::clipFile(SM_TEST_CONTENT_DIR, s.clip), &clip, &error)) << error;
    // What the player hears: the clip's level through its source's volume.
    const double db = loudnessDb(clip) + 20.0 * std::log10(std::max(s.volume, 1e-6));
    if (db < quietest) quietest = db, quiet = s.name;
    if (db > loudest) loudest = db, loud = s.name;
  }
  EXPECT_LE(loudest - quietest, 3.0)
      << loud << " at " << loudest << " dB, " << quiet << " at " << quietest << " dB";
}

TEST(CueLoudness, MusicsRunHalfAMinuteBeforeTheyComeRound) {
  for (const Source& s : soundControllerSources()) {
    if (!s.loop || s.clip.rfind("music", 0) != 0) continue;
    SCOPED_TRACE(s.name);
    sm::PcmClip clip;
    std::string error;
    ASSERT_TRUE(sm::readWavFile(sm::clipFile(SM_TEST_CONTENT_DIR, s.clip), &clip, &error)) << error;
    EXPECT_GE(clip.seconds(), 30.0f);
  }
}

}  // namespace
