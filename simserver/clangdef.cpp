/*
 * Implements named definitions of a condition, directive, region, action or rule. Each Def keeps
 * its name and owns one child tree, and takes its own copy of that child when copied. It prints as
 * a keyword, the name and the child. Two local templates share the compact and pretty layouts,
 * while the condition and rule kinds write part of their text themselves.
 */
#include "simserver/clangdef.h"

#include "simserver/clangaction.h"
#include "simserver/clangdir.h"
#include "simserver/clangprint.h"
#include "simserver/cond.h"
#include "simserver/region.h"
#include "simserver/rule.h"

namespace ruda {
namespace clang {

namespace {

// keyword, the name in double quotes, a blank, the node or "(null)", ")".
template <class Node>
std::ostream& printDef(std::ostream& out, const char* keyword, const std::string& name,
                       const Node* node)
{
    // The closing quote is followed by a blank before the node, e.g. keyword "(definer " with name
    // r gives (definer "r" then the region then ")".
    out << keyword << '"' << name << "\" ";
    return util::printOrNull(out, node) << ')';
}

// heading, the name in double quotes, a newline, then the node under the
// header and a blank.
template <class Node>
std::ostream& printPrettyDef(std::ostream& out, const std::string& line_header, const char* heading,
                             const std::string& name, const Node* node)
{
    out << line_header << heading << '"' << name << '"' << std::endl;
    return printPrettyOrNull(out, node, line_header, " ");
}

}  // namespace

// Each kind stores its name here; getName returns it to both printers.
Def::Def(const std::string& name) : M_name(name) {}

Def::~Def() = default;

std::ostream& operator<<(std::ostream& out, const Def& def)
{
    return def.print(out);
}

// DefCond

RUDA_CLANG_NODE_COMMON(Def, DefCond)

DefCond::DefCond(const std::string& name, std::unique_ptr<Cond> cond)
    : Def(name), M_cond(std::move(cond))
{
}

// A unique_ptr cannot be copied, so the copy builds its own condition from other's through
// util::copyOrNull; DefDir, DefReg and DefAct copy the same way.
DefCond::DefCond(const DefCond& other) : Def(other), M_cond(util::copyOrNull(other.M_cond)) {}

std::ostream& DefCond::print(std::ostream& out) const
{
    out << "(definec \"" << getName() << "\" ";
    // Handles the empty case itself rather than going through printDef, so the null text follows
    // the blank already written after the name.
    if (M_cond) {
        M_cond->print(out);
    } else {
        out << " (null)";
    }
    return out << ')';
}

std::ostream& DefCond::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyDef(out, line_header, "Cond ", getName(), getCond());
}

// DefDir

RUDA_CLANG_NODE_COMMON(Def, DefDir)

DefDir::DefDir(const std::string& name, std::unique_ptr<Dir> dir) : Def(name), M_dir(std::move(dir))
{
}

DefDir::DefDir(const DefDir& other) : Def(other), M_dir(util::copyOrNull(other.M_dir)) {}

std::ostream& DefDir::print(std::ostream& out) const
{
    return printDef(out, "(defined ", getName(), getDir());
}

std::ostream& DefDir::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyDef(out, line_header, "Dir ", getName(), getDir());
}

// DefReg

RUDA_CLANG_NODE_COMMON(Def, DefReg)

DefReg::DefReg(const std::string& name, std::unique_ptr<Region> region)
    : Def(name), M_reg(std::move(region))
{
}

DefReg::DefReg(const DefReg& other) : Def(other), M_reg(util::copyOrNull(other.M_reg)) {}

std::ostream& DefReg::print(std::ostream& out) const
{
    return printDef(out, "(definer ", getName(), getRegion());
}

std::ostream& DefReg::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyDef(out, line_header, "Region ", getName(), getRegion());
}

// DefAct

RUDA_CLANG_NODE_COMMON(Def, DefAct)

DefAct::DefAct(const std::string& name, std::unique_ptr<Action> action)
    : Def(name), M_act(std::move(action))
{
}

DefAct::DefAct(const DefAct& other) : Def(other), M_act(util::copyOrNull(other.M_act)) {}

std::ostream& DefAct::print(std::ostream& out) const
{
    return printDef(out, "(definea ", getName(), getAction());
}

std::ostream& DefAct::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyDef(out, line_header, "Action ", getName(), getAction());
}

// DefRule

RUDA_CLANG_NODE_COMMON(Def, DefRule)

DefRule::DefRule(const std::string& name, std::unique_ptr<Rule> rule, bool model)
    : Def(name), HasARule(std::move(rule)), M_model(model)
{
}

// The rule is copied through the HasARule base and the model flag as is.
DefRule::DefRule(const DefRule& other) : Def(other), HasARule(other), M_model(other.M_model) {}

std::ostream& DefRule::print(std::ostream& out) const
{
    // Unlike the other kinds the name is not quoted; the flag picks the word, e.g. name r1 with
    // model set gives "(definerule r1 model " before the rule.
    out << "(definerule " << getName() << (M_model ? " model " : " direc ");
    return util::printOrNull(out, getRule()) << ')';
}

std::ostream& DefRule::printPretty(std::ostream& out, const std::string& line_header) const
{
    // The pretty form spells the flag out, giving "Define Rule r1- model" or "Define Rule r1-
    // directive".
    out << line_header << "Define Rule " << getName() << (M_model ? "- model" : "- directive")
        << std::endl;
    return printPrettyOrNull(out, getRule(), line_header, " ");
}

}  // namespace clang
}  // namespace ruda
