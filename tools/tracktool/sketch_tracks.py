#!/usr/bin/env python3
"""First sketch of the eighteen track descriptions.

Writes the hand-tunable part of assets/tracks/track_NN.json (centre line,
surfaces, ramps, room, decoration, props, obstacles). The poses derived from
it (start grid, finish and half-lap lines, checkpoint walls) are added by
`torquella_tracktool author`. Run once per design change; after that the
JSON files are the source and may be edited by hand.

Usage: sketch_tracks.py ASSET_DIR
"""
import json
import math
import os
import re
import sys


GAME_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "game_data")


def read_game_data(name):
    with open(os.path.join(GAME_DATA, name)) as f:
        return f.read()


# The game's own track count and per-track table.
TRACK_COUNT = int(re.search(r"kTrackCount = (\d+);", read_game_data("GameCounts.h")).group(1))


def track_rules():
    """Laps and time limits per track, read from the game's own table."""
    path = os.path.join(GAME_DATA, "TrackRules.h")
    text = read_game_data("TrackRules.h")
    start = text.index("kTrackRules[")
    body = text[text.index("{", start) + 1:text.index("};", start)]
    rows = [tuple(int(v) for v in row) for row in re.findall(r"\{\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\}", body)]
    if len(rows) != TRACK_COUNT:
        sys.exit("%s: expected %d rows of laps, seconds and reward, found %d" % (path, TRACK_COUNT, len(rows)))
    return [r[0] for r in rows], [r[1] for r in rows]


# Race laps and time limits of the time trial, per track (tuning defaults).
LAPS, TIME = track_rules()

# Per place: name, place, floor, walls, road material, road colour, outdoor.
ROOMS = [
    ("Kitchen Tiles", "kitchen", "#d9d4c7", "#f1e6c8", "tiles", "#8d8f96", False),
    ("Living Room Rug", "living room", "#9b6b43", "#d9c9a8", "rug", "#a3403a", False),
    ("Garden Path", "garden", "#5f8f3e", "#9cc8e8", "paving", "#9a9384", True),
    ("Bathroom Splash", "bathroom", "#e4eef2", "#bcd9e2", "tiles", "#7fa7b5", False),
    ("Kids' Bedroom", "bedroom", "#7aa0c8", "#f3d7e0", "carpet", "#4f6fa8", False),
    ("Garage Oil", "garage", "#7b7d80", "#a9aaa6", "concrete", "#55575b", False),
    ("Hallway Dash", "hallway", "#a07a52", "#e3dccb", "parquet", "#6a4b33", False),
    ("Dining Table Tour", "dining room", "#8a5a3a", "#e7d2b0", "tablecloth", "#b9423d", False),
    ("Attic Beams", "attic", "#8e7357", "#b59f80", "planks", "#6b5440", False),
    ("Laundry Loop", "laundry", "#cfd6d8", "#9fb9c7", "lino", "#5e7e8c", False),
    ("Patio Stones", "patio", "#a59c8c", "#a7d2ef", "stone", "#7b7468", True),
    ("Study Desk", "study", "#4f3a2c", "#c9b793", "leather", "#2f4a3a", False),
    ("Playroom Blocks", "playroom", "#e6c15a", "#a6d9c2", "foam", "#d1553c", False),
    ("Greenhouse Run", "greenhouse", "#6d5a3f", "#c8e6c0", "boards", "#8b7a5a", True),
    ("Basement Depths", "basement", "#5d5f63", "#7f7a70", "concrete", "#44464a", False),
    ("Poolside Sprint", "poolside", "#e3d6b8", "#9fd4f0", "deck", "#9b7650", True),
    ("Rooftop Terrace", "roof terrace", "#b4683f", "#a5cdf0", "terracotta", "#8f4e32", True),
    ("Grand House Tour", "whole house and garden", "#6b9a45", "#a9d3ee", "asphalt", "#5a5c60", True),
]

