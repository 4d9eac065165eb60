#!/usr/bin/env python3
"""Writes the store scene: the silo yard, the store street and their screen.

    scripts/generate-store.py          # rewrites assets/scenes/store.json

The yard is a grid of GRID_W columns by GRID_H places of round silos whose eleven level
models climb in height and colour, each with its level number; a lamp in front of each
column shows the columns in use. The street is a row of shop fronts (a corn stand that
always stands open, then one store a race level reached: closed with grey shutters, open
with a striped awning), each with its line of customers (copies of the person template)
walking up from the bottom of the screen, buying and walking off sideways. The screen holds
the two balances at the top, the button back to the race under them, a button for each
store that has just become available, and the three Golden purchases at the bottom.
Each store building is selectable (a press on it puts a spinning marker over it) and shows
one of three upgrade models, raised by the secondary pointer button or the "Upgrade" button
on the screen. A crowd of walkers loops along the lane between the yard and the trees. The
store scene's guided tutorial points at the first silo, the first merge, the store income
and the way back to the race.
The output is committed; docs/GAME_DATA.md ("Store scene") explains the numbers.
"""
import json
import os

from scene_parts import mesh, part

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "store.json")

# The Golden purchases: name, caption, icon, colour, price, multiplier (index 0 add silo,
# 1 merge silo, 2 income).
PURCHASES = [
    ("AddSilo", "Silo", "", "#3BB273", 60, 1.3),
    ("MergeSilo", "Merge", "merge", "#6C5CE7", 40, 1.25),
    ("Income", "Income", "income", "#FFB400", 120, 1.6),
]
MONEY_GAIN = 2.0    # Money per income level per customer purchase
GOLDEN_GAIN = 1.0   # no caller in the game
LIMIT = 24          # customers: the limit of adds and of the stored per-line count

# The yard: 4 × 3 places (the race reads at most 16 silos), 2.2 apart.
GRID_W, GRID_H, SPACING = 4, 3, 2.2
YARD_ORIGIN = [-3.3, 0, 13.0]
MAX_LEVEL = 10
# Level L: colour (the loaders' ramp, so that a level reads the same in both halves of the
# game) and height.
RAMP = ["#3BB273", "#2EC4B6", "#2E86DE", "#6C5CE7", "#FFB400", "#F77F00", "#E84393", "#D63031",
        "#F5F6FA", "#B2BEC3", "#2D3436"]
LAMP_ON, LAMP_OFF = "#FFD23F", "#5D6D7E"

# The street: shop fronts along x, facing the camera (−z); customers walk up along +z.
STORE_Z = 3.6
STORE_X = [-4.05, -1.35, 1.35, 4.05]
# name, awning colour, product word (the person template carries a "Box_CORN").
STORES = [
    ("Corn stand", "#F5C518", "CORN"),
    ("Popcorn", "#D7263D", "CORN"),
    ("Cornflakes", "#2E86DE", "CORN"),
    ("Tortillas", "#3BB273", "CORN"),
]
BUY_Z = STORE_Z - 1.7      # the purchase point, in front of the counter
START_Z = BUY_Z - 5.0      # the line forms behind this point
CUSTOMER_SPEED = 10.0      # velocidadeMovimento: 10 × 10 / 60 ≈ 1.7 units a second at 60 fps

GREY = "#9AA0A6"

# Building upgrades: levels 0 … UPGRADE_MAX, one model each (nothing added, flower boxes
# and lanterns, then a second storey with its flag as well).
UPGRADE_MAX = 2

# The crowd: a loop in two lanes behind the yard (out along z = CROWD_Z, back 1.2 further),
# one waypoint a metre; a walker moves on one waypoint every CROWD_STEP seconds (about 2.2
# units a second) and a new one comes every CROWD_DELAY s, about 8 units behind the last:
# beyond the 5 units at which a walker halts, so that the crowd keeps walking.
CROWD_Z, CROWD_X = 15.4, 8.0
CROWD_STEP, CROWD_DELAY, CROWD_MAX = 0.45, 3.5, 6

