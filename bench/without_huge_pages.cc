// Runs a program as on a system without transparent huge pages, for the
// start-up figure whole_process.sh reports for such systems: the process
// asks the kernel to give it none (a setting its children inherit across
// exec), then becomes the program.
// Usage: without_huge_pages PROGRAM [ARGUMENT...]
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: without_huge_pages PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::perror("prctl");
    return 2;
  }
  execv(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
