/*
 * Loads a Paradox table into memory as rows of QVariant. read opens the file through pxlib, works
 * out where each field starts in a record, then fetches record after record and converts every
 * field by its type; memo fields go to memoText, which follows their reference into the .mb file
 * when the record does not hold the whole text. A failure sets m_error and returns at once, and
 * the fields and rows are stored only after the last record has been converted.
 */
#include "data/ParadoxTable.h"

#include "platform/TextCodec.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

// paradox.h declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <memory>

// The memo texts are read from the .mb file here rather than by pxlib: pxlib 0.6.8 (Debian 12)
// overruns a stack buffer when it opens a blob file, which ends the program.

namespace {
// pxlib calls this with its error text; data is the QString that read passed to PX_new3, and a
// later message replaces an earlier one.
void quietErrors(pxdoc_t*, int, const char* message, void* data)
{
    *static_cast<QString*>(data) = QString::fromLocal8Bit(message);
}

// Assembles the value byte by byte, because a number inside a record may lie at any address and is
// little-endian whatever the machine.
quint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// Paradox counts days from 1 January of the year 1 (day 1); Qt's Julian day of that date is 1721426.
constexpr qint64 kJulianDayBeforeYearOne = 1721425;

QVariant dateText(long days)
{
    // Zero or less counts as blank and gives NULL. Day 1 becomes Julian day 1721426, which prints
    // as 0001-01-01 00:00:00.
    if (days <= 0)
        return {};
    return QDate::fromJulianDay(days + kJulianDayBeforeYearOne).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QVariant timestampText(double milliseconds)
{
    if (milliseconds <= 0)
        return {};
    // The count includes the day number, so 86400000 ms is midnight of day 1: the quotient gives
    // the day and the remainder the time of day.
    const qint64 ms = qint64(std::llround(milliseconds));
    const qint64 days = ms / 86400000;
    const QDateTime at(QDate::fromJulianDay(days + kJulianDayBeforeYearOne), QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A memo field: the first (length - 10) bytes are the leader in the record; then the place of the
// text in the .mb file (offset with the entry number in its low byte), its size and a modification
// number. A text no longer than the leader lies wholly in the record.
bool memoText(const char* field, int length, QFile* mb, QVariant* value, QString* error)
{
    // For a field of 20 bytes the leader takes bytes 0 to 9, the place is at 10, the size at 14
    // and the modification number at 18. The caller makes sure that length is at least 11, so the
    // leader is never negative.
    const int leader = length - 10;
    const quint32 place = le32(field + leader);
    const quint32 size = le32(field + leader + 4);
    if (size == 0) {
        *value = QVariant();
        return true;
    }
    QByteArray bytes;
    if (size <= quint32(leader)) {
        bytes = QByteArray(field, int(size));
    } else {
        if (!mb) {
            *error = QStringLiteral("缺少备注文件");
            return false;
        }
        // A place of 0x00001205 means the block at offset 0x1200 and entry 5 in it.
        const qint64 offset = place & 0xffffff00u;
        const quint32 entry = place & 0xffu;
        char head[12];
        if (!mb->seek(offset) || mb->read(head, 3) != 3) {
            *error = QStringLiteral("备注文件不完整");
            return false;
        }
        qint64 start = 0;
        if (head[0] == 2) {   // a block of its own: 9 bytes of head, then the text
            // Entry 0xff marks a text that has its block to itself. Three bytes of the head are
            // already read; the next six begin with the size, which must equal the one in the
            // record.
            if (entry != 0xff || mb->read(head, 6) != 6 || le32(head) != size) {
                *error = QStringLiteral("备注文件的块头不符");
                return false;
            }
            start = offset + 9;
        } else if (head[0] == 3) {   // a block shared by small texts: a table of 5-byte entries at 12
            unsigned char pointer[5];
            // Byte 0 of an entry is the start and byte 1 the length, both in units of 16 bytes;
            // byte 4 is the number of bytes used in the last unit. A text of 40 bytes has 3 and 8
            // there: (3 - 1) * 16 + 8 = 40.
            if (!mb->seek(offset + 12 + qint64(entry) * 5) || mb->read(reinterpret_cast<char*>(pointer), 5) != 5
                || (quint32(pointer[1]) - 1) * 16 + pointer[4] != size) {
                *error = QStringLiteral("备注文件的索引不符");
                return false;
            }
            start = offset + qint64(pointer[0]) * 16;
        } else {
            *error = QStringLiteral("备注文件的块类型不对");
            return false;
        }
        if (!mb->seek(start) || (bytes = mb->read(size)).size() != qsizetype(size)) {
            *error = QStringLiteral("备注文件不完整");
            return false;
        }
    }
    // Trailing NUL bytes are dropped before decoding, so they don't end up as characters in the
    // text.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    *value = TextCodec::fromGb18030(bytes);
    return true;
}

struct PxDeleter {
    void operator()(pxdoc_t* px) const
    {
        PX_close(px);
        PX_delete(px);
    }
};
} // namespace

int ParadoxTable::indexOf(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ParadoxTable::read(const QString& dbFile)
{
    m_fields.clear();
    m_rows.clear();
    m_error.clear();
    // Declared before px so that it is destroyed after it: closing the document may still report
    // an error into this string.
    QString libraryMessage;
    std::unique_ptr<pxdoc_t, PxDeleter> px(PX_new3(quietErrors, nullptr, nullptr, nullptr, &libraryMessage));
    if (!px) {
        m_error = QStringLiteral("无法读取 Paradox 表");
        return false;
    }
    if (PX_open_file(px.get(), QFile::encodeName(dbFile).constData()) < 0) {
        m_error = libraryMessage.isEmpty() ? QStringLiteral("无法打开 ") + dbFile : libraryMessage;
        return false;
    }
    const int fieldCount = PX_get_num_fields(px.get());
    const int recordCount = PX_get_num_records(px.get());
    const int recordSize = PX_get_recordsize(px.get());
    pxfield_t* fields = PX_get_fields(px.get());
    if (fieldCount <= 0 || recordCount < 0 || recordSize <= 0 || !fields) {
        m_error = QStringLiteral("Paradox 表头不完整");
        return false;
    }
    QStringList names;
    QVector<int> offsets;
    int offset = 0;
    // Fields follow one another without gaps, so each starts at the sum of the lengths before it:
    // lengths 20, 4 and 8 give offsets 0, 20 and 24.
    for (int f = 0; f < fieldCount; ++f) {
        names << QString::fromLatin1(fields[f].px_fname);
        offsets << offset;
        offset += fields[f].px_flen;
    }
    // Field data is read straight from the record buffer at these offsets, so a sum beyond the
    // record size would lead past its end.
    if (offset > recordSize) {
        m_error = QStringLiteral("Paradox 表头不完整");
        return false;
    }

    // The .mb file sits beside the table under the same name; Windows wrote either case.
    std::unique_ptr<QFile> mb;
    const QFileInfo info(dbFile);
    // The first name that exists is used. If it is absent or can't be opened, mb stays null and
    // the table is still read; only a memo whose text is longer than its leader then fails.
    for (const QString& suffix : {QStringLiteral(".mb"), QStringLiteral(".MB"), QStringLiteral(".Mb")}) {
        const QString name = info.dir().filePath(info.completeBaseName() + suffix);
        if (QFileInfo(name).isFile()) {
            mb = std::make_unique<QFile>(name);
            if (!mb->open(QIODevice::ReadOnly))
                mb.reset();
            break;
        }
    }

    QByteArray record(recordSize, '\0');
    QVector<QVector<QVariant>> rows;
    rows.reserve(recordCount);
    for (int r = 0; r < recordCount; ++r) {
        if (!PX_get_record(px.get(), r, record.data())) {
            m_error = libraryMessage.isEmpty() ? QStringLiteral("第 %1 条记录读不出").arg(r + 1) : libraryMessage;
            return false;
        }
        // The row starts out all NULL, and a field is set only when its pxlib getter returns more
        // than 0, so a blank field simply stays NULL.
        QVector<QVariant> row(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            char* data = record.data() + offsets[f];
            const int length = fields[f].px_flen;
            switch (fields[f].px_ftype) {
            case pxfAlpha: {
                char* text = nullptr;
                if (PX_get_data_alpha(px.get(), data, length, &text) > 0 && text) {
                    row[f] = TextCodec::fromGb18030(QByteArray(text));
                    // pxlib allocated this text, so it goes back through the document's own free
                    // function once the bytes are copied.
                    px->free(px.get(), text);
                }
                break;
            }
            case pxfShort: {
                short value = 0;
                if (PX_get_data_short(px.get(), data, length, &value) > 0)
                    row[f] = qlonglong(value);
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long value = 0;
                if (PX_get_data_long(px.get(), data, length, &value) > 0)
                    row[f] = qlonglong(value);
                break;
            }
            case pxfLogical: {
                char value = 0;
                if (PX_get_data_byte(px.get(), data, length, &value) > 0)
                    row[f] = value ? 1 : 0;
                break;
            }
            case pxfNumber:
            case pxfCurrency: {
                double value = 0;
                if (PX_get_data_double(px.get(), data, length, &value) > 0)
                    row[f] = value;
                break;
            }
            case pxfDate: {
                long value = 0;
                if (PX_get_data_long(px.get(), data, length, &value) > 0)
                    row[f] = dateText(value);
                break;
            }
            case pxfTime: {
                long value = 0;
                // The value is milliseconds since midnight; the remainder keeps it within one day,
                // the range QTime accepts.
                if (PX_get_data_long(px.get(), data, length, &value) > 0)
                    row[f] = QTime::fromMSecsSinceStartOfDay(int(value % 86400000)).toString(QStringLiteral("HH:mm:ss"));
                break;
            }
            case pxfTimestamp: {
                double value = 0;
                if (PX_get_data_double(px.get(), data, length, &value) > 0)
                    row[f] = timestampText(value);
                break;
            }
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb: {
                // Ten bytes of every memo field are place, size and modification number, so a
                // shorter field would make memoText read before its start.
                if (length < 11) {
                    m_error = QStringLiteral("备注字段 %1 的长度不对").arg(names[f]);
                    return false;
                }
                QString why;
                if (!memoText(data, length, mb.get(), &row[f], &why)) {
                    m_error = QStringLiteral("%1（第 %2 条记录，字段 %3）").arg(why).arg(r + 1).arg(names[f]);
                    return false;
                }
                break;
            }
            default:
                // Pictures, OLE objects and raw bytes: nothing of the planner is kept in them.
                break;
            }
        }
        rows << row;
    }
    // Reached only when every record was converted; until here the members are still empty from
    // the reset at the top.
    m_fields = names;
    m_rows = std::move(rows);
    return true;
}
