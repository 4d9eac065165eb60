/*
 * Tests boxes, spheres and capsules against each other and against rays. makeWorldShape() turns a
 * shape and a pose into a WorldShape with scale and rotation worked in, and placeWorldShape()
 * fills in the parts that depend on position. overlaps() and penetration() reject by bounding box
 * first, then dispatch() picks the test for the pair; capsules are reduced to a sphere at the
 * point of their segment that matters. Normals of a pair point from the first shape to the second,
 * and depth is the distance to push along them.
 */
#include "platform/physics/collision_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fr::physics {

namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float maxOf(Vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
Vec3 absOf(Vec3 v) {
    return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
Vec3 unitAxis(int i) {
    return i == 0 ? Vec3(1, 0, 0) : i == 1 ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
}

// Expects a unit vector. The comparison with zero is exact, so an axis tilted by mere rounding
// does not pass.
bool isUnitAxis(Vec3 v) {
    int zeros = (v.x == 0) + (v.y == 0) + (v.z == 0);
    return zeros == 2;
}

// Closest point of the segment p0–p1 to q.
Vec3 closestOnSegment(Vec3 p0, Vec3 p1, Vec3 q) {
    Vec3 d = p1 - p0;
    float len2 = dot(d, d);
    // A segment of no length is a point; the negated test also catches NaN before the division.
    if (!(len2 > 0)) return p0;
    float t = std::clamp(dot(q - p0, d) / len2, 0.0f, 1.0f);
    return p0 + d * t;
}

// Closest points of two segments (the classic clamped solution); writes them to c1, c2.
void closestBetweenSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    // a and e are the squared lengths. Either may be zero, as for a capsule no taller than its
    // caps, and such a segment is treated as a point.
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    if (!(a > 0) && !(e > 0)) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (!(a > 0)) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (!(e > 0)) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2);
            float denom = a * e - b * b;
            // A zero denominator means parallel segments, where many pairs are equally near; s
            // starts at 0 and t follows from it.
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When the best t lies beyond an end of the second segment, it is held at that end and
            // s is worked out anew for that end point.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Touching counts as a hit with depth 0. Radii 1 and 0.5 with centres 1.2 apart give a depth of
// 0.3. Coincident centres have no direction, so up is chosen to avoid dividing by zero.
bool spheres(Vec3 ca, float ra, Vec3 cb, float rb, Vec3& normal, float& depth) {
    Vec3 d = cb - ca;
    float dist2 = dot(d, d);
    float rr = ra + rb;
    if (dist2 > rr * rr) return false;
    float dist = std::sqrt(dist2);
    normal = dist > 0 ? d / dist : Vec3(0, 1, 0);
    depth = rr - dist;
    return true;
}

// Box a against a sphere at c with radius r; normal from the box towards the sphere.
bool boxSphere(const WorldShape& box, Vec3 c, float r, Vec3& normal, float& depth) {
    Vec3 rel = c - box.center;
    float l[3], d[3];
    float dist2 = 0;
    // Works in the box's own axes: clamping the centre to the box gives the nearest point, and d
    // is the offset from it. With a half size of 1, a centre at 1.3 on one axis and radius 0.5, d
    // is 0.3 and the depth 0.2.
    for (int i = 0; i < 3; ++i) {
        l[i] = dot(rel, box.axes[i]);
        float q = std::clamp(l[i], -box.half[i], box.half[i]);
        d[i] = l[i] - q;
        dist2 += d[i] * d[i];
    }
    if (dist2 > r * r) return false;
    if (dist2 > 0) {
        float dist = std::sqrt(dist2);
        normal = (box.axes[0] * d[0] + box.axes[1] * d[1] + box.axes[2] * d[2]) / dist;
        depth = r - dist;
        return true;
    }
    // The centre is inside: leave through the nearest face.
    int best = 0;
    float bestGap = box.half[0] - std::fabs(l[0]);
    for (int i = 1; i < 3; ++i) {
        float gap = box.half[i] - std::fabs(l[i]);
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    normal = box.axes[best] * (l[best] < 0 ? -1.0f : 1.0f);
    // The centre must first reach the face and then go one radius further: with a half size of 1,
    // a centre at 0.8 and radius 0.5, that is 0.2 + 0.5 = 0.7.
    depth = bestGap + r;
    return true;
}

// Takes the point in the box's own axes; an axis on which it lies within the box adds nothing, so
// a point inside gives 0.
float pointBoxDist2(const float a[3], const float h[3]) {
    float s = 0;
    for (int i = 0; i < 3; ++i) {
        float x = a[i];
        if (x > h[i])
            s += (x - h[i]) * (x - h[i]);
        else if (x < -h[i])
            s += (x + h[i]) * (x + h[i]);
    }
    return s;
}

// The parameter t in [0, 1] of the point of segment p0–p1 nearest to the box. The squared
// distance is a piecewise quadratic in t, with pieces between the slab crossings; each piece
// is minimised exactly.
float segmentBoxParam(const WorldShape& box, Vec3 p0, Vec3 p1) {
    // In the box's axes a point of the segment is a + t * d.
    float a[3], d[3], h[3];
    Vec3 rel = p0 - box.center, seg = p1 - p0;
    for (int i = 0; i < 3; ++i) {
        a[i] = dot(rel, box.axes[i]);
        d[i] = dot(seg, box.axes[i]);
        h[i] = box.half[i];
    }
    // Room for the two ends plus two slab crossings on each of three axes.
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to the slab never crosses its planes, and dividing by d would fail.
        if (d[i] == 0) continue;
        for (float side : {-h[i], h[i]}) {
            float t = (side - a[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight values
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    // Starts from t = 0 and moves only for a strictly smaller distance, so ties keep the earlier
    // candidate.
    float bestT = 0, bestF = pointBoxDist2(a, h);
    auto evalAt = [&](float t) {
        float p[3] = {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
        float f = pointBoxDist2(p, h);
        if (f < bestF) {
            bestF = f;
            bestT = t;
        }
    };
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k], t1 = ts[k + 1];
        // No crossing lies inside a piece, so its midpoint tells for the whole piece which side of
        // each slab it is on.
        float mid = 0.5f * (t0 + t1);
        float qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            float x = a[i] + mid * d[i];
            float c;
            if (x > h[i])
                c = h[i];
            else if (x < -h[i])
                c = -h[i];
            else
                continue;
            // Sums the coefficients of qa * t² + qb * t, the part of the squared distance that
            // varies with t. An axis within its slab adds none.
            qa += d[i] * d[i];
            qb += 2 * d[i] * (a[i] - c);
        }
        // The minimum of the quadratic, held to its piece. With a = 3, d = -4 and h = 1 on one
        // axis, the first piece is 0 to 0.5, qa = 16 and qb = -16, so t = 0.5, where the segment
        // meets the box. With qa zero the distance is constant and t0 serves.
        float t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
        evalAt(t);
        evalAt(t1);
    }
    return bestT;
}

// Uses the separating axis test: two boxes are apart exactly when their projections are apart on a
// face axis of either box or on a cross product of their edges. Otherwise the axis of least
// overlap gives normal and depth.
bool boxBox(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth) {
    if (!aabbOverlap(a.aabb, b.aabb)) return false;
    Vec3 d = b.center - a.center;
    if (a.axisAligned && b.axisAligned) {
        // The AABBs are the boxes: the shallowest axis of their overlap separates them.
        float best = 0;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // Spans 0 to 2 and 1.5 to 3 overlap by min(2, 3) - max(0, 1.5) = 0.5.
            float o = std::min(a.aabb.hi[i], b.aabb.hi[i]) - std::max(a.aabb.lo[i], b.aabb.lo[i]);
            if (axis < 0 || o < best) {
                best = o;
                axis = i;
            }
        }
        normal = unitAxis(axis) * (d[axis] < 0 ? -1.0f : 1.0f);
        depth = best;
        return true;
    }
    constexpr float kEps = 1e-6f;
    float R[3][3], AR[3][3], t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = dot(a.axes[i], b.axes[j]);
            // The small addition widens the reach a little, so that rounding on nearly parallel
            // edges, whose cross product almost vanishes, does not show a gap that is not there.
            AR[i][j] = std::fabs(R[i][j]) + kEps;
        }
        t[i] = dot(d, a.axes[i]);
    }
    float bestDepth = 0;
    Vec3 bestAxis(0, 1, 0);
    bool have = false;
    // Returns false once a gap is found, which ends the whole test. sep and reach carry the length
    // of the axis, so the overlap is divided by it to compare as a real distance. An axis too
    // short to normalise can still show a gap but never supplies the normal.
    auto consider = [&](float sep, float reach, Vec3 axis, float axisLen) {
        if (std::fabs(sep) > reach) return false;
        if (axisLen > 1e-4f) {
            float o = (reach - std::fabs(sep)) / axisLen;
            if (!have || o < bestDepth) {
                have = true;
                bestDepth = o;
                bestAxis = axis / axisLen * (sep < 0 ? -1.0f : 1.0f);
            }
        }
        return true;
    };
    // The face axes go first, and only a strictly smaller overlap replaces them, so an edge axis
    // does not win a tie.
    for (int i = 0; i < 3; ++i) {
        float rb = b.half[0] * AR[i][0] + b.half[1] * AR[i][1] + b.half[2] * AR[i][2];
        if (!consider(t[i], a.half[i] + rb, a.axes[i], 1.0f)) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a.half[0] * AR[0][j] + a.half[1] * AR[1][j] + a.half[2] * AR[2][j];
        float sep = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (!consider(sep, ra + b.half[j], b.axes[j], 1.0f)) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The edge axis is perpendicular to edges i and j, so those two half sizes add nothing
            // to the reach. sep is the centre offset projected on the cross product, worked out
            // from t and R.
            float ra = a.half[i1] * AR[i2][j] + a.half[i2] * AR[i1][j];
            float rb = b.half[j1] * AR[i][j2] + b.half[j2] * AR[i][j1];
            float sep = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            Vec3 axis = glm::cross(a.axes[i], b.axes[j]);
            if (!consider(sep, ra + rb, axis, length(axis))) return false;
        }
    }
    normal = bestAxis;
    depth = bestDepth;
    return true;
}

