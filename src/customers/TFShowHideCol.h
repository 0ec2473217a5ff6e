#pragma once
// "显示/隐藏列": the user ticks the columns to hide. On OK the ticked titles are in temp.ini in
// the program folder, one a line, and the opener hides and shows its columns by that list. Hiding
// every column is refused.
#include <QDialog>
#include <QStringList>
#include <optional>

class QListWidget;
class QPushButton;

class TFShowHideCol : public QDialog {
    Q_OBJECT
public:
    explicit TFShowHideCol(QWidget* parent = nullptr);

    // The opener fills the list: one entry per column title but 序号, ticked when hidden.
    void addTitle(const QString& title, bool hidden);
    QStringList tickedTitles() const;

    static QString fileName() { return QStringLiteral("temp.ini"); }
    QString filePath() const;
    // The titles listed in a temp.ini; none when it cannot be read.
    static std::optional<QStringList> readTitles(const QString& path);

public slots:
    void BB_okClick();
    void SB_AllClick();
    void SB_NoneClick();

private:
    void setAll(bool ticked);

    QListWidget* CLB_Title;
    QPushButton* SB_All;
    QPushButton* SB_None;
    QPushButton* BB_ok;
    QPushButton* BB_cancel;
    bool m_changed = false;
    bool m_filling = false;
};
