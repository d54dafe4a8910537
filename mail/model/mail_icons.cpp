/*
 * Keeps the sender picture entries in memory, reads and writes them in the database, and runs the
 * downloads that fill them. A drawing calls AfterDraw, which passes an entry that is due to
 * startDownload; StartLoaders lets a limited number of threads run, and loaderFinished decodes the
 * result, puts it into the entry and stores it. An entry and its thread point at each other, and
 * both links must be cut, by detach or loaderFinished, before either object is freed. The list
 * owns its entries; a thread that has been started frees itself through its finished handler.
 */
#include "mail/model/mail_icons.h"

#include "items/core/row_store.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <climits>

namespace {

// LoadFromSQL reads the columns by position, so their order here must match its field numbers.
const QString LoadSQL =
    QStringLiteral("select idMailIcon,LastChanged,Icon,EMail,Source,Color from MailIconView order by EMail");
// One parameter filler serves this statement and the insert, so P0 to P5 must mean the same in
// both; that is why the id comes last in each.
const QString EditSQL = QStringLiteral(
    "update MailIconView set LastChanged=:P0,Icon=:P1,EMail=:P2,Source=:P3,Color=:P4 where idMailIcon=:P5");
const QString InsertSQL =
    QStringLiteral("insert into MailIconView (LastChanged,Icon,EMail,Source,Color,idMailIcon) "
                   "values(:P0,:P1,:P2,:P3,:P4,:P5)");

constexpr double RetryDays = 3;
constexpr int MaxRunningLoaders = 10;
constexpr quint32 MaxPictureSide = 4096;

TDateTime nowLocal()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Words at blanks and control characters; double quotes group and are dropped.
QStringList splitWords(const QString &Text)
{
    // The text "Ann Lee" x, with the name in quotes, gives the words Ann Lee and x. Empty words
    // are not added, which MailIconInitials relies on when it reads the first character.
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar c : Text) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.unicode() <= 32) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// Without a decoder of the program: a PNG file whose header gives a plausible size passes as it is.
QByteArray pngOnly(const QByteArray &Bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // A PNG file has an 8-byte signature, a 4-byte chunk length, "IHDR" at offset 12, then width
    // at 16 and height at 20, both big-endian. Reading up to the height takes 24 bytes.
    if (Bytes.size() < 24 || !Bytes.startsWith(signature) || Bytes.mid(12, 4) != "IHDR")
        return QByteArray();
    const quint32 width = qFromBigEndian<quint32>(Bytes.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(Bytes.constData() + 20);
    if (width == 0 || height == 0 || width > MaxPictureSide || height > MaxPictureSide)
        return QByteArray();
    return Bytes;
}

// Runs Work in write transaction 1 of its own; a failure rolls it back and passes on.
template <class F> void inOwnTransaction(TDB &DB, F Work)
{
    TWriteTransaction tr(DB, 1);
    Work();
    tr.Commit();
}

// Used for downloaded bytes and again for stored ones at load. An empty result means there is no
// usable picture.
QByteArray decodeToPNG(const QByteArray &Bytes)
{
    if (Bytes.isEmpty())
        return QByteArray();
    const TMailIconSettings &settings = MailIconSettings();
    return settings.DecodeToPNG ? settings.DecodeToPNG(Bytes) : pngOnly(Bytes);
}

} // namespace

// One set for the whole process, handed out by reference. Download threads work on a copy taken in
// their constructor.
TMailIconSettings &MailIconSettings()
{
    static TMailIconSettings settings;
    return settings;
}

// "ACME   Shop" becomes "acme shop". The lower case matters to NameResemblesDomain, which compares
// case-sensitively with a lower-case domain.
QString MailIconSourceText(const QString &EMail, const QString &Name)
{
    QStringList words = splitWords(Name.trimmed().isEmpty() ? EMail : Name);
    for (QString &word : words)
        word = word.toLower();
    return words.join(u' ');
}

// The first word gives its first letter or digit wherever it stands; after that, the first word
// that begins with one gives the second. "(acme) - shop" yields "AS": the bracket is passed over
// and the word "-" is skipped.
QString MailIconInitials(const QString &Source)
{
    const QStringList words = splitWords(Source);
    QString initials;
    if (words.isEmpty())
        return initials;
    for (QChar c : words.first())
        if (c.isLetterOrNumber()) {
            initials += c.toUpper();
            break;
        }
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words[i].at(0).isLetterOrNumber()) {
            initials += words[i].at(0).toUpper();
            break;
        }
    return initials;
}

// Slides a window of four characters over the name. Unless the texts are equal, both must have at
// least five: "acme shop" matches "acme.example" at the first window, but "acme" alone does not.
bool NameResemblesDomain(const QString &Name, const QString &Domain)
{
    if (Name == Domain)
        return true;
    if (Name.size() <= 4 || Domain.size() <= 4)
        return false;
    for (qsizetype i = 0; i + 4 <= Name.size(); ++i)
        if (Domain.contains(Name.mid(i, 4)))
            return true;
    return false;
}

