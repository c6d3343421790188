/*
 * Implements a layered back-propagation net in which slot 0 of each layer is a bias output fixed
 * at 1, and weight[u][i] joins unit u to output i of the layer below. SimulateNet runs SetInput,
 * PropagateNet and GetOutput for each sample. Training runs ForwardBack per sample to add up
 * weight changes, then AdjustWeights applies them with momentum. RestoreFromText reads the text
 * PrintSpecial writes.
 */
#include "foundation/bpn.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <utility>

#include "foundation/smp_func.h"

namespace {

bool SizesFit(int n, const int* sizes, int max_units)
{
    // A net needs an input and an output layer, and each layer needs 1 to max_units units.
    if (n <= 1 || sizes == nullptr)
        return false;
    for (int k = 0; k < n; ++k) {
        if (sizes[k] < 1 || sizes[k] > max_units)
            return false;
    }
    return true;
}

}  // namespace

bool BPN::LAYER::Resize(int unit_count, int input_count)
{
    if (unit_count < 1 || input_count < 0)
        return false;
    units = unit_count;
    inputs = input_count;
    // Slot 0 is the bias: PropagateLayer and GeneratedWeights multiply weight column 0 by this
    // fixed 1.
    output.assign(units + 1, 0.0);
    output[0] = 1.0;
    error.assign(units + 1, 0.0);
    const std::vector<double> row(inputs + 1, 0.0);
    // Rows run from 0 to units so unit numbers index them directly; the loops that use them start
    // at row 1.
    weight.assign(units + 1, row);
    weight_change.assign(units + 1, row);
    last_weight_change.assign(units + 1, row);
    // Every resize sets the rate back to 0.1 and the momentum to 0.5, so SetLearningRate and
    // SetMomentum must come after Initialize or a restore.
    learning_rate = 0.1;
    trace_factor = 0.5;
    return true;
}

bool BPN::Initialize(int n, const int* sizes)
{
    if (!Resize(n, sizes))
        return false;
    layer_count_ = n;
    input_count_ = sizes[0];
    output_count_ = sizes[n - 1];
    return true;
}

bool BPN::Resize(int n, const int* sizes)
{
    if (!SizesFit(n, sizes, kMaxUnits))
        return false;
    // The layers are built aside and moved in, so fresh LAYER objects replace the old ones and any
    // activation set before this is lost.
    std::vector<LAYER> layers(n);
    layers[0].Resize(sizes[0], 0);
    for (int k = 1; k < n; ++k)
        layers[k].Resize(sizes[k], sizes[k - 1]);
    layers_ = std::move(layers);
    input_layer_ = 0;
    output_layer_ = n - 1;
    return true;
}

void BPN::RandomWeights(double low, double high)
{
    // Layer 0 has no weights; bias weights (i = 0) are drawn too.
    for (std::size_t l = 1; l < layers_.size(); ++l) {
        LAYER& layer = layers_[l];
        for (int u = 1; u <= layer.units; ++u) {
            for (int i = 0; i <= layer.inputs; ++i)
                layer.weight[u][i] = low + (high - low) * random0_1();
        }
    }
}

bool BPN::SetFunctype(FuncType type, int layer)
{
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return false;
    layers_[layer].activation = type;
    return true;
}

void BPN::SetLearningRate(double rate)
{
    for (LAYER& layer : layers_)
        layer.Setlearningrate(rate);
}

void BPN::SetMomentum(double momentum)
{
    for (LAYER& layer : layers_)
        layer.Settracefactor(momentum);
}

void BPN::SetTrainParam(int epochs, double goal, double, int period)
{
    train_param_.epochs = epochs;
    train_param_.error = goal;
    train_param_.period = period;
}

double BPN::Activate(FuncType type, double x) const
{
    switch (type) {
    case logsig:
        return 1.0 / (1.0 + std::exp(-gain_ * x));
    case tansig: {
        const double e = std::exp(x);
        // This equals tanh(x), with no gain. For large x, e*e overflows to infinity and the result
        // settles at 1; for very negative x it tends to -1.
        return 1.0 - 2.0 / (e * e + 1.0);
    }
    default:
        return x;
    }
}

double BPN::Derive(FuncType type, double y) const
{
    // Takes the unit's output y, not its input: logsig' = gain*y*(1-y) and tanh' = 1-y*y.
    switch (type) {
    case logsig:
        return gain_ * y * (1.0 - y);
    case tansig:
        return 1.0 - y * y;
    default:
        return 1.0;
    }
}

void BPN::SetInput(const double* in)
{
    LAYER& input = layers_[input_layer_];
    for (int i = 1; i <= input.units; ++i)
        input.output[i] = in[i - 1];
}

void BPN::PropagateLayer(const LAYER& lower, LAYER& upper) const
{
    for (int u = 1; u <= upper.units; ++u) {
        const std::vector<double>& w = upper.weight[u];
        double sum = 0.0;
        for (int i = 0; i <= lower.units; ++i)
            sum += w[i] * lower.output[i];
        upper.output[u] = Activate(upper.activation, sum);
    }
}

