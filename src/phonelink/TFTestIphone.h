#pragma once
// "测试iPhone连接拨号": checks that an iPhone running the dialer app can be reached over Wi-Fi —
// the address in the PC's network, the app's port open, the hello answered by that phone — and
// has it dial a test number, telling every step in the memo.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TFTestIphone : public QDialog {
    Q_OBJECT
public:
    explicit TFTestIphone(QWidget* parent = nullptr);
    ~TFTestIphone() override;

    void setRegCode(const QString& ARegCode);
    void btnTestClick();
    void tmrHandTimer();

    // "a.b.c." of an IPv4 address (four numbers of at most 255), else empty.
    static QString networkOf(const QString& address);

protected:
    bool event(QEvent* e) override;

private:
    void handshake(quint32 from);
    void addLine(const QString& line);

    QLineEdit* edtIP;
    QLineEdit* edtNo;
    QPushButton* btnTest;
    QPlainTextEdit* Memo1;
    QTimer* tmrHand;
    QString FRegCode;
    QString m_phone;   // the address the hello went to
};
