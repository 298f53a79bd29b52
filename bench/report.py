#!/usr/bin/env python3
"""Reads the benchmark program's JSON and prints the comparison table.

Each row is one benchmark that timed ours and the peer in alternation
(bench/bench_row.h) and stored, per side, the median, quartiles, minimum and
maximum milliseconds per operation, and its output check: the largest
per-channel difference between the two pictures and their PSNR.
The table shows the median of each side with its interquartile range, the
ratio of the medians (peer / ours: above 1, ours is faster) and the check.
After the table, one line per row: "ratio <name> <peer median / our median>".
A row whose output check failed is printed as FAILED with its message, gets
no ratio, and makes the report exit with status 1.
"""
import json
import math
import sys

# Row name -> (kind, value): ">=" a target ratio, "report" no target.
TARGETS = [
    ("composite-alpha-vs-pixman-x8r8g8b8", ">=", 1.0),
    ("composite-alpha-vs-pixman-r8g8b8", "report", None),
    ("composite-opaque-vs-memcpy", ">=", 0.8),
    ("merge-with-alpha-vs-pixman", ">=", 1.0),
    ("merge-with-alpha-soft-dst-vs-pixman", "report", None),
    ("fastlinear-up2-vs-opencv-linear", ">=", 1.0),
    ("fastlinear-down2-vs-opencv-linear", ">=", 1.0),
    ("fastlinear-up137-vs-opencv-linear", ">=", 1.0),
    ("fastlinear-down073-vs-opencv-linear", ">=", 1.0),
    ("lanczos3-down2-vs-vips", ">=", 1.0),
    ("lanczos3-down073-vs-vips", ">=", 1.0),
    ("lanczos3-2threads-vs-1thread", ">=", 1.5),
    ("fastlinear-up2-vs-pixman-bilinear", "report", None),
    ("fastlinear-down2-vs-pixman-bilinear", "report", None),
    ("lanczos3-down2-vs-pixman-convolution", "report", None),
    ("cielab-down2-vs-24bit", "report", None),
    ("paint-full-zoom100-vs-memcpy", ">=", 0.5),
    ("paint-full-zoom250-vs-memcpy", "report", None),
    ("paint-64-vs-full-zoom100", ">=", 100.0),
    ("paint-64-vs-full-zoom250", ">=", 100.0),
    ("tip-build-50-aa-vs-cairo-disc-50", ">=", 0.5),
    ("file-row-scan-4k-vs-memcpy", "report", None),
    # Against a fixed budget: the peer side is that time.
    ("undo-snapshot-4k", ">=", 1.0),
    ("stroke-1800-vs-libmypaint", ">=", 1.0),
    ("pen-event-frame-1080p", ">=", 4.0),
    # The pen path with the Pen Monitor open ("ours") against closed.
    ("monitor-overhead", ">=", 0.95),
]


def base_name(name):
    """The row name without the suffixes the library adds
    ("/iterations:1", "/repeats:3", ...)."""
    return name.split("/")[0]


def load(path):
    with open(path) as f:
        data = json.load(f)
    rows, failed, resident = {}, {}, {}
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = base_name(b.get("run_name", b["name"]))
        if b.get("error_occurred"):
            failed[name] = b.get("error_message", "failed")
        elif "extra_pct" in b:
            resident[name] = b
        elif "ours_median" in b or "check_only" in b:
            rows[name] = b  # with repetitions, the last one
    return rows, failed, resident


def ms(v):
    """Milliseconds with four significant digits."""
    if v >= 100:
        return f"{v:.0f}"
    if v >= 10:
        return f"{v:.1f}"
    if v >= 1:
        return f"{v:.2f}"
    return f"{v:.4f}" if v >= 0.01 else f"{v:.2g}"


def check_text(b):
    if "check_max_diff" not in b:
        return "checked"
    psnr = b["check_psnr"]
    text = f"max {b['check_max_diff']:.0f}"
    if b.get("check_margin", 0) > 0 and b["check_max_diff_edges"] > b["check_max_diff"]:
        text += f" (edges {b['check_max_diff_edges']:.0f})"
    text += ", equal" if psnr >= 99 else f", {psnr:.1f} dB"
    return text


def target_text(kind, value, ratio):
    if kind == "report":
        return "report"
    return f">= {value:g} ({'met' if ratio >= value else 'NOT met'})"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: report.py <benchmark JSON>")
    rows, failed, resident = load(sys.argv[1])
    targets = {t[0]: t[1:] for t in TARGETS}
    order = [t[0] for t in TARGETS]
    names = [n for n in order if n in rows or n in failed]
    names += sorted((set(rows) | set(failed)) - set(order))

    head = ("row", "ours ms (IQR)", "peer ms (IQR)", "n", "ratio", "output check", "target")
    table, ratios = [], []
    for n in names:
        if n in failed:
            table.append((n, "-", "-", "-", "-", "FAILED", "-"))
            continue
        b = rows[n]
        if "check_only" in b:
            table.append((n, "-", "-", "-", "-", check_text(b), "not timed"))
            continue
        o, p = b["ours_median"], b["peer_median"]
        ratio = p / o if o > 0 else math.inf
        kind, value = targets.get(n, ("report", None))
        side = lambda s: f"{ms(b[s + '_median'])} ({ms(b[s + '_q1'])}-{ms(b[s + '_q3'])})"
        peer = side("peer") if b["peer_max"] > b["peer_min"] else f"{ms(p)} (fixed)"
        table.append((n, side("ours"), peer, f"{b['samples']:.0f}", f"{ratio:.2f}", check_text(b),
                      target_text(kind, value, ratio)))
        ratios.append((n, ratio))

    widths = [max(len(head[i]), *(len(r[i]) for r in table)) if table else len(head[i]) for i in range(len(head))]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table:
        print(line(r))
    print()
    for n, r in ratios:
        print(f"ratio {n} {r:.4f}")
    for name, b in sorted(resident.items()):
        print(f"resident {name} canvas {b['canvas_MiB']:.1f} MiB, with 30 snapshots "
              f"{b['with_30_snapshots_MiB']:.1f} MiB ({b['extra_pct']:+.1f} %)")
    for n in names:
        if n in failed:
            print(f"FAILED {n}: {failed[n]}", file=sys.stderr)
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    try:
        main()
    except BrokenPipeError:  # the reader (head, grep -m) stopped early
        sys.exit(0)
