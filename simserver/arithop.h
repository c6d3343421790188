// The four arithmetic operators of numeric and point expressions: shared,
// immutable objects, compared by address.
#ifndef RUDA_UTIL_ARITHOP_H
#define RUDA_UTIL_ARITHOP_H

#include <ostream>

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

}  // namespace util
}  // namespace ruda

#endif
