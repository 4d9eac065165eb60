/*
 * Files item numbers under the grid cells their boxes touch, so that a query need look only at
 * nearby cells. A caller turns a box into a CellRange with rangeOf, lists the item with insert and
 * must hand remove that same range; keepOf tells it when a moved box can skip both. The hash map
 * leads from a packed cell key to an index into cells_, and emptied cells stay mapped until
 * takeCell or sweep claims them.
 */
#include "platform/physics/hash_grid.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fr::physics {

HashGrid::HashGrid(float cellSize, float cellHeight)
    : size_{cellSize, cellHeight, cellSize},
      inverse_{1.0f / cellSize, 1.0f / cellHeight, 1.0f / cellSize},
      offset_{0.0f, 0.5f * cellHeight, 0.0f} {
    assert(cellSize > 0 && std::isfinite(cellSize) && cellHeight > 0 && std::isfinite(cellHeight));
}

std::int32_t HashGrid::cellCoord(int axis, float x) const {
    // With a cellHeight of 2 the y offset is 1: x = -1.5 gives c = -0.25, which truncates to 0,
    // lies above c and so becomes cell -1.
    float c = (x + offset_[axis]) * inverse_[axis];
    // Clamped before the cast, since converting a float that does not fit the integer is
    // undefined; it also keeps each coordinate within the 21 bits key gives it.
    if (!(c > -float(kLimit))) return -kLimit;  // NaN lands here too; callers never pass one
    if (c > float(kLimit)) return kLimit;
    std::int32_t i = std::int32_t(c);  // truncation, then down to the floor
    return float(i) > c ? i - 1 : i;
}

CellRange HashGrid::rangeOf(const Aabb& box) const {
    CellRange r;
    for (int i = 0; i < 3; ++i) {
        float pad = size_[i] * 1e-4f;
        float lo = box.lo[i] - pad - std::fabs(box.lo[i]) * 1e-6f;
        float hi = box.hi[i] + pad + std::fabs(box.hi[i]) * 1e-6f;
        r.lo[i] = cellCoord(i, lo);
        r.hi[i] = cellCoord(i, hi);
    }
    return r;
}

HashGrid::Keep HashGrid::keepOf(const CellRange& r) const {
    Keep k;
    for (int i = 0; i < 3; ++i) {
        // Margins of twice the widening in rangeOf, so that rounding can never change the range.
        auto margin = [&](float at) { return 2.0f * (size_[i] * 1e-4f + std::fabs(at) * 2e-6f); };
        float a = cellStart(i, r.lo[i]), b = cellStart(i, r.lo[i] + 1);
        // For a cell 10 wide starting at x = 0, the lower corner may lie between 0.002 and about
        // 9.998.
        k.loMin[i] = a + margin(a);
        k.loMax[i] = b - margin(b);
        float c = cellStart(i, r.hi[i]), d = cellStart(i, r.hi[i] + 1);
        k.hiMin[i] = c + margin(c);
        k.hiMax[i] = d - margin(d);
        if (r.lo[i] <= -kLimit || r.hi[i] >= kLimit) k.loMin[i] = INFINITY;  // clamped: always look again
    }
    return k;
}

std::int64_t HashGrid::cellCount(const CellRange& r) {
    std::int64_t n = 1;
    // The default range, 0 to -1, counts 0 cells; clamped coordinates keep the product below 2^63.
    for (int i = 0; i < 3; ++i) n *= std::int64_t(r.hi[i]) - r.lo[i] + 1;
    return n;
}

void HashGrid::insert(std::uint32_t item, const CellRange& range) {
    if (isLarge(range)) {
        large_.push_back(item);
        return;
    }
    for (std::int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
        for (std::int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
            for (std::int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
                const std::uint64_t k = key(x, y, z);
                std::uint32_t* found = map_.find(k);
                std::uint32_t index;
                if (found) {
                    index = *found;
                    if (cells_[index].empty()) --emptyCells_;
                } else {
                    // takeCell may erase from the map and grow cells_, so the new entry goes in
                    // after it and cells_ is indexed afresh below.
                    index = takeCell();
                    bool inserted = false;
                    map_.insert(k, index, inserted);
                }
                cells_[index].push_back(item);
            }
}

void HashGrid::remove(std::uint32_t item, const CellRange& range) {
    // The range alone decides which list is searched, so a different one could look in the wrong
    // place.
    if (isLarge(range)) {
        auto it = std::find(large_.begin(), large_.end(), item);
        assert(it != large_.end());
        if (it != large_.end()) large_.erase(it);
        return;
    }
    for (std::int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
        for (std::int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
            for (std::int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
                std::uint64_t k = key(x, y, z);
                std::uint32_t* index = map_.find(k);
                assert(index);
                if (!index) continue;
                std::vector<std::uint32_t>& items = cells_[*index];
                auto it = std::find(items.begin(), items.end(), item);
                assert(it != items.end());
                if (it != items.end()) {
                    *it = items.back();
                    // The last item fills the gap, so order within a cell is not kept.
                    items.pop_back();
                }
                if (items.empty()) {
                    ++emptyCells_;
                    emptied_.push_back(k);
                }
            }
    // 65 empty cells out of 129 entries are swept, 65 out of 130 are not.
    if (emptyCells_ > 64 && emptyCells_ * 2 > map_.size()) sweep();
}

std::uint32_t HashGrid::takeCell() {
    // A cell emptied a moment ago (a block laid again ahead) gives up its storage, capacity
    // and all: no item lists it, so no one holds its index.
    while (!emptied_.empty()) {
        std::uint64_t k = emptied_.back();
        emptied_.pop_back();
        std::uint32_t* index = map_.find(k);
        if (!index || !cells_[*index].empty()) continue;  // freed or filled again since
        // Copied out before the erase, which ends the map entry that `index` points to.
        std::uint32_t taken = *index;
        map_.erase(k);
        --emptyCells_;
        return taken;
    }
    if (!freeCells_.empty()) {
        std::uint32_t taken = freeCells_.back();
        freeCells_.pop_back();
        return taken;
    }
    cells_.emplace_back();
    return std::uint32_t(cells_.size() - 1);
}

void HashGrid::sweep() {
    // Frees the empty cells; their storage is reused for new ones (a race lays cells ahead and
    // empties them behind).
    std::vector<std::uint64_t> empty;
    // Keys are gathered first so that the map does not change while it is being walked.
    map_.forEach([&](std::uint64_t k, std::uint32_t index) {
        if (cells_[index].empty()) empty.push_back(k);
    });
    for (std::uint64_t k : empty) {
        freeCells_.push_back(*map_.find(k));
        map_.erase(k);
    }
    emptyCells_ = 0;
    emptied_.clear();
    // Freed indices may now go to other cells, so those remembered from an earlier epoch are void.
    ++epoch_;
}

}  // namespace fr::physics
