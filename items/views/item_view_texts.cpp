#include "items/views/item_view_texts.h"

#include "items/data/attachment_files.h"
#include "items/modules/base_task.h"
#include "items/modules/contacts.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "app/utils/text_utils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int PlainNotesMaxLength = 255;

QString rawNotes(TQRVLItem &Item)
{
    switch (ItemTypeOfID(Item.idItem())) {
    case itContact:
    case itContGroup:
        if (auto *contact = dynamic_cast<TContact *>(&Item))
            return contact->NotesHTML();
        break;
    case itNote:
        if (auto *note = dynamic_cast<TNote *>(&Item)) {
            note->LoadTabs(false);
            QString text;
            for (int i = 0; i < note->Tabs().Count(); ++i)
                text += u' ' + note->Tabs().Items(i)->Text();
            return text;
        }
        break;
    case itTask:
    case itToDo:
        if (auto *task = dynamic_cast<TBaseTask *>(&Item))
            return task->TextHTML();
        break;
    case itMessage:
        if (MessageTextServices().BodyText)
            return MessageTextServices().BodyText(Item);
        break;
    case itPassEntry:
        if (auto *entry = dynamic_cast<TPassEntry *>(&Item))
            return entry->NotesHTML();
        break;
    default:
        break;
    }
    return QString();
}

} // namespace

bool FindColumnCaption(std::span<const TColumnCaption> Captions, qint32 idField, QString &Text)
{
    for (const TColumnCaption &caption : Captions)
        if (caption.idField == idField) {
            Text = LangText(caption.Text);
            if (caption.StripAccelerator)
                if (const qsizetype amp = Text.indexOf(u'&'); amp >= 0)
                    Text.remove(amp, 1);
            return true;
        }
    return false;
}

bool HasTimeOfDay(TDateTime Value)
{
    // To the millisecond, as times are stored: a fraction that rounds to a whole day is midnight.
    return std::llround((Value - std::floor(Value)) * 86400000.0) % 86400000 != 0;
}

QString ViewDateTimeText(TDateTime Value)
{
    QString text = FormatDateTimePicture(ProgramShortDateFormat(), Value);
    if (HasTimeOfDay(Value))
        text += u' ' + FormatDateTimePicture(ProgramShortTimeFormat(), Value);
    return text;
}

QString ViewDateTimeTextOrEmpty(TDateTime Value)
{
    return Value == 0 ? QString() : ViewDateTimeText(Value);
}

QString WithDayName(const QString &Text, TDateTime Day, bool Export)
{
    if (Export || ProgramShortDateFormat().contains(QLatin1String("ddd")))
        return Text;
    return FormatDateTimePicture(QStringLiteral("ddd, "), Day) + Text;
}

bool HasFolderPart(const QString &FileName)
{
    // Linked files keep the path they were linked with, which may come from either kind of system.
    return FileName.contains(u'/') || FileName.contains(u'\\');
}

QString FileExtensionText(const QString &FileName)
{
    const qsizetype segment = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot < segment ? QString() : FileName.mid(dot + 1).toUpper();
}

QString CidLinkFileName(const QString &Name)
{
    QString cid;
    QString fileName;
    SplitAttachmentColumnText(Name, cid, fileName);
    return fileName;
}

TMessageTextServices &MessageTextServices()
{
    static TMessageTextServices services;
    return services;
}

QString ItemPlainNotes(TQRVLItem &Item)
{
    const QString raw = rawNotes(Item);
    if (raw.isEmpty())
        return raw;
    QString text = TagTextToPlainText(raw).trimmed();
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return EllipsizeText(text, PlainNotesMaxLength);
}
