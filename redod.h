// redod: the toolkit's whole library interface.
//
// Include this header and link redod::redod_core to drive every module: the
// configuration store, the registries and settings, the symbol tables, the
// assembler source model, the target memory and the file transfers.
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
#include "inifile2/inifile2.h"
