/*
 * Redraws the star row from one stored rating whenever the sheet resets or a star is tapped.
 */
#include "platform/ReviewSheet.h"

#include <algorithm>

namespace sm {

SM_REGISTER(ReviewSheet) {
  SM_FIELDS(c, stars, litColor, unlitColor);
  SM_OPS(c, Rate, NotNow, Submit);
}

void ReviewSheet::reset() {
  rating_ = int(stars.size());
  paint();
}

void ReviewSheet::Rate(int count) {
  // With no stars the upper bound stays 1, keeping clamp's range valid.
  rating_ = std::clamp(count, 1, std::max(1, int(stars.size())));
  paint();
}

void ReviewSheet::paint() {
  for (size_t i = 0; i < stars.size(); ++i)
    if (Image* star = stars[i].get()) star->color = int(i) < rating_ ? litColor : unlitColor;
}

}  // namespace sm
