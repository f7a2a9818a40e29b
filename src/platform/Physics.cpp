#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sm {

SM_REGISTER(BoxCollider) {
  SM_FIELDS(c, isTrigger, center, size);
}

SM_REGISTER(SphereCollider) {
  SM_FIELDS(c, isTrigger, center, radius);
}

namespace {

// A count from a float, clamped while still a float: a cast of 1e19 or NaN to int is
// undefined, and the clamp after it too late. NaN counts as the fewest.
int wholeSteps(float v, int fewest, int most) {
  if (!(v > float(fewest))) return fewest;
  if (v >= float(most)) return most;
  return static_cast<int>(v);
}

bool finite(vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string reachProblem(vec3 p, const char* what) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(p[i]) || std::fabs(p[i]) > kFarthestCollider)
      return std::string(what) + " reaches " + std::to_string(p[i]) +
             " m on an axis; colliders stay within " + std::to_string(int(kFarthestCollider)) +
             " m of the origin";
  return {};
}
}  // namespace

std::string BoxCollider::CheckContent() {
  const vec3 half = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const vec3 local = center + vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                     (i & 4) ? half.z : -half.z);
    if (std::string why =
            reachProblem(gameObject().transformPoint(local), "a corner (center, size)");
        !why.empty())
      return why;
  }
  return {};
}

std::string SphereCollider::CheckContent() {
  return reachProblem(gameObject().transformPoint(center), "the centre");
}

SM_REGISTER(Rigidbody) {
  SM_FIELDS(c, useGravity, isKinematic, velocity, drag);
}

SM_REGISTER(CharacterController) {
  SM_FIELDS(c, radius, height, center, stepOffset, useGravity);
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Solid pairs this close still count as touching: a body pushed out exactly onto the floor
// must not flicker between touching and apart from one step to the next.
constexpr float kContactSlop = 0.01f;
// A controller closer than this to a floor below it counts as grounded, so a sideways Move
// on flat ground (which never sinks into the floor) keeps it grounded.
constexpr float kGroundProbe = 0.02f;
constexpr float kGroundNormalY = 0.5f;  // floors up to 60 degrees of slope
constexpr int kResolvePasses = 4;

// A box, or a capsule (a sphere is a capsule whose segment is a point).
struct Shape {
  bool box = false;
  vec3 center{0.0f};  // box
  vec3 axis[3] = {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)};
  vec3 half{0.0f};
  vec3 p0{0.0f}, p1{0.0f};  // capsule segment
  float radius = 0.0f;
  vec3 lo{0.0f}, hi{0.0f};  // world bounds

  void translate(vec3 d) {
    center += d;
    p0 += d;
    p1 += d;
    lo += d;
    hi += d;
  }
};

bool boundsNear(const Shape& a, const Shape& b, float margin) {
  for (int i = 0; i < 3; ++i)
    if (a.lo[i] > b.hi[i] + margin || b.lo[i] > a.hi[i] + margin) return false;
  return true;
}

Shape makeBox(vec3 center, quat rotation, vec3 half) {
  Shape s;
  s.box = true;
  s.center = center;
  s.axis[0] = rotation * vec3(1, 0, 0);
  s.axis[1] = rotation * vec3(0, 1, 0);
  s.axis[2] = rotation * vec3(0, 0, 1);
  s.half = half;
  vec3 ext(0.0f);
  for (int i = 0; i < 3; ++i) ext += glm::abs(s.axis[i]) * half[i];
  s.lo = center - ext;
  s.hi = center + ext;
  return s;
}

Shape makeCapsule(vec3 p0, vec3 p1, float radius) {
  Shape s;
  s.p0 = p0;
  s.p1 = p1;
  s.center = (p0 + p1) * 0.5f;
  s.radius = radius;
  s.lo = glm::min(p0, p1) - vec3(radius);
  s.hi = glm::max(p0, p1) + vec3(radius);
  return s;
}

Shape shapeOf(const BoxCollider& c) {
  const GameObject& o = c.gameObject();
  return makeBox(o.transformPoint(c.center), o.rotation(),
                 glm::abs(c.size * o.lossyScale()) * 0.5f);
}

Shape shapeOf(const SphereCollider& c) {
  const GameObject& o = c.gameObject();
  vec3 s = glm::abs(o.lossyScale());
  vec3 p = o.transformPoint(c.center);
  return makeCapsule(p, p, std::abs(c.radius) * std::max({s.x, s.y, s.z}));
}

// Upright whatever the object's rotation, as a walking character stays upright.
Shape shapeOf(const CharacterController& c) {
  const GameObject& o = c.gameObject();
  vec3 s = glm::abs(o.lossyScale());
  float r = std::abs(c.radius) * std::max(s.x, s.z);
  float h = std::max(std::abs(c.height) * s.y, 2.0f * r);
  vec3 mid = o.transformPoint(c.center);
  vec3 up(0.0f, h * 0.5f - r, 0.0f);
  return makeCapsule(mid - up, mid + up, r);
}

struct Contact {
  vec3 normal{0, 1, 0};  // pushes the first shape out of the second
  float depth = -kInf;   // > 0 overlapping; < 0 apart (at least this far, roughly)
};

