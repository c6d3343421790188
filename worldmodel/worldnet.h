// A net of the world model read from a weight file: accepted only in the
// shape its use gives it, and run with zero outputs while it is not loaded,
// which the decision log says once per net.
#pragma once

#include <string>

#include "foundation/bpn.h"

class WeightNet {
public:
    WeightNet(const char* name, int inputs, int outputs);

    // Restores the net from a weight file of the net's shape; any other
    // file leaves it as it was and gives false.
    bool Restore(const char* path);
    bool IsLoaded() const { return !net_.IsEmpty(); }
    // One forward pass; without a net the outputs are 0.
    void Run(const double* in, double* out);

private:
    BPN net_;
    std::string name_;
    int inputs_;
    int outputs_;
    bool unloaded_reported_ = false;
};
