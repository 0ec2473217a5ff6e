/*
 * Decides when a batch gets an extra message and which pair it uses, and loads, checks and stores
 * the settings behind that. dueBefore gives the moment and takeNext the pair; the caller keeps the
 * rotation position between calls. read does not apply the checks of checkForSave, so active tests
 * the interval itself.
 */
#include "phonelink/SmsAdvSetup.h"

#include "platform/IniFile.h"

bool SmsAdvSettings::active() const
{
    if (!useSms || num < 1)
        return false;
    for (int i = 0; i < kPairs; ++i)
        if (pairComplete(i))
            return true;
    return false;
}

// With num 10 this holds for k = 11, 21, 31. active() must stay first: it rules out num 0, which
// would make the remainder a division by zero.
bool SmsAdvSettings::dueBefore(int k) const { return active() && k > 1 && (k - 1) % num == 0; }

std::optional<int> SmsAdvSettings::takeNext(int& position) const
{
    // One full turn at most. From position 8 with only pair 2 complete it tries 8, 0, 1, 2,
    // returns 2 and sets position to 3; without a complete pair position is unchanged.
    for (int step = 0; step < kPairs; ++step) {
        const int i = (position + step) % kPairs;
        if (pairComplete(i)) {
            position = (i + 1) % kPairs;
            return i;
        }
    }
    return std::nullopt;
}

SmsAdvSetup::Refusal SmsAdvSetup::checkForSave(const QString& interval, const SmsAdvSettings& settings)
{
    bool number = false;
    const int n = interval.trimmed().toInt(&number);
    if (!number)
        return {Refusal::Interval, 0, QStringLiteral("间隔数量必须为数字。")};
    if (n <= 1)
        return {Refusal::Interval, 0, QStringLiteral("间隔数量必须为大于1的数字。")};
    if (!settings.useSms)
        return {};
    bool complete = false;
    // A number without a text is refused even when another pair is complete; a text without a
    // number is passed over.
    for (int i = 0; i < SmsAdvSettings::kPairs; ++i) {
        if (!settings.numbers[i].isEmpty() && settings.texts[i].isEmpty())
            return {Refusal::Text, i, QStringLiteral("请填写短信内容。")};
        complete = complete || settings.pairComplete(i);
    }
    if (!complete)
        return {Refusal::FirstNumber, 0, QStringLiteral("您勾选了群发时循环插入短信，请填写短信号码和内容。")};
    return {};
}

SmsAdvSettings SmsAdvSetup::read(const QString& path)
{
    const IniFile ini(path);
    SmsAdvSettings s;
    s.useSms = ini.readBool(section(), QStringLiteral("USESMS"), false);
    s.num = ini.readInteger(section(), QStringLiteral("NUM"), 10);
    for (int i = 0; i < SmsAdvSettings::kPairs; ++i) {
        s.numbers[i] = ini.readString(section(), QStringLiteral("NO%1").arg(i + 1));
        s.texts[i] = ini.readString(section(), QStringLiteral("SMS%1").arg(i + 1));
    }
    return s;
}

bool SmsAdvSetup::write(const QString& path, const SmsAdvSettings& settings)
{
    IniFile ini(path);
    bool ok = ini.writeBool(section(), QStringLiteral("USESMS"), settings.useSms)
              && ini.writeInteger(section(), QStringLiteral("NUM"), settings.num);
    for (int i = 0; ok && i < SmsAdvSettings::kPairs; ++i)
        ok = ini.writeString(section(), QStringLiteral("NO%1").arg(i + 1), settings.numbers[i])
             && ini.writeString(section(), QStringLiteral("SMS%1").arg(i + 1), settings.texts[i]);
    return ok;
}