// Closest points of segments p1q1 and p2q2 (either may be a point).
void closestSegments(vec3 p1, vec3 q1, vec3 p2, vec3 q2, vec3* c1, vec3* c2) {
  vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  constexpr float kEps = 1e-12f;
  if (a <= kEps && e <= kEps) {
  } else if (a <= kEps) {
    t = glm::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = glm::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      s = denom > kEps ? glm::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = glm::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = glm::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  *c1 = p1 + d1 * s;
  *c2 = p2 + d2 * t;
}

Contact capsuleVsCapsule(const Shape& a, const Shape& b) {
  vec3 ca, cb;
  closestSegments(a.p0, a.p1, b.p0, b.p1, &ca, &cb);
  vec3 d = ca - cb;
  float dist = glm::length(d);
  Contact c;
  c.depth = a.radius + b.radius - dist;
  if (dist > 1e-6f) {
    c.normal = d / dist;
  } else {
    // Centres coincide: push apart sideways from the shapes' centres, else upwards.
    vec3 side = a.center - b.center;
    side.y = 0.0f;
    c.normal = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : vec3(0, 1, 0);
  }
  return c;
}

// Signed distance from a point (in box space) to a box of half extents e; convex in p.
float boxDistance(vec3 p, vec3 e) {
  vec3 q = glm::abs(p) - e;
  return glm::length(glm::max(q, vec3(0.0f))) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
}

vec3 boxDistanceGradient(vec3 p, vec3 e) {
  vec3 q = glm::abs(p) - e;
  vec3 sign(p.x < 0 ? -1.0f : 1.0f, p.y < 0 ? -1.0f : 1.0f, p.z < 0 ? -1.0f : 1.0f);
  vec3 out = glm::max(q, vec3(0.0f));
  if (glm::dot(out, out) > 1e-14f) return glm::normalize(out * sign);
  int k = (q.x >= q.y && q.x >= q.z) ? 0 : (q.y >= q.z ? 1 : 2);  // the nearest face
  vec3 n(0.0f);
  n[k] = sign[k];
  return n;
}

Contact capsuleVsBox(const Shape& cap, const Shape& box) {
  auto toLocal = [&](vec3 p) {
    vec3 d = p - box.center;
    return vec3(glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2]));
  };
  vec3 a = toLocal(cap.p0), b = toLocal(cap.p1);
  auto f = [&](float t) { return boxDistance(a + (b - a) * t, box.half); };
  // The distance to a convex set is convex along the segment: a golden-section search finds
  // its lowest point; the ends are checked too, as that is where most contacts are.
  float best = 0.0f, bestValue = f(0.0f);
  if (glm::dot(b - a, b - a) > 1e-12f) {
    if (float v = f(1.0f); v < bestValue) {
      best = 1.0f;
      bestValue = v;
    }
    constexpr float kRatio = 0.618034f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kRatio * (hi - lo);
        f1 = f(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kRatio * (hi - lo);
        f2 = f(x2);
      }
    }
    float mid = (lo + hi) * 0.5f;
    if (float v = f(mid); v < bestValue - 1e-7f) {
      best = mid;
      bestValue = v;
    }
  }
  vec3 p = a + (b - a) * best;
  vec3 g = boxDistanceGradient(p, box.half);
  Contact c;
  c.depth = cap.radius - bestValue;
  c.normal = glm::normalize(box.axis[0] * g.x + box.axis[1] * g.y + box.axis[2] * g.z);
  return c;
}

// Separating axis test over the 15 axes of two boxes; the contact axis is the one of least
// overlap, face axes preferred over edge axes when nearly tied (edge normals on a resting
// box would tip it sideways).
Contact boxVsBox(const Shape& A, const Shape& B) {
  vec3 t = A.center - B.center;
  Contact best, apart;
  float bestScore = kInf;
  apart.depth = kInf;
  auto test = [&](vec3 axis, bool edge) {
    float len = glm::length(axis);
    if (len < 1e-5f) return;  // parallel edges: covered by the face axes
    axis /= len;
    float ra = 0.0f, rb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      ra += A.half[i] * std::abs(glm::dot(A.axis[i], axis));
      rb += B.half[i] * std::abs(glm::dot(B.axis[i], axis));
    }
    float d = glm::dot(t, axis);
    float overlap = ra + rb - std::abs(d);
    vec3 n = d < 0.0f ? -axis : axis;
    if (overlap < apart.depth) apart = {n, overlap};
    float score = edge ? overlap * 1.05f + 1e-4f : overlap;
    if (score < bestScore) {
      bestScore = score;
      best = {n, overlap};
    }
  };
  // Boxes turned alike (a queue of customers, the goods in their carts) would test each face
  // axis twice, to the same result, and cross each axis with itself into nothing.
  const bool alike = A.axis[0] == B.axis[0] && A.axis[1] == B.axis[1] && A.axis[2] == B.axis[2];
  for (int i = 0; i < 3; ++i) test(A.axis[i], false);
  if (!alike)
    for (int i = 0; i < 3; ++i) test(B.axis[i], false);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!alike || i != j) test(glm::cross(A.axis[i], B.axis[j]), true);
  return apart.depth < 0.0f ? apart : best;
}

Contact contact(const Shape& a, const Shape& b) {
  if (a.box && b.box) return boxVsBox(a, b);
  if (!a.box && !b.box) return capsuleVsCapsule(a, b);
  if (!a.box) return capsuleVsBox(a, b);
  Contact c = capsuleVsBox(b, a);
  c.normal = -c.normal;
  return c;
}

