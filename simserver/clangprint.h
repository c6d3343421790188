// Readable form of a held coach-language node that may be absent: a missing
// node is a line of the header, the holder's prefix and "(null)".
#pragma once

#include <list>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

// The node's readable form under the header line_header + prefix, or
// line_header, prefix, "(null)" and a newline when the node is missing.
template <class Node>
std::ostream& printPrettyOrNull(std::ostream& out, const Node* node, const std::string& line_header,
                                const std::string& prefix)
{
    if (node) {
        return node->printPretty(out, line_header + prefix);
    }
    return out << line_header << prefix << "(null)" << std::endl;
}

// head, then a blank and each element's text ("(null)" for a missing one), ")".
template <class Node>
std::ostream& printList(std::ostream& out, const char* head, const std::list<Node*>& nodes)
{
    out << head;
    for (const Node* node : nodes) {
        out << ' ';
        util::printOrNull(out, node);
    }
    return out << ')';
}

// The heading line, then each element's readable form under the header and
// the prefix.
template <class Node>
std::ostream& printPrettyList(std::ostream& out, const std::string& line_header,
                              const char* heading, const std::list<Node*>& nodes,
                              const std::string& prefix)
{
    out << line_header << heading << std::endl;
    for (const Node* node : nodes) {
        printPrettyOrNull(out, node, line_header, prefix);
    }
    return out;
}

}  // namespace clang
}  // namespace ruda
