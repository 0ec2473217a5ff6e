/*
 * Maps contacts to table rows and back through one array, kColumns, so headings, filling and
 * reading share one column order. setContacts() replaces every row. contacts() rebuilds the list
 * from what the cells hold at that moment, so edits reach a caller only through that call.
 */
#include "sms/ContactGrid.h"

#include <QHeaderView>

namespace {
struct Column {
    PhoneContact::Field field;
    const char* caption;
};
// The position in this array is the column number: customname is 0, birthday 13. The null caption
// marks the notes column, whose heading the constructor takes from notesCaption.
constexpr Column kColumns[] = {
    {PhoneContact::customname, "姓名"},   {PhoneContact::position, "职务"},      {PhoneContact::companyname, "单位名称"},
    {PhoneContact::mobileno, "手机号码"}, {PhoneContact::nomaltel, "常用电话"},  {PhoneContact::state, "省份"},
    {PhoneContact::city, "城市"},         {PhoneContact::street, "地址"},        {PhoneContact::worktel, "公司电话"},
    {PhoneContact::hometel, "家庭电话"},  {PhoneContact::customfax, "常用传真"}, {PhoneContact::notes, nullptr},
    {PhoneContact::nickname, "昵称"},     {PhoneContact::birthday, "生日"},      {PhoneContact::email, "电子邮件"},
    {PhoneContact::web, "网址"}};
constexpr int kColumnCount = int(std::size(kColumns));
} // namespace

int ContactGrid::columnOf(PhoneContact::Field field)
{
    for (int i = 0; i < kColumnCount; ++i)
        if (kColumns[i].field == field)
            return i;
    return -1;
}

ContactGrid::ContactGrid(const QString& notesCaption, QWidget* parent) : QTableWidget(0, kColumnCount, parent)
{
    QStringList captions;
    for (const Column& c : kColumns)
        captions << (c.caption ? QString::fromUtf8(c.caption) : notesCaption);
    setHorizontalHeaderLabels(captions);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setDefaultSectionSize(100);
    // Widths from the first rows: a long phone book is not measured whole.
    horizontalHeader()->setResizeContentsPrecision(200);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
}

void ContactGrid::setContacts(const QVector<PhoneContact>& contacts)
{
    // Going through zero rows deletes the old items; the table owns the new ones once setItem()
    // takes them.
    setRowCount(0);
    setRowCount(int(contacts.size()));
    for (int r = 0; r < contacts.size(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            setItem(r, c, new QTableWidgetItem(contacts[r][kColumns[c].field]));
    resizeColumnsToContents();
    // Keeps widths between 80 pixels and 24 times an "M": with an "M" of 10 pixels, a column of
    // 300 is cut to 240, and one of 50 becomes 58, then 80.
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24;
    for (int c = 0; c < kColumnCount; ++c)
        setColumnWidth(c, qBound(80, columnWidth(c) + 8, widest));
}

QVector<PhoneContact> ContactGrid::contacts() const
{
    QVector<PhoneContact> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        PhoneContact contact;
        // A cell without an item is skipped and its field stays as in a new PhoneContact. Hidden
        // columns are read as well.
        for (int c = 0; c < kColumnCount; ++c)
            if (const QTableWidgetItem* cell = item(r, c))
                contact.set(kColumns[c].field, cell->text());
        out.append(contact);
    }
    return out;
}

void ContactGrid::setAndroid()
{
    setColumnHidden(columnOf(PhoneContact::birthday), true);
    setColumnHidden(columnOf(PhoneContact::nomaltel), true);
    horizontalHeaderItem(columnOf(PhoneContact::customfax))->setText(QStringLiteral("工作传真"));
}