# The guided tutorial of the store scene: name, Golden threshold, the control it points at
# (a Canvas path) and the text. The race button is never held back (a player without
# Golden must be able to leave); the last step points at it and ends the tutorial.
STORE_STEPS = [
    ("Silo", 60, "AddSilo", "Buy a silo with your Golden"),
    ("Merge", 40, "MergeSilo", "Two silos of a level merge"),
    ("Income", 120, "Income", "Raise the store income"),
    ("Race", 0, "RaceButton", "Back to the race!"),
]


def rect(**fields):
    # A rect is its anchor box unless it says otherwise (the component's own default adds 100 units).
    return {"type": "UIRect", "fields": {"sizeDelta": [0, 0], **fields}}


def label(text, size, color="#FFFFFF", **extra):
    return {"type": "Label", "fields": {"text": text, "fontSize": size, "color": color, **extra}}


def world_label(name, text, color, position, size=(160, 80), scale=0.012, extra=None):
    return {"name": name, "position": position,
            "components": [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": list(size), "worldScale": scale}}]
            + (extra or []),
            "children": [{"name": "label", "components": [label(text, 56, color)]}]}


# The yard -------------------------------------------------------------------------------

def silo_model(level):
    color = RAMP[level]
    height = 1.0 + 0.2 * level
    radius = 0.62 + 0.02 * level
    feel = lambda kind, fields: {"type": "FeedbackPlayer", "id": f"silo{level}_{kind}", "fields": fields}
    return {
        "name": f"Level{level}", "active": False,
        "components": [
            feel("instance", {"motion": "Pop", "duration": 0.35, "amplitude": 0.35, "onPlay": [{"sound": "silo_drop"}]}),
            feel("merge", {"motion": "Pop", "duration": 0.45, "amplitude": 0.5, "onPlay": [{"sound": "silo_merge"}]}),
            feel("destroy", {"motion": "Shake", "duration": 0.25, "distance": 0.12}),
        ],
        "children": [
            part("Body", "Cylinder", color, [0, height / 2, 0], [radius * 2, height, radius * 2]),
            part("Roof", "Sphere", color, [0, height, 0], [radius * 2, radius * 1.1, radius * 2]),
            part("Band", "Cylinder", "#00000033", [0, height * 0.78, 0], [radius * 2.04, 0.08, radius * 2.04]),
            part("Base", "Cylinder", "#7F8C8D", [0, 0.05, 0], [radius * 2.2, 0.1, radius * 2.2]),
            world_label("Number", str(level + 1), "#FFFFFF", [0, height * 0.45, -radius - 0.05]),
        ],
    }


def silo_template():
    entries = [{"levelPrefab": f"./Level{lv}", "instanceFeel": f"#silo{lv}_instance",
                "mergeFeel": f"#silo{lv}_merge", "destroyFeel": f"#silo{lv}_destroy"} for lv in range(MAX_LEVEL + 1)]
    return {"id": "silo", "name": "Silo",
            "components": [{"type": "Silos", "fields": {"levelsPrefabs": entries}}],
            "children": [silo_model(lv) for lv in range(MAX_LEVEL + 1)]}


def lamp(c):
    x = YARD_ORIGIN[0] + c * SPACING
    z = YARD_ORIGIN[2] - (GRID_H - 1) * SPACING - 1.45
    return {"name": f"Lamp{c}", "position": [x, 0, z], "children": [
        part("Post", "Box", "#ECF0F1", [0, 0.12, 0], [0.9, 0.24, 0.5]),
        dict(part("Light", "Sphere", LAMP_OFF, [0, 0.38, 0], [0.36, 0.36, 0.36]),
             components=mesh("Sphere", LAMP_OFF) + [
                 {"type": "FeedbackPlayer", "id": f"lampOn{c}", "fields": {
                     "motion": "Pop", "duration": 0.3, "amplitude": 0.4,
                     "onPlay": [{"color": {"target": {"ref": f"Yard/Lamp{c}/Light", "component": "MeshRenderer"}, "value": LAMP_ON}}]}},
                 {"type": "FeedbackPlayer", "id": f"lampOff{c}", "fields": {
                     "duration": 0.1,
                     "onPlay": [{"color": {"target": {"ref": f"Yard/Lamp{c}/Light", "component": "MeshRenderer"}, "value": LAMP_OFF}}]}}]),
        world_label("Mult", "x%d" % (c + 1), "#FFFFFF", [0, 0.05, -0.45], (120, 70), 0.01),
    ]}


def yard():
    w = GRID_W * SPACING + 0.8
    d = GRID_H * SPACING + 2.2
    cx = YARD_ORIGIN[0] + (GRID_W - 1) * SPACING / 2
    cz = YARD_ORIGIN[2] - (GRID_H - 1) * SPACING / 2 - 0.6
    return {"name": "Yard", "components": [{"type": "SilosManager", "id": "yard", "fields": {
        "SiloPrefab": "#silo", "posRelative": "Yard/Origin", "gridWidth": GRID_W, "gridHeight": GRID_H,
        "spacing": SPACING, "maxLevel": MAX_LEVEL,
        "feelsSilosMultiplierON": [f"#lampOn{c}" for c in range(GRID_W)],
        "feelsSilosMultiplierOFF": [f"#lampOff{c}" for c in range(GRID_W)]}}],
        "children": [
            {"name": "Origin", "position": YARD_ORIGIN},
            part("Gravel", "Box", "#D9CBA3", [cx, -0.04, cz], [w, 0.1, d]),
            part("FenceBack", "Box", "#FFFFFF", [cx, 0.3, cz + d / 2], [w, 0.12, 0.08]),
            part("FenceLeft", "Box", "#FFFFFF", [cx - w / 2, 0.3, cz], [0.08, 0.12, d]),
            part("FenceRight", "Box", "#FFFFFF", [cx + w / 2, 0.3, cz], [0.08, 0.12, d]),
        ] + [lamp(c) for c in range(GRID_W)]}


# The street -----------------------------------------------------------------------------

def shop_front(i, awning):
    """The open store: a coloured front, a striped awning, a counter, crates of corn."""
    stripes = [part(f"Stripe{k}", "Box", awning if k % 2 == 0 else "#FFFFFF",
                    [-0.98 + 0.28 * k, 2.05, -0.95], [0.28, 0.08, 0.8], [22, 0, 0]) for k in range(8)]
    return {"name": "Open", "active": False, "children": [
        part("Walls", "Box", "#FFF4E0", [0, 1.0, 0], [2.3, 2.0, 1.6]),
        part("Roof", "Box", awning, [0, 2.1, 0], [2.4, 0.2, 1.7]),
        part("Sign", "Box", "#FFFFFF", [0, 2.5, -0.55], [1.7, 0.42, 0.1]),
        part("Window", "Box", "#2C3E50", [0, 1.05, -0.81], [1.7, 0.9, 0.04]),
        part("Counter", "Box", "#A0522D", [0, 0.5, -0.95], [1.9, 0.2, 0.5]),
        part("Corn0", "Cylinder", "#F5C518", [-0.6, 0.72, -0.95], [0.18, 0.3, 0.18], [0, 0, 80]),
        part("Corn1", "Cylinder", "#F5C518", [-0.2, 0.72, -0.95], [0.18, 0.3, 0.18], [0, 0, 80]),
        part("Box", "Box", "#C8975A", [0.5, 0.75, -0.95], [0.4, 0.3, 0.35]),
    ] + stripes + upgrade_models(awning)}


def upgrade_models(awning):
    """Level 0 adds nothing; level 1 flower boxes under the window and two lanterns; level 2
    those and a second storey with a flag."""
    flowers = [part("Flowers", "Box", "#E84393", [0, 0.62, -0.86], [1.8, 0.14, 0.14]),
               part("Planter", "Box", "#6D4C41", [0, 0.52, -0.86], [1.85, 0.1, 0.18]),
               part("LanternL", "Sphere", "#FFD23F", [-1.05, 1.7, -0.85], [0.2, 0.2, 0.2]),
               part("LanternR", "Sphere", "#FFD23F", [1.05, 1.7, -0.85], [0.2, 0.2, 0.2])]
    storey = [part("Upper", "Box", "#FFF4E0", [0, 2.75, 0.15], [2.0, 1.0, 1.2]),
              part("UpperWindow", "Box", "#2C3E50", [0, 2.8, -0.46], [1.2, 0.5, 0.04]),
              part("UpperRoof", "Box", awning, [0, 3.3, 0.15], [2.1, 0.14, 1.3]),
              part("Pole", "Cylinder", "#ECF0F1", [0.8, 3.75, 0.15], [0.05, 0.8, 0.05]),
              part("Flag", "Box", awning, [0.6, 3.95, 0.15], [0.36, 0.22, 0.03])]
    return [{"name": "Up0"}, {"name": "Up1", "active": False, "children": flowers},
            {"name": "Up2", "active": False, "children": [dict(p, name=p["name"] + "2") for p in flowers] + storey}]


def closed_front():
    shutters = [part(f"Slat{k}", "Box", "#7F8C8D" if k % 2 else "#95A5A6", [0, 0.25 + 0.2 * k, -0.81], [1.7, 0.2, 0.04])
                for k in range(5)]
    return {"name": "Closed", "children": [
        part("Walls", "Box", "#BDC3C7", [0, 1.0, 0], [2.3, 2.0, 1.6]),
        part("Roof", "Box", "#7F8C8D", [0, 2.1, 0], [2.4, 0.2, 1.7]),
    ] + shutters}


def line_path(i):
    return f"Street/Store{i}/Line" if i == 0 else f"Street/Store{i}/Front/Open/Line"


def line(i, product):
    x = STORE_X[i]
    at = line_path(i)
    return {"name": "Line", "components": [
        {"type": "LineStore", "id": f"line{i}", "fields": {
            "pessoasPrefab": ["#customer"], "pontoDeCompra": f"{at}/Buy",
            "pontoInicial": f"{at}/Start", "pontoFinal": f"{at}/End", "priceFeelPositionStart": f"{at}/PopUp", "velocidadeMovimento": CUSTOMER_SPEED,
            "distanciaEntrePessoas": 1.0, "tempoEspera": 3.0, "sideEscape": -10.0, "SufixStore": product,
            "customerBuy": [{"sound": "customer_buy"}]}}],
        "children": [
            {"name": "Start", "position": [x, 0, START_Z]},
            {"name": "Buy", "position": [x, 0, BUY_Z]},
            {"name": "End", "position": [x - 1.4, 0, START_Z + 2.0]},
            {"name": "PopUp", "position": [x, 3.6, STORE_Z + 0.4]},
            {"name": "StoreZone", "tag": "Store", "position": [x, 0.9, BUY_Z],
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.0, 1.8, 2.2]}}]},
            {"name": "EndLine", "tag": "EndLine", "position": [x - 1.25, 0.9, BUY_Z],
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.5, 1.8, 1.4]}}]},
        ]}


