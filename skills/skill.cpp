#include "skills/skill.h"

Actions Skill::action;
