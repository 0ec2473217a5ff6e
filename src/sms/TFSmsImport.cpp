/*
 * Imports one column of a chosen spreadsheet into a category of the template library. openFile
 * reads the file into m_book and calls loadSheet, which puts one sheet into m_sheet; showSheet
 * then brings the grid, the count and the column box into line with it. The grid's model reads
 * m_sheet by reference, so each change to m_sheet has to be followed by showSheet. BB_importClick
 * checks the choices, asks the user, takes out the empty rows, and then either writes the faulty
 * texts to a file or hands the column to m_store.
 */
#include "sms/TFSmsImport.h"

#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SpreadsheetReader.h"
#include "platform/TextFile.h"
#include "platform/WaitCursor.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The loaded sheet as the grid shows it.
class SheetModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: the sheet has to stay in place while the views read from the
    // model, and whoever changes it calls changed().
    SheetModel(const SmsImportSheet& sheet, QObject* parent) : QAbstractTableModel(parent), m_sheet(sheet) {}
    // A full reset makes the views ask again for rows, columns and titles, since a newly loaded
    // sheet can differ in all of them.
    void changed()
    {
        beginResetModel();
        endResetModel();
    }
    // A table has no child rows, so a valid parent gets 0 here and in columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_sheet.recordCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_sheet.columnCount(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_sheet.value(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_sheet.titles().value(section);
        // The row header shows the number the sheet gives for the record, not the record's
        // position in the grid.
        return m_sheet.rowNumber(section);
    }

private:
    const SmsImportSheet& m_sheet;
};

QLabel* stepLabel(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: #0000c0;"));
    return l;
}
} // namespace

// DM_ADOConn is dereferenced while m_store is built, so the data module must exist before this
// dialog does.
TFSmsImport::TFSmsImport(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFSmsImport"));
    setWindowTitle(QStringLiteral("导入短信库"));

    SB_Excel = new QPushButton(QStringLiteral("请选择要导入的Excel文件"), this);
    SB_Excel->setObjectName(QStringLiteral("SB_Excel"));
    // Push buttons in a QDialog are auto-default; without this, Enter on the focused button would
    // press it instead of 开始导入.
    SB_Excel->setAutoDefault(false);
    SB_Excel->setMinimumWidth(SB_Excel->fontMetrics().horizontalAdvance(SB_Excel->text()) + 32);
    connect(SB_Excel, &QPushButton::clicked, this, &TFSmsImport::SB_ExcelClick);
    cbbSheetName = new QComboBox(this);
    cbbSheetName->setObjectName(QStringLiteral("cbbSheetName"));
    cbbSheetName->setMinimumWidth(160);
    cbbSheetName->setEnabled(false);
    // Filling the box also moves its index. m_filling keeps those changes from loading a sheet,
    // and the test on index skips the -1 of a cleared box.
    connect(cbbSheetName, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            loadSheet(index);
    });
    lblCount = new QLabel(QStringLiteral("共0条记录"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    // The model is tied to m_sheet before anything is loaded; loadSheet later refills the same
    // object, so the model never has to be replaced.
    m_model = new SheetModel(m_sheet, this);
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_model);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->setWordWrap(false);
    DBGE_list->horizontalHeader()->setDefaultSectionSize(500);
    cbbsmsContent = new QComboBox(this);
    cbbsmsContent->setObjectName(QStringLiteral("cbbsmsContent"));
    cbbsmsContent->setMinimumWidth(160);
    lcbbSmsClass = new QComboBox(this);
    lcbbSmsClass->setObjectName(QStringLiteral("lcbbSmsClass"));
    lcbbSmsClass->setMinimumWidth(160);
    QVector<SmsCategory> categories;
    QString error;
    // A failure is told but does not keep the dialog from opening. With no category to pick, the
    // import later stops at its category check.
    if (!m_store.categories(&categories, &error))
        MessageBox::error(this, error);
    for (const SmsCategory& c : categories)
        lcbbSmsClass->addItem(c.name, c.id);
    // The first addItem to an empty combo box selects that item. Going back to -1 forces a
    // deliberate choice, which BB_importClick tests for.
    lcbbSmsClass->setCurrentIndex(-1);
    BB_import = new QPushButton(QStringLiteral("开始导入"), this);
    BB_import->setObjectName(QStringLiteral("BB_import"));
    BB_import->setDefault(true);
    connect(BB_import, &QPushButton::clicked, this, &TFSmsImport::BB_importClick);
    BB_Close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_Close->setObjectName(QStringLiteral("BB_Close"));
    BB_Close->setAutoDefault(false);
    connect(BB_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto* steps = new QGridLayout;
    steps->addWidget(stepLabel(this, QStringLiteral("第一步：")), 0, 0);
    steps->addWidget(SB_Excel, 0, 1);
    steps->addWidget(new QLabel(QStringLiteral("工作表："), this), 0, 2, Qt::AlignRight);
    steps->addWidget(cbbSheetName, 0, 3);
    steps->addWidget(lblCount, 0, 4);
    steps->addWidget(stepLabel(this, QStringLiteral("第二步：")), 1, 0);
    steps->addWidget(new QLabel(QStringLiteral("选择短信内容所在的列："), this), 1, 1, Qt::AlignRight);
    steps->addWidget(cbbsmsContent, 1, 3);
    steps->addWidget(stepLabel(this, QStringLiteral("第三步：")), 2, 0);
    steps->addWidget(new QLabel(QStringLiteral("选择要导入的短信类别："), this), 2, 1, Qt::AlignRight);
    steps->addWidget(lcbbSmsClass, 2, 3);
    steps->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_import);
    buttons->addWidget(BB_Close);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(steps);
    outer->addWidget(DBGE_list, 1);
    outer->addLayout(buttons);
    resize(780, 500);
}

