/*
 * Imports customers from a spreadsheet or CSV file in three steps: choose a file and sheet, match
 * its titles to system fields, choose the target directory. openFile() keeps the whole book in
 * m_book, and LoadSheet() copies one sheet into m_sheet, which the upper grid shows and which
 * merging and import then change in memory. The matching lives in m_fields; the lower table is
 * redrawn from it by showMapping() and feeds edits back through mappingEdited().
 * btnBeginImportClick() checks the preconditions of import(), which validates, removes repeats and
 * hands the records to the engine. While that runs, m_running turns away the handlers that could
 * disturb it.
 */
#include "customers/TFNewImport.h"

#include "common/ShellWindow.h"
#include "customers/CustomerImport.h"
#include "customers/DirectoryDropDown.h"
#include "customers/ImportSheetModel.h"
#include "customers/MyFieldStore.h"
#include "customers/TFComCell.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/FileFinder.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SpreadsheetReader.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace {
// The values are the column numbers of DBGridEh2, and showMapping() lists its texts in the same
// order. A new column has to be added in both places, in the header labels and in the column count
// of the table.
enum MappingColumn { ColIndex, ColCaption, ColKind, ColLength, ColTitle };
const QColor kHotLight(0, 102, 204);

// The drop-down of the title column: "空" and every title of the sheet, sixteen rows high.
class TitleDelegate : public QStyledItemDelegate {
public:
    TitleDelegate(std::function<QStringList()> choices, QObject* parent)
        : QStyledItemDelegate(parent), m_choices(std::move(choices))
    {
    }
    // The choices are fetched anew for each editor, so a sheet loaded or merged later offers its
    // current titles without the delegate being replaced.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("FEXCELNAME"));
        box->setMaxVisibleItems(16);
        box->addItems(m_choices());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // findText() gives -1 when the cell's title is not among the choices; std::max turns that
        // into 0, so the editor then starts on the first entry, the one for no title.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    std::function<QStringList()> m_choices;
};

QString programFile(const QString& name) { return FileFinder::resolve(DM_ADOConn->getApplicationPath(), name); }

// Holds the running flag for one import, whatever way it ends.
struct RunningFlag {
    // A reference to the dialog's own flag, which must outlive this object. The destructor sets
    // false rather than the earlier value, so two of these must not be nested on one flag.
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
};
} // namespace

