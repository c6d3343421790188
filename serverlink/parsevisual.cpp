#include "serverlink/parsevisual.h"

#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

void VisualUnkPlayer::set_polar(float dist, float dir, int t)
{
    distance = dist;
    direction = dir;
    cycle = t;
    recognised = false;
}

void VisualUnkPlayer::set_other_info(float pointing_dir, bool is_tackling)
{
    pointing = pointing_dir;
    tackling = is_tackling;
}

void VisualUnkPlayer::update()
{
    const MySelf& me = wm::Self;
    pos = me.Pos(cycle) + Polar2Vector(distance, direction).Rotate(me.Headfacing(cycle));
}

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

MarkerType VisualInfoProcess::GetClosestMarker(int t) const
{
    return closest_marker.IsDataKnown(t) ? closest_marker.Data(t) : Pitch::kNoMarker;
}

int VisualInfoProcess::NumMarkersSeen(int t) const
{
    if (!num_markers_seen.IsDataKnown(t) || !markers_seen.IsDataKnown(t))
        return 0;
    const int n = num_markers_seen.Data(t);
    return n < 0 ? 0 : (n > Pitch::kMarkers ? Pitch::kMarkers : n);
}

MarkerType VisualInfoProcess::MarkerSeen(int i, int t) const
{
    return i >= 0 && i < NumMarkersSeen(t) ? markers_seen.Data(i, t) : Pitch::kNoMarker;
}

int VisualInfoProcess::NumLinesSeen(int t) const
{
    if (!num_lines_seen.IsDataKnown(t) || !lines_seen.IsDataKnown(t))
        return 0;
    const int n = num_lines_seen.Data(t);
    return n < 0 ? 0 : (n > Pitch::kLines ? Pitch::kLines : n);
}

SideLine VisualInfoProcess::LineSeen(int i, int t) const
{
    return i >= 0 && i < NumLinesSeen(t) ? lines_seen.Data(i, t) : Pitch::kNoLine;
}

void VisualInfoProcess::BeginSight(int t)
{
    sight_received.Setdata(true, t);
    num_markers_seen.Setdata(0, t);
    markers_seen.ValidTime(t);
    num_lines_seen.Setdata(0, t);
    lines_seen.ValidTime(t);
    closest_marker.Setdata(Pitch::kNoMarker, t);
}

void VisualInfoProcess::SeeMarker(MarkerType m, float dist, float dir, int t)
{
    if (!Pitch::IsMarker(m))
        return;
    wm::PitchInfo.markers[m].set_polar(dir, dist, t);
    const int n = NumMarkersSeen(t);
    if (n >= Pitch::kMarkers)
        return;
    markers_seen.Setdata(m, n, t);
    num_markers_seen.Setdata(n + 1, t);
}

void VisualInfoProcess::SeeLine(SideLine l, float dist, float dir, int t)
{
    if (!Pitch::IsLine(l))
        return;
    wm::PitchInfo.lines[l].set_polar(dir, dist, t);
    const int n = NumLinesSeen(t);
    if (n >= Pitch::kLines)
        return;
    lines_seen.Setdata(l, n, t);
    num_lines_seen.Setdata(n + 1, t);
}

namespace {

// The sightings keep their cycle in step with the tables' stamps.
void ShiftSightings(TimedDataArray<VisualUnkPlayers, 3>& lists)
{
    lists.TimeShift();
    for (int s = 0; s < 3; ++s) {
        VisualUnkPlayers& list = lists.Data(s);
        for (int i = 0; i < list.Num_datas(); ++i)
            --list.Data(i).cycle;
    }
}

}  // namespace

void VisualInfoProcess::TimeShift()
{
    closest_marker.TimeShift();
    ShiftSightings(unk_mates);
    ShiftSightings(unk_opps);
    ShiftSightings(unk_teamless);
    sight_received.TimeShift();
    folded_sights.TimeShift();
    markers_seen.TimeShift();
    num_markers_seen.TimeShift();
    lines_seen.TimeShift();
    num_lines_seen.TimeShift();
    --LastUnkProcessedCycle;
}
