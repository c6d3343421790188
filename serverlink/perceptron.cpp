#include "serverlink/perceptron.h"

char Perceptron::MyTeamName[Perceptron::kTeamNameSize] = "";
int Perceptron::MyTeamNameLen = 0;

Sensory Perceptron::sensory;
VisualSystem Perceptron::visualsystem;
AuditoryProcessV8 Perceptron::auditorysystem;

void Perceptron::TimeShift()
{
    sensory.TimeShift();
    auditorysystem.TimeShift();
}