def store(i):
    name, awning, product = STORES[i]
    always_open = i == 0
    fronts = [shop_front(i, awning)] if always_open else [closed_front(), shop_front(i, awning)]
    if always_open:
        fronts[0]["active"] = True
    front_path = f"Street/Store{i}/Front"
    arrow = dict(part("Marker", "Box", "#FFD23F", [0, 4.5, 0], [0.45, 0.45, 0.45], [45, 0, 45]), active=False)
    arrow["components"] = arrow.get("components", []) + [{"type": "FeedbackPlayer", "fields": {
        "motion": "Pulse", "duration": 0.9, "amplitude": 0.25, "repeat": 1, "loop": True, "playOnEnable": True}}]
    front = {"name": "Front", "position": [STORE_X[i], 0, STORE_Z + 0.8],
             "components": [{"type": "BoxCollider", "fields": {"center": [0, 1.3, 0], "size": [2.4, 2.6, 1.7]}},
                            {"type": "StoreItem", "id": f"building{i}", "fields": {
                                "indexStore": i, "canvas_Arrow": f"{front_path}/Marker",
                                "levelsPrefabs": [f"{front_path}/Open/Up{lv}" for lv in range(UPGRADE_MAX + 1)]}}],
             "children": fronts + [arrow]}
    lane = part("Mat", "Box", "#E8E1D5", [STORE_X[i], -0.02, (BUY_Z + START_Z) / 2 - 1], [1.3, 0.05, 9])
    children = [front, lane, world_label("Name", name, "#FFFFFF", [STORE_X[i], 2.55, STORE_Z - 0.05], (300, 70), 0.0068)]
    line_object = line(i, product)
    if always_open:
        children.append(line_object)
    else:
        # The line stands in the open store: its customers come once the store is open.
        fronts[1]["children"].append(dict(line_object, position=[-STORE_X[i], 0, -STORE_Z - 0.8]))
    return {"name": f"Store{i}", "children": children}


