#pragma once
// A trail behind a moving object (the grain behind the header). While emitting, the
// object's world position is sampled after every frame when it has moved at least
// minVertexDistance; samples older than `time` seconds drop off. Width runs from
// startWidth at the object to endWidth at the oldest sample; colour fades to endColor.

#include <deque>

#include "platform/runtime/engine.hpp"

namespace fr {

class TrailRenderer : public Component {
    FR_COMPONENT(TrailRenderer)
public:
    struct Point {
        Vec3 position;
        double time;  // game seconds when sampled
    };

    bool emitting = true;
    float time = 0.5f;  // seconds a sample lives
    float startWidth = 0.3f;
    float endWidth = 0;
    Color color{1, 0.85f, 0.4f, 1};
    Color endColor{1, 0.85f, 0.4f, 0};
    float minVertexDistance = 0.1f;

    // Oldest first.
    const std::deque<Point>& points() const { return points_; }
    void clear() { points_.clear(); }
    void setEmitting(bool value) { emitting = value; }
    void lateUpdate() override;
    void onDisable() override { clear(); }
    static void describe(TypeBuilder<TrailRenderer>& t);

private:
    std::deque<Point> points_;
};

}  // namespace fr
