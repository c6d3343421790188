/*
 * Writes log lines of the form "steps time text" to the stream given at construction; positions
 * renders the ball and every player's position and body in that same format.
 */
#include "core/simlog.h"

#include "core/world.h"

namespace sim {

void SimLog::line(const World& world, const std::string& text)
{
    // Without a stream nothing is logged.
    if (out_ == nullptr)
        return;
    // Outside text is written as it came, with line breaks made visible.
    std::string clean;
    clean.reserve(text.size());
    // Replacing line breaks and NULs keeps each event on one log line; endl flushes every line.
    for (char c : text)
        clean += (c == '\n' || c == '\r' || c == '\0') ? ' ' : c;
    *out_ << world.steps << ' ' << world.time << ' ' << clean << std::endl;
}

void SimLog::positions(const World& world)
{
    if (out_ == nullptr)
        return;
    std::string text = "pos b " + Plain(world.ball.pos.x, 2) + " " + Plain(world.ball.pos.y, 2);
    // Every player is listed, including those no client plays.
    for (const Player& p : world.players)
        text += std::string("; ") + Letter(p.side) + " " + std::to_string(p.unum) + " " +
                Plain(p.pos.x, 2) + " " + Plain(p.pos.y, 2) + " " + Plain(p.body, 0);
    line(world, text);
}

}  // namespace sim
