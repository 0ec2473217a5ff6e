#pragma once
// "请选择目标目录": picks a directory. The dial windows move the customer into it (the one-customer
// window's 更改, the batch window's target directories); the picker itself writes nothing.
#include <QDialog>
#include <optional>

class DirectoryTreeView;
class QLabel;
class QLineEdit;
class QPushButton;

class TFDialChangeNode : public QDialog {
    Q_OBJECT
public:
    explicit TFDialChangeNode(QWidget* owner = nullptr);

    // Moves the tree to that directory.
    void setNodeID(qint64 ANodeID);
    // What the picker answers after OK: DBE_nodeId and DBE_NodeText.
    std::optional<qint64> nodeId() const;
    QString nodeText() const;

    DirectoryTreeView* treeView() const { return DBTreeView1; }

public slots:
    void BB_moveClick();

private:
    void showSelected();

    DirectoryTreeView* DBTreeView1;
    QLabel* DBE_NodeText;
    QLineEdit* DBE_nodeId;
    QPushButton* BB_move;
    QPushButton* BB_exit;
};
