// What the game asks of the device around it. The window backend supplies real ones; the
// headless ones log what they would do, so runs stay deterministic and testable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sm {

class Log;
class World;
class AdService;
class ReviewService;
class AdStandIn;
class ReviewStandIn;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(uint64_t source, const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(uint64_t source) = 0;
  virtual void setVolume(uint64_t source, float volume) = 0;
  // Length of a clip in seconds; how long a non-looping source counts as playing.
  virtual float clipSeconds(const std::string& clip) const = 0;
  // Everything sounding holds its place until let go (an ad screen over the game).
  virtual void pause(bool paused) {}
};

// Web and store addresses (https, http, market, itms-apps): the only ones the device's
// services open, so a content file cannot start programs or open files.
bool isOpenableAddress(std::string_view address);

class Services {
 public:
  Services();
  virtual ~Services();
  // Opens an address in the system browser or store, without a shell. False if it failed.
  virtual bool openUrl(std::string_view url) = 0;
  virtual std::string platformName() const = 0;
  virtual AudioOutput& audio() = 0;
  // The advertising and in-app review services. Here the local stand-ins (AdStandIn.h,
  // ReviewStandIn.h); a phone build returns its network library's instead.
  virtual AdService& ads();
  virtual ReviewService& review();
  // The world these services answer through, as it starts and, with null, as it ends.
  virtual void attach(World* world);

  AdStandIn& adStandIn() { return *adStandIn_; }
  ReviewStandIn& reviewStandIn() { return *reviewStandIn_; }

 private:
  std::unique_ptr<AdStandIn> adStandIn_;
  std::unique_ptr<ReviewStandIn> reviewStandIn_;
};

// Headless: no sound, addresses are logged as "open address <url>".
class HeadlessServices : public Services {
 public:
  explicit HeadlessServices(Log& log) : log_(log) {}
  bool openUrl(std::string_view url) override;
  std::string platformName() const override { return "Headless"; }
  AudioOutput& audio() override { return audio_; }

 private:
  class SilentAudio : public AudioOutput {
   public:
    void play(uint64_t, const std::string&, float, bool) override {}
    void stop(uint64_t) override {}
    void setVolume(uint64_t, float) override {}
    float clipSeconds(const std::string&) const override { return 0.5f; }
  };
  Log& log_;
  SilentAudio audio_;
};

}  // namespace sm
