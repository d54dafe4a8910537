#pragma once

// What the contact and password exchanges share: the questions they put to the user (asked
// through hooks that the window layer installs, so this library stays free of widgets), the size
// limit of files from outside and the reading of a text file whose byte-order mark decides its
// encoding.

#include "app/core/exception.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;
class TDB;

struct TContactExchangeHooks
{
    // A modal one-of-many choice; Index is preselected on entry and chosen on exit; false on
    // Cancel. Unset: the preselected option is taken.
    std::function<bool(const QString &Caption, const QString &Text, const QString &GroupCaption,
                       const QStringList &Options, int &Index)>
        ChooseRadioOption;
    // A Yes/No question; true for Yes. Unset: No.
    std::function<bool(const QString &Text, const QString &Caption)> AskYesNo;
    // An information box. Unset: nothing is shown.
    std::function<void(const QString &Text, const QString &Caption)> ShowInformation;
    // Switches the main window to the contacts module and reloads it. Unset: nothing happens.
    std::function<void()> ShowContactsModule;
};
TContactExchangeHooks &ContactExchangeHooks();

// A file from outside that is too large to be read.
class EImportFileTooLarge : public Exception
{
public:
    using Exception::Exception;
};

// Write transaction 1 of an import: started on construction, rolled back unless committed (a
// cancel or an error leaves the database as it was).
class TImportTransaction
{
public:
    explicit TImportTransaction(TDB &DB);
    ~TImportTransaction();
    TImportTransaction(const TImportTransaction &) = delete;
    TImportTransaction &operator=(const TImportTransaction &) = delete;
    void Commit();

private:
    TDB &m_db;
    bool m_done = false;
};

// The largest .vcf, .xml or .htm file the imports read.
inline constexpr qint64 MaxImportFileSize = 128LL * 1024 * 1024;

// The file's bytes; EImportFileTooLarge (naming the file) above MaxImportFileSize, Exception when
// it cannot be read.
QByteArray ReadImportFile(const QString &FileName);
// Opens the file for reading piece by piece, with the checks of ReadImportFile; Read gives the
// next piece of at most Size bytes (empty at the end) and raises EImportFileTooLarge once more
// than MaxImportFileSize bytes came (a file that grows while it is read).
class TImportFileReader
{
public:
    explicit TImportFileReader(const QString &FileName);
    ~TImportFileReader();
    QByteArray Read(qint64 Size);

private:
    std::unique_ptr<QFile> m_file;
    QString m_shown;
    qint64 m_read = 0;
};
// The text of the bytes: a byte-order mark decides the encoding; without one, UTF-8 or (Ansi) the
// program's ANSI code page.
QString DecodeImportText(const QByteArray &Bytes, bool Ansi);
