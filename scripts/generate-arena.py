#!/usr/bin/env python3
"""Writes assets/scenes/arena.json: the arena, a top-down scene of the arena kit. The
character walks by a floating joystick, gathers point tokens and spends them on two ground
buy areas (speed, damage) and a pop-up area of three purchases, while two spawners keep two
kinds of enemies patrolling, each with its vision fan on the ground. No arguments; re-run
after a change and commit the output. The numbers and the reasons: docs/GAME_DATA.md
("Arena")."""

import json
import os

from scene_parts import mesh, part

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

PLAYER_LAYER, OBSTACLE_LAYER, ENEMY_LAYER = 8, 9, 10
HALF_X, HALF_Z = 16, 30  # the floor inside the walls: 32 × 60

PLAYER = {"Life": 100, "Speed": 5, "Damage": 20, "Points": 0, "level": 1}
# name, shirt, trousers, scale, life, speed, damage, fan colour
ENEMIES = [
    ("Grunt", "#D7263D", "#2D3436", 1.0, 20, 2.2, 8, "#FF5A5F55"),
    ("Brute", "#6C2DC7", "#34495E", 1.35, 45, 1.6, 15, "#9B5DE555"),
]
# the enemy template, how many it keeps, where (x, z), the spawn radius, the refill delay
SPAWNERS = [("Grunt", 4, (-9, 20), 6, 6), ("Brute", 3, (9, -20), 5, 8)]
TOKEN_SPAWNERS = [(-11, -6), (11, 8), (0, 16), (-4, -16), (6, -3), (-12, 24)]
TOKEN_PERIOD = 4
# name, colour, position (x, z), price, what a purchase does
GROUND_AREAS = [
    ("SpeedArea", "SPEED", "#2E86DE", (10, 16), 5, {"op": "AddSpeed", "args": [1]}),
    ("DamageArea", "DAMAGE", "#F77F00", (-10, 4), 8, {"op": "AddDamage", "args": [5]}),
]
POPUP_AT = (10, -8)
# label, price, the calls of the purchase on the character's stats
PURCHASES = [
    ("Level up", 15, [("UpLevel", []), ("ResetSpeed", []), ("ResetDamage", [])]),
    ("Speed +2", 10, [("AddSpeed", [2])]),
    ("Damage +10", 12, [("AddDamage", [10])]),
]
# a rock or a crate: position (x, z), size (x, height, z), colour
OBSTACLES = [
    ((-5, 9), (3, 1.6, 2), "#8D8D8D"), ((5, 12), (2, 1.2, 4), "#A0522D"), ((-3, -9), (4, 1.4, 1.6), "#7F8C8D"),
    ((6, -14), (2.4, 1.8, 2.4), "#A0522D"), ((-9, -20), (3, 1.2, 3), "#8D8D8D"), ((0, 24), (5, 1.4, 1.4), "#7F8C8D"),
    ((-12, 13), (1.6, 2.0, 1.6), "#A0522D"), ((12, 22), (2, 1.6, 2), "#8D8D8D"),
]

STATS = {"ref": "#player", "component": "Status_Player"}
SCREEN_BARS = {"ref": "#ui", "component": "Ui_General"}


def rect(**fields):
    """A UIRect; it fills its anchor box unless a size is given."""
    return {"type": "UIRect", "fields": {"sizeDelta": [0, 0], **fields}}


def image(color, radius=0, **extra):
    return {"type": "FillImage", "fields": {"color": color, "cornerRadius": radius, "raycastTarget": False, **extra}}


def label(text, size, **extra):
    return {"type": "Label", "fields": {"text": text, "fontSize": size, **extra}}


def call(target, op, args):
    return {"call": {"target": target, "op": op, "args": args}}


def bar(name, fill_colour, max_value, anchor, position, size, slider_id=None):
    """A slider with a dark track and a coloured fill."""
    slider = {"type": "Slider", "fields": {"maxValue": max_value, "fillRect": "./" + name + "/Fill"}}
    if slider_id:
        slider["id"] = slider_id
    return {"name": name,
            "components": [rect(anchorMin=anchor, anchorMax=anchor, pivot=anchor, anchoredPosition=position,
                                sizeDelta=size),
                           image("#00000088", size[1] / 2), slider],
            "children": [{"name": "Fill", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]), image(fill_colour, size[1] / 2)]}]}


