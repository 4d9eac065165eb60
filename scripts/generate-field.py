#!/usr/bin/env python3
"""Writes the crop field templates of the race scenes.

    scripts/generate-field.py          # rewrites assets/templates/crops.json, field.json, crop_lines.json,
                                       # scenery_tiles.json and props.json

crops.json holds one plant per level scene (maize, wheat, sunflowers, cotton, lavender);
field.json the field grid and the plant pool of each level, and the boundary volume that
travels with the harvester; crop_lines.json the row segments and the fields laid in lanes;
scenery_tiles.json the recycled tiles beside the track; props.json the props scattered
beside the track and their generators. The outputs are committed; docs/GAME_DATA.md
explains the numbers.
"""
import json
import os

from scene_parts import mesh, part

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates")

# The field: 12 columns 1.5 apart (18 units across, centred on the track), 30 rows a block.
WIDTH = 12
HEIGHT = 30
SPACEMENT = 1.5
# Copies of a level's plant: two blocks lie ahead of the harvester when the next one is laid
# (720), plus what stays behind until it leaves the boundary; the race scene test shows the
# most ever shown at once.
POOL = 900
# The boundary runs from BACK behind the harvester to AHEAD in front of it: everything the
# field lays (up to two blocks and a row ahead) starts inside it.
BACK = 6
AHEAD = 96
# Scenery tiles: TILES a side, TILE long, so a recycled tile jumps TILES × TILE.
TILES = 5
TILE = 30
TILE_X = 17

STALK = "#6FA35B"


# Each crop: (name, parts of its visible plant). Parts stand on the ground at the plant's root.
CROPS = [
    ("Maize", [part("Stalk", "Cylinder", "#8DB04A", [0, 0.8, 0], [0.12, 1.6, 0.12]),
               part("Ear", "Cylinder", "#F2C14E", [0.1, 1.05, 0], [0.16, 0.4, 0.16], [0, 0, -20]),
               part("Leaf", "Box", "#C8D44A", [-0.15, 0.7, 0], [0.4, 0.04, 0.12], [0, 0, 30])]),
    ("Wheat", [part("Stems", "Cylinder", "#D9B45A", [0, 0.45, 0], [0.18, 0.9, 0.18]),
               part("Tuft", "Sphere", "#E0B84A", [0, 1.0, 0], [0.3, 0.45, 0.3])]),
    ("Sunflower", [part("Stem", "Cylinder", "#4E8B3A", [0, 0.9, 0], [0.1, 1.8, 0.1]),
                   part("Head", "Cylinder", "#F5C518", [0, 1.8, -0.06], [0.6, 0.06, 0.6], [-70, 0, 0]),
                   part("Centre", "Cylinder", "#5B3A1A", [0, 1.8, -0.1], [0.3, 0.07, 0.3], [-70, 0, 0])]),
    ("Cotton", [part("Bush", "Sphere", "#5E9150", [0, 0.45, 0], [0.7, 0.8, 0.7]),
                part("Puff_0", "Sphere", "#F2F2F2", [0.18, 0.8, 0], [0.28, 0.28, 0.28]),
                part("Puff_1", "Sphere", "#F2F2F2", [-0.15, 0.7, 0.12], [0.26, 0.26, 0.26])]),
    ("Lavender", [part("Stems", "Cylinder", "#6E8B5A", [0, 0.35, 0], [0.3, 0.7, 0.3]),
                  part("Spike", "Cone", "#9B7BD1", [0, 0.95, 0], [0.32, 0.6, 0.32])]),
]


def crop_id(name):
    return "crop_" + name.lower()


# A laid plant grows in on the trigger "Start" (the crop lines fire it): the visible plant
# shoots up from the ground past its height and settles. Without the trigger it stands grown.
GROW = [[0, [0.3, 0.02, 0.3]], [0.3, [1.06, 1.14, 1.06]], [0.45, [0.97, 0.95, 0.97]], [0.55, [1, 1, 1]]]


