#pragma once
// The physics world's ray structure: a bounding volume tree (binned surface-area split) over
// the same snapshot of colliders as the query grid, in flat arrays: nodes of 32 bytes with
// siblings side by side in one 64-byte line, each collider's padded box (32 bytes) and a copy
// of its world shape (one 64-byte line) in leaf order. A ray visits the nearer child first and
// passes over every node that starts beyond the best hit so far, so a ray that hits nothing
// reads only the few nodes its path meets, and an exact test reads one line and no Slot.
// Built in one pass and never reshaped: a collider that changes afterwards is dropped.

#include <cstdint>
#include <vector>

#include "platform/physics/collision_shapes.hpp"

namespace fr::physics {

// A ray as the box tests take it: its origin, 1 / dir per axis (+infinity where dir is 0, so
// that an axis along which the ray does not move rejects exactly the boxes the origin is not
// within, closed) and per axis which of a box's planes it meets first.
struct RaySlabs {
    float origin[3];
    float inverse[3];
    std::uint8_t nearPlane[3], farPlane[3];  // offsets of lo[i] or hi[i] in a SlabBox, in floats

    RaySlabs(Vec3 o, Vec3 dir) {
        for (int i = 0; i < 3; ++i) {
            origin[i] = o[i];
            inverse[i] = dir[i] != 0 ? 1.0f / dir[i] : INFINITY;
            bool back = inverse[i] < 0;
            nearPlane[i] = std::uint8_t(back ? 4 + i : i);
            farPlane[i] = std::uint8_t(back ? i : 4 + i);
        }
    }
};

// A box with 32 bits of payload after each corner (a tree node, a tree entry).
struct SlabBox {
    Vec3 lo;
    std::uint32_t a;
    Vec3 hi;
    std::uint32_t b;
};
static_assert(sizeof(SlabBox) == 32);

// The entry distance of the ray origin + dir × t into the box, for t in [0, limit]; false when
// the ray misses it by more than rounding could explain. Each plane's distance is
// (plane - origin) / dir rounded once, so the test is monotone in the box: a box that contains
// another never fails where the inner one passes, which lets a tree's nodes reject for their
// children. Callers pad the boxes (see RayTree::padOf) so that it never rejects what the exact
// shape tests hit within limit. The comparisons pass over a NaN (0 × infinity: the origin on a
// plane of an axis the ray does not move along, which counts as within).
inline bool rayEntersBox(const SlabBox& box, const RaySlabs& ray, float limit, float& enter) {
    const float* planes = &box.lo.x;
    float in = 0, out = limit;
    for (int i = 0; i < 3; ++i) {
        float ta = (planes[ray.nearPlane[i]] - ray.origin[i]) * ray.inverse[i];
        float tb = (planes[ray.farPlane[i]] - ray.origin[i]) * ray.inverse[i];
        in = ta > in ? ta : in;
        out = tb < out ? tb : out;
    }
    enter = in;
    return in <= out * (1.0f + 1e-5f) + 1e-5f;
}

// Whether a ray may still find a hit at `enter` when the best so far lies at `limit` (the
// tolerance of rayEntersBox).
inline bool withinLimit(float enter, float limit) { return enter <= limit * (1.0f + 1e-5f) + 1e-5f; }

class RayTree {
public:
    struct Entry {
        Aabb box;  // padded by padOf on each side
        const WorldShape* shape;
        std::uint32_t item;
        std::uint8_t layer;
        bool trigger;
    };
    // A world shape as the ray test needs it. Box: centre a, half extents b, axes. Sphere:
    // centre a. Capsule: ends a and b. The radius of a sphere or capsule is in axes[0].x.
    struct alignas(64) ShapeCopy {
        Vec3 a, b;
        Vec3 axes[3];
        ShapeType type;
    };
    static constexpr std::uint32_t kTrigger = 1, kDropped = 2;
    static constexpr std::uint32_t kMaxItems = 1u << 25;

    // Replaces the contents with `entries` (items below kMaxItems, shapes valid until the next
    // build: they are copied). `localOf[item]` receives each item's place, for drop.
    void build(const std::vector<Entry>& entries, std::vector<std::uint32_t>& localOf);
    void clear();
    bool empty() const { return items_.empty(); }
    // Marks an entry as gone (its item changed); rays pass over it from then on.
    void drop(std::uint32_t local) { items_[local].a |= kDropped; }

