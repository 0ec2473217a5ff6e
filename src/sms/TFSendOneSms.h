#pragma once
// "单条短信发送": one text to the numbers typed in one box (";" between them) or picked from the
// customers. Every number is looked up among the customers, and the name, directory and carrier
// of each show in three boxes in the order of the numbers. 稍后发送 queues the messages in the
// outbox; 立即发送 queues them and starts the outbox. Modal; it frees itself when it closes.
//
// Openers put numbers into the box and call dealInput, may set the caption and a starting text,
// then show the form. The customer query window, in its address-book role, hands a customer's
// number back through dealBook.
#include "sms/DirectSendStore.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFSendOneSms : public QDialog {
    Q_OBJECT
public:
    explicit TFSendOneSms(QWidget* parent = nullptr);

    // Re-reads the number box and rebuilds the three look-up boxes.
    void dealInput();
    Q_INVOKABLE void dealBook(const QString& sMobileNo);

    void setNumbers(const QString& numbers);
    void setText(const QString& text);
    // "查看短信": the message only shown; neither send button works.
    void setViewOnly();
    // A user who may not see telephone numbers sees dots in the number box.
    void setHideNumbers(bool hide);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    // The look-up of every token into the three boxes; false when a token is empty (told with
    // emptyTokenText + the token) or the database failed.
    bool lookUpAll(const QString& emptyTokenText, bool onEachToken);
    void SB_BookClick();
    void btnSmsLibClick();
    void M_smsChange();
    void queue(bool now);
    void focusNumbers();

    DirectSendStore m_store;
    QString m_bookNumber;
    bool m_dealing = false;
    QStringList m_numbers;           // the tokens of the last complete look-up
    QList<NumberOwner> m_owners;

    QToolButton* SB_Book;
    QLineEdit* E_num;
    QLineEdit* E_name;
    QLineEdit* E_cat;
    QLineEdit* E_numType;
    QPlainTextEdit* M_sms;
    QLabel* ST_showNum;
    QPushButton* btnSmsLib;
    QPushButton* BB_Save;
    QPushButton* btnNow;
};
