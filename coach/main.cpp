/*
 * Parses options and starts the coach; on failure it cleans up and exits with 1, otherwise it
 * waits on the chosen source until that source reports finished.
 */
#include "coach/client.h"
#include "coach/global.h"

int main(int argc, char** argv)
{
    GetOptions(argc, argv);
    if (!InitInstance()) {
        destruction();
        EndProcess(1);
    }
    do {
        AwaitSourceEnd();
    } while (!WorldModel::matchsrc->Isfinished());
    EndProcess(0);
}
