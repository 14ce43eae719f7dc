// A small ray tracer in the manner of the editors' own: spheres, planes, upright cylinders and
// boxes, point lights with hard shadows, mirror reflection and fog.
#pragma once
#include <cmath>
#include <functional>
#include <vector>

#include "canvas.h"

namespace pictures {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 Normalise(Vec3 a) { return a * (1 / std::sqrt(Dot(a, a))); }

struct Material {
  Rgb colour{0.8f, 0.8f, 0.8f};
  float reflect = 0;   // share of the mirror image
  float specular = 0;  // strength of the highlight
  float shininess = 40;
  // When set, gives the surface colour at a point instead of colour.
  std::function<Rgb(Vec3)> texture;
};

struct Light {
  Vec3 position;
  Rgb colour{1, 1, 1};
};

struct Scene {
  enum class Kind { kSphere, kPlane, kCylinder, kBox };
  struct Object {
    Kind kind;
    Vec3 a;       // sphere/cylinder centre (cylinder: of its base), box min corner, plane point
    Vec3 b;       // box max corner, plane normal
    float r = 0;  // sphere/cylinder radius
    float h = 0;  // cylinder height
    Material m;
  };
  std::vector<Object> objects;
  std::vector<Light> lights;
  Rgb ambient{0.15f, 0.15f, 0.15f};
  std::function<Rgb(Vec3 dir)> sky = [](Vec3) { return Rgb{0, 0, 0}; };
  Rgb fog{0, 0, 0};
  float fog_density = 0;  // per unit of distance
  int depth = 3;

  void Sphere(Vec3 c, float r, Material m) { objects.push_back({Kind::kSphere, c, {}, r, 0, m}); }
  void Plane(Vec3 p, Vec3 n, Material m) { objects.push_back({Kind::kPlane, p, n, 0, 0, m}); }
  void Cylinder(Vec3 base, float r, float h, Material m) { objects.push_back({Kind::kCylinder, base, {}, r, h, m}); }
  void Box(Vec3 lo, Vec3 hi, Material m) { objects.push_back({Kind::kBox, lo, hi, 0, 0, m}); }

  Rgb Trace(Vec3 origin, Vec3 dir, int level = 0) const;
  // Distance to the nearest hit, or a negative number.
  float Hit(Vec3 origin, Vec3 dir, int* which, Vec3* normal) const;
};

struct Camera {
  Vec3 eye, target;
  float fov_degrees = 50;
  // Height of a screen pixel over its width (1.2 for 640×400 and 320×200 on a 4:3 screen).
  float pixel_aspect = 1.2f;
};

// Renders the scene over the whole canvas with ss × ss rays per pixel.
void Render(const Scene& scene, const Camera& camera, Canvas& canvas, int ss = 2);

}  // namespace pictures
