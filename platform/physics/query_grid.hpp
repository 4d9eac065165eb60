#pragma once
// The physics world's query structure: a dense grid over a snapshot of the colliders that
// stay put, cells stored one after the other (compressed rows) with the entries' padded boxes
// inline, four to a cache line and tested four at once, so that a ray or an overlap query
// reads a few contiguous runs of memory and no hash table. It is built in one pass and never
// edited: colliders that change afterwards are dropped from it by the world (which tests them
// apart) until the next build.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/collision_shapes.hpp"
#include "platform/physics/lanes.hpp"

namespace fr::physics {

class QueryGrid {
public:
    struct Entry {
        Aabb box;  // the item's box, padded by padOf so that box tests never reject a true hit
        std::uint32_t item;
        std::uint8_t layer;
        bool trigger;
    };
    // An entry's box in steps of about 1/65000 of the grid's box, rounded outwards by a step
    // more, and the item with its layer and flags.
    struct Packed {
        std::uint16_t lo[3], hi[3];
        std::uint32_t word;  // item << 7 | layer << 2 | flags
    };
    static std::uint32_t itemOf(std::uint32_t word) { return word >> 7; }
    static std::uint32_t layerOf(std::uint32_t word) { return (word >> 2) & 31u; }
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

    // Calls f(word) for the entries (not dropped) whose box meets `box`: an entry that spans
    // several of the cells `box` meets may come once for each.
    template <class F>
    void boxCandidates(const Aabb& box, F&& f) const {
        lanes::F4 lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            lo[i] = lanes::splat(box.lo[i]);
            hi[i] = lanes::splat(box.hi[i]);
        }
        forEachInBox(box, [&](const Block* b, const Block* end) {
            for (; b != end; ++b) {
                lanes::I4 in = ~lanes::I4{};
                for (int i = 0; i < 3; ++i) {
                    lanes::F4 blo, bhi;
                    unpack(*b, i, blo, bhi);
                    in &= (blo <= hi[i]) & (lo[i] <= bhi);
                }
                emit(*b, lanes::bits(in), f);
            }
        });
    }

    // Calls f(word) for the entries (not dropped) listed in the cells that the ray
    // origin + dir × t passes through, nearest cell first, whose box the ray may meet for t in
    // [0, limit]; an entry that spans several cells may come once for each. `limit` (at most
    // maxT) is read before each block, so that f may shorten it as hits are found; the walk ends
    // once the ray leaves the grid or `limit` lies before the far side of the cell just visited.
    // `dir` is a unit vector and `inverse` 1 / dir per axis (0 where dir is 0). Never rejects
    // an entry the exact shape tests would hit within `limit`: the pads of the boxes cover the
    // rounding of either.
    template <class F>
    void rayCandidates(Vec3 origin, Vec3 dir, const float inverse[3], float maxT, const float& limit, F&& f) const {
        if (packed_.empty()) return;
        RayLanes ray;
        bool parallel = false;
        for (int i = 0; i < 3; ++i) {
            ray.origin[i] = lanes::splat(origin[i]);
            ray.inverse[i] = lanes::splat(inverse[i]);
            parallel = parallel || dir[i] == 0;
        }
        auto visit = [&](const Block* b, const Block* end) {
            if (parallel) {
                for (; b != end; ++b) emit(*b, rayBits<true>(*b, ray, limit), f);
            } else {
                for (; b != end; ++b) emit(*b, rayBits<false>(*b, ray, limit), f);
            }
        };
        if (walkable(origin)) {
            walkRay(origin, dir, inverse, maxT, limit, visit);
        } else {
            // Far from the grid the walk could lose a grazing hit to rounding: look in every cell
            // of the box around the ray instead (clipped to the grid's box).
            Vec3 end = origin + dir * (maxT < 1e30f ? maxT : 1e30f);
            forEachInBox(Aabb{glm::min(origin, end), glm::max(origin, end)}, visit);
        }
    }

private:
    // The entries of a cell, four to a block (one cache line), each axis's values side by side
    // so that one box test covers four entries.
    struct alignas(64) Block {
        std::uint16_t box[3][8];  // per axis: the four entries' low ends, then their high ends
        std::uint32_t word[4];    // as Packed::word; a slot left empty is kDropped
    };
    struct RayLanes {
        lanes::F4 origin[3], inverse[3];  // inverse is 0 on an axis the ray runs parallel to
    };

