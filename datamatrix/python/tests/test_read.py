"""lumobar_dmreader.read over numpy arrays of every layout and over Pillow images, its arguments,
its errors, the metadata and threads reading at once."""

import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy
import pytest
from PIL import Image

import lumobar_dmreader
from conftest import GreyPixels, MakeSymbol

TEXT = "WX 2024-000731 Court 03"


@pytest.fixture(scope="module")
def page(tmp_path_factory):
    """A zint symbol on a white page: the file, its grey pixels and dmread's reading of them."""
    folder = tmp_path_factory.mktemp("page")
    symbol = MakeSymbol(folder, TEXT)
    grey = GreyPixels(symbol, margin=(12, 30))
    path = str(folder / "page.png")
    Image.fromarray(grey).save(path)
    return path, grey


def Texts(symbols):
    return [s.text for s in symbols]


# ---- Array layouts -----------------------------------------------------------------------------

def Colour(grey):
    return numpy.repeat(grey[:, :, None], 3, axis=2)


def Embedded(grey):
    """Rows of a wider array and every second column of it: a view with long row strides."""
    wide = numpy.full((grey.shape[0], grey.shape[1] * 2 + 7), 0, numpy.uint8)
    wide[:, 7::2] = grey
    return wide[:, 7::2]


LAYOUTS = {
    # name: (array from the grey page, keywords, how the picture was turned)
    "grey": (lambda g: g, {}, None),
    "grey, Fortran order": (numpy.asfortranarray, {}, None),
    "grey, column view of a wider array": (Embedded, {}, None),
    "grey, rows and columns reversed (negative strides)": (lambda g: g[::-1, ::-1], {}, "half turn"),
    "grey, quarter turn view": (numpy.rot90, {}, "quarter turn"),
    "RGB": (Colour, {}, None),
    "BGR with the flag": (Colour, {"bgr": True}, None),
    "RGB, channels of an RGBA array": (lambda g: numpy.dstack([g, g, g, numpy.zeros_like(g)])[:, :, :3], {}, None),
    "RGB, reversed channel view": (lambda g: Colour(g)[:, :, ::-1], {}, None),
    "RGB, channel-planar (Fortran order)": (lambda g: numpy.asfortranarray(Colour(g)), {}, None),
    "bool bilevel": (lambda g: g >= 128, {}, None),
    "bool bilevel, reversed rows and columns": (lambda g: (g >= 128)[::-1, ::-1], {}, "half turn"),
}


@pytest.mark.parametrize("layout", LAYOUTS, ids=list(LAYOUTS))
def test_every_array_layout_reads_the_symbol_where_dmread_finds_it(layout, page, dmread):
    path, grey = page
    make, keywords, turn = LAYOUTS[layout]
    pixels = make(grey)
    [expected] = dmread(path)[0]["symbols"]
    symbols = lumobar_dmreader.read(pixels, **keywords)
    assert Texts(symbols) == [TEXT]
    symbol = symbols[0]
    assert (symbol.rows, symbol.columns, symbol.pass_) == (expected["rows"], expected["columns"], 1)
    height, width = grey.shape
    if turn is None:
        assert [list(c) for c in symbol.corners] == expected["corners"]
    elif turn == "half turn":
        assert [list(c) for c in symbol.corners] == [[width - 1 - x, height - 1 - y] for x, y in expected["corners"]]
    elif turn == "quarter turn":
        # numpy.rot90 turns counter-clockwise: (x, y) lands on (y, width - 1 - x).
        assert [list(c) for c in symbol.corners] == [[y, width - 1 - x] for x, y in expected["corners"]]


def test_colour_channel_order_follows_the_flag(tmp_path):
    # Channel 0 carries the symbol, channel 2 its negative, green is white. Weighed as red (30)
    # against blue (11) the modules are darker than the ground; with the channels swapped they
    # are lighter. The contrast is low, so the thorough search reads it: as given (pass 3) in one
    # order, inverted (pass 4) in the other.
    grey = GreyPixels(MakeSymbol(tmp_path, TEXT), margin=20)
    colour = numpy.dstack([grey, numpy.full_like(grey, 255), 255 - grey])
    assert [s.pass_ for s in lumobar_dmreader.read(colour, thorough=True)] == [3]
    assert [s.pass_ for s in lumobar_dmreader.read(colour, thorough=True, bgr=True)] == [4]
    assert [s.pass_ for s in lumobar_dmreader.read(colour[:, :, ::-1], thorough=True, bgr=True)] == [3]