def floating_bar(name, fill_colour, max_value, height, root_ref):
    """A world canvas above a figure with a life bar; its slider's fill is found from the
    template's root."""
    return {"name": name, "position": [0, height, 0],
            "components": [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": [160, 22],
                                                         "worldScale": 0.01}}],
            "children": [{"name": "Life",
                          "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]), image("#000000AA", 11),
                                         {"type": "Slider", "id": root_ref + "Life",
                                          "fields": {"maxValue": max_value,
                                                     "fillRect": "./" + name + "/Life/Fill"}}],
                          "children": [{"name": "Fill", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]), image(fill_colour, 11)]}]}]}


def person(name, shirt, trousers, scale=1.0, hair=None):
    override = {"Colors/Shirt": {"Tint": {"color": shirt}}, "Colors/Trousers": {"Tint": {"color": trousers}}}
    if hair:
        override["Colors/Hair"] = {"Tint": {"color": hair}}
    return {"instance": "#person", "name": name, "scale": [scale, scale, scale], "override": override}


def enemy_template(name, shirt, trousers, scale, life, speed, damage, fan):
    height = 1.7 * scale
    return {
        "id": name.lower(), "name": name, "layer": ENEMY_LAYER,
        "components": [
            {"type": "NavMeshAgent", "fields": {"speed": speed, "radius": 0.4 * scale, "height": height,
                                                "stoppingDistance": 0.6}},
            {"type": "CapsuleCollider", "fields": {"isTrigger": True, "center": [0, height / 2, 0],
                                                   "radius": 0.4 * scale, "height": height}},
            {"type": "Status_Enemy", "fields": {
                "Life": life, "Speed": speed, "Damage": damage, "level": 1,
                "takeDamageFeel": [], "dieFeel": [{"sound": "hit"}, {"haptic": "light"}, {"log": "arena: an enemy is down"}]}},
            {"type": "UI_Enemy", "fields": {"Level": False, "sliderForLife": "#" + name.lower() + "Life"}},
            {"type": "Enemy_Basics", "fields": {
                "canIFollow": True, "visionDistance": 6, "radius": 5.5, "fovAngle": 70, "meshResolution": 0.3,
                "playerMask": 1 << PLAYER_LAYER, "obstacleMask": 1 << OBSTACLE_LAYER,
                "viewMeshFilter": {"ref": "./Fan", "component": "MeshFilter"}}},
        ],
        "children": [
            {"name": "Fan", "position": [0, 0.04, 0],
             "components": [{"type": "MeshFilter", "fields": {"primitive": "Mesh"}},
                            {"type": "MeshRenderer", "fields": {"materials": [{"colors": {"_BaseColor": fan}}],
                                                                "castShadows": False}}]},
            person("Figure", shirt, trousers, scale),
            floating_bar("Bars", "#FF5A5F", life, height + 0.35, name.lower()),
        ],
    }


def token_template():
    return {
        "id": "token", "name": "Token",
        "components": [
            {"type": "SphereCollider", "id": "tokenCollider", "fields": {"isTrigger": True, "radius": 0.7}},
            {"type": "Rigidbody", "fields": {"useGravity": False}},
            {"type": "Collectable", "fields": {
                "value": 1, "speed": 250, "offSet": [0, 3, 0], "timeBeforeSelfDestruct": 0.05,
                "myCollider": "#tokenCollider", "onCollectedFeel": [{"sound": "pickup"}]}},
            {"type": "FeedbackPlayer", "fields": {"motion": "Pulse", "duration": 1.2, "amplitude": 0.12,
                                                  "repeat": 1, "loop": True, "playOnEnable": True}},
        ],
        "children": [part("Coin", "Cylinder", "#FFC93C", [0, 0, 0], [0.7, 0.1, 0.7]),
                     part("Shine", "Cylinder", "#FFE9A8", [0, 0.055, 0], [0.4, 0.02, 0.4])],
    }


