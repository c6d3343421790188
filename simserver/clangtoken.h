// Coach-language tokens of advice, info and tactic stages: a rule token (for
// how long, under which condition, which directives) or the clear token.
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

// Forward declarations suffice here because TokRule's destructor and copy, which delete and clone
// these parts, are defined in the source.
class Cond;
class Dir;

// These are declared before Token so that its visitor aliases can name both kinds.
class TokClear;
class TokRule;

class Token {
public:
    using Visitor = util::Visitor10<TokClear*, TokRule*>;
    using ConstVisitor = util::Visitor10<const TokClear*, const TokRule*>;

    Token() = default;
    Token(const Token&) = default;
    // Copy construction is kept for deepCopy, while assignment is deleted across the whole family.
    Token& operator=(const Token&) = delete;
    virtual ~Token();

    // print gives the flat text; printPretty gives indented lines, each starting with line_header.
    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    // Each kind's accept calls startVisit with this, so the visitor's overload for that kind runs;
    // an overload that is not overridden does nothing.
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::unique_ptr<Token> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const Token& token);

// Declares the overrides that RUDA_CLANG_NODE_COMMON and each kind's print functions define in the
// source; the macro is undefined at the end of this header.
#define RUDA_CLANG_TOKEN_OPERATIONS(Kind)                                                          \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    void accept(Visitor& v) override;                                                              \
    void accept(ConstVisitor& v) const override;                                                   \
    std::unique_ptr<Token> deepCopy() const override;                                              \
    ~Kind() override

// Holds no parts; it prints as "(clear)" or as a "CLEAR token" line.
class TokClear : public Token {
public:
    TokClear() = default;
    TokClear(const TokClear& other) = default;
    RUDA_CLANG_TOKEN_OPERATIONS(TokClear);
};

// Starts with its time to live only; the condition is set and the
// directives are added through the list holder afterwards.
class TokRule : public Token,
                public util::HasA<int, util::deepCopyClone>,
                public util::HasA<std::unique_ptr<Cond>, util::deepCopyClone>,
                public util::HasMany<std::unique_ptr<Dir>, util::deepCopyClone> {
    using HasATTL = util::HasA<int, util::deepCopyClone>;
    using HasACond = util::HasA<std::unique_ptr<Cond>, util::deepCopyClone>;
    using HasManyDirs = util::HasMany<std::unique_ptr<Dir>, util::deepCopyClone>;

public:
    // The condition starts absent and the directive list starts empty.
    explicit TokRule(const int& ttl);
    // Clones the condition and every directive through the holders; the time to live is copied as
    // a plain int.
    TokRule(const TokRule& other);
    RUDA_CLANG_TOKEN_OPERATIONS(TokRule);

    // Takes ownership and deletes any condition held before.
    void set(std::unique_ptr<Cond> cond);

    int getTTL() const { return HasATTL::get(); }
    // May return null; getDirs may also hold null entries, which both print forms show as
    // "(null)".
    const Cond* getCond() const { return HasACond::get(); }
    const std::list<Dir*>& getDirs() const { return HasManyDirs::get(); }
};

#undef RUDA_CLANG_TOKEN_OPERATIONS

}  // namespace clang
}  // namespace ruda
