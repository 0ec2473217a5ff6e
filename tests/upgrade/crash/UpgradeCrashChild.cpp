// Starts the data module on a program folder and stops at the N-th commit point of the schema
// upgrade (before or after a commit), telling the test where it stands, until the test kills it.
//   upgrade_crash_child FOLDER N
#include "data/SchemaUpgrade.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: upgrade_crash_child FOLDER N\n");
        return 2;
    }
    QApplication app(argc, argv);
    MessageBox::setRecording(true);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int stopAt = std::atoi(argv[2]);
    int seen = 0;
    SchemaUpgrade::setCommitHook([&](SchemaUpgrade::CommitPoint point, const QString& step) {
        if (++seen != stopAt)
            return;
        std::printf("%s %s\n", point == SchemaUpgrade::CommitPoint::BeforeCommit ? "before" : "after",
                    step.toUtf8().constData());
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    TDM_ADOConn dm(folder);
    dm.DataModuleCreate();
    std::printf("done %d\n", seen);
    return 0;
}
