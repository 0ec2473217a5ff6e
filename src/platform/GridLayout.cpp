/*
 * Converts a grid's column arrangement to and from a section of an ini file. capture() reads the
 * view's headers and apply() sets them, while save() and load() turn the same structure into
 * comma-separated lists. The sort markers travel only through save() and load(): capture() leaves
 * them empty and apply() does not touch them.
 */
#include "platform/GridLayout.h"

#include "platform/IniFile.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace {
const QString kColumns = QStringLiteral("Columns");
const QString kWidths = QStringLiteral("Widths");
const QString kHidden = QStringLiteral("Hidden");
const QString kSort = QStringLiteral("SortMarkers");
const QString kRowHeight = QStringLiteral("RowHeight");

// Returns the first match regardless of case, or -1.
int keyIndex(const QStringList& keys, const QString& key)
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

GridLayout GridLayout::capture(const QTableView* view, const QStringList& keys)
{
    GridLayout layout;
    const QHeaderView* header = view->horizontalHeader();
    // Walks by position on screen, so the order of the list is itself the column order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= keys.size())
            continue;
        // Qt gives size 0 for a hidden section, so a hidden column is captured with width 0, which
        // apply() takes as "leave the width alone".
        layout.columns.push_back({keys[logical], header->sectionSize(logical), !header->isSectionHidden(logical)});
    }
    layout.rowHeight = view->verticalHeader()->defaultSectionSize();
    return layout;
}

void GridLayout::apply(QTableView* view, const QStringList& keys) const
{
    QHeaderView* header = view->horizontalHeader();
    // Counts only the columns actually placed, so an unknown key leaves no gap. With A, B, C on
    // screen and a layout of C, A, column C moves from 2 to 0, A is then already at 1, and B ends
    // up last.
    int place = 0;
    for (const Column& c : columns) {
        const int logical = keyIndex(keys, c.key);
        if (logical < 0 || logical >= header->count())
            continue;
        const int visual = header->visualIndex(logical);
        if (visual != place)
            header->moveSection(visual, place);
        ++place;
        if (c.width > 0)
            header->resizeSection(logical, c.width);
        header->setSectionHidden(logical, !c.visible);
    }
    if (rowHeight > 0)
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
}

bool GridLayout::save(const QString& file, const QString& section) const
{
    QStringList keys, widths, hidden, sorts;
    for (const Column& c : columns) {
        keys << c.key;
        widths << QString::number(c.width);
        if (!c.visible)
            hidden << c.key;
    }
    // Descending order by Name is written as "Name:1". Commas and colons are separators here, so
    // keys must contain neither.
    for (const Sort& s : sort)
        sorts << s.key + (s.descending ? QStringLiteral(":1") : QStringLiteral(":0"));
    IniFile ini(file);
    // Clears the old entries first. Each write below saves the file on its own, so a failure stops
    // the chain but leaves the entries before it in place.
    ini.eraseSection(section);
    return ini.writeString(section, kColumns, keys.join(QLatin1Char(',')))
           && ini.writeString(section, kWidths, widths.join(QLatin1Char(',')))
           && ini.writeString(section, kHidden, hidden.join(QLatin1Char(',')))
           && ini.writeString(section, kSort, sorts.join(QLatin1Char(',')))
           && ini.writeInteger(section, kRowHeight, rowHeight);
}

std::optional<GridLayout> GridLayout::load(const QString& file, const QString& section)
{
    const IniFile ini(file);
    if (!QFileInfo::exists(ini.fileName()) || !ini.sectionExists(section))
        return std::nullopt;
    const QStringList keys = ini.readString(section, kColumns).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (keys.isEmpty())
        return std::nullopt;
    // Empty parts are kept so that widths stay aligned with keys: in "80,,120" the 120 still
    // belongs to the third column.
    const QStringList widths = ini.readString(section, kWidths).split(QLatin1Char(','));
    const QStringList hidden = ini.readString(section, kHidden).split(QLatin1Char(','), Qt::SkipEmptyParts);
    GridLayout layout;
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i].trimmed();
        // A missing or unreadable width becomes 0, which apply() ignores.
        const int width = i < widths.size() ? widths[i].trimmed().toInt() : 0;
        layout.columns.push_back({key, qMax(0, width), keyIndex(hidden, key) < 0});
    }
    for (const QString& s : ini.readString(section, kSort).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = s.section(QLatin1Char(':'), 0, 0).trimmed();
        // Anything but "1" after the colon, or no colon at all, means ascending.
        if (!key.isEmpty())
            layout.sort.push_back({key, s.section(QLatin1Char(':'), 1, 1).trimmed() == QLatin1String("1")});
    }
    layout.rowHeight = qMax(0, ini.readInteger(section, kRowHeight, 0));
    return layout;
}
