/*
 * Builds small WAV files in memory, one field at a time, and checks both the reader that turns
 * them into clips and the OpenAL player that sounds them. The byte helpers nest: numbers and ids
 * make chunks, chunks make a RIFF file, and that goes either straight to parseWav or into a
 * temporary folder that the player opens. The player tests use a null output device, so they need
 * no sound hardware, and they judge by isPlaying, the voice count and the log. The shipped content
 * is read as well, to check its clips and the lengths the silent player reports.
 */
#include "platform/backend/OpenAlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/backend/WavFile.h"

namespace sm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// RIFF stores numbers low byte first; bits above the lowest 16 are dropped here.
void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
// The low half goes first: 22050 is 0x5622 and becomes the bytes 22 56 00 00.
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
// Byte by byte: GCC 12 takes the insert of four bytes into an empty vector for an overflow.
void putId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
// The size field counts the body alone, without the header or the padding. A body of 5 bytes is
// written with size 5 and a zero after it, 14 bytes in all.
void putChunk(Bytes& b, const char* id, const Bytes& body) {
  putId(b, id);
  put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}
// The 16 bytes of a plain format chunk. The last three fields follow from the others: stereo 8-bit
// at 11025 Hz gives 22050 bytes a second and a block of 2 bytes.
Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes f;
  put16(f, tag);
  put16(f, channels);
  put32(f, rate);
  put32(f, rate * channels * bits / 8);
  put16(f, static_cast<uint16_t>(channels * bits / 8));
  put16(f, bits);
  return f;
}
Bytes riff(const Bytes& chunks) {
  Bytes b;
  putId(b, "RIFF");
  // The RIFF size leaves out the 8 bytes of id and size before it, but includes the 4 of "WAVE".
  put32(b, static_cast<uint32_t>(chunks.size() + 4));
  putId(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
// `frames` frames of silence as mono 16-bit at 22050 Hz.
Bytes wav(size_t frames, uint32_t rate = 22050) {
  Bytes chunks;
  putChunk(chunks, "fmt ", fmtBody(1, 1, rate, 16));
  putChunk(chunks, "data", Bytes(frames * 2, 0));
  return riff(chunks);
}

TEST(OpenAlWav, ReadsPlayablePcmAndRefusesTheRestWithAReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;  // null: reads, with the frames below
    size_t frames = 0;
  };
  Bytes stereo8, extensible, leadingChunk, tornFrame, dataFirst, noData, shortFmt, float32, bits24,
      noChannels, badAlign, empty, pastEnd, fmtPastEnd;
  putChunk(stereo8, "fmt ", fmtBody(1, 2, 11025, 8));
  // 8-bit samples are unsigned with silence at 128. Two channels take 2 bytes a frame, so 40 bytes
  // are 20 frames.
  putChunk(stereo8, "data", Bytes(40, 128));
  {
    Bytes f = fmtBody(0xFFFE, 1, 44100, 16);
    // 22 is the number of bytes after this field: 2 for the valid bits, 4 for the channel mask and
    // 16 for the sub-format. With the plain 16 and the field itself that makes the 40 bytes below.
    put16(f, 22);
    put16(f, 16);
    put32(f, 4);
    put16(f, 1);  // sub-format: PCM
    f.resize(40, 0);
    putChunk(extensible, "fmt ", f);
    putChunk(extensible, "data", Bytes(20, 0));
  }
  // A reader that forgot the padding byte would look for "fmt " one byte too early.
  putChunk(leadingChunk, "LIST", Bytes(5, 'x'));  // odd size: padded
  putChunk(leadingChunk, "fmt ", fmtBody(1, 1, 22050, 16));
  putChunk(leadingChunk, "data", Bytes(8, 0));
  putChunk(tornFrame, "fmt ", fmtBody(1, 1, 22050, 16));
  // At 2 bytes a frame, 7 bytes hold 3 whole frames; the odd byte must be dropped, not refused.
  putChunk(tornFrame, "data", Bytes(7, 0));
  putChunk(dataFirst, "data", Bytes(8, 0));
  putChunk(dataFirst, "fmt ", fmtBody(1, 1, 22050, 16));
  putChunk(noData, "fmt ", fmtBody(1, 1, 22050, 16));
  putChunk(shortFmt, "fmt ", Bytes(14, 0));
  putChunk(float32, "fmt ", fmtBody(3, 1, 22050, 32));
  putChunk(float32, "data", Bytes(8, 0));
  putChunk(bits24, "fmt ", fmtBody(1, 1, 22050, 24));
  putChunk(noChannels, "fmt ", fmtBody(1, 0, 22050, 16));
  {
    Bytes f = fmtBody(1, 2, 22050, 16);
    // Offset 12 is the low byte of the block size, where fmtBody wrote 4 for two 16-bit channels.
    f[12] = 2;  // block size of one channel
    putChunk(badAlign, "fmt ", f);
  }
  putChunk(empty, "fmt ", fmtBody(1, 1, 22050, 16));
  // A data chunk with nothing in it has its own error, apart from having no data chunk at all.
  putChunk(empty, "data", {});
  putChunk(pastEnd, "fmt ", fmtBody(1, 1, 22050, 16));
  putId(pastEnd, "data");
  // The header promises 1000 bytes and only 100 follow.
  put32(pastEnd, 1000);
  pastEnd.resize(pastEnd.size() + 100, 0);
  putId(fmtPastEnd, "fmt ");
  put32(fmtPastEnd, 0xFFFFFFFF);  // must not wrap the bounds check
  fmtPastEnd.resize(fmtPastEnd.size() + 16, 0);

  Bytes truncatedHeader = wav(10);
  // Ten bytes end inside the 12-byte RIFF header.
  truncatedHeader.resize(10);
  Bytes notWave = wav(10);
  notWave[8] = 'A';

  const Case cases[] = {
      {"mono 16-bit", wav(100), nullptr, 100},
      {"stereo 8-bit", riff(stereo8), nullptr, 20},
      {"extensible PCM", riff(extensible), nullptr, 10},
      {"chunk before the format", riff(leadingChunk), nullptr, 4},
      {"torn last frame", riff(tornFrame), nullptr, 3},
      {"truncated header", truncatedHeader, "too short"},
      {"not WAVE", notWave, "not a RIFF/WAVE"},
      {"samples before format", riff(dataFirst), "before the format"},
      {"no data", riff(noData), "no data chunk"},
      {"no format", riff({}), "no format chunk"},
      {"short format", riff(shortFmt), "format chunk too short"},
      {"float samples", riff(float32), "format 3 is not integer PCM"},
      {"24 bits", riff(bits24), "24 bits"},
      {"no channels", riff(noChannels), "0 channels"},
      {"block size", riff(badAlign), "block size"},
      {"zero rate", wav(10, 0), "sample rate 0"},
      {"empty data", riff(empty), "no samples"},
      {"data past the end", riff(pastEnd), "\"data\" chunk runs past the end"},
      {"huge format size", riff(fmtPastEnd), "\"fmt \" chunk runs past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcmClip clip;
    std::string error;
    const bool ok = parseWav(c.bytes, &clip, &error);
    if (!c.error) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(clip.frames(), c.frames);
    } else {
      EXPECT_FALSE(ok);
      // Only a fragment has to match, so each row pins the reason and not the full wording.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(OpenAlWav, ClipNamesStayInsideTheAudioFolder) {
  EXPECT_EQ(clipFile("c", "music_menu"), fs::path("c/audio/music_menu.wav"));
  // Separators and dots are refused alike, so "x.wav" fails too: a name comes without its
  // extension.
  for (const char* bad : {"", "../game", "a/b", "x.wav", "a\\b"})
    EXPECT_TRUE(clipFile("c", bad).empty()) << bad;
}

// Clips named by the sound controller exist, read as WAV and are neither empty nor huge.
TEST(OpenAlWav, EverySoundControllerClipShips) {
  std::ifstream in(fs::path(SM_TEST_CONTENT_DIR) / "prefabs/sound_controller.json");
  const nlohmann::json prefab = nlohmann::json::parse(in);
  // A set, so a clip shared by several sources counts once.
  std::set<std::string> clips;
  for (const auto& child : prefab["object"]["children"])
    for (const auto& component : child["components"])
      if (component["class"] == "AudioSource") clips.insert(component["clip"].get<std::string>());
  // Pins the number of distinct clips, so adding or removing one means changing it here; it also
  // keeps the loop below from passing on an empty set.
  ASSERT_EQ(clips.size(), 15u);
  for (const std::string& name : clips) {
    SCOPED_TRACE(name);
    PcmClip clip;
    std::string error;
    ASSERT_TRUE(readWavFile(clipFile(SM_TEST_CONTENT_DIR, name), &clip, &error)) << error;
    EXPECT_GT(clip.seconds(), 0.02f);
    // A music runs up to a minute; as a file, no clip is more than a megabyte and a half.
    EXPECT_LT(clip.seconds(), 60.0f);
    EXPECT_LT(fs::file_size(clipFile(SM_TEST_CONTENT_DIR, name)), 1536u * 1024u);
  }
}

class OpenAlAudioTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  OpenAlAudioTest() : dir_(fs::temp_directory_path() / ("sm-audio-" + std::to_string(getpid()))) {
    // OpenAL Soft reads this when it starts up, so it has to be set before a test calls open.
    setenv("ALSOFT_DRIVERS", "null", 1);
    log_.setEcho(false);
    fs::create_directories(dir_ / "audio");
    write("second", wav(22050));
    write("blip", wav(441));  // 20 ms
    Bytes broken = wav(100);
    // The format body runs from byte 20 to byte 36, so a cut at 30 leaves it incomplete.
    broken.resize(30);
    write("broken", broken);
  }
  ~OpenAlAudioTest() override { fs::remove_all(dir_); }

  void write(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when write returns.
    std::ofstream(dir_ / "audio" / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  size_t linesWith(std::string_view fragment) const {
    size_t n = 0;
    for (const std::string& l : log_.lines()) n += l.find(fragment) != std::string::npos;
    return n;
  }
  // Asks first and sleeps after, so a condition that already holds costs no wait. The limit bounds
  // a failure, not the usual running time.
  template <class F>
  bool within(std::chrono::milliseconds limit, F done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  fs::path dir_;
  Log log_;
};

TEST_F(OpenAlAudioTest, NoDeviceIsOneLineAndNull) {
  EXPECT_EQ(OpenAlAudio::open(dir_, log_, "no such device"), nullptr);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("no sound device ("), std::string::npos);
  EXPECT_NE(log_.lines()[0].find("); the game runs silent"), std::string::npos);
}

TEST_F(OpenAlAudioTest, PlaysStopsAndReusesFinishedVoices) {
  auto audio = OpenAlAudio::open(dir_, log_);
  ASSERT_NE(audio, nullptr) << log_.lines().back();
  EXPECT_NEAR(audio->clipSeconds("second"), 1.0f, 1e-4f);

  audio->play(1, "second", 0.8f, false);
  EXPECT_TRUE(audio->isPlaying(1));
  audio->play(1, "second", 0.8f, false);  // starts over on the same voice
  EXPECT_EQ(audio->voices(), 1u);
  audio->stop(1);
  EXPECT_FALSE(audio->isPlaying(1));

  audio->play(2, "blip", 1.0f, false);
  audio->play(3, "second", 1.0f, true);
  EXPECT_EQ(audio->voices(), 2u);  // 1 was stopped, so 2 took its voice
  // The blip lasts 20 ms; the wide limit is for slow machines. Its voice must come free by itself,
  // without a stop.
  ASSERT_TRUE(within(std::chrono::seconds(3), [&] { return !audio->isPlaying(2); }));
  EXPECT_TRUE(audio->isPlaying(3));  // a loop keeps going
  audio->play(4, "second", 1.0f, false);
  EXPECT_EQ(audio->voices(), 2u);
  EXPECT_FALSE(audio->isPlaying(2));  // 4 has its voice now; stopping 2 must not cut 4
  audio->stop(2);
  EXPECT_TRUE(audio->isPlaying(4));
}

TEST_F(OpenAlAudioTest, WhenEveryVoiceIsBusyTheOldestOneShotGivesWay) {
  auto audio = OpenAlAudio::open(dir_, log_);
  ASSERT_NE(audio, nullptr);
  audio->play(1, "second", 1.0f, true);
  // With the loop of source 1 these fill the last voice. Each one-shot lasts a second, so none is
  // expected to end before source 100 asks for a voice.
  for (uint64_t s = 2; s <= OpenAlAudio::kMaxVoices; ++s) audio->play(s, "second", 1.0f, false);
  ASSERT_EQ(audio->voices(), OpenAlAudio::kMaxVoices);
  audio->play(100, "second", 1.0f, false);
  EXPECT_EQ(audio->voices(), OpenAlAudio::kMaxVoices);
  EXPECT_TRUE(audio->isPlaying(100));
  EXPECT_TRUE(audio->isPlaying(1));  // the loop was older, but loops are never cut
  EXPECT_FALSE(audio->isPlaying(2));
  EXPECT_TRUE(audio->isPlaying(3));
}

TEST_F(OpenAlAudioTest, BadOrMissingClipsLogOnceAndStaySilent) {
  auto audio = OpenAlAudio::open(dir_, log_);
  ASSERT_NE(audio, nullptr);
  // Three rounds, so a failure that was not remembered would be logged three times and break the
  // counts below.
  for (int i = 0; i < 3; ++i) {
    audio->play(1, "broken", 1.0f, false);
    audio->play(2, "missing", 1.0f, true);
    audio->play(3, "../escape", 1.0f, true);
  }
  EXPECT_FALSE(audio->isPlaying(1));
  EXPECT_FALSE(audio->isPlaying(2));
  // Half a second is the length given for a clip that cannot be read.
  EXPECT_EQ(audio->clipSeconds("broken"), 0.5f);
  EXPECT_EQ(audio->clipSeconds("missing"), 0.5f);
  EXPECT_EQ(linesWith("broken.wav: "), 1u);
  EXPECT_EQ(linesWith("missing.wav: "), 1u);
  EXPECT_EQ(linesWith("\"../escape\" is not a plain name"), 1u);

  // A source whose new clip is silent no longer sounds the old one.
  audio->play(4, "second", 1.0f, true);
  audio->play(4, "missing", 1.0f, true);
  EXPECT_FALSE(audio->isPlaying(4));
}

TEST_F(OpenAlAudioTest, PauseHoldsLoopsAndDropsLateOneShots) {
  for (bool devicePause : {true, false}) {
    SCOPED_TRACE(devicePause ? "device pause" : "source pause");
    auto audio = OpenAlAudio::open(dir_, log_);
    ASSERT_NE(audio, nullptr);
    // Both ways of pausing must look the same from outside, so the expectations below are shared.
    if (!devicePause) audio->pauseSourcesOnly();
    audio->play(1, "second", 1.0f, true);
    audio->play(4, "second", 1.0f, false);
    // Stopped before the pause, so the resume must not bring it back.
    audio->stop(4);
    audio->pause(true);
    EXPECT_TRUE(audio->isPlaying(1));
    // A one-shot asked for during the pause is dropped, while the loop asked for next is kept and
    // sounds after the resume.
    audio->play(2, "second", 1.0f, false);
    EXPECT_FALSE(audio->isPlaying(2));
    audio->play(3, "second", 1.0f, true);
    audio->pause(false);
    EXPECT_TRUE(audio->isPlaying(1));
    EXPECT_TRUE(audio->isPlaying(3));
    EXPECT_FALSE(audio->isPlaying(2));
    EXPECT_FALSE(audio->isPlaying(4));  // resuming wakes only what the pause held
  }
}

TEST(OpenAlSilent, ClipsLastAsLongAsTheirFiles) {
  const SilentAudio silent(SM_TEST_CONTENT_DIR);
  PcmClip win;
  ASSERT_TRUE(readWavFile(clipFile(SM_TEST_CONTENT_DIR, "win"), &win, nullptr));
  EXPECT_FLOAT_EQ(silent.clipSeconds("win"), win.seconds());
  EXPECT_EQ(silent.clipSeconds("missing"), 0.5f);
  // Without a content folder there is no file to measure, so even a clip that ships gets the half
  // second.
  EXPECT_EQ(SilentAudio().clipSeconds("win"), 0.5f);
}

}  // namespace
}  // namespace sm
