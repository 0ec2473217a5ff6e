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
    ~Chime() override { delete m_effect; }

    void play() override
    {
        // Made at the first alarm, not at start-up: opening the audio output can take a moment,
        // and a run without reminders never needs it.
        if (!m_effect) {
            static const bool ready = (initSoundResources(), true);
            (void)ready;
            // Owned by the application, so it goes with it and not after it at exit.
            m_effect = new QSoundEffect(QCoreApplication::instance());
            m_effect->setVolume(0.8f);
            // The file is read in the background: the first chime sounds once it is there.
            QObject::connect(m_effect, &QSoundEffect::statusChanged, m_effect, [this] {
                if (m_waiting && m_effect->status() == QSoundEffect::Ready)
                    m_effect->play();
                if (m_effect->status() != QSoundEffect::Loading)
                    m_waiting = false;
            });
            m_effect->setSource(QUrl(QStringLiteral("qrc:/sounds/notice.wav")));
        }
        // Without a device the effect ends in its error state and the chime is not heard.
        if (m_effect->status() == QSoundEffect::Ready)
            m_effect->play();
        else if (m_effect->status() != QSoundEffect::Error)
            m_waiting = true;
    }

private:
    QPointer<QSoundEffect> m_effect;
    bool m_waiting = false;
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
