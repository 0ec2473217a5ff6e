#pragma once
// "编辑短信类别": one category of the template library, new (its 新增 clicked by the opener) or
// an existing one (EditState). Returns OK after a save.
#include "sms/SmsLibStore.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

class TFEditSMSType : public QDialog {
    Q_OBJECT
public:
    explicit TFEditSMSType(QWidget* parent = nullptr);

    bool EditState(qint64 userTableId);
    void BB_appendClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DBE_TypeNameExit();
    void BB_SaveClick();

    SmsLibStore m_store;
    std::optional<qint64> m_classId;
    bool m_adding = false;
    bool m_warning = false;

    QLineEdit* DBE_TypeName;
    QPushButton* BB_append;
    QPushButton* BB_Save;
    QPushButton* BB_Close;
};
