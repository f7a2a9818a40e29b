// A camera behind and above the object tagged "Player": it turns smoothly toward the
// player's heading, eases toward a height above the player, keeps a fixed horizontal
// distance behind and looks at the player's position.
// Additions the content may use: the look point may lie `lookAhead` metres beyond the
// player along the camera's heading (more of the store ahead, less floor); a wall or shelf
// between the player and the camera pulls the camera in front of it, so the player is never
// hidden; the first frame may stand at once behind the player, and the look may tip so the
// player and its cart stay whole in the frame however near the camera is pulled.
#pragma once

#include "platform/Component.h"

class SmoothFollowCS : public sm::Component {
  SM_COMPONENT(SmoothFollowCS)
 public:
  sm::ObjectRef target;  // looked up anew every frame, so content need not set it
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;
  float lookAhead = 0;       // metres; 0 looks at the player itself
  bool pullIn = true;        // in front of a wall or shelf hiding the player
  float eyeHeight = 1.2f;    // where on the player the view must reach, above its feet
  float pullOutDamping = 3;  // 1/s; pulled in at once, eased back out
  // Above the player's feet, a height over the shelves and under the walls: a wall met there
  // between the player and the camera's spot keeps the camera on the player's side of it,
  // even where the view would pass over its top. 0 leaves it out.
  float wallProbe = 0;
  // The first frame with a player stands at once at its heading and height: the level opens
  // on the view it is played in, not on a swing from wherever the camera was placed.
  bool settleAtStart = false;
  // Metres around the player's feet (its cart) and up to `wholeHeight` kept inside the frame
  // by `frameMargin` degrees, the look tipped down or up as little as that takes. 0 leaves
  // the look where `lookAhead` puts it.
  float keepWhole = 0;
  float wholeHeight = 1.9f;
  float frameMargin = 3;

 private:
  void LateUpdate();
  // The camera's height as the follow computes it, kept apart from where a pull-in put it,
  // so the easing does not start from the pulled-in height.
  float followHeight_ = 0;
  bool pulled_ = false;
  float reach_ = 1;  // the part of the way from the player's eye to the camera kept
  bool settled_ = false;
};
