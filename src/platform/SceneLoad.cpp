/*
 * Carries one scene load forward a slice at a time. Each runStep call hands the ContentLoader made
 * in the read step one portion of work, and next_ moves on once the loader says that phase is
 * complete. A failed step returns before next_ or the step count changes. At Switch a call does
 * nothing more.
 */
#include "platform/SceneLoad.h"

#include <algorithm>

#include "platform/World.h"

namespace sm {

namespace {
// Rounds up, so 1200 objects at 500 a step plan 3 steps. No work still plans 1, because the build
// and fields phases each take a step even when empty.
size_t slices(size_t work, size_t perStep) {
  return std::max<size_t>(1, (work + perStep - 1) / perStep);
}
}  // namespace

SceneLoad::SceneLoad(World& world, std::string scene) : world_(world), scene_(std::move(scene)) {}

bool SceneLoad::runStep(std::string* error) {
  switch (next_) {
    case Step::Read: {
      std::filesystem::path file;
      if (!world_.sceneFile(scene_, &file, error)) return false;
      content_ = std::make_unique<ContentLoader>(world_, file);
      if (!content_->read(error)) return false;
      stepsPlanned_ = 1 + slices(content_->objectCount(), kObjectsPerStep) +
                      slices(content_->fieldSetCount(), kFieldSetsPerStep) + 1;
      next_ = Step::Build;
      break;
    }
    case Step::Build:
      if (!content_->build(kObjectsPerStep, error)) return false;
      if (content_->built()) next_ = Step::Fields;
      break;
    case Step::Fields:
      if (!content_->setFields(kFieldSetsPerStep, error)) return false;
      if (content_->fieldsSet()) next_ = Step::Check;
      break;
    case Step::Check:
      if (!content_->check(error)) return false;
      next_ = Step::Switch;
      break;
    case Step::Switch:
      return true;
  }
  ++stepsDone_;
  return true;
}

float SceneLoad::progress() const {
  if (next_ == Step::Switch) return 1.0f;
  if (stepsPlanned_ == 0) return 0.0f;
  // The plan counts from the file, so only a mistake found on the way can outrun it, and
  // that ends the load.
  return std::min(0.99f, float(stepsDone_) / float(stepsPlanned_));
}

}  // namespace sm
