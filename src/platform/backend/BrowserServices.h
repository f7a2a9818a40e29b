// The services of the browser build: links open in a new tab, the platform's name, and
// the sound output it is given. Ads and the review sheet are the local stand-ins.
#pragma once

#include <memory>

#include "platform/Services.h"

namespace sm {

class BrowserServices : public Services {
 public:
  BrowserServices(Log& log, std::unique_ptr<AudioOutput> audio)
      : log_(log), owned_(std::move(audio)), audio_(*owned_) {}
  bool openUrl(std::string_view url) override;
  std::string platformName() const override { return "Web"; }
  AudioOutput& audio() override { return audio_; }

 private:
  Log& log_;
  std::unique_ptr<AudioOutput> owned_;
  AudioOutput& audio_;
};

}  // namespace sm