TFNewImport::TFNewImport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FNewImport"));
    setWindowTitle(QStringLiteral("导入客户资料"));
    resize(980, 700);

    auto* step1 = new QLabel(QStringLiteral("第一步："), this);
    SB_Excel = new QPushButton(QStringLiteral("请选择要导入的Excel文件"), this);
    SB_Excel->setObjectName(QStringLiteral("SB_Excel"));
    auto* sheetLabel = new QLabel(QStringLiteral("工作表名："), this);
    cbbSheetName = new QComboBox(this);
    cbbSheetName->setObjectName(QStringLiteral("cbbSheetName"));
    cbbSheetName->setMinimumWidth(180);
    cbbSheetName->setEnabled(false);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    // The model gets the address of m_sheet, which is changed in place by loading, merging,
    // validating and removing. The code calls sheetChanged() after such changes so that the grid
    // does not go on showing old rows or columns.
    m_model = new ImportSheetModel(&m_sheet, this);
    DBGE_list->setModel(m_model);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->horizontalHeader()->setDefaultSectionSize(72);
    DBGE_list->verticalHeader()->setDefaultSectionSize(22);

    auto* step2 = new QLabel(QStringLiteral("第二步：请调整Excel文件标题与系统字段对应："), this);
    DBGridEh2 = new QTableWidget(0, 5, this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("系统中的字段"), QStringLiteral("字段类型"),
                                          QStringLiteral("字段最大长度"), QStringLiteral("Excel文件标题名称")});
    DBGridEh2->verticalHeader()->hide();
    DBGridEh2->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGridEh2->setItemDelegateForColumn(ColTitle, new TitleDelegate(
                                                      [this] {
                                                          QStringList choices{ImportField::noTitle()};
                                                          return choices + m_sheet.titles();
                                                      },
                                                      DBGridEh2));
    DBGridEh2->setColumnWidth(ColIndex, 44);
    DBGridEh2->setColumnWidth(ColCaption, 130);
    DBGridEh2->setColumnWidth(ColKind, 70);
    DBGridEh2->setColumnWidth(ColLength, 96);
    DBGridEh2->horizontalHeader()->setStretchLastSection(true);
    // The move to the title column is queued so that it runs after the table has finished its own
    // change of current cell, not in the middle of it. Row and column are -1 when no cell is
    // current, hence the lower bounds.
    connect(DBGridEh2, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The first five columns only show the field: the cursor goes on to its title.
        if (row >= 0 && column >= 0 && column < ColTitle)
            QMetaObject::invokeMethod(this, [this, row] { DBGridEh2->setCurrentCell(row, ColTitle); }, Qt::QueuedConnection);
    });
    // itemChanged also fires when the program writes a cell. Without the m_filling test,
    // showMapping() would call mappingEdited(), which calls showMapping() again.
    connect(DBGridEh2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == ColTitle)
            mappingEdited(item->row());
    });

    auto* step3 = new QLabel(QStringLiteral("第三步：导入目录"), this);
    DBLTV_cat = new DirectoryDropDown(this);
    DBLTV_cat->setObjectName(QStringLiteral("DBLTV_cat"));
    DBLTV_cat->setSource(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath());
    // Closing the drop-down without a choice keeps the directory set before, including one given
    // through setTargetDirectory().
    connect(DBLTV_cat, &DirectoryDropDown::closedUp, this, [this](std::optional<qint64> chosen) {
        if (chosen)
            m_classId = chosen;
    });
    chkMobileNo = new QCheckBox(QStringLiteral("手机号码重复的记录不导入"), this);
    chkMobileNo->setObjectName(QStringLiteral("chkMobileNo"));
    chkMobileNo->setChecked(true);
    chkNameAndTel = new QCheckBox(QStringLiteral("姓名和联系电话同时重复的记录不导入"), this);
    chkNameAndTel->setObjectName(QStringLiteral("chkNameAndTel"));
    SB_ComCell = new QPushButton(QStringLiteral("合并单元格"), this);
    SB_ComCell->setObjectName(QStringLiteral("SB_ComCell"));
    btnBeginImport = new QPushButton(QStringLiteral("开始导入"), this);
    btnBeginImport->setObjectName(QStringLiteral("btnBeginImport"));
    btnHelp = new QPushButton(QStringLiteral("帮助"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    BitBtn1 = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter starts nothing: the import is started by its own button only.
    for (QPushButton* b : {SB_Excel, SB_ComCell, btnBeginImport, btnHelp, BitBtn1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(SB_Excel, &QPushButton::clicked, this, &TFNewImport::SB_ExcelClick);
    connect(cbbSheetName, &QComboBox::activated, this, &TFNewImport::cbbSheetNameCloseUp);
    connect(SB_ComCell, &QPushButton::clicked, this, &TFNewImport::SB_ComCellClick);
    connect(btnBeginImport, &QPushButton::clicked, this, &TFNewImport::btnBeginImportClick);
    connect(btnHelp, &QPushButton::clicked, this, &TFNewImport::btnHelpClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFNewImport::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(step1);
    top->addWidget(SB_Excel);
    top->addSpacing(16);
    top->addWidget(sheetLabel);
    top->addWidget(cbbSheetName);
    top->addSpacing(16);
    top->addWidget(lblCount);
    top->addStretch(1);

    auto* side = new QVBoxLayout;
    side->addWidget(step3);
    side->addWidget(DBLTV_cat);
    side->addSpacing(12);
    side->addWidget(chkMobileNo);
    side->addWidget(chkNameAndTel);
    side->addSpacing(12);
    side->addWidget(SB_ComCell);
    side->addStretch(1);
    side->addWidget(btnBeginImport);
    side->addWidget(btnHelp);
    side->addWidget(BitBtn1);

    auto* lower = new QHBoxLayout;
    auto* mapping = new QVBoxLayout;
    mapping->addWidget(step2);
    mapping->addWidget(DBGridEh2, 1);
    lower->addLayout(mapping, 1);
    lower->addSpacing(12);
    lower->addLayout(side);

    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(DBGE_list, 4);
    box->addLayout(lower, 5);

    // The mapping of the 45 fields, with the captions users gave their own fields.
    m_fields = ImportMapping::fields(DM_ADOConn->ADOConn());
    // Captions are applied before showMapping(), because the table takes its texts from m_fields.
    // MergeColumns() later looks a field up by this same caption.
    ImportMapping::applyCaptions(&m_fields, MyFieldStore(DM_ADOConn->ADOConn()).load());
    showMapping();
    DBGridEh2->setCurrentCell(0, ColTitle);
}

TFNewImport::~TFNewImport()
{
    // The grid outlives the sheet it shows (children go after the members): it lets go first.
    DBGE_list->setModel(nullptr);
}

// Id and text belong together: btnBeginImportClick() refuses to start when either the text is
// empty or the id is unset.
void TFNewImport::setTargetDirectory(qint64 classId, const QString& nodeName)
{
    m_classId = classId;
    DBLTV_cat->setText(nodeName);
}

// Called back by TFComCell with the name of the merged column; MergeColumns() reads it once that
// dialog was accepted.
void TFNewImport::setNewCell(const QString& sNewCell) { m_newCell = sNewCell; }

void TFNewImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

// The import handles events between records, so a click on the window's close button can arrive
// while import() is still on the stack. Ignoring it keeps the dialog, its sheet and its progress
// window in place until import() has returned.
void TFNewImport::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc and BitBtn1 come here without a close event, so the running check is needed in this method
// as well as in closeEvent().
void TFNewImport::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TFNewImport::SB_ExcelClick()
{
    if (m_running)
        return;
    const QString path = FileDialog::openFile(this, QStringLiteral("打开"), QString(),
                                              QStringLiteral("Excel或者CSV文件 (*.xls *.xlsx *.csv)"));
    if (!path.isEmpty())
        openFile(path);
}

void TFNewImport::openFile(const QString& path)
{
    Spreadsheet book;
    QString error;
    // The wait cursor is taken back before any message is shown, so the user does not answer a box
    // under an hourglass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = SpreadsheetReader::read(path, &book, &error);
    QApplication::restoreOverrideCursor();
    // A file that cannot be read changes nothing: the sheet loaded before stays.
    if (!read) {
        if (SpreadsheetReader::formatOf(path) == SpreadsheetReader::Format::Csv)
            MessageBox::show(this, QStringLiteral("读取CSV文件出错！\r\n\r\n") + error, QStringLiteral("提示"),
                             QMessageBox::Warning);
        else
            MessageBox::show(this,
                             QStringLiteral("该文件不规范！请用Excel或者WPS打开该文件后重新保存为正常的文件！出错信息：\r\n\r\n")
                                 + error,
                             QStringLiteral("重要提示"), QMessageBox::Warning);
        return;
    }
    m_book = std::move(book);
    m_filling = true;
    cbbSheetName->clear();
    cbbSheetName->addItems(m_book.sheetNames());
    cbbSheetName->setCurrentIndex(0);
    m_filling = false;
    cbbSheetName->setEnabled(true);
    // The combo box reports activated only for choices made by the user, so filling it does not
    // load anything. The first sheet is therefore recorded and loaded here directly.
    m_sheetIndex = 0;
    LoadSheet(0);
}

void TFNewImport::cbbSheetNameCloseUp(int index)
{
    // Choosing the sheet that is already current does nothing. Loading it again from m_book would
    // undo merged columns and removed records in m_sheet.
    if (m_running || index < 0 || index == m_sheetIndex)
        return;
    m_sheetIndex = index;
    LoadSheet(index);
}

// Fills m_sheet from one sheet of m_book and returns true only when it has usable titles and
// records. Just that case goes on to column widths, count and mapping; a sheet without records
// refreshes the grid but leaves m_fields and lblCount as they were. An index outside the book, as
// with a book without sheets, gives false with no message.
bool TFNewImport::LoadSheet(int index)
{
    if (index < 0 || index >= m_book.sheets.size())
        return false;
    QString detail;
    switch (m_sheet.load(m_book.sheets.at(index), &detail)) {
    case ImportSheet::Load::NoColumns:
        MessageBox::warning(this, QStringLiteral("该工作表没有数据。"));
        return false;
    case ImportSheet::Load::EmptyTitles:
        MessageBox::show(this,
                         QStringLiteral("存在空标题列：") + detail + QStringLiteral("\r\n")
                             + QStringLiteral("请检查您的Excel文件，或者将列选中复制到一新建的Excel文件。") + QStringLiteral("\r\n")
                             + QStringLiteral("也可以用Microsoft Excel或WPS打开该文件，另存为CSV格式的文件。"),
                         QStringLiteral("重要提示"), QMessageBox::Warning);
        return false;
    case ImportSheet::Load::DuplicateTitle:
        MessageBox::warning(this, QStringLiteral("读取Excel文件出错，建议用Excel或者CSV打开该文件重新保存：") + detail);
        return false;
    case ImportSheet::Load::NoRecords:
        m_model->sheetChanged();
        MessageBox::warning(this, QStringLiteral("该Excel文件没有数据。"));
        return false;
    case ImportSheet::Load::Loaded:
        break;
    }
    m_model->sheetChanged();
    // At least 72 pixels, wider where the title or the first records need it, so that a mobile
    // number is not cut; a long text keeps to 240 and shows whole in its tip.
    const QFontMetrics metrics(DBGE_list->font());
    for (int c = 0; c < m_sheet.columnCount(); ++c) {
        // The widest of the title and the first 50 records counts, plus 16 pixels of margin. A
        // widest text of 90 pixels gives 106; one of 30 gives 46 and is raised to 72; one of 300
        // gives 316 and is cut to 240.
        int width = metrics.horizontalAdvance(m_sheet.titles().at(c));
        for (int r = 0; r < std::min(50, m_sheet.recordCount()); ++r)
            width = std::max(width, metrics.horizontalAdvance(m_model->index(r, c).data().toString()));
        DBGE_list->setColumnWidth(c, std::clamp(width + 16, 72, 240));
    }
    updateCount();
    // Matching comes before showMapping(), since the table only mirrors m_fields.
    ImportMapping::mapByTitles(&m_fields, m_sheet.titles());
    showMapping();
    return true;
}

void TFNewImport::updateCount(const QString& end)
{
    lblCount->setText(QStringLiteral("共%1条记录").arg(m_sheet.recordCount()) + end);
}

// Redraws the whole table from m_fields. Items are created on the first pass and reused later, so
// the read-only flag of the first four columns is set once. A field in use is shown bold and
// coloured across its row.
void TFNewImport::showMapping()
{
    // Held over all writes below, because each setText(), setFont() or setForeground() can raise
    // itemChanged.
    m_filling = true;
    DBGridEh2->setRowCount(int(m_fields.size()));
    for (int r = 0; r < m_fields.size(); ++r) {
        const ImportField& f = m_fields.at(r);
        const QStringList texts{QString::number(f.index), f.caption, f.kindText(), QString::number(f.length), f.title};
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem* item = DBGridEh2->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c != ColTitle)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                DBGridEh2->setItem(r, c, item);
            }
            item->setText(texts.at(c));
            QFont font = DBGridEh2->font();
            font.setBold(f.used());
            item->setFont(font);
            item->setForeground(f.used() ? QBrush(kHotLight) : QBrush(DBGridEh2->palette().color(QPalette::Text)));
        }
    }
    m_filling = false;
}

// Takes the chosen title over into m_fields, which is what the import reads, and redraws so that
// the row's font and colour follow the new state.
void TFNewImport::mappingEdited(int row)
{
    if (row < 0 || row >= m_fields.size())
        return;
    m_fields[row].title = DBGridEh2->item(row, ColTitle)->text();
    showMapping();
}

void TFNewImport::SB_ComCellClick()
{
    if (m_running || !sheetGuards())
        return;
    // Emptied first so that a name from an earlier merge cannot be taken for the answer of this
    // dialog; MergeColumns() stops when it is still empty.
    m_newCell.clear();
    auto* dialog = new TFComCell(m_sheet.titles(), [this](const QString& cell) { setNewCell(cell); }, this);
    const int result = dialog->exec();
    delete dialog;
    if (result == QDialog::Accepted)
        MergeColumns();
}

// The names of the columns to merge arrive through the text file that TFComCell::tempCellFile()
// names, one to a line, while the target name arrives in m_newCell. Lines are trimmed and blank
// ones skipped, so " A ", an empty line and "B" give A and B. No is the default answer to the
// question, and a failed merge leaves the mapping untouched.
void TFNewImport::MergeColumns()
{
    QStringList listed;
    for (const QString& line : TextFile::readLines(TFComCell::tempCellFile()))
        if (!line.trimmed().isEmpty())
            listed << line.trimmed();
    if (listed.isEmpty() || m_newCell.isEmpty())
        return;
    if (MessageBox::show(this,
                         QStringLiteral("确实要将单元格:") + listed.join(QLatin1Char(',')) + QStringLiteral("\r\n\r\n")
                             + QStringLiteral("合并到：") + m_newCell + QStringLiteral(" 中去吗？"),
                         QStringLiteral("提示"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!m_sheet.merge(listed, m_newCell)) {
        MessageBox::warning(this, QStringLiteral("要合并的单元格在该Excel文件中不存在。"));
        return;
    }
    m_model->sheetChanged();
    // The field whose caption is 备注 now takes the merged column, replacing any title it had. The
    // comparison uses the caption on show, not a database column name.
    for (ImportField& f : m_fields)
        if (f.caption == QStringLiteral("备注"))
            f.title = m_newCell;
    showMapping();
    MessageBox::information(this, QStringLiteral("合并完成。\r\n\r\n合并后的单元格") + m_newCell
                                      + QStringLiteral("默认导入到备注字段中。"));
}

// Shared by merging and importing. It separates no sheet loaded from a sheet without records or
// columns, so that the user is told which of the two applies.
bool TFNewImport::sheetGuards()
{
    if (!m_sheet.isLoaded()) {
        MessageBox::warning(this, QStringLiteral("请选择要导入的Excel文件！"));
        return false;
    }
    if (m_sheet.recordCount() == 0 || m_sheet.columnCount() == 0) {
        MessageBox::warning(this, QStringLiteral("该Excel文件没有数据。"));
        return false;
    }
    return true;
}

// Runs the checks in order, and each refusal returns with the dialog open and nothing imported.
// Questions are mixed in with them, and answering no also ends the attempt.
void TFNewImport::btnBeginImportClick()
{
    if (m_running)
        return;
    DBGridEh2->setCurrentCell(DBGridEh2->currentRow(), ColTitle);   // an open editor hands in its title
    if (!sheetGuards())
        return;
    // import() dereferences m_classId without testing it, so this check must stay ahead of that
    // call.
    if (DBLTV_cat->text().isEmpty() || !m_classId) {
        MessageBox::warning(this, QStringLiteral("请选择要导入的目录！"));
        DBLTV_cat->setFocus();
        return;
    }
    if (!chkMobileNo->isChecked()
        && !MessageBox::question(this, QStringLiteral("您没有选择手机号码重复的记录不导入，Excel文件中可能会存在重复记录。\r\n\r\n继续吗？")))
        return;
    const QVector<ImportField> used = ImportMapping::used(m_fields);
    if (used.isEmpty()) {
        MessageBox::show(this, QStringLiteral("请选择Excel标题与系统字段的对应关系！"), QStringLiteral("警告"),
                         QMessageBox::Warning);
        return;
    }
    // Looks only among the fields that have a title, so a known field left unmatched counts as
    // missing. The duplicate checks below need their columns to be matched.
    auto mapped = [&used](const char* column) { return ImportMapping::byColumn(used, QLatin1String(column)) != nullptr; };
    if (chkMobileNo->isChecked() && !mapped("mobileNo")) {
        MessageBox::warning(this, QStringLiteral("您选择了手机号码重复的记录不导入，但\r\n您没有调整Excel文件相应的标题与系统中\r\n的手机号码字段对应。请检查！"));
        return;
    }
    if (chkNameAndTel->isChecked()) {
        if (!mapped("CustomName")) {
            MessageBox::warning(this, QStringLiteral("您选择了姓名和联系电话同时重复的记录不导入，\r\n但您没有调整Excel文件相应的标题与系统中的\r\n姓名字段对应。请检查！"));
            return;
        }
        if (!mapped("ContactTel")) {
            MessageBox::warning(this, QStringLiteral("您选择了姓名和联系电话同时重复的记录不导入，\r\n但您没有调整Excel文件相应的标题与系统中的\r\n联系电话字段对应。请检查！"));
            return;
        }
    }
    // Only the numbers are compared: 12 columns with 10 matched fields ask the user, 12 with 12 do
    // not.
    if (used.size() != m_sheet.columnCount()
        && !MessageBox::question(this, QStringLiteral("Excel文件共%1列，而您选择与系统对").arg(m_sheet.columnCount())
                                           + QStringLiteral("\r\n\r\n") + QStringLiteral("应的字段是%1个，继续吗？").arg(used.size())))
        return;
    if (!MessageBox::question(this, QStringLiteral("确实要将Excel文件中的%1列导入到目录\"%2\"中去吗？").arg(used.size()).arg(DBLTV_cat->text())))
        return;
    import();
}

// Creates a progress window that the caller must delete. The caller also has to set its "started"
// property before the first progressStep(), which works out the elapsed time from it.
QProgressDialog* TFNewImport::progress(const QString& text, int count)
{
    // A range from 0 to 0 would make Qt show a busy bar without progress, so the maximum is at
    // least 1.
    auto* dialog = new QProgressDialog(text, QStringLiteral("取消"), 0, std::max(count, 1), this);
    dialog->setObjectName(QStringLiteral("importProgress"));
    dialog->setWindowTitle(QStringLiteral("提示：时间已流逝0秒"));
    dialog->setWindowModality(Qt::WindowModal);
    // With automatic close and reset off, reaching the maximum neither hides the window nor resets
    // the bar; it stays until the caller deletes it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(420);
    dialog->setValue(0);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

bool TFNewImport::progressStep(QProgressDialog* dialog, const QString& text, int value)
{
    dialog->setLabelText(text);
    dialog->setValue(std::min(value, dialog->maximum()));
    // Whole seconds, rounded down: 4500 ms after the start the title shows 4. An unset property
    // would read as 0 and count from 1970.
    const qint64 started = dialog->property("started").toLongLong();
    dialog->setWindowTitle(QStringLiteral("提示：时间已流逝%1秒").arg((QDateTime::currentMSecsSinceEpoch() - started) / 1000));
    // The window stays alive between records; 取消 is read at the next step.
    QCoreApplication::processEvents();
    return !dialog->wasCanceled();
}

// Works in stages that can each end the import: validation, removal of repeated mobile numbers,
// then the engine's run. The early returns leave the dialog open for another try, and accept() is
// reached only after a run with neither cancellation nor error.
void TFNewImport::import()
{
    // Declared first so that each return below clears m_running again. While it is set, clicks
    // delivered by processEvents() find the handlers returning at once.
    RunningFlag running(m_running);
    const QVector<ImportField> used = ImportMapping::used(m_fields);
    const auto mode = CustomerImport::modeOf(chkMobileNo->isChecked(), chkNameAndTel->isChecked());
    CustomerImport engine(DM_ADOConn->ADOConn(), ImportRules(LocaleFormats::shortDateFormat(), LocaleFormats::timeFormat()));
    const QString cancelled = QStringLiteral("导入已取消，没有导入任何客户。");

    // Every value is checked before anything is written.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int emptyRemoved = 0;
    const QStringList errors = engine.validate(&m_sheet, used, &emptyRemoved);
    QApplication::restoreOverrideCursor();
    // validate() may change the sheet through the pointer it gets, so the grid is refreshed even
    // when errors follow.
    m_model->sheetChanged();
    if (!errors.isEmpty()) {
        // In the program folder, where the user finds it again (not whatever folder is current).
        const QString file = programFile(QStringLiteral("ErrorInfo.txt"));
        QString writeError;
        if (!TextFile::writeLines(file, errors, TextFile::Encoding::Local, &writeError)) {
            MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + writeError);
            return;
        }
        MessageBox::show(this, QStringLiteral("EXCEL数据有错误！请检查。"), QStringLiteral("警告"), QMessageBox::Warning);
        Shell::openFile(file, [this](const QString& text) { MessageBox::warning(this, text); }, this);
        return;
    }

    // Repeats inside the sheet: one record of each mobile number stays.
    const ImportField* mobileField = ImportMapping::byColumn(used, QStringLiteral("mobileNo"));
    // A single record cannot repeat itself, and without a matched mobile field there is no column
    // to compare.
    if (chkMobileNo->isChecked() && mobileField && m_sheet.recordCount() > 1) {
        const int count = m_sheet.recordCount();
        const int mobileColumn = m_sheet.column(mobileField->title);
        QProgressDialog* dialog = progress(QStringLiteral("正在处理Excel文件中手机号码重复的记录，请稍候。"), count);
        dialog->setProperty("started", QDateTime::currentMSecsSinceEpoch());
        const QVector<int> repeated = CustomerImport::repeatedMobiles(m_sheet, mobileColumn);
        // This loop only reports progress and reads 取消; the repeats were already found above and
        // are removed after it, so cancelling here keeps them in the sheet. With 1000 records,
        // count - i reaches 299, 598 and 897, so steps happen at i = 701, 402 and 103. Below 299
        // records there is no step at all.
        for (int i = count - 1; i >= 0; --i) {
            if ((count - i) % 299 != 0)
                continue;
            const QString text = QStringLiteral("正在检查手机号码：%1（%2/%3）")
                                     .arg(ImportSheet::trimmed(m_sheet.value(i, mobileColumn)))
                                     .arg(i + 1)
                                     .arg(count);
            if (!progressStep(dialog, text, count - i)) {
                delete dialog;
                MessageBox::information(this, cancelled);
                return;
            }
        }
        delete dialog;
        // The records leave m_sheet for good: cancelling the later run does not bring them back,
        // loading the sheet again does.
        m_sheet.remove(repeated);
        m_model->sheetChanged();
        updateCount(QStringLiteral("。"));
        if (!repeated.isEmpty())
            MessageBox::information(this, QStringLiteral("Excel文件中手机号码重复的记录共%1条，已删除。").arg(repeated.size())
                                              + QStringLiteral("\r\n\r\n") + QStringLiteral("现在开始导入到系统中。"));
    }

    QElapsedTimer took;
    // Starts after validation and the removal of repeats, so the time in the summary covers the
    // run itself.
    took.start();
    // Read after the removals, so a sheet of 100 records with 3 repeats is reported as 97.
    const int count = m_sheet.recordCount();
    QProgressDialog* dialog = progress(QStringLiteral("正在导入Excel文件，请稍候（0/%1）.......").arg(count), count);
    dialog->setProperty("started", QDateTime::currentMSecsSinceEpoch());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Returning false asks the engine to stop. Records 10, 20 and so on update the window and let
    // events through, which is when a click on 取消 can register; the records between them just read
    // the flag, which keeps the run quick.
    const CustomerImport::Result result = engine.run(m_sheet, used, *m_classId, mode, [&](int record, int total) {
        if (record % 10 != 0)
            return !dialog->wasCanceled();
        return progressStep(dialog, QStringLiteral("正在导入Excel文件，请稍候（%1/%2）.......").arg(record).arg(total), record);
    });
    QApplication::restoreOverrideCursor();
    delete dialog;
    if (result.cancelled) {
        MessageBox::information(this, cancelled);
        return;
    }
    if (!result.error.isEmpty()) {
        MessageBox::show(this, QStringLiteral("保存出错！\r\n") + result.error, QStringLiteral("警告"), QMessageBox::Warning);
        return;
    }
    QString summary = QStringLiteral("Excel文件共有记录%1条。").arg(count) + QStringLiteral("\r\n\r\n")
                      + QStringLiteral("导入的有效记录%1条。").arg(result.imported);
    if (result.skipped > 0)
        summary += QStringLiteral("\r\n\r\n") + QStringLiteral("未导入的重复记录%1条。").arg(result.skipped);
    summary += QStringLiteral("\r\n\r\n") + QStringLiteral("用时%1秒。").arg(took.elapsed() / 1000);
    // The count label is rewritten only when validation removed empty records.
    if (emptyRemoved > 0) {
        summary += QStringLiteral("\r\n\r\n") + QStringLiteral("删除的空记录%1条。").arg(emptyRemoved);
        updateCount();
    }
    MessageBox::show(this, summary, QStringLiteral("保存完成"), QMessageBox::Information);
    // There may be no main window, hence the test; its figures are refreshed only after a
    // successful run.
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->statCustom();
        shell->StatTotal();
    }
    // The list of repeated numbers is an extra to an import that has already succeeded, so failing
    // to write it shows a message and the dialog still closes as accepted.
    if (!result.duplicateMobiles.isEmpty()) {
        const QString file = programFile(QStringLiteral("手机号码重复列表.txt"));
        QString writeError;
        if (TextFile::writeLines(file, result.duplicateMobiles, TextFile::Encoding::Local, &writeError))
            Shell::openFile(file, [this](const QString& text) { MessageBox::warning(this, text); }, this);
        else
            MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + writeError);
    }
    // accept() does not pass through reject(), so it closes the dialog although m_running stays
    // set until this method returns.
    accept();
}

void TFNewImport::btnHelpClick()
{
    // The page of the main window's 导入客户资料方法, shipped in the program folder.
    const QString page = programFile(QStringLiteral("exportexcel.htm"));
    // Checking first lets the message name the full path of a missing page, with the separators of
    // the platform.
    if (!QFileInfo(page).isFile()) {
        MessageBox::warning(this, QStringLiteral("没有找到导入客户资料的帮助文件：\r\n") + QDir::toNativeSeparators(page));
        return;
    }
    Shell::openFile(page, [this](const QString& text) { MessageBox::warning(this, text); }, this);
}
