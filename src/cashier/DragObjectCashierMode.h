// The till's checkout behaviour. It sits on every good of the customer's cart at once: the
// pressed good (told by `namee`) glides onto the highest free counter place, and once the
// cart is empty every good gets a fresh behaviour for scanning. A good dragged over the
// scanner's glow shows its scan picture, adds its price to the bill and, with every good
// pressed since, glides to the final place; the last scan brings on the calculator.
#pragma once

#include <string>

#include "platform/Component.h"
#include "shopping/Checkout.h"

class CashierModeAI;
class Collisionscript;

class DragObjectCashierMode : public sm::Component {
  SM_COMPONENT(DragObjectCashierMode)
 public:
  sm::Ref<CashierModeAI> _cashierAI;
  sm::Ref<Collisionscript> _collscript;  // the customer whose goods these are
  float lerptime = 10.0f;
  std::string scanname;
  sm::ObjectRef temp;  // the scan picture found at the last scan
  std::string namee;   // the good's own name once pressed; only a pressed good glides

  void Awake();
  void Update();
  void OnMouseDown();
  void OnMouseDrag();
  void OnMouseUp();
  void OnTriggerEnter(sm::GameObject& other);

  void quickfalsedrag();
  void callscansound();
  void falsedrag();
  void truedrag();

 private:
  bool pressed() const;
  void unloadGlide();
  void finalGlide();
  // Every good of the cart with one fresh behaviour, the cart itself none.
  void freshBehaviours();
  CashierModeAI* cashier();

  ItemGrip grip_;  // the press's offset (mOffset) and screen depth (mZCoord)
  sm::vec3 temppos{0.0f};
  bool reportedTarget_ = false;  // a missing glide target is logged once, not every frame
  // The finger on this good was taken at its press. One pressed while another glided was
  // refused: its release must not lock the goods for a glide nobody will make.
  bool held_ = false;
};