def street():
    return {"name": "Street", "children": [
        part("Road", "Box", "#BFC5CC", [0, -0.05, -1.5], [40, 0.1, 14]),
        part("Kerb", "Box", "#FFFFFF", [0, 0.0, STORE_Z - 1.0], [40, 0.08, 0.2]),
        part("Pavement", "Box", "#EDE6DA", [0, -0.03, STORE_Z + 0.3], [40, 0.08, 2.4]),
    ] + [store(i) for i in range(len(STORES))]}


def customer_template():
    """A person with a trigger in front of the chest, a body moved by its velocity, and the
    paths the customer dresses: shirt (the body colour), trousers and shoes (its clothes)."""
    p = "./Person"
    return {"id": "customer", "name": "Customer", "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.38, "center": [0, 0.9, 0.3]}},
        {"type": "Rigidbody", "fields": {"useGravity": False}},
        {"type": "People", "fields": {
            "rigid": ".", "anim": {"ref": p, "component": "Animator"},
            "rend": {"ref": f"{p}/Colors/Shirt", "component": "Tint"},
            "clothes": [{"ref": f"{p}/Colors/Trousers", "component": "Tint"}, {"ref": f"{p}/Colors/Shoes", "component": "Tint"}],
            "foodItemsRoot": f"{p}/Figure/Torso/Carry"}}],
        "children": [{"instance": "#person", "name": "Person"}]}


