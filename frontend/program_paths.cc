#include "frontend/program_paths.h"

#include "platform/textcopy.h"

char exepath[FRONTEND_PATHSIZE] = "";
char ininame[FRONTEND_PATHSIZE] = "";
IniStore IniFile{};

int frontend_setpaths(std::string_view argv0) {
  exepath[0] = '\0';
  ininame[0] = '\0';
  std::string_view::size_type cut = argv0.find_last_of("\\/");
  std::string_view directory =
      cut == std::string_view::npos ? std::string_view() : argv0.substr(0, cut + 1);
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