# Big household things beside the road, per place: name, shape, size
# (across, up, along the road), colour. The cars are toys, so a mug is a
# tower.
ITEMS = [
    [("Fridge", "box", [12, 34, 12], "#e8ecef"), ("Cereal Box", "box", [4, 14, 10], "#f2a33a"), ("Mug", "cylinder", [7, 8, 7], "#3a7bd5")],
    [("Sofa Arm", "box", [10, 12, 14], "#5c6f8a"), ("Cushion", "box", [8, 3, 8], "#d9a441"), ("Lamp Stand", "cylinder", [3, 30, 3], "#c9c2b0")],
    [("Flower Pot", "cylinder", [8, 8, 8], "#b8643c"), ("Garden Gnome", "cylinder", [4, 10, 4], "#d04030"), ("Watering Can", "box", [6, 6, 10], "#4f9a58")],
    [("Bath Tub", "box", [12, 10, 14], "#f4f6f8"), ("Soap", "box", [5, 2, 8], "#f2b8d0"), ("Rubber Duck", "sphere", [5, 5, 5], "#f5d020")],
    [("Toy Box", "box", [10, 9, 12], "#e05a5a"), ("Teddy", "sphere", [8, 8, 8], "#a0703e"), ("Bed Leg", "cylinder", [3, 14, 3], "#8a6a48")],
    [("Oil Drum", "cylinder", [7, 10, 7], "#2f6fd0"), ("Tool Box", "box", [8, 5, 12], "#c83b2f"), ("Tyre", "cylinder", [9, 3, 9], "#222222")],
    [("Shoe", "box", [5, 4, 12], "#3b2a1e"), ("Umbrella Stand", "cylinder", [5, 12, 5], "#707a80"), ("Coat Rack", "cylinder", [2, 34, 2], "#6a4b33")],
    [("Plate", "cylinder", [12, 1, 12], "#f4f4f4"), ("Glass", "cylinder", [5, 9, 5], "#bfe3f2"), ("Candle", "cylinder", [2, 10, 2], "#f7e9c8")],
    [("Old Trunk", "box", [10, 8, 14], "#6b4a2b"), ("Rocking Horse", "box", [4, 10, 12], "#d2b48c"), ("Beam Post", "box", [4, 40, 4], "#7a5c3e")],
    [("Washing Machine", "box", [12, 16, 12], "#f0f0f0"), ("Basket", "cylinder", [9, 7, 9], "#c9a66b"), ("Detergent", "box", [5, 9, 7], "#4fb0e0")],
    [("Planter", "box", [8, 6, 14], "#8d6e4f"), ("Barbecue", "cylinder", [8, 12, 8], "#303030"), ("Deck Chair", "box", [8, 8, 12], "#4a90c0")],
    [("Book Stack", "box", [8, 10, 12], "#a0302a"), ("Pencil Cup", "cylinder", [4, 7, 4], "#2f4f7f"), ("Desk Lamp", "cylinder", [3, 24, 3], "#d0d0d0")],
    [("Block Tower", "box", [6, 18, 6], "#2f8fd0"), ("Ball", "sphere", [9, 9, 9], "#e04a8a"), ("Toy Crate", "box", [9, 7, 12], "#f2c230")],
    [("Seed Tray", "box", [10, 2, 14], "#5a3e26"), ("Tomato Plant", "cylinder", [6, 16, 6], "#3d7a2a"), ("Pot Stack", "cylinder", [7, 9, 7], "#b8643c")],
    [("Boiler", "cylinder", [10, 28, 10], "#b0b4b8"), ("Paint Can", "cylinder", [5, 6, 5], "#d8d04a"), ("Crate Pile", "box", [10, 10, 12], "#8a6a48")],
    [("Sun Lounger", "box", [8, 4, 14], "#f0f0f0"), ("Float Ring", "cylinder", [9, 2, 9], "#f26b1d"), ("Parasol", "cylinder", [2, 26, 2], "#e0e0e0")],
    [("Chimney", "box", [10, 24, 10], "#9a4a32"), ("Aerial", "cylinder", [1, 30, 1], "#a0a0a0"), ("Roof Tiles", "box", [10, 3, 14], "#8f4e32")],
    [("Garden Shed", "box", [14, 18, 14], "#9a5a3a"), ("Wheelbarrow", "box", [6, 5, 10], "#d04030"), ("Bird Bath", "cylinder", [6, 8, 6], "#c0c0c0")],
]

# Average autopilot speed assumed when sizing, m/s, and the share of the time
# limit a lap should take. Tuned from the validation run's lap table.
SPEED = [19.4, 19.9, 19.5, 19.5, 19.3, 19.1, 19.1, 19.7, 18.7, 18.8, 18.5, 17.9, 19.3, 19.2, 19.1, 18.2, 18.9, 19.3]


