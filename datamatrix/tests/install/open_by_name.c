/* An outside program that opens the installed reader by its plain name at run time, as the
   imaging component does ("lumobar.dmreader.so" through the loader's search path on Linux,
   "lumobar.dmreader.dll" on Windows), looks its exports up by their plain names and reads the
   symbols of a .bmp file. Prints what read_bmp prints. */
#include <lumobar_dmreader.h>

#include "bmp_file.h"

#if defined(_WIN32)
#include <windows.h>
#define LIBRARY_NAME "lumobar.dmreader.dll"
#define OPEN_LIBRARY() ((void*)LoadLibraryA(LIBRARY_NAME))
#define LOOK_UP(library, name) ((void*)GetProcAddress((HMODULE)(library), name))
#else
#include <dlfcn.h>
#define LIBRARY_NAME "lumobar.dmreader.so"
#define OPEN_LIBRARY() dlopen(LIBRARY_NAME, RTLD_NOW)
#define LOOK_UP(library, name) dlsym(library, name)
#endif

typedef int32_t(LUMOBARDMREADER_CALL* GetVersionFn)(void);
typedef BarScanner*(LUMOBARDMREADER_CALL* NewBarScannerFn)(void);
typedef const void*(LUMOBARDMREADER_CALL* SetDibSourceFn)(BarScanner*, const void*);
typedef uint32_t(LUMOBARDMREADER_CALL* ScannerFn)(BarScanner*);
typedef uint8_t(LUMOBARDMREADER_CALL* GetBarcodeCountFn)(const BarScanner*);
typedef BarcodeResult*(LUMOBARDMREADER_CALL* GetBarcodeFn)(const BarScanner*, int32_t);
typedef uint32_t(LUMOBARDMREADER_CALL* ResultNumberFn)(const BarcodeResult*);
typedef const char*(LUMOBARDMREADER_CALL* GetBarcodeValueFn)(const BarcodeResult*);

static void* library;

static void* Export(const char* name) {
  void* function = LOOK_UP(library, name);
  if (!function) {
    fprintf(stderr, "%s has no export %s\n", LIBRARY_NAME, name);
    exit(2);
  }
  return function;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: open_by_name FILE.bmp\n");
    return 2;
  }
  library = OPEN_LIBRARY();
  if (!library) {
    fprintf(stderr, "cannot open %s by name\n", LIBRARY_NAME);
    return 2;
  }
  unsigned char* bmp = ReadPackedDib(argv[1]);
  if (!bmp) return 2;
  /* Object pointers to function pointers: allowed by POSIX and Windows for exported functions. */
  GetVersionFn getVersion = (GetVersionFn)Export("LUMOBARDMREADER_GetVersion");
  NewBarScannerFn newScanner = (NewBarScannerFn)Export("LUMOBARDMREADER_NewBarScanner");
  SetDibSourceFn setDibSource = (SetDibSourceFn)Export("LUMOBARDMREADER_SetDibSource");
  ScannerFn scanBar = (ScannerFn)Export("LUMOBARDMREADER_ScanBar");
  GetBarcodeCountFn getCount = (GetBarcodeCountFn)Export("LUMOBARDMREADER_GetBarcodeCount");
  GetBarcodeFn getBarcode = (GetBarcodeFn)Export("LUMOBARDMREADER_GetBarcode");
  ResultNumberFn getRows = (ResultNumberFn)Export("LUMOBARDMREADER_GetBarcodeRows");
  ResultNumberFn getColumns = (ResultNumberFn)Export("LUMOBARDMREADER_GetBarcodeColumns");
  GetBarcodeValueFn getValue = (GetBarcodeValueFn)Export("LUMOBARDMREADER_GetBarcodeValue");
  ScannerFn freeScanner = (ScannerFn)Export("LUMOBARDMREADER_FreeBarScanner");

  printf("version %d\n", (int)getVersion());
  BarScanner* scanner = newScanner();
  setDibSource(scanner, bmp + BMP_FILE_HEADER_SIZE);
  const uint32_t status = scanBar(scanner);
  const int count = getCount(scanner);
  for (int i = 0; i < count; ++i) {
    const BarcodeResult* result = getBarcode(scanner, i);
    printf("%ux%u %s\n", (unsigned)getRows(result), (unsigned)getColumns(result), getValue(result));
  }
  freeScanner(scanner);
  free(bmp);
  if (status != LUMOBARDMREADER_STATUS_OK) {
    fprintf(stderr, "scan failed with status %u\n", (unsigned)status);
    return 2;
  }
  return count > 0 ? 0 : 1;
}
