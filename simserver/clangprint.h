// Readable form of a held coach-language node that may be absent: a missing
// node is a line of the header, the holder's prefix and "(null)".
#ifndef RUDA_CLANG_CLANGPRINT_H
#define RUDA_CLANG_CLANGPRINT_H

#include <ostream>
#include <string>

namespace ruda {
namespace clang {

// The node's readable form under the header line_header + prefix, or
// line_header, prefix, "(null)" and a newline when the node is missing.
template <class Node>
std::ostream& printPrettyOrNull(std::ostream& out, const Node* node,
                                const std::string& line_header, const std::string& prefix)
{
    if (node) {
        return node->printPretty(out, line_header + prefix);
    }
    return out << line_header << prefix << "(null)" << std::endl;
}

}  // namespace clang
}  // namespace ruda

#endif
