/*
 * Finds the waybill templates, remembers the last choice, loads and saves the sender's values and
 * names the output files, all relative to m_folder. The table in fields() ties these together: its
 * first senderFields rows give both the order of the sender values and the XML elements they are
 * stored under. Nothing is cached, so each call reads the disk again.
 */
#include "customers/WaybillTemplates.h"

#include "platform/DurableFile.h"
#include "platform/FileFinder.h"
#include "platform/Gb2312Xml.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// saveShipper() writes both names, while loadShipper() asks only for the node and does not check
// the root's name.
const QString kShipperRoot = QStringLiteral("发件人信息");
const QString kShipperNode = QStringLiteral("MyNode");
} // namespace

const QVector<WaybillField>& WaybillTemplates::fields()
{
    // The order is a contract: loadShipper() and saveShipper() walk the first eight rows by index,
    // so a sender row moved below them would lose its stored value. The rows after them have no
    // element name and must not be reached by those loops.
    static const QVector<WaybillField> table = {
        {"fjrxm", "发件人", "cxTE_fjrxm", "发件人姓名"},
        {"sfd", "始发地", "cxTE_sfd", "始发地"},
        {"fjsf", "发件省份", "cxTE_fjsf", "发件省份"},
        {"fjcs", "发件城市", "cxTE_fjcs", "发件城市"},
        {"fjrdz", "发件地址", "cxTE_fjrdz", "发件地址"},
        {"fjrdwmc", "发件单位", "cxTE_fjrdwmc", "发件单位"},
        {"fjrdh", "发件人电话", "cxTE_fjrdh", "发件人电话"},
        {"fjrsj", "发件人手机", "cxTE_fjrsj", "发件人手机"},
        {"sjrxm", "收件人", "cxTE_sjr", nullptr},
        {"mdd", "目的地", "cxTE_mdd", nullptr},
        {"sjsf", "收件省份", "cxTE_sjsf", nullptr},
        {"sjcs", "收件城市", "cxTE_sjcs", nullptr},
        {"sjrdz", "收件地址", "cxTE_sjdz", nullptr},
        {"sjrdwmc", "收件单位", "cxTE_sjdwmc", nullptr},
        {"sjrdh", "收件人电话", "cxTE_sjrdh", nullptr},
        {"sjrsj", "收件人手机", "cxTE_sjrsj", nullptr},
    };
    return table;
}

WaybillTemplates::WaybillTemplates(QString programFolder) : m_folder(std::move(programFolder)) {}

QString WaybillTemplates::folder() const { return FileFinder::resolve(m_folder, folderName()); }

QStringList WaybillTemplates::list() const
{
    // Name filters match without regard to letter case, as Windows does.
    QStringList names = QDir(folder()).entryList({QStringLiteral("*.docx"), QStringLiteral("*.dotx")},
                                                 QDir::Files | QDir::Readable);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names equal but for case are then ordered by case, so the sequence is the same each time
        // on file systems that allow both.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString WaybillTemplates::lastChosen() const
{
    return IniFile(m_folder + iniName()).readString(QStringLiteral("Section1"), QStringLiteral("Express"));
}

bool WaybillTemplates::setLastChosen(const QString& name) const
{
    return IniFile(m_folder + iniName()).writeString(QStringLiteral("Section1"), QStringLiteral("Express"), name);
}

std::optional<QStringList> WaybillTemplates::loadShipper(QString* error) const
{
    // A file that cannot be opened gives no values and leaves error untouched; a caller can so
    // tell it from one that does not parse.
    QFile file(FileFinder::resolve(m_folder + shipperName()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QString> elements;
    if (Gb2312Xml::readFirstNode(file.readAll(), kShipperNode, &elements, error) != Gb2312Xml::NodeRead::Read)
        return std::nullopt;
    QStringList values;
    for (int i = 0; i < senderFields; ++i)
        values << elements.value(QString::fromUtf8(fields()[i].shipperElement));
    return values;
}

bool WaybillTemplates::saveShipper(const QStringList& values, QString* error) const
{
    QList<QPair<QString, QString>> elements;
    // value(i) gives an empty string past the end, so a short list still writes all eight
    // elements.
    for (int i = 0; i < senderFields; ++i)
        elements.push_back({QString::fromUtf8(fields()[i].shipperElement), values.value(i)});
    return Gb2312Xml::saveFile(m_folder + shipperName(), Gb2312Xml::nodeDocument(kShipperRoot, kShipperNode, elements),
                               error);
}

QString WaybillTemplates::outputPath(const QString& templateName, const QDateTime& at) const
{
    const QString temp = FileFinder::resolve(m_folder, QStringLiteral("TEMP"));
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(temp))
        return {};
    // Only the last extension is dropped: "A.v2.dotx" gives "A.v2_" and the time.
    const QString stem = QFileInfo(templateName).completeBaseName() + QLatin1Char('_')
                         + at.toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = temp + QLatin1Char('/') + stem + QStringLiteral(".docx");
    // A name also counts as taken while its unfinished file exists, because
    // WaybillDocument::write() would delete that file. If both the plain name and "_2" are in use,
    // the result ends in "_3.docx". The name is not reserved: until the file is written, a second
    // call within the same second returns the same path.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(DurableFile::partName(path)); ++n)
        path = temp + QLatin1Char('/') + stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".docx");
    return path;
}
