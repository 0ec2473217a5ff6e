#pragma once
// A customer's contact records as the dial window lists them: the rows of S_CustomHistory that
// are neither special reminders ("notice") nor memos ("remark"), newest first.
#include <QStandardItemModel>

class ContactRecordList : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;   // CHistoryID, on the first column

    explicit ContactRecordList(QObject* parent = nullptr);

    // Reads the customer's records anew; false with the database's text in error.
    bool load(qint64 customId, QString* error);
    qint64 idAt(int row) const;
    int rowOf(qint64 historyId) const;   // -1 when it is not listed
};
