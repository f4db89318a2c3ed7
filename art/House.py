"""buildings/House.glb: the family's house, 24 x 16 m, its walls 3 m high: the outer walls with windows (frames,
glass, sills), a render skin outside and a plinth, the kitchen and bedroom partitions with their wide doorways
framed, skirting inside, board and tile floors in flat colours, and a short eave of roof tiles round the top so the house reads
as a house from the street while the walk camera still looks in over the walls.

The scene keeps the walls' colliders on its own objects; this model only draws. Its origin is the middle of the
ground floor. Positions here are written in the game's axes (x east, y up, z north: `at`) and turned into
Blender's (z up, the street side at +y, east at -x) when a part is made.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402

HEIGHT = 3.0
FLOOR = 0.03  # the floor's top, just over the ground


def at(x, y, z):
    """The game's (x, y, z) in Blender's axes: the engine reads glTF mirrored in x, its forward glTF's +z."""
    return (-x, -z, y)


def gbox(name, centre, size, mat, parts, bevel=0.0):
    """A box in the game's axes: centre (x, y, z), size (x, y, z)."""
    o = c.box(name, (size[0], size[2], size[1]), at(*centre), mat, bevel=bevel, segments=1)
    parts.append(o)
    return o


def wall_run(name, axis, fixed, start, end, thick, openings, mat, parts, height=HEIGHT, outside=None):
    """A straight wall from `start` to `end` along `axis` ("x" or "z") at `fixed` on the other axis, with
    openings (middle, width, bottom, top) cut out of it as pieces round them. `outside` is the material of the
    face that looks away from the house's middle."""
    def piece(a0, a1, y0, y1, k):
        if a1 - a0 < 1e-3 or y1 - y0 < 1e-3:
            return
        mid, length = (a0 + a1) / 2, a1 - a0
        if axis == "x":
            o = gbox("%s%d" % (name, k), (mid, (y0 + y1) / 2, fixed), (length, y1 - y0, thick), mat, parts)
        else:
            o = gbox("%s%d" % (name, k), (fixed, (y0 + y1) / 2, mid), (thick, y1 - y0, length), mat, parts)
        if outside is not None:
            o.data.materials.append(outside)
            # Blender's axes: the game's x is -x, its z is -y.
            out = (-1 if fixed > 0 else 1, 0, 0) if axis == "z" else (0, -1 if fixed > 0 else 1, 0)
            for poly in o.data.polygons:
                if sum(a * b for a, b in zip(poly.normal, out)) > 0.9:
                    poly.material_index = 1

    k = 0
    cursor = start
    for middle, width, bottom, top in sorted(openings):
        a0, a1 = middle - width / 2, middle + width / 2
        piece(cursor, a0, 0, height, k)
        piece(a0, a1, 0, bottom, k + 1)
        piece(a0, a1, top, height, k + 2)
        k += 3
        cursor = a1
    piece(cursor, end, 0, height, k)


def window(name, axis, fixed, middle, width, bottom, top, depth, frame, glass, sill, parts):
    """A window's frame (jambs, head, a mullion and a transom), its pane and a sill each side."""
    t = 0.07

    def part(n, along, y, size_along, size_y, size_across, mat, across=0.0):
        if axis == "x":
            gbox(name + n, (along, y, fixed + across), (size_along, size_y, size_across), mat, parts)
        else:
            gbox(name + n, (fixed + across, y, along), (size_across, size_y, size_along), mat, parts)

    d = depth + 0.04
    part("JambA", middle - width / 2 + t / 2, (bottom + top) / 2, t, top - bottom, d, frame)
    part("JambB", middle + width / 2 - t / 2, (bottom + top) / 2, t, top - bottom, d, frame)
    part("Head", middle, top - t / 2, width, t, d, frame)
    part("Mullion", middle, (bottom + top) / 2, 0.045, top - bottom, 0.08, frame)
    part("Pane", middle, (bottom + top) / 2, width - 2 * t, top - bottom - t, 0.02, glass)
    part("SillOut", middle, bottom - 0.03, width + 0.16, 0.06, 0.16, sill, across=-(depth / 2 + 0.05))
    part("SillIn", middle, bottom - 0.03, width + 0.1, 0.05, 0.14, sill, across=depth / 2 + 0.04)
    # The pane's edges are inside the frame.
    pane = parts[-3]
    c.drop_faces(pane, lambda n: abs(n.z) > 0.9 or abs(n[0 if axis == "x" else 1]) > 0.9)