def grow_in():
    return {"type": "Animator", "fields": {"controller": {
        "parameters": [{"name": "Start", "type": "Trigger"}],
        "clips": [{"name": "Grow", "curves": [{"path": "Plant", "property": "Scale", "interpolation": "Smooth",
                                               "keys": GROW}]}],
        "layers": [{"defaultState": "Grown", "states": [{"name": "Grown"}, {"name": "Grow", "clip": "Grow"}],
                    "transitions": [
                        {"from": "*", "to": "Grow", "when": [{"parameter": "Start"}], "toSelf": True},
                        {"from": "Grow", "to": "Grown", "exitTime": 1}]}]}}}


def plants():
    templates = []
    for name, parts in CROPS:
        templates.append({
            "id": crop_id(name), "name": name, "tag": "Maize",
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.8, 0], "size": [1, 1.6, 1]}},
                           grow_in()],
            # The first child is the visible plant: rivals hide it alone, the field shows it again.
            "children": [{"name": "Plant", "children": parts}],
        })
    return {"templates": templates}


def field():
    templates = []
    for name, _ in CROPS:
        templates.append({
            "id": "field_" + name.lower(), "name": "CropField_" + name,
            "components": [{"type": "HarvestNew", "fields": {
                "culture": "#" + crop_id(name), "culturePivot": "./Pivot", "cultureLine": "./Pivot/Line",
                "width": WIDTH, "height": HEIGHT, "spacement": SPACEMENT}}],
            # The first block begins 3 ahead of the start; columns run from x 8.25 to −8.25.
            "children": [{"name": "Pivot", "position": [0, 0, 3],
                          "children": [{"name": "Line", "position": [SPACEMENT * (WIDTH - 1) / 2, 0, 0]}]}],
        })
        templates.append({
            "id": "pool_" + name.lower(), "name": "CropPool_" + name,
            "components": [{"type": "ObjectPooler", "fields": {
                "itemsToPool": [{"objectToPool": "#" + crop_id(name), "amountToPool": POOL, "shouldExpand": False}]}}],
        })
    templates.append({
        "id": "boundary", "name": "Boundary",
        "components": [{"type": "DestroyByBoundary"},
                       {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 2, (AHEAD - BACK) / 2],
                                                          "size": [2 * TILE_X + 20, 10, AHEAD + BACK]}}],
    })
    return {"templates": templates}


def tree(name, x, z, height):
    return {"name": name, "position": [x, 0, z], "children": [
        part("Trunk", "Cylinder", "#6B4226", [0, height / 2, 0], [0.4, height, 0.4]),
        part("Crown", "Sphere", "#3E8E41", [0, height + 1.0, 0], [2.6, 2.4, 2.6])]}


def hay(name, x, z):
    return part(name, "Cylinder", "#E3C565", [x, 0.6, z], [1.2, 1.4, 1.2], [0, 0, 90])


def fence(name, x, z0, length):
    posts = [part(f"Post_{i}", "Box", "#A0522D", [x, 0.5, z0 + i * 3], [0.15, 1.0, 0.15])
             for i in range(int(length // 3) + 1)]
    rails = [part(f"Rail_{j}", "Box", "#C68B59", [x, 0.35 + 0.4 * j, z0 + length / 2], [0.08, 0.1, length])
             for j in range(2)]
    return {"name": name, "children": posts + rails}


def tile(side, k):
    x = TILE_X * side
    z = TILE / 2 + TILE * k
    kind = (k + (0 if side < 0 else 1)) % 3
    if kind == 0:
        props = [tree(f"Tree_{i}", (i - 1) * 3.0, -10 + 9 * i, 3 + i % 2) for i in range(3)]
    elif kind == 1:
        props = [hay(f"Hay_{i}", (i % 2) * 3 - 1.5, -11 + 7 * i) for i in range(4)]
        name = f"Tile_{'L' if side < 0 else 'R'}{k}"
        # A props tile: a rock, a sign and a bale scattered over it once, carried along after.
        return {"name": name, "tag": "ParalaxProps", "position": [x, 0, z],
                "components": [{"type": "Paralax", "fields": {
                    "isPropsGenerator": True, "maxInstance": 3, "realocateDistanceProps": TILES * TILE,
                    "moveAxisProps": [0, 0, 1], "props": ["#prop_rock", "#prop_sign", "#prop_hay"],
                    "parentObjects": f"./{name}/Props", "propsLayer": 1 << PROPS_LAYER, "fieldsizeX": 8,
                    "fieldsizeZ": TILE - 4}},
                    {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 2, 0], "size": [10, 4, TILE]}}],
                "children": [part("Grass", "Plane", "#7BAF5A", [0, 0.01, 0], [10, 1, TILE])] + props +
                            [{"name": "Props"}]}
    else:
        # The fence runs along the track's side of the tile.
        props = [fence("Fence", -3.5 * side, -14, 28), tree("Tree", 2 * side, 4, 3.5)]
    return {"name": f"Tile_{'L' if side < 0 else 'R'}{k}", "tag": "Paralax", "position": [x, 0, z],
            "components": [{"type": "Paralax", "fields": {"realocateDistancePos": TILES * TILE, "moveAxisPos": [0, 0, 1]}},
                           {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 2, 0], "size": [10, 4, TILE]}}],
            "children": [part("Grass", "Plane", "#7BAF5A", [0, 0.01, 0], [10, 1, TILE])] + props}