def crowd_path():
    xs = [x / 1.0 for x in range(-int(CROWD_X), int(CROWD_X) + 1)]
    out = [[x, 0, CROWD_Z] for x in xs]
    back = [[x, 0, CROWD_Z + 1.2] for x in reversed(xs)]
    return out + back


def walker_template():
    """A walker of the crowd: the person template half a unit down (the walker glides half a
    unit above its waypoints) and a sphere its neighbours' rays hit."""
    return {"id": "walker", "name": "Walker", "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.4}},
        {"type": "RowCustomers", "fields": {"frameRate": CROWD_STEP, "smooth": 3.0, "canWalk": True,
                                            "anim": {"ref": "./Person", "component": "Animator"}}}],
        "children": [{"instance": "#person", "name": "Person", "position": [0, -0.5, 0]}]}


def crowd():
    path = crowd_path()
    return {"name": "Crowd", "position": path[0], "components": [{"type": "CustomerManager", "fields": {
        "pos": path, "customerPrefab": "#walker", "maxCustomers": CROWD_MAX, "delay": CROWD_DELAY}}]}


def selector():
    return {"name": "Upgrades", "components": [{"type": "StoreUpgradeManager", "id": "upgrades", "fields": {
        "stores": [f"#building{i}" for i in range(len(STORES))], "maxLevel": UPGRADE_MAX}}]}


def pop_up():
    return {"id": "popUp", "name": "MoneyPop",
            "components": [{"type": "Canvas", "fields": {"renderMode": "World", "worldSize": [200, 90], "worldScale": 0.014}},
                           {"type": "FeedbackPlayer", "fields": {"motion": "RiseFade", "duration": 1.4, "distance": 1.4,
                                                                 "playOnEnable": True}}],
            "children": [{"name": "label", "components": [label("$1", 64, "#2EC4B6")]}]}


# The screen -----------------------------------------------------------------------------

