#pragma once
// The physics world's broadphase: a sparse uniform grid of cubic cells kept in a hash map.
// An item is listed in every cell that its (slightly widened) box touches; only items that
// move are re-listed, and only when their cell range changes. Items that would span more
// than kMaxCells cells (a ground plane) go to a short list that every query checks instead.

#include <cstdint>
#include <vector>

#include "platform/physics/collision_shapes.hpp"
#include "platform/physics/u64_map.hpp"

namespace fr::physics {

// Cells lo…hi on each axis, both ends inclusive.
struct CellRange {
    std::int32_t lo[3] = {0, 0, 0};
    std::int32_t hi[3] = {-1, -1, -1};
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

class HashGrid {
public:
    static constexpr std::int64_t kMaxCells = 512;
    static constexpr std::int32_t kLimit = (1 << 20) - 2;  // cell coordinates are clamped to ±kLimit

    explicit HashGrid(float cellSize);

    float cellSize() const { return cellSize_; }
    // The cells a box touches, widened by a hair so that a ray or box that only grazes a
    // cell boundary still finds the items on either side of it.
    CellRange rangeOf(const Aabb& box) const;
    std::int32_t cellCoord(float x) const;
    static std::int64_t cellCount(const CellRange& r);
    static std::uint64_t key(std::int32_t x, std::int32_t y, std::int32_t z) {
        return (std::uint64_t(std::uint32_t(x + (1 << 20))) << 42) |
               (std::uint64_t(std::uint32_t(y + (1 << 20))) << 21) | std::uint64_t(std::uint32_t(z + (1 << 20)));
    }
    static bool isLarge(const CellRange& r) { return cellCount(r) > kMaxCells; }

    // Lists `item` in the cells of `range` (or in the large list). O(cells).
    void insert(std::uint32_t item, const CellRange& range);
    // Removes `item`, listed before with this same range. O(cells × items per cell).
    void remove(std::uint32_t item, const CellRange& range);

    // The items listed in one cell, or nullptr when the cell is empty.
    const std::vector<std::uint32_t>* cell(std::uint64_t cellKey) const {
        const std::uint32_t* index = const_cast<U64Map&>(map_).find(cellKey);
        return index ? &cells_[*index] : nullptr;
    }
    const std::vector<std::uint32_t>& large() const { return large_; }
    std::size_t occupiedCells() const { return map_.size(); }
    // Calls f(cellKey, items) for every occupied cell, in no particular order.
    template <class F>
    void forEachCell(F&& f) const {
        map_.forEach([&](std::uint64_t k, std::uint32_t index) { f(k, cells_[index]); });
    }
    static void decode(std::uint64_t cellKey, std::int32_t out[3]) {
        out[0] = std::int32_t((cellKey >> 42) & 0x1FFFFF) - (1 << 20);
        out[1] = std::int32_t((cellKey >> 21) & 0x1FFFFF) - (1 << 20);
        out[2] = std::int32_t(cellKey & 0x1FFFFF) - (1 << 20);
    }

private:
    float cellSize_;
    float inverse_;
    U64Map map_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> freeCells_;
    std::vector<std::uint32_t> large_;
};

}  // namespace fr::physics
