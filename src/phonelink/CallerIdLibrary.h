#pragma once
// The caller-id box library behind one interface: the real one loaded from the program folder,
// or, where no library is installed, one that has no box (type 0), so the program starts without.
#include "phonelink/McLineApi.h"

#include <QString>
#include <memory>

class CallerIdLibrary {
public:
    virtual ~CallerIdLibrary() = default;

    // "MCLINEDLL" in the folder; *error says why a library that is there did not load.
    static std::unique_ptr<CallerIdLibrary> load(const QString& folder, QString* error = nullptr);

    virtual bool present() const = 0;
    virtual int MCLINEInit(McLineTextCallback dataCallback, McLineTextCallback logCallback) = 0;
    virtual void MCLINEFree(int handle) = 0;
    virtual int MCLINEGetType() = 0;
    virtual int MCLINESendCmd(const QString& command) = 0;
};
