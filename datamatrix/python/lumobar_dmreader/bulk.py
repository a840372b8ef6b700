"""Reads DataMatrix symbols from every page of many picture files on a Dask cluster.

    python3 -m lumobar_dmreader.bulk INPUT... --out results.jsonl [--thorough]
                                     [--scheduler ADDRESS] [--workers N]

Each INPUT is a picture file, a folder (its picture files, recursively) or a glob pattern. Every
page (each page of a TIFF) becomes one JSON line in the output, with the fields of
``dmread --json``. Without --scheduler the pages are read on a local cluster of N worker processes
on this machine; with it, on the workers of that running Dask scheduler (which must reach the
files under the same paths, and have this package installed).
"""

from __future__ import annotations

import argparse
import glob
import json
import logging
import os
import sys
import time
from typing import Dict, FrozenSet, Iterable, List, Optional, Set, TextIO, Tuple

from . import HAS_METADATA, ReaderError, ReaderMemoryError, Symbol, _Scan

# The picture files a folder contributes; a file named on the command line is read whatever its
# name, by its content.
PICTURE_SUFFIXES = {
    ".bmp", ".dib", ".gif", ".jpeg", ".jpg", ".pbm", ".pgm", ".png", ".pnm", ".ppm", ".tif", ".tiff", ".webp",
}
# Formats whose pages are all read; of any other file the first picture only, as dmread does.
MULTI_PAGE_FORMATS = {"TIFF"}
MULTI_PAGE_SUFFIXES = {".tif", ".tiff"}


# ---- Worker side ------------------------------------------------------------------------------


def SymbolRecord(symbol: Symbol) -> dict:
    """A symbol in dmread --json's fields."""
    record: dict = {
        "text": symbol.text,
        "rows": symbol.rows,
        "columns": symbol.columns,
        "corners": [list(corner) for corner in symbol.corners],
        "pass": symbol.pass_,
    }
    if HAS_METADATA:
        record["length"] = len(symbol.bytes)
        record["symbologyIdentifier"] = symbol.symbology_identifier
        if symbol.gs1:
            record["gs1"] = True
        if symbol.aim:
            record["aim"] = True
        if symbol.eci is not None:
            record["eci"] = symbol.eci
        if symbol.structured_append is not None:
            position, total, fileId = symbol.structured_append
            record["structuredAppend"] = {"position": position, "total": total, "fileId": fileId}
        if symbol.reader_programming:
            record["readerProgramming"] = True
        if symbol.mirrored:
            record["mirrored"] = True
    return record


def PageLine(name: str, page: Optional[int], *, code: Optional[int] = None, elapsed: float = 0.0,
             symbols: Iterable[Symbol] = (), error: Optional[str] = None) -> str:
    """One output line, its fields in dmread --json's order."""
    symbols = list(symbols)
    record: dict = {"file": name, "page": page}
    record["status"] = "error" if error is not None else "found" if symbols else "none"
    if code is not None:
        record["code"] = code
    if error is not None:
        record["error"] = error
    record["elapsed"] = round(elapsed, 6)
    record["symbols"] = [SymbolRecord(s) for s in symbols]
    return json.dumps(record, separators=(",", ":")) + "\n"


def ReadFile(path: str, name: str, thorough: bool, skipPages: FrozenSet[int] = frozenset()) -> List[str]:
    """Reads every page of one file (those in skipPages aside) into output lines. Never raises for
    the file's sake: a file that cannot be opened is one error line, a page that cannot be decoded
    or scanned is an error line of its own and the following pages are still read."""
    from PIL import Image  # on the worker: the client itself needs no Pillow

    lines: List[str] = []
    try:
        image = Image.open(path)
    except Exception as e:  # any reason a file is no picture: missing, unreadable, unknown format
        return [PageLine(name, None, error=_Reason(e))]
    with image:
        try:
            pageCount = getattr(image, "n_frames", 1) if image.format in MULTI_PAGE_FORMATS else 1
        except Exception as e:
            return [PageLine(name, None, error=_Reason(e))]
        for page in range(1, pageCount + 1):
            if page in skipPages:
                continue
            try:
                image.seek(page - 1)
                image.load()
                symbols, elapsed = _Scan(image, thorough=thorough, passes=3, max_symbols=20, rect=None,
                                         dpi=None, bgr=False)
            except (ReaderError, ReaderMemoryError) as e:
                lines.append(PageLine(name, page, code=e.status, error=str(e)))
            except MemoryError:
                lines.append(PageLine(name, page, error="out of memory while decoding the picture"))
            except Exception as e:
                lines.append(PageLine(name, page, error=_Reason(e)))
            else:
                lines.append(PageLine(name, page, code=0, elapsed=elapsed, symbols=symbols))
    return lines


