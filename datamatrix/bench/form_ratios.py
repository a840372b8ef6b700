#!/usr/bin/env python3
"""Turns the Form/ medians of a dm_scan_bench JSON report into the speed ratios of the reader on
scanned forms: each page's 24-bit scan against its 8-bit scan, the 8-bit scan against one plain
histogram pass over the same pixels, and the search (the 1-bit scan) on busy and table pages
against the plain page at the same resolution and symbol place.

  nice -n 10 dm_scan_bench --benchmark_filter=Form/ --benchmark_out=forms.json
  python3 form_ratios.py forms.json [cpu|real]
"""
import json
import sys


def main():
    report = json.load(open(sys.argv[1]))
    clock = (sys.argv[2] if len(sys.argv) > 2 else "cpu") + "_time"
    medians = {}
    rates = {}
    for b in report["benchmarks"]:
        if not b["name"].startswith("Form/") or b.get("aggregate_name") != "median":
            continue
        parts = [p for p in b["run_name"].split("/") if ":" not in p]
        medians[tuple(parts[1:])] = b[clock]
        if "read_rate" in b:
            rates[tuple(parts[1:])] = b["read_rate"]
    print(f"Median {clock.replace('_', ' ')} in ms; ratios from the same run.\n")
    print("| page | dpi | symbol | histogram | 1-bit | 8-bit | 24-bit | 24/8 (<= 1.5) | 8/hist (<= 2.5) | search vs plain (<= 1.5) | read |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    worst = {"24/8": 0.0, "8/hist": 0.0, "search": 0.0}
    for dpi in ("200dpi", "300dpi"):
        for kind in ("plain", "tables", "busy"):
            hist = medians.get((kind, dpi, "histogram"))
            if hist is None:
                continue
            for place in ("none", "top_right", "mid_table", "foot_left"):
                t = {bits: medians.get((kind, dpi, place, f"{bits}bit")) for bits in (1, 8, 24)}
                if None in t.values():
                    continue
                plain = medians.get(("plain", dpi, place, "1bit"))
                colour = t[24] / t[8]
                grey = t[8] / hist
                search = t[1] / plain if plain else float("nan")
                worst["24/8"] = max(worst["24/8"], colour)
                worst["8/hist"] = max(worst["8/hist"], grey)
                worst["search"] = max(worst["search"], search)
                read = min(rates.get((kind, dpi, place, f"{bits}bit"), 0.0) for bits in (1, 8, 24))
                print(f"| {kind} | {dpi[:-3]} | {place} | {hist:.2f} | {t[1]:.2f} | {t[8]:.2f} | {t[24]:.2f} "
                      f"| {colour:.2f} | {grey:.2f} | {search:.2f} | {read:.0%} |")
    print(f"\nWorst: 24/8 {worst['24/8']:.2f}, 8/hist {worst['8/hist']:.2f}, search vs plain {worst['search']:.2f}")


if __name__ == "__main__":
    main()
