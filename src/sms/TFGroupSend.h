#pragma once
// "群发短信": one text, personalised for each recipient, queued in the outbox for many customers
// at once. The user gathers recipients from the candidates (customers with a mobile number that
// is neither staged, nor queued, nor sent to within the last hours) in the staging list
// Temp_Ready_sms, writes the text with an optional salutation and the points, and confirms; every
// staged recipient becomes one message in Ready_sms. Modal; it frees itself when it closes and
// the staging list is emptied whatever the way out.
#include "sms/GroupSendStore.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class DirectoryDropDown;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class RecipientRows;

class TFGroupSend : public QDialog {
    Q_OBJECT
public:
    explicit TFGroupSend(QWidget* parent = nullptr);

    // Called by name by the template library in its picker role: the chosen text replaces the
    // memo's.
    Q_INVOKABLE void setSmsContent(const QString& text);

    // How long the hour box waits after the last change before it lists the candidates again.
    static constexpr int hourPauseMs = 400;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void openCandidates();
    void openStaged();
    void updateCounts();
    CandidateQuery candidateQuery() const;
    bool ownerIsQueryWindow() const;
    void fitDirectoryRows();
    void showDbError(const QString& error);

    void DBLTV_catCloseUp(std::optional<qint64> chosen);
    void B_allPersonClick();
    void B_addClick();
    void B_selectAllClick();
    void B_deleteClick();
    void B_deleteAllClick();
    void N_viewPersonDetailClick();
    void btnSearchClick();
    void btnSmsLibClick();
    void cxCB_headChange();
    void cxCB_headCloseUp();
    void M_smsChange();
    void PM_insertNamePopup();
    void N_insertNameClick();
    void N_insertPointClick();
    void BB_SaveClick();

    GroupSendStore m_store;
    std::optional<qint64> m_classId;   // the chosen directory; none: every directory
    QVector<qint64> m_directoryIds;    // it and every directory below it
    QTimer m_hourPause;

    RecipientRows* ADOQry_person;
    RecipientRows* ADOQry_wait;
    QTableView* DBGE_list;
    QTableView* DBGE_wait;
    DirectoryDropDown* DBLTV_cat;
    QPushButton* B_allPerson;
    QRadioButton* RB_all;
    QRadioButton* RB_yd;
    QRadioButton* RB_lt;
    QSpinBox* SE_Hour;
    QLineEdit* edtCustomName;
    QPushButton* btnSearch;
    QLabel* lblCount;
    QLabel* E_recCount;
    QPushButton* B_add;
    QPushButton* B_selectAll;
    QPushButton* B_delete;
    QPushButton* B_deleteAll;
    QPlainTextEdit* M_sms;
    QLabel* ST_showNum;
    QComboBox* cxCB_head;
    QCheckBox* chkNick;
    QLabel* lblHint1;
    QLabel* lblHint2;
    QLabel* lblHint3;
    QPushButton* btnSmsLib;
    QPushButton* BB_Save;
    QPushButton* BB_Close;
    QMenu* PM_list;
    QAction* N_add;
    QAction* N_selectAll;
    QAction* N_viewPersonDetail;
    QMenu* PM_wait;
    QAction* N_delete;
    QAction* N_deleteAll;
    QMenu* PM_insertName;
    QAction* N_insertName;
    QAction* N_insertPoint;
    QAction* N_copy;
    QAction* N_paste;
};
