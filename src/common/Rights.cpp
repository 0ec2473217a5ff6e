/*
 * Looks rights up by column name in the data module and refuses with a message that names the
 * right by its caption. The captions come from one fixed table, which also serves the user editor.
 */
#include "common/Rights.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

bool Rights::withheld(const QString& right) { return DM_ADOConn && DM_ADOConn->getRightByL(right); }

QString Rights::refusedText(const QString& right)
{
    // "L14" loses its first character, gives 14 and so "禁止查看联系电话"; a right without a table entry,
    // such as "L17", is shown by its own name.
    const QString c = caption(right.mid(1).toInt());
    return QStringLiteral("您没有此项操作的权限（%1）。").arg(c.isEmpty() ? right : c);
}

bool Rights::require(const QString& right, QWidget* parent)
{
    if (!withheld(right))
        return true;
    MessageBox::warning(parent, refusedText(right));
    return false;
}

const QVector<RightInfo>& Rights::editorRights()
{
    // Grouped for display, not sorted by number (14 follows 4), so an entry must be found by its
    // number and not by its position.
    static const QVector<RightInfo> rights = {
        {1, "禁止删除客户资料", "客户管理相关权限"},
        {2, "禁止修改客户资料", "客户管理相关权限"},
        {3, "禁止导出和打印客户资料", "客户管理相关权限"},
        {4, "禁止导出和打印交流记录", "客户管理相关权限"},
        {14, "禁止查看联系电话", "客户管理相关权限"},
        {5, "禁止管理短信", "短信管理相关权限"},
        {6, "禁止查看进货价格和修改库存", "进销存相关权限"},
        {7, "禁止入库登记", "进销存相关权限"},
        {8, "禁止查看入库单", "进销存相关权限"},
        {9, "禁止删除入库单", "进销存相关权限"},
        {10, "禁止查看销售统计", "进销存相关权限"},
        {15, "禁止销售管理", "进销存相关权限"},
        {20, "禁止导出销售资料", "进销存相关权限"},
        {21, "禁止收款", "进销存相关权限"},
        {22, "禁止删除和修改销售单", "进销存相关权限"},
        {11, "禁止管理登录用户权限", "其它相关权限"},
        {12, "禁止备份和恢复数据库", "其它相关权限"},
        {13, "禁止查看供应商信息", "其它相关权限"},
        {16, "禁止管理费用", "其它相关权限"},
        {18, "禁止管理会员卡", "其它相关权限"},
    };
    return rights;
}

QString Rights::caption(int number)
{
    for (const RightInfo& r : editorRights())
        if (r.number == number)
            return QString::fromUtf8(r.caption);
    return {};
}
