// The rule message: switches named rules on and off, "(rule (on r1)(off all))".
#pragma once

#include "simserver/clangmsg.h"
#include "simserver/rule.h"

namespace ruda {
namespace clang {

// Starts empty; the builder fills the list through the list holder.
class RuleMsg : public Msg, public util::HasMany<ActivateRules, util::deepCopyClone> {
public:
    RuleMsg() = default;
    RuleMsg(const RuleMsg& other) = default;
    ~RuleMsg() override;

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
