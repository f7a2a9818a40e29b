#include "platform/Navigation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <utility>

#include "platform/GameObject.h"
#include "platform/NavGeometry.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {

SM_REGISTER(NavMeshAgent) {
  SM_FIELDS(c, speed, angularSpeed, stoppingDistance, acceleration, isStopped, destination);
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kCell = 0.25f;
constexpr float kClearance = 0.3f;  // how far walkers keep from what stands on the floor
// A box stands on a surface when its bottom is at most this far above it (shelves, walls,
// counters; a sign hanging overhead does not block the floor under it).
constexpr float kStandReach = 0.5f;
constexpr float kFlush = 0.05f;        // boxes whose top is this close to the floor are flat
constexpr float kMaxClimb = 0.4f;      // height difference between walkable neighbours
constexpr float kSnapDistance = 5.0f;  // how far off the surface a path may start or end
// Cells of the fallback grid, coarser on an enormous floor: each query's search takes some
// 9 bytes a cell.
constexpr size_t kMaxCells = 1u << 20;

// A box seen from above: a rectangle on the ground plane (x, z) and its height range.
struct Footprint {
  vec2 center{0.0f};
  vec2 axis[2] = {vec2(1, 0), vec2(0, 1)};
  vec2 half{0.0f};
  vec2 lo{0.0f}, hi{0.0f};  // ground bounds
  float bottom = 0.0f, top = 0.0f;

  float distance(vec2 p) const {
    vec2 d = p - center;
    vec2 q = glm::abs(vec2(glm::dot(d, axis[0]), glm::dot(d, axis[1]))) - half;
    return glm::length(glm::max(q, vec2(0.0f)));
  }
};

// Exact for upright boxes (turned about y only); a tilted box gets the rectangle around its
// outline, which is what a grid this coarse can use anyway.
Footprint footprintOf(const BoxCollider& box) {
  const GameObject& o = box.gameObject();
  vec3 c = o.transformPoint(box.center);
  quat r = o.rotation();
  vec3 half = glm::abs(box.size * o.lossyScale()) * 0.5f;
  vec3 axes[3] = {r * vec3(1, 0, 0), r * vec3(0, 1, 0), r * vec3(0, 0, 1)};
  int up = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(axes[i].y) > std::abs(axes[up].y)) up = i;
  vec3 side = axes[(up + 1) % 3];
  vec2 a(side.x, side.z);
  a = glm::length(a) > 1e-4f ? glm::normalize(a) : vec2(1, 0);

  Footprint f;
  f.center = vec2(c.x, c.z);
  f.axis[0] = a;
  f.axis[1] = vec2(-a.y, a.x);
  float vertical = 0.0f;
  for (int i = 0; i < 3; ++i) {
    vec2 flat(axes[i].x, axes[i].z);
    f.half.x += half[i] * std::abs(glm::dot(flat, f.axis[0]));
    f.half.y += half[i] * std::abs(glm::dot(flat, f.axis[1]));
    vertical += half[i] * std::abs(axes[i].y);
  }
  vec2 ext = glm::abs(f.axis[0]) * f.half.x + glm::abs(f.axis[1]) * f.half.y;
  f.lo = f.center - ext;
  f.hi = f.center + ext;
  f.bottom = c.y - vertical;
  f.top = c.y + vertical;
  return f;
}

// The floor as a grid of cells, each open (walkable, at a height) or not.
class WalkableBoxSurface final : public NavSurface {
 public:
  explicit WalkableBoxSurface(World& world) : world_(world) {}

  bool nearestPoint(vec3 point, float maxDistance, vec3* out) const override;
  bool findPath(vec3 from, vec3 to, std::vector<vec3>* corners) const override;
  void invalidate() override { built_ = false; }

