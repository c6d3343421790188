// The meta message, "(meta (ver 8))": what the sender speaks.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangmsg.h"
#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

// Declared ahead so the visitor types can name it before its definition.
class MetaTokenVer;

// Base of the meta tokens. MetaTokenVer is the one kind, so each visitor has a single slot.
class MetaToken {
public:
    using Visitor = util::Visitor10<MetaTokenVer*>;
    using ConstVisitor = util::Visitor10<const MetaTokenVer*>;

    MetaToken() = default;
    MetaToken(const MetaToken&) = default;
    // Assignment is deleted; copies are made by copy construction, which deepCopy uses.
    MetaToken& operator=(const MetaToken&) = delete;
    virtual ~MetaToken();

    virtual std::unique_ptr<MetaToken> deepCopy() const = 0;
    // Each kind hands itself to the visitor's startVisit.
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
};

// Writes the token in its compact form through print.
std::ostream& operator<<(std::ostream& out, const MetaToken& token);

// The protocol version that the sender speaks.
class MetaTokenVer : public MetaToken, public util::HasA<double, util::deepCopyClone> {
public:
    // explicit, so a bare double never converts into a token.
    explicit MetaTokenVer(const double& version);
    MetaTokenVer(const MetaTokenVer& other) = default;
    ~MetaTokenVer() override;

    // Returns the version by value from the HasA base.
    double getVer() const { return get(); }

    std::unique_ptr<MetaToken> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

// Starts empty; the builder fills the list through the list holder.
class MetaMsg : public Msg, public util::HasMany<std::unique_ptr<MetaToken>, util::deepCopyClone> {
public:
    MetaMsg() = default;
    // Defaulted here, unlike InfoMsg's copy constructor, because MetaToken is complete in this
    // header.
    MetaMsg(const MetaMsg& other) = default;
    ~MetaMsg() override;

    // Copy-constructs a new MetaMsg under the Msg base.
    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
