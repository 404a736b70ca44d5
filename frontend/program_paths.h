// Where the program lives and where its configuration is.
#pragma once

#include <string_view>

constexpr int FRONTEND_PATHSIZE = 256;

// The program's directory with its final separator, or empty; file names that
// the configuration lists are taken relative to it.
extern char exepath[FRONTEND_PATHSIZE];
// The configuration file: the program's directory (or "./") and "qv.ini".
extern char ininame[FRONTEND_PATHSIZE];

// Derives exepath and ininame from the program path `argv0`: the directory is
// everything up to and including the last '\' or '/'. A bare name (no
// separator) is looked up as the shell does, in the directories of PATH (the
// system's default path when PATH is unset): the first directory holding an
// executable regular file of that name is the directory. A name found in an
// empty entry (the working directory), or not found, gives "./qv.ini" and an
// empty exepath. A program started through a symbolic link keeps the link's
// directory. Returns 0, or -1 with
// both left empty when the directory and "qv.ini" do not fit in 255
// characters (a path is refused rather than cut into another file's name).
int frontend_setpaths(std::string_view argv0);
