// Views of the c64's memory for a developer without a screen: memory as
// text (i, ii), the text screen (screen) and character and sprite bitmaps
// (mc, ms). They read memory through the target access layer and change
// nothing.
//
// Text: a byte shows as the character it stands for in the c64's upper-case
// set, as PETSCII (i) or as a screen code (ii, screen; a reversed code, 80
// and above, shows as its plain character); a byte that stands for a
// graphic or a control character shows as '.'.
#pragma once

#include "command_words.h"
#include "monitor.h"

// i [START [END]] / ii [START [END]]: "ADDR  TEXT", 32 bytes a line; END
// defaults to START + $FF, START to where the last one ended (0 first).
int monitor_cmd_petscii(MonitorState& state, MonitorWords args);
int monitor_cmd_screencodes(MonitorState& state, MonitorWords args);
// screen: "screen at $XXXX" and the 25 lines of 40 characters of the text
// screen. It lies where $D018 (bits 4 to 7, in 1 KiB steps) points inside
// the VIC bank that $DD00 chooses (bits 0 and 1, inverted, in 16 KiB
// steps); $D018 0, as memory cleared leaves it, stands for the screen at
// $0400 that the KERNAL sets up.
int monitor_cmd_screen(MonitorState& state, MonitorWords args);
// mc ADDR [COUNT] / ms ADDR [COUNT]: COUNT (1) characters of 8 x 8 or
// sprites of 24 x 21 pixels from ADDR on (8 and 64 bytes apart), each as
// "ADDR" and a grid of '*' (bit set) and '.' (clear), high bit left.
int monitor_cmd_charbitmap(MonitorState& state, MonitorWords args);
int monitor_cmd_spritebitmap(MonitorState& state, MonitorWords args);