// Expects the pair in the order box, sphere, capsule, which penetration() sees to; that is why the
// sphere case can take any other b for a capsule.
bool dispatch(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth) {
    switch (a.type) {
        case ShapeType::Box:
            switch (b.type) {
                case ShapeType::Box:
                    return boxBox(a, b, normal, depth);
                case ShapeType::Sphere:
                    return boxSphere(a, b.center, b.radius, normal, depth);
                case ShapeType::Capsule: {
                    // The point of the capsule's segment nearest the box stands in for the
                    // capsule, leaving a box against a sphere.
                    float t = segmentBoxParam(a, b.p0, b.p1);
                    Vec3 s = b.p0 + (b.p1 - b.p0) * t;
                    return boxSphere(a, s, b.radius, normal, depth);
                }
            }
            break;
        case ShapeType::Sphere:
            if (b.type == ShapeType::Sphere) return spheres(a.center, a.radius, b.center, b.radius, normal, depth);
            return spheres(a.center, a.radius, closestOnSegment(b.p0, b.p1, a.center), b.radius, normal, depth);
        case ShapeType::Capsule: {
            Vec3 c1, c2;
            closestBetweenSegments(a.p0, a.p1, b.p0, b.p1, c1, c2);
            return spheres(c1, a.radius, c2, b.radius, normal, depth);
        }
    }
    return false;
}

