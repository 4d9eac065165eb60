/*
 * Moves a scenery tile forward and scatters props over it. At the start generateProp fills the
 * list of props and ReorganizeProps then walks that list, so the two must run in this order; later
 * jumps come through SetPos or ReorganizeProps(true). Creation and placement both draw from the
 * engine's random generator, so adding or reordering draws changes the layout a given seed
 * produces.
 */
#include "scenery/paralax.hpp"

#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void Paralax::start() {
    if (!isPropsGenerator) return;
    generateProp();
    ReorganizeProps(false);
}

void Paralax::SetPos() {
    object().setLocalPosition(object().localPosition() + moveAxisPos * realocateDistancePos);
}

void Paralax::generateProp() {
    Random& random = engine().random();
    for (const Handle<SphereCollider>& templateCollider : props) {
        const SphereCollider* shape = templateCollider.get();
        if (!shape) continue;
        // A provisional place, possibly the zero vector when the probe fails: the copy is hidden
        // below, and ReorganizeProps picks a new place before showing it.
        const Vec3 place = randompos(shape->radius);
        const float turn = static_cast<float>(random.rangeInclusive(0, 359));
        const Quat rotation = object().rotation() * angleAxis(turn, Vec3(0, 1, 0));
        const SceneObject& original = shape->object();
        SceneObject* copy = engine().instantiate(original, place, rotation, parentObjects.get());
        // The copy's counterpart of the template's collider: the component at the same index.
        for (std::size_t i = 0; i < original.components().size(); ++i)
            if (original.components()[i].get() == shape) {
                // The cast relies on the copy keeping the template's components in the same order
                // and of the same types.
                myPropsObj.emplace_back(static_cast<SphereCollider*>(copy->components()[i].get()));
                break;
            }
        copy->setActive(false);
    }
}

// The probe of each prop runs while the prop is still shown: a shown prop on propsLayer is
// occupied ground for its own probe.
void Paralax::ReorganizeProps(bool changePos) {
    if (changePos) object().setLocalPosition(object().localPosition() + moveAxisProps * realocateDistanceProps);
    for (const Handle<SphereCollider>& handle : myPropsObj) {
        // Re-showing a prop spends budget too. With maxInstance 6 and four props that all find
        // room, the start uses 4, the next jump re-places the first two, and later jumps leave the
        // props as they are.
        if (counter >= maxInstance) break;
        SphereCollider* prop = handle.get();
        if (!prop) continue;
        const Vec3 place = randompos(prop->radius);
        SceneObject& propObject = prop->object();
        propObject.setActive(false);
        // The zero vector is the sign for a failed probe: the prop stays hidden, costs no budget
        // and is tried again on a later call while budget remains.
        if (place == Vec3(0)) continue;
        propObject.setPosition(place);
        propObject.setActive(true);
        ++counter;
    }
}

Vec3 Paralax::randompos(float size) {
    Random& random = engine().random();
    const Vec3 origin = object().position();
    // With fieldsizeX 15 and size 2 the probe lies within 13 units of the tile's position, height
    // included, while the returned x and z offsets stay within 7.5 and keep the tile's height.
    const Vec3 probe = origin + random.insideUnitSphere() * (fieldsizeX - size);
    if (!PhysicsSystem::of(engine()).overlapSphere(probe, size, static_cast<std::uint32_t>(propsLayer)).empty())
        return Vec3(0);
    const float x = random.range(-fieldsizeX / 2, fieldsizeX / 2);
    const float z = random.range(-fieldsizeZ / 2, fieldsizeZ / 2);
    return origin + Vec3(x, 0, z);
}

void Paralax::describe(TypeBuilder<Paralax>& t) {
    t.field("realocateDistancePos", &Paralax::realocateDistancePos)
        .field("moveAxisPos", &Paralax::moveAxisPos)
        .field("isPropsGenerator", &Paralax::isPropsGenerator)
        .field("maxInstance", &Paralax::maxInstance)
        .field("realocateDistanceProps", &Paralax::realocateDistanceProps)
        .field("moveAxisProps", &Paralax::moveAxisProps)
        .field("props", &Paralax::props)
        .field("myPropsObj", &Paralax::myPropsObj)
        .field("parentObjects", &Paralax::parentObjects)
        .field("propsLayer", &Paralax::propsLayer)
        .field("fieldsizeX", &Paralax::fieldsizeX)
        .field("fieldsizeZ", &Paralax::fieldsizeZ)
        .field("counter", &Paralax::counter);
    t.op("SetPos", &Paralax::SetPos).op("ReorganizeProps", &Paralax::ReorganizeProps);
}

FR_DEFINE_COMPONENT(Paralax)

}  // namespace fr
