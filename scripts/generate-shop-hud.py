#!/usr/bin/env python3
"""Writes assets/templates/shop_hud.json: the race scene's shop row (drawbar, speed, merge,
income), the new-harvester bar with its button, the six shop prompts, and the first race's
guided tutorial (template "raceTutorial": a pointing hand and a one-line text per step,
placed over the control the step teaches). No arguments; re-run after a change and commit
the output. Prices and multipliers: docs/GAME_DATA.md; the tutorial's steps: its "Guided
tutorials" section."""

import json
import os

from scene_parts import rect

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


def button_ref(name):
    return {"ref": "./" + name, "component": "Button"}


def slot_object(i, slot):
    name, icon, colour = slot[0], slot[1], slot[2]
    x = slot_x(i)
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


def slot_x(i):
    return GAP + i * (TILE + (1080 - 2 * GAP - 4 * TILE) / 3) + TILE / 2


HAND = 190
HINT_PANEL = "#1D3557E6"


def guide_step(k, text, hand, text_rect):
    """Step k's hint: a pulsing hand (`hand`: the UIRect fields of its box) and a one-line text
    on a dark panel (`text_rect`). Nothing of it takes the pointer: the control under the hand
    is pressed through it."""
    return {"name": "Step%d" % k, "active": False,
            "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1])],
            "children": [
                {"name": "Hand", "components": [
                    rect(**hand),
                    {"type": "FillImage", "fields": {"color": "#FFFFFF", "icon": "hand", "raycastTarget": False}},
                    {"type": "FeedbackPlayer", "fields": {"motion": "Pulse", "duration": 1.0, "amplitude": 0.12, "repeat": 1,
                                                          "loop": True, "playOnEnable": True}}]},
                {"name": "Text", "components": [
                    rect(**text_rect),
                    {"type": "FillImage", "fields": {"color": HINT_PANEL, "cornerRadius": 48, "raycastTarget": False}},
                    {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.3, "playOnEnable": True}}],
                 "children": [{"name": "label", "components": [
                     rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, 0]),
                     {"type": "Label", "fields": {"text": text, "fontSize": 52, "wrap": False}}]}]},
            ]}


# The first race's steps, in order: name, text, threshold (Money), the hand's box, the text's
# box. The shop's steps start at the slot's first price; the hand stands over the tile.
TEXT_LOW = dict(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, 580], sizeDelta=[-120, 96])


def over_tile(i):
    return dict(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0.5, 0], anchoredPosition=[slot_x(i), TILE_Y + TILE - 40],
                sizeDelta=[HAND, HAND])


RACE_STEPS = [
    ("Boost", "Tap the field for a boost!", 0,
     # Over the open field ahead of the harvester, clear of the store button.
     dict(anchorMin=[0.3, 0.62], anchorMax=[0.3, 0.62], pivot=[0.5, 0.5], sizeDelta=[200, 200]),
     dict(anchorMin=[0, 0.62], anchorMax=[1, 0.62], pivot=[0.5, 0], anchoredPosition=[0, 130], sizeDelta=[-120, 96])),
    ("Loader", "Buy a loader: it harvests too", SLOTS[0][3], over_tile(0), TEXT_LOW),
    ("Speed", "Buy speed: race faster", SLOTS[1][3], over_tile(1), TEXT_LOW),
    ("Merge", "Merge three loaders into one", SLOTS[2][3], over_tile(2), TEXT_LOW),
    # The store button (the race scene's, right edge, half-way up) opens at this step.
    ("Store", "The store is open: go in!", 0,
     dict(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[0.5, 0], anchoredPosition=[-115, 70], sizeDelta=[HAND, HAND]),
     dict(anchorMin=[0, 0.5], anchorMax=[1, 0.5], pivot=[0.5, 0], anchoredPosition=[0, 250], sizeDelta=[-120, 96])),
]
# The store button stays held back until the merge step is done.
STORE_STEP = 4


def race_tutorial():
    items = []
    for k, (name, _, money, _, _) in enumerate(RACE_STEPS):
        start = [{"show": "./Step%d" % k}]
        if k == STORE_STEP:
            start.append({"enable": {"ref": "Canvas/StoreButton", "component": "Button"}})
        items.append({"nameTutorial": name, "minMoney": money, "eventActionStart": start,
                      "eventActionDone": [{"hide": "./Step%d" % k}, {"sound": "hint"}],
                      "finalizeTutorial": k == len(RACE_STEPS) - 1})
    return {"id": "raceTutorial", "name": "Tutorial",
            "components": [{"type": "Canvas", "fields": {"sortOrder": 2}},
                           {"type": "Tutorial", "fields": {"tutorialItems": items, "indexOfTutorialStore": STORE_STEP - 1}}],
            "children": [guide_step(k, s[1], s[3], s[4]) for k, s in enumerate(RACE_STEPS)]}


def main():
    path = os.path.join(ROOT, "assets", "templates", "shop_hud.json")
    text = json.dumps({"templates": [hud(), race_tutorial()]}, indent=1)
    header = ("// Written by scripts/generate-shop-hud.py: the shop row, the new-harvester bar and the\n"
              "// shop prompts of a race scene, and the first race's guided tutorial. Edit the script,\n"
              "// not this file.\n")
    with open(path, "w") as f:
        f.write(header + text + "\n")


if __name__ == "__main__":
    main()
