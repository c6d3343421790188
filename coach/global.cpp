/*
 * Defines the coach's message sources, its coach object and the chosen-source pointer.
 */
#include "coach/global.h"

NetSource netsource;
FileSource filesource;
LogFileSource logfilesource;

namespace WorldModel {
CTrainer agent;
MatchSource* matchsrc = nullptr;
}  // namespace WorldModel
