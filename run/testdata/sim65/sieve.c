/* CPU-heavy work for the speed comparison: repeated sieves and checksums. */
#include <stdio.h>
#include <string.h>

#define SIZE 8190
static unsigned char flags[SIZE + 1];

int main(void) {
  unsigned iter, i, k, count = 0;
  unsigned long check = 0;
  for (iter = 0; iter < 60; ++iter) {
    /* Restarts each round, so the printed count is the last round's; check accumulates over all
       rounds. */
    count = 0;
    memset(flags, 1, sizeof flags);
    for (i = 0; i <= SIZE; ++i) {
      if (flags[i]) {
        /* Index i stands for the odd number 2i + 3: i = 0 is 3, and crossing out starts at index
           3, which is 9. */
        unsigned prime = i + i + 3;
        for (k = i + prime; k <= SIZE; k += prime) flags[k] = 0;
        ++count;
        check += prime * (unsigned long)iter;
      }
    }
  }
  printf("%u primes, check %lu\n", count, check);
  return 0;
}
