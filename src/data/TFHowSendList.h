#pragma once
// "维护列表": edits one pick list (a text file of the program folder, one entry a line). The
// opener sets the file and its own caption, shows it modally and refills its combo box on OK;
// PickList::editAndReload does all of that.
#include "platform/TextFile.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class TFHowSendList : public QDialog {
    Q_OBJECT
public:
    explicit TFHowSendList(QWidget* parent = nullptr);

    // The full path of the list; its lines are loaded when the file exists.
    void setFileName(const QString& sFileName);
    QString fileName() const { return m_fileName; }
    bool changed() const { return m_changed; }

    // Whichever way the editor closes, it answers OK when a save succeeded while it was shown.
    void done(int r) override;

public slots:
    void BB_saveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Memo1Change();

    QPlainTextEdit* Memo1;
    QPushButton* BB_save;
    QPushButton* bb_exit;

    QString m_fileName;
    TextFile::Encoding m_encoding = TextFile::Encoding::Local;   // written back as it was read
    bool m_changed = false;
    bool m_saved = false;
};
