#include "serverlink/parsevisual.h"

#include "simserver/serverparam.h"

int VisualInfoProcess::SightInterval(VIEWWIDTH width, VIEWQUALITY quality)
{
    int interval = ServerParam::instance().send_st;
    if (width == VW_Narrow)
        interval /= 2;
    else if (width == VW_Wide)
        interval *= 2;
    if (quality == VQ_Low)
        interval /= 2;
    return interval;
}

int VisualInfoProcess::MySightInterval() const
{
    return SightInterval(ViewWidth, ViewQuality);
}
