#include "AppHub.h"

void registerAllWindows(AppHub& hub)
{
    (void)hub;
}
