#!/usr/bin/env python3
"""Writes the race levels 1 to 4 from level 0.

    scripts/generate-levels.py         # rewrites assets/scenes/level1.json … level4.json

assets/scenes/level0.json is the one race scene written by hand; every other level is a
copy of it with its own crop field and pool (field.json), its own sky, ground and hills, and
its own numbers: more places to race through, more money per plant and more Golden per
overtaking as the levels go on. Change level 0 (or the table below) and re-run the script,
then commit the outputs; docs/GAME_DATA.md lists the levels.
"""
import copy
import json
import os

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")

# level: crop id (field.json / crops.json), how the field is laid ("grid": the block grid of
# field.json; "lines": the lanes of crop_lines.json), sky, ground, two hills, places, money a
# plant, Golden a base of one overtaking. Level 0 is listed to check the source.
LEVELS = [
    {"crop": "maize", "field": "grid", "sky": "#87CEEB", "ground": "#8B5A2B", "hills": ["#6FA35B", "#5E9150"],
     "places": 10, "money": 50, "golden": 50},
    {"crop": "wheat", "field": "grid", "sky": "#A7D8F0", "ground": "#9C6B3C", "hills": ["#8DB360", "#7BA052"],
     "places": 11, "money": 55, "golden": 60},
    {"crop": "sunflower", "field": "lines", "sky": "#7EC8E3", "ground": "#7A4E2A", "hills": ["#5C9E4F", "#4E8A43"],
     "places": 12, "money": 60, "golden": 70},
    {"crop": "cotton", "field": "grid", "sky": "#B9D9EB", "ground": "#A0522D", "hills": ["#7FA86A", "#6E955C"],
     "places": 13, "money": 65, "golden": 80},
    {"crop": "lavender", "field": "lines", "sky": "#C7CEEA", "ground": "#8A6A4A", "hills": ["#7D9C6B", "#6C8A5C"],
     "places": 14, "money": 70, "golden": 90},
]


def strip_comments(text):
    """The JSON of a scene file without its // and /* */ comments (strings are kept whole)."""
    out, i, n, in_string = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def by_name(objects, name):
    found = [o for o in objects if o.get("name") == name]
    assert len(found) == 1, name
    return found[0]


def component(obj, type_name):
    found = [c for c in obj["components"] if c["type"] == type_name]
    assert len(found) == 1, type_name
    return found[0]["fields"]


def set_color(obj, color):
    component(obj, "MeshRenderer")["materials"][0]["colors"]["_BaseColor"] = color


def level_scene(source, index):
    level = LEVELS[index]
    scene = copy.deepcopy(source)
    scene["name"] = "Level%d" % index
    objects = scene["objects"]
    lines = level["field"] == "lines"
    for obj in objects:
        if obj.get("instance") == "#pool_maize":
            obj["instance"] = ("#linepool_" if lines else "#pool_") + level["crop"]
        if obj.get("instance") == "#field_maize":
            obj["instance"] = ("#lines_" if lines else "#field_") + level["crop"]
    driver = component(by_name(objects, "GameManager"), "Harvester_GameManager")
    if lines:
        # The lanes are fired by the harvester's GenerateCultureRuntime; the driver hands no
        # grid over, and the harvester's end-marker sequence keeps the end ahead.
        del driver["createCulture"]
        scene["templateFiles"].append("templates/crop_lines.json")
    driver["raceCarsEnemiesCounter"] = level["places"]
    driver["earnedMoney"] = level["money"]
    driver["earnedGolden"] = level["golden"]
    component(by_name(objects, "Camera"), "Camera")["backgroundColor"] = level["sky"]
    environment = by_name(objects, "Environment")["children"]
    set_color(by_name(environment, "Ground"), level["ground"])
    set_color(by_name(environment, "HillLeft"), level["hills"][0])
    set_color(by_name(environment, "HillRight"), level["hills"][1])
    progress = by_name(by_name(objects, "Canvas")["children"], "Progress")
    component(progress, "Slider")["maxValue"] = level["places"]
    handle = by_name(progress["children"], "Handle")
    component(by_name(handle["children"], "Position"), "Label")["text"] = "%dth" % level["places"]
    return scene


def main():
    with open(os.path.join(SCENES, "level0.json"), encoding="utf-8") as f:
        source = json.loads(strip_comments(f.read()))
    # Level 0 is the source: the table's first row must say what it holds.
    assert level_scene(source, 0) == source, "LEVELS[0] differs from level0.json"
    for index in range(1, len(LEVELS)):
        level = LEVELS[index]
        path = os.path.join(SCENES, "level%d.json" % index)
        with open(path, "w", encoding="utf-8") as f:
            how = "laid in lanes" if level["field"] == "lines" else "field"
            f.write("// Race level %d: level 0 with the %s %s, its own colours and numbers.\n" % (index, level["crop"], how))
            f.write("// Written by scripts/generate-levels.py from level0.json: change level 0 or the script, not this file.\n")
            json.dump(level_scene(source, index), f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
