#include "simserver/arithop.h"

namespace ruda {
namespace util {

const char* const ArithOp::STRINGS[4] = {"+", "-", "*", "/"};

ArithOp::ArithOp(const arith_t& arith) : M_arith(arith) {}

const ArithOp& ArithOp::instance(const arith_t& arith)
{
    // Built on first use, so that scanners running during static
    // initialisation find it; the objects are trivially destructible, so
    // they stay usable until the very end.
    static const ArithOp ops[4] = {ArithOp(PLUS), ArithOp(MINUS), ArithOp(MULT), ArithOp(DIV)};
    return ops[arith];
}

const ArithOp& ArithOp::plus()
{
    return instance(PLUS);
}

const ArithOp& ArithOp::minus()
{
    return instance(MINUS);
}

const ArithOp& ArithOp::mult()
{
    return instance(MULT);
}

const ArithOp& ArithOp::div()
{
    return instance(DIV);
}

const char* ArithOp::getStr() const
{
    return STRINGS[M_arith];
}

std::ostream& operator<<(std::ostream& out, const ArithOp& op)
{
    return out << op.getStr();
}

}  // namespace util
}  // namespace ruda
