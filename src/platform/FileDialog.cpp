#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QQueue>

namespace {
struct State {
    bool recording = false;
    QQueue<QString> paths;
    int asked = 0;
};
State& state()
{
    static State s;
    return s;
}
bool fromQueue(QString* path)
{
    State& s = state();
    if (!s.recording)
        return false;
    ++s.asked;
    *path = s.paths.isEmpty() ? QString() : s.paths.dequeue();
    return true;
}
} // namespace

QString FileDialog::openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString path;
    if (fromQueue(&path))
        return path;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialog::saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString path;
    if (fromQueue(&path))
        return path;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialog::folder(QWidget* parent, const QString& caption, const QString& dir)
{
    QString path;
    if (fromQueue(&path))
        return path;
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void FileDialog::setRecording(bool on)
{
    state().recording = on;
    state().paths.clear();
    state().asked = 0;
}
void FileDialog::setNextPath(const QString& path) { state().paths.enqueue(path); }
int FileDialog::askedCount() { return state().asked; }