void BPN::PropagateNet()
{
    for (std::size_t l = 1; l < layers_.size(); ++l)
        PropagateLayer(layers_[l - 1], layers_[l]);
}

void BPN::GetOutput(double* out) const
{
    const LAYER& output = layers_[output_layer_];
    for (int u = 1; u <= output.units; ++u)
        out[u - 1] = output.output[u];
}

bool BPN::SimulateNet(const double* in, double* out)
{
    return SimulateNet(1, in, out);
}

bool BPN::SimulateNet(int n, const double* in, double* out)
{
    if (layers_.empty()) {
        // With no net loaded the caller still gets n times expected_outputs_ zeros, a count taken
        // from the shape given to a restore.
        for (int k = 0; k < n * expected_outputs_; ++k)
            out[k] = 0.0;
        return false;
    }
    for (int k = 0; k < n; ++k) {
        // Samples lie back to back: with 4 inputs, sample 2 is read from in[8] to in[11].
        SetInput(in + static_cast<std::ptrdiff_t>(k) * input_count_);
        PropagateNet();
        GetOutput(out + static_cast<std::ptrdiff_t>(k) * output_count_);
    }
    return true;
}

void BPN::ComputeOutputError(const double* target)
{
    LAYER& output = layers_[output_layer_];
    error_ = 0.0;
    for (int u = 1; u <= output.units; ++u) {
        const double e = target[u - 1] - output.output[u];
        // With logsig, gain 1, target 1 and output 0.8, e is 0.2 and the delta is 0.8*0.2*0.2 =
        // 0.032, while error_ grows by 0.02.
        output.error[u] = Derive(output.activation, output.output[u]) * e;
        error_ += e * e / 2.0;
    }
}

void BPN::BackpropagateLayer(const LAYER& upper, LAYER& lower) const
{
    for (int u = 1; u <= lower.units; ++u) {
        double sum = 0.0;
        // The sum starts at k = 1 and reads column u from 1, so the bias sends no error down.
        for (int k = 1; k <= upper.units; ++k)
            sum += upper.weight[k][u] * upper.error[k];
        lower.error[u] = Derive(lower.activation, lower.output[u]) * sum;
    }
}

void BPN::BackpropagateNet()
{
    // The loop runs from the output down, so each lower error is built from an upper error that is
    // already computed.
    for (std::size_t l = layers_.size() - 1; l >= 1; --l)
        BackpropagateLayer(layers_[l], layers_[l - 1]);
}

void BPN::GeneratedWeights()
{
    for (std::size_t l = 1; l < layers_.size(); ++l) {
        LAYER& layer = layers_[l];
        const LAYER& lower = layers_[l - 1];
        for (int u = 1; u <= layer.units; ++u) {
            for (int i = 0; i <= layer.inputs; ++i) {
                // This only accumulates; AdjustWeights applies the sum, so several samples make
                // one update.
                layer.weight_change[u][i] += layer.learning_rate * layer.error[u] * lower.output[i];
            }
        }
    }
}

void BPN::AdjustWeights()
{
    for (std::size_t l = 1; l < layers_.size(); ++l) {
        LAYER& layer = layers_[l];
        for (int u = 1; u <= layer.units; ++u) {
            for (int i = 0; i <= layer.inputs; ++i) {
                // With a change of 0.01, a last change of 0.02 and momentum 0.5, the weight grows
                // by 0.02. The change then becomes the last change and is cleared.
                layer.weight[u][i] +=
                    layer.trace_factor * layer.last_weight_change[u][i] + layer.weight_change[u][i];
                layer.last_weight_change[u][i] = layer.weight_change[u][i];
                layer.weight_change[u][i] = 0.0;
            }
        }
    }
}

void BPN::ForwardBack(const double* in, const double* target)
{
    SetInput(in);
    PropagateNet();
    ComputeOutputError(target);
    BackpropagateNet();
    GeneratedWeights();
}

BPN::TrainParam BPN::BatchTrain(int n, const double* in, const double* target, bool random)
{
    TrainParam result;
    if (n < 1 || layers_.empty())
        return result;
    const int period = train_param_.period < 1 ? n : train_param_.period;
    // With 100 epochs, 50 samples and period 10, there are 500 updates of 10 samples each. When
    // epochs times n is below the period this gives 0 updates and the default result.
    const long long updates = static_cast<long long>(train_param_.epochs) * n / period;
    long long next_sample = 0;
    for (long long c = 0; c < updates; ++c) {
        double sum = 0.0;
        for (int k = 0; k < period; ++k) {
            // In order, the index keeps counting across updates and wraps at n.
            const int sample = random ? RandomInt(n - 1) : static_cast<int>(next_sample++ % n);
            ForwardBack(in + static_cast<std::ptrdiff_t>(sample) * input_count_,
                        target + static_cast<std::ptrdiff_t>(sample) * output_count_);
            sum += GetError();
        }
        AdjustWeights();
        result.error = 2.0 * sum / period;
        // This is the index of the last update, not an epoch count; the loop stops at the first
        // update whose error is below the goal.
        result.epochs = static_cast<int>(c);
        if (result.error < train_param_.error)
            break;
    }
    return result;
}

