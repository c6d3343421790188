#include "serverlink/perceptron.h"

char Perceptron::MyTeamName[Perceptron::kTeamNameSize] = "";
int Perceptron::MyTeamNameLen = 0;
