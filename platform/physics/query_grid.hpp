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
        std::uint8_t layer;
        bool trigger;
    };
    // An entry as stored, a copy in every cell it meets: its box in steps of about 1/65000 of
    // the grid's box, rounded outwards by a step more, and the item with its layer and flags,
    // so that 16 bytes hold what a query checks before it looks at the item.
    struct Packed {
        std::uint16_t lo[3], hi[3];
        std::uint32_t word;  // item << 7 | layer << 2 | flags
        std::uint32_t item() const { return word >> 7; }
        std::uint32_t layer() const { return (word >> 2) & 31u; }
        std::uint32_t flags() const { return word & 3u; }
    };
    static constexpr std::uint32_t kTrigger = 1, kDropped = 2;
    static constexpr std::uint32_t kMaxItems = 1u << 25;

    // Replaces the contents with `entries` (their boxes padded by the caller, items below
    // kMaxItems). Cells start at `cellSize` on each axis and are doubled until there are at
    // most about four per entry. `localOf[item]` receives each item's place, for drop.
    void build(const std::vector<Entry>& entries, const float cellSize[3], std::vector<std::uint32_t>& localOf);
    void clear();
    bool empty() const { return packed_.empty(); }
    std::size_t size() const { return packed_.size(); }
    // Marks an entry as gone (its item changed) in every cell; queries pass over it from then on.
    void drop(std::uint32_t local);
    // The box of an entry, at least as large as the one it was built from.
    Aabb boxOf(const Packed& p) const {
        Aabb b;
        for (int i = 0; i < 3; ++i) {
            b.lo[i] = bounds_.lo[i] + float(p.lo[i]) * step_[i];
            b.hi[i] = bounds_.lo[i] + float(p.hi[i]) * step_[i];
        }
        return b;
    }

    // The pad that build's callers add on each side of a box coordinate: covers the rounding
    // difference between the padded slab test and the exact shape tests.
    static float padOf(float x) { return 1e-4f * (1.0f + (x < 0 ? -x : x)); }

    // Calls f(begin, end) with the entries listed in every cell that `box` meets; an
    // entry that spans several cells comes once per cell.
    template <class F>
    void forEachInBox(const Aabb& box, F&& f) const {
        if (packed_.empty() || !aabbOverlap(box, bounds_)) return;
        std::int32_t lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            lo[i] = cellOf(i, box.lo[i] - hair(i, box.lo[i]));
            hi[i] = cellOf(i, box.hi[i] + hair(i, box.hi[i]));
        }
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y) {
                std::size_t row = (std::size_t(x) * std::size_t(dims_[1]) + std::size_t(y)) * std::size_t(dims_[2]);
                const Packed* first = lists_.data() + offsets_[row + std::size_t(lo[2])];
                const Packed* last = lists_.data() + offsets_[row + std::size_t(hi[2]) + 1];
                if (first != last) f(first, last);  // the cells of a row are adjacent: one run
            }
    }

    // True when walkRay may be used for a ray from `origin`: farther away, the rounding of the
    // ray's own points could exceed the hair cells are widened by.
    bool walkable(Vec3 origin) const;
    // Walks the cells the ray origin + dir × t, t in [0, maxT], passes through, nearest first,
    // calling f(begin, end) with the entries of each that has any; stops once
    // `stopAt` (read after every cell) lies before the far side of the cell just visited.
    // `inverse` is 1 / dir per axis (0 where dir is 0). The ray must be walkable.
    template <class F>
    void walkRay(Vec3 origin, Vec3 dir, const float inverse[3], float maxT, const float& stopAt, F&& f) const {
        if (packed_.empty()) return;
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
            if (a != b) f(lists_.data() + a, lists_.data() + b);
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
    std::int32_t cellOf(int axis, float x) const {
        float c = (x - origin_[axis]) * inverse_[axis];
        if (!(c > 0)) return 0;
        if (c >= float(dims_[axis])) return dims_[axis] - 1;
        std::int32_t i = std::int32_t(c);
        return i < dims_[axis] ? i : dims_[axis] - 1;
    }

    Aabb bounds_{};
    float step_[3] = {0, 0, 0};  // the packed boxes' unit
    float origin_[3] = {0, 0, 0};
    float size_[3] = {1, 1, 1};
    float inverse_[3] = {1, 1, 1};
    std::int32_t dims_[3] = {0, 0, 0};
    std::vector<std::uint32_t> offsets_;  // cell c lists lists_[offsets_[c] … offsets_[c + 1])
    std::vector<Packed> lists_;           // the cells' entries
    std::vector<Packed> packed_;          // by local index, in the order of each entry's first cell
    std::vector<std::uint32_t> fill_;     // build's scratch
};

}  // namespace fr::physics