// The object that moves a collider: the nearest one, itself or up its parents, with a
// Rigidbody or a CharacterController.
GameObject* bodyOf(GameObject* o) {
  for (; o; o = o->parent())
    if (o->get<Rigidbody>() || o->get<CharacterController>()) return o;
  return nullptr;
}

struct Entry {
  GameObject* object;
  Component* component;
  bool trigger;
  GameObject* body;
  Shape shape;
  bool rigid;          // the body has a Rigidbody
  Collider* collider;  // null for a character's capsule
};

}  // namespace

// Enabled colliders of shown objects, in the order they were made (which is the order of
// the content, and deterministic). Character controllers are solid colliders of their own.
// Taken from the world's index of components, so objects without colliders cost nothing.
struct Physics::Colliders {
  enum class Kind { kBox, kSphere, kCharacter };
  struct Slot {
    Component* component;
    Kind kind;
    GameObject* body;
    bool rigid;
    bool included = false;
    bool trigger = false;
    uint32_t run = UINT32_MAX;  // the component's byte in the world's runnable table
    uint32_t entry = 0;         // its place in `entries` while included
    uint64_t stamp = 0;         // of the pose the shape was made from; 0 for none yet
    vec3 center{0.0f}, size{0.0f};
    float radius = 0.0f, height = 0.0f;
    Shape shape{};
  };
  uint64_t layout = 0;  // the world's layout the slots were made for
  std::vector<Slot> slots;
  std::vector<Entry> entries;      // the last gathering
  std::vector<uint32_t> moving;    // entries with a body
  std::vector<Entry> stepEntries;  // the fixed step's own copy, moved as bodies move
  std::vector<Shape> solids;       // scratch of a character's move
  std::vector<uint32_t> found;     // scratch of a query

  // The grid over the entries without a body, in the ground plane: each cell lists the
  // entries whose bounds reach into it; the few that span many cells are always tested.
  static constexpr float kCell = 2.0f;
  static constexpr int kMaxCellsEach = 64;
  bool gridStale = true;
  vec2 gridLo{0.0f};
  int columns = 0, rows = 0;
  std::vector<uint32_t> cellStart, cellItems, large;

  const std::vector<Entry>& gather(World& world);
  static Shape shapeOf(const Slot& slot);
  // The fields a shape is made from, into the slot; true if any differs from what it held.
  static bool takeFields(Slot& slot);
  void buildGrid();
  bool cellRange(vec3 lo, vec3 hi, int* x0, int* z0, int* x1, int* z1) const;
  // Indices of the entries that may be within `margin` of the bounds, in entry order: every
  // moving one (unless `withMoving` is false), and the resting ones the grid puts near.
  const std::vector<uint32_t>& near(vec3 lo, vec3 hi, float margin, bool withMoving = true);
  // The entries a segment may reach, as `near` has them; null when the segment crosses so
  // much of the grid that testing every entry is cheaper.
  const std::vector<uint32_t>* alongSegment(vec3 a, vec3 b);
};

Shape Physics::Colliders::shapeOf(const Slot& slot) {
  switch (slot.kind) {
    case Kind::kBox:
      return sm::shapeOf(*static_cast<const BoxCollider*>(slot.component));
    case Kind::kSphere:
      return sm::shapeOf(*static_cast<const SphereCollider*>(slot.component));
    default:
      return sm::shapeOf(*static_cast<const CharacterController*>(slot.component));
  }
}

bool Physics::Colliders::takeFields(Slot& slot) {
  vec3 center, size(0.0f);
  float radius = 0.0f, height = 0.0f;
  if (slot.kind == Kind::kBox) {
    auto* b = static_cast<const BoxCollider*>(slot.component);
    center = b->center;
    size = b->size;
  } else if (slot.kind == Kind::kSphere) {
    auto* sp = static_cast<const SphereCollider*>(slot.component);
    center = sp->center;
    radius = sp->radius;
  } else {
    auto* cc = static_cast<const CharacterController*>(slot.component);
    center = cc->center;
    radius = cc->radius;
    height = cc->height;
  }
  bool same =
      center == slot.center && size == slot.size && radius == slot.radius && height == slot.height;
  slot.center = center;
  slot.size = size;
  slot.radius = radius;
  slot.height = height;
  return !same;
}