def balances():
    panel = lambda name, anchor, x, icon, radius, text_color, align: {
        "name": name + "Panel",
        "components": [rect(anchorMin=[anchor, 1], anchorMax=[anchor, 1], pivot=[anchor, 1],
                            anchoredPosition=[x, -40], sizeDelta=[460, 110])],
        "children": [
            {"name": icon.capitalize(),
             "components": [rect(anchorMin=[anchor, 0.5], anchorMax=[anchor, 0.5], pivot=[anchor, 0.5], sizeDelta=[90, 90]),
                            {"type": "FillImage", "fields": {"color": "#FFB400", "cornerRadius": radius, "icon": icon,
                                                             "raycastTarget": False}}]},
            {"name": name,
             "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[55 if anchor == 0 else -55, 0],
                                 sizeDelta=[-110, 0]),
                            label("$0", 64, text_color, alignment=align)]},
        ]}
    return [panel("Money", 0, 40, "coin", 45, "#FFFFFF", "Left"), panel("Golden", 1, -40, "gem", 18, "#FFB400", "Right")]


def back_button():
    return {"name": "RaceButton",
            "components": [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -175],
                                sizeDelta=[340, 120]),
                           {"type": "FillImage", "fields": {"color": "#D7263D", "cornerRadius": 60}},
                           {"type": "Button", "fields": {"onClick": [
                               {"sound": "purchase"},
                               {"call": {"target": "#yard", "op": "OpenRaceScene"}}]}}],
            "children": [{"name": "label", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]), label("Race", 60)]}]}


TILE, TILE_GAP = 260, 70


def tile(i, purchase):
    name, caption, icon, colour, price = purchase[:5]
    x = (i - 1) * (TILE + TILE_GAP)
    face = lambda child, color, active, extra: {
        "name": child, "active": active,
        "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                       {"type": "FillImage", "fields": {"color": color, "cornerRadius": 44, "icon": icon}}] + extra,
        "children": [] if icon else [{"name": "Plus", "components": [
            rect(anchorMin=[0, 0.25], anchorMax=[1, 0.95]), label("+", 150)]}]}
    return {"name": name,
            "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[x, 150],
                                sizeDelta=[TILE, TILE]),
                           {"type": "Button", "fields": {"interactable": False}},
                           {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.2, "amplitude": 0.18}}],
            "children": [
                face("Locked", GREY, True, []),
                face("Ready", colour, False, [{"type": "FeedbackPlayer", "fields": {
                    "motion": "Pulse", "duration": 1.6, "amplitude": 0.06, "repeat": 1, "loop": True, "playOnEnable": True}}]),
                {"name": "Caption", "components": [
                    rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 0], anchoredPosition=[0, 8], sizeDelta=[40, 64]),
                    label(caption, 50)]},
                {"name": "PriceRow", "components": [
                    rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 1], anchoredPosition=[0, -10], sizeDelta=[0, 70])],
                 "children": [
                     {"name": "Gem", "components": [
                         rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[30, 0], sizeDelta=[56, 56]),
                         {"type": "FillImage", "fields": {"color": "#FFB400", "cornerRadius": 12, "icon": "gem",
                                                          "raycastTarget": False}}]},
                     {"name": "Price", "components": [
                         rect(anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[36, 0], sizeDelta=[-72, 0]),
                         label("$%d" % price, 54, "#FFB400")]}]},
            ]}


def locked(name):
    return [{"hide": f"Canvas/{name}/Ready"}, {"show": f"Canvas/{name}/Locked"},
            {"disable": {"ref": f"Canvas/{name}", "component": "Button"}}]


def unlocked(name):
    return [{"hide": f"Canvas/{name}/Locked"}, {"show": f"Canvas/{name}/Ready"},
            {"enable": {"ref": f"Canvas/{name}", "component": "Button"}}]


def bought(name):
    return [{"play": {"ref": f"Canvas/{name}", "component": "FeedbackPlayer"}}, {"sound": "purchase"}]


