// Texts of small nets for tests, in the one-line form that weight files and
// the coach's formation messages share.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// One purelin layer: output u = bias[u] + sum over i of weights[u][i] x input i.
// A missing bias is 0.
std::string LinearNetText(const std::vector<std::vector<double>>& weights,
                          const std::vector<double>& bias = {});
// outputs units passing inputs 0 to outputs - 1 through.
std::string PassThroughNetText(int inputs, int outputs);

}  // namespace testsupport
