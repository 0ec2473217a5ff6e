/*
 * Creates players through the installed factory, held in a function-local static, or a
 * MediaVoicePlayer when none is set.
 */
#include "telephony/VoicePlayer.h"

#include "telephony/MediaVoicePlayer.h"

namespace {
VoicePlayer::Factory& factory()
{
    static VoicePlayer::Factory f;
    return f;
}
} // namespace

std::unique_ptr<VoicePlayer> VoicePlayer::create()
{
    if (factory())
        return factory()();
    return std::make_unique<MediaVoicePlayer>();
}

void VoicePlayer::install(Factory f) { factory() = std::move(f); }
