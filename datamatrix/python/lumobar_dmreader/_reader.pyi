"""The reader's exports for Python; use the package lumobar_dmreader, whose read() wraps these."""

from typing import List, Optional, Tuple

import numpy

VERSION: int
HAS_METADATA: bool
# Bits of a symbol's flags; present only when HAS_METADATA is true.
FLAG_GS1: int
FLAG_AIM: int
FLAG_ECI: int
FLAG_MORE_ECI: int
FLAG_STRUCTURED_APPEND: int
FLAG_READER_PROGRAMMING: int
FLAG_MACRO_05: int
FLAG_MACRO_06: int
FLAG_MIRRORED: int

# bytes, rows, columns, corners, pass, symbology identifier, flags, ECI, structured append
FoundSymbol = Tuple[
    bytes,
    int,
    int,
    Tuple[Tuple[int, int], Tuple[int, int], Tuple[int, int], Tuple[int, int]],
    int,
    Optional[str],
    Optional[int],
    Optional[int],
    Optional[Tuple[int, int, int]],
]

def read_array(
    image: numpy.ndarray,
    *,
    bgr: bool,
    thorough: bool,
    passes: int,
    max_symbols: int,
    rect: Optional[Tuple[int, int, int, int]],
    dpi: Optional[Tuple[float, float]],
) -> Tuple[int, List[FoundSymbol], float]: ...