def shade(hexcol, f):
    """Darker by factor f, so pale floors stand apart from the road."""
    v = int(hexcol[1:], 16)
    r, g, b = (v >> 16) & 255, (v >> 8) & 255, v & 255
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


def share(n):
    # Multi-lap tracks sit low in the window so races stay short.
    return 0.57 if LAPS[n] >= 3 else 0.68


def shape(n):
    """Harmonics of the radius: (k, amplitude, phase) and the x/z stretch."""
    rnd = (n * 7919) % 97 / 97.0
    harm = []
    level = n / (TRACK_COUNT - 1.0)
    harm.append((2, 0.10 + 0.10 * level, rnd * 6.28))
    harm.append((3, 0.04 + 0.12 * level, 1.3 + n))
    if n >= 5:
        harm.append((4 + n % 2, 0.02 + 0.05 * level, 0.7 * n))
    if n >= 11:
        harm.append((6, 0.02 + 0.02 * level, 2.1 * n))
    stretch = 1.0 + 0.25 * ((n % 4) / 3.0)
    return harm, stretch


def radius(theta, harm):
    return 1.0 + sum(a * math.cos(k * theta + ph) for k, a, ph in harm)


def loop_points(n, m):
    harm, stretch = shape(n)
    pts = []
    for i in range(m):
        th = -2 * math.pi * i / m  # clockwise seen from above
        r = radius(th, harm)
        pts.append((r * math.cos(th) * stretch, r * math.sin(th)))
    return pts


def curvature(pts, i):
    m = len(pts)
    a, b, c = pts[(i - 1) % m], pts[i], pts[(i + 1) % m]
    h1 = math.atan2(b[1] - a[1], b[0] - a[0])
    h2 = math.atan2(c[1] - b[1], c[0] - b[0])
    d = (h2 - h1 + math.pi) % (2 * math.pi) - math.pi
    return d / max(1e-6, math.dist(a, c) / 2)


def length(pts):
    return sum(math.dist(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts)))


