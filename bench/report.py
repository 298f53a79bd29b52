#!/usr/bin/env python3
"""Reads Google Benchmark JSON and prints the comparison table.

A row <name> is the pair of benchmarks <name>/ours and <name>/peer from the
same run. Each side's time is the fastest of its repetitions (wall clock):
the machine may be busy, and the minimum is the least disturbed figure. The rows in MEDIAN_ROWS take the
median instead.
After the table, one line per row: "ratio <name> <peer time / our time>".
"""
import json
import sys

# Row name -> (kind, value): ">=" a target ratio, "stretch" a stretch goal
# (also >=), "report" no target.
TARGETS = [
    ("composite-alpha-vs-pixman-r8g8b8", ">=", 1.0),
    ("composite-alpha-vs-pixman-x8r8g8b8", "stretch", 0.5),
    ("composite-opaque-vs-memcpy", ">=", 0.8),
    ("merge-with-alpha-vs-pixman", ">=", 1.0),
    ("fastlinear-up2-vs-pixman-bilinear", ">=", 1.0),
    ("fastlinear-down2-vs-pixman-bilinear", ">=", 1.0),
    ("lanczos3-down2-vs-pixman-convolution", "report", None),
    ("lanczos3-2threads-vs-1thread", ">=", 1.7),
    ("cielab-down2-vs-24bit", "report", None),
    ("paint-full-zoom100-vs-memcpy", ">=", 0.5),
    ("paint-full-zoom250-vs-memcpy", "report", None),
    ("paint-64-vs-full-zoom100", ">=", 100.0),
    ("paint-64-vs-full-zoom250", ">=", 100.0),
    ("tip-build-50-aa-vs-cairo-disc-50", ">=", 0.5),
    ("file-row-scan-4k-vs-memcpy", "report", None),
    # Against a fixed budget: the peer side only reports that time.
    ("undo-snapshot-4k", ">=", 1.0),
    ("stroke-1800-vs-libmypaint", ">=", 1.0),
    ("pen-event-frame-1080p", ">=", 4.0),
]

# Rows judged on the median of their repetitions rather than the fastest: a
# stroke or a frame is what the user waits for every time, not at best.
MEDIAN_ROWS = {"stroke-1800-vs-libmypaint", "pen-event-frame-1080p"}

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def row_side(name):
    """"<row>/ours" or "<row>/peer" from a benchmark name, dropping the
    suffixes the library adds ("/real_time", "/threads:2", ...); None for
    benchmarks that are not one side of a row."""
    parts = name.split("/")
    for i in range(len(parts) - 1, 0, -1):
        if parts[i] in ("ours", "peer"):
            return "/".join(parts[: i + 1])
    return None


def load(path):
    with open(path) as f:
        data = json.load(f)
    times = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        name = row_side(b.get("run_name", b["name"]))
        if name is None:
            continue
        times.setdefault(name, []).append(b["real_time"] * TO_MS[b.get("time_unit", "ns")])
    best = {}
    for name, ms in times.items():
        ms.sort()
        if name.rsplit("/", 1)[0] in MEDIAN_ROWS:
            mid = len(ms) // 2
            best[name] = ms[mid] if len(ms) % 2 else (ms[mid - 1] + ms[mid]) / 2
        else:
            best[name] = ms[0]
    return best


def resident(path):
    """The last run of each benchmark that reports resident memory
    (counters canvas_MiB, with_30_snapshots_MiB, extra_pct)."""
    with open(path) as f:
        data = json.load(f)
    found = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") == "iteration" and "extra_pct" in b:
            found[b.get("run_name", b["name"])] = b
    return found


def target_text(kind, value, ratio):
    if kind == "report":
        return "report"
    met = "met" if ratio >= value else "NOT met"
    prefix = "stretch >= " if kind == "stretch" else ">= "
    return f"{prefix}{value:g} ({met})"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: report.py <benchmark JSON>")
    best = load(sys.argv[1])
    known = [t[0] for t in TARGETS]
    rows = [n for n in known if f"{n}/ours" in best and f"{n}/peer" in best]
    others = sorted({k.rsplit("/", 1)[0] for k in best if k.endswith("/ours")} - set(known))
    rows += [n for n in others if f"{n}/peer" in best]
    targets = {t[0]: t[1:] for t in TARGETS}

    table = []
    for n in rows:
        ours, peer = best[f"{n}/ours"], best[f"{n}/peer"]
        ratio = peer / ours if ours > 0 else float("inf")
        kind, value = targets.get(n, ("report", None))
        table.append((n, f"{ours:.3f}", f"{peer:.3f}", f"{ratio:.2f}", target_text(kind, value, ratio), ratio))

    head = ("row", "ours (ms)", "peer (ms)", "ratio", "target")
    widths = [max(len(head[i]), *(len(r[i]) for r in table)) if table else len(head[i]) for i in range(5)]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table:
        print(line(r[:5]))
    print()
    for r in table:
        print(f"ratio {r[0]} {r[5]:.4f}")
    for name, b in sorted(resident(sys.argv[1]).items()):
        print(f"resident {name} canvas {b['canvas_MiB']:.1f} MiB, with 30 snapshots "
              f"{b['with_30_snapshots_MiB']:.1f} MiB ({b['extra_pct']:+.1f} %)")


if __name__ == "__main__":
    main()