// dir must have unit length. An origin inside or on the sphere, or a ray heading away from it, is
// a miss. From x = -5 along +x towards a unit sphere at the origin, b = -5 and disc = 1, so t = 4.
bool raySphere(Vec3 c, float r, Vec3 origin, Vec3 dir, float& t) {
    Vec3 m = origin - c;
    float b = dot(m, dir);
    float cc = dot(m, m) - r * r;
    if (cc <= 0 || b > 0) return false;
    // r² minus the squared distance of the centre from the line, from the perpendicular offset:
    // b² - cc would cancel to noise for an origin far from the sphere.
    Vec3 perp = m - dir * b;
    float disc = r * r - dot(perp, perp);
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

}  // namespace

// Moves a shape already built by makeWorldShape() without redoing rotation and scale. The bounds
// are checked again at the end because the sums can overflow even when the position is finite.
bool placeWorldShape(WorldShape& s, Vec3 position) {
    if (!finite(position)) return false;
    s.center = position + s.offset;
    s.aabb = {s.center - s.extent, s.center + s.extent};
    s.p0 = s.center - s.segment;
    s.p1 = s.center + s.segment;
    return finite(s.aabb.lo) && finite(s.aabb.hi);
}

bool makeWorldShape(const Shape& shape, const Pose& pose, WorldShape& out) {
    const Quat& q0 = pose.rotation;
    // The rotation is normalised below, since a length other than 1 would scale the shape; one too
    // near zero has no usable direction and is refused.
    float qlen = std::sqrt(q0.w * q0.w + q0.x * q0.x + q0.y * q0.y + q0.z * q0.z);
    if (!finite(pose.position) || !finite(pose.scale) || !finite(shape.center) || !std::isfinite(qlen) ||
        !(qlen >= 1e-5f))
        return false;
    Quat q(q0.w / qlen, q0.x / qlen, q0.y / qlen, q0.z / qlen);
    // Sizes take the scale without its sign, but the offset keeps it, so mirroring moves the shape
    // to the other side: centre 1 with scale -2 gives -2.
    Vec3 scale = absOf(pose.scale);
    out = WorldShape{};
    out.type = shape.type;
    out.offset = q * (shape.center * pose.scale);
    switch (shape.type) {
        case ShapeType::Box: {
            out.half = shape.size * scale * 0.5f;
            // Written as a negation so that NaN fails as well as zero and negative sizes.
            if (!(out.half.x > 0 && out.half.y > 0 && out.half.z > 0) || !finite(out.half)) return false;
            bool identity = q.x == 0 && q.y == 0 && q.z == 0;
            for (int i = 0; i < 3; ++i) out.axes[i] = identity ? unitAxis(i) : q * unitAxis(i);
            out.axisAligned = identity;
            if (!identity && isUnitAxis(out.axes[0]) && isUnitAxis(out.axes[1]) && isUnitAxis(out.axes[2])) {
                // A quarter turn: the box is still axis aligned, with its extents swapped.
                Vec3 h(0);
                // Half sizes (1, 2, 3) turned a quarter about z become (2, 1, 3). The axes are
                // then reset to the world's so that they match the new sizes.
                for (int i = 0; i < 3; ++i) h += absOf(out.axes[i]) * out.half[i];
                out.half = h;
                for (int i = 0; i < 3; ++i) out.axes[i] = unitAxis(i);
                out.axisAligned = true;
            }
            // Each axis adds its reach along x, y and z: a square of half size 1 turned 45 degrees
            // reaches 0.707 + 0.707 = 1.414.
            for (int i = 0; i < 3; ++i) out.extent += absOf(out.axes[i]) * out.half[i];
            break;
        }
        case ShapeType::Sphere:
            // A sphere stays a sphere under uneven scale, so the largest factor is used.
            out.radius = shape.radius * maxOf(scale);
            if (!(out.radius > 0) || !std::isfinite(out.radius)) return false;
            out.extent = Vec3(out.radius);
            break;
        case ShapeType::Capsule: {
            int a = shape.axis;
            if (a < 0 || a > 2) return false;
            // The radius follows the larger of the two scales across the axis, the height the
            // scale along it.
            out.radius = shape.radius * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
            float h = shape.height * scale[a];
            if (!(out.radius > 0) || !std::isfinite(out.radius) || !(h >= 0) || !std::isfinite(h)) return false;
            // The height includes both caps: height 2 and radius 0.5 leave a half segment of 0.5.
            // A height below twice the radius leaves 0, which is a sphere.
            float halfSegment = std::max(0.0f, 0.5f * h - out.radius);
            out.segment = (q * unitAxis(a)) * halfSegment;
            out.extent = absOf(out.segment) + Vec3(out.radius);
            break;
        }
    }
    return finite(out.offset) && finite(out.extent) && placeWorldShape(out, pose.position);
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
    if (!aabbOverlap(a.aabb, b.aabb)) return false;
    // Such boxes fill their bounding boxes exactly, so the test above has already settled it.
    if (a.axisAligned && b.axisAligned) return true;
    if (a.type == ShapeType::Sphere && b.type == ShapeType::Sphere) {
        Vec3 d = b.center - a.center;
        float rr = a.radius + b.radius;
        return dot(d, d) <= rr * rr;
    }
    Vec3 n;
    float depth;
    return penetration(a, b, n, depth);
}

