#!/usr/bin/python3
"""Plots the difficulty curve from `parade validate --human N --json` and writes the
index page of docs/levels/. Usage: levels-curve.py CURVE.json OUTDIR RUNS"""
import json
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt


def main():
    rows = json.load(open(sys.argv[1]))
    out, runs = sys.argv[2], sys.argv[3]
    rows = [r for r in rows if r.get("human_won_share") is not None]
    levels = [r["level"] for r in rows]
    share = [r["human_won_share"] for r in rows]
    kids = [r["human_children"] for r in rows]
    bot_kids = [r["children"] for r in rows]

    fig, ax = plt.subplots(figsize=(9, 4.8), dpi=110)
    ax.plot(levels, share, "o-", color="#c0392b", label="human-like bot: share of runs won")
    ax.axhspan(0.5, 0.8, xmin=0, xmax=1, color="#f5b7b1", alpha=0.25, lw=0)
    ax.axhline(0.95, color="#7f8c8d", ls=":", lw=1)
    ax.axhline(0.4, color="#7f8c8d", ls="--", lw=1)
    ax.set_ylim(0, 1.05)
    ax.set_xlabel("level")
    ax.set_ylabel("share of runs won")
    ax.set_xticks(levels)
    ax2 = ax.twinx()
    ax2.bar(levels, kids, color="#2e86c1", alpha=0.35, label="human-like bot: mean children at the finish")
    ax2.plot(levels, bot_kids, "s", color="#1b4f72", ms=4, label="perfect bot: children at the finish")
    ax2.set_ylabel("children at the finish")
    ax2.set_ylim(0, max(bot_kids + [1]) * 1.3)
    ax.set_zorder(ax2.get_zorder() + 1)
    ax.patch.set_visible(False)
    lines = ax.get_legend_handles_labels()
    bars = ax2.get_legend_handles_labels()
    ax.legend(lines[0] + bars[0], lines[1] + bars[1], loc="lower left", fontsize=8)
    ax.set_title("Difficulty curve (%s human-like runs a level, seeds 1..%s)" % (runs, runs))
    fig.tight_layout()
    fig.savefig(out + "/curve.png")

    with open(out + "/README.md", "w") as f:
        f.write("# The levels\n\n")
        f.write("Made by `tools/levels-doc` (plans by `parade map`, the curve from "
                "`parade validate --human %s --json`, plotted with matplotlib).\n\n" % runs)
        f.write("![difficulty curve](curve.png)\n\n")
        f.write("| level | scene | perfect bot | children | human won | human children | plan |\n")
        f.write("|---|---|---|---|---|---|---|\n")
        for r in rows:
            f.write("| %d | %s | %s | %d | %.2f | %.1f | [plan](level%02d.png) |\n" % (
                r["level"], r["scene"], r["result"], r["children"], r["human_won_share"],
                r["human_children"], r["level"]))
        f.write("\nIn a plan the road runs from left to right in rows of 100 units; the road's "
                "left side is at the top of each row. Numbers beside obstacles are their health "
                "(children they knock out before they break), beside spawners the children they "
                "add; under each row, the perfect bot's crowd where it changes.\n")


if __name__ == "__main__":
    main()
