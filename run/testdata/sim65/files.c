/* File I/O relative to the working directory: write, append, read back, a
   missing file. */
#include <stdio.h>
#include <string.h>

int main(void) {
  FILE* f;
  char line[64];
  int n = 0;
  f = fopen("out.txt", "w");
  if (f == NULL) return 10;
  fprintf(f, "first %d\n", 1);
  fclose(f);
  f = fopen("out.txt", "a");
  if (f == NULL) return 11;
  fputs("second\n", f);
  fclose(f);
  f = fopen("out.txt", "r");
  if (f == NULL) return 12;
  while (fgets(line, sizeof line, f) != NULL) {
    ++n;
    printf("read: %s", line);
  }
  fclose(f);
  printf("%d lines\n", n);
  f = fopen("missing.txt", "r");
  printf("missing: %s\n", f == NULL ? "not opened" : "opened");
  return 0;
}