def scenery():
    tiles = [tile(side, k) for side in (-1, 1) for k in range(TILES)]
    return {"templates": [{"id": "sceneryTiles", "name": "SceneryTiles", "children": tiles}]}


# Crop lines: a row segment is SEGMENT units of one crop (SEGMENT_PLANTS plants, harvested
# together); lanes LANE_GAP apart. A section is SECTION deep; the trigger fires LINE_RETRO
# segments before its end. The pool holds the segments of two sections and what stays
# behind until it leaves the boundary.
SEGMENT = 3
SEGMENT_PLANTS = 3
LANE_GAP = 1.8
SECTION = 100
LINE_RETRO = 3
LINE_POOL = 600
# The fields laid in lanes: per field id, its models (crop, lanes as x offsets, segment kind).
# "row": a row segment of SEGMENT; "plant": the crop's single plant every HEDGE units.
HEDGE = 2
LINE_FIELDS = {
    "sunflower": [("Sunflower", [round((i - 4.5) * LANE_GAP, 2) for i in range(10)], "row")],
    "lavender": [("Lavender", [round((i - 3.5) * LANE_GAP, 2) for i in range(8)], "row"),
                 ("Sunflower", [-8.1, 8.1], "plant")],
}


def row_segments():
    templates = []
    for name, parts in CROPS:
        plants = [{"name": f"P{k}", "position": [0, 0, round(SEGMENT * (k + 0.5) / SEGMENT_PLANTS, 3)],
                   "rotation": [0, 37 * k, 0], "children": parts} for k in range(SEGMENT_PLANTS)]
        templates.append({
            "id": "row_" + name.lower(), "name": name + "Row", "tag": "Maize",
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.8, SEGMENT / 2],
                                                              "size": [1, 1.6, SEGMENT]}},
                           grow_in()],
            "children": [{"name": "Plant", "children": plants}],
        })
    return templates


def line_field(field_id, models):
    lanes, model_rows, pool_rows, seen = [], [], [], set()
    for crop, xs, kind in models:
        names = []
        for x in xs:
            lane = f"Lane_{crop}_{len(lanes)}"
            lanes.append({"name": lane, "position": [x, 0, 0]})
            names.append(f"./Root/{lane}")
        prefab = ("#row_" if kind == "row" else "#" + "crop_") + crop.lower()
        model_rows.append({"name": crop + (" rows" if kind == "row" else " hedge"), "prefab": prefab, "lines": names,
                           "culturePrefabDepth": SEGMENT if kind == "row" else HEDGE})
        if prefab not in seen:
            seen.add(prefab)
            pool_rows.append({"objectToPool": prefab, "amountToPool": LINE_POOL if kind == "row" else 220,
                              "shouldExpand": False})
    return [
        {"id": "lines_" + field_id, "name": "CropLines_" + field_id.capitalize(),
         "components": [{"type": "CreateCultureLine", "fields": {
             "modelProcedurals": model_rows, "cultureLineRoot": "./Root",
             "culturesGeneratorCollider": "./Generator", "lineRetro": LINE_RETRO, "fieldDepth": SECTION}}],
         # The first section lies 3 ahead of the start; the harvester meets the trigger at once.
         "children": [{"name": "Root", "position": [0, 0, 3], "children": lanes},
                      {"name": "Generator", "tag": "CultureGenerator",
                       "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1, 0],
                                                                         "size": [30, 2, 1]}}]}]},
        {"id": "linepool_" + field_id, "name": "CropLinePool_" + field_id.capitalize(),
         "components": [{"type": "ObjectPooler", "fields": {"itemsToPool": pool_rows}}]},
    ]


