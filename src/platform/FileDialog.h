#pragma once
// Open, save and folder pickers. Tests queue the paths the "user" picks; an empty queued path
// stands for a cancelled dialog.
#include <QString>

class QWidget;

class FileDialog {
public:
    static QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString folder(QWidget* parent, const QString& caption, const QString& dir);

    static void setRecording(bool on);
    static void setNextPath(const QString& path);
    static int askedCount();   // how many dialogs were asked for since recording began
};
