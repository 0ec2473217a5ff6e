#pragma once
// The sender of a serial phone or GSM modem: every message in PDU mode (or text mode when the
// phone refused PDU mode), a long one in parts that share one coding and one reference number.
#include "phonelink/SmsSenderThread.h"

class DeviceLinks;

class TSMSTrd : public SmsSenderThread {
    Q_OBJECT
public:
    TSMSTrd(DeviceLinks& links, SenderHost& host, SenderControl& control, Settings settings, QObject* parent = nullptr);

protected:
    bool waitsBeforeFirst() const override { return true; }
    Outcome send(const OutboxRow& row, QString& label) override;

private:
    DeviceLinks& m_links;
};
