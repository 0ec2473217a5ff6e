#pragma once
// The one data module of the program: the database connection, the location database, the cached
// device settings, the logged-in user's name and rights, the default sort of customer lists and
// the shared look-ups. Created first at start-up; lives until the program ends.
#include "data/ComSetup.h"

#include <QObject>
#include <QReadWriteLock>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>

class TDM_ADOConn : public QObject {
    Q_OBJECT
public:
    // appPath: the program folder; empty means the folder of the running executable.
    explicit TDM_ADOConn(const QString& appPath = {}, QObject* parent = nullptr);
    ~TDM_ADOConn() override;

    // The start-up sequence. False: the program must end (the reason has been shown).
    bool DataModuleCreate();
    bool terminated() const { return m_terminated; }

    QSqlDatabase ADOConn() const;
    QSqlDatabase ADOConn_nowhere() const;
    bool nowhereConnected() const;

    // Settings cache.
    void SelectComSetup();
    ComSetup comSetup() const;   // a consistent copy of the whole set
    QString getComport() const;
    int getBaudRate() const;
    bool getBIsAutoRecieve() const;
    bool getBIsBeepError() const;
    QString getComport2() const;
    QString getRate2() const;
    bool getIsShowTel() const;
    QString getMobileType() const;
    QString getEquip() const;
    QString getCardCom() const;
    QString getRandcode() const;
    int getFacenum() const;
    void setFacenum(int page);
    QString getDisPreHeader() const;
    QString getAutoLoadRecord() const;
    QString getRecordPath() const;
    QString GetBlueAddress() const;
    void dealLastDate();

    // Default sort of customer lists.
    void setMyCustomsort();
    QString getSortFieldName1() const { return m_sortName1; }
    QString getSortFieldName2() const { return m_sortName2; }
    int getSortType1() const { return m_sortType1; }
    int getSortType2() const { return m_sortType2; }

    // Program facts.
    QString getApplicationPath() const { return m_applicationPath; }
    static QString getVer() { return QStringLiteral("4.5"); }
    static QString getDbVer() { return QStringLiteral("3.1"); }
    static QString getSOFTNAME() { return QStringLiteral("墨橙客管理软件电销版"); }
    static QString getREGKEYSTR() { return QStringLiteral("\\SOFTWARE\\MochengTech\\MOCHELDX"); }
    static QString getHttpPath();
    static QString getBACKDIR();

    // User, company, flags.
    bool setRightByUserID(const QString& userId);
    bool getRightByL(const QString& name) const;
    QString getLogUserID() const { return m_logUserId; }
    void SetLogUserName(const QString& name) { m_userName = name; }
    QString GetLogUserName() const { return m_userName; }
    void setTitleName(const QString& name) { m_titleName = name; }
    QString getTitleName() const { return m_titleName; }
    void SetCustomChange(bool changed) { m_customChange = changed; }
    bool customChanged() const { return m_customChange; }
    void SetDirAutoOrNot();
    bool dirAuto() const { return m_dirAuto; }

    // The reminder check that dialogs run when they show; the schedule window installs it.
    void checkNotice();
    void setNoticeHook(std::function<void()> hook) { m_noticeHook = std::move(hook); }
    static void MyResizeForm(QObject*) {}

    // Database operations.
    void changeCol(const QString& sql);   // throws SqlError on failure
    bool GetMobileWhere(const QString& preMobileNo, QString& province, QString& city, QString& postCode,
                        QString& telCode) const;
    static QString GetNoType(const QString& preStr);
    static QString transGB2PY(const QString& text);
    static double SSWR(double value);

    static QString connectionName() { return QStringLiteral("ADOConn"); }

    // The restore puts another file in place of DezerAVE.mdb while the main connection is closed.
    // Closing tells every open window first, so that it drops its queries; reopening opens and
    // probes the file of the program folder as the start-up does.
    void closeMainConnection();
    bool reopenMainConnection(QString* error = nullptr);

signals:
    void mainConnectionClosing();
    void mainConnectionReopened();

private:
    void ADOConn_nowhereBeforeConnect();
    bool openMainDatabase(QString* error);
    void writeRegistryValues();
    QString readDbInfo(const QString& column) const;

    QString m_applicationPath;
    QString m_mainConnection;
    QString m_nowhereConnection;
    bool m_nowhereOpen = false;
    bool m_terminated = false;

    mutable QReadWriteLock m_settingsLock;
    ComSetup m_settings;

    std::array<bool, 22> m_rights{};
    QString m_logUserId;
    QString m_userName;
    QString m_titleName;
    QString m_sortName1, m_sortName2;
    int m_sortType1 = 0, m_sortType2 = 0;
    bool m_customChange = false;
    bool m_dirAuto = false;
    std::function<void()> m_noticeHook;
};

extern TDM_ADOConn* DM_ADOConn;
