#!/usr/bin/env python3
"""Writes assets/templates/shop_hud.json: the race scene's shop row (drawbar, speed, merge,
income), the new-harvester bar with its button, and the six shop prompts. No arguments;
re-run after a change and commit the output. Prices and multipliers: docs/GAME_DATA.md."""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GREY = "#9AA0A6"

# Slot order is fixed: drawbar, speed, merge, income.
SLOTS = [
    # name, icon, colour, price, multiplier, has a maximum, hint, caption
    ("Drawbar", "drawbar", "#3BB273", 2500, 1.55, False, "Buy a drawbar: one more loader", "Loader"),
    ("Speed", "speed", "#2E86DE", 4000, 2.0, True, "Faster! Buy the next speed step", "Speed"),
    ("Merge", "merge", "#6C5CE7", 6000, 1.6, False, "Merge three loaders of one level into one", "Merge"),
    ("Income", "income", "#FFB400", 10000, 2.4, True, "Raise your income: every harvest pays more", "Income"),
]
HINTS = ["Tap the field for a boost!"] + [s[6] for s in SLOTS] + ["Well done! Now race to the lead"]
HINT_NAMES = ["Welcome", "Slot0", "Slot1", "Slot2", "Slot3", "Done"]

TILE = 230
GAP = 40
# The tile's bottom edge above the screen's: room under it for the caption, then the price.
TILE_Y = 150
CAPTION_H = 44
PRICE_H = 64


def rect(**fields):
    return {"type": "UIRect", "fields": fields}


def button_ref(name):
    return {"ref": "./" + name, "component": "Button"}


def slot_object(i, slot):
    name, icon, colour = slot[0], slot[1], slot[2]
    x = GAP + i * (TILE + (1080 - 2 * GAP - 4 * TILE) / 3) + TILE / 2
    tile = lambda child, color, active, extra: {
        "name": child, "active": active,
        "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                       {"type": "FillImage", "fields": {"color": color, "cornerRadius": 40, "icon": icon}}] + extra,
    }
    return {
        "name": name,
        "components": [
            rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0.5, 0], anchoredPosition=[x, TILE_Y], sizeDelta=[TILE, TILE]),
            {"type": "Button", "fields": {"interactable": False,
                                          "onClick": [{"call": {"target": {"ref": "#shopHud", "component": "Shop"}, "op": "BuyButton", "args": [i]}}]}},
            {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.2, "amplitude": 0.18}},
        ],
        "children": [
            tile("Locked", GREY, True, []),
            # Affordable: full colour and a slow pulse while shown.
            tile("Ready", colour, False, [{"type": "FeedbackPlayer", "fields": {
                "motion": "Pulse", "duration": 1.6, "amplitude": 0.06, "repeat": 1, "loop": True, "playOnEnable": True}}]),
            # A word under the tile, then its price; neighbours' labels keep a gap between them.
            {"name": "Caption",
             "components": [rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 1], anchoredPosition=[0, -4], sizeDelta=[16, CAPTION_H]),
                            {"type": "Label", "fields": {"text": slot[7], "fontSize": 38, "wrap": False}}]},
            {"name": "Price",
             "components": [rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 1], anchoredPosition=[0, -8 - CAPTION_H],
                                 sizeDelta=[16, PRICE_H]),
                            {"type": "Label", "fields": {"text": "$%d" % slot[3], "fontSize": 52, "wrap": False}}]},
        ],
    }


def locked(name):
    return [{"hide": "./%s/Ready" % name}, {"show": "./%s/Locked" % name}, {"disable": button_ref(name)}]


def unlocked(name):
    return [{"hide": "./%s/Locked" % name}, {"show": "./%s/Ready" % name}, {"enable": button_ref(name)}]


def bought(i, name):
    # A merge sounds and feels like one; the other purchases ring the till.
    feel = [{"sound": "merge"}, {"haptic": "medium"}] if name == "Merge" else [{"sound": "purchase"}, {"haptic": "light"}]
    return [{"play": {"ref": "./" + name, "component": "FeedbackPlayer"}}] + feel + [
            {"hide": "./Hints/Slot%d" % i},
            # The next shop prompt may be due now.
            {"call": {"target": {"ref": "./Hints", "component": "Tut"}, "op": "TutRunningCall"}}]


def at_max(slot):
    name = slot[0]
    if not slot[5]:
        return None
    return [{"text": {"label": "./%s/Price" % name, "value": "MAX"}}] + locked(name)