const std::vector<Entry>& Physics::Colliders::gather(World& world) {
  bool regroup = false;
  if (layout != world.layoutVersion()) {
    regroup = true;
    layout = world.layoutVersion();
    slots.clear();
    auto take = [&](const ClassInfo& cls, Kind kind) {
      for (Component* c : world.componentsOf(cls)) {
        if (c->isDestroyed()) continue;
        Slot slot{c, kind, nullptr, false};
        slot.run = World::Engine::runSlotOf(*c);
        slot.body = bodyOf(&c->gameObject());
        slot.rigid = slot.body && slot.body->get<Rigidbody>();
        slots.push_back(slot);
      }
    };
    take(BoxCollider::staticInfo(), Kind::kBox);
    take(SphereCollider::staticInfo(), Kind::kSphere);
    take(CharacterController::staticInfo(), Kind::kCharacter);
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
      return a.component->serial() < b.component->serial();
    });
    gridStale = true;
  }
  // Entries are rewritten in place while the same slots stay included; most gatherings
  // (several a frame) find only the moving few changed.
  const World::Engine& engine = world.engine();
  for (Slot& slot : slots) {
    // Enabled and shown, from the world's table: no slot here is of a removed component
    // (a removal changes the layout), so the byte says just that, and the hidden many cost
    // a byte each rather than a look at the component and its object.
    bool included = slot.run != UINT32_MAX ? engine.runnableAt(slot.run)
                                           : slot.component->enabled() &&
                                                 slot.component->gameObject().activeInHierarchy();
    if (!included && !slot.included) continue;
    Component* c = slot.component;
    GameObject& o = c->gameObject();
    if (included != slot.included) {
      slot.included = included;
      regroup = true;
      if (!slot.body) gridStale = true;
    }
    if (!included) continue;
    bool changed = takeFields(slot);
    if (changed || slot.stamp != o.poseStamp()) {
      slot.shape = shapeOf(slot);
      slot.stamp = o.poseStamp();
      if (!slot.body) gridStale = true;
      changed = true;
    }
    bool trigger = slot.kind != Kind::kCharacter && static_cast<Collider*>(c)->isTrigger;
    if (trigger != slot.trigger) {
      slot.trigger = trigger;
      changed = true;
    }
    if (changed && !regroup) {
      entries[slot.entry].shape = slot.shape;
      entries[slot.entry].trigger = trigger;
    }
  }
  if (regroup) {
    entries.clear();
    moving.clear();
    for (Slot& slot : slots) {
      if (!slot.included) continue;
      Component* c = slot.component;
      Collider* collider = slot.kind != Kind::kCharacter ? static_cast<Collider*>(c) : nullptr;
      slot.entry = uint32_t(entries.size());
      if (slot.body) moving.push_back(slot.entry);
      entries.push_back(
          {&c->gameObject(), c, slot.trigger, slot.body, slot.shape, slot.rigid, collider});
    }
  }
  if (gridStale) buildGrid();
  return entries;
}

bool Physics::Colliders::cellRange(vec3 lo, vec3 hi, int* x0, int* z0, int* x1, int* z1) const {
  auto cell = [&](float v, float from, int count) {
    return wholeSteps(std::floor((v - from) / kCell), 0, count - 1);
  };
  if (!(lo.x <= hi.x && lo.z <= hi.z)) return false;  // NaN too
  *x0 = cell(lo.x, gridLo.x, columns);
  *x1 = cell(hi.x, gridLo.x, columns);
  *z0 = cell(lo.z, gridLo.y, rows);
  *z1 = cell(hi.z, gridLo.y, rows);
  return true;
}

void Physics::Colliders::buildGrid() {
  gridStale = false;
  large.clear();
  cellItems.clear();
  vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  std::vector<uint32_t> gridded;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const Shape& s = entries[i].shape;
    if (entries[i].body) continue;
    float w = s.hi.x - s.lo.x, d = s.hi.z - s.lo.z;
    bool finite = std::isfinite(s.lo.x) && std::isfinite(s.hi.x) && std::isfinite(s.lo.z) &&
                  std::isfinite(s.hi.z);
    if (!finite || (w / kCell + 1) * (d / kCell + 1) > kMaxCellsEach) {
      large.push_back(i);
      continue;
    }
    gridded.push_back(i);
    lo = glm::min(lo, vec2(s.lo.x, s.lo.z));
    hi = glm::max(hi, vec2(s.hi.x, s.hi.z));
  }
  if (gridded.empty()) {
    columns = rows = 0;
    cellStart.assign(1, 0);
    return;
  }
  gridLo = lo;
  columns = wholeSteps(std::ceil((hi.x - lo.x) / kCell) + 1, 1, 4096);
  rows = wholeSteps(std::ceil((hi.y - lo.y) / kCell) + 1, 1, 4096);
  cellStart.assign(size_t(columns) * rows + 1, 0);
  auto each = [&](uint32_t i, auto fn) {
    int x0, z0, x1, z1;
    cellRange(entries[i].shape.lo, entries[i].shape.hi, &x0, &z0, &x1, &z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) fn(size_t(z) * columns + x);
  };
  for (uint32_t i : gridded) each(i, [&](size_t cell) { ++cellStart[cell + 1]; });
  for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
  cellItems.resize(cellStart.back());
  std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
  for (uint32_t i : gridded) each(i, [&](size_t cell) { cellItems[fill[cell]++] = i; });
}

const std::vector<uint32_t>& Physics::Colliders::near(vec3 lo, vec3 hi, float margin,
                                                      bool withMoving) {
  found.clear();
  if (withMoving) found.assign(moving.begin(), moving.end());
  found.insert(found.end(), large.begin(), large.end());
  int x0, z0, x1, z1;
  bool finite = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z) &&
                std::isfinite(hi.x) && std::isfinite(hi.y) && std::isfinite(hi.z);
  if (!finite) {  // bounds that compare with nothing are near everything, as before
    found.clear();
    for (uint32_t i = 0; i < entries.size(); ++i)
      if (withMoving || !entries[i].body) found.push_back(i);
    return found;
  }
  if (columns > 0 && cellRange(lo - vec3(margin), hi + vec3(margin), &x0, &z0, &x1, &z1))
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        size_t cell = size_t(z) * columns + x;
        found.insert(found.end(), cellItems.begin() + cellStart[cell],
                     cellItems.begin() + cellStart[cell + 1]);
      }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

