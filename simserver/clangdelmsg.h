// The delete message: the rules to delete, "(delete IDS)".
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangmsg.h"
#include "simserver/clangutil.h"

#include "simserver/rule.h"

namespace ruda {
namespace clang {

// Starts with the empty list, which means all rules; the builder puts the
// names in through the holder.
class DelMsg : public Msg, public util::HasA<RuleIDList, util::deepCopyClone> {
public:
    DelMsg() = default;
    DelMsg(const DelMsg& other) = default;
    ~DelMsg() override;

    const RuleIDList& getList() const { return getRef(); }

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
