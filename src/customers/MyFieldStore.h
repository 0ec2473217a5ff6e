#pragma once
// The captions and visibility of the user-defined fields MyField1 .. MyField9 (S_MyField), in
// table order. The last character of MyFieldName, a digit, names the field's pair of controls in
// every form; the shown fields always form an unbroken run from the first row.
#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct MyFieldRecord {
    qint64 id = 0;
    QString fieldName;      // MyFieldName, "MyField1" .. "MyField9"
    QString defaultName;    // MyFieldDefault, never edited
    QString caption;        // MyFieldShow
    bool shown = true;      // IsShow
};

class MyFieldStore {
public:
    explicit MyFieldStore(QSqlDatabase db);

    QVector<MyFieldRecord> load(QString* error = nullptr) const;
    // Writes captions and visibility of every row in one transaction; the database's message on
    // failure, empty on success.
    QString save(const QVector<MyFieldRecord>& rows);

    // Rows 1 to k shown and the rest hidden: walking up from the last row, hidden rows are
    // allowed until the first shown one, and every row above it must be shown.
    static bool shownRunIsUnbroken(const QVector<bool>& shown);
    // The number of the controls of a field ("MyField3" -> 3); 0 when the name ends in no digit 1-9.
    static int controlNumber(const QString& fieldName);

private:
    QSqlDatabase m_db;
};
