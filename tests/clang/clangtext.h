// Coach-language nodes for the evaluator tests, read by the real parser from
// the text of a definition, a condition or a tactic message.
#pragma once

#include <memory>
#include <string>

#include "simserver/clangaction.h"
#include "simserver/clangdef.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/clangtactic.h"
#include "simserver/cnum.h"
#include "simserver/coach_lang_par.h"
#include "simserver/cond.h"
#include "simserver/point.h"
#include "simserver/region.h"

namespace clangtext {

namespace detail {

// The first definition of a define message, copied out of it; null when the
// text does not parse or holds no definition of that kind.
template <class DefKind, class Node, class Get>
std::unique_ptr<Node> Defined(const std::string& kind, const std::string& text, Get get)
{
    ruda::clang::MsgBuilder builder;
    ruda::clang::Parser parser(builder);
    const std::string message = "(define (define" + kind + " \"x\" " + text + "))";
    if (parser.parse(message.c_str()) != 0 || !builder.getMsg())
        return nullptr;
    ruda::clang::Msg::ConstTypeExtractor mt;
    builder.getMsg()->accept(mt);
    if (!mt.isTypeOf<const ruda::clang::DefineMsg*>())
        return nullptr;
    for (const ruda::clang::Def* def : mt.get<const ruda::clang::DefineMsg*>()->getTokens()) {
        ruda::clang::Def::ConstTypeExtractor dt;
        def->accept(dt);
        if (dt.isTypeOf<const DefKind*>()) {
            const Node* node = get(*dt.get<const DefKind*>());
            return node ? node->deepCopy() : nullptr;
        }
    }
    return nullptr;
}

}  // namespace detail

inline std::unique_ptr<ruda::clang::Cond> Cond(const std::string& text)
{
    return detail::Defined<ruda::clang::DefCond, ruda::clang::Cond>(
        "c", text, [](const ruda::clang::DefCond& d) { return d.getCond(); });
}

inline std::unique_ptr<ruda::clang::Region> Region(const std::string& text)
{
    return detail::Defined<ruda::clang::DefReg, ruda::clang::Region>(
        "r", text, [](const ruda::clang::DefReg& d) { return d.getRegion(); });
}

inline std::unique_ptr<ruda::clang::Action> Action(const std::string& text)
{
    return detail::Defined<ruda::clang::DefAct, ruda::clang::Action>(
        "a", text, [](const ruda::clang::DefAct& d) { return d.getAction(); });
}

// A point, read as a region made of that point.
inline std::unique_ptr<ruda::clang::Point> Point(const std::string& text)
{
    const std::unique_ptr<ruda::clang::Region> r = Region(text);
    if (!r)
        return nullptr;
    ruda::clang::Region::ConstTypeExtractor t;
    r->accept(t);
    if (!t.isTypeOf<const ruda::clang::RegPoint*>())
        return nullptr;
    const ruda::clang::Point* p = t.get<const ruda::clang::RegPoint*>()->getPoint();
    return p ? p->deepCopy() : nullptr;
}

// The x part of the point "(TEXT (ori 0))".
inline std::unique_ptr<ruda::clang::Pointf> Pointf(const std::string& text)
{
    const std::unique_ptr<ruda::clang::Point> p = Point("(" + text + " (ori 0))");
    if (!p)
        return nullptr;
    ruda::clang::Point::ConstTypeExtractor t;
    p->accept(t);
    if (!t.isTypeOf<const ruda::clang::PointPointf*>())
        return nullptr;
    const ruda::clang::Pointf* x = t.get<const ruda::clang::PointPointf*>()->getx();
    return x ? x->deepCopy() : nullptr;
}

// A number, read as the left side of "((TEXT = 0))".
inline std::unique_ptr<ruda::clang::CNum> CNum(const std::string& text)
{
    const std::unique_ptr<ruda::clang::Cond> c = Cond("((" + text + " == 0))");
    if (!c)
        return nullptr;
    ruda::clang::Cond::ConstTypeExtractor t;
    c->accept(t);
    if (!t.isTypeOf<const ruda::clang::CondCNum*>())
        return nullptr;
    const ruda::clang::CNum* n = t.get<const ruda::clang::CondCNum*>()->getCNum(0);
    return n ? n->deepCopy() : nullptr;
}

// A whole tactic message; null when the text does not parse as one.
inline std::unique_ptr<ruda::clang::TacticMsg> Tactic(const std::string& text)
{
    ruda::clang::MsgBuilder builder;
    ruda::clang::Parser parser(builder);
    if (parser.parse(text.c_str()) != 0 || !builder.getMsg())
        return nullptr;
    ruda::clang::Msg::ConstTypeExtractor t;
    builder.getMsg()->accept(t);
    if (!t.isTypeOf<const ruda::clang::TacticMsg*>())
        return nullptr;
    return std::make_unique<ruda::clang::TacticMsg>(*t.get<const ruda::clang::TacticMsg*>());
}

}  // namespace clangtext
