"""What every model script shares: the palette, the scale, materials, baked shade and the export.

Run a model's script with `blender -b --python art/<Model>.py`; `scripts/make-art` runs them all. Blender works in
metres with z up; the exporter turns that into glTF's y up, and the engine reads glTF's front (+z) as its forward.
"""
import math
import os
import sys

import bpy
import numpy as np

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
MODELS = os.path.join(ROOT, "assets", "models")
BENCH_MODELS = os.path.join(ROOT, "bench", "assets", "models")  # the benchmarks' own, not shipped
TEXTURES = os.path.join(ART, "textures")

# The shared palette (sRGB), named as art/README.md lists it.
PALETTE = {
    "white": (0.93, 0.92, 0.89),
    "steel": (0.62, 0.64, 0.66),
    "charcoal": (0.16, 0.16, 0.18),
    "black": (0.05, 0.05, 0.06),
    "cream": (0.95, 0.88, 0.72),
    "oak": (0.66, 0.47, 0.29),
    "walnut": (0.38, 0.25, 0.16),
    "red": (0.80, 0.20, 0.17),
    "orange": (0.93, 0.55, 0.20),
    "yellow": (0.95, 0.80, 0.30),
    "green": (0.36, 0.62, 0.33),
    "teal": (0.20, 0.55, 0.56),
    "blue": (0.24, 0.42, 0.72),
    "navy": (0.16, 0.20, 0.36),
    "skin": (0.91, 0.72, 0.58),
    "hair": (0.30, 0.19, 0.12),
    "glow": (1.00, 0.62, 0.25),
    "pink": (0.91, 0.56, 0.69),
    "purple": (0.42, 0.24, 0.47),
    "glass": (0.66, 0.79, 0.87),
    "lime": (0.78, 0.88, 0.29),
}


def linear(srgb):
    """sRGB to the linear values glTF stores as colour factors."""
    return tuple(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in srgb)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.unit_settings.system = "METRIC"
    bpy.context.scene.render.fps = 30


