/* A tiny c64 program: prints a greeting through the C library. */
#include <stdio.h>

int main(void) {
  puts("hello from the c64");
  return 0;
}
