#!/usr/bin/env python3
"""Writes the harvester and loader templates of the race scenes.

    scripts/generate-harvesters.py          # rewrites assets/templates/harvester_*.json and loader.json

The templates repeat the same parts many times (nine platforms with their money-rise
effects, nine trails, eleven loader models, the per-level crop roots), so they are written
by this script; the outputs are committed. docs/GAME_DATA.md explains the numbers.
"""
import json
import math
import os

from scene_parts import mesh, part

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates")

PLAYER_RED = "#D7263D"
WHEEL_BLACK = "#1A1A1A"
HEADER = "#E8A33D"
REEL_CORE = "#B8782A"
GLASS = "#DFF3FF"
MONEY_GREEN = "#2EC4B6"
GOLDEN = "#FFB400"
# The Golden gain reads as the premium currency: a light gold with a deep violet outline,
# unlike the green money texts.
GOLDEN_GAIN = "#FFD23F"
GOLDEN_OUTLINE = "#3D1A6E"
# Loader models climb a colour ramp with their level (0 … 10).
LOADER_RAMP = ["#3BB273", "#2EC4B6", "#2E86DE", "#6C5CE7", "#FFB400", "#F77F00",
               "#E84393", "#D63031", "#F5F6FA", "#B2BEC3", "#2D3436"]
# One entry per level scene: maize, wheat, sunflowers, cotton, lavender.
LEVEL_CROPS = ["#C8D44A", "#E0B84A", "#F5C518", "#F2F2F2", "#9B7BD1"]
LEVELS = len(LEVEL_CROPS)
PLATFORMS = 9
TRAILS = 9
SNAP = 0.9  # spacing of neighbouring loaders on the reel, local units
PIVOT = [0, 0.45, 0]  # the chassis pitches about it when the harvester lurches: the rear squats, the nose lifts
# The reel (and the loaders on it) this far ahead of the harvester's centre: clear of the hull,
# so that the camera behind sees the whole train over it.
REEL_Z = 3.5
REEL_BATS = 4
REEL_RADIUS = 0.3


def below(point, pivot):
    """`point` in the space of a node at `pivot` (no rotation)."""
    return [round(a - b, 4) for a, b in zip(point, pivot)]


def animator(controller):
    return {"type": "Animator", "fields": {"controller": controller}}


def body_controller():
    """The body's engine rumble, a small quick bob while the harvester runs (switched off at
    the finish)."""
    bob = [[0, [0, 0, 0]], [0.07, [0, 0.018, 0]], [0.14, [0, 0, 0]]]
    return {"clips": [{"name": "Rumble", "loop": True, "curves": [
                {"path": "", "property": "Position", "interpolation": "Smooth", "keys": bob}]}],
            "layers": [{"states": [{"name": "Rumble", "clip": "Rumble"}]}]}


def harvester_controller():
    """Layer 0 turns the reel for ever (the playback speed follows the harvester's speed);
    layer 1 lurches the chassis on "Accell" (nose up, rear down, a jolt back) and settles it."""
    a = PIVOT
    lurch_pitch = [[0, [0, 0, 0]], [0.12, [-5, 0, 0]], [0.3, [1.5, 0, 0]], [0.45, [-0.5, 0, 0]], [0.6, [0, 0, 0]]]
    lurch_shift = [[0, a], [0.12, [a[0], a[1], a[2] - 0.12]], [0.3, [a[0], a[1], a[2] + 0.04]], [0.6, a]]
    return {
        "parameters": [{"name": "Accell", "type": "Trigger"}],
        "clips": [
            {"name": "Reel", "length": 1, "loop": True, "curves": [
                {"path": "Reel/Spin", "property": "Rotation", "keys": [[0, [0, 0, 0]], [1, [360, 0, 0]]]}]},
            {"name": "Lurch", "curves": [
                {"path": "Chassis", "property": "Rotation", "interpolation": "Smooth", "keys": lurch_pitch},
                {"path": "Chassis", "property": "Position", "interpolation": "Smooth", "keys": lurch_shift}]},
        ],
        "layers": [
            {"name": "Drive", "states": [{"name": "Drive", "clip": "Reel"}]},
            {"name": "Lurch", "states": [{"name": "Steady"}, {"name": "Accell", "clip": "Lurch"}], "transitions": [
                {"from": "*", "to": "Accell", "when": [{"parameter": "Accell"}], "blend": 0.05},
                {"from": "Accell", "to": "Steady", "exitTime": 1, "blend": 0.1}]},
        ],
    }


