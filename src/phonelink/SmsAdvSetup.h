#pragma once
// smsadvsetup.ini: the extra messages a Wi-Fi or Bluetooth batch slips in every NUM messages
// (meant for operator service numbers), up to nine number and text pairs taken in turn.
#include <QString>
#include <array>
#include <optional>

struct SmsAdvSettings {
    static constexpr int kPairs = 9;
    bool useSms = false;                    // USESMS
    int num = 10;                           // NUM
    std::array<QString, kPairs> numbers;    // NO1..NO9
    std::array<QString, kPairs> texts;      // SMS1..SMS9
    bool operator==(const SmsAdvSettings&) const = default;

    bool pairComplete(int index) const { return !numbers[index].isEmpty() && !texts[index].isEmpty(); }
    // Extra messages are sent: switched on, NUM at least 1 (a hand-edited file may hold less; the
    // dialog refuses it) and one pair with both a number and a text.
    bool active() const;
    // An extra message goes before message k (from 1) of a run: k > 1 and k - 1 a multiple of NUM.
    bool dueBefore(int k) const;
    // From the rotation position (0 to 8) the first complete pair, wrapping from the ninth to the
    // first; the position then moves to the pair after it.
    std::optional<int> takeNext(int& position) const;
};

class SmsAdvSetup {
public:
    // What stops the advanced settings dialog's save, and where the focus goes.
    struct Refusal {
        enum Field { None, Interval, Text, FirstNumber };
        Field field = None;
        int row = 0;          // the pair of a Text refusal, 0 to 8
        QString message;      // empty: the settings may be saved
    };
    // interval: the text of the NUM edit; the pairs and the switch as the dialog shows them.
    static Refusal checkForSave(const QString& interval, const SmsAdvSettings& settings);

    static QString fileName() { return QStringLiteral("smsadvsetup.ini"); }
    static QString section() { return QStringLiteral("SMSADVSETUP"); }
    static SmsAdvSettings read(const QString& path);
    static bool write(const QString& path, const SmsAdvSettings& settings);
};
