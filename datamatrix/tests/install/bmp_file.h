/* A .bmp file's bytes after its 14-byte file header: the packed DIB the reader takes. Shared by
   the outside programs of the installation checks. */
#ifndef BMP_FILE_H
#define BMP_FILE_H

#include <stdio.h>
#include <stdlib.h>

/* The packed DIB of the file at path, allocated with malloc, or null with a message. */
static unsigned char* ReadPackedDib(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) {
    fprintf(stderr, "%s: cannot open\n", path);
    return NULL;
  }
  unsigned char* bytes = NULL;
  long size = 0;
  if (fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) > 14 && fseek(file, 0, SEEK_SET) == 0 &&
      (bytes = (unsigned char*)malloc((size_t)size)) != NULL &&
      fread(bytes, 1, (size_t)size, file) == (size_t)size && bytes[0] == 'B' && bytes[1] == 'M') {
    fclose(file);
    return bytes;
  }
  fprintf(stderr, "%s: not a BMP file\n", path);
  free(bytes);
  fclose(file);
  return NULL;
}

#define BMP_FILE_HEADER_SIZE 14

#endif
