// Sound clips on disk: RIFF/WAVE files of integer PCM, the only kind the game ships. Read
// by hand so a bad file is refused with a reason instead of reaching the sound device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sm {

struct PcmClip {
  int sampleRate = 0;
  int channels = 0;              // 1 or 2
  int bitsPerSample = 0;         // 8 (unsigned) or 16 (signed, little-endian as in the file)
  std::vector<uint8_t> samples;  // whole frames only

  size_t frames() const;
  float seconds() const;
};

// False with a one-line reason when `bytes` is not a WAVE file the device can play as is.
bool parseWav(std::span<const uint8_t> bytes, PcmClip* out, std::string* error);
bool readWavFile(const std::filesystem::path& path, PcmClip* out, std::string* error);

// content/audio/<clip>.wav; empty for a name that could reach outside that folder.
std::filesystem::path clipFile(const std::filesystem::path& contentDir, std::string_view clip);

}  // namespace sm