    // The boxes of a block along one axis, unpacked as boxOf does.
    void unpack(const Block& b, int axis, lanes::F4& lo, lanes::F4& hi) const {
        lanes::widen(b.box[axis], lo, hi);
        lo = baseLanes_[axis] + lo * stepLanes_[axis];
        hi = baseLanes_[axis] + hi * stepLanes_[axis];
    }
    // The lanes whose box a slab test lets through: entry and exit distances within
    // [0, limit], with a tolerance for their rounding. With `kParallel`, the ray runs parallel
    // to an axis whose inverse is 0: there the origin must lie within the box.
    template <bool kParallel>
    unsigned rayBits(const Block& b, const RayLanes& ray, float limit) const {
        lanes::F4 enter = lanes::splat(0.0f), exit = lanes::splat(limit);
        lanes::I4 in = ~lanes::I4{};
        for (int i = 0; i < 3; ++i) {
            lanes::F4 lo, hi;
            unpack(b, i, lo, hi);
            if (kParallel && ray.inverse[i][0] == 0) {
                in &= (lo <= ray.origin[i]) & (ray.origin[i] <= hi);
                continue;
            }
            lanes::F4 ta = (lo - ray.origin[i]) * ray.inverse[i], tb = (hi - ray.origin[i]) * ray.inverse[i];
            enter = lanes::max(enter, lanes::min(ta, tb));
            exit = lanes::min(exit, lanes::max(ta, tb));
        }
        in &= enter <= exit * lanes::splat(1.0f + 1e-5f) + lanes::splat(1e-5f);
        return lanes::bits(in);
    }
    template <class F>
    static void emit(const Block& b, unsigned bits, F& f) {
        for (; bits; bits &= bits - 1) {
            std::uint32_t word = b.word[__builtin_ctz(bits)];
            if (!(word & kDropped)) f(word);
        }
    }

    // Calls f(begin, end) with the blocks of every cell that `box` meets.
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
                const Block* first = blocks_.data() + offsets_[cellIndex(x, y, lo[2])];
                const Block* last = blocks_.data() + offsets_[cellIndex(x, y, hi[2]) + 1];
                if (first != last) f(first, last);  // the cells of a row are adjacent: one run
            }
    }

    // True when walkRay may be used for a ray from `origin`: farther away, the rounding of the
    // ray's own points could exceed the hair cells are widened by.
    bool walkable(Vec3 origin) const;
    // Walks the cells the ray origin + dir × t, t in [0, maxT], passes through, nearest first,
    // calling f(begin, end) with the blocks of each that has any; stops once `stopAt` (read
    // after every cell) lies before the far side of the cell just visited. `inverse` is 1 / dir
    // per axis (0 where dir is 0). The ray must be walkable.
    template <class F>
    void walkRay(Vec3 origin, Vec3 dir, const float inverse[3], float maxT, const float& stopAt, F&& f) const {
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
        std::size_t c = cellIndex(cell[0], cell[1], cell[2]);
        const std::ptrdiff_t stride[3] = {std::ptrdiff_t(dims_[1]) * dims_[2], dims_[2], 1};
        for (;;) {
            // The next cell is known before this one is tested: start fetching its blocks, so
            // that the memory's latency overlaps the tests.
            int axis = tMax[0] <= tMax[1] ? (tMax[0] <= tMax[2] ? 0 : 2) : (tMax[1] <= tMax[2] ? 1 : 2);
            const bool inside = cell[axis] + step[axis] >= 0 && cell[axis] + step[axis] < dims_[axis];
            const std::size_t next = c + std::size_t(step[axis] * stride[axis]);
            if (inside) __builtin_prefetch(blocks_.data() + offsets_[next]);
            std::uint32_t a = offsets_[c], b = offsets_[c + 1];
            if (a != b) f(blocks_.data() + a, blocks_.data() + b);
            float exitT = tMax[axis];
            if (stopAt < exitT || exitT > t1 || !inside) return;
            cell[axis] += step[axis];
            c = next;
            tMax[axis] = leave(axis);
        }
    }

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
    void rangeOf(const Aabb& b, std::int32_t lo[3], std::int32_t hi[3]) const;
    std::size_t cellIndex(std::int32_t x, std::int32_t y, std::int32_t z) const {
        return (std::size_t(x) * std::size_t(dims_[1]) + std::size_t(y)) * std::size_t(dims_[2]) + std::size_t(z);
    }

    Aabb bounds_{};
    float step_[3] = {0, 0, 0};                        // the packed boxes' unit
    lanes::F4 baseLanes_[3] = {}, stepLanes_[3] = {};  // bounds_.lo and step_, four times each
    float origin_[3] = {0, 0, 0};
    float size_[3] = {1, 1, 1};
    float inverse_[3] = {1, 1, 1};
    std::int32_t dims_[3] = {0, 0, 0};
    std::vector<std::uint32_t> offsets_;  // cell c holds blocks_[offsets_[c] … offsets_[c + 1])
    std::vector<Block> blocks_;           // the cells' entries
    std::vector<Packed> packed_;          // by local index, in the order of each entry's first cell
    std::vector<std::uint32_t> fill_;     // build's scratch: entries placed per cell
};

}  // namespace fr::physics
