/*
 * Plays the game's clips on one OpenAL device and context, and gives a silent output that only
 * reports clip lengths. open makes the device and context and hands both to the object, which
 * closes them in its destructor. play loads a clip through a cache on first use, then sets it on
 * the voice its owner already holds or on one from takeVoice. Voices are reused once they stop and
 * deleted only at the end, so stop and setVolume find a sound by the owner last written to its
 * voice. AL calls act on whichever context is current, so public methods that touch sources call
 * makeCurrent first.
 */
#include "platform/backend/OpenAlAudio.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/backend/WavFile.h"

namespace sm {
namespace {

// Must equal the default of OpenAlAudio::Clip::seconds, so a clip that won't load lasts as long
// here as on a device.
constexpr float kMissingClipSeconds = 0.5f;

// std::clamp lets NaN through, so anything not finite becomes silence first; 1.7 is cut to 1 and
// -0.2 to 0.
float gain(float volume) {
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

// Any channel count but 1 is taken as stereo and any depth but 8 as 16 bits, so the clip must have
// one of these four layouts.
ALenum formatOf(const PcmClip& c) {
  if (c.channels == 1) return c.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return c.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// alcGetError also clears the error, so a reason can be read only once. A null device asks about a
// failed alcOpenDevice.
std::string alcErrorText(ALCdevice* device) {
  const ALCenum e = alcGetError(device);
  const ALCchar* s = e == ALC_NO_ERROR ? nullptr : alcGetString(device, e);
  return s ? s : "no reason given";
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(const std::filesystem::path& contentDir, Log& log,
                                               const char* deviceName) {
  const std::string wanted = deviceName ? "\"" + std::string(deviceName) + "\"" : "default output";
  ALCdevice* device = alcOpenDevice(deviceName);
  if (!device) {
    log.line("no sound device (cannot open the " + wanted + ": " + alcErrorText(nullptr) +
             "); the game runs silent");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // Read before the clean-up: a closed device can no longer be asked.
    const std::string why = alcErrorText(device);
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log.line("no sound device (no context on the " + wanted + ": " + why +
             "); the game runs silent");
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(contentDir, log, device, context));
}

// Takes over the device and context. The context must already be current, as open leaves it,
// because alDistanceModel acts on the current one.
OpenAlAudio::OpenAlAudio(std::filesystem::path contentDir, Log& log, ALCdevice* device,
                         ALCcontext* context)
    : contentDir_(std::move(contentDir)), log_(log), device_(device), context_(context) {
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  deviceName_ = name ? name : "?";
  if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
    pauseDevice_ =
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
    resumeDevice_ =
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    // Both or neither: pause tests only pauseDevice_ before it calls either one.
    if (!pauseDevice_ || !resumeDevice_) pauseDevice_ = nullptr, resumeDevice_ = nullptr;
  }
  alDistanceModel(AL_NONE);
  log_.line("sound output on " + deviceName_);
}

OpenAlAudio::~OpenAlAudio() {
  makeCurrent();
  // Sources go before buffers, as AL refuses to delete a buffer that a source still holds.
  for (const Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (const auto& [name, c] : clips_)
    if (c.buffer) alDeleteBuffers(1, &c.buffer);
  // A context must not be current when it is destroyed.
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void OpenAlAudio::makeCurrent() const {
  // Cheap, and keeps a second output (tests, a device switch) from drawing on the wrong one.
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// The reference stays valid while more clips load, because unordered_map never moves its elements.
// A failure leaves the entry at buffer 0 and 0.5 s, which play treats as silent.
const OpenAlAudio::Clip& OpenAlAudio::clip(const std::string& name) const {
  auto found = clips_.find(name);
  if (found != clips_.end()) return found->second;
  Clip& c = clips_[name];  // a failure is remembered too, so it is logged once
  const std::filesystem::path file = clipFile(contentDir_, name);
  if (file.empty()) {
    log_.line("sound clip \"" + name + "\" is not a plain name; it stays silent");
    return c;
  }
  PcmClip pcm;
  std::string error;
  if (!readWavFile(file, &pcm, &error)) {
    log_.line("sound clip " + file.string() + ": " + error + "; it stays silent");
    return c;
  }
  // WAV samples are little-endian and AL wants the machine's own byte order.
  if constexpr (std::endian::native == std::endian::big) {
    if (pcm.bitsPerSample == 16)
      for (size_t i = 0; i + 1 < pcm.samples.size(); i += 2)
        std::swap(pcm.samples[i], pcm.samples[i + 1]);
  }
  makeCurrent();
  // Drops an error left by an earlier call, which would otherwise be blamed on alGenBuffers.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() == AL_NO_ERROR) {
    alBufferData(buffer, formatOf(pcm), pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size()), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      buffer = 0;
    }
  }
  if (!buffer) {
    log_.line("sound clip " + file.string() + ": the device refused it; it stays silent");
    return c;
  }
  c.buffer = buffer;
  c.seconds = pcm.seconds();
  return c;
}

// A paused voice counts as sounding, so takeVoice does not give away a voice that pause is
// holding.
bool OpenAlAudio::sounding(const Voice& v) const {
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// A finished voice keeps its owner until play hands it to another, so the voice found may be
// silent.
OpenAlAudio::Voice* OpenAlAudio::voiceOf(uint64_t owner) {
  for (Voice& v : voices_)
    if (v.owner == owner) return &v;
  return nullptr;
}

const OpenAlAudio::Voice* OpenAlAudio::voiceOf(uint64_t owner) const {
  return const_cast<OpenAlAudio*>(this)->voiceOf(owner);
}

// Tries a stopped voice, then a new source, then the oldest one-shot; null when there is none to
// cut, as when every voice loops. Use the pointer at once, since a later push_back may move the
// vector. The caller sets owner, loop and startedAt.
OpenAlAudio::Voice* OpenAlAudio::takeVoice() {
  for (Voice& v : voices_)
    if (!sounding(v)) return &v;
  if (voices_.size() < kMaxVoices) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
      voices_.push_back({source});
      return &voices_.back();
    }
  }
  // Every voice is busy: cut the oldest one-shot. Loops are music and ambience, never cut.
  Voice* oldest = nullptr;
  for (Voice& v : voices_)
    if (!v.loop && (!oldest || v.startedAt < oldest->startedAt)) oldest = &v;
  if (oldest) alSourceStop(oldest->source);
  return oldest;
}

void OpenAlAudio::play(uint64_t source, const std::string& clipName, float volume, bool loop) {
  makeCurrent();
  const Clip& c = clip(clipName);
  Voice* v = voiceOf(source);
  // Comes before the early returns, so asking for a silent or dropped clip still ends the owner's
  // old sound. AL also refuses a new buffer on a source that is playing or paused.
  if (v) alSourceStop(v->source);  // playing again starts over, as a source has one voice
  if (!c.buffer || (paused_ && !loop)) return;
  if (!v) v = takeVoice();
  if (!v) return;
  v->owner = source;
  v->loop = loop;
  v->startedAt = ++plays_;
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(c.buffer));
  alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(v->source, AL_GAIN, gain(volume));
  alSourcePlay(v->source);
  // A paused device already holds the new loop; without one its source is paused here, and
  // pause(false) starts it again.
  if (paused_ && !pauseDevice_) alSourcePause(v->source);
}

void OpenAlAudio::stop(uint64_t source) {
  makeCurrent();
  if (Voice* v = voiceOf(source)) alSourceStop(v->source);
}

void OpenAlAudio::setVolume(uint64_t source, float volume) {
  makeCurrent();
  if (Voice* v = voiceOf(source)) alSourcef(v->source, AL_GAIN, gain(volume));
}

float OpenAlAudio::clipSeconds(const std::string& clipName) const {
  return clip(clipName).seconds;
}

bool OpenAlAudio::isPlaying(uint64_t source) const {
  makeCurrent();
  const Voice* v = voiceOf(source);
  return v && sounding(*v);
}

void OpenAlAudio::pause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  makeCurrent();
  if (pauseDevice_) {
    paused ? pauseDevice_(device_) : resumeDevice_(device_);
    return;
  }
  // Without the device pause, only sources this pause held are resumed: nothing else in the
  // game pauses a source.
  for (const Voice& v : voices_) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v.source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
  }
}

// Results are cached, failures included, so each name is looked up on disk at most once.
float SilentAudio::clipSeconds(const std::string& clip) const {
  auto found = seconds_.find(clip);
  if (found != seconds_.end()) return found->second;
  float s = kMissingClipSeconds;
  PcmClip pcm;
  const std::filesystem::path file =
      contentDir_.empty() ? std::filesystem::path() : clipFile(contentDir_, clip);
  if (!file.empty() && readWavFile(file, &pcm, nullptr)) s = pcm.seconds();
  seconds_[clip] = s;
  return s;
}

}  // namespace sm