    // The pad callers add on each side of a box coordinate: covers the rounding difference
    // between rayEntersBox and the exact shape tests.
    static float padOf(float x) { return 1e-4f * (1.0f + (x < 0 ? -x : x)); }

    // The exact test on a copy: bit for bit raycastShape on the shape it was copied from.
    static bool raycast(const ShapeCopy& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
        switch (s.type) {
            case ShapeType::Box: return raycastBox(s.a, s.axes, s.b, origin, dir, maxDistance, distance, normal);
            case ShapeType::Sphere: return raycastSphere(s.a, s.axes[0].x, origin, dir, maxDistance, distance, normal);
            case ShapeType::Capsule:
                return raycastCapsule(s.a, s.b, s.axes[0].x, origin, dir, maxDistance, distance, normal);
        }
        return false;
    }

    // Calls f(copy, item) for every entry on a layer in layerMask, without the flags in
    // `skip`, whose box the ray origin + dir × t, t in [0, limit], may meet; nearer subtrees
    // first. `limit` is read again after every call (f lowers it to the best hit), and
    // subtrees that start beyond it are passed over.
    template <class F>
    void walkRay(const RaySlabs& ray, const float& limit, std::uint32_t layerMask, std::uint32_t skip, F&& f) const {
        if (items_.empty()) return;
        const SlabBox* nodes = nodes_.data()->n;
        float enter;
        if (!rayEntersBox(nodes[0], ray, limit, enter)) return;
        struct Pending {
            std::uint32_t node;
            float enter;
        };
        Pending stack[kMaxDepth + 32];  // one per level: past kMaxDepth the halving adds at most 25
        int top = 0;
        std::uint32_t k = 0;
        for (;;) {
            const SlabBox& n = nodes[k];
            if (n.b != 0) {  // a leaf
                const SlabBox* item = items_.data() + n.a;
                for (std::uint32_t i = 0; i < n.b; ++i, ++item) {
                    if ((item->a & skip) || !((layerMask >> ((item->a >> 2) & 31u)) & 1u)) continue;
                    // A leaf of one: its node's box is the entry's box, tested already.
                    if (n.b > 1 && !rayEntersBox(*item, ray, limit, enter))
                        continue;
                    f(shapes_[n.a + i], item->a >> 7);
                }
            } else {
                const SlabBox& a = nodes[n.a];
                const SlabBox& b = nodes[n.a + 1];
                float ea, eb;
                bool hitA = rayEntersBox(a, ray, limit, ea);
                bool hitB = rayEntersBox(b, ray, limit, eb);
                if (hitA && hitB) {
                    bool aFirst = ea <= eb;
                    stack[top++] = {aFirst ? n.a + 1 : n.a, aFirst ? eb : ea};
                    k = aFirst ? n.a : n.a + 1;
                    continue;
                }
                if (hitA || hitB) {
                    k = hitA ? n.a : n.a + 1;
                    continue;
                }
            }
            for (;;) {
                if (top == 0) return;
                const Pending& p = stack[--top];
                if (withinLimit(p.enter, limit)) {
                    k = p.node;
                    break;
                }
            }
        }
    }

private:
    static constexpr int kMaxDepth = 48;  // deeper, a node is split at its middle entry
    static constexpr std::uint32_t kLeafMax = 4;
    // Nodes: a is the first of an inner node's two children or a leaf's first entry, b the
    // leaf's count of entries (0 for an inner node). Entries: a is item << 7 | layer << 2 | flags.
    struct alignas(64) NodePair {
        SlabBox n[2];
    };
    void buildNode(std::uint32_t k, std::uint32_t begin, std::uint32_t end, int depth);
    SlabBox& node(std::uint32_t k) { return nodes_[k >> 1].n[k & 1]; }

    std::vector<NodePair> nodes_;  // node k is nodes_[k / 2].n[k % 2]; the root is node 0, node 1 unused
    std::uint32_t nodeCount_ = 0;
    std::vector<SlabBox> items_;     // by local index: leaf order
    std::vector<ShapeCopy> shapes_;  // by local index
    // build's scratch
    std::vector<std::uint32_t> order_;
    std::vector<Vec3> centroid_;
    const std::vector<Entry>* entries_ = nullptr;
};

}  // namespace fr::physics