def reel():
    """The reel anchor (the code turns it and hangs the loaders on it) with the bats that the
    animation turns about the reel's axis."""
    bats = []
    for k in range(REEL_BATS):
        angle = 360 * k / REEL_BATS
        rad = math.radians(angle)
        bats.append(part(f"Bat_{k}", "Box", HEADER, [0, round(REEL_RADIUS * math.cos(rad), 4), round(REEL_RADIUS * math.sin(rad), 4)],
                         [1.8, 0.05, 0.18], rotation=[angle, 0, 0]))
    spin = {"name": "Spin", "position": [-SNAP / 2, 0, 0],
            "children": [part("Core", "Cylinder", REEL_CORE, [0, 0, 0], [0.22, 1.8, 0.22], rotation=[0, 0, 90])] + bats}
    return {"name": "Reel", "position": [SNAP / 2, 1.0, REEL_Z], "children": [spin]}


def world_label(name, text, color, size=(240, 80), font=56, outline=None):
    """A world-space canvas with a child "label" holding the text (it shrinks to fit the canvas)."""
    fields = {"text": text, "fontSize": font, "color": color, "wrap": False, "minFontSize": 20}
    if outline:
        fields["outlineColor"] = outline
    return {"name": name, "components": [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": list(size),
                                                                        "worldScale": 0.01}}],
            "children": [{"name": "label", "components": [{"type": "Label", "fields": fields}]}]}


def golden_gain(y):
    """The Golden gain of an overtaking: the gem and the figure in the premium colour, high over
    the harvester (above its position tag and the loaders' money), rising and fading."""
    size = [320, 100]
    gain = world_label("GoldenGain", "$50", GOLDEN_GAIN, tuple(size), font=64, outline=GOLDEN_OUTLINE)
    gain["position"] = [0, y, 0]
    gain["active"] = False  # shown at the pass
    gain["components"] = [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": size, "worldScale": 0.012}},
                          {"type": "FeedbackPlayer", "fields": {"motion": "RiseFade", "duration": 1.2, "distance": 1.2}}]
    label = gain["children"][0]
    label["components"].insert(0, {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                               "anchoredPosition": [40, 0], "sizeDelta": [-80, 0]}})
    gain["children"].append({"name": "Gem", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [76, 76]}},
        {"type": "FillImage", "fields": {"color": GOLDEN, "cornerRadius": 14, "icon": "gem", "raycastTarget": False}}]})
    return gain


def loader_model(lv, color):
    """A wagon of level `lv`: its colour from the ramp, taller with each level, its level
    number on a plate above it."""
    h = round(0.5 + 0.06 * lv, 3)
    box = dict(part(f"Level_{lv}", "Box", color, [0, round(h / 2 - 0.3, 3), 0], [0.8, h, 1.1]), active=False)
    plate = world_label("Number", str(lv + 1), "#FFFFFF", (45, 45), font=40)
    # The number stands over the wagon (the plate undoes the box's scale).
    plate["position"] = [0, round(0.5 + 0.3 / h, 3), 0]
    plate["scale"] = [round(1 / 0.8, 4), round(1 / h, 4), round(1 / 1.1, 4)]
    box["children"] = [plate]
    return box


