#pragma once
// "自定义字段设置": the captions and visibility of the nine user-defined fields. The shown fields
// must run unbroken from the first; the dialog answers OK after a save, and its opener reloads
// its captions then.
#include "customers/MyFieldStore.h"

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TFMyDefSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFMyDefSetup(QWidget* parent = nullptr);

    QTableView* grid() const { return DBGrid1; }
    QStandardItemModel* model() const { return m_model; }

public slots:
    void BB_saveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void load();

    MyFieldStore m_store;
    QVector<MyFieldRecord> m_rows;
    bool m_saved = false;
    QTableView* DBGrid1;
    QStandardItemModel* m_model;
    QPushButton* BB_save;
    QPushButton* BB_exit;
};
