/* Compiled integer work: sorting, recursion, long arithmetic, printf. */
#include <stdio.h>
#include <stdlib.h>

static int data[200];

static int compare(const void* a, const void* b) {
  /* The difference fits a 16-bit int because of the range of data: at the extremes, -16384 - 16383
     = -32767. */
  return *(const int*)a - *(const int*)b;
}

static unsigned fib(unsigned n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static unsigned long gcd(unsigned long a, unsigned long b) {
  while (b != 0) {
    unsigned long t = a % b;
    a = b;
    b = t;
  }
  return a;
}

int main(void) {
  unsigned i;
  unsigned long seed = 12345;
  unsigned long sum = 0;
  long product = 1;
  for (i = 0; i < 200; ++i) {
    seed = seed * 1103515245UL + 12345UL;
    /* Bits 16 to 30 give 0 to 32767, so the stored values run from -16384 to 16383. */
    data[i] = (int)((seed >> 16) & 0x7FFF) - 16384;
  }
  qsort(data, 200, sizeof data[0], compare);
  for (i = 1; i < 200; ++i)
    if (data[i - 1] > data[i]) return 1;
  printf("sorted: %d %d %d\n", data[0], data[100], data[199]);
  printf("fib(18) = %u\n", fib(18));
  for (i = 1; i <= 12; ++i) product *= (long)i;
  printf("12! = %ld\n", product);
  /* Adding 16384 undoes the shift before the widening, and the result is at most 32767. */
  for (i = 0; i < 200; ++i) sum += (unsigned long)(data[i] + 16384) * 3UL;
  /* When a is smaller than b, gcd's first round just swaps them. */
  printf("sum = %lu, gcd = %lu\n", sum, gcd(sum, 7927UL * 31UL));
  printf("%5d|%-5d|%05x|%c|%s\n", -42, 42, 0xBEEF, 'z', "end");
  return 0;
}