def loader_template():
    models = [loader_model(lv, color) for lv, color in enumerate(LOADER_RAMP)]
    return {"templates": [{
        "id": "loader", "name": "Loader",
        "components": [
            {"type": "Loader", "fields": {"loadersPrefabs": [f"./Level_{lv}" for lv in range(len(LOADER_RAMP))],
                                          "feedbackStart": "#loaderStartFx", "feedbackBuyLoaders": "#loaderBuyFx",
                                          "feedbackHarvest": "#loaderHarvestFx"}},
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.8, 0.8, 1.2]}},
            {"type": "FeedbackPlayer", "id": "loaderStartFx", "fields": {"motion": "Pop", "duration": 0.25, "amplitude": 0.15}},
            {"type": "FeedbackPlayer", "id": "loaderBuyFx", "fields": {"motion": "Pop", "duration": 0.35, "amplitude": 0.3}},
            {"type": "FeedbackPlayer", "id": "loaderHarvestFx", "fields": {"motion": "Shake", "duration": 0.15, "distance": 0.04}},
        ],
        "children": models,
    }]}


def harvester_template(letter, body_scale, speeds, style):
    name = f"Harvester_{letter}"
    bx, by, bz = body_scale
    tag_y = 0.4 + by + 1.6  # the race position over the cab
    platforms = []
    for p in range(PLATFORMS):
        anchor_x = SNAP * p / 2  # the row of p + 1 loaders is centred on the harvester
        # Each loader's gain rises over it, above the position tag; neighbours stand on two
        # heights so that their texts never run into each other (each is two loaders wide).
        rises = [dict(world_label(f"Rise_{i}", "$50", MONEY_GREEN, (2 * SNAP * 100 - 10, 60), font=50),
                      position=[round(anchor_x - SNAP * i, 4), round(tag_y + 0.9 + 0.65 * (i % 2), 4), REEL_Z],
                      components=[{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": [2 * SNAP * 100 - 10, 60],
                                                                "worldScale": 0.01}},
                                  {"type": "FeedbackPlayer", "fields": {"motion": "RiseFade", "duration": 0.8, "distance": 0.8}}])
                 for i in range(p + 1)]
        platforms.append({"name": f"Platform_{p}", "active": p == 1,
                          "children": [part("Header", "Box", HEADER, [0, 0.5, REEL_Z - 0.2], [SNAP * (p + 1) + 0.4, 0.4, 0.8]),
                                       {"name": "RotativePos", "position": [anchor_x, 1.0, REEL_Z]}] + rises})
    crops_header = [{"name": f"Level_{lv}", "active": False,
                     "children": [dict(part(f"Crop_{p}", "Cone", color, [SNAP * p / 2, 0.9, REEL_Z + 0.4], [0.3, 0.6, 0.3]),
                                       components=mesh("Cone", color) + [{"type": "Animator"}])
                                  for p in range(PLATFORMS)]}
                    for lv, color in enumerate(LEVEL_CROPS)]
    crops_inside = [{"name": f"Level_{lv}", "active": False,
                     "children": [dict(part("Crop_0", "Cone", color, [0, 1.6, 1.6], [0.4, 0.5, 0.4]),
                                       components=mesh("Cone", color) + [{"type": "Animator"}])]}
                    for lv, color in enumerate(LEVEL_CROPS)]
    dust = [{"name": f"Dust_{lv}", "active": False, "position": [0, 0.4, REEL_Z + 0.3],
             "components": [{"type": "ParticleSystem", "fields": {"color": color, "rate": 24, "loop": True, "playOnAwake": True,
                                                                  "startLifetime": 0.8, "startSpeed": 1.5, "startSize": 0.15}}]}
            for lv, color in enumerate(LEVEL_CROPS)]
    wheels = []
    for i, (x, z, d) in enumerate([(-bx / 2 - 0.1, 0.9, 1.4), (bx / 2 + 0.1, 0.9, 1.4), (-bx / 2, -1.2, 0.9), (bx / 2, -1.2, 0.9)]):
        # The wheel node turns about its own x axis (the axle); the tyre lies along it.
        wheels.append({"name": f"Wheel_{i}", "position": [x, d / 2, z],
                       "children": [part("Tyre", "Cylinder", WHEEL_BLACK, [0, 0, 0], [d, 0.4, d], rotation=[0, 0, 90])]})
    trails = [{"name": f"Trail_{i}", "position": [(i - 4) * 0.45, 0.3, 0],
               "components": [{"type": "TrailRenderer", "fields": {"emitting": False, "time": 0.6, "startWidth": 0.35,
                                                                   "color": "#F2C94C", "endColor": "#F2C94C00"}}]}
              for i in range(TRAILS)]
    harvester = {
        "id": f"harvester_{letter.lower()}", "name": name, "tag": "Player",
        "components": [
            {"type": "HarvesterMovement", "fields": {
                "labelPositionTractor": "./PositionTag/label",
                "labelPositionTractorFeedBack": "./PositionTag",
                "curSpeed": speeds[0], "minSpeed": speeds[0], "maxSpeed": 20,
                "fillPlane": "./Chassis/Drop/Body/FillPlane",
                "anim": ".",
                "wheels": [f"./Wheels/Wheel_{i}" for i in range(len(wheels))],
                "harvestBodyAnim": "./Chassis/Drop/Body",
                "rotatives": "./Reel",
                "speedRotative": 5,
                "platforms": [{"platform": f"./Platforms/Platform_{p}", "rotativePos": f"./Platforms/Platform_{p}/RotativePos",
                               "moneyRise": [f"./Platforms/Platform_{p}/Rise_{i}" for i in range(p + 1)]}
                              for p in range(PLATFORMS)],
                "LoaderPrefab": "#loader",
                "snapeXValue": SNAP,
                "trails": [f"./Trails/Trail_{i}" for i in range(TRAILS)],
                "trailRoot": "./Trails",
                "cultureHarvestRootCulture": [f"./HeaderCrops/Level_{lv}" for lv in range(LEVELS)],
                "cultureHarvesterRootCulture": [f"./InsideCrops/Level_{lv}" for lv in range(LEVELS)],
                "particles": [f"./Particles/Dust_{lv}" for lv in range(LEVELS)],
                "colorsFillplane": LEVEL_CROPS,
                "speedUps": [{"speed": s} for s in speeds],
                "gainGolden": "./GoldenGain",
                "particleGrainFall": "./GrainFall",
            }},
            animator(harvester_controller()),
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.2, 0.6], "size": [bx + 0.6, 2.4, bz + 1.6]}},
            # Fires the next section of crop lines in the levels laid in lanes (nothing elsewhere).
            {"type": "GenerateCultureRuntime"},
        ],
        "children": [
            # The chassis hangs at its pivot; the body (with its rumble) carries the hull,
            # the cab, the unloading pipe and the grain tank's fill.
            # A new model's body drops onto its wheels when it is built (a node of its own: the
            # lurch animates the chassis, the rumble the body).
            {"name": "Chassis", "position": PIVOT, "children": [{
             "name": "Drop",
             "components": [{"type": "FeedbackPlayer", "fields": {"motion": "Drop", "duration": 0.6, "distance": 3,
                                                                  "amplitude": 0.25, "playOnEnable": True}}],
             "children": [
                {"name": "Body", "components": [animator(body_controller())], "children": [
                    part("Hull", "Box", style["hull"], below([0, 0.4 + by / 2, 0], PIVOT), [bx, by, bz]),
                    # The cab at the rear, so that the camera behind sees the loaders over the hull.
                    part("Cabin", "Box", GLASS, below([0, 0.4 + by + 0.45, -bz / 2 + 0.75], PIVOT), [bx * 0.7, 0.9, 1.1]),
                    part("Roof", "Box", style["trim"], below([0, 0.4 + by + 0.95, -bz / 2 + 0.75], PIVOT), [bx * 0.78, 0.12, 1.25]),
                    part("Stripe", "Box", style["trim"], below([0, 0.4 + by * 0.55, 0], PIVOT), [bx + 0.04, 0.16, bz + 0.04]),
                    part("Pipe", "Cylinder", style["hull"], below([-bx / 2 - 0.2, 0.4 + by, -0.3], PIVOT), [0.25, 1.6, 0.25],
                         rotation=[0, 0, 60]),
                    {"name": "FillPlane", "position": below([0, 0.4 + by, -0.2], PIVOT), "scale": [1, 0, 1],
                     "children": [part("Grain", "Box", LEVEL_CROPS[0], [0, 0.5, 0], [bx * 0.8, 1, bz * 0.5])]},
                ] + style["extras"](bx, by, bz)}]}]},
            {"name": "Wheels", "children": wheels},
            reel(),
            {"name": "Platforms", "children": platforms},
            {"name": "Trails", "position": [0, 0, -bz / 2], "children": trails},
            {"name": "HeaderCrops", "children": crops_header},
            {"name": "InsideCrops", "children": crops_inside},
            {"name": "Particles", "children": dust},
            {"name": "GrainFall", "position": [-bx / 2 - 0.8, 1.4, -0.3],
             "components": [{"type": "ParticleSystem", "fields": {"color": "#F2C94C", "rate": 30, "loop": True,
                                                                  "startLifetime": 0.5, "startSpeed": 2, "startSize": 0.12}}]},
            # The race position beside the cab (away from the pipe), clear of the train ahead and its money.
            dict(world_label("PositionTag", "10th", "#FFFFFF", (200, 90)), position=[round(bx / 2 + 0.9, 3), round(0.4 + by + 0.3, 3), round(-bz / 2 + 0.3, 3)],
                 components=[{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": [200, 90], "worldScale": 0.012}},
                             {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.3, "amplitude": 0.4}}]),
            golden_gain(tag_y + 2.8),
        ],
    }
    return {"templates": [harvester]}


