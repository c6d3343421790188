// The message that stands for a kind the receiver does not support.
#pragma once

#include "simserver/clangmsg.h"

namespace ruda {
namespace clang {

class UnsuppMsg : public Msg {
public:
    UnsuppMsg() = default;
    UnsuppMsg(const UnsuppMsg& other) = default;
    ~UnsuppMsg() override;

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
