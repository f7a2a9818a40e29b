/*
 * Turns a RIFF/WAVE file into a PcmClip, or into a refusal with a reason. Data flows from
 * readWavFile, which limits the size and loads the bytes, to parseWav, which walks the chunks and
 * validates the format before it copies samples. The format chunk must come before the data chunk,
 * since the frame size it gives decides how many sample bytes are kept. `out` is written only on
 * success, so a caller's old clip survives a failure. clipFile stands apart and only builds the
 * path for a clip name.
 */
#include "platform/backend/WavFile.h"

#include <cstring>
#include <fstream>

namespace sm {
namespace {

// Larger than any clip we make by far; a file this big is a mistake, not a sound.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
  // Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 as a plain int
  // would reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool isId(const uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}
// Unprintable bytes become '?', so a corrupt chunk id still gives a readable one-line message.
std::string idText(const uint8_t* p) {
  std::string s(reinterpret_cast<const char*>(p), 4);
  for (char& c : s)
    if (c < 0x20 || c > 0x7e) c = '?';
  return "\"" + s + "\"";
}
// Returns false so that callers can report and leave in one statement; a null `error` drops the
// reason.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

// 16-bit stereo has 2 * 2 = 4 bytes a frame, so 8 bytes are 2 frames. A default clip has no frame
// size and gives 0 instead of dividing by zero.
size_t PcmClip::frames() const {
  const size_t frameBytes = static_cast<size_t>(channels) * (bitsPerSample / 8);
  return frameBytes ? samples.size() / frameBytes : 0;
}

float PcmClip::seconds() const {
  return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
}

bool parseWav(std::span<const uint8_t> bytes, PcmClip* out, std::string* error) {
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 12) return fail(error, "too short for a RIFF header");
  if (!isId(b, "RIFF") || !isId(b + 8, "WAVE")) return fail(error, "not a RIFF/WAVE file");
  // The RIFF size field is left as it is: writers that stream often get it wrong, and every
  // chunk is checked against the real end of the data instead.
  PcmClip clip;
  bool haveFormat = false;
  size_t frameBytes = 0;
  size_t pos = 12;
  // `pos` never passes `size`, because each length is checked before it is added, so this unsigned
  // subtraction cannot wrap.
  while (size - pos >= 8) {
    const uint8_t* id = b + pos;
    const uint32_t length = le32(b + pos + 4);
    pos += 8;
    if (length > size - pos)
      return fail(error, idText(id) + " chunk runs past the end of the file");
    const uint8_t* body = b + pos;
    if (isId(id, "fmt ")) {
      if (length < 16) return fail(error, "format chunk too short");
      uint16_t tag = le16(body);
      // The extensible header keeps the real format tag in the first two bytes of the GUID at
      // offset 24. With fewer than 40 bytes the tag stays as it is and is refused below.
      if (tag == kFormatExtensible && length >= 40) tag = le16(body + 24);  // sub-format GUID
      const uint16_t channels = le16(body + 2);
      const uint32_t rate = le32(body + 4);
      const uint16_t align = le16(body + 12);
      const uint16_t bits = le16(body + 14);
      if (tag != kFormatPcm)
        return fail(error, "format " + std::to_string(tag) + " is not integer PCM");
      if (channels != 1 && channels != 2)
        return fail(error, std::to_string(channels) + " channels (1 or 2 play)");
      if (bits != 8 && bits != 16)
        return fail(error, std::to_string(bits) + " bits a sample (8 or 16 play)");
      if (rate < 1000 || rate > 192000)
        return fail(error, "sample rate " + std::to_string(rate) + " out of range");
      frameBytes = static_cast<size_t>(channels) * (bits / 8);
      if (align != frameBytes)
        return fail(error, "block size does not match the channels and bits");
      clip.sampleRate = static_cast<int>(rate);
      clip.channels = channels;
      clip.bitsPerSample = bits;
      haveFormat = true;
    } else if (isId(id, "data")) {
      // Also keeps the division below from running with a frame size of 0.
      if (!haveFormat) return fail(error, "samples come before the format chunk");
      // A torn last frame is dropped rather than fed to the device as half a sample.
      const size_t whole = length / frameBytes * frameBytes;
      // Less than one frame rounds down to nothing: 3 bytes of 16-bit stereo give 3 / 4 * 4 = 0.
      if (whole == 0) return fail(error, "no samples");
      clip.samples.assign(body, body + whole);
      if (out) *out = std::move(clip);
      return true;
    }
    pos += length;
    if (length % 2 && pos < size) ++pos;  // chunks are padded to even sizes
  }
  return fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

bool readWavFile(const std::filesystem::path& path, PcmClip* out, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail(error, "cannot read it (" + ec.message() + ")");
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) return fail(error, "too large for a sound clip");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return fail(error, "cannot read it");
  return parseWav(bytes, out, error);
}

std::filesystem::path clipFile(const std::filesystem::path& contentDir, std::string_view clip) {
  if (clip.empty()) return {};
  // Dots and slashes are not in the accepted set, so "../x" yields an empty path while "door_1"
  // yields audio/door_1.wav under the content folder.
  for (char c : clip) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain) return {};
  }
  return contentDir / "audio" / (std::string(clip) + ".wav");
}

}  // namespace sm
