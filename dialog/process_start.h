// PrepareProcess for the dialogs' executables, which include dialog/ only
// (convert/process_start.h, support/process_setup.h).
#pragma once

#include "convert/process_start.h"
