/*
 * Works out the to-do editor's decisions from plain values, keeping no state between calls. Some
 * functions depend on each other: NewPositionOf unpacks what BoardPositionCode packs,
 * CompletionTextOnExit uses CompletionValueOf to tell numbers from other text, and StatusChoiceOf
 * adds the custom entry to StatusStoreOf. Several results are small structs whose flags say
 * whether the value beside them counts, so the caller must test the flag first.
 */
#include "modules/todos/core/todo_editor_rules.h"

#include <cmath>

namespace ToDoEditor {

TNewPosition NewPositionOf(int Code)
{
    // Code -1 meets neither branch and returns the defaults, with both flags off.
    TNewPosition result;
    if (Code >= 0) {
        result.SetsIndex = true;
        result.Index = Code;
    } else if (Code <= -2) {
        // For example, code -12 gives v = 10: index 10 / 3 + 1 = 4 and, from the remainder 1,
        // completion 0.
        const int v = -2 - Code;
        result.SetsIndex = true;
        result.Index = v / 3 + 1;
        switch (v % 3) {
        case 1:
            result.SetsCompletion = true;
            result.Completion = 0;
            break;
        case 2:
            result.SetsCompletion = true;
            result.Completion = 100;
            break;
        default:
            break;
        }
    }
    return result;
}

int BoardPositionCode(int Column, int Cards)
{
    // Column must stay within 0 to 2, since it is the remainder NewPositionOf reads back: column 1
    // with 3 cards gives -12, while a column 3 would read as column 0 with one card more.
    return -2 - Column - 3 * Cards;
}

int CompletionValueOf(const QString &Text)
{
    QString number = Text;
    const int percent = number.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        number.remove(percent, 1);
    bool ok = false;
    // Spaces around the number are allowed, so "50 %" gives 50; empty text fails to convert and
    // gives -1.
    const int value = number.trimmed().toInt(&ok);
    return ok ? value : -1;
}

QString CompletionTextOnExit(const QString &Text)
{
    const int value = CompletionValueOf(Text);
    // Comparing with the number written back lets through only its plain form: "50" becomes "50%",
    // while "50%", " 50" and "050" stay as they are, so leaving the box twice adds just one sign.
    if (value >= 0 && Text == QString::number(value))
        return Text + QLatin1Char('%');
    return Text;
}

QString CompletionToggled(const QString &Text)
{
    return Text == QLatin1String("100%") ? QStringLiteral("0") : QStringLiteral("100%");
}

QString CompletionTextOf(int Completion, const QString &NoneText)
{
    return Completion < 0 ? NoneText : QString::number(Completion);
}

TTabPlace TabTarget(const TTabState &State)
{
    if (!State.Back) {
        switch (State.Focus) {
        case TTabPlace::MoreOptBtn:
            return State.TemplateCanFocus ? TTabPlace::Other : TTabPlace::TitleEd;
        case TTabPlace::ReadOnlyCB:
            return TTabPlace::TitleEd;
        case TTabPlace::TitleEd:
            return TTabPlace::TextMem;
        default:
            return TTabPlace::Other;
        }
    }
    switch (State.Focus) {
    case TTabPlace::OKBtn:
        return State.NotesCanFocus ? TTabPlace::TextMem : TTabPlace::Other;
    case TTabPlace::DateDTP:
        return TTabPlace::RelatedBtn;
    case TTabPlace::TextMem:
        return TTabPlace::TitleEd;
    case TTabPlace::TitleEd:
        return State.ReadOnlyCanFocus ? TTabPlace::ReadOnlyCB : TTabPlace::MoreOptBtn;
    default:
        return TTabPlace::Other;
    }
}

TStatusEntries StatusEntriesOf(quint64 RememberedMask, int UserCount, bool ToDoIsCustom, bool MultiUserServer,
                               bool NetworkReadOnly)
{
    TStatusEntries result;
    // A mask of 0 or one with all 64 bits set does not count as a remembered custom access. A
    // to-do that is custom already gets the entry whatever the mask and the user count.
    const bool remembered = RememberedMask != 0 && RememberedMask != ~quint64(0);
    result.Custom = ToDoIsCustom || (remembered && UserCount > 1);
    result.ChangeAccess = MultiUserServer && !NetworkReadOnly;
    return result;
}

TStatusStore StatusStoreOf(int Entry)
{
    TStatusStore result;
    // The custom entry leaves SetsStatus off, so the 0 in Status must not be read as public then.
    if (Entry == StatusPublic || Entry == StatusPrivate) {
        result.SetsStatus = true;
        result.Status = Entry;
    }
    return result;
}

TStatusStore StatusChoiceOf(int Entry)
{
    TStatusStore result = StatusStoreOf(Entry);
    result.GivesRememberedMask = Entry == StatusCustom;
    return result;
}

TParentCaption ParentCaptionOf(const TParentInput &In)
{
    TParentCaption result;
    if (In.HasParent) {
        if (In.ParentFound && In.ParentList == In.SelectedList) {
            result.ShowsTitle = true;
            result.Text = 0;
        } else {
            result.Text = ParentNoneText;
            result.DropsParent = true;
        }
        return result;
    }
    result.Text = In.Stored ? ParentNoneText : ParentChooseText;
    return result;
}

QStringList TemplateLinesOf(const TTemplateValues &Values)
{
    // Days are doubles, so the minutes are rounded, not cut: 0.375 days give 540 even if the
    // subtraction falls slightly short.
    const auto minutes = [](double Days) { return QString::number(qint64(std::llround(Days * 1440.0))); };
    const auto flag = [](bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); };
    // A value is one line: the title's breaks go, the notes' become the template's "<br>".
    QString text = Values.TextHTML;
    // The pair goes first; otherwise a "\r\n" would turn into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    text.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    QString title = Values.TitleHTML;
    title.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    QStringList lines;
    lines << QStringLiteral("Title=") + title << QStringLiteral("Text=") + text
          << QStringLiteral("Priority=") + QString::number(Values.Priority);
    if (Values.Status == StatusPublic || Values.Status == StatusPrivate)
        lines << QStringLiteral("Status=") + QString::number(Values.Status);
    lines << QStringLiteral("StatusReadOnly=") + flag(Values.StatusReadOnly)
          << QStringLiteral("Location=") + Values.Location
          << QStringLiteral("Category=") + QString::number(Values.Category)
          << QStringLiteral("Completion=") + QString::number(Values.Completion);
    // With Today 45000, Start 45000.375 and End 45000.5 the lines are StartTime=540 and
    // Duration=180; without the start there is only EndTime=720.
    if (Values.Start != 0) {
        lines << QStringLiteral("StartTime=") + minutes(Values.Start - Values.Today);
        if (Values.End != 0)
            lines << QStringLiteral("Duration=") + minutes(Values.End - Values.Start);
    } else if (Values.End != 0) {
        lines << QStringLiteral("EndTime=") + minutes(Values.End - Values.Today);
    }
    lines << QStringLiteral("ShowInCalendar=") + flag(Values.ShowInSchedule)
          << QStringLiteral("Floating=") + flag(Values.Floating);
    if (Values.idList > 0)
        lines << QStringLiteral("idList=") + QString::number(Values.idList)
              << QStringLiteral("idParent=") + QString::number(Values.idParent);
    lines << QStringLiteral("Tags=") + Values.Tags;
    return lines;
}

} // namespace ToDoEditor
