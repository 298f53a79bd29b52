#!/usr/bin/env python3
"""Writes a recording of a pen session for the pad's --replay: three strokes
across the view at 200 reports a second, pressure, tilt and rotation
sweeping, the barrel button held for part of the second stroke, hovering
between the strokes. Usage: pen_session.py FILE"""
import math
import sys

lines = ["vexilo-session 1",
         "0 size tick=10 keys=- cursor=300,400 width=616 height=832",
         "0 fit",
         "0 options opacity=1 size=0 erase=1"]
t = 300
for stroke in range(3):
    y0 = 150 + stroke * 200
    for i in range(260):  # 1.3 s: 0.2 s hover, 0.9 s touching, 0.2 s hover
        s = i / 200.0
        touching = 0.2 <= s < 1.1
        x = 60 + i * 2
        y = int(y0 + 40 * math.sin(s * 6))
        pressure = int(512 + 480 * math.sin(s * 7)) if touching else 0
        tx, ty = int(45 * math.sin(s * 3 + stroke)), int(-35 * math.cos(s * 2))
        rotation = int(s * 250 + stroke * 90) % 360
        flags = ["inrange"]
        if i == 0:
            flags.insert(0, "new")
        barrel = stroke == 1 and 0.6 <= s < 0.8
        if touching:
            flags += ["contact", "first"] + (["second"] if barrel else [])
        flags += ["primary", "confidence"]
        f = "+".join(flags)
        pen = "barrel" if barrel else "-"
        lines.append(f"{t} pen tick={t} keys=- cursor={x},{y} id=1 flags={f} x={x} y={y} pressure={pressure} "
                     f"rotation={rotation} tilt={tx},{ty} penflags={pen} mask=pressure+rotation+tiltx+tilty "
                     f"pointerflags={f} pixel={x},{y} time={t}")
        t += 5
    # Out of range until the next stroke.
    lines.append(f"{t} pen tick={t} keys=- cursor={x},{y} id=1 flags=primary+confidence x={x} y={y} pressure=0 "
                 f"rotation=0 tilt=0,0 penflags=- mask=pressure+rotation+tiltx+tilty time={t}")
    t += 100
lines.append(f"end {len(lines) - 1}")
with open(sys.argv[1], "w") as out:
    out.write("\n".join(lines) + "\n")
