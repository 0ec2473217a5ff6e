#pragma once
// What an incoming caller number makes the user see, and its call row: nothing during a batch
// dial, behind the lock or when that caller is already on screen; the caller's customer form as a
// pop-up ("来电显示客户信息"), the list of the customers for several matches, or a new-customer
// form ("新来电添加客户") with a web search for a caller not on file, as the settings say. The
// recording panel docks into the pop-up when the setting asks for it, and writes the row.
// Main thread only. Every caller-id source reaches it through the command "ShowIncomingCall"
// (arguments "number" and "kind").
#include "telephony/CallRecordRow.h"

#include <QString>

class IncomingCall {
public:
    static void registerCommands();

    static void ShowIncomingCall(const QString& number, const QString& kind);
    // True when city.xml in the program folder has an "Area" whose "区号" is sTelCode; the file is
    // read anew on each call.
    static bool isAreaCode(const QString& sTelCode);
    // The call's row when no recording panel writes it (customer id, area code, landline,
    // mobile, the number as received, the direction); today's calls are recounted.
    static bool AppendIncomingCallRow(const CallRecordRow::Values& call);
};
