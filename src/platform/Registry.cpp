/*
 * Keeps a table of class descriptions by name and converts field values between JSON and their C++
 * types. Registration puts a ClassInfo in the table; lookups then hand out its pointer, and the
 * find methods search that class's fields and operations. The codecs work in pairs: a read checks
 * the JSON's type and throws FieldError saying what it expected, while a write produces a form
 * that shows the current value. Operation arguments go another way: argumentFits reports a
 * mismatch through a string, and the argument readers rely on it having passed.
 */
#include "platform/Registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/JsonText.h"

namespace sm {

namespace {
// A function-local static is built on the first call, so a registration made during static
// initialisation finds the table ready whatever the order of the source files. The transparent
// std::less<> lets findClass search by string_view without making a string.
std::map<std::string, ClassInfo*, std::less<>>& table() {
  static std::map<std::string, ClassInfo*, std::less<>> classes;
  return classes;
}

// Integers are tested before numbers because is_number() is true for them too.
std::string kindOf(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a bool";
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "text";
  if (v.is_array()) return "an array";
  return "an object";
}

float readNumber(const Json& v, const char* what) {
  if (!v.is_number()) throw FieldError(std::string("expected ") + what + ", got " + kindOf(v));
  double d = v.get<double>();
  if (!std::isfinite(d)) throw FieldError(std::string("expected a finite ") + what);
  return static_cast<float>(d);
}

// Builds the vector apart and returns it, so a bad entry throws before the caller's field is
// assigned. The length must be exactly N.
template <int N>
glm::vec<N, float> readVector(const Json& v, const char* what) {
  if (!v.is_array() || v.size() != N)
    throw FieldError(std::string("expected ") + what + " as an array of " + std::to_string(N) +
                     " numbers, got " + kindOf(v));
  glm::vec<N, float> out;
  for (int i = 0; i < N; ++i) out[i] = readNumber(v[i], "number");
  return out;
}
}  // namespace

const FieldInfo* ClassInfo::findField(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::findOp(std::string_view n) const {
  for (const OpInfo& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Compares the address only, so the caller must pass the same pointer the operation was registered
// with.
const OpInfo* ClassInfo::findOpByKey(const void* key) const {
  for (const OpInfo& o : ops)
    if (o.key == key) return &o;
  return nullptr;
}

// Writes the reason only on a mismatch. An operation without an argument accepts JSON null alone,
// and 3.0 is no whole number here since it is stored as floating point.
bool argumentFits(const OpInfo& op, const Json& value, std::string* why) {
  switch (op.argument) {
    case OpArgument::None:
      if (value.is_null()) return true;
      *why = "operation \"" + op.name + "\" takes no argument";
      return false;
    case OpArgument::Text:
      if (value.is_string()) return true;
      *why = "operation \"" + op.name + "\" takes a text argument";
      return false;
    case OpArgument::Int:
      if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
          value.get<int64_t>() <= INT32_MAX)
        return true;
      *why = "operation \"" + op.name + "\" takes a whole-number argument";
      return false;
  }
  return false;
}

std::string textArgument(const Json& value) {
  return value.get<std::string>();
}

// The conversion to int checks no range itself; argumentFits must have accepted the value first.
int intArgument(const Json& value) {
  return value.get<int>();
}

Json writeField(const FieldType& type, const void* field) {
  Json out;
  type.write(field, out);
  return out;
}

const ClassInfo* findClass(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second;
}

// In name order, as the map is sorted, and so independent of the order of registration.
std::vector<const ClassInfo*> allClasses() {
  std::vector<const ClassInfo*> out;
  for (auto& [name, info] : table()) out.push_back(info);
  return out;
}

// Stores the pointer, not a copy: the ClassInfo must outlive its use through the table and have
// its name set beforehand. A second registration under the same name replaces the first.
void registerClassInfo(ClassInfo* info) {
  table()[info->name] = info;
}

// FieldInfo keeps the address of the field type, hence the static. The owner pointer is cast
// straight from void* to Component*, so callers must pass one that was made from a Component*.
void addCommonFields(ClassInfo& info) {
  // "enabled" goes through setEnabled, so content and tools switch it as code does.
  static const FieldType enabledType{
      &FieldCodec<bool>::name,
      [](void* owner, const Json& v, RefResolver& r) {
        bool on = true;
        FieldCodec<bool>::read(on, v, r);
        static_cast<Component*>(owner)->setEnabled(on);
      },
      [](const void* owner, Json& out) { out = static_cast<const Component*>(owner)->enabled(); },
      nullptr};
  // The accessor returns the owner itself instead of a member's address, which is how the two
  // functions above receive the whole component.
  info.fields.push_back(FieldInfo{
      "enabled", &enabledType, [](void* owner, const void*) -> void* { return owner; }, nullptr});
}

// Besides true and false, the integers 0 and 1 are accepted; 2 or 1.0 throws.
void FieldCodec<bool>::read(bool& f, const Json& v, RefResolver&) {
  if (v.is_boolean()) {
    f = v.get<bool>();
  } else if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1)) {
    f = v.get<int64_t>() == 1;
  } else {
    throw FieldError("expected true or false, got " + kindOf(v));
  }
}

void FieldCodec<bool>::write(bool f, Json& out) {
  out = f;
}

void FieldCodec<int>::read(int& f, const Json& v, RefResolver&) {
  if (!v.is_number_integer()) throw FieldError("expected an integer, got " + kindOf(v));
  int64_t x = v.get<int64_t>();
  // The JSON parser stores non-negative integers as unsigned, so a plain 5 comes through here and
  // passes the inner test. That test compares as uint64_t because a huge value could turn negative
  // as int64_t: 18446744073709551615 would look like -1.
  if (v.is_number_unsigned() || x < std::numeric_limits<int>::min() ||
      x > std::numeric_limits<int>::max()) {
    if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max()))
      x = int64_t(v.get<uint64_t>());
    else
      throw FieldError("integer out of range");
  }
  f = static_cast<int>(x);
}

