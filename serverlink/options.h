// The player's configuration step at start-up: options, server parameters,
// role number, goalie flag, role map, log file names and derived values.
#pragma once

#include "foundation/paramreaderutil.h"

// The player's 79 options followed by an end row of empty name.
extern option_t option_table[];

// Reads the options and the server parameters; called once, first in main.
void GetOptions(int argc, const char* const* argv);

// Whether the option files or the command line gave the option a value, as
// the last GetOptions read them.
bool OptionGiven(const char* name);

// Reports a data file that an option names and that could not be loaded:
// one diagnostic line with the file, the option and what the player does
// without it. Only a file the option files or the command line named is
// reported; a default path nobody named is left silently unread (no file is
// shipped for the pressing priority's net, which is read by default).
void ReportUnreadDataFile(const char* option, const char* without);

// Makes the log file names from the log folder, the team name and the role
// number (ClientParam::Number); GetOptions makes them with the number the
// options give, the start-up again once the server's init reply told it.
void NameLogFiles();