def roof_tiles():
    """Rows of red clay tiles, each row's joints staggered, a shadow line under each row."""
    h, w = 32, 32
    y, x = np.mgrid[0:h, 0:w]
    row = y // 8
    img = np.ones((h, w, 4))
    img[..., :3] = np.array(c.PALETTE["red"])
    img[..., :3] *= (0.82 + 0.18 * ((y % 8) / 7.0))[..., None]  # darker at each row's top, under the row above
    joint = ((x + row * 4) % 8) == 0
    img[joint, :3] *= 0.7
    img[(y % 8) == 0, :3] = np.array(c.PALETTE["red"]) * 0.55
    return img


def slope_uvs(obj, tile):
    """World UVs for the eave with its tile rows running along each slope's edge (u along the edge)."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    layer = bm.loops.layers.uv.verify()
    for f in bm.faces:
        along_x = abs(f.normal.y) >= abs(f.normal.x)
        for loop in f.loops:
            v = obj.matrix_world @ loop.vert.co
            loop[layer].uv = (v.x / tile, v.y / tile) if along_x else (v.y / tile, v.x / tile)
    bm.to_mesh(obj.data)
    bm.free()


def eave(name, x0, x1, z0, z1, out, drop, mat, fascia_mat, parts, roof_parts):
    """A band of roof sloping out and down from the walls' outer top edge, all round, with a fascia board."""
    bm = bmesh.new()
    inner = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    outer = [(x0 - out, z0 - out), (x1 + out, z0 - out), (x1 + out, z1 + out), (x0 - out, z1 + out)]
    top = HEIGHT + 0.12
    vi = [bm.verts.new(at(x, top, z)) for x, z in inner]
    vo = [bm.verts.new(at(x, top - drop, z)) for x, z in outer]
    for i in range(4):
        j = (i + 1) % 4
        bm.faces.new((vi[i], vo[i], vo[j], vi[j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    o = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(o)
    o.data.materials.append(mat)
    solid = o.modifiers.new("Solidify", "SOLIDIFY")
    solid.thickness = 0.08
    solid.offset = -1
    # Roof faces should face up and out whichever way the ring was wound.
    if mesh.polygons[0].normal.z < 0:
        for p in mesh.polygons:
            p.flip()
    roof_parts.append(o)
    # The fascia along the low edge.
    fy = top - drop - 0.08
    gbox(name + "FasciaS", ((x0 + x1) / 2, fy, z0 - out), (x1 - x0 + 2 * out + 0.04, 0.16, 0.04), fascia_mat, parts)
    gbox(name + "FasciaN", ((x0 + x1) / 2, fy, z1 + out), (x1 - x0 + 2 * out + 0.04, 0.16, 0.04), fascia_mat, parts)
    gbox(name + "FasciaW", (x0 - out, fy, (z0 + z1) / 2), (0.04, 0.16, z1 - z0 + 2 * out), fascia_mat, parts)
    gbox(name + "FasciaE", (x1 + out, fy, (z0 + z1) / 2), (0.04, 0.16, z1 - z0 + 2 * out), fascia_mat, parts)


def build():
    inner = c.material("Plaster", "white")
    render = c.material("Render", "cream")
    trim = c.material("Trim", "white")
    skirting = c.material("Skirting", "walnut")
    plinth = c.material("Plinth", "charcoal")
    glass = c.material("Glass", (0.70, 0.84, 0.93), alpha=0.35)
    roof = c.material("RoofTiles", "white", texture=c.texture("RoofTiles", roof_tiles()))
    parts = []
    floors = []

    # Floors: tiles in the kitchen, boards everywhere else.
    # Flat colours, not textures: the software renderer pays for a texture on every pixel of these, most of the
    # screen indoors. Boards are strips of two oak shades, tiles a cream base with every other tile white.
    oak = c.material("Floorboards", "oak")
    oak_dark = c.material("FloorboardsDark", tuple(v * 0.88 for v in c.PALETTE["oak"]))
    cream = c.material("FloorTiles", "cream")
    white_tile = c.material("FloorTilesWhite", "white")
    gbox("FloorKitchen", (-8.0, FLOOR / 2, 2.5), (8.0, FLOOR, 11.0), cream, floors)
    t = 0.5
    for i in range(16):
        for j in range(22):
            if (i + j) % 2 == 0:
                gbox("Tile", (-12.0 + t * (i + 0.5), FLOOR + 0.001, -3.0 + t * (j + 0.5)), (t - 0.03, 0.001, t - 0.03),
                     white_tile, floors)
    board = 0.25
    for name, x0, x1, z0, z1, along_z in (("Living", -4.0, 4.0, -3.0, 8.0, True),
                                           ("Bedroom", 4.0, 12.0, -3.0, 8.0, True),
                                           ("Hall", -12.0, 12.0, -8.0, -3.0, False)):
        count = int(round(((x1 - x0) if along_z else (z1 - z0)) / board))
        for k in range(count):
            mat = oak if k % 2 == 0 else oak_dark
            if along_z:
                gbox(name + "Board", (x0 + board * (k + 0.5), FLOOR / 2, (z0 + z1) / 2), (board, FLOOR, z1 - z0),
                     mat, floors)
            else:
                gbox(name + "Board", ((x0 + x1) / 2, FLOOR / 2, z0 + board * (k + 0.5)), (x1 - x0, FLOOR, board),
                     mat, floors)
    # Only the tops are ever seen.
    for f in floors:
        c.drop_faces(f, lambda n: n.z < 0.9)

    # The outer walls (0.4 m) with their windows: (middle, width, sill, head).
    north = [(-10.4, 1.4, 1.15, 2.3), (8.5, 1.2, 1.0, 2.3)]
    south_w = [(-9.0, 1.6, 0.9, 2.3)]
    south_e = [(5.5, 1.4, 0.9, 2.3), (9.5, 1.4, 0.9, 2.3)]
    west = [(-5.5, 1.2, 0.9, 2.3), (3.0, 1.6, 0.9, 2.3)]
    east = [(-5.5, 1.2, 0.9, 2.3), (2.5, 1.6, 0.9, 2.3)]
    t = 0.4
    wall_run("North", "x", 8.0, -12.2, 12.2, t, north, inner, parts, outside=render)
    wall_run("South", "x", -8.0, -12.2, -1.5, t, south_w, inner, parts, outside=render)
    wall_run("South", "x", -8.0, 1.5, 12.2, t, south_e, inner, parts, outside=render)
    wall_run("West", "z", -12.0, -7.8, 7.8, t, west, inner, parts, outside=render)
    wall_run("East", "z", 12.0, -7.8, 7.8, t, east, inner, parts, outside=render)
    for n, (axis, fixed, ws) in {"WinN": ("x", 8.0, north), "WinSW": ("x", -8.0, south_w),
                                 "WinSE": ("x", -8.0, south_e), "WinW": ("z", -12.0, west),
                                 "WinE": ("z", 12.0, east)}.items():
        for i, (m, w, b, tp) in enumerate(ws):
            # Sills and the outside face away from the house's middle.
            sign = 1 if fixed > 0 else -1
            window("%s%d" % (n, i), axis, fixed, m, w, b, tp, 0.4, trim, glass, trim, parts)
            if sign > 0:
                # The window helper puts the outer sill at -across; turn it for the north and east walls.
                for p in parts[-2:]:
                    loc = list(p.location)
                    if axis == "x":
                        loc[1] = -(2 * fixed) - loc[1]
                    else:
                        loc[0] = -2 * fixed - loc[0]
                    p.location = loc
    # Plinth round the foot outside, and a coping over the wall tops (the ceiling line seen from outside).
    gbox("PlinthN", (0, 0.2, 8.23), (24.5, 0.4, 0.06), plinth, parts)
    gbox("PlinthW", (-12.23, 0.2, 0), (0.06, 0.4, 16.5), plinth, parts)
    gbox("PlinthE", (12.23, 0.2, 0), (0.06, 0.4, 16.5), plinth, parts)
    gbox("PlinthSW", (-6.85, 0.2, -8.23), (10.75, 0.4, 0.06), plinth, parts)
    gbox("PlinthSE", (6.85, 0.2, -8.23), (10.75, 0.4, 0.06), plinth, parts)
    gbox("CopingN", (0, HEIGHT + 0.05, 8.0), (24.5, 0.1, 0.5), trim, parts)
    gbox("CopingS", (0, HEIGHT + 0.05, -8.0), (24.5, 0.1, 0.5), trim, parts)
    gbox("CopingW", (-12.0, HEIGHT + 0.05, 0), (0.5, 0.1, 15.5), trim, parts)
    gbox("CopingE", (12.0, HEIGHT + 0.05, 0), (0.5, 0.1, 15.5), trim, parts)
    roof_parts = []
    eave("Eave", -12.25, 12.25, -8.25, 8.25, 0.55, 0.3, roof, trim, parts, roof_parts)

    # The partitions (0.3 m) and their doorways to the hall, framed and headed like an arch.
    for n, x in (("Kitchen", -4.0), ("Bedroom", 4.0)):
        gbox(n + "Wall", (x, HEIGHT / 2, 2.5), (0.3, HEIGHT, 11.0), inner, parts)
        gbox(n + "Header", (x, 2.65, -5.5), (0.3, 0.7, 4.6), inner, parts)
        gbox(n + "PostS", (x, 1.3, -7.74), (0.38, 2.6, 0.12), trim, parts)
        gbox(n + "PostN", (x, 1.3, -3.06), (0.38, 2.6, 0.12), trim, parts)
        gbox(n + "Lintel", (x, 2.3, -5.5), (0.38, 0.1, 4.56), trim, parts)
        gbox(n + "Coping", (x, HEIGHT + 0.05, 2.5), (0.4, 0.1, 11.0), trim, parts)
        gbox(n + "HeaderCoping", (x, HEIGHT + 0.05, -5.5), (0.4, 0.1, 4.6), trim, parts)
        for side in (-1, 1):
            gbox(n + "Skirt%d" % side, (x + side * 0.16, 0.08, 2.5), (0.02, 0.12, 11.0), skirting, parts)

    # Skirting along the outer walls' inner faces (the front door's opening left clear).
    sk = 0.12
    gbox("SkirtN", (0, 0.08, 7.79), (23.6, sk, 0.02), skirting, parts)
    gbox("SkirtW", (-11.79, 0.08, 0), (0.02, sk, 15.6), skirting, parts)
    gbox("SkirtE", (11.79, 0.08, 0), (0.02, sk, 15.6), skirting, parts)
    gbox("SkirtSW", (-6.65, 0.08, -7.79), (10.3, sk, 0.02), skirting, parts)
    gbox("SkirtSE", (6.65, 0.08, -7.79), (10.3, sk, 0.02), skirting, parts)

    # Nothing is seen from below but the eave: the boxes' undersides go.
    c.apply_modifiers(parts)
    for o in parts + floors:
        if not o.name.startswith("Eave") or "Fascia" in o.name:
            c.drop_faces(o, lambda n: n.z < -0.9)
    # Big flat walls gain nothing from a baked shade at their corners; the rooms' furniture carries it.
    house = c.prop(parts, "House", ao=False)
    ground = c.prop(floors, "Floors", ao=False)
    ground.parent = house
    c.apply_modifiers(roof_parts)
    slope_uvs(roof_parts[0], 0.5)
    eaves = c.prop(roof_parts, "Roof", ao=False)
    eaves.parent = house
    c.export("buildings/House.glb", compact=True)


c.main(build)
