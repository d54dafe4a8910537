/*
 * Computes the attachment manager's decisions from plain values; nothing is kept between calls,
 * and only MergeAttachmentReload writes to an argument. For the search and the extension, a file
 * name is first cut to its last part, so a full path and a bare name match alike. Both status
 * functions fetch a language text and let FormatLangText fill its markers, so their values must be
 * listed in the order of the markers in that text.
 */
#include "modules/message/att_man_logic.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"
#include "items/core/attachments.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int txtItemsStatus = 7207;
constexpr int txtFilesStatus = 7208;

QString BaseName(const QString &FileName)
{
    QString name = FileName;
    // With one kind of separator a single section call serves both path styles; a name without any
    // separator comes back whole.
    name.replace(u'\\', u'/');
    return name.section(u'/', -1);
}

} // namespace

bool IsInlineMessagePart(const TAttachment &Attachment)
{
    return !Attachment.CID().isEmpty() && ItemTypeOfID(Attachment.idParent()) == itMessage;
}

QString AttachmentExtensionEntry(const QString &FileName)
{
    // The folder goes first so that its dots don't count: "v1.2/readme" gives "", while
    // "docs/a.tar.gz" gives ".GZ".
    const QString base = BaseName(FileName);
    const int dot = base.lastIndexOf(u'.');
    return dot >= 0 ? base.mid(dot).toUpper() : QString();
}

bool ItemPassesFilter(TItemType Type, const QString &Subject, int Module, const QString &Search)
{
    if (!ModuleItemTypes(Module).contains(Type))
        return false;
    return Search.isEmpty() || Subject.toUpper().contains(Search.toUpper());
}

bool FilePassesFilter(const QString &FileName, const QString &Search, const QString &Extension)
{
    if (!Search.isEmpty() && !BaseName(FileName).toUpper().contains(Search.toUpper()))
        return false;
    // Only the file's side is upper-cased here, so the caller must pass an entry as
    // AttachmentExtensionEntry builds it: ".PDF" matches "a.pdf", ".pdf" matches nothing.
    return Extension.isEmpty() || AttachmentExtensionEntry(FileName) == Extension;
}

QString FormatLangText(QString Text, const QStringList &Values)
{
    int from = 0;
    for (const QString &value : Values) {
        const int d = Text.indexOf(QStringLiteral("%d"), from);
        const int s = Text.indexOf(QStringLiteral("%s"), from);
        int at = d < 0 ? s : (s < 0 ? d : std::min(d, s));
        if (at < 0)
            break;
        Text.replace(at, 2, value);
        // The next search starts behind the inserted value, so a "%s" inside a file name or number
        // text is never taken for a marker. Values left over are dropped, and markers left over
        // stay in the text.
        from = at + int(value.size());
    }
    return Text;
}

QString ItemsStatusText(int SelectedItems, int FilesShown, int AllFiles, int ItemsShown)
{
    if (SelectedItems > 0)
        return FormatLangText(LangText(txtItemsStatus),
                              {QString::number(FilesShown), QString::number(SelectedItems)});
    return FormatLangText(LangText(txtItemsStatus), {QString::number(AllFiles), QString::number(ItemsShown)});
}

QString FilesStatusText(qint64 TotalSize, int Count)
{
    return FormatLangText(LangText(txtFilesStatus), {FormatByteSize(TotalSize), QString::number(Count)});
}

bool MergeAttachmentReload(TAttachmentList &List, const TAttachmentList &Changed, const QStringList &Deleted)
{
    bool changed = false;
    for (int i = 0; i < Changed.Count(); ++i) {
        const TAttachment &source = *Changed.Get(i);
        if (IsInlineMessagePart(source))
            continue;
        TAttachment *target = List.FindItem(source.idAttachment());
        if (!target)
            target = List.AddNew();
        target->Assign(source, true);
        target->SetidParent(source.idParent());
        target->SetLastChanged(source.LastChanged());
        changed = true;
    }
    // Deletions run last, so an id that is both changed and deleted ends up removed.
    for (const QString &id : Deleted) {
        bool ok = false;
        const int at = List.IndexOfItem(id.toLongLong(&ok));
        // An unreadable id converts to 0, so ok has to be tested as well as the position.
        if (ok && at >= 0) {
            List.Delete(at);
            changed = true;
        }
    }
    return changed;
}

bool CanMoveFilesTo(const TMoveItemFacts &Target, const std::vector<TMoveItemFacts> &Sources)
{
    if (Target.idItem == 0 || Target.ReadOnly || Target.Type == itMessage || Sources.empty())
        return false;
    // One unsuitable source refuses the whole move.
    for (const TMoveItemFacts &source : Sources)
        if (source.idItem == Target.idItem || source.ReadOnly)
            return false;
    return true;
}

TFileCommandStates FileCommandStates(const QStringList &SelectedNames, bool HasFocusedRow)
{
    TFileCommandStates s;
    // all_of is true for an empty range; without the first test an empty selection would show the
    // decrypt command.
    const bool allPgp = !SelectedNames.isEmpty() &&
                        std::all_of(SelectedNames.begin(), SelectedNames.end(), [](const QString &n) {
                            return n.endsWith(QStringLiteral(".pgp"), Qt::CaseInsensitive);
                        });
    s.OpenVisible = !allPgp;
    s.OpenEnabled = HasFocusedRow;
    s.DecrVisible = allPgp;
    // One name without a path separator is enough, even when the others are links.
    s.SaveAsEnabled = std::any_of(SelectedNames.begin(), SelectedNames.end(),
                                  [](const QString &n) { return !n.contains(u'/') && !n.contains(u'\\'); });
    return s;
}

bool CanAddFilesTo(int SelectedItems, TItemType Type, bool ReadOnly)
{
    return SelectedItems == 1 && Type != itMessage && !ReadOnly;
}
