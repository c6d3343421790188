/*
 * Wraps a BPN net with a fixed input and output count. Restore loads only a file of that shape,
 * and Run falls back to zero outputs, logging only the first fallback.
 */
#include "worldmodel/worldnet.h"

#include "foundation/log.h"

WeightNet::WeightNet(const char* name, int inputs, int outputs)
    : name_(name), inputs_(inputs), outputs_(outputs)
{
}

bool WeightNet::Restore(const char* path)
{
    BPN::NetShape shape;
    shape.inputs = inputs_;
    shape.outputs = outputs_;
    return net_.RestoreNet(path, shape);
}

void WeightNet::Run(const double* in, double* out)
{
    // Zeros come both from an empty net and from a failed simulation; out must hold outputs_
    // values.
    if (IsLoaded() && net_.SimulateNet(in, out))
        return;
    for (int i = 0; i < outputs_; ++i)
        out[i] = 0.0;
    if (!unloaded_reported_) {
        unloaded_reported_ = true;
        Log::rec.LogAction("%s net not loaded, it answers 0", name_.c_str());
    }
}
