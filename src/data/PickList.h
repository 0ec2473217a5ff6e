#pragma once
// The pick lists of the program folder: plain text files, one entry a line, that fill combo
// boxes of the customer, contact-record and call forms. Read and written as every text settings
// file is (TextFile): found whatever the letter case of their name, a file with a Unicode
// signature written back in its encoding, any other written UTF-8.
#include "platform/TextFile.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

class PickList {
public:
    enum class Kind { CustomPosition, CustomPart, TradeType, TelSubject, HisSubject, HisHowDo, HisNext };
    enum class Order { AsInFile, Sorted };   // Sorted: Chinese collation (Han by pinyin, then Latin), case ignored

    static constexpr int maxEntryLength = 20;   // UTF-16 code units

    static QString fileName(Kind kind);         // "customPosition.ini", ...
    static QString caption(Kind kind);          // the editor's caption for that list, "编辑职务列表", ...
    static QString path(Kind kind);             // the file in the program folder

    // Every line as stored, empty ones included; none when the file is missing or unreadable.
    static QStringList readLines(const QString& path, TextFile::Encoding* encoding = nullptr);
    // The entries: the lines that are not blank.
    static QStringList read(const QString& path);
    // Replaces the file as a whole (a failed write leaves the old one); lines end in CR LF.
    static bool write(const QString& path, const QStringList& lines,
                      TextFile::Encoding encoding = TextFile::Encoding::Local, QString* error = nullptr);

    // Refills the list from the file; the text the combo box shows stays as it was.
    static void fillCombo(QComboBox* combo, const QString& path, Order order = Order::AsInFile);

    // Opens the editor on the file with that caption; when it returns OK and the file exists, the
    // combo box is refilled. True when the editor returned OK.
    static bool editAndReload(QWidget* parent, const QString& caption, const QString& path, QComboBox* combo,
                              Order order = Order::AsInFile);
    static bool editAndReload(QWidget* parent, Kind kind, QComboBox* combo, Order order = Order::AsInFile);
};
