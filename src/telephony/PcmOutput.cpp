/*
 * Makes the player's output from the factory kept in a function-local static, or a SoundCardOutput
 * while that factory is empty.
 */
#include "telephony/PcmOutput.h"

#include "telephony/SoundCardOutput.h"

namespace {
PcmOutput::Factory& installed()
{
    static PcmOutput::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<PcmOutput> PcmOutput::create()
{
    if (installed())
        return installed()();
    return std::make_unique<SoundCardOutput>();
}

void PcmOutput::install(Factory factory) { installed() = std::move(factory); }
