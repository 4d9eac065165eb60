#pragma once
// Animation clips: keyframed curves on the objects below an Animator, addressed by a path of
// child names from the Animator's object ("" is the object itself). A curve animates one
// property: the local position, rotation (Euler degrees, interpolated angle by angle, so a
// key of 360 turns once round) or scale, a material colour or texture offset of the
// object's MeshRenderer, or its own active flag (shown or hidden). docs/SCENE_FILES.md gives
// the file form.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/math.hpp"

namespace fr {

enum class AnimatedProperty : std::uint8_t { Position, Rotation, Scale, Color, Offset, Active };

// Between two keys: a straight line, a smooth curve through the keys (flat at the first and
// last key, Catmull-Rom tangents between), or the earlier key's value until the next key.
enum class Interpolation : std::uint8_t { Linear, Smooth, Step };

struct Keyframe {
    float time = 0;
    Vec4 value{0};  // x y z for vectors and angles, r g b a, u v, 1 or 0 for shown or hidden
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::string name;  // the material property of a colour or an offset ("_BaseColor", "_BaseMap")
    std::int32_t material = 0;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // by time, at least one

    // The value at `time` (clamped to the first and last key).
    Vec4 sample(float time) const;
    // The same as a pose value: a rotation as a quaternion (x, y, z, w).
    Vec4 poseAt(float time) const;
    bool constant() const { return keys.size() < 2; }
    // Works out what poseAt() can keep (the rotation of a one-key curve); the file reader
    // calls it once the keys are read.
    void finish();

private:
    bool fixed_ = false;
    Vec4 fixedPose_{0};
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds: the last key's time unless the file gives it
    bool loop = false;
    std::vector<AnimationCurve> curves;

    // The clip's own time for `time` seconds of play: wrapped for a loop, clamped otherwise.
    float localTime(float time) const;
    // Played over `time` seconds: a loop or a clip shorter than that keeps changing the pose.
    bool finishedAt(float time) const { return !loop && time >= length; }
    // Every curve has one key: the pose never changes while the clip plays.
    bool constant() const;
};

// Number of values a property's keys hold (3 for vectors and angles, 4 colour, 2 offset, 1 flag).
int valueCount(AnimatedProperty property);
const char* propertyName(AnimatedProperty property);

}  // namespace fr
