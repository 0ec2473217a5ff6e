#pragma once
// 导入客户资料: customers from an .xls, .xlsx or .csv sheet. The user picks the file and the
// sheet, maps sheet titles to customer fields (most by title at once), may merge columns
// (TFComCell), picks the target directory and the duplicate rules, and starts the import: every
// value is checked first, and with no error the new customers go in, all in one transaction,
// with a progress dialog whose 取消 undoes everything. Closes with Accepted after an import.
#include "customers/ImportMapping.h"
#include "customers/ImportSheet.h"
#include "platform/Spreadsheet.h"

#include <QDialog>
#include <optional>

class DirectoryDropDown;
class ImportSheetModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTableView;
class QTableWidget;

class TFNewImport : public QDialog {
    Q_OBJECT
public:
    explicit TFNewImport(QWidget* parent = nullptr);
    ~TFNewImport() override;

    // The directory the customers go to, chosen beforehand (the customer manager's current one).
    void setTargetDirectory(qint64 classId, const QString& nodeName);
    // TFComCell hands back the column that receives the merged text.
    void setNewCell(const QString& sNewCell);
    // The file as 选择 would take it (tests and openers that know the file).
    void openFile(const QString& path);
    bool running() const { return m_running; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private slots:
    void SB_ExcelClick();
    void cbbSheetNameCloseUp(int index);
    void SB_ComCellClick();
    void btnBeginImportClick();
    void btnHelpClick();

private:
    bool LoadSheet(int index);
    void MergeColumns();
    void showMapping();
    void mappingEdited(int row);
    bool sheetGuards();
    void import();
    void updateCount(const QString& end = {});
    QProgressDialog* progress(const QString& text, int count);
    bool progressStep(QProgressDialog* dialog, const QString& text, int value);

    QPushButton* SB_Excel;
    QComboBox* cbbSheetName;
    QLabel* lblCount;
    QTableView* DBGE_list;
    QTableWidget* DBGridEh2;
    DirectoryDropDown* DBLTV_cat;
    QCheckBox* chkMobileNo;
    QCheckBox* chkNameAndTel;
    QPushButton* SB_ComCell;
    QPushButton* btnBeginImport;
    QPushButton* btnHelp;
    QPushButton* BitBtn1;

    Spreadsheet m_book;
    int m_sheetIndex = -1;
    ImportSheet m_sheet;
    ImportSheetModel* m_model;
    QVector<ImportField> m_fields;
    std::optional<qint64> m_classId;
    QString m_newCell;
    bool m_running = false;
    bool m_filling = false;
};
