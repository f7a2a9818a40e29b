// What a navigation mesh is built from: the scene's static solid boxes as triangles, the
// floors tagged "Walkable" as ground, the rest as obstacles. Shared by the mesh builders
// (Recast linked in, or the browser's Recast module).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace sm {

class GameObject;
class World;

// The agents the mesh is built for, and its voxels.
struct NavAgent {
  static constexpr float kCellSize = 0.15f;
  static constexpr float kCellHeight = 0.1f;
  static constexpr float kHeight = 1.8f;
  static constexpr float kRadius = 0.3f;
  static constexpr float kClimb = 0.3f;
  // Voxel columns a mesh may be built over: a build costs some 60 bytes and 0.4 us a column,
  // so this is 60 MB at most, a 153 m square; a store is a few dozen metres across.
  static constexpr double kMostColumns = 1 << 20;
};

struct NavGeometry {
  std::vector<float> verts;                      // x, y, z for each corner
  std::vector<int> tris;                         // three corners a triangle
  std::vector<unsigned char> ground;             // per triangle: 1 for an upward face, else 0
  std::vector<std::pair<vec3, vec3>> obstacles;  // world bounds of the boxes that are not floor
  std::vector<std::pair<vec3, vec3>> grounds;    // world bounds of the floors
};

// Whether a Rigidbody or a CharacterController on `object` or up its parents moves it:
// what moves is no part of a navigation mesh.
bool movesWithBody(const GameObject& object);

// The scene's enabled, shown, static, solid box colliders. False with `error` set when no
// floor tagged "Walkable" is among them, or when they span more than NavAgent::kMostColumns
// (the error names the collider reaching farthest out).
bool collectNavGeometry(World& world, NavGeometry* out, std::string* error);

// `p` put back on the floor it lies over when within a few voxels above it: a mesh floats
// up to a voxel above the ground it was built from, and agents walk on the floor.
vec3 onNavGround(const NavGeometry& g, vec3 p);

}  // namespace sm
