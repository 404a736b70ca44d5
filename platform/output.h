// Standard output as the file it is: a write that fails is the program's
// failure, not something to pass over.
//
// A reader that has gone away (a closed pipe, EPIPE) ends the program by the
// default SIGPIPE action, as the common tools end, even when the parent left
// SIGPIPE ignored. Every other failure of a write or flush to standard output
// (a full disk, an I/O error) leaves the stream's error flag set, which
// platform_output_failed finds.
#pragma once

// Restores the default action of SIGPIPE; called at the start of a program.
void platform_output_start();

// Flushes standard output and tells whether any write or flush to it failed:
// false when all went well; true after printing, the first time only,
// "PROGRAM: error writing the standard output\n" on standard error.
bool platform_output_failed(const char* program);