def material(name, colour, texture=None, emissive=None, alpha=None):
    """A material from the palette (a name or an sRGB triple), optionally with a base-colour texture image."""
    rgb = PALETTE[colour] if isinstance(colour, str) else colour
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*linear(rgb), 1.0)
    bsdf.inputs["Roughness"].default_value = 0.8
    if texture is not None:
        node = m.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = texture
        m.node_tree.links.new(node.outputs["Color"], bsdf.inputs["Base Color"])
    if emissive is not None:
        e = PALETTE[emissive] if isinstance(emissive, str) else emissive
        bsdf.inputs["Emission"].default_value = (*linear(e), 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha is not None:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    # A plain colour, nothing else: static_model may fold it into the vertex colours of one shared material.
    if texture is None and emissive is None and alpha is None:
        m["plain"] = list(rgb)
    return m


def rgba(colour):
    """A palette colour (a name or an sRGB triple) as an RGBA pixel of a texture. The engine multiplies a texture's
    texels into the shaded colour as they are (screen values), so a texture holds the palette's sRGB, not linear."""
    return np.array(tuple(PALETTE[colour] if isinstance(colour, str) else colour) + (1.0,))


def texture(name, pixels):
    """An image from an (h, w, 4) float array in 0..1 (top row first), saved as art/textures/<name>.png."""
    h, w, _ = pixels.shape
    img = bpy.data.images.new(name, width=w, height=h, alpha=True)
    # Blender's rows go bottom up.
    img.pixels.foreach_set(np.ascontiguousarray(pixels[::-1]).astype(np.float32).ravel())
    os.makedirs(TEXTURES, exist_ok=True)
    img.filepath_raw = os.path.join(TEXTURES, name + ".png")
    img.file_format = "PNG"
    img.save()
    return img


def box(name, size, location, mat, bevel=0.0, parent=None, segments=2):
    """A box of `size` (metres, x y z with z up) centred at `location`, bevelled when `bevel` > 0 (in `segments`
    steps: 1 is a plain chamfer, the cheapest edge that still catches the light)."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=location)
    o = bpy.context.active_object
    o.name = name
    o.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    if bevel > 0:
        mod = o.modifiers.new("Bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
    o.data.materials.append(mat)
    if parent is not None:
        o.parent = parent
    return o


def cylinder(name, radius, depth, location, mat, vertices=16, rotation=(0, 0, 0), parent=None):
    bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=location,
                                        rotation=rotation)
    o = bpy.context.active_object
    o.name = name
    o.data.materials.append(mat)
    if parent is not None:
        o.parent = parent
    return o


def sphere(name, radius, location, mat, segments=12, rings=8, scale=(1, 1, 1), parent=None):
    """A UV sphere; `scale` stretches it (a rugby ball, a scoop's squash)."""
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=radius, location=location)
    o = bpy.context.active_object
    o.name = name
    o.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    bpy.ops.object.shade_smooth()
    o.data.materials.append(mat)
    if parent is not None:
        o.parent = parent
    return o


def cone(name, radius_foot, radius_top, depth, location, mat, vertices=12, rotation=(0, 0, 0)):
    """A cone or a frustum standing on its foot (an ice-cream cone upside down has radius_foot 0)."""
    bpy.ops.mesh.primitive_cone_add(vertices=vertices, radius1=radius_foot, radius2=radius_top, depth=depth,
                                    location=location, rotation=rotation)
    o = bpy.context.active_object
    o.name = name
    o.data.materials.append(mat)
    return o


def textured(o):
    return any(m is not None and m.use_nodes and any(n.type == "TEX_IMAGE" for n in m.node_tree.nodes)
               for m in o.data.materials)


def drop_uvs(objects):
    """Removes the texture coordinates of meshes that use no texture: a fifth of each vertex's bytes saved."""
    for o in objects:
        if not textured(o):
            while o.data.uv_layers:
                o.data.uv_layers.remove(o.data.uv_layers[0])


def uv_fill(o):
    """Projects the whole texture onto each face of a box (a poster, a row of book spines)."""
    bpy.ops.object.select_all(action="DESELECT")
    o.select_set(True)
    bpy.context.view_layer.objects.active = o
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=1.0, scale_to_bounds=True)
    bpy.ops.object.mode_set(mode="OBJECT")


def static_model(parts, name, relative, ao_distance=0.25, ao=True):
    """The usual end of a static model: every part of a plain palette colour is painted (one material and one draw
    call for all of them, the colours in the vertex colours), the shade baked, then one node `name` of the plain
    parts and, below it, one node `<name>Print` of the textured ones (so the plain vertices carry no texture
    coordinates), exported compact. The shade is kept light (creases to 70 %): a box has shade only at its
    corners, and parts that touch would otherwise darken whole faces. `ao=False` is for shells of big flat walls,
    where it would only darken whole walls: their colours are painted without shade."""
    for p in parts:
        mats = [m for m in p.data.materials if m is not None]
        if len(mats) == 1 and "plain" in mats[0]:
            rgb = tuple(mats[0]["plain"])
            p.data.materials.clear()
            paint(p, rgb)
        if not ao:
            unshaded(p)
    bake_ao(parts, distance=ao_distance, floor=0.7)
    plain = [p for p in parts if not textured(p)]
    printed = [p for p in parts if textured(p)]
    drop_uvs(plain)
    top = join(plain or printed, name)
    if plain and printed:
        join(printed, name + "Print").parent = top
    export(relative, compact=True)


def apply_modifiers(objects):
    for o in objects:
        bpy.context.view_layer.objects.active = o
        for mod in list(o.modifiers):
            bpy.ops.object.modifier_apply(modifier=mod.name)


