/*
 * Builds the one-line text of a single linear layer: a header with the input and output counts,
 * one bias per output, then the weights, every value followed by an underscore, ending in the
 * purelin tag.
 */
#include "support/netfiles.h"

#include <sstream>

namespace testsupport {

std::string LinearNetText(const std::vector<std::vector<double>>& weights,
                          const std::vector<double>& bias)
{
    const std::size_t outputs = weights.size();
    // With no outputs there is no row to take the input count from, so it is 0.
    const std::size_t inputs = outputs > 0 ? weights[0].size() : 0;
    std::ostringstream text;
    text << "2_" << inputs << '_' << outputs << '_';
    for (std::size_t u = 0; u < outputs; ++u)
        text << (u < bias.size() ? bias[u] : 0.0) << '_';
    // Weights are written input by input: for 2 inputs and 2 outputs the order is weights[0][0],
    // weights[1][0], weights[0][1], weights[1][1].
    for (std::size_t i = 0; i < inputs; ++i) {
        for (std::size_t u = 0; u < outputs; ++u)
            text << weights[u][i] << '_';
    }
    text << "purelin_";
    return text.str();
}

std::string PassThroughNetText(int inputs, int outputs)
{
    std::vector<std::vector<double>> weights(outputs, std::vector<double>(inputs, 0.0));
    // Ones on the shared diagonal: with 3 inputs and 2 outputs, units 0 and 1 copy inputs 0 and 1
    // and input 2 is dropped.
    for (int u = 0; u < outputs && u < inputs; ++u)
        weights[u][u] = 1.0;
    return LinearNetText(weights);
}

}  // namespace testsupport