def open_button(i):
    """Shown once, when a store first becomes available: a tap opens it at once."""
    name = STORES[i][0]
    front = f"Street/Store{i}/Front"
    return {"name": f"OpenStore{i}", "active": False,
            "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0],
                                anchoredPosition=[0, 520 + 120 * (i - 1)], sizeDelta=[580, 100]),
                           {"type": "FillImage", "fields": {"color": STORES[i][1], "cornerRadius": 50}},
                           {"type": "Button", "fields": {"onClick": [
                               {"hide": f"{front}/Closed"}, {"show": f"{front}/Open"}, {"hide": f"Canvas/OpenStore{i}"},
                               {"sound": "unlock"}]}},
                           {"type": "FeedbackPlayer", "fields": {"motion": "Pulse", "duration": 1.2, "amplitude": 0.06,
                                                                 "repeat": 1, "loop": True, "playOnEnable": True}}],
            "children": [{"name": "label", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                                                          label(f"Open the {name}!", 44)]}]}


def upgrade_button():
    """The touch screen's secondary action: upgrades the selected building (the first one
    before any selection)."""
    return {"name": "UpgradeButton",
            "components": [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[1, 0.5], anchoredPosition=[-30, -60],
                                sizeDelta=[240, 110]),
                           {"type": "FillImage", "fields": {"color": "#F77F00", "cornerRadius": 55}},
                           {"type": "Button", "fields": {"onClick": [
                               {"call": {"target": "#upgrades", "op": "UpgradeSelected"}}, {"sound": "purchase"}]}}],
            "children": [{"name": "label", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-24, 0]),
                                                          label("Upgrade", 46)]}]}


def canvas():
    tiles = [tile(i, p) for i, p in enumerate(PURCHASES)]
    return {"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": balances() + [back_button()] + [open_button(i) for i in range(1, len(STORES))]
            + tiles + [upgrade_button()]}


HAND = 190


def store_guide_step(k, control, text):
    """Step k's hint: a pulsing hand over `control` and its text above it. The tiles stand at
    the bottom (their captions above them), the race button at the top."""
    if control == "RaceButton":
        hand = rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -300], sizeDelta=[HAND, HAND])
        text_rect = rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -470], sizeDelta=[-120, 96])
    else:
        i = [p[0] for p in PURCHASES].index(control)
        x = (i - 1) * (TILE + TILE_GAP)
        hand = rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[x, 150 + TILE + 60],
                    sizeDelta=[HAND, HAND])
        text_rect = rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, 150 + TILE + 230],
                         sizeDelta=[-120, 96])
    return {"name": f"Step{k}", "active": False, "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1])], "children": [
        {"name": "Hand", "components": [
            hand, {"type": "FillImage", "fields": {"color": "#FFFFFF", "icon": "hand", "raycastTarget": False}},
            {"type": "FeedbackPlayer", "fields": {"motion": "Pulse", "duration": 1.0, "amplitude": 0.12, "repeat": 1,
                                                  "loop": True, "playOnEnable": True}}]},
        {"name": "Text", "components": [
            text_rect, {"type": "FillImage", "fields": {"color": "#1D3557E6", "cornerRadius": 48, "raycastTarget": False}},
            {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.3, "playOnEnable": True}}],
         "children": [{"name": "label", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, 0]),
                                                      label(text, 52, wrap=False)]}]}]}


def tutorial():
    items = []
    for k, (name, golden, _, _) in enumerate(STORE_STEPS):
        items.append({"nameTutorial": name, "useGolden": golden > 0, "minGolden": golden,
                      "eventActionStart": [{"show": f"Tutorial/Step{k}"}],
                      "eventActionDone": [{"hide": f"Tutorial/Step{k}"}, {"sound": "hint"}],
                      "finalizeTutorial": k == len(STORE_STEPS) - 1})
    return {"name": "Tutorial", "id": "tutorial",
            "components": [{"type": "Canvas", "fields": {"sortOrder": 2}},
                           {"type": "Tutorial", "fields": {
                               "tutorialItems": items, "indexOfTutorialRace": len(STORE_STEPS) - 2,
                               "buttonGoToRace": {"ref": "Canvas/RaceButton", "component": "Button"}}}],
            "children": [store_guide_step(k, s[2], s[3]) for k, s in enumerate(STORE_STEPS)]}