def bake_ao(objects, samples=16, distance=0.25, floor=0.45):
    """Ambient occlusion baked by Cycles into each mesh's vertex colours (exported as COLOR_0, which the engine
    multiplies into the base colour): the creases and undersides of a static model read without shadows."""
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.world = scene.world or bpy.data.worlds.new("World")
    scene.world.light_settings.distance = distance
    apply_modifiers(objects)
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        if "Shade" not in o.data.color_attributes:
            o.data.color_attributes.new("Shade", "BYTE_COLOR", "POINT")
        o.data.color_attributes.active_color = o.data.color_attributes["Shade"]
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.bake(type="AO", target="VERTEX_COLORS")
    # Lift the shade so that open surfaces stay at their palette colour and creases darken to `floor`. A part
    # marked by `paint` takes its colour here too; one marked `unshaded` keeps its colour whole.
    for o in objects:
        tint = linear(o["paint"]) if "paint" in o else (1.0, 1.0, 1.0)
        data = o.data.color_attributes["Shade"].data
        for d in data:
            c = d.color
            v = 1.0 if o.get("unshaded") else floor + (1 - floor) * c[0]
            d.color = (v * tint[0], v * tint[1], v * tint[2], 1.0)


def painted():
    """The one white material of parts coloured by `paint`: many small things of many colours (goods on a shelf,
    fruit in a crate) in one draw call instead of one per colour."""
    m = bpy.data.materials.get("Painted")
    return m if m is not None else material("Painted", (1.0, 1.0, 1.0))


def paint(obj, colour):
    """Gives a part drawn with `painted()` its palette colour (a name or an sRGB triple): `bake_ao` writes it into
    the vertex colours with the shade."""
    obj["paint"] = list(PALETTE[colour] if isinstance(colour, str) else colour)
    if not obj.data.materials:
        obj.data.materials.append(painted())
    return obj


def drop_ground_faces(objects, height=0.01):
    """Deletes the faces that look straight down from the ground (under a plinth, a leg, a wall): never seen, they
    would only add to the download."""
    import bmesh

    for o in objects:
        bm = bmesh.new()
        bm.from_mesh(o.data)
        m = o.matrix_world
        down = [f for f in bm.faces if f.normal.z < -0.99 and all((m @ v.co).z < height for v in f.verts)]
        if down and len(down) < len(bm.faces):
            bmesh.ops.delete(bm, geom=down, context="FACES_ONLY")
            bm.to_mesh(o.data)
        bm.free()


def unshaded(obj):
    """Keeps a large plain part (a wall, a fridge's carcass) out of the baked shade: with a shade only at its
    corners, the dark where it meets the floor would spread over the whole face."""
    obj["unshaded"] = True
    return obj


