#!/usr/bin/python3
"""Speed of the Python package against dmread on the same 300-dpi form pages, side by side in one
run, from a Release build:

  cmake --build build/release --target lumobar.dmreader dmread dmsampleform lumobar_dmreader_module
  PYTHONPATH=build/release/python /usr/bin/python3 datamatrix/python/bench/module_bench.py \\
      build/release [PAGES] [--bulk]

Pages: A4 forms at 300 dpi (2480 x 3508, 8-bit grey PNG) drawn by dmsampleform, each with a zint
symbol of its own text. Measured:
  1. pages/s through read() with 1 and 2 threads on arrays already in memory, and on the files
     (Pillow opening each), against dmread -j 1 and -j 2 on the same files;
  2. with --bulk: the bulk command's pages/s on a local cluster of 2 workers (its own figure,
     from the first submitted file on) and its whole run including the cluster's start;
  3. the module's overhead over the C call on one page: read()'s wall time less the library's own
     elapsed time of that scan (LUMOBARDMREADER_ScanBar alone), per call, for each array layout.
Every figure is the best (highest pages/s) of three rounds.
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import numpy
from PIL import Image

import lumobar_dmreader
from lumobar_dmreader import _Scan


def MakePages(folder, count, build):
    program = os.path.join(build, "datamatrix/tools/dmsampleform")
    paths, texts = [], []
    for i in range(count):
        text = f"WX 2024-{i:06d} Court {i % 40:02d} Pool {i % 12:02d}"
        dump = subprocess.run(["zint", "-b", "71", "--dump", "-d", text], capture_output=True, check=True).stdout
        path = os.path.join(folder, f"form-{i:03d}.png")
        subprocess.run([program, path], input=dump, check=True, capture_output=True)
        paths.append(path)
        texts.append(text)
    return paths, texts


def CpuSeconds():
    """This process's processor time, its threads and finished child processes included."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def BestRate(pages, run, rounds=3):
    """(pages/s, processors busy on average) of the fastest round. The second figure shows on a
    shared machine whether a second thread actually ran beside the first."""
    best = (0.0, 0.0)
    for _ in range(rounds):
        start, cpu = time.perf_counter(), CpuSeconds()
        run()
        wall = time.perf_counter() - start
        best = max(best, (pages / wall, (CpuSeconds() - cpu) / wall))
    return best


def ModuleRate(items, threads, read):
    def Run():
        with ThreadPoolExecutor(max_workers=threads) as pool:
            found = list(pool.map(read, items))
        assert all(found), "a page without its symbol"
    return BestRate(len(items), Run)


def DmreadRate(build, paths, jobs):
    program = os.path.join(build, "datamatrix/tools/dmread")

    def Run():
        subprocess.run([program, f"-j{jobs}", *paths], check=True, capture_output=True)
    return BestRate(len(paths), Run)


def BulkRate(folder, pages):
    out = os.path.join(folder, "bulk.jsonl")
    best = (0.0, 0.0)
    for _ in range(3):
        if os.path.exists(out):
            os.remove(out)
        start = time.perf_counter()
        done = subprocess.run([sys.executable, "-m", "lumobar_dmreader.bulk", folder, "--out", out, "--workers", "2"],
                              capture_output=True, text=True, check=True)
        whole = pages / (time.perf_counter() - start)
        line = [l for l in done.stderr.splitlines() if l.startswith("read ")][-1]
        own = float(line.split(": ")[1].split(" pages/s")[0])
        best = max(best, (own, whole))
    return best


def Overhead(page, repeats=15):
    rows = []
    layouts = {
        "grey, contiguous": page,
        "grey, reversed view": page[::-1, ::-1],
        "RGB, contiguous": numpy.repeat(page[:, :, None], 3, axis=2),
        "bool, contiguous": page >= 128,
    }
    for name, pixels in layouts.items():
        walls, inside = [], []
        for _ in range(repeats):
            start = time.perf_counter()
            symbols, elapsed = _Scan(pixels, thorough=False, passes=3, max_symbols=20, rect=None, dpi=None, bgr=False)
            walls.append(time.perf_counter() - start)
            inside.append(elapsed)
            assert symbols
        # Per call: the same scan's wall time less its own ScanBar time.
        overheads = [w - i for w, i in zip(walls, inside)]
        scan = statistics.median(inside)
        rows.append((name, statistics.median(walls) * 1000, scan * 1000, statistics.median(overheads) * 1000,
                     min(overheads) * 1000, statistics.median(overheads) / scan * 100))
    return rows


def Main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    count = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 24
    withBulk = "--bulk" in sys.argv
    with tempfile.TemporaryDirectory() as folder:
        paths, texts = MakePages(folder, count, build)
        arrays = [numpy.asarray(Image.open(p)) for p in paths]

        def ReadArray(a):
            return lumobar_dmreader.read(a)

        def ReadFile(p):
            with Image.open(p) as image:
                return lumobar_dmreader.read(image)

        print(f"{count} A4 pages at 300 dpi (2480 x 3508, 8-bit grey PNG), {os.cpu_count()} processors, "
              f"library {lumobar_dmreader.LIBRARY_VERSION}; best of 3 rounds\n")
        print("| reader | 1 thread / job | 2 threads / jobs | 2 / 1 | processors busy, 1 / 2 |")
        print("|---|---|---|---|---|")
        rows = [
            ("read(), arrays in memory", ModuleRate(arrays, 1, ReadArray), ModuleRate(arrays, 2, ReadArray)),
            ("read(), PNG files opened by Pillow", ModuleRate(paths, 1, ReadFile), ModuleRate(paths, 2, ReadFile)),
            ("dmread -j N, the same PNG files", DmreadRate(build, paths, 1), DmreadRate(build, paths, 2)),
        ]
        for name, one, two in rows:
            print(f"| {name} | {one[0]:.2f} pages/s | {two[0]:.2f} pages/s | {two[0] / one[0]:.2f} | "
                  f"{one[1]:.2f} / {two[1]:.2f} |")
        files = rows[1]
        dmread = rows[2]
        print(f"\nread() on files against dmread: {files[1][0] / dmread[1][0]:.2f} with 1, "
              f"{files[2][0] / dmread[2][0]:.2f} with 2; load average {os.getloadavg()[0]:.1f}")

        if withBulk:
            own, whole = BulkRate(folder, count)
            print(f"\nbulk command, local cluster of 2 workers: {own:.2f} pages/s once running, "
                  f"{whole:.2f} pages/s over the whole command (cluster start included)")

        print("\nOverhead of read() over the library's own scan of one page (15 calls; per call, read()'s "
              "wall time less that scan's ScanBar time):\n")
        print("| array | read() ms, median | ScanBar ms, median | overhead ms, median | overhead ms, least | median overhead / ScanBar |")
        print("|---|---|---|---|---|---|")
        for name, wall, scan, over, least, percent in Overhead(arrays[0]):
            print(f"| {name} | {wall:.2f} | {scan:.2f} | {over:.2f} | {least:.2f} | {percent:.1f} % |")


if __name__ == "__main__":
    Main()