const std::vector<uint32_t>* Physics::Colliders::alongSegment(vec3 a, vec3 b) {
  // A hit point lies in both the segment's bounds and the shape's, up to rounding.
  constexpr float kMargin = 0.05f;
  vec3 lo = glm::min(a, b), hi = glm::max(a, b);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) return nullptr;
  int x0, z0, x1, z1;
  if (columns > 0 && cellRange(lo - vec3(kMargin), hi + vec3(kMargin), &x0, &z0, &x1, &z1) &&
      (x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsEach)
    return nullptr;
  return &near(lo, hi, kMargin);
}

namespace {

bool inTree(const GameObject& o, const GameObject& root) {
  return &o == &root || o.isDescendantOf(root);
}

bool colliderLive(World& world, ObjectId id, uint64_t serial) {
  GameObject* o = world.get(id);
  if (!o || o->isDestroyed() || !o->activeInHierarchy()) return false;
  Component* c = o->findComponent(serial);
  return c && c->enabled();
}

enum class Event { kTriggerEnter, kTriggerExit, kCollisionEnter };

// Sends one event to the components of `receiver`. Everything is looked up again before
// each call: an earlier handler may have hidden, disabled or removed any of it.
void deliver(World& world, ObjectId receiver, ObjectId otherId, Event kind) {
  GameObject* r = world.get(receiver);
  if (!r) return;
  auto hookOf = [kind](const Component& c) {
    const Hooks& h = c.info().hooks;
    return kind == Event::kTriggerEnter  ? h.triggerEnter
           : kind == Event::kTriggerExit ? h.triggerExit
                                         : h.collisionEnter;
  };
  std::vector<uint64_t> serials;
  for (const auto& c : r->components())
    if (hookOf(*c)) serials.push_back(c->serial());
  for (uint64_t serial : serials) {
    r = world.get(receiver);
    GameObject* other = world.get(otherId);
    if (!r || r->isDestroyed() || !other) return;
    Component* c = r->findComponent(serial);
    if (!c || !c->isActiveAndEnabled()) continue;
    auto hook = hookOf(*c);
    hook(*c, *other);
  }
}

// Both colliders' objects hear of the contact, and so do their bodies when the colliders
// sit on children of them.
void send(World& world, ObjectId a, ObjectId b, Event kind) {
  GameObject* oa = world.get(a);
  GameObject* ob = world.get(b);
  if (!oa || !ob) return;
  GameObject* ba = bodyOf(oa);
  GameObject* bb = bodyOf(ob);
  ObjectId bodyA = ba && ba != oa ? ba->id() : ObjectId{};
  ObjectId bodyB = bb && bb != ob ? bb->id() : ObjectId{};
  deliver(world, a, b, kind);
  if (bodyA.valid()) deliver(world, bodyA, b, kind);
  deliver(world, b, a, kind);
  if (bodyB.valid()) deliver(world, bodyB, a, kind);
}

std::pair<uint64_t, uint64_t> keyOf(uint64_t x, uint64_t y) {
  return x < y ? std::pair(x, y) : std::pair(y, x);
}

bool rayVsShape(vec3 origin, vec3 dir, const Shape& s, float* t) {
  if (s.box) {
    float tmin = -kInf, tmax = kInf;
    vec3 d = origin - s.center;
    for (int i = 0; i < 3; ++i) {
      float o = glm::dot(d, s.axis[i]);
      float v = glm::dot(dir, s.axis[i]);
      if (std::abs(v) < 1e-9f) {
        if (std::abs(o) > s.half[i]) return false;
        continue;
      }
      float t1 = (-s.half[i] - o) / v, t2 = (s.half[i] - o) / v;
      if (t1 > t2) std::swap(t1, t2);
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    // A ray starting inside a collider does not hit it, so a camera inside a trigger volume
    // can still pick what it looks at.
    if (tmin < 0.0f) return false;
    *t = tmin;
    return true;
  }
  vec3 m = origin - s.p0;
  float b = glm::dot(m, dir);
  float c = glm::dot(m, m) - s.radius * s.radius;
  if (c <= 0.0f) return false;  // inside
  if (b > 0.0f) return false;   // pointing away
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  *t = -b - std::sqrt(disc);
  return true;
}

}  // namespace

// ---- Bodies and contacts -------------------------------------------------------------------

Physics::Physics(World& world) : world_(world), colliders_(std::make_unique<Colliders>()) {}
Physics::~Physics() = default;

void Physics::step(float dt) {
  Colliders& cache = *colliders_;
  cache.gather(world_);
  // A copy: bodies move their own shapes in it, and the events at the end may gather again.
  cache.stepEntries.assign(cache.entries.begin(), cache.entries.end());
  std::vector<Entry>& entries = cache.stepEntries;
  const std::vector<uint32_t> moving = cache.moving;

  std::vector<Rigidbody*> bodies;
  for (Component* c : world_.componentsOf(Rigidbody::staticInfo())) {
    auto* rb = static_cast<Rigidbody*>(c);
    if (!rb->isDestroyed() && rb->enabled() && !rb->isKinematic &&
        rb->gameObject().activeInHierarchy())
      bodies.push_back(rb);
  }

  for (Rigidbody* rb : bodies) {
    GameObject& o = rb->gameObject();
    if (rb->useGravity) rb->velocity.y += kGravity * dt;
    if (rb->drag > 0.0f) rb->velocity /= 1.0f + rb->drag * dt;
    vec3 move = rb->velocity * dt;
    if (!finite(move) || !std::isfinite(glm::length(move))) {
      // A velocity that overflows the step would take the body and all it carries to NaN.
      world_.log().line("\"" + o.path() + "\": a body's step is not finite; it is stopped");
      rb->velocity = vec3(0.0f);
      continue;
    }

    std::vector<Entry*> carried, own;  // moved with the body / colliding for it
    float smallest = kInf;
    for (uint32_t i : moving) {
      Entry& e = entries[i];
      if (!inTree(*e.object, o)) continue;
      carried.push_back(&e);
      if (e.body != &o || e.trigger) continue;
      own.push_back(&e);
      smallest = std::min(smallest, e.shape.box
                                        ? std::min({e.shape.half.x, e.shape.half.y, e.shape.half.z})
                                        : e.shape.radius);
    }
    auto shift = [&](vec3 d) {
      o.setPosition(o.position() + d);
      for (Entry* e : carried) e->shape.translate(d);
    };
    // Small steps, so that a fast small body does not pass through a thin shelf board.
    float len = glm::length(move);
    int steps = 1;
    if (!own.empty() && smallest > 1e-4f && len > smallest)
      steps = wholeSteps(std::ceil(len / smallest), 1, 16);
    for (int s = 0; s < steps; ++s) {
      shift(move / static_cast<float>(steps));
      for (int pass = 0; pass < kResolvePasses; ++pass) {
        bool pushed = false;
        for (Entry* mine : own)
          for (uint32_t j : cache.near(mine->shape.lo, mine->shape.hi, 0.0f)) {
            const Entry& other = entries[j];
            if (other.trigger || other.body == &o || inTree(*other.object, o)) continue;
            if (!boundsNear(mine->shape, other.shape, 0.0f)) continue;
            Contact c = contact(mine->shape, other.shape);
            if (c.depth <= 0.0f) continue;
            shift(c.normal * c.depth);
            if (float into = glm::dot(rb->velocity, c.normal); into < 0.0f)
              rb->velocity -= c.normal * into;
            pushed = true;
          }
        if (!pushed) break;
      }
    }
  }

  // Overlapping pairs, in hierarchy order. Only pairs with something that moves matter, so
  // each moving collider is tested against all the others: a store full of static shelves
  // and goods costs little.
  std::vector<std::pair<size_t, size_t>> near;
  auto consider = [&](size_t i, size_t j) {
    const Entry& other = entries[j];
    if (j == i || (other.body && j < i) || other.body == entries[i].body) return;
    bool trigger = entries[i].trigger || other.trigger;
    if (boundsNear(entries[i].shape, other.shape, trigger ? 0.0f : kContactSlop))
      near.emplace_back(std::min(i, j), std::max(i, j));
  };
  for (size_t i : moving)
    for (size_t j : cache.near(entries[i].shape.lo, entries[i].shape.hi, kContactSlop, false))
      consider(i, j);
  // Moving against moving by a sweep along x: a queue of customers each carrying goods
  // would otherwise test every moving collider against every other. Bounds that compare
  // with nothing meet every other moving collider, as they would in a plain loop.
  std::vector<uint32_t> sweep, unbounded;
  for (uint32_t i : moving)
    (std::isfinite(entries[i].shape.lo.x) && std::isfinite(entries[i].shape.hi.x) ? sweep
                                                                                  : unbounded)
        .push_back(i);
  std::sort(sweep.begin(), sweep.end(),
            [&](uint32_t a, uint32_t b) { return entries[a].shape.lo.x < entries[b].shape.lo.x; });
  for (size_t k = 0; k < sweep.size(); ++k)
    for (size_t l = k + 1; l < sweep.size() && entries[sweep[l]].shape.lo.x <=
                                                   entries[sweep[k]].shape.hi.x + kContactSlop;
         ++l)
      consider(std::min(sweep[k], sweep[l]), std::max(sweep[k], sweep[l]));
  for (uint32_t i : unbounded)
    for (uint32_t j : moving)
      if (j > i || !std::binary_search(unbounded.begin(), unbounded.end(), j))
        consider(std::min(i, j), std::max(i, j));
  std::sort(near.begin(), near.end());
  std::vector<Pair> now;
  for (auto [i, j] : near) {
    const Entry& a = entries[i];
    const Entry& b = entries[j];
    bool trigger = a.trigger || b.trigger;
    float depth = contact(a.shape, b.shape).depth;
    if (trigger ? depth <= 0.0f : depth <= -kContactSlop) continue;
    bool rigid = a.rigid || b.rigid;
    now.push_back({a.object->id(), a.component->serial(), b.object->id(), b.component->serial(),
                   trigger, rigid});
  }

  // Sorted keys rather than trees: a crowd keeps thousands of pairs touching every step.
  std::vector<std::pair<uint64_t, uint64_t>> before, after;
  before.reserve(touching_.size());
  after.reserve(now.size());
  for (const Pair& p : touching_) before.push_back(keyOf(p.colliderA, p.colliderB));
  for (const Pair& p : now) after.push_back(keyOf(p.colliderA, p.colliderB));
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  auto holds = [](const std::vector<std::pair<uint64_t, uint64_t>>& keys,
                  std::pair<uint64_t, uint64_t> key) {
    return std::binary_search(keys.begin(), keys.end(), key);
  };

  struct Pending {
    ObjectId a, b;
    Event kind;
  };
  std::vector<Pending> events;
  // A pair that ends because a side was hidden, disabled or removed ends without an exit.
  for (const Pair& p : touching_)
    if (p.trigger && !holds(after, keyOf(p.colliderA, p.colliderB)) &&
        colliderLive(world_, p.a, p.colliderA) && colliderLive(world_, p.b, p.colliderB))
      events.push_back({p.a, p.b, Event::kTriggerExit});
  for (const Pair& p : now)
    if (!holds(before, keyOf(p.colliderA, p.colliderB)) && (p.trigger || p.rigid))
      events.push_back({p.a, p.b, p.trigger ? Event::kTriggerEnter : Event::kCollisionEnter});

  // Stored before sending: a handler that hides an object makes the world forget its pairs.
  touching_ = std::move(now);
  for (const Pending& e : events) send(world_, e.a, e.b, e.kind);
}

void Physics::forget(ObjectId object) {
  std::erase_if(touching_, [&](const Pair& p) { return p.a == object || p.b == object; });
}

// ---- Queries -------------------------------------------------------------------------------

bool Physics::raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit,
                      bool (*accept)(const GameObject&)) const {
  float len = glm::length(direction);
  if (len < 1e-9f || !(maxDistance >= 0.0f)) return false;
  vec3 dir = direction / len;
  bool found = false;
  RaycastHit best;
  best.distance = maxDistance;
  // The shape first and the filter only for a nearer hit: the filter walks the object's
  // parents, and a camera's rays each frame pass hundreds of colliders they never touch.
  auto consider = [&](const Entry& e) {
    if (!e.collider) return;  // the player's own capsule never blocks the pointer
    float t;
    if (!rayVsShape(origin, dir, e.shape, &t) || t > best.distance) return;
    if (found && t == best.distance) return;  // ties go to the first in hierarchy order
    if (accept && !accept(*e.object)) return;
    found = true;
    best = {e.object, e.collider, origin + dir * t, t};
  };
  const std::vector<Entry>& entries = colliders_->gather(world_);
  if (const auto* near = colliders_->alongSegment(origin, origin + dir * maxDistance)) {
    for (uint32_t i : *near) consider(entries[i]);
  } else {
    for (const Entry& e : entries) consider(e);
  }
  if (found && hit) *hit = best;
  return found;
}