bool penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth) {
    if (!aabbOverlap(a.aabb, b.aabb)) return false;
    // dispatch() knows each mixed pair in one order only; the swapped call below gives a normal
    // from b to a, hence the sign change.
    if (a.type <= b.type) return dispatch(a, b, normal, depth);
    if (!dispatch(b, a, normal, depth)) return false;
    normal = -normal;
    return true;
}

bool raycastShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
    switch (s.type) {
        case ShapeType::Box: {
            Vec3 rel = origin - s.center;
            // Intersects the spans of t in which the ray is between each pair of faces. For a box
            // of half size 1 at the origin and a ray from x = -5 along +x, x gives 4 to 6, so the
            // hit is at 4 with normal -x.
            float tEnter = -INFINITY, tExit = INFINITY;
            int axis = -1;
            float sign = 1;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                float o = dot(rel, s.axes[i]);
                float d = dot(dir, s.axes[i]);
                if (std::fabs(o) > s.half[i]) inside = false;
                // A ray parallel to these faces either misses outright or is not limited by them.
                if (d == 0) {
                    if (std::fabs(o) > s.half[i]) return false;
                    continue;
                }
                float t1 = (-s.half[i] - o) / d, t2 = (s.half[i] - o) / d;
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tEnter) {
                    tEnter = t1;
                    axis = i;
                    // The face entered looks against the ray, so its sign is opposite to d.
                    sign = d > 0 ? -1.0f : 1.0f;
                }
                tExit = std::min(tExit, t2);
            }
            // A ray that starts inside or on the box reports no hit, as with the other shapes.
            if (inside || axis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return false;
            distance = tEnter;
            normal = s.axes[axis] * sign;
            return true;
        }
        case ShapeType::Sphere: {
            float t;
            if (!raySphere(s.center, s.radius, origin, dir, t) || t > maxDistance) return false;
            distance = t;
            normal = normalizedOrZero(origin + dir * t - s.center);
            return true;
        }
        case ShapeType::Capsule: {
            Vec3 nearest = closestOnSegment(s.p0, s.p1, origin);
            Vec3 off = origin - nearest;
            if (dot(off, off) <= s.radius * s.radius) return false;
            float best = INFINITY;
            Vec3 bestNormal(0);
            Vec3 seg = s.p1 - s.p0;
            float len = length(seg);
            if (len > 0) {
                Vec3 u = seg / len;
                Vec3 m = origin - s.p0;
                // Removing the parts along the axis turns the capsule's side into a circle in a
                // plane. qb is half the usual linear coefficient, so the root below needs no
                // factors of 2 or 4.
                Vec3 mp = m - u * dot(m, u), dp = dir - u * dot(dir, u);
                float qa = dot(dp, dp), qb = dot(mp, dp), qc = dot(mp, mp) - s.radius * s.radius;
                float disc = qb * qb - qa * qc;
                // qa is zero for a ray along the axis, and qc is not positive when the origin lies
                // within the endless cylinder; then only the caps can be hit.
                if (qa > 0 && qc > 0 && disc >= 0) {
                    float t = (-qb - std::sqrt(disc)) / qa;
                    float along = dot(m + dir * t, u);
                    // A hit beyond either end of the segment is not on the side and is left to the
                    // caps.
                    if (t >= 0 && along >= 0 && along <= len) {
                        best = t;
                        bestNormal = normalizedOrZero(mp + dp * t);
                    }
                }
            }
            // The caps are tested as whole spheres, and the nearest hit of side and caps wins.
            for (Vec3 c : {s.p0, s.p1}) {
                float t;
                if (raySphere(c, s.radius, origin, dir, t) && t < best) {
                    best = t;
                    bestNormal = normalizedOrZero(origin + dir * t - c);
                }
            }
            if (!(best <= maxDistance)) return false;
            distance = best;
            normal = bestNormal;
            return true;
        }
    }
    return false;
}

}  // namespace fr::physics
