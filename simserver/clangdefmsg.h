// The define message: named conditions, directives, regions, actions and rules.
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangmsg.h"
#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class Def;

// Starts empty; definitions are added through the list holder.
class DefineMsg : public Msg, public util::HasMany<std::unique_ptr<Def>, util::deepCopyClone> {
public:
    // Out of line: the holder's clean-up needs the whole definition class.
    DefineMsg();
    DefineMsg(const DefineMsg& other);
    ~DefineMsg() override;

    // The definitions, in order.
    const std::list<Def*>& getTokens() const { return get(); }

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
