#!/usr/bin/env python3
"""Writes assets/templates/settings_panel.json: the settings button and its panel, which
every scene places at its root ({"instance": "#settingsPanel"}).

    scripts/generate-settings-panel.py

A small round button with the sliders icon sits at the right edge under the Golden
counter; it opens a panel over the scene (a shade that closes it when tapped, and a
window with the title, three toggles and "Close"). The toggles call SettingsPanel, which
stores "SoundOn", "MusicOn" and "VibrationOn" at once and shows each as ON or OFF. The
panel's canvas draws over the scene's HUD. Output committed; docs/GAME_DATA.md
("Settings panel") gives the layout's reasoning.
"""
import json
import os

from scene_parts import rect

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates", "settings_panel.json")

DARK = "#1D3B2A"
BUTTON = "#2F6B4A"
GEAR = "#37474FCC"
SHADE = "#000000A0"
CLOSE = "#F5C542"


def stretch():
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def call(op):
    return [{"call": {"target": {"ref": "#settingsPanel", "component": "SettingsPanel"}, "op": op}}, {"sound": "click"}]


def wide_button(name, y, op, text, colour, text_colour="#FFFFFF"):
    return {
        "name": name,
        "components": [
            rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, y], sizeDelta=[600, 130]),
            {"type": "FillImage", "fields": {"color": colour, "cornerRadius": 36}},
            {"type": "Button", "fields": {"onClick": call(op)}},
            {"type": "FeedbackPlayer", "fields": {"motion": "Pop", "duration": 0.15, "amplitude": 0.08}},
        ],
        "children": [{
            "name": "Label",
            "components": [stretch(), {"type": "Label", "fields": {"text": text, "fontSize": 56, "color": text_colour}}],
        }],
    }


def template():
    return {
        "name": "Settings", "id": "settingsPanel",
        "components": [
            {"type": "Canvas", "fields": {"sortOrder": 50}},
            {"type": "SettingsPanel", "fields": {
                "panel": "./Panel",
                "soundLabel": {"ref": "./Panel/Window/Sound/Label", "component": "Label"},
                "musicLabel": {"ref": "./Panel/Window/Music/Label", "component": "Label"},
                "vibrationLabel": {"ref": "./Panel/Window/Vibration/Label", "component": "Label"},
            }},
        ],
        "children": [
            {"name": "Gear",
             "components": [
                 rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-36, -236], sizeDelta=[104, 104]),
                 {"type": "FillImage", "fields": {"color": GEAR, "cornerRadius": 52, "icon": "settings"}},
                 {"type": "Button", "fields": {"onClick": call("Open")}},
             ]},
            {"name": "Panel", "active": False,
             "children": [
                 {"name": "Shade",
                  "components": [stretch(), {"type": "FillImage", "fields": {"color": SHADE}},
                                 {"type": "Button", "fields": {"normalColor": "#FFFFFF", "pressedColor": "#FFFFFF",
                                                               "onClick": call("Close")}}]},
                 {"name": "Window",
                  "components": [
                      rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5], anchoredPosition=[0, 0],
                           sizeDelta=[760, 900]),
                      {"type": "FillImage", "fields": {"color": DARK, "cornerRadius": 56}},
                      # Taps on the window stay in it (they do not reach the shade or the field).
                      {"type": "Button", "fields": {"normalColor": "#FFFFFF", "pressedColor": "#FFFFFF"}},
                  ],
                  "children": [
                      {"name": "Title",
                       "components": [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                           anchoredPosition=[0, -50], sizeDelta=[600, 100]),
                                      {"type": "Label", "fields": {"text": "Settings", "fontSize": 72}}]},
                      wide_button("Sound", -190, "ToggleSound", "Sound: ON", BUTTON),
                      wide_button("Music", -350, "ToggleMusic", "Music: ON", BUTTON),
                      wide_button("Vibration", -510, "ToggleVibration", "Vibration: ON", BUTTON),
                      wide_button("Close", -700, "Close", "Close", CLOSE, "#1D3B2A"),
                  ]},
             ]},
        ],
    }


def main():
    text = "// Written by scripts/generate-settings-panel.py: edit the script, not this file.\n"
    text += json.dumps({"templates": [template()]}, indent=1) + "\n"
    with open(OUT, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
