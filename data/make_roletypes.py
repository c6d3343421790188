#!/usr/bin/env python3
"""Writes the team's role-type file.

Each role type is given by a few numbers: its reference position and how far
it follows the ball in attack and in defence (the share of the ball's x and y
that it moves with). Its grid position for a ball at (bx, by) is

    attack:  (ref_x + ax * eased(bx) + ATTACK_PUSH, ref_y + ay * eased(by))
    defence: (ref_x + dx * eased(bx),               ref_y + dy * eased(by))

kept within the pitch less a margin (out of the goal areas' depth in x) by a
limit that bends over a few metres. The file holds the 19 records in the
order below, each sampled at the inner ball positions of the lattice.

    python3 data/make_roletypes.py data/roletypes
"""

import math
import sys

# Ball x of the inner grid rows and ball y of the inner grid columns.
ROWS_X = (-44, -36, -24, -12, 0, 12, 24, 36, 44)
COLUMNS_Y = (-30, -20, -9, 0, 9, 20, 30)

# How much higher the whole team stands when it attacks.
ATTACK_PUSH = 5.0
# The grid positions stay this far inside the pitch (105 x 68).
LIMIT_X = 46.0
LIMIT_Y = 32.0
# The players follow the ball's x and y less toward the ends (see eased).
EASE_X = 36.0
EASE_Y = 28.0
# Over how many metres the limit bends.
LIMIT_BEND = 3.0

# name, reference (x, y), follows in attack (x, y), follows in defence (x, y).
# Left is negative y. The letters tell the world model the role: D or W a
# back, M (or WG) a midfielder, F or an S not at the end a forward, C
# central (only as the last letter, or the role becomes a forward), L left,
# R right.
ROLE_TYPES = (
    ("DL", (-26, -20), (0.60, 0.30), (0.55, 0.40)),
    ("DLC", (-28, -6), (0.60, 0.25), (0.50, 0.30)),
    ("DC", (-28, 0), (0.60, 0.25), (0.50, 0.30)),
    ("DRC", (-28, 6), (0.60, 0.25), (0.50, 0.30)),
    ("DR", (-26, 20), (0.60, 0.30), (0.55, 0.40)),
    ("WGL", (-28, -24), (0.70, 0.30), (0.60, 0.35)),
    ("WGR", (-28, 24), (0.70, 0.30), (0.60, 0.35)),
    ("HMC", (-26, 0), (0.60, 0.40), (0.55, 0.40)),
    ("ML", (-14, -22), (0.70, 0.35), (0.60, 0.40)),
    ("MC", (-16, 0), (0.70, 0.45), (0.60, 0.45)),
    ("MR", (-14, 22), (0.70, 0.35), (0.60, 0.40)),
    ("AML", (-8, -20), (0.75, 0.35), (0.55, 0.35)),
    ("AMC", (-10, 0), (0.75, 0.45), (0.55, 0.45)),
    ("AMR", (-8, 20), (0.75, 0.35), (0.55, 0.35)),
    ("FL", (-4, -22), (0.80, 0.30), (0.50, 0.30)),
    ("FR", (-4, 22), (0.80, 0.30), (0.50, 0.30)),
    ("SL", (-3, -10), (0.80, 0.35), (0.45, 0.35)),
    ("SC", (-2, 0), (0.80, 0.40), (0.45, 0.40)),
    ("SR", (-3, 10), (0.80, 0.35), (0.45, 0.35)),
)


def eased(b, scale):
    """The ball coordinate as the players follow it: fully near the centre,
    less and less toward the ends of the lattice (scale x tanh(b / scale)),
    where the grid stops and the points stay as they are at its edge."""
    return scale * math.tanh(b / scale)


def limit(v, bound):
    """v kept within [-bound, bound] by a rounded limit: it bends toward the
    bound over a few metres (LIMIT_BEND) instead of stopping at it, so that
    the formation nets, trained on these points, can follow them closely."""
    if v < 0:
        return -bound + LIMIT_BEND * math.log1p(math.exp((v + bound) / LIMIT_BEND))
    return bound - LIMIT_BEND * math.log1p(math.exp((bound - v) / LIMIT_BEND))


def grid_lines(ref, follow, push):
    lines = []
    for bx in ROWS_X:
        for by in COLUMNS_Y:
            x = limit(ref[0] + follow[0] * eased(bx, EASE_X) + push, LIMIT_X)
            y = limit(ref[1] + follow[1] * eased(by, EASE_Y), LIMIT_Y)
            lines.append("%d %d %.2f %.2f" % (bx, by, x, y))
    return lines


def role_type_text():
    assert len(ROLE_TYPES) == 19
    out = []
    for name, ref, attack, defence in ROLE_TYPES:
        out.append(name)
        out.append("%.2f %.2f reference position" % ref)
        out.append("attack: ball x, ball y, position x, position y")
        out.extend(grid_lines(ref, attack, ATTACK_PUSH))
        out.append("defence: ball x, ball y, position x, position y")
        out.extend(grid_lines(ref, defence, 0.0))
        out.append("0 1 kept")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_roletypes.py OUTPUT\n")
        return 2
    with open(argv[1], "w", newline="\n") as f:
        f.write(role_type_text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
