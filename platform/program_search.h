// Finding a program the way the shell does when it is run by a bare name.
#pragma once

#include <string>
#include <string_view>

// The directory, with its final '/', of the first entry of `search_path` (a
// ':'-separated list, as PATH holds it) that holds an executable regular file
// named `name`. An entry is tried as written, so a relative entry gives a
// relative directory. Returns an empty text when no entry holds one, and also
// when the first that does is an empty entry (the working directory), since
// the working directory needs no prefix.
std::string platform_findprogram(std::string_view name, std::string_view search_path);

// PATH of the environment, or the system's default search path (as confstr
// gives it) when PATH is unset.
std::string platform_searchpath();
