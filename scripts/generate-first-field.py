#!/usr/bin/env python3
"""Writes assets/templates/first_field.json: a fixed strip of maize ahead of the start of a
race scene, rows of crop plants across every loader lane (a root tagged "Maize" with a
trigger, the visible plant as its first child). It stands in for the crop grid, which lays
the field ahead of the harvester. No arguments; re-run after a change and commit the output."""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LANES = [round(-3.6 + 0.45 * i, 2) for i in range(17)]  # the loaders of the widest train stand 0.9 apart
ROWS = [6 + 2 * r for r in range(61)]                     # z = 6 … 126


def plant(x):
    return {"name": "Maize", "tag": "Maize", "position": [x, 0, 0],
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1, 0], "size": [0.3, 2, 0.3]}}],
            "children": [{"name": "Plant", "position": [0, 0.8, 0], "scale": [0.14, 1.6, 0.14],
                          "components": [{"type": "MeshFilter", "fields": {"primitive": "Cylinder"}},
                                         {"type": "MeshRenderer", "fields": {"materials": [{"colors": {"_BaseColor": "#C8D44A"}}]}}]}]}


def main():
    row = {"id": "maizeRow", "name": "MaizeRow", "children": [plant(x) for x in LANES]}
    field = {"id": "firstField", "name": "FirstField",
             "children": [{"instance": "#maizeRow", "name": "Row", "position": [0, 0, z]} for z in ROWS]}
    path = os.path.join(ROOT, "assets", "templates", "first_field.json")
    with open(path, "w") as f:
        f.write("// Written by scripts/generate-first-field.py: a strip of maize ahead of the start.\n")
        f.write(json.dumps({"templates": [row, field]}, indent=1) + "\n")


if __name__ == "__main__":
    main()
