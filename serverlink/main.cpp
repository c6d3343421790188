// The player: one process per player of the team.
#include <unistd.h>

#include "serverlink/options.h"
#include "serverlink/client.h"

int main(int argc, char** argv)
{
    GetOptions(argc, argv);
    if (!InitInstance()) {
        destruction();
        return EndProcess(1);
    }
    do {
        sleep(2);
    } while (CheckServer());
    StopPlayer();
    return EndProcess(0);
}