 private:
  void build() const;
  void ensureBuilt() const {
    if (!built_ || scene_ != world_.sceneName()) build();
  }
  int index(int i, int j) const { return j * w_ + i; }
  bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < w_ && j < h_; }
  bool open(int i, int j) const { return inside(i, j) && open_[index(i, j)]; }
  // Off the grid (or not a number) counts as one cell past its edge, never an int overflow.
  static int cellOf(float offset, float cell, int count) {
    const float k = std::floor(offset / cell);
    return k >= 0.0f ? (k < float(count) ? int(k) : count) : -1;
  }
  int column(float x) const { return cellOf(x - origin_.x, cell_, w_); }
  int row(float z) const { return cellOf(z - origin_.y, cell_, h_); }
  vec3 cellCenter(int k) const {
    int i = k % w_, j = k / w_;
    return vec3(origin_.x + (i + 0.5f) * cell_, height_[k], origin_.y + (j + 0.5f) * cell_);
  }
  bool visible(vec3 a, vec3 b) const;

  World& world_;
  mutable bool built_ = false;
  mutable std::string scene_;
  mutable vec2 origin_{0.0f};  // (x, z) of the grid's corner
  mutable float cell_ = kCell;
  mutable int w_ = 0, h_ = 0;
  mutable std::vector<float> height_;
  mutable std::vector<unsigned char> open_;
};

void WalkableBoxSurface::build() const {
  built_ = true;
  scene_ = world_.sceneName();
  std::vector<Footprint> floors, obstacles;
  world_.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    bool walkable = o.tag() == "Walkable";
    // What moves (the player, carts, dropped goods) does not carve the floor.
    if (!walkable && movesWithBody(o)) return;
    for (BoxCollider* box : o.getAll<BoxCollider>()) {
      if (!box->enabled()) continue;
      if (walkable)
        floors.push_back(footprintOf(*box));
      else if (!box->isTrigger)
        obstacles.push_back(footprintOf(*box));
    }
  });
  w_ = h_ = 0;
  height_.clear();
  open_.clear();
  if (floors.empty()) return;

  vec2 lo(kInf), hi(-kInf);
  for (const Footprint& f : floors) {
    lo = glm::min(lo, f.lo);
    hi = glm::max(hi, f.hi);
  }
  // A floor not finite or beyond any store (content refuses such colliders; one moved there
  // at run time) has no grid: queries answer as over no floor at all.
  if (!std::isfinite(hi.x - lo.x) || !std::isfinite(hi.y - lo.y) ||
      std::max(hi.x - lo.x, hi.y - lo.y) > 1e6f)
    return;
  cell_ = kCell;
  auto cellsFor = [&](float size) {
    return std::max(1, static_cast<int>(std::ceil(size / cell_)));
  };
  while (static_cast<double>(size_t(cellsFor(hi.x - lo.x))) * cellsFor(hi.y - lo.y) > kMaxCells)
    cell_ *= 2.0f;  // an enormous floor gets coarser cells rather than gigabytes
  origin_ = lo;
  w_ = cellsFor(hi.x - lo.x);
  h_ = cellsFor(hi.y - lo.y);
  height_.assign(static_cast<size_t>(w_) * h_, -kInf);
  open_.assign(height_.size(), 0);

  auto forCells = [&](vec2 a, vec2 b, auto&& fn) {
    int i0 = std::max(0, column(a.x)), i1 = std::min(w_ - 1, column(b.x));
    int j0 = std::max(0, row(a.y)), j1 = std::min(h_ - 1, row(b.y));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        int k = index(i, j);
        vec3 c = cellCenter(k);
        fn(k, vec2(c.x, c.z));
      }
  };
  for (const Footprint& f : floors)
    forCells(f.lo, f.hi, [&](int k, vec2 p) {
      if (f.distance(p) > 1e-4f) return;
      height_[k] = std::max(height_[k], f.top);
      open_[k] = 1;
    });
  for (const Footprint& f : obstacles)
    forCells(f.lo - vec2(kClearance), f.hi + vec2(kClearance), [&](int k, vec2 p) {
      float floor = height_[k];
      if (!open_[k] || f.bottom > floor + kStandReach || f.top <= floor + kFlush) return;
      if (f.distance(p) <= kClearance) open_[k] = 0;
    });
}

