#pragma once
// "客户类型编辑": edits S_CustomType rows. EditState opens one row by its TypeId; otherwise the
// opener clicks BB_append to start a new row. Rows appended one after another are written
// together by 保存; the dialog answers OK once a save succeeded.
#include "customers/CustomTypeStore.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFEditType : public QDialog {
    Q_OBJECT
public:
    explicit TFEditType(QWidget* parent = nullptr);

    // False when no type has that id any more: the dialog has said so and saves nothing.
    bool EditState(const QString& NationFromId);
    const CustomTypeRecord& currentRecord() const { return m_records[m_current]; }

public slots:
    void BB_appendClick();
    void BB_saveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool takeEdits();
    void showRecord();

    CustomTypeStore m_store;
    QVector<CustomTypeRecord> m_records;   // the rows of this dialog; the last is the one shown
    QVector<bool> m_modified;
    int m_current = 0;
    bool m_saved = false;
    QLineEdit* DBE_NationFrom;
    QLineEdit* DBE_remark;
    QLineEdit* DBE_fee;
    QPushButton* BB_append;
    QPushButton* BB_save;
    QPushButton* BB_exit;
};
