"""Run inside Blender: imports a .glb with Blender's own glTF importer and
writes what became of its joints as JSON.

    blender --background --factory-startup --python armature_joints.py -- \
        TAKE.glb FPS FRAMES OUT.json

FRAMES is a comma-separated list of the take's frame numbers (from 0).
The scene's frame rate is set to FPS before the import, so that frame i of
the take, at i / FPS seconds, is Blender's frame i (sampled at the key
nearest to it). OUT.json holds the
armatures found (their count), the bones of the armature in Blender's
order with their parents, and the head of every bone in world space: at
rest ("rest", the armature's rest pose) and in each frame ("frames"), in
glTF's axes (Blender's importer turns Y up to Z up: Blender's (x, y, z) is
glTF's (x, z, -y), so the head is written as (x, z, -y) of Blender's).
"""
import json
import math
import sys

import bpy
import numpy

# Debian's Blender 3.4 importer still names numpy.bool, which NumPy 1.24
# removed; it means the builtin bool.
try:
    numpy.bool
except AttributeError:
    numpy.bool = bool


def gltf_axes(v):
    return [v[0], v[2], -v[1]]


def main():
    path, fps, frames, out = sys.argv[sys.argv.index("--") + 1:][:4]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = int(fps)
    scene.render.fps_base = 1.0
    bpy.ops.import_scene.gltf(filepath=path)
    armatures = [o for o in bpy.data.objects if o.type == "ARMATURE"]
    result = {"armatures": len(armatures), "bones": [], "parents": [], "rest": [], "frames": {}}
    if armatures:
        armature = armatures[0]
        bones = armature.data.bones
        result["bones"] = [b.name for b in bones]
        result["parents"] = [b.parent.name if b.parent else None for b in bones]
        result["rest"] = [gltf_axes(armature.matrix_world @ b.head_local) for b in bones]
        # Frame i is set at the time of key i as Blender holds it (i / FPS
        # seconds in single precision, times FPS), not on the whole frame:
        # a take that moves far from frame to frame would show the
        # difference.
        keys = sorted({k.co[0] for c in armature.animation_data.action.fcurves
                       for k in c.keyframe_points})
        for frame in (int(f) for f in frames.split(",") if f):
            at = min(keys, key=lambda k: abs(k - frame))
            scene.frame_set(math.floor(at), subframe=at - math.floor(at))
            result["frames"][str(frame)] = [
                gltf_axes(armature.matrix_world @ armature.pose.bones[b.name].head) for b in bones]
    with open(out, "w", encoding="utf-8") as file:
        json.dump(result, file)


main()
