#include "program_paths.h"

#include <string>

#include "../platform/program_search.h"
#include "../platform/textcopy.h"

char exepath[FRONTEND_PATHSIZE] = "";
char ininame[FRONTEND_PATHSIZE] = "";

int frontend_setpaths(std::string_view argv0) {
  exepath[0] = '\0';
  ininame[0] = '\0';
  std::string_view::size_type cut = argv0.find_last_of("\\/");
  // A bare name was found by the shell through PATH, so its directory is
  // found the same way; a path with a separator names its directory itself.
  std::string found;
  if (cut == std::string_view::npos) found = platform_findprogram(argv0, platform_searchpath());
  std::string_view directory =
      cut == std::string_view::npos ? std::string_view(found) : argv0.substr(0, cut + 1);
  if (directory.size() + 6 > FRONTEND_PATHSIZE - 1) return -1;
  if (directory.empty()) {
    text_copy(ininame, "./");
  } else {
    text_copy(exepath, directory);
    text_copy(ininame, directory);
  }
  text_append(ininame, "qv.ini");
  return 0;
}
