/* Output, arguments and standard error. */
#include <stdio.h>

int main(int argc, char** argv) {
  int i;
  printf("hello from %d arguments\n", argc);
  for (i = 0; i < argc; ++i) printf("argv[%d] = '%s'\n", i, argv[i]);
  fputs("a line on standard error\n", stderr);
  /* With two arguments after the name, argc and the status are 3. */
  return argc == 1 ? 0 : argc;
}
