/*
 * Keeps dependent controls of several options pages in step with each other: format pictures with
 * their previews, start with end of work, a box with the controls or the number it governs. The
 * constructor wires the signals, and AfterLoad runs some of the handlers once so that the enabled
 * states fit the loaded values. Handlers that change another control's value, or speak to the
 * user, stop while the page reports updating(). Two actions do not wait for OK: deleting the
 * stored versions and switching off the trash notice.
 */
#include "options/dialog/options_format_pages.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/message_dialog.h"
#include "items/core/trash.h"
#include "options/dialog/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <utility>

namespace {

enum : int { txtClearVersions = 2638, txtConfirmCaption = 82, txtTrashHidden = 1561 };

// The trash module's entry in the module list.
constexpr int TrashModuleEntry = 7;

// The controls each Today box enables, and its button that needs the database.
struct TTodayGroup
{
    const char *Box;
    // Unused places are null and are skipped, so a group may have fewer than three controls.
    const char *Controls[3];
    const char *Button;
};
// The position in this table is the group number that the constructor and AfterLoad hand to
// TodayGroupClick.
const TTodayGroup TodayGroups[] = {
    {"TodayTaskCB", {"TodayTasksPrevUD", "TodayTasksPriorUD", "TodayTasksHideComplCB"}, "CategoriesBtn"},
    {"ToDayToDoCB", {"TodayToDosPrevUD", "TodayDueDateCB", "TodayToDosHideComplCB"}, "ToDosCategoriesBtn"},
    {"ToDayMailCB", {nullptr, nullptr, nullptr}, "FoldersBtn"},
};

// Days kept, versions kept: what checking a box with nothing set gives.
constexpr int PrevVerDaysOn = 90;
constexpr int PrevVerStepsOn = 100;

// The box and the number of one of the previous-versions limits: days or versions.
std::pair<QCheckBox *, QSpinBox *> prevVerPair(const TPageControls &c, bool days)
{
    // Either pointer may be null when the page lacks the control; the callers test both before
    // use.
    return {c.find<QCheckBox>(days ? "PrevVerDaysCB" : "PrevVerStepsCB"),
            c.find<QSpinBox>(days ? "PrevVerDaysUD" : "PrevVerStepsUD")};
}

} // namespace

QString PreviewDateFormat(const QString &format)
{
    if (format.contains(QLatin1String("yyyy")))
        return format;
    // "dd.MM.yy" has its first "yy" at 6 and becomes "dd.MM.yyyy". Without a "yy" the search gives
    // -1, which is raised to 0, so the insertion lands at the start.
    QString result = format;
    return result.insert(qMax(0, format.indexOf(QLatin1String("yy"))), QLatin1String("yy"));
}

QString FormatTimeByLocale(const QString &format, const QTime &time, const QLocale &locale)
{
    // Hour 0 counts as morning and hour 12 as afternoon, in line with AM and PM.
    const bool morning = time.hour() < 12;
    const QString own = morning ? locale.amText() : locale.pmText();
    // "AP" makes the hours count to 12 and shows the locale's designator; where the locale has
    // none, a mark stands beside it that the invariant designator replaces afterwards.
    constexpr QChar mark(0x0001);
    QString picture = format;
    picture.replace(QLatin1String("tt"), own.isEmpty() ? QStringLiteral("'\u0001'AP") : QStringLiteral("AP"));
    // In an English locale "h:mm tt" becomes "h:mm AP", and 15:05 reads "3:05 PM". Where the
    // designator is empty, the quoted mark passes through as literal text and is then exchanged
    // for "PM".
    QString text = locale.toString(time, picture);
    if (own.isEmpty())
        text.replace(mark, morning ? QLocale::c().amText() : QLocale::c().pmText());
    return text.left(255);
}

