/*
 * Maps each kind of pick list to its file and caption, reads and writes those files through
 * TextFile, and fills combo boxes from them. editAndReload ties the parts together: it runs the
 * editor dialog on a file and, once the user accepts, calls fillCombo, which reads the entries
 * afresh from disk.
 */
#include "data/PickList.h"

#include "data/TFHowSendList.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileFinder.h"

#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace {
struct ListInfo {
    PickList::Kind kind;
    const char* fileName;
    const char* caption;
};

// Every Kind needs a row here: info dereferences the result of its search without checking for the
// end of the table.
constexpr ListInfo kLists[] = {
    {PickList::Kind::CustomPosition, "customPosition.ini", "编辑职务列表"},
    {PickList::Kind::CustomPart, "customPart.ini", "编辑部门列表"},
    {PickList::Kind::TradeType, "TradeType.ini", "行业类型列表"},
    {PickList::Kind::TelSubject, "TelSubject.ini", "编辑通话摘要"},
    {PickList::Kind::HisSubject, "HisSubject.ini", "编辑记录摘要"},
    {PickList::Kind::HisHowDo, "HisHowDo.ini", "编辑处理意见"},
    {PickList::Kind::HisNext, "HisNext.ini", "编辑下次联系内容"},
};

const ListInfo& info(PickList::Kind kind)
{
    return *std::find_if(std::begin(kLists), std::end(kLists), [kind](const ListInfo& l) { return l.kind == kind; });
}

QString programFolder()
{
    if (DM_ADOConn)
        return DM_ADOConn->getApplicationPath();
    // The slash is added because path joins folder and file name by plain concatenation.
    return QCoreApplication::applicationDirPath() + QChar('/');
}
} // namespace

QString PickList::fileName(Kind kind) { return QString::fromUtf8(info(kind).fileName); }
QString PickList::caption(Kind kind) { return QString::fromUtf8(info(kind).caption); }
QString PickList::path(Kind kind) { return programFolder() + fileName(kind); }

QStringList PickList::readLines(const QString& path, TextFile::Encoding* encoding)
{
    return TextFile::readLines(path, encoding);
}

QStringList PickList::read(const QString& path)
{
    QStringList entries = readLines(path);
    entries.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return entries;
}

bool PickList::write(const QString& path, const QStringList& lines, TextFile::Encoding encoding, QString* error)
{
    return TextFile::writeLines(path, lines, encoding, error);
}

void PickList::fillCombo(QComboBox* combo, const QString& path, Order order)
{
    if (!combo)
        return;
    QStringList entries = read(path);
    if (order == Order::Sorted) {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Entries that differ only in case, such as "abc" and "ABC", compare equal; the stable
        // sort keeps them in file order.
        std::stable_sort(entries.begin(), entries.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    // The form reads the combo box as its field's value: refilling the list must not look like an edit.
    const QSignalBlocker block(combo);
    // Taken before clear, which also empties the edit text.
    const QString current = combo->currentText();
    combo->clear();
    combo->addItems(entries);
    if (combo->isEditable()) {
        const int at = combo->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // The index is set first, because selecting an entry overwrites the edit text. Text that
        // is not in the list gives index -1, and setEditText then puts it back.
        combo->setCurrentIndex(at);
        combo->setEditText(current);
    } else {
        combo->setCurrentIndex(combo->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
}

bool PickList::editAndReload(QWidget* parent, const QString& caption, const QString& path, QComboBox* combo,
                             Order order)
{
    TFHowSendList editor(parent);
    editor.setFileName(path);
    editor.setWindowTitle(caption);
    // Cancelling leaves the combo box untouched and the file unread.
    if (editor.exec() != QDialog::Accepted)
        return false;
    // A missing file reads as no entries, so refilling without this check would empty the list.
    if (QFileInfo(FileFinder::resolve(path)).isFile())
        fillCombo(combo, path, order);
    return true;
}

bool PickList::editAndReload(QWidget* parent, Kind kind, QComboBox* combo, Order order)
{
    return editAndReload(parent, caption(kind), path(kind), combo, order);
}