def test_bilevel_arrays_take_false_as_dark(page):
    _, grey = page
    assert Texts(lumobar_dmreader.read(grey >= 128, passes=1)) == [TEXT]
    assert lumobar_dmreader.read(grey < 128, passes=1) == []
    assert [s.pass_ for s in lumobar_dmreader.read(grey < 128)] == [2]


@pytest.mark.parametrize("width", [1, 2, 3, 5, 8, 9])
@pytest.mark.parametrize("kind", ["RGB", "BGR", "bool"])
def test_narrow_arrays_are_read_within_their_rows(kind, width):
    # Pixels are packed several at a time; the ends of such short rows go pixel by pixel, and the
    # sanitizer build would stop on a read past the array.
    rng = numpy.random.default_rng(width)
    if kind == "bool":
        pixels = rng.integers(0, 2, (9, width)).astype(bool)
    else:
        pixels = rng.integers(0, 256, (9, width, 3), dtype=numpy.uint8)
    assert lumobar_dmreader.read(pixels, bgr=kind == "BGR") == []


def test_random_views_of_every_layout():
    # Views with steps of either sign over random pixels, shapes down to nothing: each is read
    # (the sanitizer build stops on any access outside the array) or refused as a ValueError.
    rng = numpy.random.default_rng(26)
    for _ in range(300):
        kind = rng.choice(["grey", "colour", "bool"])
        shape = tuple(int(n) for n in rng.integers(0, 48, 2)) + ((3,) if kind == "colour" else ())
        base = rng.integers(0, 256, shape, dtype=numpy.uint8)
        if kind == "bool":
            base = base >= 128
        steps = [int(rng.choice([1, 2, 3, -1, -2])) for _ in range(2)] + [int(rng.choice([1, -1]))] * (base.ndim - 2)
        view = base[tuple(slice(None, None, step) for step in steps)]
        try:
            symbols = lumobar_dmreader.read(view, bgr=bool(rng.integers(0, 2)), passes=int(rng.integers(1, 4)))
        except ValueError as e:
            assert 0 in view.shape and "status 16" in str(e), (view.shape, e)
        else:
            assert 0 not in view.shape and isinstance(symbols, list)


# ---- Pillow images -----------------------------------------------------------------------------

PILLOW_MODES = ["1", "L", "RGB", "P", "RGBA", "LA", "I;16", "I", "F", "CMYK"]


@pytest.mark.parametrize("mode", PILLOW_MODES)
def test_pillow_images_of_every_mode(mode, page):
    path, grey = page
    image = Image.open(path)
    if mode == "I;16":
        image = Image.fromarray(grey.astype(numpy.uint16) * 257, "I;16")
    elif mode == "P":
        image = image.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=16)
    else:
        image = image.convert(mode)
    assert image.mode == mode
    assert Texts(lumobar_dmreader.read(image)) == [TEXT]


def test_pillow_image_from_file_with_its_resolution(symbol_file):
    path = symbol_file(TEXT, suffix="tif")
    with Image.open(path) as image:
        image.save(path, dpi=(300, 300))
    with Image.open(path) as image:
        assert image.info["dpi"][0] == pytest.approx(300)
        assert Texts(lumobar_dmreader.read(image)) == [TEXT]
        assert Texts(lumobar_dmreader.read(image, dpi=(200, 150))) == [TEXT]


# ---- Data as bytes -----------------------------------------------------------------------------

def test_every_byte_value_survives_as_latin1_text(symbol_file):
    data = bytes(range(1, 256))
    [symbol] = lumobar_dmreader.read(GreyPixels(symbol_file(data), margin=8))
    assert symbol.bytes == data
    assert symbol.text.encode("latin-1") == data
    assert isinstance(symbol.text, str) and isinstance(symbol.bytes, bytes)


# ---- Search arguments --------------------------------------------------------------------------

@pytest.fixture(scope="module")
def two_symbols(tmp_path_factory):
    """Two symbols side by side, the left one at x 10, the right one from x 210."""
    folder = tmp_path_factory.mktemp("two")
    left = GreyPixels(MakeSymbol(folder, "LEFT SYMBOL", "--square", scale=3))
    right = GreyPixels(MakeSymbol(folder, "RIGHT SYMBOL", "--square", scale=3))
    assert max(left.shape + right.shape) < 180
    picture = numpy.full((200, 420), 255, numpy.uint8)
    picture[10:10 + left.shape[0], 10:10 + left.shape[1]] = left
    picture[10:10 + right.shape[0], 210:210 + right.shape[1]] = right
    return picture


