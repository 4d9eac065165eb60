#include "platform/physics/hash_grid.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fr::physics {

HashGrid::HashGrid(float cellSize) : cellSize_(cellSize), inverse_(1.0f / cellSize) {
    assert(cellSize > 0 && std::isfinite(cellSize));
}

std::int32_t HashGrid::cellCoord(float x) const {
    float c = std::floor(x * inverse_);
    if (!(c > -float(kLimit))) return -kLimit;  // NaN lands here too; callers never pass one
    if (c > float(kLimit)) return kLimit;
    return std::int32_t(c);
}

CellRange HashGrid::rangeOf(const Aabb& box) const {
    CellRange r;
    for (int i = 0; i < 3; ++i) {
        float pad = cellSize_ * 1e-4f;
        float lo = box.lo[i] - pad - std::fabs(box.lo[i]) * 1e-6f;
        float hi = box.hi[i] + pad + std::fabs(box.hi[i]) * 1e-6f;
        r.lo[i] = cellCoord(lo);
        r.hi[i] = cellCoord(hi);
    }
    return r;
}

std::int64_t HashGrid::cellCount(const CellRange& r) {
    std::int64_t n = 1;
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
                bool inserted = false;
                std::uint32_t next = freeCells_.empty() ? std::uint32_t(cells_.size()) : freeCells_.back();
                std::uint32_t index = map_.insert(key(x, y, z), next, inserted);
                if (inserted) {
                    if (freeCells_.empty()) cells_.emplace_back();
                    else freeCells_.pop_back();
                }
                cells_[index].push_back(item);
            }
}

void HashGrid::remove(std::uint32_t item, const CellRange& range) {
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
                    items.pop_back();
                }
                if (items.empty()) {
                    // Keep the cell's storage for reuse: a race lays cells ahead and frees them behind.
                    freeCells_.push_back(*index);
                    map_.erase(k);
                }
            }
}

}  // namespace fr::physics
