"""Symbols made at test time by zint, the independent encoder, and the programs the tests compare
with. The package under test comes from PYTHONPATH (the build tree's python folder)."""

import json
import os
import shutil
import subprocess

import numpy
import pytest
from PIL import Image


def MakeSymbol(folder, text, *options, name=None, scale=4, suffix="png"):
    """A zint DataMatrix file of `text` (str, or bytes written through zint's escapes)."""
    if isinstance(text, bytes):
        data = "".join(f"\\x{b:02X}" for b in text)
        options = ("--esc", "--binary") + options
    else:
        data = text
    path = os.path.join(str(folder), name or f"symbol-{abs(hash((text, options))):x}.{suffix}")
    subprocess.run(["zint", "-b", "71", f"--scale={scale}", "-d", data, *options, "-o", path],
                   check=True, capture_output=True)
    return path


def GreyPixels(path, margin=0):
    """The file's pixels as a uint8 grey array, with a white margin around them."""
    grey = numpy.asarray(Image.open(path).convert("L"))
    return numpy.pad(grey, margin, constant_values=255) if margin else grey


@pytest.fixture
def symbol_file(tmp_path):
    def Make(text, *options, **keywords):
        return MakeSymbol(tmp_path, text, *options, **keywords)
    return Make


@pytest.fixture(scope="session")
def dmread():
    """Runs dmread --json on files; one dict per picture line."""
    program = os.environ.get("DMREAD") or shutil.which("dmread")
    if not program:
        pytest.fail("set DMREAD to the dmread program of the same build")

    def Run(*paths, options=(), cwd=None):
        done = subprocess.run([program, "--json", *options, *paths], capture_output=True, text=True, cwd=cwd)
        return [json.loads(line) for line in done.stdout.splitlines()]
    return Run


@pytest.fixture(autouse=True, scope="session")
def zint_present():
    if shutil.which("zint") is None:
        pytest.fail("zint is needed to make the test symbols (Debian package zint)")
