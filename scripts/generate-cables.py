#!/usr/bin/env python3
"""Writes assets/scenes/cables.json: the cable board. A tabletop seen from above at a slant,
a power strip of six cable slots along the near edge, eight plugs in two groups on the side
walls, five cable levels (colour and thickness by level), the buy buttons of a cable and of a
plug with their prices, and the money balance. No arguments; re-run after a change and
commit the output. The numbers and why: docs/GAME_DATA.md ("The cable board")."""

import json
import os

from scene_parts import mesh, part, rect

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

GROUND_LAYER, PLUG_LAYER, CABLE_LAYER = 8, 9, 10

# The table: x -7.5 … 7.5, z -10 … 10, its top at y = 0.
SLOTS_Z = -8.6
SLOTS_X = [-4.5, -2.7, -0.9, 0.9, 2.7, 4.5]
# A connector rests this far up the table from its socket: the tether is 1.1 times it.
REST = 10.0
# Cable levels: money added to each payout, the base map's ramp column (green, teal, blue,
# violet, gold) and the tube's radius.
LEVELS = [
    (0, 0, 0.16),
    (3, 1, 0.20),
    (8, 2, 0.24),
    (20, 3, 0.28),
    (50, 4, 0.32),
]
# Plugs in the order they come into play: (group, z, valueBase); left and right by turns,
# from the near end of the walls up.
WALL_X = 7.05
PLUG_ROWS = [-7.0, -4.5, -2.0, 0.5]
PLUGS = [(side, z, base) for z, base in zip(PLUG_ROWS, [2, 3, 5, 8]) for side in (0, 1)]
GROUPS = ["LeftWall", "RightWall"]

CABLE_PRICE, CABLE_GROWTH = 20, 1.35
PLUG_PRICE, PLUG_GROWTH = 50, 2.2

WOOD, WALL, STRIP = "#C98E5A", "#5B6C7D", "#2F3640"
SOCKET, PLATE, LAMP_OFF, LAMP_ON = "#1E2228", "#E9EEF2", "#7F8C8D", "#FFD23F"


def label(text, size, color="#FFFFFF", **extra):
    return {"type": "Label", "fields": {"text": text, "fontSize": size, "color": color, **extra}}


def cable_template(level):
    mult, column, radius = LEVELS[level]
    u = (column + 0.5) / 8
    plugged = {"colors": {"_BaseColor": "#FFFFFF"}, "textureOffsets": {"_BaseMap": [u, 0.2]}}
    unplugged = {"colors": {"_BaseColor": "#B8B8B8"}, "textureOffsets": {"_BaseMap": [u, -0.8]}}
    head = {"colors": {"_BaseColor": "#FFFFFF"}, "textureOffsets": {"_BaseMap": [u, 0.0]}}
    return {
        "name": "Cable%d" % level, "id": "cable%d" % level,
        "components": [{"type": "Cable", "fields": {
            "Level": level,
            "MergeFeel": [{"sound": "merge"}, {"haptic": "medium"}],
            "MergeAuxFeel": []}}],
        "children": [
            part("Socket", "Box", SOCKET, [0, 0.25, 0], [1.2, 0.5, 1.2]),
            {"name": "Base", "position": [0, 0.45, 0], "children": [
                {"name": "Connector", "layer": CABLE_LAYER, "position": [0, 0, REST],
                 "components": [
                     {"type": "SphereCollider", "fields": {"radius": 1.1, "isTrigger": True}},
                     {"type": "Rigidbody", "fields": {"useGravity": False}},
                     {"type": "CableGrable", "fields": {
                         "Level": level, "MoneyMult": mult,
                         "conector": "#cable%d/Base/Connector/Tip" % level,
                         "myRend": {"ref": "#cable%d/Body" % level, "component": "MeshRenderer"},
                         "groundLayer": 1 << GROUND_LAYER, "plugLayer": 1 << PLUG_LAYER,
                         "matPlugged": plugged, "matUnplugged": unplugged,
                         "onClickFeel": [{"sound": "pickup"}, {"haptic": "light"}],
                         "onDropFeel": [],
                         "onDropPlugFeel": [{"sound": "cable_snap"}, {"haptic": "medium"}],
                         "genMoneyFeel": []}}],
                 "children": [
                     {"name": "Head", "scale": [0.7 + 0.08 * level, 0.5 + 0.05 * level, 1.1],
                      "components": [{"type": "MeshFilter", "fields": {"primitive": "Box"}},
                                     {"type": "MeshRenderer", "fields": {"materials": [head]}}]},
                     part("Pins", "Box", "#D4D8DC", [0, 0, 0.75], [0.4, 0.12, 0.5]),
                     {"name": "Tip", "position": [0, 0, 1.0]},
                 ]},
            ]},
            {"name": "Body",
             "components": [
                 {"type": "MeshFilter", "fields": {"primitive": "Mesh"}},
                 {"type": "MeshRenderer", "fields": {"materials": [unplugged]}},
                 {"type": "CableBody", "fields": {
                     "from": "#cable%d/Base" % level, "to": "#cable%d/Base/Connector" % level,
                     "radius": radius, "sag": 0.04, "segments": 20, "sides": 8, "u": u}}]},
        ],
    }


