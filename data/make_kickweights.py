#!/usr/bin/env python3
"""Writes the team's four kick-planning weight tables.

The planner searches a grid of 5 rings x 24 directions of ball positions
around the body, in a frame where the wanted kick goes along +x. From each
cell it tries the successor cells in the order of their weights, highest
first, and among the open nodes it takes the one of lowest weight minus
0.09 per kick made. All weights here lie below 0.09, so a deeper node is
always taken before a shallower one: the search follows the best successor
of each cell and falls back on the next best where a move is out of reach.

The weight of the move from cell s to cell t scores two things:

    front(t) = (1 + cos(direction of t)) / 2 x (1 - 0.1 x ring of t)
               a ball ahead of the body and near it gets the strongest kick;
    push(s, t) = the move's share along +x, (t.x - s.x) / 2 x 1.5, within
               [0, 1] after adding 0.5: the ball already runs the right way;

    weight = SCALE x (ALPHA x front(t) + (1 - ALPHA) x push(s, t)).

The faster the wanted ball (tables a to d), the more the run-up counts.
The grid is that of the default server parameters (ball size 0.085, player
size 0.3, kickable margin 0.7). Each file holds two leading numbers (the
table's letter index and its ALPHA, not read by the player) and then the
120 x 120 weights, source cells in grid order, one line each.

    python3 data/make_kickweights.py data
"""

import math
import os
import sys

BALL_SIZE = 0.085
PLAYER_SIZE = 0.3
KICKABLE_MARGIN = 0.7
RINGS = 5
DIRECTIONS = 24
SCALE = 0.08

# Table letter and the weight of a ball ahead against a run-up.
TABLES = (("a", 0.7), ("b", 0.6), ("c", 0.5), ("d", 0.4))


def cells():
    out = []
    for ring in range(RINGS):
        r = (ring + 0.5) * KICKABLE_MARGIN / RINGS + BALL_SIZE + PLAYER_SIZE
        for d in range(DIRECTIONS):
            a = math.radians(d * 15.0)
            out.append((ring, d, r * math.cos(a), r * math.sin(a)))
    return out


def weight(s, t, alpha):
    ring_t, dir_t, tx, _ = t
    front = (1.0 + math.cos(math.radians(dir_t * 15.0))) / 2.0 * (1.0 - 0.1 * ring_t)
    push = min(1.0, max(0.0, 0.5 + (tx - s[2]) / 3.0))
    return SCALE * (alpha * front + (1.0 - alpha) * push)


def table(index, alpha):
    grid = cells()
    lines = ["%d %.6f" % (index, alpha)]
    for s in grid:
        lines.append(" ".join("%.6f" % weight(s, t, alpha) for t in grid))
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_kickweights.py FOLDER\n")
        return 2
    for index, (letter, alpha) in enumerate(TABLES):
        path = os.path.join(argv[1], "kick_oa_" + letter)
        with open(path, "w", encoding="ascii") as f:
            f.write(table(index, alpha))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
