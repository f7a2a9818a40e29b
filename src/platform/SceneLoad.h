// One scene load under way, in steps the world runs one a frame while the current scene
// plays on: read (the scene index, the scene file and its prefabs), build (a fixed number
// of objects a step), fields (a fixed number of components a step), check, then switch,
// which the world does itself. Fixed amounts of work, not time, so a load takes the same
// frames on every machine and a run stays deterministic.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/SceneLoader.h"

namespace sm {

class World;

class SceneLoad {
 public:
  // About 2 ms a step on a desktop core, several times that on a phone: a step fits in a
  // frame beside the scene that plays on. Every step is a frame, so smaller steps would
  // only make the player wait longer: the store level takes 11 frames.
  static constexpr size_t kObjectsPerStep = 500;
  static constexpr size_t kFieldSetsPerStep = 1000;

  enum class Step { Read, Build, Fields, Check, Switch };

  SceneLoad(World& world, std::string scene);
  const std::string& scene() const { return scene_; }
  Step next() const { return next_; }
  // Runs the next step short of the switch. False with the message of what is wrong: an
  // unknown scene, or a file, object and field.
  bool runStep(std::string* error);
  // Steps done over steps planned: 0 until the file is read, 1 once only the switch is
  // left, so a bar drawn from it is full on the last frame before the new scene.
  float progress() const;
  // Null until the read step has run.
  ContentLoader* content() const { return content_.get(); }

 private:
  World& world_;
  std::string scene_;
  Step next_ = Step::Read;
  std::unique_ptr<ContentLoader> content_;
  size_t stepsPlanned_ = 0;
  size_t stepsDone_ = 0;
};

}  // namespace sm
