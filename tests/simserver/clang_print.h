// Helpers for the coach-language tests: a node's two printed forms as text.
#pragma once

#include <sstream>
#include <string>

template <class Node>
std::string wireOf(const Node& node)
{
    std::ostringstream out;
    out << node;
    return out.str();
}

template <class Node>
std::string prettyOf(const Node& node, const std::string& header)
{
    std::ostringstream out;
    node.printPretty(out, header);
    return out.str();
}
