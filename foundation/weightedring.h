// A weight for every direction around a point: the circle from -180 to 180
// degrees is cut into sectors, each with one weight.  Inserted arcs only ever
// raise a sector's weight; neighbours within 0.01 of each other are joined.
// The sector delimiters come from a fixed pool of 50.
#pragma once

#include <array>

class SectorDelimiter {
public:
    void init(float start_angle, float sector_weight, SectorDelimiter* following)
    {
        angle = start_angle;
        weight = sector_weight;
        next = following;
    }
    void reset() { next = nullptr; }
    // Where the sector ends: the next delimiter's angle, or 180.
    float nextangle() const { return next != nullptr ? next->angle : 180.0f; }

    float angle = 0.0f;   // where its sector starts
    float weight = 0.0f;  // weight of the sector up to the next delimiter
    SectorDelimiter* next = nullptr;
};

class WeightedRing {
public:
    static constexpr int kPoolSize = 50;

    WeightedRing();
    WeightedRing(const WeightedRing& other);
    WeightedRing& operator=(const WeightedRing& other);
    virtual ~WeightedRing() = default;

    // The scale of the sector from a to b: its share of the full circle.
    virtual float Getscale(float a, float b) const { return (b - a) / 360.0f; }

    // One sector over the whole circle with weight 0.
    void Reset();
    // Raises the arc of the given width around centre to at least w; weights
    // below 0.01 are ignored.
    void Insert(float centre, float width, float w);
    // Raises the arc from s counter-clockwise to e to at least w.
    void InsertSection(float s, float e, float w);
    // The same for an arc within -180 .. 180 that does not wrap.
    void Insertunit(float s, float e, float w);
    // The sector that holds direction a (a direction on a boundary belongs to
    // the sector that ends there); null when a > 180.
    SectorDelimiter* Findunit(float a);
    const SectorDelimiter* Findunit(float a) const;
    float GetTotalWeight() const;

    const SectorDelimiter* First() const { return first; }
    const SectorDelimiter* Last() const { return last; }
    int Used() const { return used; }

protected:
    // The next pool entry, or null when the pool is used up.
    SectorDelimiter* CreateSector();
    // Links a new delimiter (angle, w) right after d and moves d on to it;
    // nothing when the pool is used up.
    void Insertfollow(SectorDelimiter*& d, float angle, float w);

private:
    std::array<SectorDelimiter, kPoolSize> pool;
    int used = 0;
    SectorDelimiter* first = nullptr;
    SectorDelimiter* last = nullptr;
};
