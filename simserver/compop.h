#pragma once

#include <ostream>

namespace ruda {
namespace util {

// A comparison operator of the coach language. There is exactly one object per
// operator, created on first use and kept until the program ends; users hold a
// pointer or a reference to it and tell operators apart by address.
class CompOp {
public:
    enum comp_t { L, LE, E, NE, GE, G };

    static const char* const STRINGS[];

    static const CompOp& instance(const comp_t& comp);

    static const CompOp& less() { return instance(L); }
    static const CompOp& lessEqual() { return instance(LE); }
    static const CompOp& equal() { return instance(E); }
    static const CompOp& notEqual() { return instance(NE); }
    static const CompOp& greaterEqual() { return instance(GE); }
    static const CompOp& greater() { return instance(G); }

    CompOp(const CompOp&) = default;
    CompOp& operator=(const CompOp&) = default;

    const char* getStr() const { return STRINGS[M_comp]; }

    // The operator that gives the same result with the operands exchanged.
    const CompOp& swap() const;

    // a compared with b, a on the left.
    template <typename A, typename B>
    bool compare(const A& a, const B& b) const
    {
        switch (M_comp) {
        case L:
            return a < b;
        case LE:
            return a <= b;
        case E:
            return a == b;
        case NE:
            return a != b;
        case GE:
            return a >= b;
        case G:
            return a > b;
        }
        return true;
    }

private:
    explicit CompOp(const comp_t& comp) : M_comp(comp) {}

    comp_t M_comp;
};

std::ostream& operator<<(std::ostream& out, const CompOp& op);

}  // namespace util
}  // namespace ruda