def ground_area(name, title, colour, at, price, purchase):
    x, z = at
    return {
        "name": name, "position": [x, 0, z],
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.2, 2, 3.2], "center": [0, 1, 0]}},
            {"type": "GroundBuyArea", "fields": {
                "price": price, "timetostart": 0.4, "timetothrow": 0.15, "pointPrefab": "#token",
                "myPrice": "./Sign/Price", "myProgressbar": "./Sign/Progress",
                "onEachPayFeel": [{"sound": "coin"}],
                "onBuyFeel": [call(STATS, purchase["op"], purchase["args"]), {"sound": "golden"},
                              {"haptic": "medium"}, {"play": "./Pad"},
                              {"log": "arena: %s bought" % title.lower()}]}},
            {"type": "ItemArea"},
        ],
        "children": [
            {"name": "Pad", "position": [0, 0.02, 0],
             "components": mesh("Box", colour + "CC", castShadows=False) + [
                 {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.35, "amplitude": 0.15}}],
             "scale": [3.2, 0.04, 3.2]},
            part("Rim", "Box", "#FFFFFF", [0, 0.01, 0], [3.5, 0.02, 3.5], castShadows=False),
            {"name": "Sign", "position": [0, 0.4, 0],
             "components": [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": [260, 150],
                                                          "worldScale": 0.012}}],
             "children": [
                 {"name": "Title", "components": [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1],
                                                      sizeDelta=[0, 50]), label(title, 40)]},
                 {"name": "Price", "components": [rect(anchorMin=[0, 0.5], anchorMax=[1, 0.5], sizeDelta=[0, 56]),
                                                  label(str(price), 52)]},
                 {"name": "Progress",
                  "components": [rect(anchorMin=[0.1, 0], anchorMax=[0.9, 0], pivot=[0.5, 0],
                                      anchoredPosition=[0, 6], sizeDelta=[0, 20]), image("#00000099", 10),
                                 {"type": "Slider", "fields": {"fillRect": "./Sign/Progress/Fill"}}],
                  "children": [{"name": "Fill", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]), image("#FFFFFF", 10)]}]}]},
        ],
    }


def popup_area():
    x, z = POPUP_AT
    return {
        "name": "ShopArea", "id": "shopArea", "position": [x, 0, z],
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.2, 2, 3.2], "center": [0, 1, 0]}},
            {"type": "PopUpBuyArea", "fields": {
                "entireUI": "#shopPanel", "prices": [p[1] for p in PURCHASES],
                "priceTexts": [{"ref": "#shopPanel/Buy%d/Price" % i, "component": "Label"}
                               for i in range(len(PURCHASES))],
                "onBuyFeels": [[call(STATS, op, args) for op, args in p[2]] +
                               [call(SCREEN_BARS, "attUI", []), {"sound": "purchase"}, {"haptic": "light"}]
                               for p in PURCHASES]}},
            {"type": "ItemArea"},
        ],
        "children": [
            {"name": "Pad", "position": [0, 0.02, 0], "scale": [3.2, 0.04, 3.2],
             "components": mesh("Box", "#3BB273CC", castShadows=False)},
            part("Rim", "Box", "#FFFFFF", [0, 0.01, 0], [3.5, 0.02, 3.5], castShadows=False),
            part("Stall", "Box", "#3BB273", [0, 0.9, 1.9], [3.0, 1.8, 0.3]),
            part("Roof", "Box", "#FFFFFF", [0, 1.9, 1.6], [3.4, 0.16, 1.0]),
            {"name": "Sign", "position": [0, 0.4, 0],
             "components": [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": [260, 60],
                                                          "worldScale": 0.012}}],
             "children": [{"name": "Title", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                                                           label("SHOP", 44)]}]},
        ],
    }


