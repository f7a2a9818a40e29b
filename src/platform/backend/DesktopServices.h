// The services of a desktop (or phone) build: the system browser, the platform's name and
// the sound output it is given (OpenAlAudio, or SilentAudio when no device opens). Ads and
// the review sheet are the local stand-ins every Services has; a phone build overrides
// ads() and review() with its network library's.
#pragma once

#include <memory>

#include "platform/Services.h"

namespace sm {

class DesktopServices : public Services {
 public:
  DesktopServices(Log& log, AudioOutput& audio) : log_(log), audio_(audio) {}
  DesktopServices(Log& log, std::unique_ptr<AudioOutput> audio)
      : log_(log), owned_(std::move(audio)), audio_(*owned_) {}
  bool openUrl(std::string_view url) override;
  std::string platformName() const override;
  AudioOutput& audio() override { return audio_; }

 private:
  Log& log_;
  std::unique_ptr<AudioOutput> owned_;
  AudioOutput& audio_;
};

}  // namespace sm
