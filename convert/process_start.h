// PrepareProcess, the start-up that every executable of the project makes
// first in main, before anything opens a file (support/process_setup.h
// says what it does on each platform), for the front ends, which include
// this header rather than support/.
#pragma once

#include "support/process_setup.h"
