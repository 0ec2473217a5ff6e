#pragma once
// "请选择要移入的目录": picks the directory that selected customers move into. On 移入 the chosen
// ClassId goes to the owner, which moves the customers itself: owners of class TFManPerson,
// TFSearchPerson and TFViewRepeat receive it through their slot or invokable
// setGMoveNodeID(int); any other owner receives nothing, and the picker still answers OK.
#include <QDialog>
#include <optional>

class DirectoryTreeView;
class QLabel;
class QPushButton;

class TFSaveAsNode : public QDialog {
    Q_OBJECT
public:
    explicit TFSaveAsNode(QWidget* owner);

    DirectoryTreeView* treeView() const { return DBTreeView1; }
    std::optional<qint64> chosenId() const { return m_chosen; }
    // Whether an owner of that class receives the chosen directory.
    static bool ownerReceives(const QWidget* owner);

public slots:
    void BB_moveClick();

private:
    void showSelected();

    DirectoryTreeView* DBTreeView1;
    QLabel* lblNodeText;
    QPushButton* BB_move;
    QPushButton* BB_exit;
    std::optional<qint64> m_chosen;
};