def hint(i):
    return {"name": HINT_NAMES[i], "active": False,
            "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                           {"type": "Label", "fields": {"text": HINTS[i], "fontSize": 60, "color": "#FFFFFF"}},
                           {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.3, "playOnEnable": True}}]}


def prompts():
    shown = [[{"show": "./Hints/Welcome"}]]
    for i in range(4):
        shown.append([{"hide": "./Hints/" + HINT_NAMES[i]}, {"show": "./Hints/Slot%d" % i}, {"sound": "hint"}])
    shown.append([{"hide": "./Hints/" + n} for n in HINT_NAMES[:5]] + [{"show": "./Hints/Done"}, {"sound": "hint"}])
    return shown


def hud():
    shop = {
        "prices": [s[3] for s in SLOTS],
        "pricesMult": [s[4] for s in SLOTS],
        "pricesTexts": ["./%s/Price" % s[0] for s in SLOTS],
        "lockFeels": [locked(s[0]) for s in SLOTS],
        "unlockFeels": [unlocked(s[0]) for s in SLOTS],
        "getBuyiedFeel": [bought(i, s[0]) for i, s in enumerate(SLOTS)],
        "maxFeels": [at_max(s) for s in SLOTS],
        "Functions": ["NewDrawbar", "SpeedUp", "Merge", "Income"],
    }
    new_harvest = {
        "name": "NewHarvest",
        "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 430], sizeDelta=[760, 44]),
                       {"type": "FillImage", "fields": {"color": "#00000066", "cornerRadius": 22, "raycastTarget": False}}],
        "children": [
            {"name": "Bar", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                                           {"type": "FillImage", "fields": {"color": "#D7263D", "cornerRadius": 22, "fillAmount": 0,
                                                                            "fillDirection": "LeftToRight", "raycastTarget": False}}]},
            {"name": "Title", "components": [rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 0], anchoredPosition=[0, 6], sizeDelta=[0, 50]),
                                             {"type": "Label", "fields": {"text": "New harvester", "fontSize": 40}}]},
            # Shown by the driver's NewHarvestUnlock; it pops in from the bar's right end.
            {"name": "Take", "active": False,
             "components": [rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[1, 0.5], anchoredPosition=[0, 120], sizeDelta=[360, 130]),
                            {"type": "FillImage", "fields": {"color": "#D7263D", "cornerRadius": 36, "icon": "harvester"}},
                            {"type": "Button"},
                            {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.35, "amplitude": 0.25, "playOnEnable": True}}],
             "children": [{"name": "label", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1]),
                                                           {"type": "Label", "fields": {"text": "New harvester", "fontSize": 44}}]}]},
        ],
    }
    # The unlock's own moment: shown (hidden first, so that it plays again) by the "New
    # harvester" button with the purchase; it rises and fades over the new model.
    unlocked_text = {"name": "Unlocked", "active": False,
                "components": [rect(anchorMin=[0.1, 0], anchorMax=[0.9, 0], pivot=[0.5, 0], anchoredPosition=[0, 560], sizeDelta=[0, 90]),
                               {"type": "Label", "fields": {"text": "New harvester! Income up", "fontSize": 60, "color": "#FFB400"}},
                               {"type": "FeedbackPlayer", "fields": {"motion": "RiseFade", "duration": 2.0, "distance": 160,
                                                                     "playOnEnable": True}}]}
    last = {"name": "TopModel", "active": False,
            "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 430], sizeDelta=[760, 60]),
                           {"type": "Label", "fields": {"text": "Top harvester!", "fontSize": 48, "color": "#FFB400"}}]}
    hints = {"name": "Hints",
             "components": [rect(anchorMin=[0.05, 0.6], anchorMax=[0.95, 0.68]),
                            {"type": "Tut", "fields": {"tuts": prompts()}}],
             "children": [hint(i) for i in range(6)]}
    return {
        "id": "shopHud", "name": "ShopHud",
        "components": [{"type": "Canvas", "fields": {"sortOrder": 1}}, {"type": "Shop", "fields": shop}],
        "children": [slot_object(i, s) for i, s in enumerate(SLOTS)] + [new_harvest, last, unlocked_text, hints],
    }


def main():
    path = os.path.join(ROOT, "assets", "templates", "shop_hud.json")
    text = json.dumps({"templates": [hud()]}, indent=1)
    header = ("// Written by scripts/generate-shop-hud.py: the shop row, the new-harvester bar and the\n"
              "// shop prompts of a race scene. Edit the script, not this file.\n")
    with open(path, "w") as f:
        f.write(header + text + "\n")


if __name__ == "__main__":
    main()
