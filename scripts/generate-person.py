#!/usr/bin/env python3
"""Writes the person template: a low-poly figure with its animation controller.

    scripts/generate-person.py          # rewrites assets/templates/person.json

The figure is built from the runtime's primitives (a box chest and hips, cylinder limbs,
sphere head and hands) with pivots at the hips, the waist, the shoulders and the neck, so
that the clips turn limbs about their joints. The controller takes the values the people
of the game set: "Idle" (0 … 3) and "Walk" (0 … 4) pick the variants, "Moving" (a speed:
walking above 0.5) or the flag "Walking" switch between idling and walking, and layer 1
(weight 0 until a carrier sets it) is the carrying pose with a box in both hands. The
output is committed; docs/GAME_DATA.md ("Person") explains the numbers.
"""
import json
import math
import os

from scene_parts import mesh, part

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates", "person.json")

SHIRT = "#2E86DE"
TROUSERS = "#34495E"
SKIN = "#F2C6A0"
HAIR = "#5A3825"
SHOES = "#2D3436"
EYES = "#1E272E"
BOX = "#C8975A"
TAPE = "#E8D3A9"

HIP_Y = 0.86      # the hip joints above the ground
LEG = 0.78        # hip to sole
SHOULDER_Y = 0.5  # above the waist
ARM = 0.46        # shoulder to wrist
ARM_OUT = 8       # degrees the arms hang away from the body


def leg(side):
    x = -0.1 if side == "L" else 0.1
    return {"name": f"Leg_{side}", "position": [x, HIP_Y, 0], "children": [
        part("Trouser", "Cylinder", TROUSERS, [0, -LEG / 2 + 0.04, 0], [0.15, LEG - 0.04, 0.16]),
        part("Shoe", "Box", SHOES, [0, -LEG + 0.04, 0.05], [0.15, 0.09, 0.27]),
    ]}


def arm(side):
    x = -0.27 if side == "L" else 0.27
    # Arms hang a little away from the body.
    return {"name": f"Arm_{side}", "position": [x, SHOULDER_Y, 0], "rotation": [0, 0, ARM_OUT if side == "L" else -ARM_OUT],
            "children": [
                part("Sleeve", "Cylinder", SHIRT, [0, -ARM / 2 + 0.03, 0], [0.12, ARM, 0.12]),
                part("Hand", "Sphere", SKIN, [0, -ARM - 0.02, 0], [0.12, 0.12, 0.12]),
            ]}


def figure():
    head = {"name": "Head", "position": [0, 0.58, 0], "children": [
        part("Face", "Sphere", SKIN, [0, 0.17, 0], [0.34, 0.36, 0.33]),
        part("Hair", "Sphere", HAIR, [0, 0.25, -0.025], [0.36, 0.25, 0.35]),
        part("Eye_L", "Sphere", EYES, [-0.07, 0.19, 0.14], [0.05, 0.06, 0.04]),
        part("Eye_R", "Sphere", EYES, [0.07, 0.19, 0.14], [0.05, 0.06, 0.04]),
    ]}
    carry = {"name": "Carry", "active": False, "position": [0, 0.36, 0.44], "children": [
        dict(part("Box_CORN", "Box", BOX, [0, 0, 0], [0.32, 0.26, 0.28]),
             children=[part("Tape", "Box", TAPE, [0, 0.5, 0], [1.02, 0.06, 0.25])]),
    ]}
    torso = {"name": "Torso", "position": [0, HIP_Y + 0.06, 0], "children": [
        part("Chest", "Box", SHIRT, [0, 0.27, 0], [0.42, 0.54, 0.25]),
        head, arm("L"), arm("R"), carry,
    ]}
    return {"name": "Figure", "children": [
        part("Hips", "Box", TROUSERS, [0, HIP_Y, 0], [0.36, 0.18, 0.23]),
        leg("L"), leg("R"), torso,
    ]}


def tint(name, color, renderers):
    return {"name": name, "components": [{"type": "Tint", "fields": {"color": color, "renderers": renderers}}]}