SEARCHES = [
    # keywords, texts expected
    ({}, ["LEFT SYMBOL", "RIGHT SYMBOL"]),
    ({"rect": (200, 0, 0, 0)}, ["RIGHT SYMBOL"]),
    ({"rect": (0, 0, 200, 200)}, ["LEFT SYMBOL"]),
    ({"rect": [200, 0, 5000, 5000]}, ["RIGHT SYMBOL"]),  # past the edge: to the edge
    ({"passes": 2}, []),
    ({"thorough": True}, ["LEFT SYMBOL", "RIGHT SYMBOL"]),
]


@pytest.mark.parametrize("keywords,texts", SEARCHES, ids=[str(k) for k, _ in SEARCHES])
def test_search_arguments(two_symbols, keywords, texts):
    assert sorted(Texts(lumobar_dmreader.read(two_symbols, **keywords))) == sorted(texts)


def test_max_symbols_stops_the_search(two_symbols):
    [symbol] = lumobar_dmreader.read(two_symbols, max_symbols=1)
    assert symbol.text in ("LEFT SYMBOL", "RIGHT SYMBOL")
    assert len(lumobar_dmreader.read(two_symbols, max_symbols=2)) == 2


def test_passes_over_light_symbols_on_dark_ground(two_symbols):
    negative = 255 - two_symbols
    assert lumobar_dmreader.read(negative, passes=1) == []
    assert {s.pass_ for s in lumobar_dmreader.read(negative, passes=2)} == {2}
    assert len(lumobar_dmreader.read(negative, passes=3)) == 2


def test_thorough_search_reads_a_faint_symbol_with_pass_3(page):
    _, grey = page
    faint = (grey.astype(numpy.float32) * 0.25 + 150).astype(numpy.uint8)
    assert lumobar_dmreader.read(faint) == []
    [symbol] = lumobar_dmreader.read(faint, thorough=True)
    assert (symbol.text, symbol.pass_) == (TEXT, 3)


# ---- Errors ------------------------------------------------------------------------------------

BAD_CALLS = [
    # name, image, keywords, exception, words of the message
    ("float array", numpy.zeros((20, 20), numpy.float32), {}, ValueError, "float32"),
    ("uint16 array", numpy.zeros((20, 20), numpy.uint16), {}, ValueError, "uint16"),
    ("four channels", numpy.zeros((20, 20, 4), numpy.uint8), {}, ValueError, "4 channels"),
    ("one dimension", numpy.zeros(20, numpy.uint8), {}, ValueError, "1 dimensions"),
    ("no rows", numpy.zeros((0, 20), numpy.uint8), {}, lumobar_dmreader.ReaderError, "status 16"),
    ("no columns", numpy.zeros((20, 0, 3), numpy.uint8), {}, ValueError, "status 16"),
    ("over 4 GiB of rows", numpy.broadcast_to(numpy.uint8(255), (70000, 70000)), {}, ValueError, "4 GiB"),
    ("passes 0", numpy.zeros((20, 20), numpy.uint8), {"passes": 0}, ValueError, "passes"),
    ("passes 4", numpy.zeros((20, 20), numpy.uint8), {"passes": 4}, ValueError, "passes"),
    ("max_symbols 0", numpy.zeros((20, 20), numpy.uint8), {"max_symbols": 0}, ValueError, "max_symbols"),
    ("max_symbols 256", numpy.zeros((20, 20), numpy.uint8), {"max_symbols": 256}, ValueError, "max_symbols"),
    ("rect of three", numpy.zeros((20, 20), numpy.uint8), {"rect": (1, 2, 3)}, ValueError, "rect"),
    ("negative rect", numpy.zeros((20, 20), numpy.uint8), {"rect": (-1, 0, 0, 0)}, ValueError, "rect"),
    ("negative dpi", numpy.zeros((20, 20), numpy.uint8), {"dpi": -3}, ValueError, "dpi"),
    ("list", [[0, 255], [255, 0]], {}, TypeError, "numpy array or a Pillow image"),
    ("bgr on a Pillow image", Image.new("RGB", (20, 20)), {"bgr": True}, ValueError, "bgr"),
]


@pytest.mark.parametrize("name,image,keywords,error,words", BAD_CALLS, ids=[c[0] for c in BAD_CALLS])
def test_errors(name, image, keywords, error, words):
    with pytest.raises(error) as raised:
        lumobar_dmreader.read(image, **keywords)
    assert words in str(raised.value)