// ---- TMailIcon

TMailIcon::TMailIcon(TMailIconList *List)
    : FList(List), FidMailIcon(int(QRandomGenerator::global()->bounded(1u, quint32(INT_MAX))))
{
    auto component = [] { return qint32(QRandomGenerator::global()->bounded(25, 225)); };
    // Red goes into bits 16 to 23, green into 8 to 15 and blue into 0 to 7.
    FColor = (component() << 16) | (component() << 8) | component();
}

// Without this the thread would keep a pointer to a freed entry, and loaderFinished would write
// through it.
TMailIcon::~TMailIcon()
{
    if (FUpdateThread && FList)
        FList->detach(*this);
}

void TMailIcon::SetIcon(const QByteArray &PNG)
{
    FIcon = PNG;
    FDrawCache.reset();
}

void TMailIcon::LoadFromSQL(TIBSQL &Query)
{
    FidMailIcon = Query.Fields(0).AsInteger();
    FLastChanged = Query.Fields(1).AsDateTime();
    // A stored picture that the decoder turns down loads as none, and the entry then shows
    // initials until a download brings another.
    SetIcon(Query.Fields(2).IsNull() ? QByteArray() : decodeToPNG(Query.Fields(2).AsRawByteString()));
    FEMail = Query.Fields(3).AsString();
    FSource = Query.Fields(4).AsString();
    FColor = Query.Fields(5).AsInteger();
    // Entries are created as modified; without this reset the first Store would write every loaded
    // row back.
    FModified = false;
}

void TMailIcon::Store(bool InTransaction)
{
    if (!FModified || !FList || !FList->DB())
        return;
    TDB &db = *FList->DB();
    auto write = [&] {
        UpdateElseInsert(db, EditSQL, InsertSQL, [&](TSQL &sql) {
            sql.Params()[0].SetAsDateTime(FLastChanged);
            // No picture is stored as null, which LoadFromSQL reads back as empty.
            if (FIcon.isEmpty())
                sql.Params()[1].SetIsNull(true);
            else
                sql.Params()[1].SetAsRawByteString(FIcon);
            // Both texts are cut to 200 characters in the row only; the entry in memory keeps them
            // whole.
            sql.Params()[2].SetAsString(FEMail.left(200));
            sql.Params()[3].SetAsString(FSource.left(200));
            sql.Params()[4].SetAsInteger(FColor);
            sql.Params()[5].SetAsInteger(FidMailIcon);
        });
    };
    if (InTransaction)
        write();
    else
        inOwnTransaction(db, write);
    // An exception from the write skips this line, so the entry stays modified and a later Store
    // tries again.
    FModified = false;
}

void TMailIcon::AfterDraw(bool NoImage, TDateTime Now)
{
    if (NoImage || FUpdateThread || !FList)
        return;
    const TMailIconSettings &settings = MailIconSettings();
    // Being offline leaves LastChanged alone, so the entry is tried at a later drawing once the
    // connection is back.
    if (!settings.WebAccess || settings.WebAccess().Offline)
        return;
    // A new entry has LastChanged 0, which is far more than three days ago, so its first drawing
    // may start a download.
    if (Now - FLastChanged <= RetryDays)
        return;
    FList->startDownload(*this, Now);
}

void TMailIcon::AfterDraw(bool NoImage)
{
    AfterDraw(NoImage, nowLocal());
}

// ---- TMailIconList

TMailIconList::TMailIconList(TDB *DB) : FDB(DB), m_context(std::make_unique<QObject>())
{
    Load();
}

TMailIconList::~TMailIconList()
{
    try {
        Store(false);
    } catch (...) {
        // A failed store at the end loses only pictures and attempt times, which come again.
    }
    // Set before the entries go: each one detaches its thread, and detach would otherwise start
    // waiting threads whose entries are about to be freed as well.
    m_destroying = true;
    Clear();
    // Threads still waiting were freed by their entries; running ones end on their own and are
    // freed then. Late finish notices go to a context that is gone.
    m_context.reset();
}

// The list keeps ownership. The returned pointer stays valid while the list grows, because the
// vector moves only the owning pointers.
TMailIcon *TMailIconList::AddNew()
{
    m_items.push_back(std::make_unique<TMailIcon>(this));
    return m_items.back().get();
}

// Each entry's destructor detaches its download, so pointers to entries held elsewhere are
// dangling after this.
void TMailIconList::Clear()
{
    m_items.clear();
}

int TMailIconList::IndexOfEMail(const QString &EMail) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->FEMail == EMail)
            return i;
    return -1;
}

