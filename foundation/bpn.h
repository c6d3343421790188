// A small fully connected feed-forward network with back-propagation
// training (batch updates with momentum), and its two text forms: the weight
// file and the one-line text the coach sends for its formation nets.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class BPN {
public:
    enum FuncType : int { purelin = 0, logsig = 1, tansig = 2 };

    // Largest unit count of a layer accepted from a text unless the caller
    // asks for a smaller bound.
    static constexpr int kMaxUnits = 4096;

    // The shape a caller accepts for a restored net; 0 in inputs or outputs
    // accepts any count.
    struct NetShape {
        int inputs = 0;
        int outputs = 0;
        int max_units = kMaxUnits;
    };

    struct LAYER {
        int units = 0;
        int inputs = 0;
        // output[0] is the constant 1.0 feeding the bias of the layer above.
        std::vector<double> output;
        // The back-propagated delta of units 1 .. units.
        std::vector<double> error;
        // weight[u][0] is unit u's bias, weight[u][i] the weight from unit i
        // below; row 0 holds nothing.
        std::vector<std::vector<double>> weight;
        FuncType activation = purelin;
        std::vector<std::vector<double>> weight_change;
        std::vector<std::vector<double>> last_weight_change;
        double learning_rate = 0.1;
        double trace_factor = 0.5;

        // False for units < 1 or inputs < 0; otherwise sizes the layer, zeroes
        // its changes and resets learning rate and momentum.
        bool Resize(int units, int inputs);
        void Setlearningrate(double rate) { learning_rate = rate; }
        void Settracefactor(double factor) { trace_factor = factor; }
    };

    struct TrainParam {
        double error = 0.0;  // goal as a setting, reached error as a result
        int epochs = 0;      // passes as a setting, index of the last update as a result
        int period = 0;      // samples per weight update; below 1: all samples
    };

    BPN() = default;

    // For n > 1 builds the layers with the n sizes; otherwise, or with a size
    // below 1 or above kMaxUnits, nothing changes and the result is false.
    bool Initialize(int n, const int* sizes);
    bool Resize(int n, const int* sizes);
    void RandomWeights(double low, double high);
    bool SetFunctype(FuncType type, int layer);
    void SetLearningRate(double rate);
    void SetMomentum(double momentum);
    void SetTrainParam(int epochs, double goal, double unused, int period);

    // One forward pass: InputCount() values in, OutputCount() values out.  A
    // net without layers writes zeros (as many as the shape last asked of a
    // restore expects) and returns false.
    bool SimulateNet(const double* in, double* out);
    // n samples laid end to end.
    bool SimulateNet(int n, const double* in, double* out);

    // Trains on n samples (inputs and targets laid end to end); with random
    // every sample is drawn at random, otherwise they are taken in turn.
    // Without samples or layers the result stays zeroed.
    TrainParam BatchTrain(int n, const double* in, const double* target, bool random);
    double GetError() const { return error_; }

    // Uniform in [low, high].  Weights and sample draws come from random0_1,
    // so they follow the uniform source installed there.
    static int RandomInt(int low, int high);
    static int RandomInt(int n) { return RandomInt(0, n); }

    // Reads the whole weight file and restores the net from it.  The int is
    // not used.
    bool RestoreNet(const char* path, int unused = 0);
    bool RestoreNet(const char* path, const NetShape& shape);
    // Restores from a text of either form.  On any failure, a text of another
    // shape included, the net stays as it was and the result is false.
    bool RestoreNetFromString(const char* text);
    bool RestoreNetFromString(const char* text, const NetShape& shape);

    // Writes the one-line text form.
    void PrintSpecial(std::ostream& out) const;

    int LayerCount() const { return layer_count_; }
    int InputCount() const { return input_count_; }
    int OutputCount() const { return output_count_; }
    bool IsEmpty() const { return layers_.empty(); }
    int Units(int layer) const { return layers_[layer].units; }
    double Weight(int layer, int unit, int input) const
    {
        return layers_[layer].weight[unit][input];
    }
    FuncType Functype(int layer) const { return layers_[layer].activation; }

private:
    double Activate(FuncType type, double x) const;
    double Derive(FuncType type, double y) const;

    void SetInput(const double* in);
    void PropagateLayer(const LAYER& lower, LAYER& upper) const;
    void PropagateNet();
    void GetOutput(double* out) const;
    void ForwardBack(const double* in, const double* target);
    void ComputeOutputError(const double* target);
    void BackpropagateLayer(const LAYER& upper, LAYER& lower) const;
    void BackpropagateNet();
    void GeneratedWeights();
    void AdjustWeights();

    bool RestoreFromText(const std::string& text, const NetShape& shape);

    // The input and output layers are kept by index into layers_, so that a
    // copy or a resize never leaves them dangling.
    int input_layer_ = 0;
    int output_layer_ = 0;
    int layer_count_ = 0;
    int input_count_ = 0;
    int output_count_ = 0;
    double gain_ = 1.0;
    double error_ = 0.0;
    TrainParam train_param_;
    std::vector<LAYER> layers_;
    // Outputs written by a net without layers.
    int expected_outputs_ = 0;
};