def join(objects, name, origin=(0, 0, 0)):
    """Joins the parts into one mesh object named `name` (one draw per material), its origin at `origin`."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    joined = objects[0]
    joined.name = name
    bpy.context.scene.cursor.location = origin
    bpy.ops.object.origin_set(type="ORIGIN_CURSOR")
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    return joined


def wire_box(name, size, location, cuts, thickness, mat, open_top=True):
    """A basket of wire: a box's edges, cut `cuts` times on each side, as thin struts (Blender's Wireframe
    modifier), without its top when `open_top`."""
    import bmesh

    bpy.ops.mesh.primitive_cube_add(size=1, location=location)
    o = bpy.context.active_object
    o.name = name
    o.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    bm = bmesh.new()
    bm.from_mesh(o.data)
    bmesh.ops.subdivide_edges(bm, edges=bm.edges[:], cuts=cuts, use_grid_fill=True)
    if open_top:
        top = [f for f in bm.faces if f.normal.z > 0.9]
        bmesh.ops.delete(bm, geom=top, context="FACES_ONLY")
    bm.to_mesh(o.data)
    bm.free()
    mod = o.modifiers.new("Wire", "WIREFRAME")
    mod.thickness = thickness
    mod.use_even_offset = True
    mod.use_replace = True
    o.data.polygons.foreach_set("use_smooth", [True] * len(o.data.polygons))
    o.data.materials.append(mat)
    return o


def ico(name, radius, location, mat=None, subdivisions=1):
    """A low round thing (an apple, an orange): an icosphere of 20 or 80 faces."""
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=subdivisions, radius=radius, location=location)
    o = bpy.context.active_object
    o.name = name
    o.data.polygons.foreach_set("use_smooth", [True] * len(o.data.polygons))
    if mat is not None:
        o.data.materials.append(mat)
    return o


def face_uv(obj, faces, rest=(0.0, 0.0)):
    """UVs for a box-like part: each face whose normal is one of `faces`' keys ("-y", "+z", ...) takes the whole
    rectangle (u0, v0, u1, v1) of the texture given for it, stretched over the face as seen from outside (u along
    the face's width, v up, or for a top or bottom face along y); every other face sits on the point `rest`, a
    texel of plain colour."""
    import bmesh

    bm = bmesh.new()
    bm.from_mesh(obj.data)
    uv = bm.loops.layers.uv.verify()
    for f in bm.faces:
        n = f.normal
        k = max(range(3), key=lambda i: abs(n[i]))
        key = ("+" if n[k] > 0 else "-") + "xyz"[k]
        if key not in faces:
            for loop in f.loops:
                loop[uv].uv = rest
            continue
        u0, v0, u1, v1 = faces[key]
        # The face's own right and up as seen from outside.
        if k == 2:
            right, up = 0, 1
            flip_u = n[k] < 0
        else:
            right, up = (0 if k == 1 else 1), 2
            flip_u = (n[k] > 0) if k == 1 else (n[k] < 0)
        xs = [v.co[right] for v in f.verts]
        ys = [v.co[up] for v in f.verts]
        lo_u, hi_u, lo_v, hi_v = min(xs), max(xs), min(ys), max(ys)
        for loop in f.loops:
            a = (loop.vert.co[right] - lo_u) / max(hi_u - lo_u, 1e-6)
            b = (loop.vert.co[up] - lo_v) / max(hi_v - lo_v, 1e-6)
            if flip_u:
                a = 1 - a
            loop[uv].uv = (u0 + (u1 - u0) * a, v0 + (v1 - v0) * b)
    bm.to_mesh(obj.data)
    bm.free()
    return obj


def world_to_model(origin, yaw):
    """For a model placed in the scene at `origin` (x, z) turned `yaw` degrees (0 or 180) about the vertical: the
    function taking a scene point (x, z) to the model's Blender (x, y). The engine reads Blender's x as its -x
    and Blender's -y as its +z, so unturned a scene offset (dx, dz) is Blender (-dx, -dz), turned 180 (dx, dz)."""
    s = 1 if yaw == 180 else -1

    def f(x, z):
        return (s * (x - origin[0]), s * (z - origin[1]))

    return f


def lods(obj, ratios=(0.3, 0.08)):
    """Coarser stand-ins for a finished mesh object, which the engine draws instead of it when it is small on screen:
    copies named "<name>.lod1", "<name>.lod2", ... (one per ratio of the triangles kept, by Blender's Decimate),
    parented to it where they stand, with its materials, vertex colours, UVs and vertex groups. Make them after the
    shade is baked and before a skinned mesh is bound (automatic weights then weight each copy too)."""
    made = []
    for level, ratio in enumerate(ratios, start=1):
        copy = obj.copy()
        copy.data = obj.data.copy()
        copy.name = "%s.lod%d" % (obj.name, level)
        copy.data.name = copy.name
        bpy.context.collection.objects.link(copy)
        copy.modifiers.clear()
        mod = copy.modifiers.new("Decimate", "DECIMATE")
        mod.decimate_type = "COLLAPSE"
        mod.ratio = ratio
        mod.use_collapse_triangulate = True
        apply_modifiers([copy])
        copy.parent = obj
        copy.matrix_parent_inverse = obj.matrix_world.inverted()
        made.append(copy)
    return made


def export(relative, animations=True, plain=False, root=MODELS, compact=False, flat=False):
    """Writes <root>/<relative> (a .glb; root: assets/models, or BENCH_MODELS for the benchmarks' own) with
    modifiers applied, vertex colours, clips (unless told not to: bodies that play the clips of another file) and
    skins. A plain model (flat colours, no baked shade, no texture) leaves out vertex colours and UVs, which it would
    only carry as constants. `compact` then shrinks the file (see compact_glb); `flat` shades every face flat, so
    that compact can leave out all the normals."""
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if flat:
        # Every face flat: with compact, no normals are stored at all (the reader makes them from the faces).
        for o in bpy.data.objects:
            if o.type == "MESH":
                o.data.polygons.foreach_set("use_smooth", [False] * len(o.data.polygons))
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_apply=True, export_colors=not plain,
                              export_animations=animations, export_yup=True, export_texcoords=not plain, export_normals=True,
                              export_skins=True, export_force_sampling=False)
    if compact:
        compact_glb(path)
    print("wrote", os.path.relpath(path, ROOT))


