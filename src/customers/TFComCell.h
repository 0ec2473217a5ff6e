#pragma once
// 合并单元格: the sheet columns to merge into one, and the column that receives them. The ticked
// titles go to tempcell.ini in the program folder, one a line; the import form reads them from
// there and is handed the target through setNewCell.
#include <QDialog>
#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;

class TFComCell : public QDialog {
    Q_OBJECT
public:
    // setNewCell: the import form's, called with the target on OK.
    TFComCell(const QStringList& titles, std::function<void(const QString&)> setNewCell, QWidget* parent = nullptr);

    static QString tempCellFile();   // tempcell.ini of the program folder

private slots:
    void CLB_TitleClickCheck();
    void btnOKClick();

private:
    QListWidget* CLB_Title;
    QComboBox* cbbNewCell;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    std::function<void(const QString&)> m_setNewCell;
};
