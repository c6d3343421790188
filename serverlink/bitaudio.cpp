#include "serverlink/bitaudio.h"

#include <cstring>

namespace rcc {
namespace alang {

void CBitAuditory::ProcessMsg(const char* text, int speaker, int cycle)
{
    if (text == nullptr)
        return;
    ++messages;
    last_speaker = speaker;
    last_cycle = cycle;
    // The message ends at its closing double quote or with the text.
    const char* end = std::strchr(text, '"');
    last_text.assign(text, end != nullptr ? end : text + std::strlen(text));
    TeamCodec::ProcessMsg(text, speaker, cycle);
}

}  // namespace alang
}  // namespace rcc