def crop_lines():
    templates = row_segments()
    for field_id, models in LINE_FIELDS.items():
        templates += line_field(field_id, models)
    return {"templates": templates}


# Props beside the track: each template stands on the ground with a sphere footprint on
# PROPS_LAYER, the layer that the generators' probes treat as occupied ground.
PROPS_LAYER = 8


def prop(prop_id, name, radius, children, components=()):
    return {"id": "prop_" + prop_id, "name": name, "layer": PROPS_LAYER,
            "components": [{"type": "SphereCollider", "fields": {"radius": radius, "center": [0, 0.5, 0]}}] + list(components),
            "children": children}


def windmill():
    # The blades spin about the hub's own forward axis (the wind's).
    hub = {"name": "Blades", "position": [0, 6.2, -0.75],
           "components": [{"type": "RotateObject", "fields": {"Z": True, "speed": 70}}],
           "children": [part("Hub", "Cylinder", "#5B4636", [0, 0, 0], [0.4, 0.3, 0.4], rotation=[90, 0, 0])] +
                       [part(f"Sail_{k}", "Box", "#F5F0E1", [0, 0, 0], [0.4, 6.4, 0.06], rotation=[0, 0, 45 + 90 * k])
                        for k in range(2)]}
    return prop("windmill", "Windmill", 2.2, [
        part("Tower", "Cylinder", "#D8CBB0", [0, 3, 0], [1.4, 6, 1.4]),
        part("Cap", "Cone", "#8E3B2E", [0, 6.6, 0], [1.8, 1.2, 1.8]),
        hub])


def barn():
    return prop("barn", "Barn", 3.4, [
        part("Walls", "Box", "#B83A2E", [0, 1.6, 0], [4.2, 3.2, 5.6]),
        part("RoofLeft", "Box", "#5E3A2A", [-1.15, 3.75, 0], [2.7, 0.2, 5.9], rotation=[0, 0, 35]),
        part("RoofRight", "Box", "#5E3A2A", [1.15, 3.75, 0], [2.7, 0.2, 5.9], rotation=[0, 0, -35]),
        part("Door", "Box", "#F2E8D5", [0, 1.1, -2.82], [1.6, 2.2, 0.06]),
        part("DoorCross", "Box", "#B83A2E", [0, 1.1, -2.86], [0.14, 2.6, 0.04], rotation=[0, 0, 36]),
        part("VaneRod", "Cylinder", "#3A3A3A", [0, 4.75, 0], [0.06, 1.0, 0.06]),
        # The weather vane turns slowly about the world's vertical, whatever the barn's yaw.
        {"name": "Vane", "position": [0, 5.2, 0], "components": [{"type": "rotate", "fields": {"rotation": [0, 40, 0]}}],
         "children": [part("Arrow", "Box", "#3A3A3A", [0, 0, 0], [0.06, 0.06, 1.1]),
                      part("Tip", "Cone", "#3A3A3A", [0, 0, 0.6], [0.18, 0.25, 0.18], rotation=[90, 0, 0]),
                      part("Tail", "Box", "#3A3A3A", [0, 0.08, -0.5], [0.04, 0.25, 0.3])]}])


