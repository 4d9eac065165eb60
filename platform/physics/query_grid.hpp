#pragma once
// The physics world's query structure: a dense grid over a snapshot of the colliders that
// stay put, cells stored one after the other (compressed rows) with each entry's padded box
// inline, so that a ray or an overlap query reads a few contiguous runs of memory and no hash
// table. It is built in one pass and never edited: colliders that change afterwards are
// dropped from it by the world (which tests them apart) until the next build.

#include <cstdint>
#include <vector>

#include "platform/physics/collision_shapes.hpp"

namespace fr::physics {

class QueryGrid {
public:
    struct Entry {
        Aabb box;  // the item's box, padded by padOf so that box tests never reject a true hit
        std::uint32_t item;
        std::uint8_t layer;    // copied from the item for the layer mask, with
        std::uint8_t trigger;  // its trigger flag, so that most entries are passed over here
        std::uint16_t unused;  // keeps two entries to a 64-byte line
    };

    // Replaces the contents with `entries` (their boxes padded by the caller). Cells start at
    // `cellSize` on each axis and are doubled until there are at most about four per entry.
    void build(const std::vector<Entry>& entries, const float cellSize[3]);
    void clear();
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return itemCount_; }

    // The pad that build's callers add on each side of a box coordinate: covers the rounding
    // difference between the padded slab test and the exact shape tests.
    static float padOf(float x) { return 1e-4f * (1.0f + (x < 0 ? -x : x)); }

    // Calls f(begin, end) for the entries of every cell that `box` meets; an item that spans
    // several cells comes once per cell.
    template <class F>
    void forEachInBox(const Aabb& box, F&& f) const {
        if (entries_.empty() || !aabbOverlap(box, bounds_)) return;
        std::int32_t lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            lo[i] = cellOf(i, box.lo[i] - hair(i, box.lo[i]));
            hi[i] = cellOf(i, box.hi[i] + hair(i, box.hi[i]));
        }
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y) {
                std::size_t row = (std::size_t(x) * std::size_t(dims_[1]) + std::size_t(y)) * std::size_t(dims_[2]);
                const Entry* first = entries_.data() + offsets_[row + std::size_t(lo[2])];
                const Entry* last = entries_.data() + offsets_[row + std::size_t(hi[2]) + 1];
                if (first != last) f(first, last);  // the cells of a row are adjacent: one run
            }
    }

    // True when walkRay may be used for a ray from `origin`: farther away, the rounding of the
    // ray's own points could exceed the hair cells are widened by.
    bool walkable(Vec3 origin) const;
    // Walks the cells the ray origin + dir × t, t in [0, maxT], passes through, nearest first,
    // calling f(begin, end) for each that has entries; stops once `stopAt` (read after every
    // cell) lies before the far side of the cell just visited. `inverse` is 1 / dir per axis
    // (0 where dir is 0). The ray must be walkable.
    template <class F>
    void walkRay(Vec3 origin, Vec3 dir, const float inverse[3], float maxT, const float& stopAt, F&& f) const {
        if (entries_.empty()) return;
        float t0 = 0, t1 = maxT;
        for (int i = 0; i < 3; ++i) {
            float lo = bounds_.lo[i] - size_[i], hi = bounds_.hi[i] + size_[i];
            if (dir[i] == 0) {
                if (origin[i] < lo || origin[i] > hi) return;
                continue;
            }
            float ta = (lo - origin[i]) * inverse[i], tb = (hi - origin[i]) * inverse[i];
            if (ta > tb) std::swap(ta, tb);
            t0 = ta > t0 ? ta : t0;
            t1 = tb < t1 ? tb : t1;
            if (t0 > t1) return;
        }
        std::int32_t cell[3], step[3];
        for (int i = 0; i < 3; ++i) {
            cell[i] = cellOf(i, origin[i] + dir[i] * t0);
            step[i] = dir[i] > 0 ? 1 : dir[i] < 0 ? -1 : 0;
        }
        // The distance at which the ray leaves the cell along an axis, worked out afresh from
        // the cell index each time so that rounding does not add up along a long ray.
        auto leave = [&](int i) {
            if (step[i] == 0) return INFINITY;
            float wall = origin_[i] + float(cell[i] + (step[i] > 0 ? 1 : 0)) * size_[i];
            return (wall - origin[i]) * inverse[i];
        };
        float tMax[3] = {leave(0), leave(1), leave(2)};
        for (;;) {
            std::size_t c = (std::size_t(cell[0]) * std::size_t(dims_[1]) + std::size_t(cell[1])) * std::size_t(dims_[2]) +
                            std::size_t(cell[2]);
            std::uint32_t a = offsets_[c], b = offsets_[c + 1];
            if (a != b) f(entries_.data() + a, entries_.data() + b);
            int axis = tMax[0] <= tMax[1] ? (tMax[0] <= tMax[2] ? 0 : 2) : (tMax[1] <= tMax[2] ? 1 : 2);
            float exitT = tMax[axis];
            if (stopAt < exitT || exitT > t1) return;
            cell[axis] += step[axis];
            if (cell[axis] < 0 || cell[axis] >= dims_[axis]) return;
            tMax[axis] = leave(axis);
        }
    }

private:
    // Cells are widened by this on each side, so that a ray or box on a cell wall, or off it
    // by rounding, still meets the entries on both sides.
    float hair(int axis, float x) const { return size_[axis] * 1e-3f + (x < 0 ? -x : x) * 1e-5f; }
    std::int32_t cellOf(int axis, float x) const;

    Aabb bounds_{};
    float origin_[3] = {0, 0, 0};
    float size_[3] = {1, 1, 1};
    float inverse_[3] = {1, 1, 1};
    std::int32_t dims_[3] = {0, 0, 0};
    std::vector<std::uint32_t> offsets_;  // cell c's entries are [offsets_[c], offsets_[c + 1])
    std::vector<Entry> entries_;
    std::size_t itemCount_ = 0;
};

}  // namespace fr::physics
