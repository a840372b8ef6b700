"""python3 -m lumobar_dmreader.bulk over a generated folder: on a two-worker local cluster, resumed
half-way, on a scheduler started apart, and its command line; its lines against dmread --json."""

import json
import os
import signal
import subprocess
import sys
import time

import numpy
import pytest
from PIL import Image

import lumobar_dmreader
from conftest import GreyPixels, MakeSymbol

COMMAND = [sys.executable, "-m", "lumobar_dmreader.bulk"]
METADATA_FIELDS = {"length", "symbologyIdentifier", "gs1", "aim", "eci", "structuredAppend", "readerProgramming",
                   "mirrored"}


def RunBulk(*arguments, cwd):
    return subprocess.run([*COMMAND, *arguments], cwd=cwd, capture_output=True, text=True, timeout=600)


def Lines(path):
    with open(path, encoding="utf-8") as output:
        return [json.loads(line) for line in output]


def ByPage(records):
    return {(r["file"], r["page"]): r for r in records}


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    """A folder as a scanning office leaves it: pages in nested folders, a three-page TIFF, a page
    without a symbol, a file that is no picture, a text file a folder walk leaves out."""
    root = tmp_path_factory.mktemp("archive")
    folder = root / "scans"
    (folder / "2024" / "03").mkdir(parents=True)
    (folder / "2024" / "04").mkdir(parents=True)
    texts = {}
    for i in range(6):
        name = f"scans/2024/{'03' if i < 3 else '04'}/page-{i}.png"
        texts[(name, 1)] = f"FORM {i:04d} COURT 03"
        MakeSymbol(root, texts[(name, 1)], name=name, scale=3)
    # Two symbols with reading metadata: GS1 data, and one symbol of a Structured Append pair.
    texts[("scans/2024/04/gs1.png", 1)] = "010950110153000310AB12\x1d17250630"
    MakeSymbol(root, "[01]09501101530003[10]AB12[17]250630", "--gs1", name="scans/2024/04/gs1.png", scale=3)
    texts[("scans/2024/04/part-1.png", 1)] = "FIRST OF TWO"
    MakeSymbol(root, "FIRST OF TWO", "--structapp=1,2,003077", name="scans/2024/04/part-1.png", scale=3)
    tiffPages = []
    for page in (1, 2, 3):
        path = MakeSymbol(root, f"TIFF PAGE {page}", name=f"tiff-{page}.png", scale=3)
        tiffPages.append(Image.open(path).convert("L"))
        texts[("scans/bundle.tif", page)] = f"TIFF PAGE {page}"
        os.remove(path)
    tiffPages[0].save(folder / "bundle.tif", save_all=True, append_images=tiffPages[1:])
    Image.new("L", (120, 90), 255).save(folder / "blank.png")
    texts[("scans/blank.png", 1)] = None
    (folder / "broken.jpg").write_bytes(b"\xff\xd8\xff\xe0 not really a JPEG")
    (folder / "notes.txt").write_text("not a picture, and not named like one")
    return root, texts


def CheckReading(records, texts, dmread, root):
    """Every page once, its symbols as expected and as dmread --json reports them."""
    pages = ByPage(records)
    assert len(pages) == len(records), "a page written twice"
    assert set(pages) == set(texts) | {("scans/broken.jpg", None)}
    for key, text in texts.items():
        record = pages[key]
        assert record["status"] == ("found" if text else "none"), record
        assert [s["text"] for s in record["symbols"]] == ([text] if text else [])
    broken = pages[("scans/broken.jpg", None)]
    assert broken["status"] == "error" and broken["error"] and broken["symbols"] == []

    # The same fields and values as dmread's, elapsed aside; of the reading metadata, dmread may
    # print fewer than the bulk command.
    files = sorted({name for name, _ in texts})
    for expected in dmread(*files, cwd=root):
        got = dict(pages[(expected["file"], expected["page"])])
        expected.pop("elapsed")
        got.pop("elapsed")
        gotSymbols, expectedSymbols = got.pop("symbols"), expected.pop("symbols")
        assert got == expected
        assert len(gotSymbols) == len(expectedSymbols)
        for gotSymbol, expectedSymbol in zip(gotSymbols, expectedSymbols):
            assert {k: gotSymbol[k] for k in expectedSymbol} == expectedSymbol
            assert set(gotSymbol) - set(expectedSymbol) <= METADATA_FIELDS