_COMPONENTS = {5120: np.int8, 5121: np.uint8, 5122: np.int16, 5123: np.uint16, 5125: np.uint32, 5126: np.float32}
_WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def compact_glb(path):
    """Rewrites a .glb about half as big, for the browser's download: a primitive whose normals are its faces'
    normals (flat shading: every vertex belongs to one flat face) drops them, as the game's reader makes face normals
    for a file that gives none; a primitive whose material has no texture drops its texture coordinates; vertex
    colours are stored in bytes, not shorts. Smooth normals, used texture coordinates, skins, clips and images are
    kept as they are."""
    import json
    import struct

    with open(path, "rb") as f:
        data = f.read()
    json_len = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + json_len])
    bin_start = 20 + json_len + 8
    blob = data[bin_start:bin_start + struct.unpack_from("<I", data, 20 + json_len)[0]]

    def read(index):
        a = doc["accessors"][index]
        view = doc["bufferViews"][a["bufferView"]]
        dtype = _COMPONENTS[a["componentType"]]
        width = _WIDTH[a["type"]]
        start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        values = np.frombuffer(blob, dtype=dtype, count=a["count"] * width, offset=start)
        return values.reshape(a["count"], width) if width > 1 else values

    replaced = {}  # accessor -> new array (None: dropped)
    uses = {}  # accessor -> how many primitives' attributes name it
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            for v in prim["attributes"].values():
                uses[v] = uses.get(v, 0) + 1
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            attrs = prim["attributes"]
            if "NORMAL" in attrs and "indices" in prim and "JOINTS_0" not in attrs:
                pos = read(attrs["POSITION"]).astype(np.float64)
                nrm = read(attrs["NORMAL"]).astype(np.float64)
                tri = read(prim["indices"]).astype(np.int64).reshape(-1, 3)
                face = np.cross(pos[tri[:, 1]] - pos[tri[:, 0]], pos[tri[:, 2]] - pos[tri[:, 0]])
                summed = np.zeros_like(pos)
                for k in range(3):
                    np.add.at(summed, tri[:, k], face)
                length = np.linalg.norm(summed, axis=1)
                used = length > 1e-12
                made = summed[used] / length[used, None]
                if used.any() and np.min(np.sum(made * nrm[used], axis=1)) > 0.99:  # within 8 degrees: a bevel's corners
                    replaced[attrs.pop("NORMAL")] = None
            # Texture coordinates on a primitive whose material has no texture are never read.
            material = doc["materials"][prim["material"]] if "material" in prim else {}
            textured = "baseColorTexture" in material.get("pbrMetallicRoughness", {}) or "emissiveTexture" in material
            if "TEXCOORD_0" in attrs and not textured and uses[attrs["TEXCOORD_0"]] == 1:
                replaced[attrs.pop("TEXCOORD_0")] = None
            if "COLOR_0" in attrs:
                a = doc["accessors"][attrs["COLOR_0"]]
                if a["componentType"] == 5123:
                    replaced[attrs["COLOR_0"]] = np.round(read(attrs["COLOR_0"]) / 257.0).astype(np.uint8)

    # Lay out the buffer again: each accessor and image in a view of its own, 4-byte aligned.
    out = bytearray()
    views = []

    def add_view(raw, target=None):
        while len(out) % 4:
            out.append(0)
        view = {"buffer": 0, "byteOffset": len(out), "byteLength": len(raw)}
        if target is not None:
            view["target"] = target
        out.extend(raw)
        views.append(view)
        return len(views) - 1

    old_views = doc["bufferViews"]
    for i, a in enumerate(doc["accessors"]):
        if i in replaced and replaced[i] is None:
            continue
        if i in replaced:
            a["componentType"] = 5121
            raw = replaced[i].tobytes()
        else:
            raw = read(i).tobytes()
        target = old_views[a["bufferView"]].get("target")
        a["bufferView"] = add_view(raw, target)
        a.pop("byteOffset", None)
    for img in doc.get("images", []):
        if "bufferView" in img:
            v = old_views[img["bufferView"]]
            start = v.get("byteOffset", 0)
            img["bufferView"] = add_view(blob[start:start + v["byteLength"]])
    # Dropped accessors leave holes: number the rest again.
    keep = [i for i in range(len(doc["accessors"])) if not (i in replaced and replaced[i] is None)]
    renumber = {old: new for new, old in enumerate(keep)}
    doc["accessors"] = [doc["accessors"][i] for i in keep]
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            prim["attributes"] = {k: renumber[v] for k, v in prim["attributes"].items()}
            if "indices" in prim:
                prim["indices"] = renumber[prim["indices"]]
    for anim in doc.get("animations", []):
        for sampler in anim["samplers"]:
            sampler["input"] = renumber[sampler["input"]]
            sampler["output"] = renumber[sampler["output"]]
    for skin in doc.get("skins", []):
        if "inverseBindMatrices" in skin:
            skin["inverseBindMatrices"] = renumber[skin["inverseBindMatrices"]]
    doc["bufferViews"] = views
    while len(out) % 4:
        out.append(0)
    doc["buffers"] = [{"byteLength": len(out)}]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(out)))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(out), 0x004E4942) + bytes(out))