// Controls that are not found are passed over, so the page may lack some of them. The TodayGroups
// loop captures the group by value, since the loop variable is gone when the click comes.
TFormatPagesBehaviour::TFormatPagesBehaviour(TOptionsPageContext &ctx) : m_c(ctx)
{
    // At 0 an up-down of the previous versions shows nothing.
    for (const char *name : {"PrevVerDaysUD", "PrevVerStepsUD"})
        if (auto *number = m_c.find<QSpinBox>(name))
            number->setSpecialValueText(QStringLiteral(" "));
    for (const char *name : {"DatePreviewEd", "TimePreviewEd"})
        if (auto *preview = m_c.find<QLineEdit>(name))
            preview->setReadOnly(true);
    if (auto *date = m_c.find<QComboBox>("DateFormatCB"))
        connect(date, &QComboBox::currentTextChanged, this, [this] { DateFormatCBChange(); });
    if (auto *time = m_c.find<QComboBox>("TimeFormatCB"))
        connect(time, &QComboBox::currentTextChanged, this, [this] { TimeFormatCBChange(); });
    m_c.onClicked("SysFormatsCB", this, [this] { SysFormatsCBClick(); });
    if (auto *start = m_c.find<QTimeEdit>("WorkStartDTP"))
        connect(start, &QTimeEdit::timeChanged, this, [this] { WorkStartDTPChange(); });
    if (auto *end = m_c.find<QTimeEdit>("WorkEndDTP"))
        connect(end, &QTimeEdit::timeChanged, this, [this] { WorkEndDTPChange(); });
    for (int group = 0; group < int(std::size(TodayGroups)); ++group)
        m_c.onClicked(TodayGroups[group].Box, this, [this, group] { TodayGroupClick(group); });
    m_c.onClicked("PrevVerDaysCB", this, [this] { PrevVerBoxClick(true); });
    m_c.onClicked("PrevVerStepsCB", this, [this] { PrevVerBoxClick(false); });
    if (auto *days = m_c.find<QSpinBox>("PrevVerDaysUD"))
        connect(days, &QSpinBox::valueChanged, this, [this] { PrevVerEdChange(true); });
    if (auto *steps = m_c.find<QSpinBox>("PrevVerStepsUD"))
        connect(steps, &QSpinBox::valueChanged, this, [this] { PrevVerEdChange(false); });
    m_c.onClicked("PrevVerDelBtn", this, [this] { PrevVerDelBtnClick(); });
    if (auto *modules = m_c.find<QListWidget>("ModulesCBL"))
        connect(modules, &QListWidget::itemChanged, this,
                [this](QListWidgetItem *item) { ModulesCBLClick(item); });
}

// Setting a control to the value it already has sends no signal, so the handlers are called by
// hand here to bring previews and enabled states into line with what was loaded.
void TFormatPagesBehaviour::AfterLoad()
{
    DateFormatCBChange();
    TimeFormatCBChange();
    SysFormatsCBClick();
    for (int group = 0; group < int(std::size(TodayGroups)); ++group)
        TodayGroupClick(group);
    // The button needs an open database with at least one stored version; the null test must come
    // before the count.
    if (auto *del = m_c.find<QPushButton>("PrevVerDelBtn"))
        del->setEnabled(m_c.database() && CountHistoryVersions(m_c.database()) > 0);
}

void TFormatPagesBehaviour::DateFormatCBChange()
{
    auto *date = m_c.find<QComboBox>("DateFormatCB");
    auto *preview = m_c.find<QLineEdit>("DatePreviewEd");
    if (!date || !preview)
        return;
    preview->setText(QLocale().toString(Now().date(), PreviewDateFormat(date->currentText())));
    m_c.changed();
}

void TFormatPagesBehaviour::TimeFormatCBChange()
{
    auto *time = m_c.find<QComboBox>("TimeFormatCB");
    auto *preview = m_c.find<QLineEdit>("TimePreviewEd");
    if (!time || !preview)
        return;
    preview->setText(FormatTimeByLocale(time->currentText(), Now().time(), QLocale()));
    m_c.changed();
}

void TFormatPagesBehaviour::SysFormatsCBClick()
{
    auto *system = m_c.find<QCheckBox>("SysFormatsCB");
    if (!system)
        return;
    // With the system formats chosen, both the pictures and their previews are greyed, though
    // their texts stay as they are.
    for (const char *name : {"DateFormatCB", "TimeFormatCB", "DatePreviewEd", "TimePreviewEd"})
        if (auto *w = m_c.find<QWidget>(name))
            w->setEnabled(!system->isChecked());
    m_c.changed();
}