def tank(bx, by, bz, color):
    """A round grain tank lying along the harvester on top of its hull."""
    return [part("Tank", "Cylinder", color, below([0, 0.4 + by + 0.25, 0.1], PIVOT), [bx * 0.42, bz * 0.26, bx * 0.42],
                 rotation=[90, 0, 0])]


def stacks(bx, by, bz):
    """Two black exhaust stacks behind the cab."""
    return [part(f"Stack_{s}", "Cylinder", WHEEL_BLACK, below([s * bx * 0.3, 0.4 + by + 0.7, -bz / 2 + 0.15], PIVOT),
                 [0.16, 1.4, 0.16]) for s in (-1, 1)]


# The three models: the player's red with each its trim, and more on top as they climb.
STYLES = {
    "A": {"hull": PLAYER_RED, "trim": "#F5F6FA", "extras": lambda bx, by, bz: []},
    "B": {"hull": PLAYER_RED, "trim": "#FFB400", "extras": lambda bx, by, bz: tank(bx, by, bz, "#B2BEC3")},
    "C": {"hull": "#9E1B32", "trim": "#FFD23F",
          "extras": lambda bx, by, bz: tank(bx, by, bz, "#FFD23F") + stacks(bx, by, bz)},
}


def write(name, document, comment):
    path = os.path.join(ROOT, name)
    with open(path, "w") as f:
        f.write(f"// {comment}\n// Written by scripts/generate-harvesters.py: change the script, not this file.\n")
        json.dump(document, f, indent=1)
        f.write("\n")


def main():
    write("loader.json", loader_template(), "The loader of the harvesters' trains: eleven level models on a colour ramp.")
    # Models in unlock order: longer and taller bodies, a faster first step, and each its own
    # look, so that an unlock shows at a glance.
    models = [("A", (2.0, 1.5, 3.0), [6, 7, 8, 9, 10.5, 12, 13.5, 15], STYLES["A"]),
              ("B", (2.3, 1.75, 3.5), [6.5, 7.5, 8.5, 9.5, 11, 12.5, 14, 15.5], STYLES["B"]),
              ("C", (2.6, 2.0, 4.0), [7, 8, 9, 10, 11.5, 13, 14.5, 16], STYLES["C"])]
    for letter, body, speeds, style in models:
        write(f"harvester_{letter.lower()}.json", harvester_template(letter, body, speeds, style),
              f"Harvester model {letter}: nine platforms, {len(speeds)} speed steps, nine trails, per-level looks for {LEVELS} levels.")


if __name__ == "__main__":
    main()
