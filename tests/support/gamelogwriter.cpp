#include "support/gamelogwriter.h"

#include <cmath>

namespace testsupport {

namespace {
constexpr char kFiller = '\x5a';
}

std::int32_t ToFixed(double value)
{
    return static_cast<std::int32_t>(std::lround(value * 65536.0));
}

void GameLogWriter::put16(std::int32_t value)
{
    const auto v = static_cast<std::uint16_t>(value);
    bytes_ += static_cast<char>(v >> 8);
    bytes_ += static_cast<char>(v & 0xff);
}

void GameLogWriter::put32(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes_ += static_cast<char>((v >> shift) & 0xff);
    }
}

void GameLogWriter::fill(int count)
{
    bytes_.append(static_cast<std::size_t>(count), kFiller);
}

GameLogWriter& GameLogWriter::header()
{
    bytes_ += "ULG";
    bytes_ += '\x03';
    return *this;
}

GameLogWriter& GameLogWriter::show(const LogShow& show)
{
    put16(Show);
    for (std::int32_t v : show.ball)
        put32(v);
    for (const LogPlayer& p : show.player) {
        put16(p.mode);
        put16(p.type);
        put32(p.x);
        put32(p.y);
        put32(p.vx);
        put32(p.vy);
        put32(p.body);
        put32(p.neck);
        fill(36);  // unused tail of the player record
    }
    put16(show.time);
    fill(2);
    return *this;
}

GameLogWriter& GameLogWriter::message(const std::string& text, std::int16_t board)
{
    put16(Message);
    put16(board);
    put16(static_cast<std::int32_t>(text.size()));
    bytes_ += text;
    return *this;
}

GameLogWriter& GameLogWriter::playmode(int mode)
{
    put16(PlayMode);
    bytes_ += static_cast<char>(static_cast<signed char>(mode));
    return *this;
}

GameLogWriter& GameLogWriter::teams(const std::string& left, const std::string& right,
                                    std::int16_t score_l, std::int16_t score_r)
{
    put16(Teams);
    for (const auto& [name, score] : {std::pair{left, score_l}, std::pair{right, score_r}}) {
        std::string field = name.substr(0, 16);
        field.resize(16, '\0');
        bytes_ += field;
        put16(score);
    }
    return *this;
}

GameLogWriter& GameLogWriter::playertype(const LogPlayerType& type)
{
    put16(PlayerType);
    put16(type.id);
    fill(2);
    for (std::int32_t v : type.value)
        put32(v);
    fill(40);
    return *this;
}

GameLogWriter& GameLogWriter::serverparams()
{
    put16(ServerParams);
    fill(396);
    return *this;
}

GameLogWriter& GameLogWriter::playerparams()
{
    put16(PlayerParams);
    fill(132);
    return *this;
}

GameLogWriter& GameLogWriter::kind(std::int16_t kind)
{
    put16(kind);
    return *this;
}

GameLogWriter& GameLogWriter::raw(const std::string& bytes)
{
    bytes_ += bytes;
    return *this;
}

}  // namespace testsupport
