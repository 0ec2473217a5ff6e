#pragma once
// What the waybill dialog keeps in the program folder: the templates in "快递单" (Word documents
// and templates, .docx and .dotx), the one chosen last in ExpressD.ini [Section1] Express, the
// sender block in Shipper.xml, and the filled waybills in TEMP. No widgets.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The sixteen bookmarks of a template with the dialog's edit that fills each, senders first.
struct WaybillField {
    const char* bookmark;
    const char* label;
    const char* edit;
    const char* shipperElement;   // the element of Shipper.xml; nullptr for the recipient's
};

class WaybillTemplates {
public:
    static constexpr int senderFields = 8;
    static constexpr int recipientFields = 8;
    // The recipient's telephone prints in a box of this many characters.
    static constexpr int maxRecipientTelephone = 30;

    static const QVector<WaybillField>& fields();

    static QString folderName() { return QStringLiteral("快递单"); }
    static QString iniName() { return QStringLiteral("ExpressD.ini"); }
    static QString shipperName() { return QStringLiteral("Shipper.xml"); }

    // programFolder ends with a slash, as the data module gives it.
    explicit WaybillTemplates(QString programFolder);

    QString folder() const;                              // the templates' folder, as found
    // The file names of the templates, sorted without regard to letter case.
    QStringList list() const;
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }

    QString lastChosen() const;
    bool setLastChosen(const QString& name) const;

    // The eight sender values of Shipper.xml in table order: none when the file is missing or
    // its root's first child is not "MyNode" (a missing element reads empty); error tells a file
    // that is not well-formed.
    std::optional<QStringList> loadShipper(QString* error = nullptr) const;
    bool saveShipper(const QStringList& values, QString* error) const;

    // A new file for the filled template in TEMP (made when missing): the template's name
    // without extension, "_", the time as yyyyMMddHHmmss, ".docx"; a name already taken gets
    // "_2", "_3", ... so that no earlier waybill is overwritten. Empty when TEMP cannot be made.
    QString outputPath(const QString& templateName, const QDateTime& at) const;

private:
    QString m_folder;
};
