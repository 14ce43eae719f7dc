/*
 * Renders a scene by following a ray for each point the canvas asks to have shaded. Render builds
 * the camera's axes and hands unit directions to Trace, which finds the nearest surface through
 * Hit, lights it, and calls itself for reflections. Hit also answers the shadow tests. Distances
 * run along the ray, with -1 for a miss, and are true lengths only while directions have unit
 * length.
 */
#include "raytrace.h"

#include <limits>

namespace pictures {
namespace {

// The least distance that counts as a hit, and the step off a surface for new rays, so that a
// surface does not shadow or reflect itself through rounding.
constexpr float kEpsilon = 1e-3f;

// Solves the quadratic with its leading term taken as 1, so d must be a unit vector. From the
// origin along z towards a sphere of radius 2 centred at z = 5, b = -5 and disc = 4, giving t = 3.
// From inside, the first root is negative and the exit point is returned.
float HitSphere(Vec3 o, Vec3 d, Vec3 c, float r) {
  Vec3 oc = o - c;
  float b = Dot(oc, d), q = Dot(oc, oc) - r * r;
  float disc = b * b - q;
  if (disc < 0) return -1;
  float s = std::sqrt(disc);
  float t = -b - s;
  if (t > kEpsilon) return t;
  t = -b + s;
  return t > kEpsilon ? t : -1;
}

float HitCylinder(Vec3 o, Vec3 d, const Scene::Object& c, Vec3* n) {
  float best = -1;
  float dx = o.x - c.a.x, dz = o.z - c.a.z;
  float A = d.x * d.x + d.z * d.z, B = dx * d.x + dz * d.z, C = dx * dx + dz * dz - c.r * c.r;
  float disc = B * B - A * C;
  if (A > 1e-9f && disc >= 0) {
    float s = std::sqrt(disc);
    // Nearer root first; if it lies above or below the wall, the farther one may still strike the
    // inside.
    for (float t : {(-B - s) / A, (-B + s) / A}) {
      float y = o.y + t * d.y;
      if (t > kEpsilon && y >= c.a.y && y <= c.a.y + c.h) {
        best = t;
        *n = Normalise({dx + t * d.x, 0, dz + t * d.z});
        break;
      }
    }
  }
  // The top cap.
  if (std::fabs(d.y) > 1e-9f) {
    float t = (c.a.y + c.h - o.y) / d.y;
    float x = dx + t * d.x, z = dz + t * d.z;
    if (t > kEpsilon && x * x + z * z <= c.r * c.r && (best < 0 || t < best)) {
      best = t;
      *n = {0, 1, 0};
    }
  }
  return best;
}

float HitBox(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, Vec3* n) {
  float tmin = -std::numeric_limits<float>::infinity(), tmax = -tmin;
  int axis = 0;
  float so[3] = {o.x, o.y, o.z}, sd[3] = {d.x, d.y, d.z}, sl[3] = {lo.x, lo.y, lo.z}, sh[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces would divide by almost zero; it either misses outright
    // or is not limited by this axis.
    if (std::fabs(sd[i]) < 1e-9f) {
      if (so[i] < sl[i] || so[i] > sh[i]) return -1;
      continue;
    }
    float t0 = (sl[i] - so[i]) / sd[i], t1 = (sh[i] - so[i]) / sd[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tmin) {
      tmin = t0;
      axis = i;
    }
    tmax = std::min(tmax, t1);
  }
  // tmin is the last entry and tmax the first exit, so they cross when the ray misses. For z faces
  // at 4 and 6 seen from z = 0 along z, tmin is 4 and the normal faces back. A start inside the
  // box counts as a miss.
  if (tmin > tmax || tmin < kEpsilon) return -1;
  float nn[3] = {0, 0, 0};
  nn[axis] = sd[axis] > 0 ? -1.f : 1.f;
  *n = {nn[0], nn[1], nn[2]};
  return tmin;
}

}  // namespace

// Writes which and normal only when something is hit, so callers must check the result first.
float Scene::Hit(Vec3 o, Vec3 d, int* which, Vec3* normal) const {
  float best = -1;
  for (size_t i = 0; i < objects.size(); ++i) {
    const Object& ob = objects[i];
    float t = -1;
    Vec3 n;
    switch (ob.kind) {
      case Kind::kSphere:
        t = HitSphere(o, d, ob.a, ob.r);
        if (t > 0) n = Normalise((o + d * t) - ob.a);
        break;
      case Kind::kPlane: {
        float den = Dot(d, ob.b);
        if (std::fabs(den) > 1e-9f) t = Dot(ob.a - o, ob.b) / den;
        n = ob.b;
        break;
      }
      case Kind::kCylinder: t = HitCylinder(o, d, ob, &n); break;
      case Kind::kBox: t = HitBox(o, d, ob.a, ob.b, &n); break;
    }
    if (t > kEpsilon && (best < 0 || t < best)) {
      best = t;
      *which = static_cast<int>(i);
      *normal = n;
    }
  }
  return best;
}

Rgb Scene::Trace(Vec3 o, Vec3 d, int level) const {
  int which = -1;
  Vec3 n;
  float t = Hit(o, d, &which, &n);
  if (t < 0) return sky(d);
  const Material& m = objects[which].m;
  Vec3 p = o + d * t;
  // Turns the normal towards the incoming ray, so that the offsets below start new rays on the
  // visible side.
  if (Dot(n, d) > 0) n = n * -1;
  Rgb base = m.texture ? m.texture(p) : m.colour;
  Rgb c = base * ambient;
  for (const Light& l : lights) {
    Vec3 to = l.position - p;
    float dist = std::sqrt(Dot(to, to));
    Vec3 ld = to * (1 / dist);
    int w2;
    Vec3 n2;
    float ts = Hit(p + n * kEpsilon, ld, &w2, &n2);
    // A blocker beyond the light casts no shadow here.
    if (ts > 0 && ts < dist) continue;
    float diff = std::max(0.f, Dot(n, ld));
    c = c + base * l.colour * diff;
    if (m.specular > 0) {
      Vec3 h = Normalise(ld - d);
      c = c + l.colour * (m.specular * std::pow(std::max(0.f, Dot(n, h)), m.shininess));
    }
  }
  // The level limit ends the recursion between facing mirrors.
  if (m.reflect > 0 && level < depth) {
    Vec3 r = d - n * (2 * Dot(d, n));
    c = Mix(c, Trace(p + n * kEpsilon, r, level + 1), m.reflect);
  }
  // At distance 0 the factor is 1 and the surface keeps its colour; far away it fades to fog.
  if (fog_density > 0) c = Mix(fog, c, std::exp(-fog_density * t));
  return c;
}

void Render(const Scene& scene, const Camera& camera, Canvas& canvas, int ss) {
  Vec3 forward = Normalise(camera.target - camera.eye);
  // The view must not be vertical, or this cross product vanishes.
  Vec3 right = Normalise(Cross(forward, {0, 1, 0}));
  Vec3 up = Cross(right, forward);
  float half = std::tan(camera.fov_degrees * kPi / 360);
  float w = static_cast<float>(canvas.width()), h = canvas.height() * camera.pixel_aspect;
  canvas.Shade(
      [&](float x, float y) {
        float u = (2 * x / w - 1) * half;
        // Scaling by h / w, with h measured in pixel widths, keeps shapes undistorted; the field
        // of view is therefore horizontal.
        float v = (1 - 2 * y * camera.pixel_aspect / h) * half * h / w;
        return scene.Trace(camera.eye, Normalise(forward + right * u + up * v));
      },
      ss);
}

}  // namespace pictures
