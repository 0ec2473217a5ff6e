#include "calendar/AlarmSound.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

// The chime is compiled into the static library; a reference keeps it in the program.
static void initSoundResources() { Q_INIT_RESOURCE(sounds); }

namespace {
class Chime : public AlarmSound {
public:
    void play() override
    {
        // Made at the first alarm, not at start-up: opening the audio output can take a moment,
        // and a run without reminders never needs it.
        if (!m_effect) {
            static const bool ready = (initSoundResources(), true);
            (void)ready;
            // Owned by the application, so it goes with it and not after it at exit.
            m_effect = new QSoundEffect(QCoreApplication::instance());
            m_effect->setSource(QUrl(QStringLiteral("qrc:/sounds/notice.wav")));
            m_effect->setVolume(0.8f);
        }
        // A missing device leaves the effect in its error state; play() then does nothing.
        if (m_effect->status() != QSoundEffect::Error)
            m_effect->play();
    }

private:
    QPointer<QSoundEffect> m_effect;
};

std::unique_ptr<AlarmSound>& installed()
{
    static std::unique_ptr<AlarmSound> sound;
    return sound;
}
} // namespace

std::unique_ptr<AlarmSound> AlarmSound::makeChime() { return std::make_unique<Chime>(); }

AlarmSound& AlarmSound::current()
{
    std::unique_ptr<AlarmSound>& sound = installed();
    if (!sound)
        sound = makeChime();
    return *sound;
}

void AlarmSound::install(std::unique_ptr<AlarmSound> sound) { installed() = std::move(sound); }