def keyed(obj, frame, **values):
    """Keys the object's (or pose bone's) properties at a frame: keyed(door, 0, rotation_euler=(0, 0, 0))."""
    for prop, value in values.items():
        setattr(obj, prop, value)
        obj.keyframe_insert(data_path=prop, frame=frame)


def radians(degrees):
    return tuple(math.radians(d) for d in degrees)


def uv_world(obj, tile=1.0):
    """UVs from the world position on each face's main axis, `tile` metres to one repeat of the texture: planks
    and tiles keep their size whatever the box."""
    import bmesh

    mw = obj.matrix_world
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    layer = bm.loops.layers.uv.verify()
    for f in bm.faces:
        n = f.normal
        axis = max(range(3), key=lambda i: abs(n[i]))
        u, v = [(1, 2), (0, 2), (0, 1)][axis]
        for loop in f.loops:
            w = mw @ loop.vert.co
            loop[layer].uv = (w[u] / tile, w[v] / tile)
    bm.to_mesh(obj.data)
    bm.free()


def drop_faces(obj, where):
    """Deletes the faces whose normal (Blender's axes) `where` picks: the hidden undersides and backs."""
    import bmesh

    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.delete(bm, geom=[f for f in bm.faces if where(f.normal)], context="FACES")
    bm.to_mesh(obj.data)
    bm.free()


