#pragma once
// hissetup.ini [HISSETUP]: the warnings of the contact-record editor about the next-contact day.
// NUM: warn when that day already has at least NUM reminders (0: never); SAT, SUN: warn when it
// is a Saturday or a Sunday. A missing file or key gives 0, false, false.
#include <QString>

struct HisSetup {
    int nextNum = 0;
    bool saturday = false;
    bool sunday = false;
};

class HisSetupFile {
public:
    static QString path();   // in the program folder
    static HisSetup read();
    static bool write(const HisSetup& setup);
};
