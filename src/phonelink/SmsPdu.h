#pragma once
// One SMS part as the PDU text a GSM phone or modem takes after "at+cmgs=" (SMS-SUBMIT of
// 3GPP TS 23.040), and the text functions around it. 7-bit texts are written in the GSM default
// alphabet, so @ $ _ and the escaped { } [ ] \ ~ ^ | arrive as typed; a text holding a character
// above 127 or one that the alphabet lacks (the backtick) goes UCS2.
#include <QString>
#include <QStringList>

// The record handed to the encoder; every field but the last is text.
struct TSM_PARAM {
    QString SCA;       // SMS centre; not written: the phone uses the one on its SIM
    QString TPA;       // destination: digits, optionally after a "+"
    QString TP_PID;    // protocol identifier, two hex digits ("00")
    QString TP_DCS;    // "00" 7-bit, anything else UCS2 ("08")
    QString TP_SCTS;   // service-centre time stamp; not used when encoding
    QString TP_UD;     // the part's text
    QString TP_VP;     // validity period, two hex digits ("A7", relative)
    int index = 0;     // not used when encoding
};

// The limits of one message and of one part of a concatenated message: UTF-16 units for UCS2,
// septets (escaped characters count two) for 7-bit.
constexpr int kUcs2SingleLimit = 70;
constexpr int kUcs2PartLimit = 67;
constexpr int kSeptetSingleLimit = 160;
constexpr int kSeptetPartLimit = 153;

// The coding a message goes out in. All parts of a long message share the coding of the whole
// text (the one SplitSmsText chose), so that the receiver can join them.
enum class SmsCoding { ByText, SevenBit, Ucs2 };
SmsCoding MessageCoding(const QString& text);

// Writes the PDU (upper-case hex) to *pdu and returns its length in octets after the leading
// SMS-centre field, the number "at+cmgs=" wants. reference 0 is a message in one piece; otherwise
// a UCS2 part carries the concatenation header (reference, partCount, partNumber); a 7-bit part
// never carries one. Returns 0 with an empty *pdu when the record cannot be written: a
// destination that is not 1 to 20 digits after an optional "+", a field that is not two hex
// digits, a part out of range, or a text longer than one message holds.
int EncodeSubmitPdu(const TSM_PARAM& param, int reference, int partNumber, int partCount, QString* pdu);

// Four upper-case hex digits per UTF-16 unit.
QString EncodeUcs2Hex(const QString& text);
// Every group of four digits one UTF-16 unit (a short last group reads the digits it has); the
// number of groups is the length divided by 4, rounded to nearest with a half to even; at most
// 70 units; the text ends before a unit of code 0 or a group that is not hex.
QString DecodeUcs2Hex(const QString& hex);
// An odd-length number gets "F" appended, then the two characters of every pair change places.
QString SwapSemiOctets(const QString& number);
// The text's GSM septets packed, two upper-case hex digits per octet; a character without a
// GSM form is sent as "?".
QString Pack7Bit(const QString& text);
// The septets of at most 300 octets of hex read back through the GSM alphabet, at most 300
// characters, nothing after the last septet; reading stops at a pair that is not hex. Without a
// septet count, seven zero bits filling the last octet read as a final "@".
QString Unpack7Bit(const QString& hex);
// True when any character's code is above 127.
bool HasWideChars(const QString& text);
// True when the text goes UCS2: a character above 127, or one that the GSM alphabet lacks.
bool NeedsUcs2(const QString& text);
// The trimmed text from position (1-based) up to the next separator or the end; position moves
// past the separator (past the end when there is none).
QString ExtractField(const QString& text, QChar separator, int& position);

// The parts a text is sent in over a serial device: one when it fits one message (70 units UCS2,
// 160 septets 7-bit), else parts of at most 67 units or 153 septets, never splitting an escaped
// character or a surrogate pair. An empty text has no parts.
QStringList SplitSmsText(const QString& text);
// The parts a text is sent in over a fixed-wireless terminal, which takes every text as UCS2 on
// the command line: at most 70 units each, never splitting a surrogate pair.
QStringList SplitFwtText(const QString& text);