def drop_uvs(objects):
    """Untextured meshes carry no UVs: a fifth less to download per vertex."""
    for o in objects:
        textured = any(m is not None and m.use_nodes and any(n.type == "TEX_IMAGE" for n in m.node_tree.nodes)
                       for m in o.data.materials)
        if not textured:
            while o.data.uv_layers:
                o.data.uv_layers.remove(o.data.uv_layers[0])


def srgb(lin):
    return tuple(12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055 for v in lin)


def plain_colour(m):
    """The sRGB base colour of a material that is only a colour (no texture, glow or transparency), else None."""
    if m is None or not m.use_nodes or m.blend_method != "OPAQUE":
        return None
    if any(n.type == "TEX_IMAGE" for n in m.node_tree.nodes):
        return None
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    if bsdf is None or bsdf.inputs["Emission Strength"].default_value > 0 and any(
            bsdf.inputs["Emission"].default_value[i] > 0 for i in range(3)):
        return None
    return srgb(bsdf.inputs["Base Color"].default_value[:3])


def paint_plain(parts):
    """Moves every one-material part whose material is only a colour onto `painted()`, its colour into its
    vertex colours: a piece of furniture of six plain colours draws in one call."""
    for part in parts:
        if len(part.data.materials) == 1 and "paint" not in part:
            colour = plain_colour(part.data.materials[0])
            if colour is not None:
                part["paint"] = list(colour)
                part.data.materials[0] = painted()


def prop(parts, name, origin=(0, 0, 0), ao=True, tiled=(), unseen_under=False):
    """A static model's usual end: modifiers applied, world UVs on the `tiled` (part, metres) pairs, baked shade
    (with the plain colours painted into it: one draw for them all), the parts joined into one node `name`, no UVs
    where untextured. With `unseen_under` the faces looking straight
    down go (furniture on a floor, seen from above: a sixth of the download less)."""
    apply_modifiers(parts)
    if unseen_under:
        for part in parts:
            drop_faces(part, lambda n: n.z < -0.99)
    for part, tile in tiled:
        uv_world(part, tile)
    if ao:
        # The shade goes into the vertex colours anyway: plain colours ride along with it.
        paint_plain(parts)
        bake_ao(parts)
    o = join(parts, name, origin)
    drop_uvs([o])
    return o


def main(build):
    """Runs `build()` from a clean file and reports a failure as an exit code, so scripts/make-art stops."""
    try:
        reset()
        build()
    except Exception:
        import traceback

        traceback.print_exc()
        sys.exit(1)


def prism(name, outline, depth, mat, axis="x", offset=0.0, parent=None):
    """A solid made by pushing a flat outline `depth` metres along `axis`, centred on `offset` along it. The outline
    is a list of (u, v) points round its edge (it may be concave): for axis "x" they are (y, z), for "y" (x, z) and
    for "z" (x, y). Car bodies are side profiles pushed across the car, roofs gable ends pushed along the house."""
    import bmesh

    mesh = bpy.data.meshes.new(name)
    o = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(o)
    bm = bmesh.new()

    def point(u, v, w):
        return {"x": (w, u, v), "y": (u, w, v), "z": (u, v, w)}[axis]

    lo = [bm.verts.new(point(u, v, offset - depth / 2)) for u, v in outline]
    hi = [bm.verts.new(point(u, v, offset + depth / 2)) for u, v in outline]
    bm.faces.new(lo)
    bm.faces.new(list(reversed(hi)))
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((lo[i], lo[j], hi[j], hi[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(mesh)
    bm.free()
    o.data.materials.append(mat)
    if parent is not None:
        o.parent = parent
    bpy.context.view_layer.objects.active = o
    return o


def bevelled(o, width, segments=1):
    """Chamfers the object's sharp edges (applied at export)."""
    mod = o.modifiers.new("Bevel", "BEVEL")
    mod.width = width
    mod.segments = segments
    mod.limit_method = "ANGLE"
    return o

