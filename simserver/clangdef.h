// Coach-language definitions: names given to conditions, directives,
// regions, actions and rules by a define message.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class Action;
class Cond;
class Dir;
class Region;
class Rule;

class DefCond;
class DefDir;
class DefReg;
class DefAct;
class DefRule;

// Base of the five definition kinds. The name is kept here, each subclass owns the one part that
// the name stands for, and the visitors or the type extractor tell the kinds apart.
class Def {
public:
    using Visitor = util::Visitor10<DefCond*, DefDir*, DefReg*, DefAct*, DefRule*>;
    using ConstVisitor = util::Visitor10<const DefCond*, const DefDir*, const DefReg*,
                                         const DefAct*, const DefRule*>;

    // Hand it to accept, then ask isTypeOf<const K*>() for the kind K.
    class ConstTypeExtractor
        : public util::TypeExtractor10<const DefCond*, const DefDir*, const DefReg*, const DefAct*,
                                       const DefRule*> {
    public:
        ConstTypeExtractor() = default;
    };

    explicit Def(const std::string& name);
    Def(const Def&) = default;
    // Assignment is deleted, so a definition can be copied only by construction and never
    // overwritten in place.
    Def& operator=(const Def&) = delete;
    virtual ~Def();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    // Gives a new owned definition of the same kind, typed as the base.
    virtual std::unique_ptr<Def> deepCopy() const = 0;

    const std::string& getName() const { return M_name; }

private:
    // The name under which the part is defined; for a rule definition the builder passes the rule
    // ID here.
    std::string M_name;
};

std::ostream& operator<<(std::ostream& out, const Def& def);

// Every kind declares its own copy constructor because a std::unique_ptr member deletes the
// implicit one. The macro stops before the destructor's semicolon, which each use supplies.
#define RUDA_CLANG_DEF_OPERATIONS(Kind)                                                            \
    Kind(const Kind& other);                                                                       \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    void accept(Visitor& v) override;                                                              \
    void accept(ConstVisitor& v) const override;                                                   \
    std::unique_ptr<Def> deepCopy() const override;                                                \
    ~Kind() override

class DefCond : public Def {
public:
    DefCond(const std::string& name, std::unique_ptr<Cond> cond);
    RUDA_CLANG_DEF_OPERATIONS(DefCond);
    // The condition stays owned by this definition; the returned pointer is valid only while the
    // definition lives.
    const Cond* getCond() const { return M_cond.get(); }

private:
    // Owns the condition; DefDir, DefReg and DefAct keep their parts the same way.
    std::unique_ptr<Cond> M_cond;
};

class DefDir : public Def {
public:
    DefDir(const std::string& name, std::unique_ptr<Dir> dir);
    RUDA_CLANG_DEF_OPERATIONS(DefDir);
    const Dir* getDir() const { return M_dir.get(); }

private:
    std::unique_ptr<Dir> M_dir;
};

class DefReg : public Def {
public:
    DefReg(const std::string& name, std::unique_ptr<Region> region);
    RUDA_CLANG_DEF_OPERATIONS(DefReg);
    const Region* getRegion() const { return M_reg.get(); }

private:
    std::unique_ptr<Region> M_reg;
};

class DefAct : public Def {
public:
    DefAct(const std::string& name, std::unique_ptr<Action> action);
    RUDA_CLANG_DEF_OPERATIONS(DefAct);
    const Action* getAction() const { return M_act.get(); }

private:
    std::unique_ptr<Action> M_act;
};

// A named rule: a model rule or a directive rule.
class DefRule : public Def, public util::HasA<std::unique_ptr<Rule>, util::deepCopyClone> {
    using HasARule = util::HasA<std::unique_ptr<Rule>, util::deepCopyClone>;

public:
    // The builder passes true for a model rule and false for a directive rule.
    DefRule(const std::string& name, std::unique_ptr<Rule> rule, bool model);
    RUDA_CLANG_DEF_OPERATIONS(DefRule);
    // Reads the rule through the HasARule alias; the returned pointer stays owned by that holder
    // base.
    const Rule* getRule() const { return HasARule::get(); }
    bool isModel() const { return M_model; }

private:
    bool M_model;
};

#undef RUDA_CLANG_DEF_OPERATIONS

}  // namespace clang
}  // namespace ruda
