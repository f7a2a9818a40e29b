/*
 * Registers the components for drawn shapes, animation, particles and sound with the fields
 * content may set, and keeps their play state. Content checks return an empty string when all is
 * well and a message otherwise. Awake starts what is marked to play at once, and Update moves the
 * timers on by the world's frame time until an effect that doesn't loop runs out. Sounds also go
 * to the audio output, where the component's serial ties a later stop to its play.
 */
#include "platform/Scenery.h"

#include <cmath>
#include <string>

#include "platform/JsonText.h"
#include "platform/Physics.h"
#include "platform/Pictures.h"
#include "platform/World.h"

namespace sm {

SM_REGISTER(MeshRenderer) {
  SM_FIELDS(c, shape, model, color);
}

// Tests the eight corners of a unit cube centred on the object, after its transform. The bits of
// `corner` choose the signs of x, y and z: 5 is binary 101, giving (0.5, -0.5, 0.5). The finite
// test is needed as well as the limit because a NaN compares false with any bound.
std::string MeshRenderer::CheckContent() {
  const glm::mat4 m = gameObject().localToWorld();
  for (int corner = 0; corner < 8; ++corner) {
    const vec4 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                     corner & 4 ? 0.5f : -0.5f, 1.0f);
    const vec4 p = m * local;
    for (int axis = 0; axis < 3; ++axis)
      if (!std::isfinite(p[axis]) || std::fabs(p[axis]) > kFarthestCollider)
        return "a corner of the shape (position, rotation, scale) reaches " +
               std::to_string(p[axis]) + " m on an axis; drawn things stay within " +
               std::to_string(int(kFarthestCollider)) + " m of the origin";
  }
  return {};
}

SM_REGISTER(Animator) {
  SM_FIELDS(c, clip, whileParameter, speed, parameters);
}

SM_REGISTER(ParticleSystem) {
  SM_FIELDS(c, playOnAwake, loop, duration, color, sprite, rate);
  SM_OPS(c, Play, Stop);
}

std::string ParticleSystem::CheckContent() {
  // No sprite named is valid content, so there is nothing to look up.
  if (sprite.empty()) return {};
  const std::string& why = world().pictures().check(sprite);
  return why.empty() ? std::string() : "field \"sprite\": " + why;
}

SM_REGISTER(AudioSource) {
  SM_FIELDS(c, clip, volume, loop, playOnAwake);
  SM_OPS(c, Play, Stop);
}

// Frame times are summed in floats: a little slack makes a 2 s effect stepped at 1/60 s end on
// frame 120 rather than 121, whatever the rounding.
static constexpr float kTimeSlack = 1e-5f;

void FieldCodec<std::map<std::string, bool>>::read(std::map<std::string, bool>& f, const Json& v,
                                                   RefResolver& r) {
  if (!v.is_object()) throw FieldError("expected an object of names to true or false");
  // Filled aside and moved into `f` only at the end, so a bad value leaves the old map whole, and
  // a good read replaces it rather than merging.
  std::map<std::string, bool> out;
  for (auto& [name, value] : v.items()) {
    try {
      FieldCodec<bool>::read(out[name], value, r);
    } catch (const FieldError& e) {
      // Puts the entry's name before the message, so the error tells which of several entries was
      // wrong.
      throw FieldError("\"" + name + "\": " + e.what());
    }
  }
  f = std::move(out);
}

void FieldCodec<std::map<std::string, bool>>::write(const std::map<std::string, bool>& f,
                                                    Json& out) {
  out = Json(f);
}

// ---- Animator -----------------------------------------------------------------------------

bool Animator::GetBool(const std::string& name) const {
  // Looked up with find, not [], so a name that was never set reads as false and isn't added to
  // the map.
  auto it = parameters.find(name);
  return it != parameters.end() && it->second;
}

bool Animator::playing() const {
  return isActiveAndEnabled() && (whileParameter.empty() || GetBool(whileParameter));
}

void Animator::Update() {
  // The phase holds still while not playing and goes on from there afterwards; nothing here sets
  // it back to zero.
  if (playing()) phase += world().deltaTime();
}

// ---- ParticleSystem -----------------------------------------------------------------------

void ParticleSystem::Play() {
  playing_ = true;
  // Playing again while already running starts the time over.
  elapsed_ = 0.0f;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  elapsed_ += world().deltaTime();
  // A looping effect ends only through Stop(); a duration of 0 without loop ends at the first
  // Update.
  if (!loop && elapsed_ + kTimeSlack >= duration) playing_ = false;
}

// ---- AudioSource --------------------------------------------------------------------------

void AudioSource::Play() {
  // Counts every start, including one made while the sound is still playing.
  ++playCount;
  playing_ = true;
  // Every sound passes here, so the log tells which cue played when, on any output.
  world().log().line("cue: " + clip);
  AudioOutput& out = world().services().audio();
  left_ = out.clipSeconds(clip);
  out.play(serial(), clip, volume, loop);
}

void AudioSource::Stop() {
  playing_ = false;
  world().services().audio().stop(serial());
}

bool AudioSource::isPlaying() const {
  return playing_;
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Update() {
  // The countdown matters only to a sound that plays once; a looping one stays playing until
  // stopped.
  if (!playing_ || loop) return;
  left_ -= world().deltaTime();
  // Only the state changes here; the output isn't told to stop, so a clip's last moments aren't
  // cut off.
  if (left_ <= kTimeSlack) playing_ = false;
}

void AudioSource::OnDisable() {
  // A sound whose countdown has already run out is not stopped at the output.
  if (playing_) Stop();
}

void AudioSource::OnDestroy() {
  // The output may still be sounding a tail or a loop; the source it belongs to is gone.
  world().services().audio().stop(serial());
  playing_ = false;
}

// A reference that finds no source makes this do nothing, as in stop() below.
void play(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Play();
}

void stop(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Stop();
}

// Sets the alpha outright rather than scaling it, leaving red, green and blue alone. Objects
// without a mesh are passed through, so meshes deeper down are still reached.
void setMeshAlpha(GameObject& o, float alpha) {
  if (auto* mesh = o.get<MeshRenderer>()) mesh->color.w = alpha;
  for (size_t i = 0; i < o.childCount(); ++i) setMeshAlpha(*o.child(i), alpha);
}

}  // namespace sm
