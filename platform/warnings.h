// The warnings of the toolkit's modules: the lines beginning "warning:" that
// a module prints when it passes over a problem and goes on.
//
// They go to standard output, in order with the rest of it, unless a program
// directs them to a stream of its own (a monitor that shows them as its own
// warnings, say). Each is written exactly as its module formats it.
#pragma once

#include <cstdio>

// printf-style; the number of characters written, or a negative value on an
// output error.
int platform_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Directs the warnings to `stream` (not owned); nullptr returns them to
// standard output.
void platform_setwarningstream(std::FILE* stream);
