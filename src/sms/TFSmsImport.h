#pragma once
// "导入短信库": texts for the template library from one column of a spreadsheet (.xls, .xlsx or
// .csv), into one category. A text longer than 200 characters stops the import and is listed in
// ErrorInfo.txt in the program folder; empty rows are left out. All texts go in one transaction.
// Returns OK when texts were imported.
#include "platform/Spreadsheet.h"
#include "sms/SmsImportSheet.h"
#include "sms/SmsLibStore.h"

#include <QDialog>

class QAbstractTableModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

class TFSmsImport : public QDialog {
    Q_OBJECT
public:
    explicit TFSmsImport(QWidget* parent = nullptr);

    // What 请选择要导入的Excel文件 does once a file is chosen.
    void openFile(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SB_ExcelClick();
    void loadSheet(int index);
    void showSheet();
    void BB_importClick();

    SmsLibStore m_store;
    Spreadsheet m_book;
    SmsImportSheet m_sheet;
    bool m_loaded = false;
    bool m_filling = false;
    int m_removedEmpty = 0;   // empty rows taken out of the loaded sheet

    QPushButton* SB_Excel;
    QComboBox* cbbSheetName;
    QLabel* lblCount;
    QTableView* DBGE_list;
    QAbstractTableModel* m_model;
    QComboBox* cbbsmsContent;
    QComboBox* lcbbSmsClass;
    QPushButton* BB_import;
    QPushButton* BB_Close;
};
