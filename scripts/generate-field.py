#!/usr/bin/env python3
"""Writes the crop field templates of the race scenes.

    scripts/generate-field.py          # rewrites assets/templates/crops.json, field.json, scenery_tiles.json

crops.json holds one plant per level scene (maize, wheat, sunflowers, cotton, lavender);
field.json the field grid and the plant pool of each level, and the boundary volume that
travels with the harvester; scenery_tiles.json the recycled tiles beside the track. The
outputs are committed; docs/GAME_DATA.md explains the numbers.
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


def write(name, document, comment):
    path = os.path.join(ROOT, name)
    with open(path, "w") as f:
        f.write(f"// {comment}\n// Written by scripts/generate-field.py: change the script, not this file.\n")
        json.dump(document, f, indent=1)
        f.write("\n")


def main():
    write("crops.json", plants(), "The crop plants, one per level: maize, wheat, sunflowers, cotton, lavender.")
    write("field.json", field(), f"Per level: the field grid ({WIDTH} × {HEIGHT}, {SPACEMENT} apart) and its pool of {POOL} plants; the boundary.")
    write("scenery_tiles.json", scenery(), f"{TILES} recycled scenery tiles a side of the track, {TILE} long: trees, hay bales, fences.")


if __name__ == "__main__":
    main()
