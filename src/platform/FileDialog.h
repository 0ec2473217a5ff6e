#pragma once
// Open, save and folder pickers. Tests queue the paths the "user" picks (with the filter chosen);
// an empty queued path stands for a cancelled dialog.
#include <QString>

class QWidget;

class FileDialog {
public:
    static QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // The same, also saying which entry of the filter (";;"-separated, from 0) the user chose. The
    // dialog does not ask about an existing file: the caller asks once the name is final.
    static QString saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                            int* filterIndex);
    static QString folder(QWidget* parent, const QString& caption, const QString& dir);

    static void setRecording(bool on);
    static void setNextPath(const QString& path, int filterIndex = 0);
    static int askedCount();   // how many dialogs were asked for since recording began
};
