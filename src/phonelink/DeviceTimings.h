#pragma once
// Every poll interval, pause and time-out of the devices, the phone links and the SMS senders in
// one table, so that the waits read alike and a test can run them at a fraction of their length.
// The values are the devices' real needs: a GSM modem may take 25 s to confirm an SMS.

struct DeviceTimings {
    // A command that answers "OK" or "ERROR" on the phone port, and the caller-id modem's.
    int okPoll = 20;
    int okTimeout = 6000;
    int cidCommandPoll = 80;
    int cidCommandTimeout = 2000;
    int cidLinkTimeout = 5000;

    // Start-up probe: settling after the ports opened, and before the caller-id enable commands.
    int probeSettle = 50 * 20;
    int fskSettle = 5 * 200;
    int initMessagePause = 5 * 2;

    // Reopening and testing ports.
    int reopenPause = 10 * 200;        // ComInit: after closing the phone port
    int afterOpenPause = 500;          // ComInit, CheckMobile: before the SMS centre is read
    int checkClosePause = 5 * 200;     // CheckMobile: after closing the ports
    int checkOpenPause = 10 * 300;     // CheckMobile: after opening
    int tryComPause = 8 * 200;         // TryComOK
    int linkComPause = 10 * 100;       // LinkCom: after the port answered

    // Reading the SMS centre.
    int cscsPause = 10 * 50;
    int cscaPoll = 100;
    int cscaTimeout = 16000;

    // Sending one SMS.
    int pduPause = 200;
    int textPause = 200;
    int fwtPause = 100;
    int promptPoll = 80;
    int promptTimeout = 10000;
    int beforeBodyPause = 100;         // PDU mode: between the prompt and the PDU
    int textBeforeBodyPause = 200;     // text mode: between the prompt and the text
    int afterCommandPause = 100;       // text mode and terminal: after the command line
    int resultPoll = 100;
    int resultTimeout = 25000;

    // Asking the phone for the caller after a ring; a ring that arrives while another command
    // owns the port is taken up again after it, for a while.
    int ringQueryPoll = 100;
    int ringQueryTimeout = 10000;
    int ringRetry = 200;
    int ringRetryLimit = 10000;

    // The SMS senders: one step of a pacing wait (the intervals are set in seconds), the gap
    // between the parts of a long message, the beeps after a failed send, the pause of the
    // outbox after a successful LinkCom, and the outbox window's timers.
    int senderSecond = 1000;
    int partGap = 1000;
    int beepGap = 200;
    int afterLinkComPause = 1000;
    int pauseTick = 60000;             // tmrWaitMin: one minute of a pause between batches
    int timedStartTick = 61000;        // Tm_Send

    // The phone app over Wi-Fi: waiting for phones to answer the hello before a batch, and the
    // TCP sessions (a connect has its own time-out; the SMS sessions read for a minute).
    int helloFirstWait = 10 * 100;
    int helloPoll = 100;
    int helloMoreWait = 30 * 100;
    int tcpConnectTimeout = 5000;
    int tcpReadTimeout = 60000;
    // The calendar upload waits half a minute for each answer of the phone.
    int eventUploadReadTimeout = 30000;

    // One SMS over Bluetooth: the phone reports after a few seconds.
    int blueReplyDelay = 4000;
    int blueReplyPoll = 100;
    int blueReplyTimeout = 61 * 100;

    // The phone app's own messages over Wi-Fi: the hello repeated while no phone answers, a
    // dial's answer (60 polls), the gap between messages to several phones, and the moment the
    // leave message is given before the program ends.
    int helloRepeat = 2000;
    int dialPoll = 50;
    int dialTimeout = 60 * 50;
    int phoneGap = 20;
    int leaveWait = 200;

    // Bluetooth: the server's accept and receive steps, the silence that ends a frame, and the
    // connect of the PC's own channel to the phone.
    int blueAcceptPoll = 100;
    int blueFrameIdle = 100;
    int blueConnectTimeout = 15000;

    // A time-out that a caller gives (getATResult, isOKCallId) is scaled like the table's own.
    double callerFactor = 1.0;

    static DeviceTimings current();   // a copy: the probe and the senders read it from their threads
    static void setCurrent(const DeviceTimings& timings);
    // Every value multiplied by factor, none below one millisecond: what tests run with.
    static DeviceTimings scaled(double factor);
    int callerWait(int ms) const;
};