int BPN::RandomInt(int low, int high)
{
    // The range is counted in long long so high - low + 1 cannot overflow; high below low returns
    // low.
    const long long range = static_cast<long long>(high) - low + 1;
    if (range <= 0)
        return low;
    const long long pick = static_cast<long long>(random0_1() * static_cast<double>(range));
    // With low 0 and high 9 the range is 10, and a draw of 0.37 picks 3; the clamp turns a draw of
    // exactly 1 into 9 instead of 10.
    return static_cast<int>(low + std::min(pick, range - 1));
}

bool BPN::RestoreNet(const char* path, int)
{
    return RestoreNet(path, NetShape{});
}

bool BPN::RestoreNet(const char* path, const NetShape& shape)
{
    // This is set before the other checks, so even a failed load fixes how many zeros SimulateNet
    // writes for an empty net.
    if (shape.outputs > 0)
        expected_outputs_ = shape.outputs;
    if (path == nullptr)
        return false;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file)
        return false;
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    return RestoreFromText(text, shape);
}

bool BPN::RestoreNetFromString(const char* text)
{
    return RestoreNetFromString(text, NetShape{});
}

bool BPN::RestoreNetFromString(const char* text, const NetShape& shape)
{
    if (shape.outputs > 0)
        expected_outputs_ = shape.outputs;
    if (text == nullptr)
        return false;
    return RestoreFromText(text, shape);
}

// Every number is followed by exactly one character, skipped whatever it is;
// this reads both the weight file and the one-line form.
bool BPN::RestoreFromText(const std::string& text, const NetShape& shape)
{
    std::istringstream in(text);
    const int max_units = shape.max_units > 0 ? std::min(shape.max_units, kMaxUnits) : kMaxUnits;

    // Nothing in the net changes until Initialize, so any false return leaves the previous net as
    // it was.
    int n = 0;
    if (!(in >> n) || n < 2)
        return false;
    in.get();
    std::vector<int> sizes;
    for (int k = 0; k < n; ++k) {
        int size = 0;
        if (!(in >> size) || size < 1 || size > max_units)
            return false;
        in.get();
        sizes.push_back(size);
    }
    if (shape.inputs > 0 && sizes.front() != shape.inputs)
        return false;
    if (shape.outputs > 0 && sizes.back() != shape.outputs)
        return false;

    // Weights in file order: per layer, per input (bias first), per unit.
    std::vector<float> weights;
    for (int l = 1; l < n; ++l) {
        // With sizes 2, 3, 1 this is 3*3 = 9 weights for layer 1 and 4*1 = 4 for layer 2.
        const long long count = static_cast<long long>(sizes[l - 1] + 1) * sizes[l];
        for (long long k = 0; k < count; ++k) {
            float w = 0.0f;
            if (!(in >> w))
                return false;
            in.get();
            weights.push_back(w);
        }
    }

    std::vector<FuncType> types;
    for (int l = 1; l < n; ++l) {
        int c = in.get();
        // Skips the separator left after the last weight or name.
        while (c != std::char_traits<char>::eof() && !std::isalpha(c))
            c = in.get();
        if (c == std::char_traits<char>::eof())
            return false;
        std::string name;
        while (c != std::char_traits<char>::eof() && std::isalpha(c)) {
            name.push_back(static_cast<char>(c));
            c = in.get();  // the character after the name is consumed with it
        }
        if (name == "purelin") {
            types.push_back(purelin);
        } else if (name == "logsig") {
            types.push_back(logsig);
        } else if (name == "tansig") {
            types.push_back(tansig);
        } else {
            return false;  // an unknown activation makes the text malformed
        }
    }

    // The whole text has been read and checked, so the net can be rebuilt in
    // place: these sizes always fit.
    Initialize(n, sizes.data());
    std::size_t next = 0;
    for (int l = 1; l < n; ++l) {
        LAYER& layer = layers_[l];
        for (int i = 0; i <= layer.inputs; ++i) {
            for (int u = 1; u <= layer.units; ++u)
                layer.weight[u][i] = weights[next++];
        }
        layer.activation = types[l - 1];
    }
    return true;
}

void BPN::PrintSpecial(std::ostream& out) const
{
    if (layers_.empty())
        return;
    std::ostringstream text;  // default notation, six significant digits
    // Each value is followed by exactly one '_', which RestoreFromText skips, so the text can be
    // read back.
    text << layers_.size() << '_';
    for (const LAYER& layer : layers_)
        text << layer.units << '_';
    for (std::size_t l = 1; l < layers_.size(); ++l) {
        const LAYER& layer = layers_[l];
        for (int i = 0; i <= layer.inputs; ++i) {
            for (int u = 1; u <= layer.units; ++u)
                text << static_cast<float>(layer.weight[u][i]) << '_';
        }
    }
    for (std::size_t l = 1; l < layers_.size(); ++l) {
        const FuncType type = layers_[l].activation;
        text << (type == purelin ? "purelin" : type == tansig ? "tansig" : "logsig") << '_';
    }
    out << text.str();
}
