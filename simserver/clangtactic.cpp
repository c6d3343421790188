/*
 * Implements the tactic message and its parts. The value kinds of head item share one macro; they
 * print through util::printable, and the priority prints through util::realToken so a whole value
 * keeps its decimal point. A TacticMsg holds its head and result by value and its stages through
 * the owning list holder, so a copy clones every stage, head item and result condition. The flat
 * print writes the head, each stage and then the result. printPretty writes the heading line, the
 * head, each stage under " - " and the result.
 */
#include "simserver/clangtactic.h"

#include "simserver/clangprint.h"
#include "simserver/clangtoken.h"
#include "simserver/cond.h"

namespace ruda {
namespace clang {

// TacticInfo and its kinds

TacticInfo::~TacticInfo() = default;

std::ostream& operator<<(std::ostream& out, const TacticInfo& info)
{
    return info.print(out);
}

// The kinds that hold one plain value.
#define RUDA_CLANG_TACINFO_VALUE(Kind, Type, member, head, tail, heading, shown)                   \
    RUDA_CLANG_NODE_COMMON(TacticInfo, Kind)                                                       \
    Kind::Kind(const Type& value) : member(value) {}                                               \
    std::ostream& Kind::print(std::ostream& out) const                                             \
    {                                                                                              \
        return out << head << shown(member) << tail;                                               \
    }                                                                                              \
    std::ostream& Kind::printPretty(std::ostream& out, const std::string& line_header) const       \
    {                                                                                              \
        return out << line_header << heading << shown(member) << std::endl;                        \
    }

// Each expansion defines the destructor, deepCopy, both accepts, the value constructor and both
// print forms. The name and player-number forms end in " )" with a blank; the others end in ")".
// For a priority of 2 the flat form is "(priority 2.0)".
RUDA_CLANG_TACINFO_VALUE(TacInfoName, std::string, M_name, "(name ", " )",
                         "Tactic Name: ", util::printable)
RUDA_CLANG_TACINFO_VALUE(TacInfoPNum, int, M_pnum, "(pnum ", " )",
                         "Tactic Player Number: ", util::printable)
RUDA_CLANG_TACINFO_VALUE(TacInfoStage, int, M_num, "(stagenum ", ")",
                         "Tactic Stage Number: ", util::printable)
RUDA_CLANG_TACINFO_VALUE(TacInfoPriority, double, M_num, "(priority ", ")",
                         "Tactic Priority: ", util::realToken)

#undef RUDA_CLANG_TACINFO_VALUE

RUDA_CLANG_NODE_COMMON(TacticInfo, TacInfoCond)

TacInfoCond::TacInfoCond(std::unique_ptr<Cond> cond) : HasACond(std::move(cond)) {}

// The condition is copied through HasA's copy, which clones it with the node's deepCopy or leaves
// it absent when the source has none.
TacInfoCond::TacInfoCond(const TacInfoCond& other) : TacticInfo(other), HasACond(other) {}

std::ostream& TacInfoCond::print(std::ostream& out) const
{
    out << "(Condition ";
    // An absent condition prints as "(Condition (null))".
    return util::printOrNull(out, getCondition()) << ')';
}

std::ostream& TacInfoCond::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Tactic Condition: ";
    return util::printOrNull(out, getCondition()) << std::endl;
}

// TacticHead

TacticHead::TacticHead(const std::list<TacticInfo*>& infos) : HasManyInfos(infos) {}

TacticHead::~TacticHead() = default;

std::unique_ptr<TacticHead> TacticHead::deepCopy() const
{
    // The defaulted copy's list holder clones each item with deepCopy; a null item stays null.
    return std::make_unique<TacticHead>(*this);
}

std::ostream& TacticHead::print(std::ostream& out) const
{
    // A blank goes before each item, so an empty head prints "()" and two items print "( a b)".
    return printList(out, "(", getinfos());
}

std::ostream& operator<<(std::ostream& out, const TacticHead& head)
{
    return head.print(out);
}

// TacticStage

TacticStage::TacticStage(const std::list<Token*>& tokens) : HasManyTokens(tokens) {}

// Only the token holder is copied; it clones each token with deepCopy and keeps null entries null.
TacticStage::TacticStage(const TacticStage& other) : HasManyTokens(other) {}

TacticStage::~TacticStage() = default;

std::unique_ptr<TacticStage> TacticStage::deepCopy() const
{
    return std::make_unique<TacticStage>(*this);
}

void TacticStage::add(std::unique_ptr<Token> token)
{
    // Tokens added one by one through here end up in the reverse of the order they were added.
    push_front(std::move(token));
}

std::ostream& TacticStage::print(std::ostream& out) const
{
    return printList(out, "(", getTokens());
}

std::ostream& TacticStage::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Stages: " << std::endl;
    // An empty stage shows a single " (null)" line under the heading rather than nothing.
    if (getTokens().empty()) {
        return out << line_header << " (null)" << std::endl;
    }
    for (const Token* token : getTokens()) {
        // Each token is indented one blank after the header; a null token becomes a "(null)" line.
        printPrettyOrNull(out, token, line_header, " ");
    }
    return out;
}