void TFSmsImport::SB_ExcelClick()
{
    const QString path = FileDialog::openFile(this, QStringLiteral("打开"), QString(),
                                              QStringLiteral("Excel或者CSV文件 (*.xls *.xlsx *.csv)"));
    if (!path.isEmpty())
        openFile(path);
}

// The file is read into a local book, and m_book is replaced only after the three checks have
// passed. Each early return therefore leaves the earlier book and sheet in use.
void TFSmsImport::openFile(const QString& path)
{
    lblCount->setText(QStringLiteral("共0条记录"));
    Spreadsheet book;
    QString error;
    cbbSheetName->setEnabled(false);
    WaitCursor cursor;
    const bool read = SpreadsheetReader::read(path, &book, &error);
    // Restored before the message boxes, so that they do not open under the hourglass.
    cursor.restore();
    // A file that cannot be read changes nothing: the sheet loaded before stays.
    if (!read) {
        // The sheet box was switched off for the read; it comes back only if an earlier sheet is
        // there to choose from.
        cbbSheetName->setEnabled(m_loaded);
        MessageBox::warning(this, QStringLiteral("Error code:009"));
        MessageBox::warning(this, QStringLiteral("该文件不是Excel文件！\r\n\r\n") + error);
        return;
    }
    if (book.sheets.isEmpty()) {
        cbbSheetName->setEnabled(m_loaded);
        MessageBox::warning(this, QStringLiteral("Error code:008"));
        return;
    }
    // Only the first sheet's name is tested; the names are what fills the sheet box.
    if (book.sheets.first().name.isEmpty()) {
        cbbSheetName->setEnabled(m_loaded);
        MessageBox::warning(this, QStringLiteral("该Excel文件太简化，请打开重新保存一下。\r\n或者在系统中重新导出。"));
        return;
    }
    m_book = std::move(book);
    // addItems alone would select entry 0 and load it through the signal. With the flag set, the
    // explicit loadSheet(0) below is the one load, and a warning about an empty sheet comes once.
    m_filling = true;
    cbbSheetName->clear();
    cbbSheetName->addItems(m_book.sheetNames());
    cbbSheetName->setCurrentIndex(0);
    m_filling = false;
    cbbSheetName->setEnabled(true);
    loadSheet(0);
}

// Needs m_book in place already, because the sheet is fetched from it by index; an index outside
// the book is ignored.
void TFSmsImport::loadSheet(int index)
{
    if (index < 0 || index >= m_book.sheets.size())
        return;
    m_sheet.load(m_book.sheets.at(index));
    // Set even for a sheet without data; BB_importClick tests the record and column counts
    // separately.
    m_loaded = true;
    // The count belongs to the loaded sheet, so it starts again with each load.
    m_removedEmpty = 0;
    showSheet();
    if (m_sheet.recordCount() == 0 || m_sheet.columnCount() == 0)
        MessageBox::warning(this, QStringLiteral("该Excel文件没有数据。"));
}

