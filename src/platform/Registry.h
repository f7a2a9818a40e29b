// The class table: every behaviour and built-in component registers its name, its public
// fields and its public operations next to its definition, so content can create it by
// class name, set its fields by their declared names, and bind buttons and delayed calls to
// its operations. Engine hooks (Awake, Start, Update, ...) are found by name at compile time:
// a class that has no Update costs nothing in the frame loop.
#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace sm {

// Content values. Only the declaration comes with this header, so a behaviour's file does
// not compile the whole codec: a file that builds or reads JSON itself includes
// platform/JsonText.h.
using Json = nlohmann::json;

// A field value that does not fit its field; the loader adds file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns content values into object and component references.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual World* world() = 0;
  // null JSON gives null; a path that names no object throws FieldError.
  virtual GameObject* object(const Json& value) = 0;
  // The first component on the named object for which `fits` holds.
  virtual Component* component(const Json& value, bool (*fits)(const Component*),
                               std::string_view typeName) = 0;
};

// Maps references into a copied template onto the copy.
class RefRemap {
 public:
  virtual ~RefRemap() = default;
  virtual void object(ObjectRef& ref) = 0;
  virtual void component(ComponentRefBase& ref) = 0;
};

struct FieldType {
  // For messages: "int", "array of object", "Text". Asked for only when a message is made,
  // so two classes whose fields refer to each other can build their tables in either order.
  std::string (*name)();
  void (*read)(void* field, const Json& value, RefResolver& refs);  // throws FieldError
  void (*write)(const void* field, Json& out);
  void (*remap)(void* field, RefRemap& remap);  // null for plain values
};

// The value of a field as content would write it.
Json writeField(const FieldType& type, const void* field);

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  void* (*locate)(void* owner, const void* member) = nullptr;
  const void* member = nullptr;  // the member pointer, kept type-erased
  void* address(void* owner) const { return locate(owner, member); }
};

// A public operation. Most take nothing; a few (a keypad key, a level button) take one
// value that the button binding supplies: `argument` says which kind.
enum class OpArgument { None, Text, Int };

struct OpInfo {
  std::string name;
  OpArgument argument = OpArgument::None;
  // Runs the operation; `arg` has already been checked against `argument`.
  std::function<void(Component&, const Json& arg)> call;
  const void* key = nullptr;  // &opKey<&T::member>: how C++ names the operation
};
// One address a member function, by which C++ finds the operation registered for it (a
// delayed call names its member, never a string).
template <auto Member>
inline constexpr char opKey = 0;
// Whether `value` fits the operation's argument (null for none); the message says why not.
bool argumentFits(const OpInfo& op, const Json& value, std::string* why);
// The argument of an operation, once argumentFits has passed it.
std::string textArgument(const Json& value);
int intArgument(const Json& value);

struct Hooks {
  void (*awake)(Component&) = nullptr;
  void (*onEnable)(Component&) = nullptr;
  void (*onDisable)(Component&) = nullptr;
  void (*start)(Component&) = nullptr;
  void (*update)(Component&) = nullptr;
  void (*lateUpdate)(Component&) = nullptr;
  void (*fixedUpdate)(Component&) = nullptr;
  void (*onDestroy)(Component&) = nullptr;
  void (*triggerEnter)(Component&, GameObject& other) = nullptr;
  void (*triggerExit)(Component&, GameObject& other) = nullptr;
  void (*collisionEnter)(Component&, GameObject& other) = nullptr;
  void (*mouseDown)(Component&) = nullptr;
  void (*mouseDrag)(Component&) = nullptr;
  void (*mouseUp)(Component&) = nullptr;
  void (*click)(Component&) = nullptr;  // a button on the same object was pressed
  // After its scene's content is loaded and before anything wakes: what is wrong with the
  // content it relies on, or empty. A non-empty answer refuses the whole file.
  std::string (*checkContent)(Component&) = nullptr;
};

