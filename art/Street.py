"""The street's flat pieces, each laid many times along the main road (x runs along the road):
town/Ground.glb    the grass, 400 m square in 16 m cells, its shade varied at the vertices
town/Road.glb      20 m of road, 12 m wide: asphalt, the dashed centre line and the solid edge lines
town/Pavement.glb  20 m of pavement, 3 m wide: paving slabs and the kerb on its road side (+y, the back)
All in flat colours: no texture, which the software renderer pays for on every pixel of the street.
town/Crossing.glb  a zebra crossing over the road, six stripes across it, 3 m wide
town/ParkingBays.glb  three bays painted along a kerb (+y) for parking in line, each 6 x 2.4 m
The paint sits a few millimetres above what it is painted on, so it never flickers through it."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def plane(name, size, location, mat):
    bpy.ops.mesh.primitive_plane_add(size=1, location=location)
    o = bpy.context.active_object
    o.name = name
    o.scale = (size[0], size[1], 1)
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    o.data.materials.append(mat)
    return o


def ground():
    """Grass in flat colour, its vertices a little lighter or darker each: a texture over most of the screen costs
    the software renderer more than everything standing on it."""
    grass = c.material("Grass", "white")
    # A grid, not one quad: the engine's haze is worked out at the vertices, so they must not all be far away.
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=25, y_subdivisions=25, size=400, location=(0, 0, 0))
    o = bpy.context.active_object
    o.name = "Ground"
    o.data.materials.append(grass)
    rng = np.random.default_rng(7)
    base = np.array(c.linear(c.PALETTE["green"]))
    shade = o.data.color_attributes.new("Shade", "BYTE_COLOR", "POINT")
    for d in shade.data:
        d.color = (*np.clip(base * (1 + 0.12 * rng.normal()) + (0, 0.015 * rng.normal(), 0), 0, 1), 1.0)
    c.drop_uvs([o])
    c.export("town/Ground.glb", compact=True)


def road():
    asphalt = c.material("Asphalt", (0.36, 0.36, 0.38))
    paint = c.material("RoadPaint", "white")
    top = plane("Road", (20, 12), (0, 0, 0), asphalt)
    lines = [plane("EdgeLine", (20, 0.15), (0, side * 5.6, 0.004), paint) for side in (-1, 1)]
    lines += [plane("Dash", (2.5, 0.15), (-8.75 + 5 * k, 0, 0.004), paint) for k in range(4)]
    road = c.join([top] + lines, "Road")
    c.drop_uvs([road])
    c.export("town/Road.glb", compact=True, plain=True)


def pavement():
    """Slabs of 1 m with their joints as thin painted strips, the kerb on the road side."""
    slabs = c.material("Paving", np.array(c.PALETTE["white"]) * 0.85)
    joint = c.material("Joint", "steel")
    kerb = c.material("Kerb", "steel")
    walk = c.box("Pavement", (20, 2.8, 0.05), (0, -0.1, 0.025), slabs)
    joints = [plane("Joint", (0.04, 2.8), (-9.5 + k, -0.1, 0.051), joint) for k in range(20)]
    joints += [plane("Joint", (20, 0.04), (0, -0.1 + y, 0.051), joint) for y in (-0.7, 0.3)]
    edge = c.box("Kerb", (20, 0.2, 0.1), (0, 1.4, 0.05), kerb, bevel=0.02, segments=1)
    c.apply_modifiers([edge])
    pave = c.join([walk, edge] + joints, "Pavement")
    c.drop_uvs([pave])
    c.export("town/Pavement.glb", compact=True, plain=True)


def crossing():
    paint = c.material("RoadPaint", "white")
    stripes = [plane("Stripe", (3, 0.5), (0, -5 + 2 * k, 0.006), paint) for k in range(6)]
    c.drop_uvs([c.join(stripes, "Crossing")])
    c.export("town/Crossing.glb", compact=True)


def parking_bays():
    paint = c.material("RoadPaint", "white")
    lines = [plane("Divider", (0.12, 2.4), (-9 + 6 * k, 0, 0.006), paint) for k in range(4)]
    lines.append(plane("Edge", (18.12, 0.12), (0, -1.2, 0.006), paint))
    c.drop_uvs([c.join(lines, "ParkingBays")])
    c.export("town/ParkingBays.glb", compact=True)


def build():
    for make in (ground, road, pavement, crossing, parking_bays):
        c.reset()
        make()


c.main(build)
