#include "serverlink/parsevisual.h"

#include <algorithm>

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

namespace {

using SeenCounts = TimedDataArray<int, VisualInfoProcess::kSights>;
template <int M>
using SeenRows = Timed2D_Array<int, M, VisualInfoProcess::kSights>;

// How many entries the sight of t holds (0 when it is not held).
template <int M>
int HeldCount(const SeenCounts& counts, const SeenRows<M>& rows, int t)
{
    if (!counts.IsDataKnown(t) || !rows.IsDataKnown(t))
        return 0;
    return std::clamp(counts.Data(t), 0, M);
}

template <int M>
int HeldEntry(const SeenCounts& counts, const SeenRows<M>& rows, int i, int t, int none)
{
    return i >= 0 && i < HeldCount(counts, rows, t) ? rows.Data(i, t) : none;
}

// Appends an entry to the sight of t; a full row drops it.
template <int M>
void Append(SeenCounts& counts, SeenRows<M>& rows, int value, int t)
{
    const int n = HeldCount(counts, rows, t);
    if (n >= M)
        return;
    rows.Setdata(value, n, t);
    counts.Setdata(n + 1, t);
}

}  // namespace

int VisualInfoProcess::NumMarkersSeen(int t) const
{
    return HeldCount(num_markers_seen, markers_seen, t);
}

MarkerType VisualInfoProcess::MarkerSeen(int i, int t) const
{
    return HeldEntry(num_markers_seen, markers_seen, i, t, Pitch::kNoMarker);
}

int VisualInfoProcess::NumLinesSeen(int t) const
{
    return HeldCount(num_lines_seen, lines_seen, t);
}

SideLine VisualInfoProcess::LineSeen(int i, int t) const
{
    return HeldEntry(num_lines_seen, lines_seen, i, t, Pitch::kNoLine);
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
    Append(num_markers_seen, markers_seen, m, t);
}

void VisualInfoProcess::SeeLine(SideLine l, float dist, float dir, int t)
{
    if (!Pitch::IsLine(l))
        return;
    wm::PitchInfo.lines[l].set_polar(dir, dist, t);
    Append(num_lines_seen, lines_seen, l, t);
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
