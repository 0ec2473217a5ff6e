#pragma once
// One contact of a phone book as the dialer app and the contact-list files carry it: sixteen
// texts of up to 255 characters, in the order the files list them.
#include <QString>
#include <QStringList>
#include <array>

struct PhoneContact {
    enum Field {
        birthday, companyname, position, nickname, customname, nomaltel, hometel, worktel, mobileno, customfax,
        street, city, state, email, web, notes, FieldCount
    };
    static constexpr int kMaxLength = 255;

    // "birthday", "companyname", … in the order above.
    static const QStringList& fieldNames();
    // The field of that name, or -1.
    static int fieldOf(QStringView name);

    std::array<QString, FieldCount> values;

    const QString& operator[](Field f) const { return values[f]; }
    QString& operator[](Field f) { return values[f]; }
    // The value cut to the width of the contact list.
    void set(Field f, const QString& value) { values[f] = value.left(kMaxLength); }
    bool operator==(const PhoneContact&) const = default;
};