def _Reason(error: BaseException) -> str:
    text = str(error) or type(error).__name__
    return f"{type(error).__name__}: {text}" if not isinstance(error, OSError) else text


# ---- Client side ------------------------------------------------------------------------------


def ListInputs(inputs: Iterable[str]) -> List[Tuple[str, str]]:
    """(name as written to the output, absolute path for the workers) of every file to read, in
    the order named; folders are walked in name order."""
    found: List[Tuple[str, str]] = []
    seen: Set[str] = set()

    def Add(name: str) -> None:
        path = os.path.abspath(name)
        if path not in seen:
            seen.add(path)
            found.append((name, path))

    def AddFolder(folder: str) -> None:
        for root, folders, files in os.walk(folder):
            folders.sort()
            for file in sorted(files):
                if os.path.splitext(file)[1].lower() in PICTURE_SUFFIXES:
                    Add(os.path.join(root, file))

    for item in inputs:
        matches = sorted(glob.glob(item, recursive=True)) if glob.has_magic(item) else [item]
        if not matches:
            Add(item)  # a pattern that matches nothing is reported like a missing file
        for match in matches:
            if os.path.isdir(match):
                AddFolder(match)
            else:
                Add(match)
    return found


def LoadFinishedPages(outPath: str) -> Dict[str, Set[Optional[int]]]:
    """The pages already in the output, per file name; page None marks a file that could not be
    opened. A last line cut short by an interrupted run is removed, so that appending goes on
    after the last whole line."""
    finished: Dict[str, Set[Optional[int]]] = {}
    if not os.path.exists(outPath):
        return finished
    with open(outPath, "rb+") as output:
        content = output.read()
        end = content.rfind(b"\n") + 1
        if end < len(content):
            output.truncate(end)
    for line in content[:end].splitlines():
        try:
            record = json.loads(line)
            finished.setdefault(record["file"], set()).add(record["page"])
        except (ValueError, KeyError, TypeError):
            continue
    return finished


def PagesToSkip(name: str, finished: Dict[str, Set[Optional[int]]]) -> Optional[FrozenSet[int]]:
    """None when the file needs no reading; otherwise the pages its reading skips."""
    pages = finished.get(name)
    if not pages:
        return frozenset()
    if None in pages:
        return None
    # One-page formats are done with their page 1; a TIFF is opened again to count its pages.
    if 1 in pages and os.path.splitext(name)[1].lower() not in MULTI_PAGE_SUFFIXES:
        return None
    return frozenset(p for p in pages if p is not None)


class Progress:
    """A progress bar on standard error: files done, pages read, pages per second. On a terminal
    it redraws one line; otherwise it writes a line every few seconds."""

    def __init__(self, totalFiles: int, stream: TextIO = sys.stderr) -> None:
        self.totalFiles_ = totalFiles
        self.stream_ = stream
        self.start_ = time.monotonic()
        self.files_ = 0
        self.pages_ = 0
        self.errors_ = 0
        self.lastShown_ = 0.0
        self.interactive_ = stream.isatty()

    def Add(self, pages: int, errors: int) -> None:
        self.files_ += 1
        self.pages_ += pages
        self.errors_ += errors
        now = time.monotonic()
        if self.interactive_ and now - self.lastShown_ >= 0.2:
            self.stream_.write("\r" + self.Line() + "\x1b[K")
            self.stream_.flush()
            self.lastShown_ = now
        elif not self.interactive_ and now - self.lastShown_ >= 5.0:
            self.stream_.write(self.Line() + "\n")
            self.lastShown_ = now

    def Rate(self) -> float:
        seconds = time.monotonic() - self.start_
        return self.pages_ / seconds if seconds > 0 else 0.0

    def Line(self) -> str:
        width = 30
        filled = width * self.files_ // self.totalFiles_ if self.totalFiles_ else width
        return (f"[{'#' * filled}{'.' * (width - filled)}] {self.files_}/{self.totalFiles_} files, "
                f"{self.pages_} pages, {self.Rate():.1f} pages/s")

    def Finish(self) -> str:
        if self.interactive_:
            self.stream_.write("\r" + self.Line() + "\x1b[K\n")
        seconds = time.monotonic() - self.start_
        return (f"read {self.pages_} pages of {self.files_} files in {seconds:.1f} s: {self.Rate():.2f} pages/s, "
                f"{self.errors_} error lines")


def _Connect(arguments: argparse.Namespace):
    """A Dask client of the scheduler named, or of a new local cluster; and that cluster."""
    from distributed import Client, LocalCluster

    if arguments.scheduler:
        return Client(arguments.scheduler, timeout=arguments.connect_timeout), None
    cluster = LocalCluster(
        n_workers=arguments.workers,
        threads_per_worker=1,
        processes=True,
        dashboard_address=None,
        silence_logs=logging.ERROR,
    )
    return Client(cluster, timeout=arguments.connect_timeout), cluster


