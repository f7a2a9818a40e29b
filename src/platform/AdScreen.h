// The ad stand-in's full-screen ad, on the root of prefabs/ad_screen.json: what the player
// sees while an ad plays (the "Advertisement" label, the countdown, the close button once
// the ad may be closed, a rewarded ad's skip button) and the operations its buttons call,
// which go to the stand-in. The stand-in keeps the time; this only shows it.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sm {

class AdScreen : public Component {
  SM_COMPONENT(AdScreen)
 public:
  Ref<Text> countdown;  // "Close in 5" or "Reward in 5 s"; gone once the ad may close
  ObjectRef closeButton;
  ObjectRef skipButton;
  Ref<Image> progress;  // its fill is the share of the ad played
  Ref<Text> kind;       // what the ad is: "Sponsored", or a rewarded ad's terms, then its reward
  vec4 plainColor{0.39f, 0.43f, 0.45f, 1.0f};
  vec4 earnedColor{0.13f, 0.75f, 0.42f, 1.0f};

  enum class Press { Close, Skip, Click };
  std::function<void(Press)> onPress;  // the stand-in's; not content

  // How the screen looks `played` seconds into an ad of `length` seconds.
  void present(bool rewarded, float played, float length);
  static bool over(float played, float length);  // the ad may be closed

  void Close() { send(Press::Close); }
  void Skip() { send(Press::Skip); }
  void Click() { send(Press::Click); }

 private:
  void send(Press p) {
    if (onPress) onPress(p);
  }
};

}  // namespace sm
