// Tactic messages: one message describes a whole tactic, with a head of
// descriptive items, a list of stages of tokens and a result.
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangmsg.h"
#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

class Cond;
class Token;

class TacInfoName;
class TacInfoPNum;
class TacInfoCond;
class TacInfoStage;
class TacInfoPriority;

// One item of a tactic's head.
class TacticInfo {
public:
    using Visitor =
        util::Visitor10<TacInfoName*, TacInfoPNum*, TacInfoCond*, TacInfoStage*, TacInfoPriority*>;
    using ConstVisitor = util::Visitor10<const TacInfoName*, const TacInfoPNum*, const TacInfoCond*,
                                         const TacInfoStage*, const TacInfoPriority*>;

    // Hand it to accept, then ask isTypeOf<const K*>() for the kind K.
    class ConstTypeExtractor
        : public util::TypeExtractor10<const TacInfoName*, const TacInfoPNum*, const TacInfoCond*,
                                       const TacInfoStage*, const TacInfoPriority*> {
    public:
        ConstTypeExtractor() = default;
    };

    TacticInfo() = default;
    TacticInfo(const TacticInfo&) = default;
    TacticInfo& operator=(const TacticInfo&) = delete;
    virtual ~TacticInfo();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::unique_ptr<TacticInfo> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const TacticInfo& info);

#define RUDA_CLANG_TACINFO_OPERATIONS(Kind)                                                        \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    void accept(Visitor& v) override;                                                              \
    void accept(ConstVisitor& v) const override;                                                   \
    std::unique_ptr<TacticInfo> deepCopy() const override;                                         \
    ~Kind() override

// The tactic's name.
class TacInfoName : public TacticInfo {
public:
    explicit TacInfoName(const std::string& name);
    TacInfoName(const TacInfoName& other) = default;
    RUDA_CLANG_TACINFO_OPERATIONS(TacInfoName);
    const std::string& getname() const { return M_name; }

private:
    std::string M_name;
};

// The number of player variables the tactic uses.
class TacInfoPNum : public TacticInfo {
public:
    explicit TacInfoPNum(const int& pnum);
    TacInfoPNum(const TacInfoPNum& other) = default;
    RUDA_CLANG_TACINFO_OPERATIONS(TacInfoPNum);
    int getpnum() const { return M_pnum; }

private:
    int M_pnum;
};

// The condition under which the tactic may start.
class TacInfoCond : public TacticInfo,
                    public util::HasA<std::unique_ptr<Cond>, util::deepCopyClone> {
    using HasACond = util::HasA<std::unique_ptr<Cond>, util::deepCopyClone>;

public:
    explicit TacInfoCond(std::unique_ptr<Cond> cond);
    TacInfoCond(const TacInfoCond& other);
    RUDA_CLANG_TACINFO_OPERATIONS(TacInfoCond);
    const Cond* getCondition() const { return HasACond::get(); }
};

// The number of stages.
class TacInfoStage : public TacticInfo {
public:
    explicit TacInfoStage(const int& num);
    TacInfoStage(const TacInfoStage& other) = default;
    RUDA_CLANG_TACINFO_OPERATIONS(TacInfoStage);
    int getnum() const { return M_num; }

private:
    int M_num;
};

class TacInfoPriority : public TacticInfo {
public:
    explicit TacInfoPriority(const double& priority);
    TacInfoPriority(const TacInfoPriority& other) = default;
    RUDA_CLANG_TACINFO_OPERATIONS(TacInfoPriority);
    double getnum() const { return M_num; }

private:
    double M_num;
};

#undef RUDA_CLANG_TACINFO_OPERATIONS

// The head: the items in the order of the text.
class TacticHead : public util::HasMany<std::unique_ptr<TacticInfo>, util::deepCopyClone> {
    using HasManyInfos = util::HasMany<std::unique_ptr<TacticInfo>, util::deepCopyClone>;

public:
    TacticHead() = default;
    // Takes over the items listed.
    explicit TacticHead(const std::list<TacticInfo*>& infos);
    TacticHead(const TacticHead& other) = default;
    TacticHead& operator=(const TacticHead& other) = default;
    virtual ~TacticHead();

    virtual std::unique_ptr<TacticHead> deepCopy() const;

    // Puts the item at the front.
    void add(std::unique_ptr<TacticInfo> info) { push_front(std::move(info)); }
    const std::list<TacticInfo*>& getinfos() const { return HasManyInfos::get(); }

    // "(", a blank and each item, ")".
    std::ostream& print(std::ostream& out) const;
};

std::ostream& operator<<(std::ostream& out, const TacticHead& head);

// One stage: its tokens in the order of the text.
class TacticStage : public util::HasMany<std::unique_ptr<Token>, util::deepCopyClone> {
    using HasManyTokens = util::HasMany<std::unique_ptr<Token>, util::deepCopyClone>;

public:
    // Takes over the tokens listed.
    explicit TacticStage(const std::list<Token*>& tokens);
    TacticStage(const TacticStage& other);
    TacticStage& operator=(const TacticStage&) = delete;
    virtual ~TacticStage();

    virtual std::unique_ptr<TacticStage> deepCopy() const;

    // Puts the token at the front.
    void add(std::unique_ptr<Token> token);
    const std::list<Token*>& getTokens() const { return HasManyTokens::get(); }

    // "(", a blank and each token, ")": the form the grammar reads a stage in.
    std::ostream& print(std::ostream& out) const;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const;
};

// The conditions of success, failure and otherwise; each may be absent.
class TacticResult {
public:
    TacticResult();
    TacticResult(std::unique_ptr<Cond> succ, std::unique_ptr<Cond> fail,
                 std::unique_ptr<Cond> otherwise);
    TacticResult(const TacticResult& other);
    TacticResult& operator=(const TacticResult& other);
    virtual ~TacticResult();

    virtual std::unique_ptr<TacticResult> deepCopy() const;

    const Cond* getsucc() const { return M_success.get(); }
    const Cond* getfail() const { return M_fail.get(); }
    const Cond* getelse() const { return M_else.get(); }

    // "(succ C1 fail C2 else C3)".
    std::ostream& print(std::ostream& out) const;

private:
    std::unique_ptr<Cond> M_success;
    std::unique_ptr<Cond> M_fail;
    std::unique_ptr<Cond> M_else;
};

std::ostream& operator<<(std::ostream& out, const TacticResult& result);

class TacticMsg : public Msg,
                  public util::HasMany<std::unique_ptr<TacticStage>, util::deepCopyClone> {
    using HasManyStages = util::HasMany<std::unique_ptr<TacticStage>, util::deepCopyClone>;

public:
    TacticMsg();
    TacticMsg(const TacticMsg& other);
    ~TacticMsg() override;

    std::unique_ptr<Msg> deepCopy() const override;
    void accept(Visitor& v) override;
    void accept(ConstVisitor& v) const override;
    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;

    // Keep deep copies; the caller keeps what it passed. A missing head or
    // result leaves an empty one.
    virtual void sethead(const std::unique_ptr<TacticHead>& head);
    virtual void setresult(const std::unique_ptr<TacticResult>& result);

    TacticHead gethead() const { return M_thead; }
    TacticResult getresult() const { return M_tresult; }
    const std::list<TacticStage*>& getStages() const { return HasManyStages::get(); }

private:
    TacticHead M_thead;
    TacticResult M_tresult;
};

}  // namespace clang
}  // namespace ruda
