// The player's built-in tactics. Until they are built the manager holds none.
#pragma once

class tTacticManager {};
