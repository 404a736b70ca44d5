// redod: the toolkit's whole library interface.
//
// Include this header and link redod::redod_core to drive every module: the
// configuration store, the registries and settings, the symbol tables, the
// 6510's instruction tables, the assembler source model, the assembler, the
// target memory, the file transfers, the 6510 processor core and the
// monitor's commands.
#pragma once

// Platform layer
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/numbers.h"
#include "platform/textcopy.h"

// Front end and configuration
#include "frontend/program_paths.h"
#include "frontend/registries.h"
#include "frontend/settings.h"
#include "inifile2/inifile2.h"

// Symbol tables
#include "symbols/linker_map_reader.h"
#include "symbols/plain_list_reader.h"
#include "symbols/symbol_ini_reader.h"
#include "symbols/symbol_loading.h"
#include "symbols/symbol_store.h"

// The 6510's instruction tables
#include "isa/instruction_tables.h"
#include "isa/mnemonic_index.h"

// Assembler source model
#include "source/image_files.h"
#include "source/line_parser.h"
#include "source/operand_modes.h"
#include "source/source_store.h"
#include "source/source_text.h"

// Assembler
#include "asm/asm_assemble.h"
#include "asm/asm_line.h"
#include "asm/asm_options.h"
#include "asm/asm_output.h"

// Target and machine memory
#include "target/load_address.h"
#include "target/memory_simulator.h"
#include "target/simulator_startup.h"
#include "target/target_access.h"

// The 6510 processor core
#include "cpu/m6510.h"

// The c64's interrupt sources, on the core's bus
#include "io/c64_chips.h"

// Transfers
#include "transfer/file_transfers.h"

// Runner: programs run headless, with sim65's and the KERNAL's calls served
#include "run/run_image.h"
#include "run/run_session.h"

// Monitor: the command language of redod-mon
#include "monitor/command_table.h"
#include "monitor/monitor.h"
#include "monitor/options.h"
