/*
 * Keeps the sectors as a singly linked list of delimiters, from first at -180 to last at 180,
 * taken from a fixed pool in order. InsertSection splits a wrapping arc into at most two unit
 * arcs. Insertunit raises or splits each sector the arc covers and then joins neighbours of nearly
 * equal weight. Pool entries are never given back, so unlinked delimiters stay used until Reset,
 * and splits asked for once the pool is full are skipped.
 */
#include "foundation/weightedring.h"

#include <cmath>

#include "foundation/smp_func.h"

namespace {

constexpr float kJoinTolerance = 0.01f;
constexpr float kLeastWeight = 0.01f;

}  // namespace

WeightedRing::WeightedRing()
{
    for (SectorDelimiter& d : pool)
        d.reset();
    Reset();
}

// The delimiters point into the ring's own pool, so a copy re-aims every
// link at its own entries.
WeightedRing::WeightedRing(const WeightedRing& other)
{
    *this = other;
}

WeightedRing& WeightedRing::operator=(const WeightedRing& other)
{
    if (this == &other)
        return *this;
    auto own = [&](const SectorDelimiter* d) -> SectorDelimiter* {
        // Maps a pointer into other's pool to the entry with the same index here, so
        // other.pool.data() + 7 becomes &pool[7].
        return d != nullptr ? &pool[d - other.pool.data()] : nullptr;
    };
    for (int k = 0; k < kPoolSize; ++k) {
        pool[k].angle = other.pool[k].angle;
        pool[k].weight = other.pool[k].weight;
        pool[k].next = own(other.pool[k].next);
    }
    used = other.used;
    first = own(other.first);
    last = own(other.last);
    return *this;
}

void WeightedRing::Reset()
{
    used = 0;
    first = CreateSector();
    last = CreateSector();
    // last opens no sector, so first's sector covers the whole circle.
    last->init(180.0f, 0.0f, nullptr);
    first->init(-180.0f, 0.0f, last);
}

SectorDelimiter* WeightedRing::CreateSector()
{
    if (used >= kPoolSize)
        return nullptr;
    return &pool[used++];
}

void WeightedRing::Insertfollow(SectorDelimiter*& d, float angle, float w)
{
    SectorDelimiter* added = CreateSector();
    if (added == nullptr)
        return;
    added->init(angle, w, d->next);
    d->next = added;
    d = added;
}

void WeightedRing::Insert(float centre, float width, float w)
{
    if (w < kLeastWeight)
        return;
    const float s = NormalizeAngle(centre - width / 2.0f, -180.0f);
    InsertSection(s, s + width, w);
}

void WeightedRing::InsertSection(float s, float e, float w)
{
    const float from = NormalizeAngle(s, -180.0f);
    // e is taken counter-clockwise from s. s = 170 and e = -170 give from 170 and to 190, which
    // passes 180 and is split into -180..-170 and 170..180.
    const float to = from + NormalizeAngle(e - from, 0.0f);
    if (to > last->angle) {
        Insertunit(first->angle, NormalizeAngle(to, -180.0f), w);
        Insertunit(from, last->angle, w);
    } else {
        Insertunit(from, to, w);
    }
}

void WeightedRing::Insertunit(float s, float e, float w)
{
    SectorDelimiter* const f = Findunit(s);
    if (f == nullptr)
        return;
    SectorDelimiter* d = f;
    while (d != nullptr && e > d->angle) {
        // Only sectors lighter than w change.
        if (d->weight < w) {
            const float old = d->weight;
            // The arc starts at this delimiter: it is raised, and if the arc ends inside this
            // sector, the old weight resumes at e.
            if (d->angle == s) {
                d->weight = w;
                if (e < d->nextangle())
                    Insertfollow(d, e, old);
            } else if (d->nextangle() <= e) {
                // The arc starts inside and runs to or past this sector's end, so the sector is
                // split at s.
                Insertfollow(d, s, w);
            } else {
                // The arc lies inside one sector. A sector 0..90 at 0.2 with an arc 30..60 at 0.5
                // becomes 0..30 at 0.2, 30..60 at 0.5 and 60..90 at 0.2.
                Insertfollow(d, s, w);
                Insertfollow(d, e, old);
            }
        }
        d = d->next;
        if (d != nullptr)
            s = d->angle;
    }
    // Join neighbours of (nearly) equal weight between f and d; the end marker
    // at 180 opens no sector and is never joined away.
    SectorDelimiter* current = f;
    // Joining stops at d, the first delimiter at or past e, and never removes last.
    while (current->next != nullptr && current->next != d && current->next != last) {
        SectorDelimiter* following = current->next;
        if (std::fabs(current->weight - following->weight) <= kJoinTolerance) {
            current->next = following->next;
        } else {
            current = following;
        }
    }
}

const SectorDelimiter* WeightedRing::Findunit(float a) const
{
    for (const SectorDelimiter* d = first; d != nullptr; d = d->next) {
        // A direction equal to a sector's end returns that sector, so with a boundary at 90, a =
        // 90 gives the sector that ends at 90.
        if (a <= d->nextangle())
            return d;
    }
    return nullptr;
}

SectorDelimiter* WeightedRing::Findunit(float a)
{
    return const_cast<SectorDelimiter*>(static_cast<const WeightedRing&>(*this).Findunit(a));
}

float WeightedRing::GetTotalWeight() const
{
    float total = 0.0f;
    for (const SectorDelimiter* d = first; d != nullptr && d->next != nullptr; d = d->next) {
        // Each sector's weight is scaled by its share of the circle: one sector from -180 to 180
        // at 0.5 gives 0.5. last has no next and adds nothing.
        total += Getscale(d->angle, d->nextangle()) * d->weight;
    }
    return total;
}
