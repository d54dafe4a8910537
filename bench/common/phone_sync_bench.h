#pragma once

// What the phone sync benchmarks share: the records they sync (names and events by number),
// timing, the time a loopback socket takes to echo bytes (the transport floor) and vdirsyncer
// syncing the same records as .vcf and .ics files between two filesystem storages.

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <functional>

double PhoneBenchSeconds(const QElapsedTimer &Timer);

struct TPhoneBenchEvent
{
    QString Title;
    QDateTime Start, End;
};
TPhoneBenchEvent PhoneBenchEvent(int I);
QString PhoneBenchFirst(int I);
QString PhoneBenchLast(int I);

// Throws when the file cannot be written whole.
void PhoneBenchWrite(const QString &Path, const QByteArray &Bytes);
// Seconds a loopback TCP connection takes to carry Bytes to a peer that sends them back.
double PhoneBenchEchoSeconds(const QByteArray &Bytes);
// Waits for Done, handling the main thread's events; false after Ms milliseconds.
bool PhoneBenchWait(const std::function<bool()> &Done, int Ms);
// The records as files of two storages a and b below Folder, with vdirsyncer's configuration;
// CardLines adds lines to contact I's card.
void PhoneBenchWriteFiles(const QString &Folder, int Count,
                          const std::function<QString(int)> &CardLines = {});
// One vdirsyncer command on Folder's configuration, its questions answered yes; throws on failure.
void PhoneBenchVdirsyncer(const QString &Folder, const QString &Command);
// vdirsyncer's first sync (every record copied, else it throws) and no-change sync of the files
// PhoneBenchWriteFiles wrote below Folder, printed, then the last line comparing Name's first sync
// of as many records (OursFirst seconds) with vdirsyncer's.
void PhoneBenchCompare(const char *Name, const QString &Folder, int Count, double OursFirst);
