// The user's console: formatted text that bypasses standard output.
//
// Console text goes to the controlling terminal when the process has one and
// to standard error otherwise, so it never mixes into redirected program
// output. Standard output is flushed first, so messages keep the order in
// which the program writes them when both end up in one file or pipe.
#pragma once

#include <cstdio>

// printf-style; returns the number of characters written, or a negative value
// on an output error.
int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Directs console text to `stream` (not owned); nullptr returns to the
// default choice of terminal or standard error.
void console_setstream(std::FILE* stream);