// TacticResult

TacticResult::TacticResult() = default;

TacticResult::TacticResult(std::unique_ptr<Cond> succ, std::unique_ptr<Cond> fail,
                           std::unique_ptr<Cond> otherwise)
    : M_success(std::move(succ)), M_fail(std::move(fail)), M_else(std::move(otherwise))
{
}

// Clones each condition that is present and leaves an absent one absent, so the copy never shares
// a Cond with the source.
TacticResult::TacticResult(const TacticResult& other)
    : M_success(util::copyOrNull(other.M_success)), M_fail(util::copyOrNull(other.M_fail)),
      M_else(util::copyOrNull(other.M_else))
{
}

TacticResult& TacticResult::operator=(const TacticResult& other)
{
    // Each unique_ptr assignment deletes the condition held before.
    if (this != &other) {
        M_success = util::copyOrNull(other.M_success);
        M_fail = util::copyOrNull(other.M_fail);
        M_else = util::copyOrNull(other.M_else);
    }
    return *this;
}

TacticResult::~TacticResult() = default;

std::unique_ptr<TacticResult> TacticResult::deepCopy() const
{
    return std::make_unique<TacticResult>(*this);
}

std::ostream& TacticResult::print(std::ostream& out) const
{
    out << "(succ ";
    // Each absent condition prints as "(null)", so a default result prints "(succ (null) fail
    // (null) else (null))".
    util::printOrNull(out, getsucc()) << " fail ";
    util::printOrNull(out, getfail()) << " else ";
    return util::printOrNull(out, getelse()) << ')';
}

std::ostream& operator<<(std::ostream& out, const TacticResult& result)
{
    return result.print(out);
}

// TacticMsg

TacticMsg::TacticMsg() = default;

TacticMsg::TacticMsg(const TacticMsg& other) = default;

TacticMsg::~TacticMsg() = default;

std::unique_ptr<Msg> TacticMsg::deepCopy() const
{
    return std::make_unique<TacticMsg>(*this);
}

void TacticMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void TacticMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

void TacticMsg::sethead(const std::unique_ptr<TacticHead>& head)
{
    // Copy-assigns from the passed head, so the caller keeps ownership. A null pointer resets this
    // to an empty head; either way the items held before are deleted.
    M_thead = head ? *head : TacticHead();
}

void TacticMsg::setresult(const std::unique_ptr<TacticResult>& result)
{
    // The same holds for the result: a null pointer leaves all three conditions absent.
    M_tresult = result ? *result : TacticResult();
}

std::ostream& TacticMsg::print(std::ostream& out) const
{
    // The head and result go through their own operator<<; a null stage prints "(null)".
    out << "(tactic " << M_thead;
    for (const TacticStage* stage : getStages()) {
        out << ' ';
        util::printOrNull(out, stage);
    }
    return out << ' ' << M_tresult << ')';
}

std::ostream& TacticMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Tactic" << std::endl;
    // The head and result are written in their flat form with no line header, unlike the stages.
    out << M_thead << std::endl;
    for (const TacticStage* stage : getStages()) {
        printPrettyOrNull(out, stage, line_header, " - ");
    }
    return out << M_tresult << std::endl;
}

}  // namespace clang
}  // namespace ruda
