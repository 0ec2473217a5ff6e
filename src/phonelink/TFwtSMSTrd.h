#pragma once
// The sender of a CDMA fixed-wireless terminal: every text as UCS2 on the command line, a long
// one in parts of 70 characters, at least five seconds between two messages.
#include "phonelink/SmsSenderThread.h"

class DeviceLinks;

class TFwtSMSTrd : public SmsSenderThread {
    Q_OBJECT
public:
    TFwtSMSTrd(DeviceLinks& links, SenderHost& host, SenderControl& control, Settings settings,
               QObject* parent = nullptr);

protected:
    int leastWait() const override { return 5; }
    Outcome send(const OutboxRow& row, QString& label) override;

private:
    DeviceLinks& m_links;
};
