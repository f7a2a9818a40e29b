/*
 * Finger ids are handed out and freed here, and pointers are looked up by scanning the list in
 * order.
 */
#include "platform/Input.h"

#include <algorithm>

namespace sm {

// A repeated down keeps the finger's id. With ids 1 and 2 taken the next finger gets 3, but once 1
// is lifted the next new finger gets 1 again.
int FingerIds::down(long long finger) {
  if (int id = find(finger); id >= 0) return id;
  int id = kMousePointer + 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Slot& s) { return s.id == id; }))
    ++id;
  fingers_.push_back({finger, id});
  return id;
}

int FingerIds::find(long long finger) const {
  for (const Slot& s : fingers_)
    if (s.finger == finger) return s.id;
  return -1;
}

int FingerIds::up(long long finger) {
  // Looked up before the slot is erased, or the id to return would be lost.
  const int id = find(finger);
  std::erase_if(fingers_, [&](const Slot& s) { return s.finger == finger; });
  return id;
}

std::vector<int> FingerIds::takeAll() {
  std::vector<int> ids;
  for (const Slot& s : fingers_) ids.push_back(s.id);
  fingers_.clear();
  return ids;
}

bool Input::pointerHeld() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const PointerState& p) { return p.held; });
}

bool Input::pointerHeld(int pointer) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const PointerState& p) { return p.id == pointer && p.held; });
}

PointerState* Input::state(int pointer) {
  for (PointerState& p : pointers_)
    if (p.id == pointer) return &p;
  return nullptr;
}

}  // namespace sm
