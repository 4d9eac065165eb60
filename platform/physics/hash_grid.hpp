#pragma once
// The physics world's broadphase: a sparse uniform grid of cells kept in a hash map. Cells
// are `cellSize` across and `cellHeight` tall, the vertical ones centred on y = 0, so that
// objects standing on the ground sit in one layer of cells.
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

    HashGrid(float cellSize, float cellHeight);

    // Cell edge along an axis (0 x, 1 y, 2 z), and where cell c of that axis begins.
    float cellSize(int axis) const { return size_[axis]; }
    float cellStart(int axis, std::int32_t c) const { return float(c) * size_[axis] - offset_[axis]; }
    // The cells a box touches, widened by a hair so that a ray or box that only grazes a
    // cell boundary still finds the items on either side of it.
    CellRange rangeOf(const Aabb& box) const;
    std::int32_t cellCoord(int axis, float x) const;
    // A box of the bounds within which a box's lower (lo…) and upper (hi…) corners may move and
    // keep `range`; conservative (a box outside it may still have the same range).
    struct Keep {
        Vec3 loMin, loMax, hiMin, hiMax;
        bool holds(const Aabb& b) const {
            return b.lo.x >= loMin.x && b.lo.y >= loMin.y && b.lo.z >= loMin.z && b.lo.x <= loMax.x &&
                   b.lo.y <= loMax.y && b.lo.z <= loMax.z && b.hi.x >= hiMin.x && b.hi.y >= hiMin.y &&
                   b.hi.z >= hiMin.z && b.hi.x <= hiMax.x && b.hi.y <= hiMax.y && b.hi.z <= hiMax.z;
        }
    };
    Keep keepOf(const CellRange& range) const;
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

    static constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
    // The items listed in one cell, or nullptr when the cell is empty.
    const std::vector<std::uint32_t>* cell(std::uint64_t cellKey) const {
        const std::uint32_t* index = const_cast<U64Map&>(map_).find(cellKey);
        return index ? &cells_[*index] : nullptr;
    }
    // A cell's storage index, or kNoCell. Indices of cells that hold items stay good while
    // epoch() is unchanged; kNoCell may be outdated by any insertion.
    std::uint32_t cellIndex(std::uint64_t cellKey) const {
        const std::uint32_t* index = const_cast<U64Map&>(map_).find(cellKey);
        return index ? *index : kNoCell;
    }
    const std::vector<std::uint32_t>& items(std::uint32_t cellIndex) const { return cells_[cellIndex]; }
    // Grows whenever cells are freed (indices of live cells never change otherwise). Emptied
    // cells are kept (a collider moving on re-lists itself in the cell it left a moment ago),
    // taken over by the next new cells, and swept once they outnumber the rest.
    std::uint32_t epoch() const { return epoch_; }
    const std::vector<std::uint32_t>& large() const { return large_; }
    // Cells with a map entry, some of them possibly empty.
    std::size_t occupiedCells() const { return map_.size(); }
    // Calls f(cellKey, items) for every listed cell (some possibly empty), in no particular order.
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
    float size_[3];
    float inverse_[3];
    float offset_[3];
    U64Map map_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> freeCells_;
    std::vector<std::uint64_t> emptied_;  // keys of cells emptied since, some filled again
    std::vector<std::uint32_t> large_;
    std::size_t emptyCells_ = 0;
    std::uint32_t epoch_ = 0;
    void sweep();
    std::uint32_t takeCell();
};

}  // namespace fr::physics
