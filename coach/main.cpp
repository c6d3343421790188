#include "coach/client.h"
#include "coach/global.h"
#include "coach/threads.h"

int main(int argc, char** argv)
{
    GetOptions(argc, argv);
    if (!InitInstance()) {
        destruction();
        EndProcess(1);
    }
    do {
        Threads::Sleep(1);
    } while (!WorldModel::matchsrc->Isfinished());
    EndProcess(0);
}
