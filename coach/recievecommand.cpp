#include "coach/recievecommand.h"

void CRecieveCommand::ParseUpdate(const char*) {}