def test_library_refusal_carries_its_status():
    with pytest.raises(ValueError) as raised:
        lumobar_dmreader.read(numpy.zeros((0, 0), bool))
    assert isinstance(raised.value, lumobar_dmreader.ReaderError)
    assert raised.value.status == 16
    assert str(raised.value).startswith("lumobar.dmreader status 16")
    assert issubclass(lumobar_dmreader.ReaderMemoryError, MemoryError)


# ---- Metadata ----------------------------------------------------------------------------------

needs_metadata = pytest.mark.skipif(not lumobar_dmreader.HAS_METADATA,
                                    reason="the library's header declares no reading metadata exports")

METADATA = [
    # name, data, zint options, expected fields
    ("plain", TEXT, (), {"symbology_identifier": "]d1", "gs1": False, "eci": None, "structured_append": None,
                         "macro": None, "reader_programming": False, "mirrored": False}),
    ("GS1, a variable-length field ended by GS", "[01]09501101530003[10]AB12[17]250630", ("--gs1",),
     {"symbology_identifier": "]d2", "gs1": True, "bytes": b"010950110153000310AB12\x1d17250630"}),
    ("ECI 26, bytes as encoded", "Grüße", ("--eci=26",),
     {"symbology_identifier": "]d4", "eci": 26, "bytes": "Grüße".encode("utf-8")}),
    # zint's ID 003077 is the codeword pair 3, 77: file identification (3 - 1) * 254 + (77 - 1).
    ("structured append", "PART TWO", ("--structapp=2,3,003077",),
     {"structured_append": lumobar_dmreader.StructuredAppend(2, 3, 584)}),
    ("reader programming", "PROGRAM", ("--init",), {"reader_programming": True}),
    ("05 macro", "[)>\\R05\\GDATA 42\\R\\E", ("--esc",), {"macro": 5, "symbology_identifier": "]d1"}),
]


@needs_metadata
@pytest.mark.parametrize("name,data,options,fields", METADATA, ids=[m[0] for m in METADATA])
def test_metadata(symbol_file, name, data, options, fields):
    [symbol] = lumobar_dmreader.read(GreyPixels(symbol_file(data, *options), margin=8))
    for field, value in fields.items():
        assert getattr(symbol, field) == value, field
    assert symbol.text.encode("latin-1") == symbol.bytes


@needs_metadata
def test_nul_bytes_inside_the_data_are_kept(symbol_file):
    data = b"A\x00B\x00\x00C"
    [symbol] = lumobar_dmreader.read(GreyPixels(symbol_file(data), margin=8))
    assert symbol.bytes == data


@needs_metadata
def test_mirrored_symbol(page):
    _, grey = page
    symbols = lumobar_dmreader.read(numpy.ascontiguousarray(grey.T))
    assert [(s.text, s.mirrored) for s in symbols] == [(TEXT, True)]
    assert not lumobar_dmreader.read(grey)[0].mirrored


# ---- Threads -----------------------------------------------------------------------------------

def test_threads_read_different_pages_at_once(tmp_path):
    texts = [f"PAGE {i:03d} OF THE BATCH" for i in range(12)]
    pages = [GreyPixels(MakeSymbol(tmp_path, t), margin=40) for t in texts]
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda p: Texts(lumobar_dmreader.read(p)), pages * 3))
    assert results == [[t] for t in texts] * 3


def test_the_gil_is_released_while_the_library_scans(page):
    # A page large enough for a scan of a good fraction of a second. While another thread is
    # inside read(), this thread keeps running: its longest pause is far shorter than the scan.
    _, grey = page
    big = numpy.full((3508, 2480), 255, numpy.uint8)
    big[::7, ::3] = 0  # print-like dots keep the search busy
    big[1000:1000 + grey.shape[0], 800:800 + grey.shape[1]] = grey
    timing = {}

    def Scan():
        start = time.monotonic()
        timing["texts"] = Texts(lumobar_dmreader.read(big))
        timing["seconds"] = time.monotonic() - start

    reader = threading.Thread(target=Scan)
    reader.start()
    longestPause, last = 0.0, time.monotonic()
    while reader.is_alive():
        now = time.monotonic()
        longestPause = max(longestPause, now - last)
        last = now
    reader.join()
    assert timing["texts"] == [TEXT]
    assert timing["seconds"] > 0.1
    assert longestPause < timing["seconds"] / 2, (longestPause, timing["seconds"])


# ---- Documentation -----------------------------------------------------------------------------

def test_help_explains_every_argument():
    text = lumobar_dmreader.read.__doc__
    for argument in ("image", "thorough", "passes", "max_symbols", "rect", "dpi", "bgr"):
        assert f"\n    {argument}:" in text, argument