void FieldCodec<int>::write(int f, Json& out) {
  out = f;
}

void FieldCodec<float>::read(float& f, const Json& v, RefResolver&) {
  f = readNumber(v, "a number");
}

void FieldCodec<float>::write(float f, Json& out) {
  out = f;
}

void FieldCodec<double>::read(double& f, const Json& v, RefResolver&) {
  if (!v.is_number()) throw FieldError("expected a number, got " + kindOf(v));
  f = v.get<double>();
  if (!std::isfinite(f)) throw FieldError("expected a finite number");
}

void FieldCodec<double>::write(double f, Json& out) {
  out = f;
}

void FieldCodec<std::string>::read(std::string& f, const Json& v, RefResolver&) {
  if (!v.is_string()) throw FieldError("expected text, got " + kindOf(v));
  f = v.get<std::string>();
}

void FieldCodec<std::string>::write(const std::string& f, Json& out) {
  out = f;
}

void FieldCodec<vec2>::read(vec2& f, const Json& v, RefResolver&) {
  f = readVector<2>(v, "a vector2");
}

void FieldCodec<vec2>::write(vec2 f, Json& out) {
  out = Json::array({f.x, f.y});
}

void FieldCodec<vec3>::read(vec3& f, const Json& v, RefResolver&) {
  f = readVector<3>(v, "a vector3");
}

void FieldCodec<vec3>::write(vec3 f, Json& out) {
  out = Json::array({f.x, f.y, f.z});
}

// A colour is hex text or an array of three or four numbers. Array entries are taken as they are,
// neither scaled nor clamped, while hex bytes are divided by 255.
void FieldCodec<vec4>::read(vec4& f, const Json& v, RefResolver&) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned value = 0;
      auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
      // from_chars stops at the first character that is no hex digit, so the end must be checked
      // too: "#12345g" parses five digits and is refused.
      if (ec == std::errc() && end == s.data() + s.size()) {
        // Six digits get an opaque alpha: "#ff8000" gives 0xff8000, then 0xff8000ff, read as about
        // (1, 0.5, 0, 1).
        if (s.size() == 7) value = (value << 8) | 0xffu;
        f = vec4(float((value >> 24) & 0xff), float((value >> 16) & 0xff),
                 float((value >> 8) & 0xff), float(value & 0xff)) /
            255.0f;
        return;
      }
    }
    throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
  }
  if (v.is_array() && v.size() == 3) {
    f = vec4(readVector<3>(v, "a colour"), 1.0f);
    return;
  }
  f = readVector<4>(v, "a colour");
}

void FieldCodec<vec4>::write(vec4 f, Json& out) {
  out = Json::array({f.x, f.y, f.z, f.w});
}

// Rotations are three Euler angles in JSON and a quaternion in memory. Writing converts back, so
// the angles may differ from those read while meaning the same rotation.
void FieldCodec<quat>::read(quat& f, const Json& v, RefResolver&) {
  f = eulerToRotation(readVector<3>(v, "Euler angles in degrees"));
}

void FieldCodec<quat>::write(quat f, Json& out) {
  vec3 e = rotationToEuler(f);
  out = Json::array({e.x, e.y, e.z});
}

void FieldCodec<ObjectRef>::read(ObjectRef& f, const Json& v, RefResolver& r) {
  f = ObjectRef(r.object(v));
}

// Written as the object's path, or null when the reference yields no object.
void FieldCodec<ObjectRef>::write(const ObjectRef& f, Json& out) {
  GameObject* o = f.get();
  out = o ? Json(o->path()) : Json();
}

void writeComponentRef(const ComponentRefBase& f, Json& out) {
  Component* c = f.getComponent();
  if (!c)
    out = Json();
  else
    out = Json{{"object", c->gameObject().path()}, {"component", c->info().name}};
}

// The entry name comes as a function so that its text is only built when the error is thrown.
size_t arrayFieldSize(const Json& v, std::string (*entryName)()) {
  if (!v.is_array()) throw FieldError("expected an array of " + entryName());
  return v.size();
}

const Json& arrayFieldEntry(const Json& v, size_t i) {
  return v[i];
}

void startArrayField(Json& out) {
  out = Json::array();
}

// The reference points into the array's own storage: fill the entry before appending another,
// which may move it.
Json& appendArrayEntry(Json& array) {
  array.push_back(Json());
  return array.back();
}

// Integers are taken without comparing them to the names, which lets a value that writeEnumField
// wrote as a number be read again. Names must match exactly, and the error lists them all.
int readEnumField(const Json& v, const char* const* names, size_t count) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string())
    for (size_t i = 0; i < count; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<int>(i);
  std::string all;
  for (size_t i = 0; i < count; ++i) all += std::string(all.empty() ? "" : ", ") + names[i];
  throw FieldError("expected one of " + all);
}

void writeEnumField(int value, const char* const* names, size_t count, Json& out) {
  // A negative value becomes a very large size_t, so this one comparison sends both negative and
  // too large values to the plain number.
  auto i = static_cast<size_t>(value);
  if (i < count)
    out = names[i];
  else
    out = value;
}

}  // namespace sm