bool WalkableBoxSurface::nearestPoint(vec3 point, float maxDistance, vec3* out) const {
  ensureBuilt();
  if (w_ == 0 || !(maxDistance >= 0.0f)) return false;
  int ci = std::clamp(column(point.x), 0, w_ - 1);
  int cj = std::clamp(row(point.z), 0, h_ - 1);
  // The answer must lie in the open cell it came from (a path starts from its cell): a
  // point clamped onto a cell's edge that rounds into the neighbour moves a hair inwards.
  float margin = cell_ * 0.004f;
  auto within = [&](float v, float lo, int want, auto&& cellOf) {
    v = std::clamp(v, lo, lo + cell_);
    if (cellOf(v) < want) v = lo + margin;
    if (cellOf(v) > want) v = lo + cell_ - margin;
    return v;
  };
  auto colOf = [&](float x) { return column(x); };
  auto rowOf = [&](float z) { return row(z); };
  float best = kInf;
  vec3 bestPoint(0.0f);
  auto consider = [&](int i, int j) {
    if (!open(i, j)) return;
    vec3 q(within(point.x, origin_.x + i * cell_, i, colOf), height_[index(i, j)],
           within(point.z, origin_.y + j * cell_, j, rowOf));
    float d = glm::distance(point, q);
    if (d < best) {
      best = d;
      bestPoint = q;
    }
  };
  // Rings of cells around the point's cell; ring k is at least (k - 1) cells away.
  for (int k = 0, rings = std::max(w_, h_); k <= rings; ++k) {
    if ((k - 1) * cell_ > std::min(best, maxDistance)) break;
    if (k == 0) {
      consider(ci, cj);
      continue;
    }
    for (int d = -k; d <= k; ++d) {
      consider(ci + d, cj - k);
      consider(ci + d, cj + k);
    }
    for (int d = -k + 1; d <= k - 1; ++d) {
      consider(ci - k, cj + d);
      consider(ci + k, cj + d);
    }
  }
  if (best > maxDistance) return false;
  *out = bestPoint;
  return true;
}

bool WalkableBoxSurface::visible(vec3 a, vec3 b) const {
  vec2 d(b.x - a.x, b.z - a.z);
  // Clamped as a float: two points far off the grid (a NaN or a far caller) make no int.
  const float steps = std::ceil(glm::length(d) / (cell_ * 0.25f));
  int samples = steps >= 1.0f ? static_cast<int>(std::min(steps, 4.0f * float(w_ + h_))) : 1;
  float last = 0.0f;
  for (int s = 0; s <= samples; ++s) {
    float t = static_cast<float>(s) / samples;
    int i = column(a.x + d.x * t), j = row(a.z + d.y * t);
    if (!open(i, j)) return false;
    float here = height_[index(i, j)];
    if (s > 0 && std::abs(here - last) > kMaxClimb) return false;
    last = here;
  }
  return true;
}

