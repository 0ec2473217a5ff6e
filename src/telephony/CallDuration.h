#pragma once
// The talk time of a call as the call log keeps it in RecordTime: a time text ("0:01:05",
// "00:01:05", the recorder's clock), "0" for a call nobody took, or empty. The call log's totals
// read it back into seconds and write sums that may run past a day.
#include <QString>

class CallDuration {
public:
    // Seconds of a RecordTime text: "H:mm:ss" (hours may run past 24), "H:mm", or a plain number
    // of hours ("0"). Empty, and anything that is no such time, counts as 0.
    static qint64 seconds(const QString& recordTime);
    // A sum as hours:minutes:seconds with the hours counted on past 24 ("26:01:05"); "0" when
    // there is none.
    static QString totalText(qint64 seconds);
    // The talk time the phone reports in seconds, as a time in the program's long time format
    // (65 gives "0:01:05"); "0" for none. A day or more keeps its hours rather than wrapping.
    static QString phoneText(qint64 seconds);
};
