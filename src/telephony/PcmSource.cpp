/*
 * Makes the recorder's source; a factory given to install() counts for later create() calls, not
 * for sources already handed out.
 */
#include "telephony/PcmSource.h"

#include "telephony/SoundCardInput.h"

namespace {
PcmSource::Factory& installed()
{
    static PcmSource::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<PcmSource> PcmSource::create()
{
    if (installed())
        return installed()();
    return std::make_unique<SoundCardInput>();
}

void PcmSource::install(Factory factory) { installed() = std::move(factory); }