def money_label():
    return {
        "name": "MoneyLabel", "id": "moneyLabel",
        "components": [{"type": "MoneyFloat", "fields": {"duration": 1.2, "riseSpeed": 2.2}}],
        "children": [{
            "name": "Panel", "rotation": [55, 0, 0],
            "components": [{"type": "Canvas", "fields": {"renderMode": "World", "sortOrder": 2,
                                                         "worldSize": [300, 100], "worldScale": 0.014}}],
            "children": [{"name": "label", "components": [
                rect(anchorMin=[0, 0], anchorMax=[1, 1]), label("$0", 84, "#FFD23F")]}],
        }],
    }


def plug_object(i, side, z, base):
    x = -WALL_X if side == 0 else WALL_X
    inward = 1 if side == 0 else -1  # toward the table's middle
    yaw = -90 if side == 0 else 90   # a plugged connector points into the wall
    lamp = "#plug%d/Lamp" % i
    return {
        "name": "Plug%d" % i, "id": "plug%d" % i, "layer": PLUG_LAYER, "active": False,
        "position": [x, 0.45, z],
        "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.8, "isTrigger": True}},
            {"type": "PlugScript", "fields": {
                "valueBase": base, "moneyUI": "#moneyLabel", "PlugPos": "#plug%d/PlugPos" % i,
                "SpawnFeel": [{"sound": "unlock"}, {"hide": "#lockedPlug%d" % i}],
                "genMoneyFeel": [{"sound": "plug_payout"}],
                "turnOffFeel": [{"hide": lamp}, {"show": "#plug%d/LampOff" % i}],
                "getPluggedFeel": [[{"hide": "#plug%d/LampOff" % i}, {"show": lamp}, {"hide": "#hint"}] for _ in LEVELS]}}],
        "children": [
            part("Plate", "Box", PLATE, [inward * 0.12, 0.4, 0], [0.25, 1.7, 1.9]),
            part("Hole", "Box", SOCKET, [inward * 0.26, 0.15, 0], [0.06, 0.6, 0.8]),
            {"name": "PlugPos", "position": [inward * 0.85, 0, 0], "rotation": [0, yaw, 0]},
            part("LampOff", "Sphere", LAMP_OFF, [inward * 0.3, 1.0, 0], [0.34, 0.34, 0.34]),
            dict(part("Lamp", "Sphere", LAMP_ON, [inward * 0.3, 1.0, 0], [0.42, 0.42, 0.42]), active=False),
            # The landing pad on the table in front of the plug: where a connector is dropped.
            part("Pad", "Box", "#E9D8A6", [inward * 1.2, -0.43, 0], [1.9, 0.04, 1.9]),
        ],
    }


def locked_plug(i, side, z):
    x = -WALL_X if side == 0 else WALL_X
    inward = 1 if side == 0 else -1
    return {"name": "LockedPlug%d" % i, "id": "lockedPlug%d" % i, "position": [x + inward * 0.12, 0.85, z],
            "children": [part("Plate", "Box", "#7D8894", [0, 0, 0], [0.25, 1.7, 1.9]),
                         part("Bolt", "Box", "#5B6570", [inward * 0.13, 0, 0], [0.04, 0.5, 0.5], [45, 0, 0])]}


def wall_group(g):
    side_x = -WALL_X - 0.45 if g == 0 else WALL_X + 0.45
    members = [i for i, p in enumerate(PLUGS) if p[0] == g]
    strip = "#%s/Strip" % GROUPS[g]
    return {
        "name": GROUPS[g], "id": GROUPS[g],
        "components": [{"type": "energyT", "fields": {
            "myPlugs": ["#plug%d" % i for i in members],
            "onOn": [{"show": strip}, {"hide": "#%s/StripOff" % GROUPS[g]}, {"sound": "unlock"}],
            "onOff": [{"hide": strip}, {"show": "#%s/StripOff" % GROUPS[g]}]}}],
        "children": [
            part("Wall", "Box", WALL, [side_x, 1.0, 0], [0.9, 2.0, 20.0 + 1.8]),
            part("StripOff", "Box", "#3D4852", [side_x, 2.05, -3.0], [0.95, 0.12, 9.0]),
            dict(part("Strip", "Box", LAMP_ON, [side_x, 2.08, -3.0], [1.0, 0.14, 9.0]), active=False),
        ],
    }


