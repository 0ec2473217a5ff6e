#pragma once
// A drop-down box whose list is the directory tree: the box shows a directory's name (or any text
// an opener puts there, "请选择目录" for none), the drop-down shows the whole tree, and a click on
// a directory (or Enter on it) chooses it and closes the drop-down.
#include <QWidget>
#include <optional>

class DirectoryTreeView;
class QFrame;
class QLineEdit;
class QSqlDatabase;
class QToolButton;

class DirectoryDropDown : public QWidget {
    Q_OBJECT
public:
    explicit DirectoryDropDown(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The tree the drop-down shows, read again each time it opens.
    void setSource(const QSqlDatabase& db, const QString& programFolder);

    void showPopup();
    void hidePopup();
    bool popupVisible() const;
    DirectoryTreeView* treeView() const { return m_tree; }

signals:
    // The drop-down closed; chosen holds the directory the user picked, none when closed without.
    void closedUp(std::optional<qint64> chosen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(qint64 id);

    QLineEdit* m_edit;
    QToolButton* m_button;
    QFrame* m_popup;
    DirectoryTreeView* m_tree;
    QString m_dbConnection;
    QString m_folder;
    std::optional<qint64> m_chosen;
};
