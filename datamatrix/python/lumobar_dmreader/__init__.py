"""DataMatrix (ECC200) symbols from page images, through the lumobar.dmreader library.

    >>> import lumobar_dmreader
    >>> for symbol in lumobar_dmreader.read(page):      # numpy array or Pillow image
    ...     print(symbol.text, symbol.corners)

read() takes a numpy array (uint8 grey HxW, uint8 colour HxWx3, bool bilevel HxW) or a Pillow
image and returns a list of Symbol. The library scans with the GIL released, so threads read
pages in parallel. For folders of scanned pages on one machine or a Dask cluster, see
``python3 -m lumobar_dmreader.bulk --help``.
"""

from __future__ import annotations

import dataclasses
import numbers
from typing import Any, List, NamedTuple, Optional, Sequence, Tuple, Union

import numpy

from . import _reader

__all__ = ["read", "Symbol", "StructuredAppend", "ReaderError", "ReaderMemoryError", "LIBRARY_VERSION", "HAS_METADATA"]

#: The library's version number as LUMOBARDMREADER_GetVersion reports it (100 = 1.0.0).
LIBRARY_VERSION: int = _reader.VERSION
#: True when the library reports the reading metadata (symbology identifier, GS1, ECI,
#: structured append, mirrored); otherwise those fields of Symbol are None or False.
HAS_METADATA: bool = _reader.HAS_METADATA


_STATUS_MEANINGS = {
    3: "unsupported bit depth",
    10: "memory exhausted",
    14: "no picture given",
    16: "picture header refused: no rows or no columns",
    17: "picture rows refused",
    18: "search options refused",
}


def _StatusMessage(status: int) -> str:
    return f"lumobar.dmreader status {status} ({_STATUS_MEANINGS.get(status, 'unexpected status')})"


class ReaderError(ValueError):
    """The library refused the picture; ``status`` is its status code."""

    def __init__(self, status: int) -> None:
        super().__init__(_StatusMessage(status))
        self.status = status


class ReaderMemoryError(MemoryError):
    """The library ran out of memory (status 10)."""

    def __init__(self, status: int) -> None:
        super().__init__(_StatusMessage(status))
        self.status = status


class StructuredAppend(NamedTuple):
    """A symbol's place in a structured-append sequence (ISO/IEC 16022:2006, 5.6)."""

    position: int  #: 1 to 16
    total: int  #: 2 to 16 symbols in the sequence
    file_id: int  #: 0 to 65535; the same in every symbol of one sequence


@dataclasses.dataclass(frozen=True)
class Symbol:
    """One decoded symbol.

    text: the data as str, one character per byte (Latin-1), so ``text.encode("latin-1")`` is
        ``bytes`` exactly; an ECI's own encoding is left to the caller.
    bytes: the decoded data.
    rows, columns: the symbol's size in modules.
    corners: four (x, y) pixel positions, x from the left and y from the top; corner 4 is where
        the two solid edges of the finder pattern meet, and 1 to 4 run clockwise as seen in the
        picture (top left, top right, bottom right, bottom left for an upright symbol).
    pass_: 1 found on the picture as given, 2 on the inverted picture, 3 and 4 the same for the
        thorough search.
    symbology_identifier: "]d1" to "]d6" (ISO/IEC 15424), None when the library does not say.
    gs1: FNC1 in first position (GS1 data). aim: FNC1 in second position.
    eci: the first ECI designator, None when the data has none.
    structured_append: position, total and file id, None when the symbol stands alone.
    reader_programming: the symbol programs the reader.
    macro: 5 or 6 for the macro codewords 236 and 237, None otherwise.
    mirrored: the symbol was read from its mirror image.
    """

    text: str
    bytes: "bytes"
    rows: int
    columns: int
    corners: Tuple[Tuple[int, int], Tuple[int, int], Tuple[int, int], Tuple[int, int]]
    pass_: int
    symbology_identifier: Optional[str] = None
    gs1: bool = False
    aim: bool = False
    eci: Optional[int] = None
    structured_append: Optional[StructuredAppend] = None
    reader_programming: bool = False
    macro: Optional[int] = None
    mirrored: bool = False


def _SymbolOf(found: tuple) -> Symbol:
    data, rows, columns, corners, passNumber, identifier, flags, eci, structuredAppend = found
    fields: dict = {}
    if flags is not None:
        fields = dict(
            symbology_identifier=identifier,
            gs1=bool(flags & _reader.FLAG_GS1),
            aim=bool(flags & _reader.FLAG_AIM),
            eci=eci,
            structured_append=StructuredAppend(*structuredAppend) if structuredAppend is not None else None,
            reader_programming=bool(flags & _reader.FLAG_READER_PROGRAMMING),
            macro=5 if flags & _reader.FLAG_MACRO_05 else 6 if flags & _reader.FLAG_MACRO_06 else None,
            mirrored=bool(flags & _reader.FLAG_MIRRORED),
        )
    return Symbol(data.decode("latin-1"), data, rows, columns, corners, passNumber, **fields)


# Pillow modes read as they are; every other mode is converted to one of these first.
_GREY_MODES = {"L", "LA", "La", "I", "F"}


