/*
 * Start launches a routine that waits, then destroys the whole object, not just this component.
 */
#include "shopping/Destroy.h"

#include "platform/World.h"

SM_REGISTER(Destroy) {}

void Destroy::Start() {
  StartRoutine(removeLater());
}

sm::Routine Destroy::removeLater() {
  co_await sm::WaitSeconds{kDelaySeconds};
  world().destroy(&gameObject());
}
