#pragma once
// What the subsystems ask of the main window without knowing it: the logged-in user's name, the
// default directory, the lock, the status line and the dashboard counters to recount after a
// change. The main window installs itself for its lifetime; where there is none (a dialog tested
// on its own), current() is null and the callers skip the call.
#include <QString>
#include <QtGlobal>

class QWidget;

class ShellWindow {
public:
    static ShellWindow* current();

    virtual QWidget* shellWidget() = 0;
    virtual QString getUserName() const = 0;
    // The directory new customers go to by default; false (with a message shown) when none is set.
    virtual bool getDefaultClass(int& iClassID, QString& sNodeName) const = 0;
    // Customer data changed: exit offers a backup.
    virtual void setIsNeedSave(bool aIsNeedSave) = 0;
    // The idle lock holds the program: nothing that shows data may open.
    virtual bool locked() const = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual void setWaitSmsCount(int count) = 0;
    // The Ctrl+F1 screen-pick hot key, registered or released at once; false when the desktop
    // refused it (or a window without hot keys stands in).
    virtual bool RegCTRF1(bool AReg)
    {
        Q_UNUSED(AReg);
        return false;
    }

    // Dashboard counters.
    virtual void StatTotal() = 0;
    virtual void statTodayTel() = 0;
    virtual void statCustom() = 0;
    virtual void statHis() = 0;
    virtual void StatAlreadySms() = 0;
    virtual void DoIncOutCall() = 0;

protected:
    ShellWindow();
    virtual ~ShellWindow();
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;
};