def shop_panel():
    rows = []
    for i, (text, price, _) in enumerate(PURCHASES):
        rows.append({
            "name": "Buy%d" % i,
            "components": [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                anchoredPosition=[0, -150 - i * 150], sizeDelta=[640, 120]),
                           image("#2E86DE", 30), {"type": "Button", "fields": {"onClick": [
                               call({"ref": "#shopArea", "component": "PopUpBuyArea"}, "Button%d" % i, [])]}}],
            "children": [
                {"name": "Text", "components": [rect(anchorMin=[0, 0], anchorMax=[0.65, 1]),
                                                label(text, 50)]},
                {"name": "Coin", "components": [rect(anchorMin=[0.7, 0.5], anchorMax=[0.7, 0.5],
                                                     sizeDelta=[56, 56]), image("#FFC93C", icon="coin")]},
                {"name": "Price", "components": [rect(anchorMin=[0.75, 0], anchorMax=[1, 1]),
                                                 label(str(price), 52)]},
            ]})
    close = {"name": "Close",
             "components": [rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[-40, -40],
                                 sizeDelta=[96, 96]), image("#D7263D", 48),
                            {"type": "Button", "fields": {"onClick": [
                                call({"ref": "#shopArea", "component": "PopUpBuyArea"}, "CloseButton", [])]}}],
             "children": [{"name": "X", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]), label("X", 52)]}]}
    return {"name": "ShopPanel", "id": "shopPanel", "active": False,
            "components": [rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[0, 120],
                                sizeDelta=[760, 640]), image("#000000CC", 40)],
            "children": [{"name": "Title", "components": [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1],
                                                               anchoredPosition=[0, -30], sizeDelta=[0, 80]),
                                                          label("Spend your points", 56)]}] + rows + [close]}


def canvas():
    top = [
        bar("LifeBar", "#FF5A5F", PLAYER["Life"], [0, 1], [40, -60], [460, 54], "lifeBar"),
        {"name": "LifeText", "id": "lifeText",
         "components": [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[40, -60],
                             sizeDelta=[460, 54]), label(str(PLAYER["Life"]), 40)]},
        {"name": "PointsIcon", "components": [rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1],
                                                   anchoredPosition=[-260, -56], sizeDelta=[64, 64]),
                                              image("#FFC93C", icon="coin")]},
        {"name": "Points", "id": "pointsText",
         "components": [rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-40, -50],
                             sizeDelta=[200, 76]), label("0", 64, alignment="Left"),
                        {"type": "FeedbackPlayer", "id": "pointsPop", "fields": {"motion": "Pop", "duration": 0.2}}]},
        {"name": "Level", "id": "levelText",
         "components": [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[40, -130],
                             sizeDelta=[300, 60]), label("1", 44, alignment="Left")]},
        {"name": "LevelTitle", "components": [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1],
                                                   anchoredPosition=[80, -130], sizeDelta=[300, 60]),
                                              label("level", 40, alignment="Left")]},
    ]
    joystick = {
        "name": "Joystick", "tag": "Joystick",
        "components": [rect(anchorMin=[0, 0], anchorMax=[1, 0.6], sizeDelta=[0, 0]),
                       {"type": "FillImage", "fields": {"color": "#00000000"}},
                       {"type": "Joystick_Inputs", "fields": {"radiusJoystick": 2.2, "Joystick": "#knob",
                                                              "JoystickBG": "#knobBack"}}],
        "children": [
            {"name": "Back", "id": "knobBack",
             "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 320],
                                 sizeDelta=[300, 300]), image("#FFFFFF44", 150)]},
            {"name": "Knob", "id": "knob",
             "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 320],
                                 sizeDelta=[130, 130]), image("#FFFFFFCC", 65)]},
        ]}
    return {"name": "Canvas", "id": "ui", "tag": "UI",
            "components": [{"type": "Canvas", "fields": {"sortOrder": 0}},
                           {"type": "Ui_General", "fields": {
                               "sliderForLife": "#lifeBar", "textForLife": {"ref": "#lifeText", "component": "Label"},
                               "textForPoints": {"ref": "#pointsText", "component": "Label"},
                               "textForLevel": {"ref": "#levelText", "component": "Label"},
                               "pointsFeel": [{"play": "#pointsPop"}]}}],
            "children": top + [joystick, shop_panel()]}


def player():
    return {
        "name": "Player", "id": "player", "tag": "Player", "layer": PLAYER_LAYER,
        "components": [
            {"type": "CharacterController", "fields": {"center": [0, 0.85, 0], "radius": 0.4, "height": 1.7}},
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "Status_Player", "fields": {**PLAYER, "levelUpFeel": [{"sound": "unlock"}, {"haptic": "medium"}]}},
            {"type": "UI_Personal", "fields": {"Points": False, "Level": False, "sliderForLife": "#ownLife"}},
            {"type": "Player_Basics", "fields": {"modelToRotate": "#playerFigure"}},
        ],
        "children": [
            dict(person("Figure", "#2EC4B6", "#264653", 1.0, "#F5C518"), id="playerFigure"),
            {"name": "Ring", "position": [0, 0.03, 0], "scale": [1.2, 0.01, 1.2],
             "components": mesh("Cylinder", "#FFFFFF66", castShadows=False)},
            floating_bar("Bars", "#3BB273", PLAYER["Life"], 2.05, "own"),
        ],
    }