// The name is taken over at each call, so the next download judges the sender by the latest name.
// The result belongs to the list.
TMailIcon *TMailIconList::FindIcon(const QString &EMail, const QString &Name)
{
    const QString address = EMail.toLower();
    const int index = IndexOfEMail(address);
    TMailIcon *icon = index >= 0 ? Get(index) : AddNew();
    icon->FEMail = address;
    icon->FSource = MailIconSourceText(address, Name);
    return icon;
}

void TMailIconList::Load()
{
    Clear();
    if (!FDB)
        return;
    TSQL *sql = FDB->PrepareReadSQL(LoadSQL);
    sql->ExecQuery();
    while (!sql->Eof()) {
        AddNew()->LoadFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

void TMailIconList::Store(bool InTransaction)
{
    if (m_items.empty() || !FDB)
        return;
    // Spares opening a write transaction when there is nothing to write.
    if (std::none_of(m_items.begin(), m_items.end(), [](const auto &i) { return i->Modified(); }))
        return;
    auto storeAll = [this] {
        // True, because the entries share the transaction around the loop instead of opening one
        // each.
        for (const auto &icon : m_items)
            icon->Store(true);
    };
    if (InTransaction)
        storeAll();
    else
        inOwnTransaction(*FDB, storeAll);
}

void TMailIconList::StartLoaders()
{
    // Threads stand in order of request and leave the vector when they finish or are detached.
    // With twelve, the first ten run; when one leaves, the eleventh moves to index 9 and is
    // started by the next call.
    const size_t n = std::min(m_loaders.size(), size_t(MaxRunningLoaders));
    for (size_t i = 0; i < n; ++i) {
        TMailIconUpdateThread *thread = m_loaders[i];
        if (thread->FStarted)
            continue;
        thread->FStarted = true;
        thread->start();
    }
}

void TMailIconList::startDownload(TMailIcon &Icon, TDateTime Now)
{
    // The constructor copies the settings and asks for the web access, so it must run on the
    // user-interface thread.
    auto *thread = new TMailIconUpdateThread(Icon.FEMail, Icon.FSource);
    thread->FMailIcon = &Icon;
    Icon.FUpdateThread = thread;
    // Whatever the outcome, no new attempt for three days (also after a restart).
    Icon.FLastChanged = Now;
    Icon.FModified = true;
    // One handler on the user-interface thread: the hand-over while the list lives, then the free.
    QObject::connect(thread, &QThread::finished, thread,
                     [this, thread, context = QPointer<QObject>(m_context.get())] {
                         // The list may be gone by now. The context pointer turns null with it and
                         // is tested before anything of the list is touched.
                         if (context)
                             loaderFinished(thread);
                         // Needed in both cases: a thread detached while running has no other
                         // owner.
                         thread->deleteLater();
                     });
    // Must come before StartLoaders, which finds its work only in this vector.
    m_loaders.push_back(thread);
    StartLoaders();
}

void TMailIconList::detach(TMailIcon &Icon)
{
    TMailIconUpdateThread *thread = Icon.FUpdateThread;
    Icon.FUpdateThread = nullptr;
    if (!thread)
        return;
    thread->FMailIcon = nullptr;
    m_loaders.erase(std::remove(m_loaders.begin(), m_loaders.end(), thread), m_loaders.end());
    // A thread that was never started emits no finished signal, so its handler would not free it.
    if (!thread->FStarted) {
        delete thread;
        return;
    }
    // Only asks the thread to stop and does not wait, so the user interface is not held up by a
    // slow request.
    thread->requestInterruption();
    if (!m_destroying)
        StartLoaders();
}

void TMailIconList::loaderFinished(TMailIconUpdateThread *Thread)
{
    const auto found = std::find(m_loaders.begin(), m_loaders.end(), Thread);
    if (found == m_loaders.end())
        return; // detached before it ended: its result goes nowhere
    // Taken out first, so that the place is free when StartLoaders runs at the end.
    m_loaders.erase(found);
    TMailIcon *icon = Thread->FMailIcon;
    Thread->FMailIcon = nullptr;
    if (icon) {
        icon->FUpdateThread = nullptr;
        const QByteArray png = decodeToPNG(Thread->Result());
        // Without a usable picture the entry keeps the one it had, along with the attempt time set
        // by startDownload, which delays the next try.
        if (!png.isEmpty()) {
            icon->SetIcon(png);
            icon->FLastChanged = nowLocal();
            icon->FModified = true;
            try {
                icon->Store(false);
            } catch (...) {
                // Stays modified: stored with the list at the latest.
            }
            // Also called when the store above failed, since the picture is already in the entry.
            // The entry is not used here after the callback.
            if (OnIconLoaded)
                OnIconLoaded(icon);
        }
    }
    // Runs whether or not a picture came, or the waiting downloads would stand still after a
    // failed one.
    StartLoaders();
}
