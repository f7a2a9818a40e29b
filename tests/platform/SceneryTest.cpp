/*
 * Steps a World by hand and checks what audio sources, particle systems and animators report about
 * their playback and, for audio, which calls reach the output. The fixture gives the world an
 * in-memory save, a log with its echo off and a recording audio device, so play lengths come out
 * as exact frame counts. The last test stands apart: it reads a map of bools from JSON with no
 * world at all.
 */
#include "platform/JsonText.h"
#include "platform/Scenery.h"

#include <gtest/gtest.h>

#include "platform/World.h"

namespace sm {
namespace {

class RecordingServices : public Services {
 public:
  struct Audio : AudioOutput {
    std::vector<std::string> calls;
    // The volume is left out of the record; a looping clip reads "play <source> <clip> loop", and
    // the tests compare whole strings.
    void play(uint64_t source, const std::string& clip, float volume, bool loop) override {
      calls.push_back("play " + std::to_string(source) + " " + clip + (loop ? " loop" : ""));
    }
    void stop(uint64_t source) override { calls.push_back("stop " + std::to_string(source)); }
    void setVolume(uint64_t, float) override {}
    float clipSeconds(const std::string&) const override { return 0.5f; }
  };
  bool openUrl(std::string_view) override { return true; }
  std::string platformName() const override { return "Test"; }
  AudioOutput& audio() override { return audio_; }
  Audio audio_;
};

class SceneryTest : public ::testing::Test {
 protected:
  SceneryTest() { log.setEcho(false); }
  // Steps until `done` holds; the number of frames it took, or -1 after `limit`.
  template <class F>
  int framesUntil(F done, int limit = 1000) {
    // Steps before it asks, so the smallest answer is 1 even when the condition already holds.
    for (int i = 1; i <= limit; ++i) {
      world.step(1.0f / 60);
      if (done()) return i;
    }
    return -1;
  }

  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  RecordingServices services;
  // The world takes pointers to the members above, so it is declared last: built after them and
  // destroyed before them.
  World world{{"", save.get(), &log, &services}};
};

TEST_F(SceneryTest, AudioSourcePlaysForTheClipLengthUnlessLooping) {
  GameObject& o = world.createObject("Speaker");
  auto* once = o.add<AudioSource>();
  auto* looped = o.add<AudioSource>();
  once->clip = "beep";
  looped->clip = "music";
  looped->loop = true;
  once->Play();
  looped->Play();
  EXPECT_EQ(framesUntil([&] { return !once->isPlaying(); }), 30) << "0.5 s at 60 frames a second";
  // 300 frames are 5 seconds, ten clip lengths; -1 means the looping source was still playing
  // throughout.
  EXPECT_EQ(framesUntil([&] { return !looped->isPlaying(); }, 300), -1);
  EXPECT_EQ(once->playCount, 1);

  // Read before the object is destroyed, as the source must not be touched afterwards.
  std::string s = std::to_string(looped->serial());
  world.destroy(&o);
  world.step(1.0f / 60);
  EXPECT_EQ(services.audio_.calls.back(), "stop " + s) << "a removed source falls silent";
  EXPECT_EQ(services.audio_.calls[1], "play " + s + " music loop");
}

TEST_F(SceneryTest, AudioSourcePlaysOnAwakeOnlyWhenShown) {
  GameObject& o = world.createObject("Speaker");
  // Hidden first, so that adding the source does not wake it before playOnAwake is set.
  o.setActive(false);
  auto* source = o.add<AudioSource>();
  source->playOnAwake = true;  // set before it wakes, as content does
  EXPECT_EQ(source->playCount, 0);
  o.setActive(true);
  EXPECT_EQ(source->playCount, 1);
}

TEST_F(SceneryTest, ParticlesStopAfterTheirDurationUnlessLooping) {
  GameObject& o = world.createObject("Sparkle");
  auto* burst = o.add<ParticleSystem>();
  auto* stream = o.add<ParticleSystem>();
  stream->loop = true;
  burst->Play();
  stream->Play();
  // 120 frames are 2 seconds, the duration a system has when none is set. The looping one has run
  // just as long.
  EXPECT_EQ(framesUntil([&] { return !burst->isPlaying(); }), 120);
  EXPECT_TRUE(stream->isPlaying());
  stream->Stop();
  EXPECT_FALSE(stream->isPlaying());
}

TEST_F(SceneryTest, AnimatorPlaysWhileItsParameterHolds) {
  GameObject& o = world.createObject("Door");
  auto* anim = o.add<Animator>();
  anim->whileParameter = "open";
  world.step(0.5f);
  EXPECT_FALSE(anim->playing()) << "a missing parameter reads false";
  EXPECT_EQ(anim->phase, 0.0f);
  anim->SetBool("open", true);
  world.step(0.5f);
  EXPECT_FLOAT_EQ(anim->phase, 0.5f);
  o.setActive(false);
  EXPECT_FALSE(anim->playing());
  world.step(0.5f);
  EXPECT_FLOAT_EQ(anim->phase, 0.5f);
}

TEST(SceneryFields, ParameterMapTakesAnObjectOfBools) {
  struct NoRefs : RefResolver {
    World* world() override { return nullptr; }
    GameObject* object(const Json&) override { return nullptr; }
    Component* component(const Json&, bool (*)(const Component*), std::string_view) override {
      return nullptr;
    }
  } refs;
  using Codec = FieldCodec<std::map<std::string, bool>>;
  // The old entry shows that a read replaces the map and does not merge into it.
  std::map<std::string, bool> m{{"old", true}};
  Codec::read(m, Json{{"open", true}, {"lit", false}}, refs);
  EXPECT_EQ(m, (std::map<std::string, bool>{{"open", true}, {"lit", false}}));
  // One value is not an object; the other holds a string where a bool belongs.
  for (Json bad : {Json::array({true}), Json{{"open", "yes"}}}) {
    auto before = m;
    EXPECT_THROW(Codec::read(m, bad, refs), FieldError) << bad;
    EXPECT_EQ(m, before) << "a bad value leaves the field as it was";
  }
}

}  // namespace
}  // namespace sm
