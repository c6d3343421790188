// The info message: tokens the coach tells its players, "(info TOKEN ...)".
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangmsg.h"
#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class Token;

// Starts empty; the builder fills the list through the list holder.
class InfoMsg : public Msg, public util::HasMany<std::unique_ptr<Token>, util::deepCopyClone> {
public:
    InfoMsg() = default;
    InfoMsg(const InfoMsg& other);
    ~InfoMsg() override;

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
