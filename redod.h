// redod: the toolkit's whole library interface.
//
// Include this header and link redod::redod_core to drive every module: the
// configuration store, the registries and settings, the symbol tables, the
// 6510's instruction tables, the assembler source model, the assembler, the
// target memory, the file transfers, the 6510 processor core and the
// monitor's commands.
#pragma once

// Platform layer
#include "redod/platform/clock.h"
#include "redod/platform/console.h"
#include "redod/platform/exit.h"
#include "redod/platform/files.h"
#include "redod/platform/memory.h"
#include "redod/platform/numbers.h"
#include "redod/platform/textcopy.h"

// Front end and configuration
#include "redod/frontend/program_paths.h"
#include "redod/frontend/registries.h"
#include "redod/frontend/settings.h"
#include "redod/inifile2/inifile2.h"

// Symbol tables
#include "redod/symbols/linker_map_reader.h"
#include "redod/symbols/plain_list_reader.h"
#include "redod/symbols/symbol_ini_reader.h"
#include "redod/symbols/symbol_loading.h"
#include "redod/symbols/symbol_store.h"

// The 6510's instruction tables
#include "redod/isa/instruction_tables.h"
#include "redod/isa/mnemonic_index.h"

// Assembler source model
#include "redod/source/image_files.h"
#include "redod/source/line_parser.h"
#include "redod/source/operand_modes.h"
#include "redod/source/source_store.h"
#include "redod/source/source_text.h"

// Assembler
#include "redod/asm/asm_assemble.h"
#include "redod/asm/asm_diag.h"
#include "redod/asm/asm_line.h"
#include "redod/asm/asm_output.h"

// Target and machine memory
#include "redod/target/load_address.h"
#include "redod/target/memory_simulator.h"
#include "redod/target/simulator_startup.h"
#include "redod/target/target_access.h"

// The 6510 processor core
#include "redod/cpu/m6510.h"

// Transfers
#include "redod/transfer/file_transfers.h"

// Monitor: the command language of redod-mon
#include "redod/monitor/command_table.h"
#include "redod/monitor/monitor.h"
#include "redod/monitor/options.h"