def sign():
    # The board turns to face the camera (its +z side, with the stripe, towards it); the post
    # stays upright.
    board = {"name": "Board", "position": [0, 1.7, 0], "components": [{"type": "BillBoard"}],
             "children": [part("Face", "Box", "#FFF4D6", [0, 0, 0], [1.8, 0.9, 0.08]),
                          part("Stripe", "Box", "#D7263D", [0, 0.22, 0.05], [1.6, 0.18, 0.02]),
                          part("Ear", "Cylinder", "#F2C14E", [0, -0.12, 0.05], [0.3, 0.04, 0.3], rotation=[90, 0, 0])]}
    return prop("sign", "Sign", 1.0, [part("Post", "Cylinder", "#6B4226", [0, 0.8, 0], [0.14, 1.6, 0.14]), board])


def rock():
    return prop("rock", "Rock", 0.9, [
        part("Stone", "Sphere", "#8C8C84", [0, 0.3, 0], [1.4, 0.75, 1.1]),
        part("Pebble", "Sphere", "#9E9E96", [0.7, 0.15, 0.3], [0.5, 0.35, 0.45])])


def props():
    return [
        prop("tree", "Tree", 1.4, tree("Tree", 0, 0, 3.2)["children"]),
        prop("tall_tree", "TallTree", 1.5, tree("Tree", 0, 0, 4.5)["children"]),
        prop("hay", "HayBale", 0.8, [hay("Bale", 0, 0)]),
        rock(), windmill(), barn(), sign(),
    ]


# Generators beside the track, carried by the environment follower: on each side one that
# scatters a batch every DISTANCE units of travel over a band SIDE_WIDTH wide and DISTANCE
# deep centred AHEAD_Z in front of the harvester, and one (isCenter) that scatters the
# start's stretch once. distanceOffset 1: the batch distance and the clearing radius equal
# the generator's own distance from the harvester.
SIDE_X = 27
SIDE_WIDTH = 8
AHEAD_Z = 100
START_Z = 30
START_DEPTH = 80
LARGE = ["#prop_windmill", "#prop_barn"]
SMALL = ["#prop_tree", "#prop_tall_tree", "#prop_tree", "#prop_hay", "#prop_hay", "#prop_rock", "#prop_sign"]


def generators():
    children = []
    for side, label in ((-1, "Left"), (1, "Right")):
        depth = round((SIDE_X ** 2 + AHEAD_Z ** 2) ** 0.5, 1)
        for centre, z, d, count in ((False, AHEAD_Z, depth, 7), (True, START_Z, START_DEPTH, 6)):
            children.append({"name": f"{'Start' if centre else 'Props'}{label}", "position": [SIDE_X * side, 0, z],
                             "components": [{"type": "ProceduralCenaryManager", "fields": {
                                 "isCenter": centre, "fieldsizeX": SIDE_WIDTH, "fieldsizeZ": d,
                                 "propsLayer": 1 << PROPS_LAYER, "PropsListColl": SMALL + LARGE,
                                 "propNumberMax": count, "distanceOffset": 1, "delayTimeToDestroy": 3}}]})
    return {"id": "propsGenerators", "name": "PropsGenerators", "children": children}


def scenery_props():
    return {"templates": props() + [generators()]}


def write(name, document, comment):
    path = os.path.join(ROOT, name)
    with open(path, "w") as f:
        f.write(f"// {comment}\n// Written by scripts/generate-field.py: change the script, not this file.\n")
        json.dump(document, f, indent=1)
        f.write("\n")


def main():
    write("crops.json", plants(), "The crop plants, one per level: maize, wheat, sunflowers, cotton, lavender.")
    write("field.json", field(), f"Per level: the field grid ({WIDTH} × {HEIGHT}, {SPACEMENT} apart) and its pool of {POOL} plants; the boundary.")
    write("crop_lines.json", crop_lines(), f"Row segments of {SEGMENT} units, one per crop, and the fields laid in lanes {LANE_GAP} apart: "
          + ", ".join(LINE_FIELDS) + ".")
    write("scenery_tiles.json", scenery(), f"{TILES} recycled scenery tiles a side of the track, {TILE} long: trees, hay bales, fences; "
          "the hay tiles scatter props.")
    write("props.json", scenery_props(), "Props beside the track (trees, hay, a rock, a windmill, a barn, a sign) and their generators.")


if __name__ == "__main__":
    main()
