#!/usr/bin/env python3
"""Writes the race levels 1 to 4 and the showcase scene from level 0.

    scripts/generate-levels.py         # rewrites assets/scenes/level1.json … level4.json, showcase.json

assets/scenes/level0.json is the one race scene written by hand; every other level is a
copy of it without the guided tutorial of a first game (which is level 0's alone), with its
own crop field and pool (field.json), its own sky, ground and hills, and
its own numbers: more places to race through, more money per plant and more Golden per
overtaking as the levels go on. The showcase is level 0 without rivals and without the
endless field: two blocks, maize then wheat, and the presenter's controls. Change level 0
(or the table below) and re-run the script,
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
     "places": 10, "money": 60, "golden": 70},
    {"crop": "cotton", "field": "grid", "sky": "#B9D9EB", "ground": "#A0522D", "hills": ["#7FA86A", "#6E955C"],
     "places": 11, "money": 65, "golden": 80},
    {"crop": "lavender", "field": "lines", "sky": "#C7CEEA", "ground": "#8A6A4A", "hills": ["#7D9C6B", "#6C8A5C"],
     "places": 10, "money": 70, "golden": 90},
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


def without_tutorial(node):
    """The scene without the first race's guided tutorial: its object and every call to it."""
    if isinstance(node, list):
        return [without_tutorial(n) for n in node
                if not (isinstance(n, dict) and (n.get("instance") == "#raceTutorial" or calls_tutorial(n)))]
    if isinstance(node, dict):
        return {k: without_tutorial(v) for k, v in node.items()}
    return node


def calls_tutorial(action):
    target = action.get("call", {}).get("target") if isinstance(action.get("call"), dict) else None
    return target == "#tutorial" or (isinstance(target, dict) and target.get("ref") == "#tutorial")


def level_scene(source, index):
    level = LEVELS[index]
    scene = copy.deepcopy(source) if index == 0 else without_tutorial(source)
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


# The showcase: crop-look indices of the harvesters' per-level lists (maize 0, wheat 1: the
# second crop's index follows the first's), the plants' ids and the presenter's speeds.
SHOWCASE_CROPS = [("maize", 0), ("wheat", 1)]
SHOWCASE_SPEEDS = [("Slow", 3), ("Cruise", 6), ("Fast", 12)]


def ui_button(name, label, position, color, on_click):
    """A button of 220 × 90 reference units at `position` from the left edge's middle."""
    return {"name": name,
            "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                         "anchoredPosition": position, "sizeDelta": [220, 90]}},
                           {"type": "FillImage", "fields": {"color": color, "cornerRadius": 24}},
                           {"type": "Button", "fields": {"onClick": on_click}}],
            "children": [{"name": "label",
                          "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                                         {"type": "Label", "fields": {"text": label, "fontSize": 40}}]}]}


def showcase_scene(source):
    scene = without_tutorial(source)
    scene["name"] = "Showcase"
    objects = [o for o in scene["objects"]
               if o.get("instance") not in ("#field_maize", "#rivalBlue", "#rivalGreen", "#rivalPurple", "#rivalOrange")
               and o.get("name") != "AIManager"]
    scene["objects"] = objects
    driver = component(by_name(objects, "GameManager"), "Harvester_GameManager")
    del driver["createCulture"]
    pool = [o for o in objects if o.get("instance") == "#pool_maize"][0]
    objects.remove(pool)
    (first, first_index), (second, second_index) = SHOWCASE_CROPS
    objects.append({"name": "CropPool", "components": [{"type": "ObjectPooler", "fields": {"itemsToPool": [
        {"objectToPool": "#crop_" + crop, "amountToPool": 400, "shouldExpand": False} for crop, _ in SHOWCASE_CROPS]}}]})
    line_x = 1.5 * 11 / 2
    objects.append({
        "name": "Showcase",
        "components": [{"type": "CriativeCultures", "fields": {
            "culture1": "#crop_" + first, "culture2": "#crop_" + second,
            "culture1Index": first_index, "culture2Index": second_index,
            "culturePivot1": "Showcase/Pivot1", "culturePivot2": "Showcase/Pivot2",
            "cultureLine1": "Showcase/Pivot1/Line", "cultureLine2": "Showcase/Pivot2/Line"}}],
        "children": [{"name": "Pivot1", "position": [0, 0, 3], "children": [{"name": "Line", "position": [line_x, 0, 0]}]},
                     {"name": "Pivot2", "children": [{"name": "Line", "position": [line_x, 0, 0]}]}]})
    objects.append({"name": "Presenter", "id": "presenter",
                    "components": [{"type": "CreativeDestroyMachine", "fields": {
                        "feels": [{"play": "Canvas/ShowcaseTitle"}, {"call": {"target": "#presenter", "op": "CallGenericFeelHarvest"}},
                                  {"sound": "unlock"}]}}]})
    canvas = by_name(objects, "Canvas")["children"]
    canvas.append({"name": "ShowcaseTitle",
                   "components": [{"type": "UIRect", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                                                "anchoredPosition": [0, -260], "sizeDelta": [600, 70]}},
                                  {"type": "Label", "fields": {"text": "Maize, then wheat", "fontSize": 52, "color": "#FFE8A3"}},
                                  {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.4, "amplitude": 0.3}}]})
    for i, (label, speed) in enumerate(SHOWCASE_SPEEDS):
        canvas.append(ui_button("Speed" + label, label, [30, -60 - 110 * i], "#1D3557CC",
                                [{"call": {"target": "#presenter", "op": "ChangeSpeed", "args": [speed]}}, {"sound": "click"}]))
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
    with open(os.path.join(SCENES, "showcase.json"), "w", encoding="utf-8") as f:
        f.write("// The showcase: level 0's harvester on two fixed blocks, maize then wheat, the crop look switched at\n"
                "// the seam; keypad 7 fires the presenter's effects, the left buttons set the speed. Run it with\n"
                "// fieldrace --scene-file assets/scenes/showcase.json.\n")
        f.write("// Written by scripts/generate-levels.py from level0.json: change level 0 or the script, not this file.\n")
        json.dump(showcase_scene(source), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
