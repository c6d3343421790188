#pragma once

#include "coach/filesource.h"
#include "coach/logfilesource.h"
#include "coach/netsource.h"
#include "coach/trainer.h"

class MatchSource;

// The coach's three message sources; InitInstance picks one of them.
extern NetSource netsource;
extern FileSource filesource;
extern LogFileSource logfilesource;

namespace WorldModel {

// The coach object.
extern CTrainer agent;
// The source chosen at start-up, null until then.
extern MatchSource* matchsrc;

}  // namespace WorldModel
