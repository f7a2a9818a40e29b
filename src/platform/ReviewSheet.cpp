#include "platform/ReviewSheet.h"

#include <algorithm>

namespace sm {

SM_REGISTER(ReviewSheet) {
  c.field("stars", &ReviewSheet::stars)
      .field("litColor", &ReviewSheet::litColor)
      .field("unlitColor", &ReviewSheet::unlitColor)
      .op("Rate", &ReviewSheet::Rate)
      .op("NotNow", &ReviewSheet::NotNow)
      .op("Submit", &ReviewSheet::Submit);
}

void ReviewSheet::reset() {
  rating_ = int(stars.size());
  paint();
}

void ReviewSheet::Rate(int count) {
  rating_ = std::clamp(count, 1, std::max(1, int(stars.size())));
  paint();
}

void ReviewSheet::paint() {
  for (size_t i = 0; i < stars.size(); ++i)
    if (Image* star = stars[i].get()) star->color = int(i) < rating_ ? litColor : unlitColor;
}

}  // namespace sm
