// The monitor's reporting: errors and warnings located as monitor.h says,
// command output, and the forms in which texts and addresses appear in
// them. Every command reports through these; they call nothing of the
// commands or of the dispatch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct MonitorState;

// Reports an error (see the header comment) and returns MONITOR_ERROR.
int monitor_error(MonitorState& state, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same with "warning: " before the message; the command goes on.
void monitor_warning(MonitorState& state, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Writes command output.
void monitor_write(MonitorState& state, std::string_view text);

// `text` made fit for a one-line message: bytes outside 0x20..0x7E as \xNN,
// and cut to 60 characters with "..." when longer.
std::string monitor_shown(std::string_view text);

// Address as the monitor prints it: %04X when core_getlargestaddr() is
// 0xFFFF, else %08X (wider when `address` needs it, as the end of a range
// that runs past the machine does).
std::string monitor_hexaddress(std::uint64_t address);