bool WalkableBoxSurface::findPath(vec3 from, vec3 to, std::vector<vec3>* corners) const {
  vec3 a, b;
  if (!nearestPoint(from, kSnapDistance, &a) || !nearestPoint(to, kSnapDistance, &b)) return false;
  int start = index(column(a.x), row(a.z));
  int goal = index(column(b.x), row(b.z));

  // A* over the cells, 8 neighbours; a diagonal step needs both cells beside it open, so a
  // path never cuts the corner of a blocked cell.
  const size_t n = open_.size();
  std::vector<float> cost(n, kInf);
  std::vector<int> parent(n, -1);
  std::vector<unsigned char> closed(n, 0);
  const int gi = goal % w_, gj = goal / w_;
  auto estimate = [&](int k) {
    float dx = std::abs(k % w_ - gi), dz = std::abs(k / w_ - gj);
    return cell_ * (std::max(dx, dz) + (std::sqrt(2.0f) - 1.0f) * std::min(dx, dz));
  };
  using Item = std::pair<float, int>;  // ties go to the lower cell index: deterministic
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  cost[start] = 0.0f;
  queue.push({estimate(start), start});
  while (!queue.empty()) {
    int cur = queue.top().second;
    queue.pop();
    if (closed[cur]) continue;
    closed[cur] = 1;
    if (cur == goal) break;
    int ci = cur % w_, cj = cur / w_;
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        if ((di == 0 && dj == 0) || !open(ci + di, cj + dj)) continue;
        if (di != 0 && dj != 0 && (!open(ci + di, cj) || !open(ci, cj + dj))) continue;
        int next = index(ci + di, cj + dj);
        if (closed[next] || std::abs(height_[next] - height_[cur]) > kMaxClimb) continue;
        float c = cost[cur] + cell_ * (di != 0 && dj != 0 ? std::sqrt(2.0f) : 1.0f);
        if (c < cost[next]) {
          cost[next] = c;
          parent[next] = cur;
          queue.push({c + estimate(next), next});
        }
      }
  }
  if (!closed[goal]) return false;

  std::vector<int> cells;
  for (int k = goal; k != -1; k = parent[k]) cells.push_back(k);
  std::reverse(cells.begin(), cells.end());
  std::vector<vec3> points{a};
  for (size_t i = 1; i + 1 < cells.size(); ++i) points.push_back(cellCenter(cells[i]));
  points.push_back(b);

  // String pulling: from each corner, go straight to the farthest point still in sight.
  corners->clear();
  corners->push_back(points[0]);
  for (size_t anchor = 0; anchor + 1 < points.size();) {
    size_t next = anchor + 1;
    while (next + 1 < points.size() && visible(points[anchor], points[next + 1])) ++next;
    corners->push_back(points[next]);
    anchor = next;
  }
  return true;
}

}  // namespace

std::unique_ptr<NavSurface> makeWalkableBoxSurface(World& world) {
  return std::make_unique<WalkableBoxSurface>(world);
}

bool nearestWalkablePoint(World& world, vec3 point, float maxDistance, vec3* out) {
  return world.navigation().nearestPoint(point, maxDistance, out);
}

// ---- Agent ---------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(vec3 target) {
  destination = target;
  pending_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (corners_.empty()) return 0.0f;
  float d = glm::distance(gameObject().position(), corners_.front());
  for (size_t i = 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
  return d;
}

void NavMeshAgent::Update() {
  GameObject& self = gameObject();
  if (pending_) {
    pending_ = false;
    corners_.clear();
    std::vector<vec3> path;
    if (world().navigation().findPath(self.position(), destination, &path) && !path.empty()) {
      // The path starts where the agent stands, snapped onto the surface; an agent a little
      // off the surface walks onto it first.
      size_t first = glm::distance(path.front(), self.position()) > 0.01f ? 0 : 1;
      corners_.assign(path.begin() + first, path.end());
    }
  }

  float dt = world().deltaTime();
  float left = remainingDistance() - stoppingDistance;
  if (isStopped || corners_.empty() || left <= 0.0f || dt <= 0.0f) {
    velocity_ = vec3(0.0f);
    currentSpeed_ = 0.0f;
    return;
  }
  currentSpeed_ = acceleration > 0.0f ? std::min(speed, currentSpeed_ + acceleration * dt) : speed;
  float budget = std::min(currentSpeed_ * dt, left);
  vec3 start = self.position();
  vec3 pos = start;
  while (budget > 0.0f && !corners_.empty()) {
    vec3 d = corners_.front() - pos;
    float len = glm::length(d);
    if (len <= budget) {
      pos = corners_.front();
      budget -= len;
      corners_.erase(corners_.begin());
    } else {
      pos += d * (budget / len);
      budget = 0.0f;
    }
  }
  self.setPosition(pos);
  velocity_ = (pos - start) / dt;

  vec3 flat(pos.x - start.x, 0.0f, pos.z - start.z);
  if (glm::dot(flat, flat) > 1e-12f && angularSpeed > 0.0f) {
    float target = glm::degrees(std::atan2(flat.x, flat.z));
    float current = self.eulerAngles().y;
    float turn = std::remainder(target - current, 360.0f);
    float most = angularSpeed * dt;
    self.setRotation(eulerToRotation(vec3(0.0f, current + std::clamp(turn, -most, most), 0.0f)));
  }
}

}  // namespace sm
