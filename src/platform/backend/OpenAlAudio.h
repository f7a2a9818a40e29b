// Sound output on an OpenAL device: desktop now, and the browser build later, which has the
// same API. Sounds are flat (no positions): the game only mixes music, ambience and cues.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Services.h"

namespace sm {

class Log;

class OpenAlAudio : public AudioOutput {
 public:
  // Plenty for music, ambience and a burst of cues; phones and browsers give fewer sources
  // than desktops, and a failed alGenSources counts as this limit too.
  static constexpr size_t kMaxVoices = 32;

  // Null, after exactly one log line, when no device opens; the caller then goes silent
  // (SilentAudio). `deviceName` null is the system's default output.
  static std::unique_ptr<OpenAlAudio> open(const std::filesystem::path& contentDir, Log& log,
                                           const char* deviceName = nullptr);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // A clip that cannot be read logs one line naming its file, once, and stays silent.
  void play(uint64_t source, const std::string& clip, float volume, bool loop) override;
  void stop(uint64_t source) override;
  void setVolume(uint64_t source, float volume) override;
  float clipSeconds(const std::string& clip) const override;  // 0.5 for a clip that won't load

  // Focus lost: everything holds its place until it is back. One-shots asked for meanwhile
  // are dropped (they would be late); loops asked for start paused.
  void pause(bool paused) override;
  bool paused() const { return paused_; }
  // Pauses source by source, as on outputs without ALC_SOFT_pause_device (the browser's).
  // Only while not paused.
  void pauseSourcesOnly() { pauseDevice_ = nullptr, resumeDevice_ = nullptr; }

  bool isPlaying(uint64_t source) const;            // sounding, or held by pause
  size_t voices() const { return voices_.size(); }  // device sources made so far
  const std::string& deviceName() const { return deviceName_; }

 private:
  struct Clip {
    ALuint buffer = 0;  // 0: silent
    float seconds = 0.5f;
  };
  struct Voice {
    ALuint source = 0;
    uint64_t owner = 0;
    bool loop = false;
    uint64_t startedAt = 0;  // play() count, to find the oldest one-shot
  };

  OpenAlAudio(std::filesystem::path contentDir, Log& log, ALCdevice* device, ALCcontext* context);
  void makeCurrent() const;
  const Clip& clip(const std::string& name) const;
  Voice* voiceOf(uint64_t owner);
  const Voice* voiceOf(uint64_t owner) const;
  Voice* takeVoice();
  bool sounding(const Voice& v) const;

  std::filesystem::path contentDir_;
  Log& log_;
  ALCdevice* device_;
  ALCcontext* context_;
  std::string deviceName_;
  LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
  LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
  bool paused_ = false;
  uint64_t plays_ = 0;
  mutable std::unordered_map<std::string, Clip> clips_;
  std::vector<Voice> voices_;
};

// No device: nothing sounds, but clips last as long as they would on one (read from their
// files when a content folder is given, else 0.5 s), so the game keeps the same time.
class SilentAudio : public AudioOutput {
 public:
  explicit SilentAudio(std::filesystem::path contentDir = {})
      : contentDir_(std::move(contentDir)) {}
  void play(uint64_t, const std::string&, float, bool) override {}
  void stop(uint64_t) override {}
  void setVolume(uint64_t, float) override {}
  float clipSeconds(const std::string& clip) const override;
  void pause(bool) override {}

 private:
  std::filesystem::path contentDir_;
  mutable std::unordered_map<std::string, float> seconds_;
};

}  // namespace sm