bool Physics::overlapsSolid(vec3 center, float radius, const GameObject* ignore) const {
  Shape probe = makeCapsule(center, center, radius);
  const std::vector<Entry>& entries = colliders_->gather(world_);
  for (uint32_t i : colliders_->near(probe.lo, probe.hi, 0.0f)) {
    const Entry& e = entries[i];
    if (e.trigger || (ignore && inTree(*e.object, *ignore))) continue;
    if (boundsNear(probe, e.shape, 0.0f) && contact(probe, e.shape).depth > 0.0f) return true;
  }
  return false;
}

// ---- Character controller ------------------------------------------------------------------

namespace {

// Moves the capsule by `delta` among `solids`, pushed out of each one it reaches. True if it
// came to stand on something on the way.
bool slide(Shape& capsule, vec3 delta, const std::vector<Shape>& solids) {
  // Steps of at most half the radius: the capsule's core never reaches into a collider, so
  // the push-out always points back the way it came, however thin the wall.
  float len = glm::length(delta);
  float maxStep = std::max(capsule.radius * 0.5f, 1e-3f);
  int steps = wholeSteps(std::ceil(len / maxStep), 1, 256);
  vec3 step = delta / static_cast<float>(steps);
  bool grounded = false;
  for (int s = 0; s < steps; ++s) {
    capsule.translate(step);
    // Pushing out along each contact normal keeps the part of the step along the surface:
    // that is the slide.
    for (int pass = 0; pass < 3; ++pass) {
      bool pushed = false;
      for (const Shape& solid : solids) {
        if (!boundsNear(capsule, solid, 0.0f)) continue;
        Contact c = contact(capsule, solid);
        if (c.depth <= 0.0f) continue;
        capsule.translate(c.normal * c.depth);
        if (c.normal.y > kGroundNormalY) grounded = true;
        // Later steps lose their part into the surface, so they do not dig in again.
        if (float into = glm::dot(step, c.normal); into < 0.0f) step -= c.normal * into;
        pushed = true;
      }
      if (!pushed) break;
    }
  }
  return grounded;
}

// Something to stand on just below. The slope is judged where the capsule is, not where the
// probe sank to: on a ledge's edge the lower probe would see a steeper normal.
// `support`, if given, gets the height of the highest point it stands on.
bool onGround(const Shape& capsule, const std::vector<Shape>& solids, float* support = nullptr) {
  Shape probe = capsule;
  probe.translate(vec3(0.0f, -kGroundProbe, 0.0f));
  bool found = false;
  for (const Shape& solid : solids) {
    if (!boundsNear(probe, solid, 0.0f) || contact(probe, solid).depth <= 0.0f) continue;
    vec3 n = contact(capsule, solid).normal;
    if (n.y <= kGroundNormalY) continue;
    float y = capsule.p0.y - n.y * capsule.radius;  // on the lower end of the capsule
    if (support) *support = found ? std::max(*support, y) : y;
    found = true;
  }
  return found;
}

// How far the capsule can drop straight down, up to `most`, before it touches something;
// negative if it is stuck where it is. Scanned in steps of half the radius first, so that it
// does not drop through a thin board.
float dropDistance(const Shape& capsule, float most, const std::vector<Shape>& solids) {
  auto clear = [&](float t) {
    Shape s = capsule;
    s.translate(vec3(0.0f, -t, 0.0f));
    for (const Shape& solid : solids)
      if (boundsNear(s, solid, 0.0f) && contact(s, solid).depth > 1e-5f) return false;
    return true;
  };
  if (!clear(0.0f)) return -1.0f;
  float step = std::max(capsule.radius * 0.5f, 1e-3f);
  float lo = 0.0f;
  while (lo < most) {
    float hi = std::min(lo + step, most);
    if (!clear(hi)) {
      for (int i = 0; i < 20; ++i) {
        float mid = (lo + hi) * 0.5f;
        if (clear(mid))
          lo = mid;
        else
          hi = mid;
      }
      return lo;
    }
    lo = hi;
  }
  return most;
}

}  // namespace

