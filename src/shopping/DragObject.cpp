#include "shopping/DragObject.h"

#include "shopping/MainScript.h"

// The carried-goods handler is registered once its class is in the build.
SM_REGISTER(DragObject) {
  c.field("_mainScript", &DragObject::_mainScript)
      .field("lerptime", &DragObject::lerptime)
      .field("scanname", &DragObject::scanname)
      .field("temp", &DragObject::temp)
      .op("quickfalsedrag", &DragObject::quickfalsedrag)
      .op("callscansound", &DragObject::callscansound)
      .op("falsedrag", &DragObject::falsedrag);
}

void DragObject::Awake() {}
void DragObject::Update() {}
void DragObject::OnMouseDown() {}
void DragObject::OnMouseDrag() {}
void DragObject::OnMouseUp() {}
void DragObject::OnTriggerEnter(sm::GameObject&) {}
void DragObject::quickfalsedrag() {}
void DragObject::callscansound() {}
void DragObject::falsedrag() {}
float DragObject::sumPrices(int, sm::Log*) { return 0.0f; }
std::string DragObject::scanPictureName(const std::string& itemName) { return itemName; }
sm::vec3 DragObject::pointerWorldPoint() const { return sm::vec3(0.0f); }
void DragObject::unloadStep() {}
void DragObject::finalStep() {}