def _PixelsOfPillowImage(image: Any) -> Tuple[numpy.ndarray, Optional[Tuple[float, float]]]:
    """The pixels of a Pillow image as an array read() takes, and the image's resolution."""
    dpi = image.info.get("dpi")
    mode = image.mode
    if mode in ("1", "L", "RGB"):
        pixels = numpy.asarray(image)
    elif mode.startswith("I;16"):
        # 16-bit grey (TIFF, PNG): the upper byte, as a scan at 8 bits would have given.
        pixels = (numpy.asarray(image).astype(numpy.uint16) >> 8).astype(numpy.uint8)
    elif mode in _GREY_MODES:
        pixels = numpy.asarray(image.convert("L"))
    elif mode == "P" and _IsGreyPalette(image):
        pixels = numpy.asarray(image.convert("L"))
    else:
        pixels = numpy.asarray(image.convert("RGB"))
    if dpi is not None:
        try:
            dpi = (float(dpi[0]), float(dpi[1]))
        except (TypeError, ValueError, IndexError):
            dpi = None
    return pixels, dpi


def _IsGreyPalette(image: Any) -> bool:
    palette = image.getpalette() or []
    return all(palette[i] == palette[i + 1] == palette[i + 2] for i in range(0, len(palette) - 2, 3))


def _IsPillowImage(image: Any) -> bool:
    return hasattr(image, "mode") and hasattr(image, "getpalette") and hasattr(image, "info")


def _DpiPair(dpi: Union[None, float, Sequence[float]]) -> Optional[Tuple[float, float]]:
    if dpi is None:
        return None
    if isinstance(dpi, numbers.Real):
        return (float(dpi), float(dpi))
    if len(dpi) != 2:
        raise ValueError("dpi: a number, or a pair (horizontal, vertical)")
    return (float(dpi[0]), float(dpi[1]))


def _Scan(
    image: Any,
    *,
    thorough: bool,
    passes: int,
    max_symbols: int,
    rect: Optional[Sequence[int]],
    dpi: Union[None, float, Sequence[float]],
    bgr: bool,
) -> Tuple[List[Symbol], float]:
    """read() with the library's elapsed seconds; the bulk command reports both."""
    if _IsPillowImage(image):
        pixels, imageDpi = _PixelsOfPillowImage(image)
        if bgr:
            raise ValueError("bgr: Pillow images are RGB; the flag is for arrays only")
    elif isinstance(image, numpy.ndarray):
        pixels, imageDpi = image, None
    else:
        raise TypeError(f"image: expected a numpy array or a Pillow image, not {type(image).__name__}")
    if rect is not None:
        rect = tuple(rect)
        if len(rect) != 4:
            raise ValueError("rect: (x, y, width, height)")
    status, found, elapsed = _reader.read_array(
        pixels,
        bgr=bool(bgr),
        thorough=bool(thorough),
        passes=passes,
        max_symbols=max_symbols,
        rect=rect,
        dpi=_DpiPair(dpi) if dpi is not None else imageDpi,
    )
    if status == 10:
        raise ReaderMemoryError(status)
    if status != 0:
        raise ReaderError(status)
    return [_SymbolOf(f) for f in found], elapsed


def read(
    image: Any,
    *,
    thorough: bool = False,
    passes: int = 3,
    max_symbols: int = 20,
    rect: Optional[Sequence[int]] = None,
    dpi: Union[None, float, Sequence[float]] = None,
    bgr: bool = False,
) -> List[Symbol]:
    """Finds and decodes the DataMatrix (ECC200) symbols of one picture.

    image: the picture, one of
        - numpy uint8 array (height, width): grey, 0 black to 255 white;
        - numpy uint8 array (height, width, 3): colour, red-green-blue (blue-green-red with bgr=True);
        - numpy bool array (height, width): bilevel, False dark and True light, as Pillow's "1"
          images give;
        - a Pillow image of any mode: "1", "L" and "RGB" are read as they are, 16-bit grey by its
          upper byte, other modes after conversion to grey ("LA", "I", "F", grey palettes) or RGB.
        Arrays may have any strides (slices, transposes, flipped views): their pixels are written
        once into the block the library reads, and not copied otherwise.
    thorough: after the usual passes, and only when they found fewer than max_symbols symbols,
        search again for small, turned, blurred, low-contrast or photographed symbols; such
        symbols report pass 3 or 4. Slower on pages full of print.
    passes: 1 searches the picture as given (dark symbols on light ground), 2 the inverted picture
        (light on dark), 3 both.
    max_symbols: most symbols to report, 1 to 255; the search stops once it has found so many.
    rect: (x, y, width, height): search only this rectangle, x from the left and y from the top
        in pixels; width or height 0 reaches to the picture's edge. None searches everything.
    dpi: the picture's resolution, a number or a pair (horizontal, vertical); None takes a Pillow
        image's own "dpi" and leaves an array's unset. The symbols found do not depend on it.
    bgr: for colour arrays: the channels are in blue-green-red order (as OpenCV gives them).

    Returns the symbols (Symbol) in the order the library found them: those of the picture as
    given, then those of the inverted picture, then the thorough search's.

    Raises TypeError for anything but an array or a Pillow image; ValueError for an array of
    another type or shape, an argument out of range, or a picture the library refuses (its status
    named in the message, e.g. "lumobar.dmreader status 16 (...)" for a picture without pixels);
    MemoryError when memory runs out (status 10). The library's refusals are ReaderError and
    ReaderMemoryError, subclasses of these two with the status in their ``status`` attribute.

    The GIL is released while the library scans: threads reading pages run in parallel.
    """
    symbols, _ = _Scan(
        image, thorough=thorough, passes=passes, max_symbols=max_symbols, rect=rect, dpi=dpi, bgr=bgr
    )
    return symbols
