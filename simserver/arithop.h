// The four arithmetic operators of numeric and point expressions: shared,
// immutable objects, compared by address.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"

namespace ruda {
namespace util {

class ArithOp {
public:
    enum arith_t { PLUS = 0, MINUS = 1, MULT = 2, DIV = 3 };

    static const ArithOp& plus();
    static const ArithOp& minus();
    static const ArithOp& mult();
    static const ArithOp& div();

    // "+", "-", "*" or "/".
    const char* getStr() const;

private:
    static const char* const STRINGS[4];

    explicit ArithOp(const arith_t& arith);
    ArithOp(const ArithOp&) = delete;
    ArithOp& operator=(const ArithOp&) = delete;

    // Built on first use, so it can be reached during static initialisation.
    static const ArithOp& instance(const arith_t& arith);

    arith_t M_arith;
};

std::ostream& operator<<(std::ostream& out, const ArithOp& op);

// The wire form of a binary expression, "(a op b)", missing parts as "(null)".
template <class Node>
std::ostream& printArith(std::ostream& out, const std::array<std::unique_ptr<Node>, 2>& operands,
                         const ArithOp* op)
{
    out << "(";
    printOrNull(out, operands[0].get()) << " ";
    if (op) {
        out << *op;
    } else {
        out << "(null)";
    }
    out << " ";
    printOrNull(out, operands[1].get());
    return out << ")";
}

// The readable form of a binary expression: the title, both operands one
// level in, then the operation.
template <class Node>
std::ostream& printArithPretty(std::ostream& out, const std::string& line_header, const char* title,
                               const std::array<std::unique_ptr<Node>, 2>& operands,
                               const ArithOp* op)
{
    out << line_header << title << std::endl;
    for (const auto& operand : operands) {
        if (operand) {
            operand->printPretty(out, line_header + " ");
        } else {
            out << line_header << " (null)" << std::endl;
        }
    }
    if (op) {
        out << line_header << " operation: " << *op << std::endl;
    } else {
        out << line_header << " (null)" << std::endl;
    }
    return out;
}

}  // namespace util
}  // namespace ruda
