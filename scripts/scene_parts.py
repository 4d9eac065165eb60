"""Pieces of scene and template files that the generator scripts share: a primitive with
its material, a placed part, a screen rectangle."""


def mesh(primitive, color, **extra):
    return [{"type": "MeshFilter", "fields": {"primitive": primitive}},
            {"type": "MeshRenderer", "fields": {"materials": [{"colors": {"_BaseColor": color}}], **extra}}]


def part(name, primitive, color, position, scale, rotation=None, **extra):
    o = {"name": name, "position": position, "scale": scale, "components": mesh(primitive, color, **extra)}
    if rotation:
        o["rotation"] = rotation
    return o


def rect(**fields):
    """A UIRect with the fields given."""
    return {"type": "UIRect", "fields": fields}
