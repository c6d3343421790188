// Base of the nine coach-language message kinds: times, side, version range,
// visitors and the type extractor that tells the kinds apart.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class MetaMsg;
class FreeformMsg;
class InfoMsg;
class AdviceMsg;
class DefineMsg;
class UnsuppMsg;
class RuleMsg;
class DelMsg;
class TacticMsg;

class Msg {
public:
    using Visitor = util::Visitor10<MetaMsg*, FreeformMsg*, InfoMsg*, AdviceMsg*, DefineMsg*,
                                    UnsuppMsg*, RuleMsg*, DelMsg*, TacticMsg*>;
    using ConstVisitor = util::Visitor10<const MetaMsg*, const FreeformMsg*, const InfoMsg*,
                                         const AdviceMsg*, const DefineMsg*, const UnsuppMsg*,
                                         const RuleMsg*, const DelMsg*, const TacticMsg*>;

    // Hand it to accept, then ask isTypeOf<const K*>() for the kind K.
    class ConstTypeExtractor
        : public util::TypeExtractor10<const MetaMsg*, const FreeformMsg*, const InfoMsg*,
                                       const AdviceMsg*, const DefineMsg*, const UnsuppMsg*,
                                       const RuleMsg*, const DelMsg*, const TacticMsg*> {
    public:
        ConstTypeExtractor() = default;
    };

    Msg();
    Msg(const Msg& other) = default;
    Msg& operator=(const Msg&) = delete;
    virtual ~Msg();

    virtual std::unique_ptr<Msg> deepCopy() const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;

    // Folds the version range min..max into the message's range: a single
    // version turns an either-pair into that version; different versions
    // widen into a span.
    void setVer(const unsigned int& min, const unsigned int& max);
    unsigned int getMinVer() const { return M_min_ver; }
    unsigned int getMaxVer() const { return M_max_ver; }

    // Whether a receiver that understands the versions min..max can take
    // the message.
    bool isSupported(const unsigned int& min, const unsigned int& max) const;

    int getTimeRecv() const { return M_time_recv; }
    void setTimeRecv(const int& time) { M_time_recv = time; }
    int getTimeSend() const { return M_time_send; }
    void setTimeSend(const int& time) { M_time_send = time; }
    int getSide() const { return M_side; }
    void setSide(const int& side) { M_side = side; }

private:
    int M_time_recv;
    unsigned int M_min_ver;
    unsigned int M_max_ver;
    int M_time_send;
    int M_side;
};

std::ostream& operator<<(std::ostream& out, const Msg& msg);

// Folds min..max into the range lo..hi by the rule of Msg::setVer; the
// message builder gathers its range with the same rule.
void foldVersionRange(unsigned int& lo, unsigned int& hi, const unsigned int& min,
                      const unsigned int& max);

}  // namespace clang
}  // namespace ruda
