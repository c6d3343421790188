#include "simserver/compop.h"

namespace ruda {
namespace util {

const char* const CompOp::STRINGS[] = {"<", "<=", "==", "!=", ">=", ">"};

const CompOp& CompOp::instance(const comp_t& comp)
{
    // Built on the first call, which may come during static initialisation
    // (the player parses its built-in tactics before main).
    static const CompOp ops[] = {CompOp(L),  CompOp(LE), CompOp(E),
                                 CompOp(NE), CompOp(GE), CompOp(G)};
    return ops[comp];
}

const CompOp& CompOp::swap() const
{
    switch (M_comp) {
    case L:
        return greater();
    case LE:
        return greaterEqual();
    case E:
        return equal();
    case NE:
        return notEqual();
    case GE:
        return lessEqual();
    case G:
        return less();
    }
    return equal();
}

std::ostream& operator<<(std::ostream& out, const CompOp& op)
{
    return out << op.getStr();
}

}  // namespace util
}  // namespace ruda