def sketch(n):
    name, place, floor, wall, road, roadcol, outdoor = ROOMS[n]
    target = TIME[n] * share(n) * SPEED[n]
    dense = loop_points(n, 720)
    scale = target / length(dense)
    dense = [(x * scale, z * scale) for x, z in dense]
    # Start where the loop is straightest, heading +z from the origin.
    k = min(range(len(dense)), key=lambda i: sum(abs(curvature(dense, (i + j) % 720)) for j in range(-12, 13)))
    ox, oz = dense[k]
    nx, nz = dense[(k + 1) % 720]
    heading = math.atan2(nx - ox, nz - oz)
    cs, sn = math.cos(heading), math.sin(heading)
    dense = dense[k:] + dense[:k]
    dense = [((x - ox) * cs - (z - oz) * sn, (x - ox) * sn + (z - oz) * cs) for x, z in dense]
    # Resample to control points about 22 m apart (closer on hard tracks).
    spacing = 24.0 - 6.0 * n / (TRACK_COUNT - 1.0)
    count = max(12, round(target / spacing))
    step = len(dense) / count
    ctrl = [dense[int(round(i * step)) % 720] for i in range(count)]
    width = 15.0 - 4.5 * n / (TRACK_COUNT - 1.0)
    hills = 0.0 if n < 6 else 2.0 + 6.0 * (n - 6) / 11.0
    pts = []
    for i, (x, z) in enumerate(ctrl):
        th = 2 * math.pi * i / count
        h = 0.0
        if hills > 0:
            # Hills away from the start straight; the grid stays level.
            h = hills * max(0.0, math.sin(th * (1 + n % 3))) ** 2 * min(1.0, min(i, count - i) / 3.0)
        kappa = curvature(ctrl, i)
        bank = max(-12.0, min(12.0, kappa * 260.0)) if n >= 3 else 0.0
        w = width * (1.0 + 0.12 * math.cos(3 * th + n)) if n >= 8 else width
        pts.append([round(x, 2), round(z, 2), round(w, 2), round(h, 2), round(bank, 1)])
    pts[0][4] = pts[1][4] = pts[-1][4] = 0.0

    def straightest(lo, hi):
        cand = range(int(lo * count), int(hi * count))
        return min(cand, key=lambda i: abs(curvature(ctrl, i)) + abs(curvature(ctrl, i + 1)))

    surfaces = []
    expect_dirt = n in (2, 5, 7, 9, 10, 12, 13, 14, 15, 16, 17)
    if expect_dirt:
        a = round(count * (0.55 + 0.05 * (n % 3)), 1)
        surfaces.append({"from": a, "to": round(a + count * (0.10 + 0.08 * n / (TRACK_COUNT - 1.0)), 1), "material": "dirt"})
        if n >= 13:
            b = round(count * 0.22, 1)
            surfaces.append({"from": b, "to": round(b + count * 0.07, 1), "material": "dirt"})
    ramps = []
    nramps = 0 if n < 4 else (1 if n < 10 else (2 if n < 14 else 3))
    for r in range(nramps):
        i = straightest(0.15 + 0.8 * r / max(1, nramps), 0.15 + 0.8 * (r + 1) / max(1, nramps) - 0.05)
        ramps.append({"at": i + 0.2, "length": 7.0 + n * 0.2, "height": round(0.8 + 0.06 * n, 2)})

    rnd = lambda i: ((n * 131 + i * 977) % 1000) / 1000.0
    xs = [p[0] for p in pts]
    zs = [p[1] for p in pts]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    span = max(max(xs) - min(xs), max(zs) - min(zs))
    room = round(span + 160.0)
    furniture = []
    pieces = {
        False: [("Table", [30, 14, 18], "#7a4e2d"), ("Chair", [10, 18, 10], "#8c5a34"), ("Cupboard", [40, 40, 14], "#d8c6a0"),
                ("Sofa", [44, 16, 18], "#5c6f8a"), ("Shelf", [34, 48, 10], "#a07850"), ("Box", [16, 12, 16], "#c8a46a")],
        True: [("Hedge", [40, 12, 12], "#3d6b2a"), ("Tree", [14, 50, 14], "#4d7a30"), ("Bench", [26, 8, 10], "#8a6a48"),
               ("Shed", [40, 30, 30], "#9a5a3a"), ("Pot", [10, 10, 10], "#b8643c"), ("Rock", [18, 10, 16], "#8d8d86")],
    }[outdoor]
    hx, hz = (max(xs) - min(xs)) / 2, (max(zs) - min(zs)) / 2
    for i in range(8):
        nm, size, col = pieces[i % len(pieces)]
        # Round the outside of the track's bounding box, clear of the road.
        clear = 30.0 + max(size[0], size[2]) / 2
        t = (i + 0.5 * rnd(i)) / 8.0
        edge, f = int(t * 4), (t * 4) % 1.0
        if edge == 0:
            px, pz = cx - hx + 2 * hx * f, cz + hz + clear
        elif edge == 1:
            px, pz = cx + hx + clear, cz + hz - 2 * hz * f
        elif edge == 2:
            px, pz = cx + hx - 2 * hx * f, cz - hz - clear
        else:
            px, pz = cx - hx - clear, cz - hz + 2 * hz * f
        furniture.append({"name": f"{nm} {i}", "shape": "cylinder" if nm in ("Tree", "Pot") else "box",
                          "position": [round(px, 1), size[1] / 2, round(pz, 1)], "yaw": round(rnd(i + 9) * 90, 1),
                          "size": size, "color": col})
    decoration = []
    for i in range(6):
        nm, shp, size, col = ITEMS[n][i % 3]
        side = 1 if i % 2 == 0 else -1
        decoration.append({"name": f"{nm} {i}", "shape": shp, "at": round(count * (i + 0.5) / 6.0, 2),
                           "offset": round(side * (width / 2 + 3.0 + size[0] / 2.0), 2), "size": size, "color": col})
    for i in range(4):
        at = round(count * (0.1 + 0.22 * i) + 0.5, 2)
        side = 1 if i % 2 == 0 else -1
        decoration.append({"name": f"Flag {i}%billboard", "shape": "box", "at": at,
                           "offset": round(side * (width / 2 + 4.0), 2), "size": [0.3, 6.0, 3.0],
                           "color": "#f2c230" if i % 2 else "#3a7bd5"})
    decoration.append({"name": "Puddle%water", "shape": "box",
                       "at": round(count * 0.4, 2), "offset": round(width / 2 + 9.0, 2), "size": [8.0, 0.1, 12.0],
                       "color": "#6fb6e3"})
    decoration.append({"name": "Finish Arch", "shape": "box", "at": 0.0, "offset": round(width / 2 + 1.5, 2),
                       "size": [0.8, 7.0, 0.8], "color": "#f4f4f4"})
    decoration.append({"name": "Finish Arch Post", "shape": "box", "at": 0.0, "offset": round(-width / 2 - 1.5, 2),
                       "size": [0.8, 7.0, 0.8], "color": "#f4f4f4"})
    props = []
    for i in range(3 + n // 4):
        at = round(count * (0.3 + 0.6 * rnd(i + 20)), 2)
        side = 1 if i % 2 else -1
        props.append({"name": f"Crate {i}%physics", "shape": "box", "at": at,
                      "offset": round(side * (width / 2 - 1.3), 2), "lift": 0.0, "size": [0.7, 0.7, 0.7],
                      "color": "#c98f4a"})
    if n >= 6:
        props.append({"name": "Paper Sign%physics%billboard", "shape": "box", "at": round(count * 0.75, 2),
                      "offset": round(-(width / 2 - 0.8), 2), "size": [0.2, 1.0, 0.8], "color": "#ffffff"})
    obstacles = []
    for i in range(4 + n // 3):
        at = round(count * (0.12 + 0.8 * i / (4 + n // 3)) + 0.3, 2)
        side = 1 if i % 2 else -1
        obstacles.append({"name": f"Cone {i}", "shape": "cylinder", "at": at,
                          "offset": round(side * (width / 2 - 1.4), 2), "size": [0.8, 1.2, 0.8], "color": "#f26b1d"})
    more_props, shuttles = moving_props(n, ctrl, pts, width, count, room, cx, cz, furniture, outdoor, ramps, obstacles,
                                        decoration)
    props += more_props
    obstacles += shuttles
    free_ramps = []
    for i in (straightest(0.3, 0.5), straightest(0.7, 0.9)):
        free_ramps.append({"at": i + 0.4, "length": 8.0, "height": 1.4, "widthScale": 0.5,
                           "offset": round(width / 4, 2)})

    return {
        "index": n,
        "name": name,
        "place": place,
        "expectDirt": expect_dirt,
        "room": {"floorColor": shade(floor, 0.72), "wallColor": wall, "floorMaterial": "grass" if outdoor else "floor",
                 "size": room, "wallHeight": 80.0, "outdoor": outdoor, "furniture": furniture},
        "road": {"material": road, "color": roadcol, "dirtColor": "#8a6a44", "kerbColor": "#e0e0e0"},
        "centreLine": pts,
        "surfaces": surfaces,
        "barriers": {"height": 0.7, "color": "#d23c32" if n % 2 == 0 else "#f0f0f0", "gaps": []},
        "ramps": ramps,
        "decoration": decoration,
        "props": props,
        "obstacles": obstacles,
        "freeRide": {"ramps": free_ramps},
    }


def heading(ctrl, i):
    """Unit direction of the road at control point i (towards i + 1)."""
    m = len(ctrl)
    a, b = ctrl[(i - 1) % m], ctrl[(i + 1) % m]
    d = math.dist(a, b) or 1.0
    return ((b[0] - a[0]) / d, (b[1] - a[1]) / d)


def road_distance(pt, dense):
    return min(math.dist(pt, q) for q in dense[::4])


def open_spots(n, ctrl, width, room, cx, cz, furniture, clearance, count, spread, salt):
    """Spots on the floor at least `clearance` metres beyond the road's edge
    (past the household items beside it), clear of the furniture and the
    walls, `spread` metres apart."""
    dense = []
    for i in range(len(ctrl)):
        a, b = ctrl[i], ctrl[(i + 1) % len(ctrl)]
        for k in range(8):
            dense.append((a[0] + (b[0] - a[0]) * k / 8, a[1] + (b[1] - a[1]) * k / 8))
    half = room / 2 - 12 - clearance
    cands = []
    step = 9.0
    gx = -half
    while gx <= half:
        gz = -half
        while gz <= half:
            cands.append((cx + gx, cz + gz))
            gz += step
        gx += step
    key = lambda q: ((int(q[0] * 7) * 73856093) ^ (int(q[1] * 7) * 19349663) ^ (n * 83492791 + salt)) % 1000003
    out = []
    for q in sorted(cands, key=key):
        if road_distance(q, dense) < width / 2 + 1.5 + clearance:
            continue
        blocked = False
        for f in furniture:
            fx, fz = f["position"][0], f["position"][2]
            r = math.hypot(f["size"][0], f["size"][2]) / 2 + clearance + 2
            if math.dist(q, (fx, fz)) < r:
                blocked = True
        if blocked or any(math.dist(q, o) < spread for o in out):
            continue
        out.append(q)
        if len(out) == count:
            break
    return out


def moving_props(n, ctrl, pts, width, count, room, cx, cz, furniture, outdoor, ramps, obstacles, decoration):
    """Props that move or react by themselves: balls roaming the rooms,
    hopping balls and windmills in the gardens, toys launched off the
    furniture, fences that fall as the player passes, a shortcut sign and a
    shortcut ramp that appear ahead; and the shuttles of the time trial."""
    rnd = lambda i: ((n * 389 + i * 613) % 1000) / 1000.0
    props, shuttles = [], []
    palette = ["#e94f37", "#3f88c5", "#f6ae2d", "#44bba4", "#9b5de5", "#f15bb5"]

    if not outdoor:
        for i, (x, z) in enumerate(open_spots(n, ctrl, width, room, cx, cz, furniture, 16.0, 2 + n % 2, 60.0, 1)):
            d = round(2.4 + 1.2 * rnd(i), 2)
            props.append({"name": f"Toy Ball {i}", "shape": "sphere", "position": [round(x, 1), d / 2 + 0.05, round(z, 1)],
                          "size": [d, d, d], "color": palette[(n + i) % len(palette)],
                          "behaviour": {"kind": "roaming", "speed": 6 + (n + i) % 3, "mass": 2.0}})
        if n % 3 == 1:
            f = furniture[(n // 3) % len(furniture)]
            fx, fy, fz = f["position"][0], f["size"][1], f["position"][2]
            vx = 5 if cx > fx else -5
            vz = 5 if cz > fz else -5
            props.append({"name": "Toy Truck", "shape": "box", "position": [fx, fy + 0.5, fz], "size": [1.4, 0.9, 2.2],
                          "color": "#e63946", "behaviour": {"kind": "launched", "velocity": [vx, 5, vz], "mass": 1.0}})
    else:
        for i, (x, z) in enumerate(open_spots(n, ctrl, width, room, cx, cz, furniture, 16.0, 4, 30.0, 2)):
            d = round(1.4 + 0.6 * rnd(i + 5), 2)
            props.append({"name": f"Garden Ball {i}", "shape": "sphere", "position": [round(x, 1), d / 2 + 1.0, round(z, 1)],
                          "size": [d, d, d], "color": palette[(n + 2 * i) % len(palette)],
                          "behaviour": {"kind": "hopping", "mass": 1.0}})
        spots = open_spots(n, ctrl, width, room, cx, cz, furniture, 18.0, 1, 0.0, 3)
        for (x, z) in spots:
            props.append({"name": "Windmill Post", "shape": "box", "position": [round(x, 1), 7.0, round(z, 1)],
                          "size": [0.8, 14.0, 0.8], "color": "#f4f1de"})
            for k, roll in enumerate((0.0, 90.0)):
                props.append({"name": f"Windmill Sail {k}", "shape": "box", "position": [round(x, 1), 13.0, round(z - 0.8, 1)],
                              "roll": roll, "size": [1.2, 14.0, 0.3], "color": "#e07a5f" if k else "#f2cc8f",
                              "behaviour": {"kind": "spinner"}})

    # Places along the road for the rest: level, unbanked, clear of the
    # start, the jumps, the cones and each other.
    taken = ([(r["at"], 2.5) for r in ramps] + [(o["at"], 1.2) for o in obstacles if "at" in o] +
             [(o["at"], 1.0) for o in decoration if "at" in o])

    def road_spot(lo, hi, need, low):
        """First fitting control point in [lo, hi) of the lap, else anywhere.
        `low`: the road lies on the floor there (for things beside it)."""
        for rng in (range(int(lo * count), int(hi * count)), range(count)):
            for i in rng:
                if i < 4 or i > count - 4:
                    continue
                p, q = pts[i], pts[(i + 1) % count]
                if abs(p[4]) > 4.5 or abs(q[4]) > 4.5 or abs(p[3] - q[3]) > 0.5:
                    continue
                if low and max(p[3], q[3]) > 1.0:
                    continue
                if any(abs(i + 0.5 - t) < keep for t, keep in taken):
                    continue
                if need and not need(i):
                    continue
                taken.append((i + 0.5, 2.0))
                return i
        return None

    def before(i, metres):
        """Control-point parameter `metres` before point i + 0.5."""
        u, left = i + 0.5, metres
        while left > 0 and u > 1:
            seg = math.dist(ctrl[int(u) - 1], ctrl[int(u) % count])
            take = min(left, (u - int(u)) * seg if u != int(u) else seg)
            u -= take / seg
            left -= take
        return round(u, 2)

    straight = lambda i: abs(curvature(ctrl, i)) < 0.015 and abs(curvature(ctrl, i + 1)) < 0.015
    if n >= 2:
        for k in range(1 + (n >= 9)):
            i = road_spot(0.25 + 0.4 * k, 0.6 + 0.35 * k, straight, True)
            if i is None:
                continue
            side = 1 if (n + k) % 2 else -1
            w = pts[i][2]
            props.append({"name": f"Falling Fence {k}", "shape": "box", "at": i + 0.5,
                          "offset": round(side * (w / 2 + 1.6), 2), "lift": 0.2, "roll": 18.0 * side,
                          "size": [0.25, 3.2, 6.0], "color": "#c9a227",
                          "behaviour": {"kind": "fallingFence", "mass": 3.0,
                                        "trigger": {"at": before(i, 22.0), "size": [round(w + 4, 1), 4.0, 2.0]}}})
    if n % 2 == 1:
        i = road_spot(0.3, 0.9, straight, True)
        if i is not None:
            side = -1 if n % 4 == 1 else 1
            w = pts[i][2]
            props.append({"name": "Shortcut Sign", "shape": "box", "at": i + 0.5, "offset": round(side * (w / 2 + 3.5), 2),
                          "size": [4.0, 3.5, 0.3], "color": "#ffd60a",
                          "behaviour": {"kind": "revealed", "trigger": {"at": before(i, 30.0), "size": [round(w + 4, 1), 4.0, 2.0]}}})
    if n in (5, 9, 12, 14, 16):
        i = road_spot(0.35, 0.9, straight, False)
        if i is not None:
            side = 1 if n % 3 else -1
            w = pts[i][2]
            props.append({"name": "Shortcut Ramp", "shape": "ramp", "at": i + 0.5, "offset": round(side * (w / 2 - 2.0), 2),
                          "size": [3.0, 0.9, 6.0], "color": "#fb8500",
                          "behaviour": {"kind": "revealed", "trigger": {"at": before(i, 35.0), "size": [round(w + 4, 1), 4.0, 2.0]}}})

    # Shuttles cross the road where it runs along a world axis, so the
    # barriers are their end stops.
    def along_axis(i):
        hx, hz = heading(ctrl, i)
        return abs(hz) > 0.8 or abs(hx) > 0.8

    for k in range(1 + (n >= 9)):
        i = road_spot(0.2 + 0.35 * k, 0.55 + 0.4 * k, along_axis, False)
        if i is None:
            continue
        hx, hz = heading(ctrl, i)
        d = 1.8
        shuttles.append({"name": f"Shuttle Ball {k}", "shape": "sphere", "at": i + 0.5,
                         "offset": round((rnd(k + 30) - 0.5) * pts[i][2] * 0.5, 2), "lift": 0.05,
                         "size": [d, d, d], "color": "#2b2d42",
                         "behaviour": {"kind": "shuttle", "speed": 6 + n % 3, "axis": "x" if abs(hz) > 0.8 else "z",
                                       "mass": 4.0}})
    return props, shuttles


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets"
    os.makedirs(os.path.join(out, "tracks"), exist_ok=True)
    for n in range(TRACK_COUNT):
        with open(os.path.join(out, "tracks", "track_%02d.json" % n), "w") as f:
            json.dump(sketch(n), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
