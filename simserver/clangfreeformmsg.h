// The freeform message: a free text between double quotes, "(freeform "...")".
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangmsg.h"
#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class FreeformMsg : public Msg, public util::HasA<std::string, util::deepCopyClone> {
public:
    explicit FreeformMsg(const std::string& text);
    FreeformMsg(const FreeformMsg& other) = default;
    ~FreeformMsg() override;

    // The text, without the surrounding quotes.
    const std::string& getStr() const { return getRef(); }

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
