#include "ui/main/main_idle_logic.h"

#include "app/core/item_kind.h"
#include "app/start/environment.h"
#include "ui/main/main_window_logic.h"

#include <QFileInfo>
#include <QUrl>

TIdleLockAction IdleLockAction(const TIdleLockState &S)
{
    if (S.Interval <= 0 || !S.HasPassword || !S.WindowEnabled ||
        S.Now - S.LastInputTick <= qint64(S.Interval) * 60000)
        return TIdleLockAction::None;
    if (S.ModuleLockMask == -1) {
        if (S.Connected && !S.ClosedByIdleLock && !S.ReopenAfterLock)
            return TIdleLockAction::CloseDatabase;
        return TIdleLockAction::None;
    }
    if (S.HidePrivateOnLock && !S.PrivateHiddenEverywhere)
        return TIdleLockAction::HidePrivate;
    return TIdleLockAction::None;
}

unsigned ModulesToLock(int ModuleLockMask, int ShownModule, const std::array<qint64, 8> &LastActivity,
                       qint64 Now, int Interval, bool HasPassword)
{
    if (!HasPassword)
        return 0;
    unsigned result = 0;
    for (int m = 0; m < 8; ++m) {
        if (m == ShownModule || !(unsigned(ModuleLockMask) & (1u << m)))
            continue;
        if (Now - LastActivity[m] > qint64(Interval) * 60000 || Interval == 0)
            result |= 1u << m;
    }
    return result;
}

void TInputTracker::Input(qint64 Now, int Interval, bool Minimized)
{
    if (Interval == 0)
        return;
    if (ClosedByIdleLock && Now - LastInputTick > 100 && !Minimized)
        ReopenAfterLock = true;
    LastInputTick = Now;
}

bool TTrayClickGate::Accept(qint64 Now)
{
    if (m_last && Now - *m_last < DebounceMs)
        return false;
    m_last = Now;
    return true;
}

void TToastQueue::changed()
{
    if (!m_queue.isEmpty()) {
        m_interval = ShowInterval;
        m_running = true;
    } else {
        m_interval = JustShown;
    }
}

void TToastQueue::Push(const QString &Title, const QString &Text)
{
    m_queue.append({Title, Text});
    changed();
}

std::optional<TToastQueue::TEntry> TToastQueue::Fire()
{
    if (m_interval != JustShown && !m_queue.isEmpty()) {
        TEntry entry = m_queue.takeFirst();
        m_interval = JustShown;
        changed();
        return entry;
    }
    m_running = false;
    m_interval = ShowInterval;
    return std::nullopt;
}

bool TNewMailBatch::Add(const QStringList &Ids, bool TimerActive)
{
    bool added = false;
    for (const QString &id : Ids) {
        if (m_batch.contains(id) || m_showed.contains(id))
            continue;
        m_batch << id;
        m_showed << id;
        added = true;
    }
    if (!added || TimerActive || m_interval != Idle)
        return false;
    m_lastCount = int(m_batch.size()) - 1;
    m_interval = Armed;
    m_run = true;
    return true;
}

std::optional<TNewMailBatch::TNotice> TNewMailBatch::Fire(const TOptions &Options)
{
    const bool first = m_interval == Armed;
    m_interval = Running;
    m_run = false;
    const int count = int(m_batch.size());
    if (count > m_lastCount) {
        m_lastCount = count;
        m_run = true;
        if (Options.ShowToasts && Options.ShowIndividual && !Options.Private && count > 0)
            return TNotice{first ? m_batch.first() : m_batch.last(), 0};
        return std::nullopt;
    }
    std::optional<TNotice> notice;
    // While private, what would have named a single message names only the count.
    const bool summary = count > 1 || (Options.Private && Options.ShowIndividual && count == 1);
    if (count == m_lastCount && summary && Options.ShowToasts)
        notice = TNotice{QString(), count};
    m_batch.clear();
    m_interval = Idle;
    return notice;
}

void TNewMailBatch::Reset()
{
    m_batch.clear();
    m_showed.clear();
    m_lastCount = 0;
    m_interval = Idle;
    m_run = false;
}

bool TClipboardCountdown::Start(int Seconds)
{
    if (Seconds <= 0)
        return false;
    m_tag = Seconds + 1;
    m_active = true;
    return true;
}

