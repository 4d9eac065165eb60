#!/usr/bin/env python3
"""Writes the standing maize field of the first race level.

    scripts/generate-crop-field.py          # rewrites assets/templates/maize_field.json

A plant template (leaf tuft, stalk and golden ear, all primitives) and a field template
holding rows of copies of it along the race track, from just ahead of the start to the
finish line, with the harvester's lane cut down to stubble, and beyond the rows a
canopy of the crop's colour on both sides so the field runs to the horizon. The plants
are scenery only: no tag and no collider. The output is committed.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates", "maize_field.json")

LEAF = "#7FA83A"
STALK = "#A7C44A"
EAR = "#F2C230"
CANOPY = "#9DB03E"    # the rows seen from afar
STUBBLE = "#B08A4A"   # the cut lane
LANE = 1.4            # half width of the cut lane, metres
COLUMNS = 15          # across the track, SPACING_X apart, centred on x = 0
SPACING_X = 0.9
ROW_START = 5.0       # metres ahead of the start line
ROW_END = 244.0
SPACING_Z = 1.5


def part(name, primitive, color, position, scale):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshFilter", "fields": {"primitive": primitive}},
                           {"type": "MeshRenderer", "fields": {"castShadows": False,
                                                               "materials": [{"colors": {"_BaseColor": color}}]}}]}


def jitter(i, j, k):
    """A small fixed offset per plant (-0.5 … 0.5), the same every time the file is written."""
    h = (i * 73856093) ^ (j * 19349663) ^ (k * 83492791)
    return ((h % 1000) / 999.0) - 0.5


def main():
    plant = {"id": "maizePlant", "name": "MaizePlant",
             "children": [part("Leaves", "Cone", LEAF, [0, 0.45, 0], [0.55, 0.9, 0.55]),
                          part("Stalk", "Box", STALK, [0, 0.8, 0], [0.09, 1.6, 0.09]),
                          part("Ear", "Box", EAR, [0, 1.35, 0], [0.16, 0.4, 0.16])]}
    rows = []
    z = ROW_START
    r = 0
    while z <= ROW_END:
        for c in range(COLUMNS):
            x = (c - (COLUMNS - 1) / 2) * SPACING_X + jitter(r, c, 1) * 0.2
            if abs(x) < LANE:
                continue
            dz = jitter(r, c, 2) * 0.3
            yaw = round(jitter(r, c, 3) * 180)
            s = round(1 + jitter(r, c, 4) * 0.2, 2)
            rows.append({"instance": "#maizePlant", "position": [round(x, 2), 0, round(z + dz, 2)],
                         "rotation": [0, yaw, 0], "scale": [s, s, s]})
        z += SPACING_Z
        r += 1
    half = (COLUMNS - 1) / 2 * SPACING_X + SPACING_X / 2
    length = ROW_END + 60
    centre = length / 2
    ground = [part("Stubble", "Plane", STUBBLE, [0, 0.01, centre], [LANE * 2, 1, length]),
              part("CanopyLeft", "Box", CANOPY, [-half - 40, 0.5, centre], [80, 1.0, length]),
              part("CanopyRight", "Box", CANOPY, [half + 40, 0.5, centre], [80, 1.0, length])]
    with open(OUT, "w") as f:
        f.write("// Written by scripts/generate-crop-field.py: the standing maize of the first level.\n")
        f.write('{\n  "templates": [\n    ')
        f.write(json.dumps(plant, separators=(", ", ": ")))
        f.write(',\n    {"id": "maizeField", "name": "MaizeField", "children": [\n      ')
        f.write(",\n      ".join(json.dumps(p, separators=(", ", ": ")) for p in ground + rows))
        f.write("\n    ]}\n  ]\n}\n")
    print(f"{OUT}: {len(rows)} plants")


if __name__ == "__main__":
    main()
