#pragma once
// The customer grid that the query window, the customer manager and their tools share: the 44
// columns with the row number and the names of further directories, whole-row multi-selection
// (Ctrl+click), movable and sizable columns and rows, title clicks that sort (Ctrl+click adds a
// column to the sort), the colours of its owner, the captions of the user-defined fields, the
// rights that hide columns, the hidden-columns dialog, the selection-count hint and the layout
// file "GLCustomInfo.ini" [Sec_mc].
#include "customers/CustomerListModel.h"
#include "customers/CustomerRowColours.h"

#include <QSet>
#include <QSqlDatabase>
#include <QTableView>
#include <QTimer>

class CustomerGrid : public QTableView {
    Q_OBJECT
public:
    using Owner = CustomerRowColours::Owner;

    static QString layoutFileName() { return QStringLiteral("GLCustomInfo.ini"); }
    static QString layoutSection() { return QStringLiteral("Sec_mc"); }

    explicit CustomerGrid(Owner owner, QWidget* parent = nullptr);

    CustomerListModel* list() const { return m_list; }
    Owner owner() const { return m_owner; }

    // Opening a window, after its list opened, in this order.
    // 1. The saved layout, when the file exists: every column visible first, then the file's.
    void applyLayoutFile(const QString& programFolder);
    // 2. The captions of the user-defined fields; a field not to be shown hides its column (in
    //    the manager a shown field shows its column again).
    void applyCustomFieldCaptions(const QSqlDatabase& db);
    // 3. 禁止查看联系电话: the telephone and mobile columns hidden.
    void applyRights();

    // Set when the user moved a column or changed a width while the grid was shown and not
    // being refilled by its window.
    bool layoutModified() const { return m_layoutModified; }
    void clearLayoutModified() { m_layoutModified = false; }
    void setQuerying(bool querying) { m_querying = querying; }
    bool saveLayout(const QString& programFolder) const;
    // At close: a changed layout is offered for saving.
    void offerLayoutSave(QWidget* parent, const QString& programFolder);

    // The not-contacted threshold N of the green colour (0: no green).
    void setThreshold(int days);
    int threshold() const { return m_threshold; }
    // The manager's red: customers whose mobile number another customer shares.
    void setSharedMobiles(QSet<qint64> customerIds);

    // Columns by their titles as shown (the user-defined fields under their captions).
    QString fieldOfTitle(const QString& title) const;   // the first in grid order; empty when none
    int columnOfTitle(const QString& title) const;
    QStringList titlesInGridOrder() const;              // every title but 序号

    // "显示/隐藏列": runs the dialog and, on OK, hides the columns listed in temp.ini and shows
    // the others.
    bool runHideColumns(QWidget* parent);
    void applyHiddenTitles(const QStringList& titles);

    // Rows of the selection, in the order they were selected.
    QVector<int> selectedRowsInOrder() const;
    int selectedCount() const;
    void selectAllRows();
    // The selection-count hint follows every change of the selection while it is on.
    void setSelectionHint(bool on);

    // Title clicks: one column sorts alone (again: the other way round); with add the column
    // joins or turns round within the sort.
    void titleClicked(int column, bool add);
    // Sorts the list, keeping the current row and the selection.
    void sortList(const QVector<CustomerListModel::SortKey>& keys);

    // The grid's hint, shown over cells that have no tool tip of their own.
    void setGridHint(const QString& hint) { m_gridHint = hint; }

    // The text colour the owner's rules give a row.
    CustomerRowColours::Text rowText(int row, bool selected) const;

signals:
    void layoutModifiedByUser();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void showSelectionHint();
    void markLayoutModified();
    QStringList fieldKeys() const;

    Owner m_owner;
    CustomerListModel* m_list;
    int m_threshold = 0;
    QSet<qint64> m_sharedMobiles;
    bool m_layoutModified = false;
    bool m_querying = false;
    bool m_shown = false;
    bool m_hint = false;
    QString m_gridHint;
    QTimer m_hintTimer;
    QMetaObject::Connection m_hintConnection;
};
