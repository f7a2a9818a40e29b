// Things the backend shows or plays; headless, they only keep their state.
#pragma once

#include <map>
#include <string>

#include "platform/Component.h"

namespace sm {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane, Model };
template <>
struct EnumNames<MeshShape> {
  static constexpr std::array names{"Box", "Cylinder", "Sphere", "Capsule", "Plane", "Model"};
};

// Draws a primitive (unit size, scaled by the object) or a composed content model.
class MeshRenderer : public Component {
  SM_COMPONENT(MeshRenderer)
 public:
  MeshShape shape = MeshShape::Box;
  std::string model;  // content model name, for MeshShape::Model
  vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  // Refuses a shape with a corner of its unit box not finite or beyond kFarthestCollider:
  // the drawing's grids are sized by what they cover, as the contacts' are.
  std::string CheckContent();
};
// Sets the alpha of every mesh on `o` and under it, shown or not.
void setMeshAlpha(GameObject& o, float alpha);

// Simple authored motion with bool parameters. `clip` names a motion the backend knows
// ("pulse", "slide", "dip", "bob", "spin"); it plays while the component is enabled and,
// when `whileParameter` is set, while that parameter is true.
class Animator : public Component {
  SM_COMPONENT(Animator)
 public:
  std::string clip;
  std::string avatar;  // which character's body the motions drive
  std::string whileParameter;
  float speed = 1.0f;
  std::map<std::string, bool> parameters;
  void SetBool(const std::string& name, bool value) { parameters[name] = value; }
  bool GetBool(const std::string& name) const;
  bool playing() const;
  float phase = 0.0f;  // seconds the motion has played; the backend reads it
  void Update();
};

template <>
struct FieldCodec<std::map<std::string, bool>> : PlainCodec {
  static std::string name() { return "map of bool"; }
  static void read(std::map<std::string, bool>& f, const Json& v, RefResolver&);
  static void write(const std::map<std::string, bool>& f, Json& out);
  template <class M>
  static void remap(std::map<std::string, bool>&, M&) {}
};

// A burst or stream of simple sprites: flakes of `color`, or the content picture `sprite`
// names (platform/Pictures.h), which in the scene faces the camera.
class ParticleSystem : public Component {
  SM_COMPONENT(ParticleSystem)
 public:
  bool playOnAwake = false;
  bool loop = false;
  float duration = 2.0f;
  vec4 color{1.0f, 0.9f, 0.3f, 1.0f};
  std::string sprite;
  std::string CheckContent();  // the picture named is there and sound
  float rate = 30.0f;          // particles a second
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float elapsed() const { return elapsed_; }
  void Awake();
  void Update();

 private:
  bool playing_ = false;
  float elapsed_ = 0.0f;
};

// One sound. Non-looping sources count as playing for the clip's length.
class AudioSource : public Component {
  SM_COMPONENT(AudioSource)
 public:
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  void Play();  // each play logs "cue: CLIP"
  void Stop();
  bool isPlaying() const;
  int playCount = 0;  // times Play was called: tests and the scenario runner read it
  void Awake();
  void Update();
  void OnDisable();  // a hidden or disabled source falls silent
  void OnDestroy();

 private:
  bool playing_ = false;
  float left_ = 0.0f;
};
// Plays or stops a referenced source; one that is gone is left alone.
void play(const Ref<AudioSource>& source);
void stop(const Ref<AudioSource>& source);

}  // namespace sm