void TFormatPagesBehaviour::WorkStartDTPChange()
{
    if (m_c.updating())
        return;
    auto *start = m_c.find<QTimeEdit>("WorkStartDTP");
    auto *end = m_c.find<QTimeEdit>("WorkEndDTP");
    // The other end is pulled along instead of refusing the input: with 09:00 to 17:00, a start of
    // 18:00 moves the end to 18:00. That runs WorkEndDTPChange, which finds the two equal and
    // moves nothing, so the handlers do not chase each other.
    if (start && end && start->time() > end->time())
        end->setTime(start->time());
    m_c.changed();
}

void TFormatPagesBehaviour::WorkEndDTPChange()
{
    if (m_c.updating())
        return;
    auto *start = m_c.find<QTimeEdit>("WorkStartDTP");
    auto *end = m_c.find<QTimeEdit>("WorkEndDTP");
    // The mirror case: with 09:00 to 17:00, an end of 08:00 moves the start to 08:00.
    if (start && end && end->time() < start->time())
        start->setTime(end->time());
    m_c.changed();
}

void TFormatPagesBehaviour::TodayGroupClick(int group)
{
    const TTodayGroup &g = TodayGroups[group];
    auto *box = m_c.find<QCheckBox>(g.Box);
    if (!box)
        return;
    for (const char *name : g.Controls)
        if (name)
            if (auto *w = m_c.find<QWidget>(name))
                w->setEnabled(box->isChecked());
    // This button needs an open database besides the checked box, so it is handled apart from the
    // group's other controls.
    if (auto *button = m_c.find<QWidget>(g.Button))
        button->setEnabled(box->isChecked() && m_c.context().DatabaseOpen);
    m_c.changed();
}

void TFormatPagesBehaviour::PrevVerBoxClick(bool days)
{
    if (m_c.updating())
        return;
    const auto [box, number] = prevVerPair(m_c, days);
    if (!box || !number)
        return;
    // Number 0 stands for an unchecked box. Checking a box at 0 puts in 90 days or 100 versions,
    // while a number already set is kept. The new value runs PrevVerEdChange, which sets the box
    // to the state it already has.
    if (!box->isChecked())
        number->setValue(0);
    else if (number->value() == 0)
        number->setValue(days ? PrevVerDaysOn : PrevVerStepsOn);
    m_c.changed();
}

void TFormatPagesBehaviour::PrevVerEdChange(bool days)
{
    if (m_c.updating())
        return;
    const auto [box, number] = prevVerPair(m_c, days);
    if (!box || !number)
        return;
    {
        // The box follows the number: 0 unchecks it, anything above checks it. Its signals are
        // held back so that the change does not come round as another box event.
        const QSignalBlocker block(box);
        box->setChecked(number->value() > 0);
    }
    m_c.changed();
}

void TFormatPagesBehaviour::PrevVerDelBtnClick()
{
    TDB *db = m_c.database();
    auto *del = m_c.find<QPushButton>("PrevVerDelBtn");
    if (!db || !del)
        return;
    const QString text = LangText(txtClearVersions);
    const QString caption = LangText(txtConfirmCaption);
    const unsigned flags = MB_YESNO | MB_ICONQUESTION;
    // OptionsMessageBox, when set, answers in place of the real message window.
    const int answer = OptionsMessageBox ? OptionsMessageBox(m_c.dialog(), text, caption, flags)
                                         : ShowWindowMessageBox(m_c.dialog(), text, caption, flags);
    if (answer != IDYES)
        return;
    // Days and count 0: every stored version goes, before OK.
    PruneItemHistory(db, 0, 0);
    // Nothing is left to delete, so the button goes grey as AfterLoad would set it.
    del->setEnabled(false);
}

void TFormatPagesBehaviour::ModulesCBLClick(QListWidgetItem *item)
{
    // Goes on only when the trash entry has just been unchecked and the notice is still wanted.
    // Entries are told apart by their user data, not by their row, so the order of the list does
    // not matter.
    if (m_c.updating() || !item || item->data(Qt::UserRole).toInt() != TrashModuleEntry ||
        item->checkState() == Qt::Checked || !Settings::Trash.InvMessage)
        return;
    bool show = true;
    ShowMessageDialogCheck(LangText(txtTrashHidden), show, false, 0);
    // The answer is kept at once, whether or not the options are confirmed with OK.
    Settings::Trash.InvMessage = show;
}
