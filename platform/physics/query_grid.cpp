#include "platform/physics/query_grid.hpp"

#include <algorithm>
#include <cmath>

namespace fr::physics {

void QueryGrid::clear() {
    entries_.clear();
    offsets_.clear();
    itemCount_ = 0;
    for (int i = 0; i < 3; ++i) dims_[i] = 0;
}

std::int32_t QueryGrid::cellOf(int axis, float x) const {
    float c = (x - origin_[axis]) * inverse_[axis];
    if (!(c > 0)) return 0;
    if (c >= float(dims_[axis])) return dims_[axis] - 1;
    return std::min(std::int32_t(c), dims_[axis] - 1);
}

bool QueryGrid::walkable(Vec3 origin) const {
    // A ray's points along an axis are off by up to about 8 float epsilons of the origin's
    // and the wall's magnitudes; the wall's part is within the hair's relative term.
    for (int i = 0; i < 3; ++i) {
        float nearest = bounds_.lo[i] > 0 ? bounds_.lo[i] : bounds_.hi[i] < 0 ? -bounds_.hi[i] : 0.0f;
        if (!(9.6e-7f * std::fabs(origin[i]) <= size_[i] * 1e-3f + nearest * 1e-5f)) return false;
    }
    return true;
}

void QueryGrid::build(const std::vector<Entry>& entries, const float cellSize[3]) {
    clear();
    if (entries.empty()) return;
    bounds_ = entries[0].box;
    for (const Entry& e : entries) {
        bounds_.lo = glm::min(bounds_.lo, e.box.lo);
        bounds_.hi = glm::max(bounds_.hi, e.box.hi);
    }
    // Cells double in size until there are at most four per entry (plus a floor for small
    // worlds): a sparse world gets coarse cells rather than a huge empty array.
    const double limit = 4.0 * double(entries.size()) + 4096.0;
    double size[3] = {cellSize[0], cellSize[1], cellSize[2]};
    double n[3];
    for (;;) {
        for (int i = 0; i < 3; ++i) n[i] = std::floor((double(bounds_.hi[i]) - double(bounds_.lo[i])) / size[i]) + 1.0;
        if (n[0] * n[1] * n[2] <= limit) break;
        for (int i = 0; i < 3; ++i)
            if (n[i] > 1) size[i] *= 2;
    }
    for (int i = 0; i < 3; ++i) {
        size_[i] = float(size[i]);
        inverse_[i] = 1.0f / size_[i];
        // One hair below the lowest box, so that its widened range starts in cell 0.
        origin_[i] = bounds_.lo[i] - hair(i, bounds_.lo[i]) * 2.0f;
        dims_[i] = std::int32_t(n[i]) + 1;
    }
    std::size_t cellCount = std::size_t(dims_[0]) * std::size_t(dims_[1]) * std::size_t(dims_[2]);
    offsets_.assign(cellCount + 1, 0);
    auto rangeOf = [&](const Aabb& b, std::int32_t lo[3], std::int32_t hi[3]) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = cellOf(i, b.lo[i] - hair(i, b.lo[i]));
            hi[i] = cellOf(i, b.hi[i] + hair(i, b.hi[i]));
        }
    };
    auto cellIndex = [&](std::int32_t x, std::int32_t y, std::int32_t z) {
        return (std::size_t(x) * std::size_t(dims_[1]) + std::size_t(y)) * std::size_t(dims_[2]) + std::size_t(z);
    };
    std::int32_t lo[3], hi[3];
    for (const Entry& e : entries) {
        rangeOf(e.box, lo, hi);
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int32_t z = lo[2]; z <= hi[2]; ++z) ++offsets_[cellIndex(x, y, z) + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c) offsets_[c + 1] += offsets_[c];
    entries_.resize(offsets_[cellCount]);
    std::vector<std::uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
    for (const Entry& e : entries) {
        rangeOf(e.box, lo, hi);
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int32_t z = lo[2]; z <= hi[2]; ++z) entries_[fill[cellIndex(x, y, z)]++] = e;
    }
    itemCount_ = entries.size();
}

}  // namespace fr::physics
