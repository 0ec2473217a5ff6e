/*
 * Builds the database state of the call-log tests and takes back most of the process-wide settings
 * afterwards. Constructing Folder opens the data module, logs in and pins clock and formats; the
 * standard rows are a separate step, so a test can also start from an empty log. The inserts need
 * the database that the constructor opened, so a Folder has to be alive before addStandardLog or
 * addCall runs. Inserts report failure by their bool result, which the caller has to check.
 */
#pragma once
// The call-log tests' setting: a fresh program folder with its data module, a user logged in,
// the clock at 7 May 2024, recorded message boxes and prompts, and a small log of calls of two
// customers in two directories and of callers without a customer.
#include "customers/CustomerFixture.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/InputBox.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "support/UiHelpers.h"

#include <QTest>
#include <QVariant>
#include <memory>

namespace calllogtest {

inline const QDateTime kNow(QDate(2024, 5, 7), QTime(11, 0, 0));

using customertest::exec;
using customertest::scalar;

// A customId of -1 stands for a caller without a customer, as in call 3 of the standard log.
struct Call {
    qint64 id;
    qint64 customId;
    QString number, kind, areaCode, landline, mobile, summary, fromPhone, start, recordTime, fileName;
};

// Values are bound by position: the twelve arguments must keep the order of the column list, where
// fromPhone lands in userDefField7 and start in userDefField10.
inline bool addCall(const Call& c)
{
    return exec(QStringLiteral("insert into S_TelRecord (TelRecordID, CustomId, userDefField1, userDefField2, "
                               "userDefField3, userDefField4, userDefField5, userDefField6, userDefField7, "
                               "userDefField10, RecordTime, FileName) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {c.id, c.customId, c.number, c.kind, c.areaCode, c.landline, c.mobile, c.summary, c.fromPhone, c.start,
                 c.recordTime, c.fileName});
}

// Directories 1 "客户A组" and 2 "客户B组"; 张三 (1) in A, 李四 (2) in B; five calls whose talk
// times are "0:01:05", "", "0", "1:00:00" and "25:00:00".
class Folder {
public:
    Folder()
    {
        MessageBox::setRecording(true);
        folder = std::make_unique<testsupport::ProgramFolder>();
        // On failure QVERIFY returns from the constructor here, so neither the login nor the fixed
        // clock follows.
        QVERIFY(folder->openDataModule());
        folder->logIn();
        Clock::setFixed(kNow);
        LocaleFormats::setShortDateFormat(QStringLiteral("yyyy-M-d"));
        LocaleFormats::setTimeFormat(QStringLiteral("H:mm:ss"));
        MessageBox::clear();
        InputBox::setRecording(true);
        InputBox::takePrompts();
    }
    ~Folder()
    {
        InputBox::setRecording(false);
        MessageBox::clear();
        MessageBox::setRecording(false);
        Clock::reset();
    }

    static bool addStandardLog()
    {
        bool ok = exec("insert into S_ClassType (ClassId, nodeName, prentId) values (1, '客户A组', null), (2, '客户B组', null)")
                  && exec("insert into S_CustomInfo (CustomId, nodeId, CustomName, CustomPosition, CustomCompany, "
                          "CompanyAddress, CustomCity, CustomProvince, mobileNo, ContactTel, userDefField3) values "
                          "(1, 1, '张三', '经理', '华强电子', '深南大道1号', '深圳', '广东省', '13800138000', '87654321', '0755'), "
                          "(2, 2, '李四', '主任', '远望科技', '长安街2号', '北京', '北京市', '13700137000', '12345678', '010')");
        // The start times sit on both sides of midnight: with kNow on 7 May, calls 4 (00:00:00)
        // and 5 are today's, while call 2 (23:59:59) is still yesterday's.
        const Call calls[] = {
            {1, 1, "13800138000", "手机来电", "", "", "13800138000", "询价", "", "2024-05-06 00:00:00", "0:01:05", "/rec/1_a.ogg"},
            {2, 1, "075587654321", "座机来电", "0755", "87654321", "", "售后", "", "2024-05-06 23:59:59", "", ""},
            {3, -1, "13900139000", "未接手机来电", "", "", "13900139000", "", "1", "2024-05-05 23:59:59", "0", ""},
            {4, 2, "01012345678", "座机去电", "", "", "", "报价", "", "2024-05-07 00:00:00", "1:00:00", ""},
            {5, 2, "13700137000", "手机去电", "", "", "", "", "", "2024-05-07 10:00:00", "25:00:00", "/rec/2_b.ogg"},
        };
        for (const Call& c : calls)
            ok = ok && addCall(c);
        return ok;
    }

    std::unique_ptr<testsupport::ProgramFolder> folder;
};

} // namespace calllogtest

// Stands outside the namespace because the macro specialises a Qt template; it lets a Call travel
// in a QVariant.
Q_DECLARE_METATYPE(calllogtest::Call)
