#pragma once
// A walking character: an upright capsule (solid, no body) that moves by collide-and-slide,
// stays on the ground and slides along walls, and moves its object with it. It is a collider
// like the others: triggers it touches report it, queries find it. The capsule ignores the
// object's rotation and scale.

#include <memory>

#include "platform/physics/character_controller.hpp"
#include "platform/physics/components/collider.hpp"

namespace fr {

class CharacterController : public Collider {
    FR_COMPONENT(CharacterController)
public:
    static constexpr std::uint8_t kKind = kControllerKind;
    CharacterController() = default;
    CharacterController(const CharacterController& other)
        : Collider(other),
          radius(other.radius),
          height(other.height),
          slopeLimit(other.slopeLimit),
          stepOffset(other.stepOffset) {}
    ~CharacterController() override;

    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // units

    // Moves by `motion` (world units) over this frame's delta (the step time inside a fixed
    // step), sliding along what blocks it; gravity is the caller's. Nothing while not in the world.
    void move(Vec3 motion);
    // Walks at `velocity` (units per second; its vertical part is ignored) with gravity;
    // true when it ends on the ground.
    bool simpleMove(Vec3 velocity);
    bool isGrounded() const;
    // The velocity of the last move (what it made good), units per second.
    Vec3 velocity() const;

    physics::Shape shape() const override { return physics::Shape::capsule(center, radius, height, 1); }
    // Makes the capsule anew from the fields, where the object stands.
    void refresh() override;
    static void describe(TypeBuilder<CharacterController>& t);

protected:
    void joinWorld() override;
    void leaveWorld() override;
    void pushPose() override;
    void releaseWorld() override;

private:
    void follow();  // puts the object where the controller got to

    std::unique_ptr<physics::CharacterController> controller_;
};

}  // namespace fr
