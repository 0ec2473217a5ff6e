#pragma once
// The short chime of the reminder alarm. The program plays its own sound from the resources;
// tests put a recorder in its place. Where no audio device answers, the chime is simply not
// heard: nothing waits for it and nothing is said.
#include <memory>

class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    virtual void play() = 0;

    // The sound the alarm plays: the program's own unless one was installed.
    static AlarmSound& current();
    // Puts another sound in place (tests); null brings the program's own back.
    static void install(std::unique_ptr<AlarmSound> sound);
    // The program's own, played through the desktop's audio output.
    static std::unique_ptr<AlarmSound> makeChime();
};