def hud():
    def buy_button(name, x, title, price_id, op, colour):
        return {
            "name": name, "id": name.lower(),
            "components": [
                rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[x, 70], sizeDelta=[420, 230]),
                {"type": "FillImage", "fields": {"color": colour, "cornerRadius": 48}},
                {"type": "Button", "fields": {"disabledColor": "#9AA0A6",
                                              "onClick": [{"call": {"target": "#rules", "op": op}}]}},
            ],
            "children": [
                {"name": "Title", "components": [rect(anchorMin=[0, 0.5], anchorMax=[1, 1]), label(title, 62, bold=True, outline=True)]},
                {"name": "Price", "id": price_id,
                 "components": [rect(anchorMin=[0, 0], anchorMax=[1, 0.5]), label("$0", 60, bold=True, outline=True)]},
            ],
        }

    return {
        "name": "Canvas",
        "components": [{"type": "Canvas", "fields": {"referenceResolution": [1080, 1920]}}],
        "children": [
            {"name": "MoneyPanel",
             "components": [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -50],
                                 sizeDelta=[560, 130]),
                            {"type": "FillImage", "fields": {"color": "#00000055", "cornerRadius": 65, "raycastTarget": False}}],
             "children": [
                 {"name": "Coin",
                  "components": [rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[25, 0], sizeDelta=[90, 90]),
                                 {"type": "FillImage", "fields": {"color": "#FFB400", "cornerRadius": 45, "icon": "coin", "raycastTarget": False}}]},
                 {"name": "Money",
                  "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[55, 0], sizeDelta=[-110, 0]),
                                 label("$0", 76, bold=True, outline=True),
                                 {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.2, "amplitude": 0.12}}]},
             ]},
            {"name": "Hint", "id": "hint",
             "components": [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -200], sizeDelta=[0, 80]),
                            label("Drag a cable onto a plug", 50, "#FFFFFF", outline=True, raycastTarget=False)]},
            buy_button("BuyCable", -230, "+ Cable", "cablePrice", "BuyCable", "#2EC4B6"),
            buy_button("BuyPlug", 230, "+ Plug", "plugPrice", "BuyPlug", "#6C5CE7"),
        ],
    }


def scene():
    slots = [{"name": "Slot%d" % i, "id": "slot%d" % i, "position": [x, 0, SLOTS_Z],
              "components": [{"type": "PipePos"}]} for i, x in enumerate(SLOTS_X)]
    objects = [
        {"name": "Camera", "id": "camera", "tag": "MainCamera", "position": [0, 36, -22], "rotation": [62, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "backgroundColor": "#3C4A5C",
                                                      "fogStart": 200, "farClipPlane": 300}}]},
        {"name": "Table", "id": "table", "layer": GROUND_LAYER, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}],
         "children": [
             part("Top", "Box", WOOD, [0, 0, 0], [15.0, 1.0, 20.0]),
             part("Legs", "Box", "#7A5234", [0, -1.5, 0], [14.0, 2.0, 19.0]),
         ]},
        part("BackWall", "Box", WALL, [0, 1.0, 10.45], [15.0 + 1.8, 2.0, 0.9]),
        part("PowerStrip", "Box", STRIP, [0, 0.2, SLOTS_Z], [11.4, 0.4, 1.8]),
        part("StripLight", "Box", "#E74C3C", [5.3, 0.42, SLOTS_Z], [0.35, 0.06, 0.35]),
        {"name": "Board", "id": "board",
         "components": [
             {"type": "TouchManager", "fields": {
                 "moneyUI": "Canvas/MoneyPanel/Money",
                 "gainMoneyFeel": [{"play": "Canvas/MoneyPanel/Money"}],
                 "loseMoneyFeel": [{"sound": "purchase"}]}},
             {"type": "PipesManager", "fields": {
                 "pipesList": ["#cable%d" % level for level in range(len(LEVELS))],
                 "posList": ["#slot%d" % i for i in range(len(SLOTS_X))]}},
             {"type": "PlugsManager", "fields": {"plugs": ["#plug%d" % i for i in range(len(PLUGS))]}},
             {"type": "CableBoard", "id": "rules", "fields": {
                 "pipes": "#board", "plugs": "#board", "groups": ["#" + g for g in GROUPS],
                 "cablePrice": CABLE_PRICE, "cablePriceGrowth": CABLE_GROWTH,
                 "plugPrice": PLUG_PRICE, "plugPriceGrowth": PLUG_GROWTH, "mergeRadius": 2.0,
                 "cablePriceText": "#cablePrice", "plugPriceText": "#plugPrice",
                 "buyCableButton": "#buycable", "buyPlugButton": "#buyplug",
                 "buyFeel": []}},
         ]},
    ] + slots + [wall_group(g) for g in range(len(GROUPS))] \
      + [plug_object(i, *p) for i, p in enumerate(PLUGS)] \
      + [locked_plug(i, p[0], p[1]) for i, p in enumerate(PLUGS)] + [hud()]
    return {
        "name": "Cables",
        "templateFiles": ["templates/settings_panel.json"],
        "templates": [cable_template(level) for level in range(len(LEVELS))] + [money_label()],
        # The settings button and panel of every scene.
        "objects": objects + [{"instance": "#settingsPanel", "name": "Settings"}],
    }


def main():
    header = ("// The cable board, written by scripts/generate-cables.py (do not edit: regenerate).\n"
              "// Numbers and reasoning: docs/GAME_DATA.md, \"The cable board\".\n")
    path = os.path.join(ROOT, "assets", "scenes", "cables.json")
    with open(path, "w") as f:
        f.write(header + json.dumps(scene(), indent=1) + "\n")


if __name__ == "__main__":
    main()
