#pragma once

// What the options pages decide without widgets: the nearest entry of a choice table, the state
// of the backup page's buttons and labels, the cloud quota address and the support mail of a
// short quota. Plain functions, any thread.

#include "app/core/datetime.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

// Days after which completed to-dos are purged: never, 1 day, a week, a month, two months, half a
// year, a year, at once.
inline constexpr std::array<int, 8> ToDoPurgeDays{-1, 1, 7, 30, 62, 183, 365, 0};

// The entry of table[0..highIndex] nearest to value; of equally near entries the first. The value
// itself when there are none.
int NearestValue(int value, std::span<const int> table, int highIndex);
// The index of the first entry equal to NearestValue; -1 when there are none.
int NearestValueIndex(int value, std::span<const int> table, int highIndex);

// The backup service choices, in the order of BackupServiceCB.
enum TBackupService { bsCloud = 0, bsGoogleDrive = 1, bsOneDrive = 2, bsDropbox = 3 };

struct TBackupControlFacts
{
    bool ServiceEnabled = false; // the open database can be backed up
    bool OfflineMode = false;
    bool FolderChecked = false;
    int FolderType = 0; // 0 the database's folder, 1 a chosen one
    QString Folder;
    bool OnlineChecked = false;
    int Service = bsCloud;
    // The cloud login pair and the sign-in tokens of the other services.
    QString CloudLogin, CloudPassword, GDToken, ODToken, DBToken;
};

struct TBackupControlStates
{
    bool SignedIn = false;
    bool BackupEnabled = false;
    bool AuthEnabled = false; // the sign-in, for the cloud service only
    int AuthTextId = 0;
};
TBackupControlStates BackupControlStates(const TBackupControlFacts &facts);

struct TBackupStatusFacts
{
    bool DatabaseOpen = false;
    bool Running = false;
    TDateTime Last = 0; // 1 January 2020: never
    qint64 Size = 0;    // negative: an upload state (-2 cancelled)
    QString UploadError;
};

struct TBackupStatusTexts
{
    int ButtonTextId = 0;
    QString LastText;
    QString SizeText;
    bool RestartTimer = false;
};
// LastText of a finished backup is its time in the program's date and time format.
TBackupStatusTexts BackupStatusTexts(const TBackupStatusFacts &facts);

// The WebDAV folder of a cloud account whose root holds the quota: the service's base (the part of
// serviceRoot before "remote.php/", all of it when it has none), "remote.php/dav/files/" and the
// login percent-encoded, so a login with "@", "/" or spaces stays one path segment.
QString CloudQuotaURL(const QString &serviceRoot, const QString &login);

// True when copies + 1 backups of a database of dbSize bytes do not fit into freeBytes.
bool BackupSpaceShort(qint64 dbSize, int copies, qint64 freeBytes);

// The program's support mail address.
inline constexpr const char *SupportMailAddress = "support@quorvantelix.com";

// A "mailto:" address whose subject and body are percent-encoded UTF-8 (RFC 6068), so that any
// character of the texts arrives as written and none ends the query early.
QString SupportMailURL(const QString &address, const QString &subject, const QString &body);

// Text with each "%s" (and "%d") replaced by the next of args, in order.
QString FormatText(const QString &pattern, std::initializer_list<QString> args);
