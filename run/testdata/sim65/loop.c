/* Runs for ever: the cycle limit stops it. */
#include <stdio.h>

int main(void) {
  volatile unsigned long n = 0;
  puts("looping");
  for (;;) ++n;
  return 0;
}
