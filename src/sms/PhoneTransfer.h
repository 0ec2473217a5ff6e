#pragma once
// The transfers with the dialer app over Wi-Fi that the phone-book and message windows run once
// a phone accepted the offer: the record download into the downloaded-record file (contacts,
// command 6; messages, command 1) and the upload of customers into the phone book (command 7).
// Each record the phone sends is parsed alone as it arrives; one that does not parse is left out
// of the file and counted. Main thread; the progress window shows and its cancel works.
#include "sms/DownloadedRecordFile.h"
#include "sms/PhoneContact.h"
#include "sms/PhoneRecordDownload.h"

#include <QString>
#include <QVector>

class QWidget;

class PhoneTransfer {
public:
    using Failure = PhoneRecordDownload::Failure;

    struct Download {
        QString address;
        QString path;              // where the downloaded-record file goes
        QString commandArguments;  // after "<TSCMD=n/>": the date condition of the messages
        QString progressTitle;
    };
    struct Downloaded {
        int records = 0;        // written to the file
        int unrecognized = 0;   // lines that were no record, and message texts that were no Base64
        bool cancelled = false;
    };
    // downloadRecords: the file is written with what came, also after a cancel or a failure;
    // false with the failure when the session broke (or the file could not be written).
    static bool downloadRecords(QWidget* owner, DownloadedRecordFile::Kind kind, const Download& download,
                                Downloaded* result, Failure* failure);

    // The same for a window: into its file of the program folder, under the hourglass, a failure
    // told as "下载失败：" + code + line break + detail.
    static bool downloadToProgramFolder(QWidget* owner, DownloadedRecordFile::Kind kind, const QString& address,
                                        const QString& commandArguments, const QString& progressTitle,
                                        Downloaded* result);

    struct Uploaded {
        int sent = 0;
        bool cancelled = false;
    };
    // uploadRecords: the contacts in order, each as its contact line, one answer line read after
    // each; ends at a cancel. False with the failure when the session broke.
    static bool uploadRecords(QWidget* owner, const QString& address, const QVector<PhoneContact>& contacts,
                              Uploaded* result, Failure* failure);

    // Whether the record line the phone sent is one: contacts are a run of elements, messages
    // also name "</smsinfo>" and a time. unreadableText: the message's smsinfo is no Base64 (the
    // message is kept with an empty text).
    static bool isRecord(DownloadedRecordFile::Kind kind, const QString& line, bool* unreadableText);
};
