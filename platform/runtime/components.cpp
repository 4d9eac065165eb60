/*
 * Fills a type registry with the engine-side components, from feedback and UI to graphics and
 * animation, in a single call.
 */
#include "platform/runtime/components.hpp"

#include "platform/animation/animator.hpp"
#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/follow_camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/graphics/particle_system.hpp"
#include "platform/graphics/tint.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {

// The template add is instantiated here once for each class, so a new engine-side component needs
// both its header among the includes above and a line of its own below. Without that line this
// function leaves the type out of the registry.
void registerPlatformComponents(TypeRegistry& registry) {
    registry.add<FeedbackPlayer>();
    registry.add<UIRect>();
    registry.add<Canvas>();
    registry.add<Label>();
    registry.add<Slider>();
    registry.add<FillImage>();
    registry.add<Button>();
    registry.add<MeshFilter>();
    registry.add<MeshRenderer>();
    registry.add<TrailRenderer>();
    registry.add<ParticleSystem>();
    registry.add<Camera>();
    registry.add<FollowCamera>();
    registry.add<Animator>();
    registry.add<Tint>();
}

}  // namespace fr