def world():
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 24, -12], "rotation": [62, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 56, "farClipPlane": 120,
                                                      "backgroundColor": "#5B8C5A", "fogStart": 60}},
                        {"type": "FollowCamera", "fields": {"target": "#player", "offset": [0, 24, -12],
                                                            "lookOffset": [0, 0, 0.5], "followSpeed": 4,
                                                            "lookAtTarget": True}}]},
        {"name": "Rules", "components": [{"type": "Arena_Rules", "fields": {
            "player": "#player", "hitRadius": 1.4, "hitReach": 1.0, "touchRadius": 0.9,
            "enemyMask": 1 << ENEMY_LAYER, "startPoint": [0, 0, 0],
            "respawnFeel": [{"log": "arena: the character is back at the start"}, {"sound": "locked"},
                            {"haptic": "heavy"}]}}]},
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [2 * HALF_X + 8, 1, 2 * HALF_Z + 8]}}],
         "children": [part("Floor", "Box", "#C9B48A", [0, 0, 0], [2 * HALF_X, 0.999, 2 * HALF_Z]),
                      part("Grass", "Box", "#6A994E", [0, -0.01, 0], [2 * HALF_X + 40, 0.98, 2 * HALF_Z + 40])]},
    ]
    # Walls round the floor, and the obstacles: both block the walk and the enemies' sight.
    walls = [((0, HALF_Z + 0.5), (2 * HALF_X + 2, 1, 1)), ((0, -HALF_Z - 0.5), (2 * HALF_X + 2, 1, 1)),
             ((HALF_X + 0.5, 0), (1, 1, 2 * HALF_Z)), ((-HALF_X - 0.5, 0), (1, 1, 2 * HALF_Z))]
    blocks = [(at, size, "#5C4033") for at, size in walls] + OBSTACLES
    for i, ((x, z), (sx, sy, sz), colour) in enumerate(blocks):
        name = "Wall%d" % i if i < len(walls) else "Obstacle%d" % (i - len(walls))
        # Sunk 0.5 into the ground so that the rays along the floor meet them.
        objects.append({"name": name, "layer": OBSTACLE_LAYER, "position": [x, sy / 2 - 0.5, z],
                        "components": [{"type": "BoxCollider", "fields": {"size": [sx, sy + 1, sz]}}],
                        "children": [part("Block", "Box", colour, [0, 0.5, 0], [sx, sy, sz])]})
    objects.append(player())
    for name, count, (x, z), radius, delay in SPAWNERS:
        objects.append({"name": name + "Spawner", "position": [x, 0, z],
                        "components": [{"type": "Generator_Enemie", "fields": {
                            "enemiesNumber": count, "generationDistance": radius, "timeToRespawn": delay,
                            "enemiesToGen": ["#" + name.lower()]}}]})
    for i, (x, z) in enumerate(TOKEN_SPAWNERS):
        objects.append({"name": "Tokens%d" % i, "position": [x, 0, z],
                        "components": [{"type": "CollectableSpawner",
                                        "fields": {"toSpawn": "#token", "timeToRespawn": TOKEN_PERIOD}}],
                        "children": [part("Marker", "Cylinder", "#FFE9A8", [0, 0.01, 0], [0.9, 0.02, 0.9],
                                          castShadows=False)]})
    for area in GROUND_AREAS:
        objects.append(ground_area(*area))
    objects.append(popup_area())
    objects.append(canvas())
    return objects


def main():
    scene = {
        "name": "Arena",
        "templateFiles": ["templates/person.json", "templates/settings_panel.json"],
        "templates": [enemy_template(*e) for e in ENEMIES] + [token_template()],
        # The settings button and panel of every scene.
        "objects": world() + [{"instance": "#settingsPanel", "name": "Settings"}],
    }
    path = os.path.join(ROOT, "assets", "scenes", "arena.json")
    with open(path, "w") as f:
        f.write("// The arena: a character on a floating joystick, patrolling enemies with vision fans, spawners,\n")
        f.write("// point tokens and buy areas. Written by scripts/generate-arena.py: change the script.\n")
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
