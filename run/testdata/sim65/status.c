/* The exit status through exit() from a nested call. */
#include <stdio.h>
#include <stdlib.h>

static void leave(int code) {
  printf("leaving with %d\n", code);
  exit(code);
}

int main(int argc, char** argv) {
  leave(argc > 1 ? atoi(argv[1]) : 77);
  return 0;
}
