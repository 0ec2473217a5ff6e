#pragma once
// Small helpers that many forms share: carriers of mobile numbers, pinyin initials, XML escaping,
// rounding to two decimals. None needs the database.
#include <QString>

// The carrier by the first three digits of a mobile number: "移动", "联通", "电信", or empty.
QString GetNoType(const QString& preStr);
// The three digits that name the carrier of a number as typed: the first three, those after
// "+86", or those after the "86" of a number that starts "861".
QString CarrierPrefix(const QString& number);
// The carrier of a whole number, as the phone transfers name it: "移动", "联通", "电信" or "未知".
QString GetCarrierOfNumber(const QString& number);
// The upper-case pinyin initials of a text; other characters are kept.
QString transGB2PY(const QString& text);
// The initial of one GB2312 character (lead byte, trail byte), or 0 for none.
char GBCharToPYInitial(unsigned char lead, unsigned char trail);
QString XmlEscapeText(const QString& text);
// Rounded to two decimals, halves away from zero, in binary floating point.
double SSWR(double value);
