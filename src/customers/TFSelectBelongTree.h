#pragma once
// "选择隶属目录": ticks the further directories of one customer (S_CustomInfo.MyDbField3).
// Created without owner and freed by its opener. Answers OK only when the user clicked in the
// tree, so that pressing 确定 alone leaves the customer's list as it was.
#include <QDialog>

class DirectoryTreeView;
class QPushButton;

class TFSelectBelongTree : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectBelongTree(QWidget* parent = nullptr);

    DirectoryTreeView* treeView() const { return DBTreeView1; }
    // Ticks the first node of each listed directory; numbers that match no node are dropped.
    void SetBelongStr(const QString& ATotalStr);
    // The ticked directories in tree order, as MyDbField3 holds them.
    QString GetBelongStr() const;
    bool userClicked() const { return m_clicked; }

public slots:
    void BB_okClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DirectoryTreeView* DBTreeView1;
    QPushButton* BB_ok;
    QPushButton* BB_exit;
    bool m_clicked = false;
};
