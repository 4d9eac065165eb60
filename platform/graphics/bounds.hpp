#pragma once
// Axis-aligned boxes (mesh and renderer bounds) by centre and half extents.

#include <algorithm>

#include "platform/runtime/math.hpp"

namespace fr {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // Both faces inclusive.
    bool contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool intersects(const Bounds& o) const {
        Vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
    }
    void encapsulate(Vec3 p) {
        Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        *this = fromMinMax(lo, hi);
    }
};

}  // namespace fr
