// Coach-language rules: lists of rule names, their activation, and the rule
// family that rule definitions carry.
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class Cond;
class Dir;

// Rule names in order; the empty list means all rules.
class RuleIDList : public std::list<std::string> {
public:
    bool all() const { return empty(); }
    bool unary() const { return size() == 1; }

    // "all", the one name, or "(" the names separated by blanks ")".
    std::ostream& print(std::ostream& out) const;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const;
};

std::ostream& operator<<(std::ostream& out, const RuleIDList& list);

// Switches the listed rules (or all of them) on or off.
class ActivateRules : public util::HasA<bool, util::deepCopyClone>,
                      public util::HasA<RuleIDList, util::deepCopyClone> {
    using HasAOn = util::HasA<bool, util::deepCopyClone>;
    using HasAList = util::HasA<RuleIDList, util::deepCopyClone>;

public:
    ActivateRules(const bool& on, const RuleIDList& ids);

    void set(const RuleIDList& ids) { HasAList::set(ids); }
    bool on() const { return HasAOn::get(); }
    bool all() const { return getList().all(); }
    bool unary() const { return getList().unary(); }
    const RuleIDList& getList() const { return HasAList::getRef(); }

    std::ostream& print(std::ostream& out) const;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const;
};

std::ostream& operator<<(std::ostream& out, const ActivateRules& activation);

class Rule {
public:
    Rule() = default;
    Rule(const Rule&) = default;
    Rule& operator=(const Rule&) = delete;
    virtual ~Rule();

    virtual std::unique_ptr<Rule> deepCopy() const = 0;
    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
};

std::ostream& operator<<(std::ostream& out, const Rule& rule);

// A rule under a condition.
class CondRule : public Rule, public util::HasA<std::unique_ptr<Cond>, util::deepCopyClone> {
    using HasACond = util::HasA<std::unique_ptr<Cond>, util::deepCopyClone>;

public:
    explicit CondRule(std::unique_ptr<Cond> cond);
    CondRule(const CondRule& other);
    ~CondRule() override;

    const Cond* getCond() const { return HasACond::get(); }

protected:
    // The condition's readable form under " if: ", or the line " if:(null)".
    std::ostream& printPrettyCond(std::ostream& out, const std::string& line_header) const;
};

// A condition with directives.
class SimpleRule : public CondRule,
                   public util::HasMany<std::unique_ptr<Dir>, util::deepCopyClone> {
    using HasManyDirs = util::HasMany<std::unique_ptr<Dir>, util::deepCopyClone>;

public:
    // Takes over the directives listed.
    SimpleRule(std::unique_ptr<Cond> cond, const std::list<Dir*>& dirs);
    SimpleRule(const SimpleRule& other);
    ~SimpleRule() override;

    const std::list<Dir*>& getDirs() const { return HasManyDirs::get(); }

    std::unique_ptr<Rule> deepCopy() const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

// A condition with inner rules.
class NestedRule : public CondRule,
                   public util::HasMany<std::unique_ptr<Rule>, util::deepCopyClone> {
    using HasManyRules = util::HasMany<std::unique_ptr<Rule>, util::deepCopyClone>;

public:
    // Takes over the rules listed.
    NestedRule(std::unique_ptr<Cond> cond, const std::list<Rule*>& rules);
    NestedRule(const NestedRule& other);
    ~NestedRule() override;

    const std::list<Rule*>& getRules() const { return HasManyRules::get(); }

    std::unique_ptr<Rule> deepCopy() const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

// Stands for the rules it names.
class IDListRule : public Rule, public util::HasA<RuleIDList, util::deepCopyClone> {
    using HasAList = util::HasA<RuleIDList, util::deepCopyClone>;

public:
    explicit IDListRule(const RuleIDList& ids);
    IDListRule(const IDListRule& other) = default;
    ~IDListRule() override;

    const RuleIDList& getList() const { return HasAList::getRef(); }

    std::unique_ptr<Rule> deepCopy() const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
};

}  // namespace clang
}  // namespace ruda