def Run(arguments: argparse.Namespace) -> int:
    files = ListInputs(arguments.inputs)
    finished = LoadFinishedPages(arguments.out)
    work = []
    for name, path in files:
        skip = PagesToSkip(name, finished)
        if skip is not None:
            work.append((name, path, skip))
    print(f"{len(files)} files, {len(files) - len(work)} of them already in {arguments.out}", file=sys.stderr)
    if not work:
        return 0

    from distributed import as_completed

    client, cluster = _Connect(arguments)
    progress = Progress(len(work))
    try:
        workers = max(1, sum(client.nthreads().values()))
        # A bounded number of files in flight: the scheduler never holds millions of tasks, and
        # results stream to the output as they come.
        window = 4 * workers
        pending = iter(work)
        names = {}

        def Submit():
            item = next(pending, None)
            if item is None:
                return None
            name, path, skip = item
            future = client.submit(ReadFile, path, name, arguments.thorough, skip, pure=False)
            names[future.key] = name
            return future

        running = as_completed([f for f in (Submit() for _ in range(window)) if f is not None])
        with open(arguments.out, "a", encoding="utf-8") as output:
            for future in running:
                name = names.pop(future.key)
                try:
                    lines = future.result()
                except Exception as e:  # a worker lost while reading it, or the task itself failed
                    lines = [PageLine(name, None, error=f"not read: {_Reason(e)}")]
                future.release()
                # A file's lines go out in one write, so an interruption cuts at most its last line.
                output.write("".join(lines))
                output.flush()
                records = [json.loads(line) for line in lines]
                progress.Add(sum(1 for r in records if r["page"] is not None),
                             sum(1 for r in records if r["status"] == "error"))
                following = Submit()
                if following is not None:
                    running.add(following)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    print(progress.Finish(), file=sys.stderr)
    return 2 if progress.errors_ else 0


def ParseArguments(argv: Optional[List[str]] = None) -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        prog="python3 -m lumobar_dmreader.bulk",
        description="Reads DataMatrix symbols from every page of many picture files on a Dask cluster, "
        "one JSON line per page in the fields of dmread --json.",
        epilog="INPUT: a picture file (PNG, JPEG, TIFF with every page, BMP, PBM/PGM/PPM, GIF, WebP; "
        "read by its content), a folder (its picture files, recursively, by their suffix) or a glob "
        "pattern ('scans/**/*.tif'). The output is appended to: pages already in it are skipped, so an "
        "interrupted run continues where it stopped; lines come in the order files finish. A file that "
        "cannot be read is a line with its error. Remote cluster: start 'dask-scheduler' on one machine "
        "and 'dask-worker tcp://HOST:8786' on each reading machine (with this package installed and "
        "the files under the same paths), then pass --scheduler tcp://HOST:8786. Exit status: 0 every "
        "page read, 2 error lines written (or a wrong command line), 1 no cluster reached or no Dask.",
    )
    parser.add_argument("inputs", nargs="+", metavar="INPUT", help="picture file, folder or glob pattern")
    parser.add_argument("--out", required=True, metavar="FILE", help="JSON lines output, appended to")
    parser.add_argument("--thorough", action="store_true",
                        help="also search for small, turned, blurred, low-contrast or photographed symbols")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="address of a running Dask scheduler (tcp://host:8786); default: a local cluster")
    parser.add_argument("--workers", type=int, metavar="N",
                        help="worker processes of the local cluster (default: one per processor)")
    parser.add_argument("--connect-timeout", type=float, default=30.0, metavar="SECONDS",
                        help="longest wait for the scheduler (default 30)")
    arguments = parser.parse_args(argv)
    if arguments.scheduler and arguments.workers is not None:
        parser.error("--workers sets up the local cluster; a remote scheduler has its own workers")
    if arguments.workers is None:
        arguments.workers = os.cpu_count() or 1
    if arguments.workers < 1:
        parser.error("--workers: at least 1")
    return arguments


def Main(argv: Optional[List[str]] = None) -> int:
    arguments = ParseArguments(argv)
    try:
        return Run(arguments)
    except ImportError as e:
        print(f"lumobar_dmreader.bulk: needs Dask (Debian packages python3-dask and python3-distributed): {e}",
              file=sys.stderr)
        return 1
    except (OSError, TimeoutError) as e:
        print(f"lumobar_dmreader.bulk: {e}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print(f"\nlumobar_dmreader.bulk: interrupted; run again to continue in {arguments.out}", file=sys.stderr)
        return 130


if __name__ == "__main__":
    sys.exit(Main())
