/*
 * Stands in for the main window and counts two of its notifications, the recounts of today's calls
 * and the outgoing calls. Both counters start at zero and are not reset here, so tests compare
 * totals since construction.
 */
#pragma once
// The main window as far as the telephony windows reach it: the counters they recount.
#include "common/ShellWindow.h"

class CountingShell : public ShellWindow {
public:
    int todayTel = 0;
    QWidget* shellWidget() override { return nullptr; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    void setIsNeedSave(bool) override {}
    bool locked() const override { return false; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    void StatTotal() override {}
    void statTodayTel() override { ++todayTel; }
    void statCustom() override {}
    void statHis() override {}
    void StatAlreadySms() override {}
    int outCalls = 0;
    void DoIncOutCall() override { ++outCalls; }
};