TClipboardCountdown::TStep TClipboardCountdown::Tick()
{
    if (!m_active)
        return TStep::Stop;
    --m_tag;
    if (m_tag > 0)
        return TStep::ShowSeconds;
    if (m_tag == 0)
        return TStep::Clear;
    if (m_tag > -10)
        return TStep::Nothing;
    m_active = false;
    return TStep::Stop;
}

TUnlockDecision UnlockPrivateItemsDecision(bool PrivateHiddenForType, bool ModuleIsCurrent,
                                           bool ModuleIsLocked, bool ListHoldsPrivate)
{
    if (!PrivateHiddenForType && ModuleIsCurrent)
        return TUnlockDecision::Allow;
    // The export commands asked UnlockModule for a locked module that is not shown already.
    if (!ModuleIsCurrent && ModuleIsLocked)
        return TUnlockDecision::Allow;
    return ListHoldsPrivate ? TUnlockDecision::AskPassword : TUnlockDecision::Allow;
}

namespace {

const char *const JumpListWords[] = {"newtask",    "newtodo",    "newnote",
                                     "newcontact", "newmessage", "newpassword"};

bool isRemoteLink(const QString &lower)
{
    return lower.startsWith(QLatin1String("webcal://")) || lower.startsWith(QLatin1String("http://")) ||
           lower.startsWith(QLatin1String("https://"));
}

} // namespace

THandOverCommand ClassifyHandOver(const QString &Text, bool URLOfOpenDatabase, bool HasMailAccount)
{
    THandOverCommand c;
    const QString l = Text.toLower();
    if (l.contains(QLatin1String("/jumplist"))) {
        c.Kind = THandOverCommand::JumpList;
        for (const char *word : JumpListWords)
            if (l.contains(QLatin1String(word))) {
                c.Word = QLatin1String(word);
                break;
            }
        return c;
    }
    if (l.startsWith(QLatin1String("/mailto:"))) {
        if (HasMailAccount) {
            c.Kind = THandOverCommand::MailTo;
            c.Params = DropAttachmentParameters(Text.mid(8));
        }
        return c;
    }
    if (URLOfOpenDatabase) {
        c.Kind = THandOverCommand::ItemURL;
        return c;
    }
    const QString ext = QFileInfo(l).suffix();
    if (ext == QLatin1String("eml") && HasMailAccount)
        c.Kind = THandOverCommand::MessageFile;
    else if (isRemoteLink(l))
        c.Kind = THandOverCommand::None;
    else if (QStringList{"ics", "ical", "ifb", "icalendar", "vcs"}.contains(ext))
        c.Kind = THandOverCommand::CalendarFile;
    else if (ext == QLatin1String("vcf") || ext == QLatin1String("vcard"))
        c.Kind = THandOverCommand::ContactsFile;
    return c;
}

QString DropAttachmentParameters(const QString &MailTo)
{
    const qsizetype q = MailTo.indexOf(u'?');
    if (q < 0)
        return MailTo;
    QStringList kept;
    const QStringList params = MailTo.mid(q + 1).split(u'&');
    for (const QString &p : params) {
        const QString key = QUrl::fromPercentEncoding(p.section(u'=', 0, 0).toUtf8()).trimmed().toLower();
        if (!key.startsWith(QLatin1String("attach")))
            kept << p;
    }
    return kept.isEmpty() ? MailTo.left(q) : MailTo.left(q + 1) + kept.join(u'&');
}

QList<TJumpListTask> JumpListTasks(bool Connected, bool HasMailAccount)
{
    struct TRow
    {
        int Title;
        int Module;
        TItemType Type;
        const char *Word;
        bool NeedsAccount;
    };
    static const TRow rows[] = {
        {2220, 1, itTask, "newtask", false},      {2221, 2, itToDo, "newtodo", false},
        {2222, 3, itNote, "newnote", false},      {212, 4, itContact, "newcontact", false},
        {6200, 5, itMessage, "newmessage", true}, {16830, 6, itPassEntry, "newpassword", false},
    };
    QList<TJumpListTask> tasks;
    if (!Connected)
        return tasks;
    for (const TRow &r : rows)
        if (IsItemTypeEnabled(r.Type) && (!r.NeedsAccount || HasMailAccount))
            tasks.append({r.Title, r.Module, QLatin1String(r.Word)});
    return tasks;
}
