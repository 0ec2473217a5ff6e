/*
 * Shows Qt's file pickers, or answers from a queue without opening a dialog while recording is on.
 * Each picker asks fromQueue first and reaches QFileDialog only when that returns false. The
 * queue, the flag and the counter are shared by the whole program. setRecording has to come before
 * setNextPath, because it empties the queue whether it switches on or off.
 */
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QQueue>

namespace {
struct State {
    bool recording = false;
    QQueue<QPair<QString, int>> paths;
    int asked = 0;
};
State& state()
{
    static State s;
    return s;
}
// True means answered, even when the queue has run dry: the path is then empty and the index 0,
// which a caller sees as a cancelled dialog.
bool fromQueue(QString* path, int* filterIndex = nullptr)
{
    State& s = state();
    if (!s.recording)
        return false;
    ++s.asked;
    const QPair<QString, int> next = s.paths.isEmpty() ? QPair<QString, int>() : s.paths.dequeue();
    *path = next.first;
    if (filterIndex)
        *filterIndex = next.second;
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

QString FileDialog::saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                             int* filterIndex)
{
    QString path;
    int index = 0;
    if (!fromQueue(&path, &index)) {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        QString selected = filters.value(0);
        path = QFileDialog::getSaveFileName(parent, caption, dir, filter, &selected, QFileDialog::DontConfirmOverwrite);
        // With "A (*.a);;B (*.b)" and the second entry chosen, indexOf gives 1; a text not in the
        // list gives -1, raised to 0.
        index = qMax(0, int(filters.indexOf(selected)));
    }
    if (filterIndex)
        *filterIndex = index;
    return path;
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
void FileDialog::setNextPath(const QString& path, int filterIndex) { state().paths.enqueue({path, filterIndex}); }
int FileDialog::askedCount() { return state().asked; }
