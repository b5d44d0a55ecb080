#!/usr/bin/python3
"""Plots the difficulty curve from `parade validate --human N --band --json` and writes
the index page of docs/levels/. Usage: levels-curve.py CURVE.json OUTDIR RUNS"""
import json
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt

# What each level introduces or combines, one line each, in build order.
IDEAS = {
    1: "Tutorial: swipe left and right to the shelves, round a pile of boxes.",
    2: "Tutorial: numbered gates and piles, spawners, both rows of a shelf.",
    3: "Tutorial: swipe up for the upper rows and down again; bombs under the upper seat.",
    4: "Iron: two iron gates with a padlock across two lanes; the way round is the shelf's lane.",
    5: "Numbered gates and piles in one lane at a time; bombs at both seat heights.",
    6: "Carts that roll across when the crowd comes near; a lane divider.",
    7: "Carts, gates and dividers together on a longer road.",
    8: "Dividers beside shelves: cross before the corridor starts.",
    9: "Bombs in shelf rows; the crowd grows past a floor.",
    10: "A bigger crowd through piles of 3 and gates of 4.",
    11: "Faster, with both rows and their bombs.",
    12: "The first grand parade: everything so far, at 24 children.",
    13: "Cart crossing: iron and numbered carts roll across, some over two lanes; time the pass.",
    14: "Gatehouse: walls of three gates, each with its number; pay the fewest children.",
    15: "Breather: long shelves stocking both rows with a bomb in one; the seat picks the row.",
    16: "Bomb alley: bomb rows over every lane to climb over or duck under, between shelves.",
    17: "Spawner detours: children wait behind numbered piles; once big, only the upper rows.",
    18: "Breather, fast: divider corridors, the smaller number to go through.",
    19: "Crossroads: dividers open and close; a spawner behind a pile or a shelf.",
    20: "Tower market: 13 children ride Santa high; iron and numbered gates, upper rows only.",
    21: "Gate run: a slalom of numbered and iron gates, with walls to buy through.",
    22: "Short and fast: bombs among the shelf gifts, walls of numbers right after the bomb rows.",
    23: "Night express: carts set off at speed, dividers holding the lane until they roll.",
    24: "Grand finale: the longest road, every idea once more, the slalom twice.",
}


def lag1(outcomes):
    """The correlation of each seed's outcome with the next seed's (None if constant)."""
    x = [1.0 if c == "W" else 0.0 for c in outcomes if c in "WL"]
    if len(x) < 3:
        return None
    a, b = x[:-1], x[1:]
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    va = sum((v - ma) ** 2 for v in a)
    vb = sum((v - mb) ** 2 for v in b)
    if va == 0 or vb == 0:
        return None
    return sum((p - ma) * (q - mb) for p, q in zip(a, b)) / (va * vb) ** 0.5


def main():
    rows = json.load(open(sys.argv[1]))
    out, runs = sys.argv[2], sys.argv[3]
    rows = [r for r in rows if r.get("human_won_share") is not None]
    levels = [r["level"] for r in rows]
    share = [r["human_won_share"] for r in rows]
    low = [r["human_won_ci"][0] for r in rows]
    high = [r["human_won_ci"][1] for r in rows]
    careless = [r.get("human_won_share_careless") for r in rows]
    careful = [r.get("human_won_share_careful") for r in rows]
    band = all(v is not None for v in careless + careful)

    fig, ax = plt.subplots(figsize=(9, 4.8), dpi=110)
    if band:
        ax.fill_between(levels, careless, careful, color="#f5b041", alpha=0.3,
                        label="careless to careful (late and missed swipes x2, x0.5)")
    ax.errorbar(levels, share, yerr=[[s - l for s, l in zip(share, low)], [h - s for s, h in zip(share, high)]],
                fmt="o-", color="#c0392b", capsize=2, label="human-like bot: share won, Wilson 95 %")
    ax.axhspan(0.5, 0.8, xmin=0, xmax=1, color="#f5b7b1", alpha=0.25, lw=0)
    ax.axhline(0.95, color="#7f8c8d", ls=":", lw=1)
    ax.axhline(0.4, color="#7f8c8d", ls="--", lw=1)
    ax.set_ylim(0, 1.05)
    ax.set_xlabel("level")
    ax.set_ylabel("share of runs won")
    ax.set_xticks(levels)
    ax.legend(loc="lower left", fontsize=8)
    ax.set_title("Difficulty curve (%s human-like runs a level, seeds 1..%s)" % (runs, runs))
    fig.tight_layout()
    fig.savefig(out + "/curve.png")

    with open(out + "/README.md", "w") as f:
        f.write("# The levels\n\n")
        f.write("Made by `tools/levels-doc` (plans by `parade map`, the curve from "
                "`parade validate --human %s --band --json`, plotted with matplotlib).\n\n" % runs)
        f.write("![difficulty curve](curve.png)\n\n")
        f.write("| level | seconds | perfect bot | children | human won | 95 % | careless | careful | "
                "human children | lag-1 | plan | what it introduces or combines |\n")
        f.write("|---|---|---|---|---|---|---|---|---|---|---|---|\n")
        for r, c0, c1 in zip(rows, careless, careful):
            lag = lag1(r.get("human_outcomes") or "")
            f.write("| %d | %.0f | %s | %d | %.2f | %.2f-%.2f | %s | %s | %.1f | %s | [plan](level%02d.png) | %s |\n" % (
                r["level"], r["seconds"], r["result"], r["children"], r["human_won_share"],
                r["human_won_ci"][0], r["human_won_ci"][1],
                "%.2f" % c0 if c0 is not None else "-", "%.2f" % c1 if c1 is not None else "-",
                r["human_children"], "%+.2f" % lag if lag is not None else "-", r["level"],
                IDEAS.get(r["level"], "")))
        f.write("\nLag-1 is the correlation of each seed's outcome with the next seed's: near 0 when "
                "runs are independent (a level everyone wins has none). ")
        f.write("In a plan the road runs from left to right in rows of 100 units; the road's left "
                "side is at the top of each row. Numbers beside obstacles are their health (X: iron, "
                "never breaks), beside spawners the children they add; under each row, the perfect "
                "bot's crowd where it changes.\n\n")
        f.write(open(out + "/model.md").read())


if __name__ == "__main__":
    main()
