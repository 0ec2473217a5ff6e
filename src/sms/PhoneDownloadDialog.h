#pragma once
// The shape the two download windows of the phone share ("下载手机通讯录", "下载短信息"): the
// phone types to choose from (one, an Android phone over Wi-Fi), a note on what the phone needs,
// "开始下载" and "关闭(&C)". A download that ran closes the window with OK.
#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QRadioButton;

class PhoneDownloadDialog : public QDialog {
    Q_OBJECT
public:
    // The phone type the download ran with (0, the only one), -1 before.
    int selectedIndex() const { return m_selected; }

protected:
    struct Names {
        const char* form;
        QString title;
        const char* types;       // the group box of phone types
        QString typeText;        // its one phone type
        const char* start;       // "开始下载"
        QString note;
    };
    PhoneDownloadDialog(const Names& names, QWidget* parent);

    // "开始下载": no type chosen is said; else the download runs and the window closes.
    void startClicked();
    virtual void download() = 0;
    QString programFile(const QString& name) const;

    QGroupBox* m_types;
    QRadioButton* m_android;
    QPushButton* m_start;
    QPushButton* m_close;

private:
    int m_selected = -1;
};
