#pragma once
// The race-like physics load, shared by the physics benchmark and its test: 3600 crop plants
// (static trigger boxes, ten blocks of 12 × 30, 1.5 apart) and six harvesters side by side,
// each a trigger box leading nine loader boxes, driving along z at 10 units a second in
// 0.02 s steps. A plant that a mover touches is hidden until its block is laid again; every
// 45 units the block furthest behind is laid again ahead of the field. NaiveCheck finds the
// same events by testing every pair of colliders, as the reference.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace fr::physics::bench {

class RaceLoad {
public:
    static constexpr int kBlocks = 10, kColumns = 12, kRows = 30, kHarvesters = 6, kLoaders = 9;
    static constexpr float kSpacing = 1.5f, kSpeed = 10.0f, kStep = 0.02f;
    static constexpr float kBlockLength = kRows * kSpacing;  // 45

    explicit RaceLoad(int blocks = kBlocks, float cellSize = 3.0f) : world(WorldDef{.cellSize = cellSize}) {
        for (int b = 0; b < blocks; ++b) {
            blockStart_.push_back(float(b) * kBlockLength);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    add(ColliderDef{.shape = Shape::box(Vec3(0), Vec3(0.6f, 1.2f, 0.6f)),
                                    .pose = {plantPosition(b, r, c)},
                                    .isTrigger = true});
        }
        plants = std::uint32_t(all.size());
        fieldEnd_ = float(blocks) * kBlockLength;
        for (int h = 0; h < kHarvesters; ++h)
            for (int l = 0; l <= kLoaders; ++l) {
                Vec3 size = l == 0 ? Vec3(2.6f, 1.2f, 2.0f) : Vec3(2.4f, 1.0f, 1.6f);
                moverOffsets_.push_back(Vec3((float(h) - 2.5f) * 3.0f, size.y * 0.5f, -2.2f * float(l)));
                movers.push_back(add(ColliderDef{.shape = Shape::box(Vec3(0), size),
                                                 .pose = {moverOffsets_.back() + Vec3(0, 0, front_)},
                                                 .isTrigger = true}));
            }
    }

    // Moves the train on by one step and lays a block again when one is due. True on a re-lay.
    bool advance() {
        front_ += kSpeed * kStep;
        for (std::size_t i = 0; i < movers.size(); ++i)
            world.setPosition(movers[i], moverOffsets_[i] + Vec3(0, 0, front_));
        if (front_ - lastRelay_ < kBlockLength) return false;
        lastRelay_ += kBlockLength;
        int oldest = int(std::min_element(blockStart_.begin(), blockStart_.end()) - blockStart_.begin());
        blockStart_[oldest] = fieldEnd_;
        fieldEnd_ += kBlockLength;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                ColliderId plant = all[std::size_t((oldest * kRows + r) * kColumns + c)];
                world.setPosition(plant, plantPosition(oldest, r, c));
                world.setEnabled(plant, true);
            }
        return true;
    }

    // Hides every plant that a mover entered this step; `hidden` receives their indices in `all`.
    void hideTouchedPlants(std::vector<std::uint32_t>& hidden) {
        hidden.clear();
        for (const ContactEvent& e : world.events()) {
            if (e.type != ContactEventType::TriggerEnter) continue;
            for (ColliderId id : {e.a, e.b}) {
                std::uint32_t index = std::uint32_t(world.userValue(id));
                if (index < plants && world.isEnabled(id)) {
                    world.setEnabled(id, false);
                    hidden.push_back(index);
                }
            }
        }
    }

    PhysicsWorld world;
    std::uint32_t plants = 0;     // the first `plants` of `all` are the crop plants
    std::vector<ColliderId> all;  // creation order; a collider's user value is its place here
    std::vector<ColliderId> movers;

private:
    ColliderId add(ColliderDef def) {
        def.userValue = all.size();
        all.push_back(world.createCollider(def));
        return all.back();
    }
    Vec3 plantPosition(int block, int row, int column) const {
        return Vec3((float(column) - 5.5f) * kSpacing, 0.6f, blockStart_[std::size_t(block)] + float(row) * kSpacing);
    }

    std::vector<float> blockStart_;
    std::vector<Vec3> moverOffsets_;
    float front_ = 25.0f;
    float lastRelay_ = 25.0f;
    float fieldEnd_ = 0;
};

// Every pair of enabled colliders tested each step, events kept by the same rules.
class NaiveCheck {
public:
    using PairIndex = std::pair<std::uint32_t, std::uint32_t>;  // places in RaceLoad::all, first < second

    // This step's events, in the same order as the world's (by creation order of a, then b).
    void step(PhysicsWorld& world, const std::vector<ColliderId>& all, std::vector<ContactEvent>& out) {
        shapes_.resize(all.size());
        active_.assign(all.size(), 0);
        trigger_.assign(all.size(), 0);
        for (std::size_t i = 0; i < all.size(); ++i) {
            active_[i] = world.worldShape(all[i], shapes_[i]);
            trigger_[i] = world.isTrigger(all[i]);
        }
        now_.clear();
        for (std::uint32_t i = 0; i < all.size(); ++i) {
            if (!active_[i]) continue;
            for (std::uint32_t j = i + 1; j < all.size(); ++j) {
                if (!active_[j]) continue;
                if (!trigger_[i] && !trigger_[j]) continue;
                if (aabbOverlap(shapes_[i].aabb, shapes_[j].aabb) && overlaps(shapes_[i], shapes_[j]))
                    now_.push_back({i, j});
            }
        }
        out.clear();
        std::size_t p = 0, n = 0;
        while (p < prev_.size() || n < now_.size()) {
            if (n == now_.size() || (p < prev_.size() && prev_[p] < now_[n])) {
                out.push_back({ContactEventType::TriggerExit, all[prev_[p].first], all[prev_[p].second]});
                ++p;
            } else if (p == prev_.size() || now_[n] < prev_[p]) {
                out.push_back({ContactEventType::TriggerEnter, all[now_[n].first], all[now_[n].second]});
                ++n;
            } else {
                out.push_back({ContactEventType::TriggerStay, all[now_[n].first], all[now_[n].second]});
                ++p;
                ++n;
            }
        }
        prev_.swap(now_);
    }
    // A hidden collider leaves its pairs with no exit.
    void drop(std::uint32_t index) {
        prev_.erase(std::remove_if(prev_.begin(), prev_.end(),
                                   [&](const PairIndex& q) { return q.first == index || q.second == index; }),
                    prev_.end());
    }

private:
    std::vector<WorldShape> shapes_;
    std::vector<char> active_, trigger_;
    std::vector<PairIndex> prev_, now_;
};

}  // namespace fr::physics::bench