def test_folder_on_a_two_worker_local_cluster_then_resumed_half_way(archive, dmread, tmp_path):
    root, texts = archive
    out = tmp_path / "results.jsonl"
    first = RunBulk("scans", "--out", str(out), "--workers", "2", cwd=root)
    # The unreadable file makes the exit status 2; everything else was read.
    assert first.returncode == 2, first.stderr
    assert "pages/s" in first.stderr
    assert "read 12 pages of 11 files" in first.stderr, first.stderr
    records = Lines(out)
    CheckReading(records, texts, dmread, root)
    if lumobar_dmreader.HAS_METADATA:
        pages = ByPage(records)
        [gs1] = pages[("scans/2024/04/gs1.png", 1)]["symbols"]
        assert (gs1["symbologyIdentifier"], gs1["gs1"], gs1["length"]) == ("]d2", True, 31)
        [part] = pages[("scans/2024/04/part-1.png", 1)]["symbols"]
        assert part["structuredAppend"] == {"position": 1, "total": 2, "fileId": 584}
        assert "gs1" not in part and "eci" not in part

    # Half the lines kept, then a line cut short as an interrupted write leaves it.
    with open(out, encoding="utf-8") as output:
        lines = output.readlines()
    kept = lines[: len(lines) // 2]
    out.write_text("".join(kept) + lines[len(lines) // 2][:25], encoding="utf-8")
    keptPages = {(r["file"], r["page"]) for r in map(json.loads, kept)}

    second = RunBulk("scans", "--out", str(out), "--workers", "2", cwd=root)
    assert second.returncode in (0, 2), second.stderr
    resumed = Lines(out)
    CheckReading(resumed, texts, dmread, root)
    # The kept lines stay first and unchanged; only the missing pages were read again.
    assert [json.dumps(r) for r in resumed[: len(kept)]] == [json.dumps(json.loads(k)) for k in kept]
    assert {(r["file"], r["page"]) for r in resumed[len(kept):]}.isdisjoint(keptPages)

    # Nothing left to read: only the TIFF is opened again, to count its pages.
    third = RunBulk("scans", "--out", str(out), "--workers", "1", cwd=root)
    assert third.returncode == 0, third.stderr
    assert "10 of them already in" in third.stderr and "read 0 pages of 1 files" in third.stderr, third.stderr
    assert Lines(out) == resumed


def test_a_run_interrupted_by_the_user_goes_on_where_it_stopped(tmp_path):
    # Busy A4 pages under the thorough search take long enough to stop the run between them.
    folder = tmp_path / "busy"
    folder.mkdir()
    texts = {}
    for i in range(4):
        page = numpy.full((3508, 2480), 255, numpy.uint8)
        page[::9, ::4] = 0
        symbol = GreyPixels(MakeSymbol(tmp_path, f"BUSY PAGE {i}", scale=8), margin=16)
        page[200:200 + symbol.shape[0], 1800:1800 + symbol.shape[1]] = symbol
        Image.fromarray(page).save(folder / f"busy-{i}.png")
        texts[f"busy/busy-{i}.png"] = f"BUSY PAGE {i}"
    out = tmp_path / "results.jsonl"
    arguments = [*COMMAND, "busy", "--out", str(out), "--workers", "1", "--thorough"]
    run = subprocess.Popen(arguments, cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 300
    while (not out.exists() or out.read_text().count("\n") < 1) and run.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    run.send_signal(signal.SIGINT)
    _, stderr = run.communicate(timeout=120)
    assert run.returncode == 130, stderr
    assert "run again to continue" in stderr
    interrupted = Lines(out)
    assert 1 <= len(interrupted) < len(texts), "the run was not stopped between its pages"

    resumed = RunBulk("busy", "--out", str(out), "--workers", "1", "--thorough", cwd=tmp_path)
    assert resumed.returncode == 0, resumed.stderr
    records = Lines(out)
    assert records[: len(interrupted)] == interrupted
    assert {r["file"]: r["symbols"][0]["text"] for r in records} == texts
    assert len(records) == len(texts)


def test_a_tiff_interrupted_between_its_pages_is_finished(archive, tmp_path):
    root, texts = archive
    out = tmp_path / "results.jsonl"
    page1 = {"file": "scans/bundle.tif", "page": 1, "status": "found", "code": 0, "elapsed": 0.0,
             "symbols": [{"text": "TIFF PAGE 1", "rows": 0, "columns": 0, "corners": [], "pass": 1}]}
    out.write_text(json.dumps(page1) + "\n", encoding="utf-8")
    done = RunBulk("scans/bundle.tif", "--out", str(out), "--workers", "1", cwd=root)
    assert done.returncode == 0, done.stderr
    assert [(r["page"], r["symbols"][0]["text"]) for r in Lines(out)] == [
        (1, "TIFF PAGE 1"), (2, "TIFF PAGE 2"), (3, "TIFF PAGE 3")]


def test_globs_and_files_named_on_a_scheduler_started_apart(archive, tmp_path):
    # A scheduler and a worker of their own, as on another machine: the command connects by
    # address and changes nothing else.
    distributed = pytest.importorskip("distributed")
    root, texts = archive
    out = tmp_path / "results.jsonl"
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=True, dashboard_address=None,
                                  host="127.0.0.1") as cluster:
        done = RunBulk("scans/2024/*/page-[0-2].png", "scans/bundle.tif", "scans/missing.png",
                       "--out", str(out), "--scheduler", cluster.scheduler_address, cwd=root)
    assert done.returncode == 2, done.stderr
    pages = ByPage(Lines(out))
    assert set(pages) == {(f"scans/2024/03/page-{i}.png", 1) for i in range(3)} | {
        ("scans/bundle.tif", p) for p in (1, 2, 3)} | {("scans/missing.png", None)}
    assert "No such file" in pages[("scans/missing.png", None)]["error"]


COMMAND_LINES = [
    # arguments, exit status, words on standard error
    (["scans", "--out", "x.jsonl", "--scheduler", "tcp://127.0.0.1:1", "--workers", "2"], 2, "--workers"),
    (["scans"], 2, "--out"),
    (["scans", "--out", "x.jsonl", "--workers", "0"], 2, "at least 1"),
    (["scans", "--out", "x.jsonl", "--scheduler", "tcp://127.0.0.1:1", "--connect-timeout", "2"], 1, "lumobar_dmreader.bulk:"),
]


@pytest.mark.parametrize("arguments,status,words", COMMAND_LINES, ids=[" ".join(a[1:]) for a, _, _ in COMMAND_LINES])
def test_command_line(archive, tmp_path, arguments, status, words):
    root, _ = archive
    arguments = [str(tmp_path / a) if a == "x.jsonl" else a for a in arguments]
    done = RunBulk(*arguments, cwd=root)
    assert done.returncode == status, done.stderr
    assert words in done.stderr


def test_help_documents_the_remote_scheduler(tmp_path):
    done = subprocess.run([*COMMAND, "--help"], capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == 0
    assert "--scheduler" in done.stdout and "dask-worker" in done.stdout
