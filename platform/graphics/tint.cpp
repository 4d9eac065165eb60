/*
 * Stores a colour and writes it to each listed renderer that can still be reached through its
 * handle.
 */
#include "platform/graphics/tint.hpp"

#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void Tint::setColor(Color value) {
    color = value;
    // A negative material becomes a huge index in the cast, which MeshRenderer::setColor ignores
    // like any other past its list.
    for (const Handle<MeshRenderer>& r : renderers)
        if (MeshRenderer* renderer = r.get()) renderer->setColor(property, color, static_cast<std::size_t>(material));
}

void Tint::describe(TypeBuilder<Tint>& t) {
    t.field("color", &Tint::color)
        .field("property", &Tint::property)
        .field("material", &Tint::material)
        .field("renderers", &Tint::renderers);
}

FR_DEFINE_COMPONENT(Tint)

}  // namespace fr
