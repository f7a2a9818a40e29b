// The review stand-in's rate-this-app sheet, on the root of prefabs/review_sheet.json: five
// stars to tap (all lit at first), Not now and Submit. Its buttons' operations go to the
// stand-in, which closes the sheet and answers the game.
#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sm {

class ReviewSheet : public Component {
  SM_COMPONENT(ReviewSheet)
 public:
  std::vector<Ref<Image>> stars;  // left to right
  vec4 litColor{1.0f, 0.83f, 0.16f, 1.0f};
  vec4 unlitColor{0.87f, 0.9f, 0.91f, 1.0f};

  std::function<void(bool submitted, int stars)> onClose;  // the stand-in's; not content
  int rating() const { return rating_; }

  void reset();          // every star lit, as the sheet opens
  void Rate(int stars);  // 1 to the number of stars; lights that many
  void NotNow() { close(false); }
  void Submit() { close(true); }

 private:
  void paint();
  void close(bool submitted) {
    if (onClose) onClose(submitted, rating_);
  }
  int rating_ = 0;
};

}  // namespace sm
