#pragma once
// "默认地区设置": edits DefaultArea.xml, the area the customer editor fills in with one click.
// A file that is not well-formed XML keeps the dialog from opening: open() shows the parser's
// message and leaves the file as it is.
#include "customers/DefaultAreaFile.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFDefaultArea : public QDialog {
    Q_OBJECT
public:
    explicit TFDefaultArea(QWidget* parent = nullptr);

    // Creates, shows modally and frees the dialog; Accepted when a save succeeded.
    static int open(QWidget* parent);
    bool loaded() const { return m_loadError.isEmpty(); }
    QString loadError() const { return m_loadError; }
    QString filePath() const;
    bool changed() const { return m_changed; }

public slots:
    void BB_saveClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QLineEdit* edtCity;
    QLineEdit* edtProvince;
    QLineEdit* edtTelCode;
    QLineEdit* edtPostCode;
    QLineEdit* edtAddress;
    QLineEdit* edtTown;
    QPushButton* BB_save;
    QPushButton* BB_close;
    bool m_changed = false;
    bool m_saved = false;
    QString m_loadError;
};