def colors():
    """One Tint per colour group: an instance is dressed by overriding Colors/<group>."""
    f = "./Figure"
    return {"name": "Colors", "children": [
        tint("Shirt", SHIRT, [f"{f}/Torso/Chest", f"{f}/Torso/Arm_L/Sleeve", f"{f}/Torso/Arm_R/Sleeve"]),
        tint("Trousers", TROUSERS, [f"{f}/Hips", f"{f}/Leg_L/Trouser", f"{f}/Leg_R/Trouser"]),
        tint("Skin", SKIN, [f"{f}/Torso/Head/Face", f"{f}/Torso/Arm_L/Hand", f"{f}/Torso/Arm_R/Hand"]),
        tint("Hair", HAIR, [f"{f}/Torso/Head/Hair"]),
        tint("Shoes", SHOES, [f"{f}/Leg_L/Shoe", f"{f}/Leg_R/Shoe"]),
    ]}


# Clips ----------------------------------------------------------------------------------

def curve(path, prop, keys, interpolation="Smooth"):
    c = {"path": path, "property": prop, "keys": keys}
    if prop != "Active":
        c["interpolation"] = interpolation
    return c


def r(x):
    return round(x, 4)


# Walks: (cycle seconds, leg swing, arm swing, bounce height, lean forward, hip twist).
# Variety by pace, stride and bounce: an even stroll, quick short steps, big bouncy strides,
# a brisk walk with swinging arms, a slow amble.
WALKS = [(0.9, 28, 30, 0.07, 4, 5),
         (0.7, 22, 22, 0.05, 6, 3),
         (1.05, 34, 34, 0.10, 3, 7),
         (0.8, 26, 44, 0.06, 7, 6),
         (1.2, 20, 14, 0.04, 2, 4)]


def walk(index, cycle, legs, arms, bounce, lean, twist):
    t = [r(cycle * k / 8) for k in range(9)]
    half, end = t[4], t[8]
    # The body is lowest at each footfall and highest as the legs pass: |sin|, a bouncy step.
    bob = [r(bounce * abs(math.sin(math.pi * k / 4))) for k in range(9)]
    return {"name": f"Walk{index}", "length": end, "loop": True, "curves": [
        curve("Figure/Leg_L", "Rotation", [[0, [-legs, 0, 0]], [half, [legs, 0, 0]], [end, [-legs, 0, 0]]]),
        curve("Figure/Leg_R", "Rotation", [[0, [legs, 0, 0]], [half, [-legs, 0, 0]], [end, [legs, 0, 0]]]),
        curve("Figure/Torso/Arm_L", "Rotation",
              [[0, [arms, 0, ARM_OUT]], [half, [-arms, 0, ARM_OUT]], [end, [arms, 0, ARM_OUT]]]),
        curve("Figure/Torso/Arm_R", "Rotation",
              [[0, [-arms, 0, -ARM_OUT]], [half, [arms, 0, -ARM_OUT]], [end, [-arms, 0, -ARM_OUT]]]),
        curve("Figure", "Position", [[t[k], [0, bob[k], 0]] for k in range(9)], "Linear"),
        curve("Figure/Torso", "Rotation",
              [[0, [lean, twist, 0]], [half, [lean, -twist, 0]], [end, [lean, twist, 0]]]),
        curve("Figure/Torso/Head", "Rotation",
              [[0, [-lean / 2, -twist, 0]], [half, [-lean / 2, twist, 0]], [end, [-lean / 2, -twist, 0]]]),
    ]}


