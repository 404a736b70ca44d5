// The debug file of an assembly: for every byte the assembler emitted, the
// file and line it came from, in the XML form that the c64's source-level
// debuggers read (root element C64debugger, version 1.0):
//
//   <C64debugger version="1.0">
//     <Sources values="INDEX,FILE">
//       0,main.s
//     </Sources>
//     <Segment name="Default" values="START,END,FILE_IDX,LINE1,COL1,LINE2,COL2">
//       <Block name="Default">
//         $1000,$1001,0,7,1,7,17
//       </Block>
//     </Segment>
//     <Labels values="SEGMENT,ADDRESS,NAME">
//       Default,$1000,start
//     </Labels>
//     <Breakpoints values="SEGMENT,ADDRESS,ARGUMENT">
//     </Breakpoints>
//   </C64debugger>
//
// One row of the block a line that emitted bytes (a loop's body once per
// pass through it, a macro's lines at the line of the body they came from),
// in the order of assembly: its first and last address, the file, the line
// twice, and the columns of the line's text (1 and one past its end). A
// source is named relative to the folder of the debug file when it can be,
// else by its absolute path; '&', '<', '>' and '"' in names are written as
// entities.
#pragma once

#include <string>

struct AsmState;

// The debug file of an assembly whose listing rows were kept
// (AsmOptions::listing), to be written at `path` (the folder sources are
// named from).
std::string asm_debuginfo(const AsmState& state, const std::string& path);