struct ClassInfo {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  Hooks hooks;
  const FieldInfo* findField(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
  const OpInfo* findOpByKey(const void* key) const;  // by opKey<&T::member>
};

const ClassInfo* findClass(std::string_view name);
std::vector<const ClassInfo*> allClasses();
void registerClassInfo(ClassInfo* info);

// ---- Field codecs -------------------------------------------------------------------------

template <class T>
struct EnumNames;  // specialise with `static constexpr std::array names{"A", "B", ...}`

template <class T, class = void>
struct FieldCodec;

template <class T>
const FieldType& fieldTypeOf() {
  static const FieldType type{
      &FieldCodec<T>::name,
      [](void* f, const Json& v, RefResolver& r) {
        FieldCodec<T>::read(*static_cast<T*>(f), v, r);
      },
      [](const void* f, Json& out) { FieldCodec<T>::write(*static_cast<const T*>(f), out); },
      FieldCodec<T>::kHasRefs
          ? +[](void* f, RefRemap& m) { FieldCodec<T>::remap(*static_cast<T*>(f), m); }
          : nullptr};
  return type;
}

struct PlainCodec {
  static constexpr bool kHasRefs = false;
};

template <>
struct FieldCodec<bool> : PlainCodec {
  static std::string name() { return "bool"; }
  static void read(bool& f, const Json& v, RefResolver&);
  static void write(bool f, Json& out);
  template <class M>
  static void remap(bool&, M&) {}
};
template <>
struct FieldCodec<int> : PlainCodec {
  static std::string name() { return "int"; }
  static void read(int& f, const Json& v, RefResolver&);
  static void write(int f, Json& out);
  template <class M>
  static void remap(int&, M&) {}
};
template <>
struct FieldCodec<float> : PlainCodec {
  static std::string name() { return "float"; }
  static void read(float& f, const Json& v, RefResolver&);
  static void write(float f, Json& out);
  template <class M>
  static void remap(float&, M&) {}
};
template <>
struct FieldCodec<double> : PlainCodec {
  static std::string name() { return "double"; }
  static void read(double& f, const Json& v, RefResolver&);
  static void write(double f, Json& out);
  template <class M>
  static void remap(double&, M&) {}
};
template <>
struct FieldCodec<std::string> : PlainCodec {
  static std::string name() { return "text"; }
  static void read(std::string& f, const Json& v, RefResolver&);
  static void write(const std::string& f, Json& out);
  template <class M>
  static void remap(std::string&, M&) {}
};
template <>
struct FieldCodec<vec2> : PlainCodec {
  static std::string name() { return "vector2"; }
  static void read(vec2& f, const Json& v, RefResolver&);
  static void write(vec2 f, Json& out);
  template <class M>
  static void remap(vec2&, M&) {}
};
template <>
struct FieldCodec<vec3> : PlainCodec {
  static std::string name() { return "vector3"; }
  static void read(vec3& f, const Json& v, RefResolver&);
  static void write(vec3 f, Json& out);
  template <class M>
  static void remap(vec3&, M&) {}
};
template <>
struct FieldCodec<vec4> : PlainCodec {  // colours: [r, g, b, a] or "#rrggbb" / "#rrggbbaa"
  static std::string name() { return "colour"; }
  static void read(vec4& f, const Json& v, RefResolver&);
  static void write(vec4 f, Json& out);
  template <class M>
  static void remap(vec4&, M&) {}
};
template <>
struct FieldCodec<quat> : PlainCodec {  // written as Euler angles in degrees
  static std::string name() { return "rotation"; }
  static void read(quat& f, const Json& v, RefResolver&);
  static void write(quat f, Json& out);
  template <class M>
  static void remap(quat&, M&) {}
};
template <>
struct FieldCodec<ObjectRef> {
  static constexpr bool kHasRefs = true;
  static std::string name() { return "object"; }
  static void read(ObjectRef& f, const Json& v, RefResolver& r);
  static void write(const ObjectRef& f, Json& out);
  static void remap(ObjectRef& f, RefRemap& m) { m.object(f); }
};
void writeComponentRef(const ComponentRefBase& f, Json& out);

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr bool kHasRefs = true;
  static std::string name() { return T::staticInfo().name; }
  static void read(Ref<T>& f, const Json& v, RefResolver& r) {
    Component* c = r.component(
        v, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, name());
    f = Ref<T>(static_cast<T*>(c));
  }
  static void write(const Ref<T>& f, Json& out) { writeComponentRef(f, out); }
  static void remap(Ref<T>& f, RefRemap& m) { m.component(f); }
};
// The pieces of the array and enumeration codecs below, kept out of line so that a
// behaviour's file compiles no JSON.
// The entries of an array field; throws FieldError naming the entry type if `v` is no array.
size_t arrayFieldSize(const Json& v, std::string (*entryName)());
const Json& arrayFieldEntry(const Json& v, size_t i);
void startArrayField(Json& out);      // `out` becomes an empty array
Json& appendArrayEntry(Json& array);  // a new null entry at the end, to write into
// An enumeration's index from its name or its number (out-of-list numbers are allowed, as in
// saved data); throws FieldError listing the names.
int readEnumField(const Json& v, const char* const* names, size_t count);
void writeEnumField(int value, const char* const* names, size_t count, Json& out);

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr bool kHasRefs = FieldCodec<T>::kHasRefs;
  static std::string name() { return "array of " + FieldCodec<T>::name(); }
  static void read(std::vector<T>& f, const Json& v, RefResolver& r) {
    std::vector<T> out(arrayFieldSize(v, &FieldCodec<T>::name));
    for (size_t i = 0; i < out.size(); ++i) {
      try {
        FieldCodec<T>::read(out[i], arrayFieldEntry(v, i), r);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    f = std::move(out);
  }
  static void write(const std::vector<T>& f, Json& out) {
    startArrayField(out);
    for (const T& e : f) FieldCodec<T>::write(e, appendArrayEntry(out));
  }
  static void remap(std::vector<T>& f, RefRemap& m) {
    for (T& e : f) FieldCodec<T>::remap(e, m);
  }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCodec {
  static std::string name() { return "enumeration"; }
  static void read(T& f, const Json& v, RefResolver&) {
    const auto& names = EnumNames<T>::names;
    f = static_cast<T>(readEnumField(v, names.data(), names.size()));
  }
  static void write(T f, Json& out) {
    const auto& names = EnumNames<T>::names;
    writeEnumField(static_cast<int>(f), names.data(), names.size(), out);
  }
  template <class M>
  static void remap(T&, M&) {}
};

// ---- Class builder ------------------------------------------------------------------------

template <class T>
class ClassBuilder {
 public:
  using Class = T;
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class F, class C>
  ClassBuilder& field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    using Member = F C::*;
    auto* stored = new Member(member);  // lives as long as the class table
    info_.fields.push_back(FieldInfo{
        name, &fieldTypeOf<F>(),
        [](void* owner, const void* m) -> void* {
          return &(
              static_cast<T*>(static_cast<Component*>(owner))->*(*static_cast<const Member*>(m)));
        },
        stored});
    return *this;
  }

  ClassBuilder& op(const char* name, void (T::*fn)()) {
    info_.ops.push_back(OpInfo{name, OpArgument::None,
                               [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  ClassBuilder& op(const char* name, void (T::*fn)(std::string)) {
    info_.ops.push_back(OpInfo{name, OpArgument::Text, [fn](Component& c, const Json& a) {
                                 (static_cast<T&>(c).*fn)(textArgument(a));
                               }});
    return *this;
  }
  ClassBuilder& op(const char* name, void (T::*fn)(int)) {
    info_.ops.push_back(OpInfo{name, OpArgument::Int, [fn](Component& c, const Json& a) {
                                 (static_cast<T&>(c).*fn)(intArgument(a));
                               }});
    return *this;
  }

  // The operation of member `Fn`, found from C++ by the member itself (Component::Invoke).
  template <auto Fn>
  ClassBuilder& op(const char* name) {
    op(name, Fn);
    info_.ops.back().key = &opKey<Fn>;
    return *this;
  }

  ClassInfo& info() { return info_; }

 private:
  ClassInfo& info_;
};

template <class T>
Hooks detectHooks() {
  Hooks h;
  if constexpr (requires(T & t) { t.Awake(); })
    h.awake = [](Component& c) { static_cast<T&>(c).Awake(); };
  if constexpr (requires(T & t) { t.OnEnable(); })
    h.onEnable = [](Component& c) { static_cast<T&>(c).OnEnable(); };
  if constexpr (requires(T & t) { t.OnDisable(); })
    h.onDisable = [](Component& c) { static_cast<T&>(c).OnDisable(); };
  if constexpr (requires(T & t) { t.Start(); })
    h.start = [](Component& c) { static_cast<T&>(c).Start(); };
  if constexpr (requires(T & t) { t.Update(); })
    h.update = [](Component& c) { static_cast<T&>(c).Update(); };
  if constexpr (requires(T & t) { t.LateUpdate(); })
    h.lateUpdate = [](Component& c) { static_cast<T&>(c).LateUpdate(); };
  if constexpr (requires(T & t) { t.FixedUpdate(); })
    h.fixedUpdate = [](Component& c) { static_cast<T&>(c).FixedUpdate(); };
  if constexpr (requires(T & t) { t.OnDestroy(); })
    h.onDestroy = [](Component& c) { static_cast<T&>(c).OnDestroy(); };
  if constexpr (requires(T & t, GameObject & o) { t.OnTriggerEnter(o); })
    h.triggerEnter = [](Component& c, GameObject& o) { static_cast<T&>(c).OnTriggerEnter(o); };
  if constexpr (requires(T & t, GameObject & o) { t.OnTriggerExit(o); })
    h.triggerExit = [](Component& c, GameObject& o) { static_cast<T&>(c).OnTriggerExit(o); };
  if constexpr (requires(T & t, GameObject & o) { t.OnCollisionEnter(o); })
    h.collisionEnter = [](Component& c, GameObject& o) { static_cast<T&>(c).OnCollisionEnter(o); };
  if constexpr (requires(T & t) { t.OnMouseDown(); })
    h.mouseDown = [](Component& c) { static_cast<T&>(c).OnMouseDown(); };
  if constexpr (requires(T & t) { t.OnMouseDrag(); })
    h.mouseDrag = [](Component& c) { static_cast<T&>(c).OnMouseDrag(); };
  if constexpr (requires(T & t) { t.OnMouseUp(); })
    h.mouseUp = [](Component& c) { static_cast<T&>(c).OnMouseUp(); };
  if constexpr (requires(T & t) { t.OnClick(); })
    h.click = [](Component& c) { static_cast<T&>(c).OnClick(); };
  if constexpr (requires(T & t) {
                  { t.CheckContent() } -> std::convertible_to<std::string>;
                })
    h.checkContent = [](Component& c) -> std::string { return static_cast<T&>(c).CheckContent(); };
  return h;
}

void addCommonFields(ClassInfo& info);  // "enabled", shared by every component

template <class T>
const ClassInfo& buildClass(const char* name, void (*describe)(ClassBuilder<T>&)) {
  auto* info = new ClassInfo;  // class tables live for the whole process
  info->name = name;
  info->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  info->clone = [](const Component& c) -> std::unique_ptr<Component> {
    return std::make_unique<T>(static_cast<const T&>(c));
  };
  info->hooks = detectHooks<T>();
  addCommonFields(*info);
  ClassBuilder<T> builder(*info);
  describe(builder);
  registerClassInfo(info);
  return *info;
}

}  // namespace sm

// Inside a component's class body.
// Engine hooks may be private: the hook finder is a friend.
#define SM_COMPONENT(T)                          \
 public:                                         \
  static const ::sm::ClassInfo& staticInfo();    \
  const ::sm::ClassInfo& info() const override { \
    return staticInfo();                         \
  }                                              \
  friend ::sm::Hooks sm::detectHooks<T>();       \
                                                 \
 private:

// Fields and operations registered under their members' own names, each member named once:
//   SM_REGISTER(PlayerMovement) { SM_FIELDS(c, speed, joystick); SM_OPS(c, Jump); }
// registers the fields "speed" and "joystick" and the operation "Jump", in that order. A
// member registered under another name takes c.field("name", &T::member) as before.
#define SM_FIELDS(builder, ...) SM_FOR_EACH_(SM_FIELD_ENTRY_, builder, __VA_ARGS__)
#define SM_OPS(builder, ...) SM_FOR_EACH_(SM_OP_ENTRY_, builder, __VA_ARGS__)

#define SM_FIELD_ENTRY_(builder, member) \
  builder.field(#member, &std::remove_reference_t<decltype(builder)>::Class::member);
#define SM_OP_ENTRY_(builder, member) \
  builder.template op<&std::remove_reference_t<decltype(builder)>::Class::member>(#member);
// One macro applied to each of up to 256 members: each rescan of SM_EXPAND_ takes a step.
#define SM_FOR_EACH_(macro, builder, ...) \
  __VA_OPT__(SM_EXPAND_(SM_FOR_EACH_STEP_(macro, builder, __VA_ARGS__)))
#define SM_FOR_EACH_STEP_(macro, builder, member, ...) \
  macro(builder, member) __VA_OPT__(SM_FOR_EACH_AGAIN_ SM_PARENS_(macro, builder, __VA_ARGS__))
#define SM_FOR_EACH_AGAIN_() SM_FOR_EACH_STEP_
#define SM_PARENS_ ()
#define SM_EXPAND_(...) SM_EXPAND4_(SM_EXPAND4_(SM_EXPAND4_(SM_EXPAND4_(__VA_ARGS__))))
#define SM_EXPAND4_(...) SM_EXPAND3_(SM_EXPAND3_(SM_EXPAND3_(SM_EXPAND3_(__VA_ARGS__))))
#define SM_EXPAND3_(...) SM_EXPAND2_(SM_EXPAND2_(SM_EXPAND2_(SM_EXPAND2_(__VA_ARGS__))))
#define SM_EXPAND2_(...) SM_EXPAND1_(SM_EXPAND1_(SM_EXPAND1_(SM_EXPAND1_(__VA_ARGS__))))
#define SM_EXPAND1_(...) __VA_ARGS__

// In the component's source file, followed by the body of its field and operation table:
//   SM_REGISTER(MainScript) { SM_FIELDS(c, targetTime, levelSeconds); SM_OPS(c, Restart); }
#define SM_REGISTER(T)                                                             \
  static void smDescribe_##T(::sm::ClassBuilder<T>& c);                            \
  const ::sm::ClassInfo& T::staticInfo() {                                         \
    static const ::sm::ClassInfo& info = ::sm::buildClass<T>(#T, &smDescribe_##T); \
    return info;                                                                   \
  }                                                                                \
  [[maybe_unused]] static const bool smRegistered_##T = (T::staticInfo(), true);   \
  static void smDescribe_##T([[maybe_unused]] ::sm::ClassBuilder<T>& c)
