#pragma once

// Whether a newer release of the program exists: the version comparison, the reading of the
// maker's update page, and the trimming of the release history to the entries newer than the
// running version. No widgets; the update window shows the result (auto_update_form.h).

#include <QString>
#include <QStringList>

#include <functional>

struct TProxySettings;

// The running program as the comparison reads it.
struct TProgramVersion
{
    QString Text; // "12.5.0", "12.6 Beta2"
    quint16 Build = 0;
    bool PreRelease = false;
};
TProgramVersion RunningProgramVersion();

// From the 1-based position Pos: the run of digits there (0 when empty or too large); Pos moves
// past it and one separator, and stays with an empty run.
int ReadVersionNumber(const QString &Text, int &Pos);
// The digits after "Build ", truncated to 16 bits; 0 without "Build ".
quint16 ReadVersionBuild(const QString &Text);
// "Beta" and the character after it, else "RC" and the one after it, else empty.
QString ReadPreReleaseTag(const QString &Text);
// Positive when Version is newer than Program, 0 when equal, negative when older: major, minor
// and release numbers, then a build that Version names, then, for a pre-release program only,
// the pre-release tags.
int CompareVersions(const QString &Version, const TProgramVersion &Program);
int CompareWithProgramVersion(const QString &Version);

// The text between the first "<Name>" and the next "</Name>" after it; empty when either is
// missing.
QString ExtractTagValue(const QString &Page, const QString &Name);

// The history address with "_" and the site language code before its extension, when the page's
// language list names that code; otherwise unchanged.
QString LocalizedHistoryAddress(const QString &Address, const QString &Code, const QString &Languages);

// The history's first line and the entries of the versions newer than the running one (Newer
// says whether a version is newer). Empty when no newer version line follows the first line.
QString TrimHistory(const QString &History, const std::function<bool(const QString &Version)> &Newer);

// The maker's update server (scheme and host, no trailing "/") and the download page. Tests point
// the server at one of their own.
extern QString UpdateServer;
extern const char *const DownloadPage;
// The CA bundle the main window's check trusts in place of the system's; empty: the system's.
extern QString UpdateCAFile;

struct TUpdateCheck
{
    bool Beta = false;
    bool Portable = false;
    int TimeoutMs = 4000;
    QString SiteLanguageCode;
    QString UserAgent;
    // The CA bundle that replaces the system's (tests); empty: the system's.
    QString CAFile;
    // The name lookup (host → address, empty when it fails); empty: the system's.
    std::function<QString(const QString &Host)> Resolver;
};
struct TUpdateOffer
{
    bool Offered = false;
    QString History;
    QString Installer;
};
// Reads the update page and, for a newer version, its history. Raises Exception on any failure:
// "No internet connection" when the server's name does not resolve.
TUpdateOffer FetchUpdateOffer(const TUpdateCheck &Check, const TProxySettings &Proxy,
                              const TProgramVersion &Program);
