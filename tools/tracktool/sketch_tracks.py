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
import sys

# Time limits of the time trial and race laps, per track (tuning defaults).
TIME = [90, 150, 90, 90, 90, 90, 90, 150, 75, 75, 75, 65, 125, 140, 145, 110, 130, 140]
LAPS = [1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 2, 1, 3, 2, 3]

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
    level = n / 17.0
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
    spacing = 24.0 - 6.0 * n / 17.0
    count = max(12, round(target / spacing))
    step = len(dense) / count
    ctrl = [dense[int(round(i * step)) % 720] for i in range(count)]
    width = 15.0 - 4.5 * n / 17.0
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
        surfaces.append({"from": a, "to": round(a + count * (0.10 + 0.08 * n / 17.0), 1), "material": "dirt"})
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


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets"
    os.makedirs(os.path.join(out, "tracks"), exist_ok=True)
    for n in range(18):
        with open(os.path.join(out, "tracks", "track_%02d.json" % n), "w") as f:
            json.dump(sketch(n), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
