#include "platform/physics/query_grid.hpp"

#include <algorithm>
#include <cmath>

namespace fr::physics {

void QueryGrid::clear() {
    packed_.clear();
    blocks_.clear();
    offsets_.clear();
    for (int i = 0; i < 3; ++i) dims_[i] = 0;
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

void QueryGrid::rangeOf(const Aabb& b, std::int32_t lo[3], std::int32_t hi[3]) const {
    for (int i = 0; i < 3; ++i) {
        lo[i] = cellOf(i, b.lo[i] - hair(i, b.lo[i]));
        hi[i] = cellOf(i, b.hi[i] + hair(i, b.hi[i]));
    }
}

void QueryGrid::drop(std::uint32_t local) {
    Packed& p = packed_[local];
    if (p.word & kDropped) return;
    p.word |= kDropped;
    const std::uint32_t item = itemOf(p.word);
    std::int32_t lo[3], hi[3];
    rangeOf(boxOf(p), lo, hi);
    for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
        for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
            for (std::int32_t z = lo[2]; z <= hi[2]; ++z) {
                std::size_t c = cellIndex(x, y, z);
                for (std::uint32_t k = offsets_[c]; k < offsets_[c + 1]; ++k)
                    for (std::uint32_t& word : blocks_[k].word)
                        if (itemOf(word) == item) word |= kDropped;
            }
}

void QueryGrid::build(const std::vector<Entry>& entries, const float cellSize[3], std::vector<std::uint32_t>& localOf) {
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
        // Steps of about 1/65000 of the box, and never below the rounding of its coordinates,
        // so that unpacking is off by well under the step of margin packing adds.
        float reach = std::max(std::fabs(bounds_.lo[i]), std::fabs(bounds_.hi[i]));
        step_[i] = std::max((bounds_.hi[i] - bounds_.lo[i]) / 65000.0f, std::max(reach, 1.0f) * 1e-6f);
        baseLanes_[i] = lanes::splat(bounds_.lo[i]);
        stepLanes_[i] = lanes::splat(step_[i]);
    }
    const std::size_t cellCount = std::size_t(dims_[0]) * std::size_t(dims_[1]) * std::size_t(dims_[2]);
    // Local indices in the order of each entry's first cell, so that the entries of a cell lie
    // close together (a counting sort).
    std::int32_t lo[3], hi[3];
    offsets_.assign(cellCount + 1, 0);
    for (const Entry& e : entries) {
        rangeOf(e.box, lo, hi);
        ++offsets_[cellIndex(lo[0], lo[1], lo[2]) + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c) offsets_[c + 1] += offsets_[c];
    packed_.resize(entries.size());
    auto pack = [&](int i, float x, float margin) {
        float q = std::floor((x - bounds_.lo[i]) / step_[i]) + margin;
        return std::uint16_t(std::min(65535.0f, std::max(0.0f, q)));
    };
    for (const Entry& e : entries) {
        rangeOf(e.box, lo, hi);
        std::uint32_t local = offsets_[cellIndex(lo[0], lo[1], lo[2])]++;
        Packed& p = packed_[local];
        for (int i = 0; i < 3; ++i) {
            p.lo[i] = pack(i, e.box.lo[i], -1.0f);
            p.hi[i] = pack(i, e.box.hi[i], 2.0f);
        }
        p.word = e.item << 7 | std::uint32_t(e.layer & 31u) << 2 | (e.trigger ? kTrigger : 0u);
        localOf[e.item] = local;
    }
    // Then the cells, by local index: count the entries of each, give it blocks enough, and
    // fill them; slots left over stay empty (dropped).
    fill_.assign(cellCount, 0);
    for (std::uint32_t local = 0; local < packed_.size(); ++local) {
        rangeOf(boxOf(packed_[local]), lo, hi);
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int32_t z = lo[2]; z <= hi[2]; ++z) ++fill_[cellIndex(x, y, z)];
    }
    offsets_[0] = 0;
    for (std::size_t c = 0; c < cellCount; ++c) offsets_[c + 1] = offsets_[c] + (fill_[c] + 3) / 4;
    Block empty{};
    for (std::uint32_t& word : empty.word) word = kDropped;
    blocks_.assign(offsets_[cellCount], empty);
    std::fill(fill_.begin(), fill_.end(), 0u);
    for (std::uint32_t local = 0; local < packed_.size(); ++local) {
        const Packed& p = packed_[local];
        rangeOf(boxOf(p), lo, hi);
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int32_t z = lo[2]; z <= hi[2]; ++z) {
                    std::size_t c = cellIndex(x, y, z);
                    std::uint32_t k = fill_[c]++;
                    Block& b = blocks_[offsets_[c] + k / 4];
                    for (int i = 0; i < 3; ++i) {
                        b.box[i][k % 4] = p.lo[i];
                        b.box[i][4 + k % 4] = p.hi[i];
                    }
                    b.word[k % 4] = p.word;
                }
    }
}

}  // namespace fr::physics
