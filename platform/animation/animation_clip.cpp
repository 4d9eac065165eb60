/*
 * Turns keyframes into values for a moment of play. Clip time is first wrapped or clamped, then a
 * curve finds the two keys around it and interpolates, and rotations are converted from angles to
 * a quaternion last. A one-key curve skips this work once finish() has stored its pose, so
 * finish() must run again if that key changes.
 */
#include "platform/animation/animation_clip.hpp"

#include <cmath>

namespace fr {
namespace {

// The slope at key i for a smooth curve: flat at the ends and at a jump (two keys at one
// time), through the neighbours between.
Vec4 tangent(const std::vector<Keyframe>& keys, std::size_t i) {
    if (i == 0 || i + 1 >= keys.size()) return Vec4(0);
    if (!(keys[i].time > keys[i - 1].time) || !(keys[i + 1].time > keys[i].time)) return Vec4(0);
    // Keys of value 0, 10 and 30 at times 0, 1 and 3 give the middle key a slope of (30 - 0) / (3
    // - 0) = 10 per second.
    return (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
}

// eulerToQuat without the factors of zero angles: the same rotation for fewer sines (most
// curves turn a joint about one or two axes).
Quat eulerQuat(const Vec4& degrees) {
    auto about = [](float angle, int axis) {
        const float half = angle * kDegToRad * 0.5f;
        const float s = detSin(half);
        return Quat(detCos(half), axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f);
    };
    Quat q = identityQuat();
    // The product is y * x * z, so a vector is turned about z first, then x, then y. Changing the
    // order changes the pose.
    if (degrees.y != 0) q = about(degrees.y, 1);
    if (degrees.x != 0) q = q * about(degrees.x, 0);
    if (degrees.z != 0) q = q * about(degrees.z, 2);
    return q;
}

Vec4 asPose(AnimatedProperty property, const Vec4& value) {
    if (property != AnimatedProperty::Rotation) return value;
    const Quat q = eulerQuat(value);
    return Vec4(q.x, q.y, q.z, q.w);
}

}  // namespace

Vec4 AnimationCurve::poseAt(float time) const {
    if (fixed_) return fixedPose_;
    return asPose(property, sample(time));
}

void AnimationCurve::finish() {
    fixed_ = keys.size() == 1;
    if (fixed_) fixedPose_ = asPose(property, keys.front().value);
}

Vec4 AnimationCurve::sample(float time) const {
    if (keys.empty()) return Vec4(0);
    if (keys.size() == 1 || !(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Stops at the last pair at the latest. With keys at 0, 1, 1 and 2, time 1 selects the pair
    // from 1 to 2, so the later key of a jump wins and the span is never zero.
    std::size_t i = 0;
    while (i + 2 < keys.size() && time >= keys[i + 1].time) ++i;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    const float span = b.time - a.time;  // > 0: a.time <= time < b.time
    const float s = (time - a.time) / span;
    switch (interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return a.value + (b.value - a.value) * s;
        case Interpolation::Smooth: {
            const float s2 = s * s, s3 = s2 * s;
            // Hermite weights: halfway they are 0.5, 0.125, 0.5 and -0.125. Slopes are per second
            // while s runs from 0 to 1, hence the factor span.
            const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            return a.value * h00 + tangent(keys, i) * (h10 * span) + b.value * h01 +
                   tangent(keys, i + 1) * (h11 * span);
        }
    }
    return a.value;
}

float AnimationClip::localTime(float time) const {
    if (!(length > 0)) return 0;
    if (!loop) return clampLowerFirst(time, 0.0f, length);
    // fmod keeps the sign of time: for length 2, time 5 gives 1, and -0.5 gives -0.5, which is
    // then lifted to 1.5.
    float t = std::fmod(time, length);
    if (t < 0) t += length;
    return t;
}

bool AnimationClip::constant() const {
    for (const AnimationCurve& c : curves)
        if (!c.constant()) return false;
    return true;
}

int valueCount(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Rotation:
        case AnimatedProperty::Scale:
            return 3;
        case AnimatedProperty::Color:
            return 4;
        case AnimatedProperty::Offset:
            return 2;
        case AnimatedProperty::Active:
            return 1;
    }
    return 0;
}

const char* propertyName(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Position:
            return "position";
        case AnimatedProperty::Rotation:
            return "rotation";
        case AnimatedProperty::Scale:
            return "scale";
        case AnimatedProperty::Color:
            return "color";
        case AnimatedProperty::Offset:
            return "offset";
        case AnimatedProperty::Active:
            return "active";
    }
    return "?";
}

}  // namespace fr
