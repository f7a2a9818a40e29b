// A process-wide static field seen through the class table's codecs, so tooling can list,
// show and set the shared game state the same way it does component fields.
#pragma once

#include "platform/Registry.h"

namespace sm {

struct StaticField {
  const char* name;
  const sm::FieldType* type;
  void* address;
};

}  // namespace sm
