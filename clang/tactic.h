// The player's built-in team tactics: 36 tactic messages of the coach
// language, parsed once when the manager is constructed (before main), and
// run step by step in every decision cycle of play on. The running tactic
// binds the player variables 1 to 4 to uniform numbers of the own team and
// hands this player, at the first cycle of each stage, the action that the
// stage prescribes for its role.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "clang/tacticaction.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/clangtactic.h"

namespace ruda {
namespace clang {
class Action;
class Cond;
class TokRule;
}  // namespace clang
}  // namespace ruda

// One stage of a tactic. It points into the tactic's parsed message and owns
// nothing.
class tTacticStage {
public:
    // Player variables 1 to 4 have an action slot each.
    static constexpr int kVariables = 4;

    // Reads the stage's first token as a rule. A stage unlike those the
    // player knows (no rule first, a directive not on one player or for a
    // variable outside 1 to 4) is left unreadable.
    explicit tTacticStage(const ruda::clang::TacticStage* stage);

    // Whether the stage's condition holds now.
    bool CheckStage() const;

    // Whether the stage was read; a tactic with an unreadable stage is
    // never tried.
    bool readable() const { return readable_; }

    const ruda::clang::TokRule* rule = nullptr;
    int ttl = 0;
    const ruda::clang::Cond* cond = nullptr;
    // Indexed by player variable; slot 0 is never used.
    std::array<const ruda::clang::Action*, kVariables + 1> actions{};
    std::array<bool, kVariables + 1> positive{};

    // How many times any stage's condition was evaluated; for tests.
    static long checks;

private:
    bool readable_ = false;
};

// One tactic of the table.
class tTactic {
public:
    static constexpr int kMaxStages = 5;

    // Parses the text; the tactic is enabled when that and reading it
    // succeed.
    explicit tTactic(const std::string& text);
    tTactic(const tTactic&) = delete;
    tTactic& operator=(const tTactic&) = delete;

    // Parses the text with the tactic's own builder and reads head, stages
    // and result; true on success.
    bool Init(const std::string& text);
    // Tries to start with this player in one of the roles.
    bool CheckStart();
    // One step; true while the tactic goes on.
    bool ContinueRun();

    // The head's name as written, with its double quotes.
    std::string name;
    int stage_num = 0;
    double priority = 0.0;
    int pnum = 0;
    // Indexed by player variable 1 to 4.
    std::array<int, tTacticStage::kVariables + 1> pvar_unum{};
    int my_pvar = 0;
    int stage = 0;
    int stage_cycles = 0;
    bool enabled = false;
    bool running = false;

private:
    // Declared first: the message and the copies below outlive everything
    // that points into them.
    ruda::clang::MsgBuilder builder;
    ruda::clang::TacticHead head;
    ruda::clang::TacticResult result;

public:
    const ruda::clang::TacticMsg* msg = nullptr;
    const ruda::clang::Cond* start_cond = nullptr;
    const ruda::clang::Cond* succ_cond = nullptr;
    const ruda::clang::Cond* fail_cond = nullptr;
    const ruda::clang::Cond* else_cond = nullptr;
    // Slots 1 to stage_num hold the stages in the order of the text.
    std::array<std::unique_ptr<tTacticStage>, kMaxStages + 1> stages;
    // The action last handed out; empty until the first step.
    std::unique_ptr<tTacticAction> action;

private:
    bool ReadHead();
    bool ReadStages();
    // Binds variables 1 to pnum to pvar_unum and asks the first stage.
    bool TryBinding();
    void LogStart() const;
};

// The table of built-in tactics; one instance, wm::tacticmanager.
class tTacticManager {
public:
    static constexpr int kTactics = 36;

    tTacticManager();
    tTacticManager(const tTacticManager&) = delete;
    tTacticManager& operator=(const tTacticManager&) = delete;

    // The step of one decision cycle: 1 when a tactic continued or started,
    // else 0.
    int Run();

    // Text k (1 to 36) of the table; null outside it.
    static const char* BuiltinText(int k);

    // Slots 1 to num_tactics hold the tactics in table order.
    std::array<std::unique_ptr<tTactic>, kTactics + 1> tactics;
    int num_tactics = kTactics;
    int running_index = 0;
    // What this player is asked to do now; never null, never owned.
    const tTacticAction* current_action = nullptr;

private:
    std::unique_ptr<tTacticAction> default_action;

public:
    // The kind-0 action handed out when no tactic runs.
    const tTacticAction* DefaultAction() const { return default_action.get(); }
};
