/*
 * Builds the ray tree top-down over one shared permutation, order_, instead of moving the entries
 * themselves. build computes a centre per entry and starts buildNode on the whole range; each call
 * reorders its own part of order_, writes its node and recurses on the two halves. Once the
 * recursion ends, order_ is the leaf order, and build copies boxes and shapes in that order so
 * that a leaf's first index and count address both arrays. order_, centroid_ and entries_ carry
 * the state between the calls.
 */
#include "platform/physics/ray_tree.hpp"

#include <algorithm>

namespace fr::physics {

namespace {

// Half the surface is enough because costs are only compared with each other. A box of 1 × 2 × 3
// gives 2 + 6 + 3 = 11.
float halfArea(const Aabb& b) {
    Vec3 d = b.hi - b.lo;
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

void grow(Aabb& into, const Aabb& b) {
    into.lo = glm::min(into.lo, b.lo);
    into.hi = glm::max(into.hi, b.hi);
}

}  // namespace

void RayTree::clear() {
    nodes_.clear();
    nodeCount_ = 0;
    items_.clear();
    shapes_.clear();
}

void RayTree::build(const std::vector<Entry>& entries, std::vector<std::uint32_t>& localOf) {
    clear();
    if (entries.empty()) return;
    const std::uint32_t n = std::uint32_t(entries.size());
    entries_ = &entries;
    order_.resize(n);
    centroid_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        order_[i] = i;
        centroid_[i] = (entries[i].box.lo + entries[i].box.hi) * 0.5f;
    }
    // A binary tree of n leaves at most has 2n - 1 nodes; node 1 is left unused so that
    // siblings share a pair.
    nodes_.resize(n + 1);
    // Children are handed out from node 2 in twos, so a left child is always even and shares its
    // NodePair with the right one. With at most n - 1 splits the count ends at 2n or less, so
    // nodes_ never has to grow during the recursion.
    nodeCount_ = 2;
    buildNode(0, 0, n, 0);
    nodes_.resize((nodeCount_ + 1) / 2);
    items_.resize(n);
    shapes_.resize(n);
    for (std::uint32_t local = 0; local < n; ++local) {
        const Entry& e = entries[order_[local]];
        // Item 5 on layer 3 with the trigger flag packs to 640 + 12 + 1 = 653. Bit 1 (kDropped)
        // starts clear, and an item of 2^25 or more would lose its top bits in the shift.
        items_[local] = {e.box.lo, e.item << 7 | std::uint32_t(e.layer & 31u) << 2 | (e.trigger ? kTrigger : 0u), e.box.hi, 0};
        const WorldShape& w = *e.shape;
        ShapeCopy& c = shapes_[local];
        c = ShapeCopy{};
        c.type = w.type;
        switch (w.type) {
            case ShapeType::Box:
                c.a = w.center;
                c.b = w.half;
                for (int i = 0; i < 3; ++i) c.axes[i] = w.axes[i];
                break;
            case ShapeType::Sphere:
                c.a = w.center;
                c.axes[0].x = w.radius;
                break;
            case ShapeType::Capsule:
                c.a = w.p0;
                c.b = w.p1;
                c.axes[0].x = w.radius;
                break;
        }
        // localOf is not resized here, so the caller must size it beyond the largest item.
        localOf[e.item] = local;
    }
    entries_ = nullptr;
}

// Expects a range [begin, end) that is not empty. It permutes order_ only inside that range, so
// ranges already stored in finished leaves stay valid.
void RayTree::buildNode(std::uint32_t k, std::uint32_t begin, std::uint32_t end, int depth) {
    const std::vector<Entry>& entries = *entries_;
    Aabb box = entries[order_[begin]].box;
    Aabb centres{centroid_[order_[begin]], centroid_[order_[begin]]};
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        grow(box, entries[order_[i]].box);
        centres.lo = glm::min(centres.lo, centroid_[order_[i]]);
        centres.hi = glm::max(centres.hi, centroid_[order_[i]]);
    }
    const std::uint32_t count = end - begin;
    // The non-zero count in b is what tells a leaf from an inner node.
    auto leaf = [&] { node(k) = {box.lo, begin, box.hi, count}; };
    if (count == 1) return leaf();
    Vec3 extent = centres.hi - centres.lo;
    int axis = extent.x >= extent.y ? (extent.x >= extent.z ? 0 : 2) : (extent.y >= extent.z ? 1 : 2);
    std::uint32_t mid = begin;
    if (extent[axis] > 0 && depth < kMaxDepth) {
        // Binned surface-area split along the longest axis of the centres. Costs count an exact
        // test as twice a node's box test.
        constexpr int kBins = 16;
        struct Bin {
            Aabb box;
            std::uint32_t count = 0;
        };
        Bin bins[kBins];
        // With an extent of 8, scale is 2, so a centre 3 above the low end falls in bin 6. The
        // highest centre computes to 16 and is clamped to bin 15.
        const float scale = float(kBins) / extent[axis];
        auto binOf = [&](std::uint32_t e) {
            int b = int((centroid_[e][axis] - centres.lo[axis]) * scale);
            return b < 0 ? 0 : b >= kBins ? kBins - 1 : b;
        };
        for (std::uint32_t i = begin; i < end; ++i) {
            Bin& b = bins[binOf(order_[i])];
            if (b.count++ == 0)
                b.box = entries[order_[i]].box;
            else
                grow(b.box, entries[order_[i]].box);
        }
        // rightCost[b] is the cost of bins b to 15 together, gathered from the right so that the
        // sweep below can price each cut in one pass. Index 0 is neither set nor read.
        float rightCost[kBins];
        Aabb acc{};
        std::uint32_t accCount = 0;
        for (int b = kBins - 1; b > 0; --b) {
            if (bins[b].count) {
                if (accCount == 0)
                    acc = bins[b].box;
                else
                    grow(acc, bins[b].box);
                accCount += bins[b].count;
            }
            rightCost[b] = accCount ? halfArea(acc) * float(accCount) : 0.0f;
        }
        float bestCost = INFINITY;
        int bestBin = -1;
        accCount = 0;
        for (int b = 0; b < kBins - 1; ++b) {
            if (bins[b].count) {
                if (accCount == 0)
                    acc = bins[b].box;
                else
                    grow(acc, bins[b].box);
                accCount += bins[b].count;
            }
            // A cut that leaves one side empty separates nothing.
            if (accCount == 0 || accCount == count) continue;
            float cost = halfArea(acc) * float(accCount) + rightCost[b + 1];
            if (cost < bestCost) {
                bestCost = cost;
                bestBin = b;
            }
        }
        const float area = halfArea(box);
        // With area 10 and 4 entries a leaf costs 80: a bestCost of 30 makes the split 70 and it
        // is taken, 36 makes it 82 and the leaf stays. The negated comparison also keeps the leaf
        // on a tie. Ranges above kLeafMax are split whatever the cost.
        if (count <= kLeafMax && !(area + 2.0f * bestCost < 2.0f * area * float(count))) return leaf();
        if (bestBin >= 0)
            mid = std::uint32_t(std::partition(order_.begin() + begin, order_.begin() + end,
                                               [&](std::uint32_t e) { return binOf(e) <= bestBin; }) -
                                order_.begin());
    } else if (count <= kLeafMax) {
        return leaf();
    }
    if (mid == begin || mid == end) {
        // No useful split (centres all alike, or too deep): halve by the centres' order.
        mid = begin + count / 2;
        // Only the middle position matters, so a partial ordering does instead of a full sort. At
        // least two entries remain here, so neither half is empty; five become 2 and 3.
        std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                         [&](std::uint32_t x, std::uint32_t y) { return centroid_[x][axis] < centroid_[y][axis]; });
    }
    // Both children are reserved before either subtree is built; otherwise the left subtree's
    // nodes would come between the siblings.
    const std::uint32_t left = nodeCount_;
    nodeCount_ += 2;
    node(k) = {box.lo, left, box.hi, 0};
    buildNode(left, begin, mid, depth + 1);
    buildNode(left + 1, mid, end, depth + 1);
}

}  // namespace fr::physics
