#pragma once
// "业务员姓名列表": edits saleName.ini, the salesperson names of the customer editor, each at most
// ten characters. Answers OK once a save succeeded; the editor then reloads its combo box.
#include "customers/SaleNameFile.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFSaleList : public QDialog {
    Q_OBJECT
public:
    explicit TFSaleList(QWidget* parent = nullptr);

    QString filePath() const;

public slots:
    void BB_saveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QPlainTextEdit* Memo1;
    QPushButton* BB_save;
    QPushButton* BB_exit;
    SaleNameFile::Encoding m_encoding = SaleNameFile::Encoding::Local;
    bool m_changed = false;
    bool m_saved = false;
};
