/* An outside program linked against the installed reader (through pkg-config, find_package or,
   on Windows, the import library): reads the symbols of a .bmp file and prints, one line each,
   "ROWSxCOLUMNS TEXT", after a first line "version N". Exit status 0 when a symbol was found. */
#include <lumobar_dmreader.h>

#include "bmp_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: read_bmp FILE.bmp\n");
    return 2;
  }
  unsigned char* bmp = ReadPackedDib(argv[1]);
  if (!bmp) return 2;
  printf("version %d\n", (int)LUMOBARDMREADER_GetVersion());
  BarScanner* scanner = LUMOBARDMREADER_NewBarScanner();
  LUMOBARDMREADER_SetDibSource(scanner, bmp + BMP_FILE_HEADER_SIZE);
  const uint32_t status = LUMOBARDMREADER_ScanBar(scanner);
  const int count = LUMOBARDMREADER_GetBarcodeCount(scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = LUMOBARDMREADER_GetBarcode(scanner, i);
    printf("%ux%u %s\n", (unsigned)LUMOBARDMREADER_GetBarcodeRows(result),
           (unsigned)LUMOBARDMREADER_GetBarcodeColumns(result), LUMOBARDMREADER_GetBarcodeValue(result));
  }
  LUMOBARDMREADER_FreeBarScanner(scanner);
  free(bmp);
  if (status != LUMOBARDMREADER_STATUS_OK) {
    fprintf(stderr, "scan failed with status %u\n", (unsigned)status);
    return 2;
  }
  return count > 0 ? 0 : 1;
}
