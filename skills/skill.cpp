#include "skills/skill.h"

Actions Skill::action;
Interception Skill::interception;
