#pragma once
// "拨号完成自动转入目录设置": the batch dial's target directories (two to six) and the seconds the
// choice after a call waits. Saving writes AUTODIALSETUP1.ini and closes with OK.
#include "telephony/AutoDialTargets.h"

#include <QDialog>

class QAction;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TFDialNodeSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFDialNodeSetup(QWidget* owner = nullptr);

    const QVector<AutoDialTarget>& targets() const { return m_targets; }

public slots:
    void btnAddClick();
    void btnSaveClick();
    void N_deleteClick();
    // Closing asks first when something changed and was not saved.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTargets();
    QString folder() const;

    QTableWidget* DBGridEh1;
    QSpinBox* se_autoclosesec;
    QPushButton* btnAdd;
    QPushButton* btnSave;
    QPushButton* btnClose;
    QAction* N_delete;
    QVector<AutoDialTarget> m_targets;
    bool m_changed = false;
};
