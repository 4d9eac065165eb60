#pragma once
// The draggable end of a cable: grabbed by a finger, dragged across the ground at
// `cabbleSpeed`, dropped, and snapped into a free plug near its connector. Sits on the
// connector object (a child of the cable's base node) with its collider and physics body.

#include <cstdint>

#include "core/touch_manager.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/graphics/material.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class PlugScript;
class Rigidbody;

class CableGrable : public Behaviour {
    FR_COMPONENT(CableGrable)
public:
    EffectHook onClickFeel;
    EffectHook onDropFeel;
    EffectHook onDropPlugFeel;
    EffectHook genMoneyFeel;
    std::int32_t cabbleSpeed = 35;  // set on scene start
    float MoneyMult = 0;
    std::int32_t Level = 0;
    ObjectRef conector;
    Material matPlugged;
    Material matUnplugged;
    std::int32_t groundLayer = 0;
    std::int32_t plugLayer = 0;
    float colRadius = 2.5f;  // set on scene start
    Handle<MeshRenderer> myRend;
    Handle<MeshRenderer> myBenj;  // optional
    ObjectRef basePos;            // the parent node, taken on scene start
    float maxDistance = 0;        // 1.1 × the start distance from base to connector
    float timerToConnect = 0;
    Handle<PlugScript> myPlug;
    bool isDragin = false;
    Handle<TouchManager> touch;
    float touchDelay = 0;
    Handle<Rigidbody> body;

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    void setRefs();
    void OnClick();
    void OnDrop();
    void Drag();
    void verifySlot();
    void atach(PlugScript& plug);
    void detach();
    void setOffset(float value);
    void resetOffset();

    static void describe(TypeBuilder<CableGrable>& t);

private:
    // The body's position, or the object's where it has no body.
    Vec3 endPosition() const;
    void keepOnTether();
};

}  // namespace fr