// Runs after a load and also after rows were removed. It refills the column box and selects the
// sheet's own contentColumn, so a caller that wants to keep the user's column must set it again
// afterwards.
void TFSmsImport::showSheet()
{
    static_cast<SheetModel*>(m_model)->changed();
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        DBGE_list->setColumnWidth(c, 500);
    lblCount->setText(QStringLiteral("共%1条记录").arg(m_sheet.recordCount()));
    cbbsmsContent->clear();
    cbbsmsContent->addItems(m_sheet.titles());
    cbbsmsContent->setCurrentIndex(m_sheet.contentColumn());
}

// Nothing is changed until all checks have passed and the user has agreed. After that the empty
// rows go first, then errors stop the import, and only a column without errors reaches the store.
void TFSmsImport::BB_importClick()
{
    if (!m_loaded) {
        MessageBox::warning(this, QStringLiteral("请选择要导入的Excel文件！"));
        return;
    }
    if (m_sheet.recordCount() == 0 || m_sheet.columnCount() == 0) {
        MessageBox::warning(this, QStringLiteral("该Excel文件没有数据。"));
        return;
    }
    if (lcbbSmsClass->currentIndex() < 0) {
        MessageBox::warning(this, QStringLiteral("请选择要导入的目录！"));
        lcbbSmsClass->setFocus();
        return;
    }
    // The box was filled from titles() in order, so its index is also the column number in the
    // sheet.
    const int column = cbbsmsContent->currentIndex();
    if (column < 0) {
        MessageBox::warning(this, QStringLiteral("Excel文件必须有短信内容列。"));
        return;
    }
    const QString category = lcbbSmsClass->currentText();
    const qint64 classId = lcbbSmsClass->currentData().toLongLong();
    // Asked only when columns will be left out: a sheet of 3 columns names the 3 and says that 1
    // is used, while a sheet of one column goes straight to the next question.
    if (m_sheet.columnCount() > 1
        && !MessageBox::question(this, QStringLiteral("Excel文件共%1列，而您选择与系统对\r\n\r\n应的字段是1个，继续吗？")
                                           .arg(m_sheet.columnCount())))
        return;
    if (!MessageBox::question(this, QStringLiteral("确实要将Excel文件中的1列导入到目录\"") + category
                                        + QStringLiteral("\"中去吗？")))
        return;

    WaitCursor cursor;
    const SmsImportSheet::Check check = m_sheet.check(column);
    // Empty rows are removed even when the check also found errors, and they stay removed if the
    // import stops below.
    if (!check.empty.isEmpty()) {
        m_sheet.remove(check.empty);
        showSheet();
        // showSheet has just reset the box; this puts back the column that was checked.
        cbbsmsContent->setCurrentIndex(column);
    }
    // Adds up over several attempts on one sheet. If the first press removes 2 rows and stops on
    // errors, and a second press with another column removes 1 more, the final message says 3.
    m_removedEmpty += int(check.empty.size());
    if (!check.errors.isEmpty()) {
        const QString path = QDir(DM_ADOConn->getApplicationPath()).filePath(QStringLiteral("ErrorInfo.txt"));
        QString error;
        const bool written = TextFile::writeLines(path, check.errors, TextFile::Encoding::Utf8Bom, &error);
        cursor.restore();
        MessageBox::warning(this, QStringLiteral("EXCEL数据有错误！请检查。"), QStringLiteral("警告"));
        if (!written) {
            MessageBox::error(this, QStringLiteral("无法保存错误列表ErrorInfo.txt。\n\r\n\r") + error);
            return;
        }
        // If the callback runs after the dialog is gone, the QPointer yields null instead of a
        // dangling pointer.
        QPointer<TFSmsImport> self(this);
        Shell::openFile(path, [self](const QString& message) { MessageBox::error(self, message); }, this);
        return;
    }
    // Taken after the removal above, so the rows found empty are no longer in the column.
    const QStringList texts = m_sheet.texts(column);
    const QString error = m_store.importTexts(classId, texts);
    cursor.restore();
    // An empty string means success. On an error the dialog stays open with the sheet and the
    // choices as they were.
    if (!error.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("保存出错！\r\n") + error, QStringLiteral("警告"));
        return;
    }
    // arg replaces every %1 with the same value, so both figures show the number of texts handed
    // over: 10 texts read 10 and 10.
    QString done = QStringLiteral("Excel文件共有记录%1条。\r\n\r\n导入的有效记录%1条。").arg(texts.size());
    if (m_removedEmpty > 0)
        done += QStringLiteral("\r\n\r\n删除的空记录%1条。").arg(m_removedEmpty);
    MessageBox::information(this, done, QStringLiteral("保存完成"));
    accept();
}

void TFSmsImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising; the
    // notice check runs only when the program itself shows the dialog.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}
