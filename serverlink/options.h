// The player's configuration step at start-up: options, server parameters,
// role number, goalie flag, role map, log file names and derived values.
#pragma once

#include "foundation/paramreaderutil.h"

// The player's 79 options followed by an end row of empty name.
extern option_t option_table[];

// Reads the options and the server parameters; called once, first in main.
void GetOptions(int argc, const char* const* argv);

// Makes the log file names from the log folder, the team name and the role
// number (ClientParam::Number); GetOptions makes them with the number the
// options give, the start-up again once the server's init reply told it.
void NameLogFiles();