vec3 CharacterController::Move(vec3 delta) {
  if (!isActiveAndEnabled()) return vec3(0.0f);
  GameObject& self = gameObject();
  const Shape start = shapeOf(*this);
  // Past colliders' reach the contact sums lose their precision and then overflow to NaN,
  // which no later move undoes.
  const vec3 end = start.center + delta;
  if (!finite(delta) || !std::isfinite(glm::length(delta)) ||
      glm::any(glm::greaterThan(glm::abs(end), vec3(kFarthestCollider)))) {
    if (!refusalTold_) {
      char move[96];
      std::snprintf(move, sizeof move, "%g, %g, %g", delta.x, delta.y, delta.z);
      world().log().line("\"" + self.path() + "\": a move of " + move +
                         " m is refused; characters stay within " +
                         std::to_string(int(kFarthestCollider)) + " m of the origin");
    }
    refusalTold_ = true;  // once: a push held every frame would fill the log
    return vec3(0.0f);
  }
  const float climb = std::max(stepOffset, 0.0f);

  // Solid colliders the whole move could reach, stepping up included; not the character's.
  Shape sweep = start;
  sweep.lo = glm::min(start.lo, start.lo + delta) - vec3(kGroundProbe);
  sweep.hi =
      glm::max(start.hi, start.hi + delta) + vec3(kGroundProbe, kGroundProbe + climb, kGroundProbe);
  Physics::Colliders& cache = *world().physics().colliders_;
  const std::vector<Entry>& entries = cache.gather(world());
  std::vector<Shape>& solids = cache.solids;
  solids.clear();
  for (uint32_t i : cache.near(sweep.lo, sweep.hi, 0.0f)) {
    const Entry& e = entries[i];
    if (e.trigger || inTree(*e.object, self)) continue;
    if (boundsNear(sweep, e.shape, 0.0f)) solids.push_back(e.shape);
  }

  Shape capsule = start;
  bool grounded = slide(capsule, delta, solids) || onGround(capsule, solids);

  // Held back while on the ground (a low ledge, or riding over its edge): try the same move
  // lifted by the step height, then straight back down. Kept only if it gets further and
  // lands on something.
  vec3 flat(delta.x, 0.0f, delta.z);
  float want = glm::length(flat);
  vec3 dir = want > 1e-6f ? flat / want : vec3(0.0f);
  float progress = glm::dot(capsule.center - start.center, dir);
  if (climb > 0.0f && grounded_ && want > 1e-6f && progress < want * 0.99f) {
    Shape lifted = start;
    slide(lifted, vec3(0.0f, climb, 0.0f), solids);
    float rise = lifted.center.y - start.center.y;
    slide(lifted, flat, solids);
    // Straight down: a slide would push the capsule back off the ledge's edge.
    float drop = dropDistance(lifted, rise - std::min(delta.y, 0.0f), solids);
    lifted.translate(vec3(0.0f, -std::max(drop, 0.0f), 0.0f));
    float gain = glm::dot(lifted.center - start.center, dir) - progress;
    // Perched on the edge of something too high, the lifted capsule may still find footing:
    // what it stands on must be within the step height of its feet before the move.
    float feet = start.p0.y - start.radius, support = 0.0f;
    if (drop >= 0.0f && gain > 1e-3f && onGround(lifted, solids, &support) &&
        support <= feet + climb + 1e-3f) {
      capsule = lifted;
      grounded = true;
    }
  }

  vec3 moved = capsule.center - start.center;
  self.setPosition(self.position() + moved);
  grounded_ = grounded;
  return moved;
}

void CharacterController::FixedUpdate() {
  if (!useGravity) return;
  float dt = world().fixedDeltaTime();
  fallSpeed_ += Physics::kGravity * dt;
  Move(vec3(0.0f, fallSpeed_ * dt, 0.0f));
  if (grounded_) fallSpeed_ = 0.0f;
}

}  // namespace sm