def idles():
    breathe = [curve("Figure/Torso", "Scale", [[0, [1, 1, 1]], [1.2, [1.02, 1.03, 1.02]], [2.4, [1, 1, 1]]])]
    return [
        # Breathing, arms at rest.
        {"name": "Idle0", "length": 2.4, "loop": True, "curves": breathe},
        # Looking about.
        {"name": "Idle1", "length": 4.0, "loop": True, "curves": [
            curve("Figure/Torso/Head", "Rotation",
                  [[0, [0, 0, 0]], [0.8, [0, 35, 0]], [1.6, [0, 35, 0]], [2.4, [0, -30, 0]], [3.2, [0, -30, 0]],
                   [4.0, [0, 0, 0]]]),
            curve("Figure/Torso", "Scale", [[0, [1, 1, 1]], [2.0, [1.02, 1.03, 1.02]], [4.0, [1, 1, 1]]])]},
        # Shifting the weight from foot to foot.
        {"name": "Idle2", "length": 3.0, "loop": True, "curves": [
            curve("Figure", "Position", [[0, [0, 0, 0]], [0.75, [0.035, 0, 0]], [2.25, [-0.035, 0, 0]], [3.0, [0, 0, 0]]]),
            curve("Figure/Torso", "Rotation", [[0, [0, 0, 0]], [0.75, [0, 0, -4]], [2.25, [0, 0, 4]], [3.0, [0, 0, 0]]]),
            curve("Figure/Torso/Head", "Rotation", [[0, [0, 0, 0]], [0.75, [0, 0, 5]], [2.25, [0, 0, -5]], [3.0, [0, 0, 0]]])]},
        # Impatient: a little hop on the toes and swinging arms.
        {"name": "Idle3", "length": 1.6, "loop": True, "curves": [
            curve("Figure", "Position", [[0, [0, 0, 0]], [0.2, [0, 0.03, 0]], [0.4, [0, 0, 0]], [1.6, [0, 0, 0]]]),
            curve("Figure/Torso/Arm_L", "Rotation",
                  [[0, [10, 0, ARM_OUT]], [0.8, [-10, 0, ARM_OUT]], [1.6, [10, 0, ARM_OUT]]]),
            curve("Figure/Torso/Arm_R", "Rotation",
                  [[0, [10, 0, -ARM_OUT]], [0.8, [-10, 0, -ARM_OUT]], [1.6, [10, 0, -ARM_OUT]]])]},
    ]


def carry():
    # Both arms forward round the box, held at the chest; the box shows.
    return {"name": "Carry", "curves": [
        curve("Figure/Torso/Arm_L", "Rotation", [[0, [-72, 0, 14]]]),
        curve("Figure/Torso/Arm_R", "Rotation", [[0, [-72, 0, -14]]]),
        curve("Figure/Torso/Carry", "Active", [[0, True]]),
    ]}


def controller():
    walks = [walk(i, *w) for i, w in enumerate(WALKS)]
    clips = idles() + walks + [carry()]
    states = [{"name": c["name"], "clip": c["name"]} for c in clips if c["name"] != "Carry"]
    transitions = []
    for i in range(len(WALKS)):
        for moving in ({"parameter": "Moving", "greater": 0.5}, {"parameter": "Walking", "is": True}):
            transitions.append({"from": "*", "to": f"Walk{i}", "blend": 0.2,
                                "when": [moving, {"parameter": "Walk", "equals": i}]})
    for i in range(4):
        transitions.append({"from": "*", "to": f"Idle{i}", "blend": 0.25,
                            "when": [{"parameter": "Moving", "less": 0.5}, {"parameter": "Walking", "is": False},
                                     {"parameter": "Idle", "equals": i}]})
    return {
        "parameters": [{"name": "Idle", "type": "Int"}, {"name": "Walk", "type": "Int"},
                       {"name": "Moving", "type": "Float"}, {"name": "Walking", "type": "Bool"}],
        "layers": [
            {"name": "Base", "defaultState": "Idle0", "states": states, "transitions": transitions},
            {"name": "Carrying", "blending": "Override", "weight": 0,
             "states": [{"name": "Carry", "clip": "Carry"}]},
        ],
        "clips": clips,
    }


def person():
    # A soft shadow on the ground keeps the figure standing on it (it stays down while the
    # body bounces).
    shadow = part("Shadow", "Cylinder", "#0000002E", [0, 0.006, 0], [0.62, 0.01, 0.5])
    return {"templates": [{
        "id": "person", "name": "Person",
        "components": [{"type": "Animator", "fields": {"controller": controller()}}],
        "children": [figure(), shadow, colors()],
    }]}


def main():
    with open(OUT, "w") as f:
        f.write("// A low-poly person: idle (4), walk (5) and a carrying pose on layer 1.\n"
                "// Written by scripts/generate-person.py: change the script, not this file.\n")
        json.dump(person(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