def tell_tutorial(canvas_object):
    """Adds, to the buttons the store tutorial's steps point at, the call that finishes the
    step (first, so that the race button's finishes it before the scene switch)."""
    for child in canvas_object["children"]:
        for k, (_, _, control, _) in enumerate(STORE_STEPS):
            if child["name"] != control:
                continue
            button = next(c for c in child["components"] if c["type"] == "Button")
            call = {"call": {"target": "#tutorial", "op": "SetActionAt", "args": [k]}}
            button["fields"]["onClick"] = [call] + button["fields"].get("onClick", [])
    return canvas_object


def manager():
    names = [p[0] for p in PURCHASES]
    fields = {
        "lineStores": [f"#line{i}" for i in range(len(STORES))],
        "limitePessoas": LIMIT,
        "storesCloseds": [f"Street/Store{i}/Front/Closed" for i in range(1, len(STORES))],
        "storesOpeneds": [f"Street/Store{i}/Front/Open" for i in range(1, len(STORES))],
        "buttonStores": [f"Canvas/OpenStore{i}" for i in range(1, len(STORES))],
        "moneyGain": MONEY_GAIN, "goldenGain": GOLDEN_GAIN,
        "prices": [p[4] for p in PURCHASES], "pricesMult": [p[5] for p in PURCHASES],
        "buttonAddSilo": "Canvas/AddSilo", "buttonMergeSilo": "Canvas/MergeSilo", "buttonIncome": "Canvas/Income",
        "labelAddSiloPrice": "Canvas/AddSilo/PriceRow/Price", "labelMergeSiloPrice": "Canvas/MergeSilo/PriceRow/Price",
        "labelIncomePrice": "Canvas/Income/PriceRow/Price",
        "labelMoney": "Canvas/MoneyPanel/Money", "labelGolden": "Canvas/GoldenPanel/Golden",
        "priceFeel": "#popUp",
    }
    for key, name in zip(("buttonAddSilo", "buttonMergeSilo", "buttonIncome"), names):
        fields[key + "Lock"] = locked(name)
        fields[key + "Unlock"] = unlocked(name)
        fields[key + "Buy"] = bought(name)
    return {"name": "StoreManager", "components": [{"type": "StoreManager", "id": "storeManager", "fields": fields}]}


def scenery():
    trees = []
    for k, (x, z) in enumerate([(-7.5, 12), (7.4, 10), (-7.2, 7), (7.6, 15), (-6.8, 17), (6.5, 19)]):
        trees.append({"name": f"Tree{k}", "position": [x, 0, z], "children": [
            part("Trunk", "Cylinder", "#8B5A2B", [0, 0.5, 0], [0.3, 1.0, 0.3]),
            part("Crown", "Sphere", "#3BB273" if k % 2 else "#2E9E5B", [0, 1.5, 0], [1.6, 1.5, 1.6])]})
    return [
        part("Grass", "Box", "#8BCB6B", [0, -0.1, 20], [60, 0.1, 60]),
        {"name": "Trees", "children": trees},
    ]


def scene():
    return {
        "name": "Store",
        "templateFiles": ["templates/person.json", "templates/settings_panel.json"],
        "templates": [silo_template(), customer_template(), walker_template(), pop_up()],
        "objects": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 20, -7.5], "rotation": [60, 0, 0],
             "components": [{"type": "Camera", "fields": {"backgroundColor": "#DFF3FF", "fieldOfView": 62, "fogStart": 60}}]},
        ] + scenery() + [yard(), street(), selector(), crowd(), manager(), tell_tutorial(canvas()), tutorial(),
                         # The settings button and panel of every scene.
                         {"instance": "#settingsPanel", "name": "Settings"}],
    }


def main():
    data = scene()
    with open(OUT, "w") as f:
        f.write("// The store scene, last in the build list and never a level: the silo yard, the store street\n"
                "// and their screen. Written by scripts/generate-store.py: change the script, not this file.\n")
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
