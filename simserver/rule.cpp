/*
 * Prints the coach-language rule types in two forms. print gives a compact parenthesised form, and
 * printPretty gives indented lines, each starting with the caller's line_header. RuleIDList is the
 * base case: ActivateRules and IDListRule print through it. The condition-bearing rules pass their
 * condition and element lists to the shared templates printRule and printPrettyElements. Each
 * concrete rule's deepCopy returns a new object built by its own copy constructor. That
 * constructor copies the condition and elements through the HasA and HasMany deepCopyClone
 * policies the header declares.
 */
#include "simserver/rule.h"

#include "simserver/clangdir.h"
#include "simserver/clangprint.h"
#include "simserver/cond.h"

namespace ruda {
namespace clang {

// RuleIDList

std::ostream& RuleIDList::print(std::ostream& out) const
{
    // The empty list stands for every rule, so it prints the word "all" rather than "()".
    if (empty()) {
        return out << "all";
    }
    // A single name is printed bare, without parentheses, so ["r1"] prints as r1.
    if (unary()) {
        return out << front();
    }
    out << '(';
    // The first flag puts a blank only between names, so ["a","b","c"] prints as "(a b c)" with no
    // leading or trailing blank.
    bool first = true;
    for (const std::string& id : *this) {
        if (!first) {
            out << ' ';
        }
        out << id;
        first = false;
    }
    return out << ')';
}

std::ostream& RuleIDList::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header;
    // The whole list goes on one line after the header, using the compact form, and ends with a
    // newline.
    return print(out) << std::endl;
}

std::ostream& operator<<(std::ostream& out, const RuleIDList& list)
{
    return list.print(out);
}

// ActivateRules

ActivateRules::ActivateRules(const bool& on, const RuleIDList& ids) : HasAOn(on), HasAList(ids) {}

std::ostream& ActivateRules::print(std::ostream& out) const
{
    // For example, on with ["a","b"] prints "(on (a b))", and off with the empty list prints "(off
    // all)".
    out << '(' << (on() ? "on" : "off") << ' ';
    return getList().print(out) << ')';
}

std::ostream& ActivateRules::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Turn " << (on() ? "on" : "off");
    // Empty and one-name lists fit on the "Turn" line itself, e.g. "Turn on rule r1".
    if (all()) {
        return out << " all rules" << std::endl;
    }
    if (unary()) {
        return out << " rule " << getList().front() << std::endl;
    }
    out << " rules:" << std::endl;
    // A longer list goes on its own line with the header extended by "  -", e.g. "Turn off rules:"
    // then "  -(a b)".
    return getList().printPretty(out, line_header + "  -");
}

std::ostream& operator<<(std::ostream& out, const ActivateRules& activation)
{
    return activation.print(out);
}

// Rule

Rule::~Rule() = default;

std::ostream& operator<<(std::ostream& out, const Rule& rule)
{
    return rule.print(out);
}

// CondRule

CondRule::CondRule(std::unique_ptr<Cond> cond) : HasACond(std::move(cond)) {}

// Copies the condition through HasA's deepCopyClone policy rather than sharing the source's
// unique_ptr, which could not be copied as is.
CondRule::CondRule(const CondRule& other) : Rule(other), HasACond(other) {}

CondRule::~CondRule() = default;

std::ostream& CondRule::printPrettyCond(std::ostream& out, const std::string& line_header) const
{
    // A null condition still yields one line, " if:(null)", so the pretty output keeps its shape.
    if (getCond()) {
        return getCond()->printPretty(out, line_header + " if: ");
    }
    return out << line_header << " if:(null)" << std::endl;
}

namespace {

// "(", the condition or "(null)", then a blank and each element, ")".
template <class Elem>
std::ostream& printRule(std::ostream& out, const Cond* cond, const std::list<Elem*>& elements)
{
    out << '(';
    // printOrNull lets a null condition or element still produce text, so the parentheses always
    // balance.
    util::printOrNull(out, cond);
    for (const Elem* element : elements) {
        out << ' ';
        util::printOrNull(out, element);
    }
    return out << ')';
}

template <class Elem>
std::ostream& printPrettyElements(std::ostream& out, const std::string& line_header,
                                  const std::list<Elem*>& elements)
{
    for (const Elem* element : elements) {
        // Each element is printed under the same header with " -" appended, one element after
        // another in list order.
        printPrettyOrNull(out, element, line_header, " -");
    }
    return out;
}

}  // namespace

// SimpleRule

SimpleRule::SimpleRule(std::unique_ptr<Cond> cond, const std::list<Dir*>& dirs)
    : CondRule(std::move(cond)), HasManyDirs(dirs)
{
}

SimpleRule::SimpleRule(const SimpleRule& other) : CondRule(other), HasManyDirs(other) {}

SimpleRule::~SimpleRule() = default;

std::unique_ptr<Rule> SimpleRule::deepCopy() const
{
    // The copy constructor copies the condition and every directive through their policies, so the
    // copy owns its own objects.
    return std::make_unique<SimpleRule>(*this);
}

std::ostream& SimpleRule::print(std::ostream& out) const
{
    return printRule(out, getCond(), getDirs());
}

std::ostream& SimpleRule::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Simple Rule:" << std::endl;
    printPrettyCond(out, line_header);
    return printPrettyElements(out, line_header, getDirs());
}

// NestedRule

NestedRule::NestedRule(std::unique_ptr<Cond> cond, const std::list<Rule*>& rules)
    : CondRule(std::move(cond)), HasManyRules(rules)
{
}

NestedRule::NestedRule(const NestedRule& other) : CondRule(other), HasManyRules(other) {}

NestedRule::~NestedRule() = default;

std::unique_ptr<Rule> NestedRule::deepCopy() const
{
    // Inner rules are copied through HasMany's deepCopyClone policy, so a nested tree is copied
    // down to every level.
    return std::make_unique<NestedRule>(*this);
}

std::ostream& NestedRule::print(std::ostream& out) const
{
    return printRule(out, getCond(), getRules());
}

std::ostream& NestedRule::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Nested Rule:" << std::endl;
    printPrettyCond(out, line_header);
    return printPrettyElements(out, line_header, getRules());
}

// IDListRule

IDListRule::IDListRule(const RuleIDList& ids) : HasAList(ids) {}

IDListRule::~IDListRule() = default;

std::unique_ptr<Rule> IDListRule::deepCopy() const
{
    return std::make_unique<IDListRule>(*this);
}

std::ostream& IDListRule::print(std::ostream& out) const
{
    // No parentheses of its own: ["a"] prints as a, and the empty list prints as all.
    return getList().print(out);
}

std::ostream& IDListRule::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "IDList Rule:" << std::endl;
    // The list follows on one line under the header extended by " -".
    return getList().printPretty(out, line_header + " -");
}

}  // namespace clang
}  // namespace ruda
