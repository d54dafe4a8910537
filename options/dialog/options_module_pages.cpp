/*
 * Fills the controls of the module pages, connects their signals and stores the choices that need
 * translating first. The constructor finds controls by name and connects them; AfterLoad() then
 * fills the lists and calls some of the click handlers itself, so that enabled states match the
 * loaded values. Edits without a control of their own wait in dynamic properties of the dialog,
 * and m_c.changed() is how a handler enables Apply. FillTranslationLanguages() sets
 * m_languagesShown, without which AfterApply() leaves the translation settings alone.
 * FillWeatherLocations() runs after loading and again after applying.
 */
#include "options/dialog/options_module_pages.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/control_routines.h"
#include "mail/model/spam_filter.h"
#include "options/dialog/options_page_hooks.h"
#include "options/dialog/options_page_tools.h"
#include "options/dialog/options_weather_page.h"
#include "options/setup/today_settings_dialogs.h"
#include "ui/common/category_picker.h"
#include "ui/common/rem_before_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// A missing button counts as unchecked, so handlers also work on a dialog that lacks the control.
bool mpChecked(const QAbstractButton *button)
{
    return button && button->isChecked();
}

void mpEnable(QWidget *widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

// The reminder choices as plain text lines: 2 pixels in, grey while the box is disabled, the
// entry under the mouse or keys framed in the selection colour.
class TReminderEntryDelegate : public QStyledItemDelegate
{
public:
    explicit TReminderEntryDelegate(QComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPalette &palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, palette.brush(QPalette::Base));
        // The combo is asked at paint time, so the text turns grey without the delegate being told
        // that the box was disabled.
        painter->setPen(
            palette.color(m_combo->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            painter->setPen(palette.color(QPalette::Highlight));
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size; the
            // shrink keeps the frame inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Keeps at least 6 pixels beyond the font height: a 14-pixel font gives a row of 20 or
        // more.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 6));
        return size;
    }

private:
    QComboBox *m_combo;
};

// The name part of a weather place entry ("name=lat;lng").
QString mpPlaceName(const QString &entry)
{
    const qsizetype at = entry.indexOf(u'=');
    return at < 0 ? entry : entry.left(at);
}

} // namespace

TModulePagesBehaviour::TModulePagesBehaviour(TOptionsPageContext &ctx) : m_c(ctx)
{
    if (auto *combo = m_c.find<QComboBox>("TasksDefReminderCB")) {
        // The combo does not take ownership of a delegate set on it; being its parent does, so
        // both go together.
        combo->setItemDelegate(new TReminderEntryDelegate(combo));
        // activated comes from the user's choice alone, so the setCurrentIndex() calls in the
        // handler do not open the question again.
        connect(combo, &QComboBox::activated, this, &TModulePagesBehaviour::TasksDefReminderCBClick);
    }
    for (const char *edit : {"NotesFontEd", "MailFontEd"}) {
        // The button name is derived from the edit's: "NotesFontEd" loses its last two letters and
        // becomes "NotesFontBtn". Renaming one control without the other leaves the button
        // unconnected.
        const QByteArray button = QByteArray(edit).chopped(2) + "Btn";
        auto *fontEdit = m_c.find<QLineEdit>(edit);
        if (auto *fontButton = m_c.find<QAbstractButton>(button.constData()); fontButton && fontEdit)
            connect(fontButton, &QAbstractButton::clicked, this,
                    [this, fontEdit] { FontBtnClick(fontEdit); });
    }
    // -1 never marks as read; 0 minutes save no draft.
    new TBoxNumberPair(this, m_c, "MailMarkReadCB", "MailMarkRead", -1);
    new TBoxNumberPair(this, m_c, "MailAutosaveCB", "MailAutosave", 0);
    m_c.onToggled("MailSendImmCB", this, &TModulePagesBehaviour::MailSendImmCBClick);
    m_c.onClicked("MailKeywordsBtn", this, &TModulePagesBehaviour::MailKeywordsBtnClick);
    m_c.onClicked("MailPlayBtn", this, &TModulePagesBehaviour::MailPlayBtnClick);
    m_c.onClicked("MailSoundBrowseBtn", this, &TModulePagesBehaviour::MailSoundBrowseBtnClick);
    m_c.onToggled("MailTransEnabledCB", this, &TModulePagesBehaviour::MailTransEnabledCBClick);
    if (auto *list = m_c.find<QListWidget>("MailTransNeverLB")) {
        // Several languages can be selected at once; the remove handler therefore walks through
        // the whole list.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemSelectionChanged, this,
                &TModulePagesBehaviour::MailTransNeverLBClick);
    }
    if (auto *button = m_c.find<QAbstractButton>("MailTransNeverRemoveBtn"))
        connect(button, &QAbstractButton::clicked, this,
                &TModulePagesBehaviour::MailTransNeverRemoveBtnClick);
    m_c.onClicked("SpamResetBtn", this, &TModulePagesBehaviour::SpamResetBtnClick);
    if (auto *button = m_c.find<QAbstractButton>("CategoriesBtn"))
        connect(button, &QAbstractButton::clicked, this,
                [this] { CategoriesBtnClick("FTodayTaskCategories"); });
    if (auto *button = m_c.find<QAbstractButton>("ToDosCategoriesBtn"))
        connect(button, &QAbstractButton::clicked, this,
                [this] { CategoriesBtnClick("FTodayToDoCategories"); });
    m_c.onClicked("FoldersBtn", this, &TModulePagesBehaviour::FoldersBtnClick);
    m_c.onClicked("GoogleMeetingUnauthBtn", this, &TModulePagesBehaviour::GoogleMeetingUnauthBtnClick);
}

void TModulePagesBehaviour::AfterLoad()
{
    const TBusyFlag busy(m_busy);
    TasksDefReminderCBDropDown();
    MailSendImmCBClick();
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the page is merely not showing, and the label would vanish with it.
    if (auto *panel = m_c.find<QWidget>("MailNotifSysPan"); panel && panel->isHidden())
        if (auto *label = m_c.find<QWidget>("MailSound3Lbl"))
            label->hide();
    FillTranslationLanguages();
    MailTransEnabledCBClick();
    // Without a database there is no spam filter to reset.
    if (auto *button = m_c.find<QWidget>("SpamResetBtn"))
        button->setVisible(m_c.database() != nullptr);
    UpdateGoogleMeetPage();
    FillWeatherLocations();
}

void TModulePagesBehaviour::AfterApply()
{
    auto *languages = m_c.find<QComboBox>("MailTransLangCB");
    auto *never = m_c.find<QListWidget>("MailTransNeverLB");
    // When no languages were offered, the two controls are empty, and storing them would wipe the
    // user's saved choices.
    if (m_languagesShown && languages && never) {
        const QString interfaceCode =
            OptionsPageHooks().InterfaceLanguageCode ? OptionsPageHooks().InterfaceLanguageCode() : QString();
        // The interface language is stored as an empty string, so the setting follows a later
        // change of the interface language. FillTranslationLanguages() turns the empty string back
        // into that code.
        const QString chosen = languages->currentData().toString();
        Settings::Mail.TranslationLanguage =
            chosen.compare(interfaceCode, Qt::CaseInsensitive) == 0 ? QString() : chosen;
        QStringList codes;
        for (int i = 0; i < never->count(); ++i)
            codes << never->item(i)->data(Qt::UserRole).toString();
        Settings::Mail.TranslationNever = codes.join(u',');
    }
    FillWeatherLocations();
}

void TModulePagesBehaviour::TasksDefReminderCBClick(int index)
{
    // The last entry of the box opens the question for another lead time; the other entries need
    // no work here.
    auto *combo = m_c.find<QComboBox>("TasksDefReminderCB");
    if (!combo || index != combo->count() - 1)
        return;
    // The dialog works in days, the setting in minutes. A negative setting starts the dialog at 0.
    double lead = std::max(Settings::Tasks.DefaultReminderMinutesBefore, 0) / qrvl::MinutesPerDay;
    TDateTime fixed = 0;
    if (!AskReminderLeadTime(m_c.dialog(), lead, 0, fixed, false)) {
        // Cancelling must not leave the box on the last entry, which is a command and not a time,
        // so the first entry is chosen. That may differ from the earlier choice, hence the change
        // report.
        combo->setCurrentIndex(0);
        m_c.changed();
        return;
    }
    const QString text = DurationToText(lead, false);
    int found = combo->findText(text);
    // A match on the last entry itself does not count as a time. The new text goes in just before
    // it, which keeps that entry last as the test at the top requires; with 6 entries the new one
    // gets index 5 and the command moves to 6. Its data is the lead in seconds.
    if (found < 0 || found == combo->count() - 1) {
        found = combo->count() - 1;
        combo->insertItem(found, text, qint64(std::llround(lead * qrvl::SecondsPerDay)));
        TasksDefReminderCBDropDown();
    }
    combo->setCurrentIndex(found);
    m_c.changed();
}

// Widens the popup for long entries. In a box 100 pixels wide, a text of 90 needs 105 and sets the
// width to 115; a following text of 98 needs 113 and changes nothing. The result is capped at
// twice the box, here 200. Must run again after an entry is added.
void TModulePagesBehaviour::TasksDefReminderCBDropDown()
{
    auto *combo = m_c.find<QComboBox>("TasksDefReminderCB");
    if (!combo)
        return;
    const QFontMetrics metrics(combo->font());
    int width = combo->width();
    for (int i = 0; i < combo->count(); ++i) {
        const int textWidth = metrics.horizontalAdvance(combo->itemText(i));
        if (textWidth + 15 > width)
            width = textWidth + 25;
    }
    combo->view()->setMinimumWidth(std::min(width, 2 * combo->width()));
}

void TModulePagesBehaviour::FontBtnClick(QLineEdit *edit)
{
    if (!OptionsPageHooks().ChooseFont)
        return;
    // The edit's own font carries the choice from one click to the next; the text is just a
    // caption made from it, such as "Arial 10".
    QFont font = edit->font();
    if (!OptionsPageHooks().ChooseFont(m_c.dialog(), font))
        return;
    edit->setFont(font);
    edit->setText(font.family() + u' ' + QString::number(font.pointSize()));
    m_c.changed();
}

// Sending at once leaves nothing to send on exit, so that box is cleared and disabled. Turning
// immediate sending off enables it again but does not restore its check mark.
void TModulePagesBehaviour::MailSendImmCBClick()
{
    const bool immediately = mpChecked(m_c.find<QAbstractButton>("MailSendImmCB"));
    if (auto *onExit = m_c.find<QAbstractButton>("MailSendAllOnExitCB")) {
        onExit->setEnabled(!immediately);
        if (immediately)
            onExit->setChecked(false);
    }
    m_c.changed();
}

void TModulePagesBehaviour::MailKeywordsBtnClick()
{
    QWidget *dialog = m_c.dialog();
    QStringList keywords = dialog->property("FAttachmentKeywords").toStringList();
    // The keyword list is stored by OK with the other settings; editing it enables nothing.
    if (EditKeywords(dialog, keywords))
        dialog->setProperty("FAttachmentKeywords", keywords);
}

void TModulePagesBehaviour::MailPlayBtnClick()
{
    auto *edit = m_c.find<QLineEdit>("MailSoundFileEd");
    if (!edit)
        return;
    const QString file = edit->text().trimmed();
    // An empty name, a folder or a missing file ends in the error message. A file that exists is
    // played if there is a player, and otherwise the click does nothing.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        if (OptionsPageHooks().PlaySound)
            OptionsPageHooks().PlaySound(file);
        return;
    }
    ShowWindowMessageBox(m_c.dialog(), FormatText(LangText(1737), {file}), LangText(80),
                         MB_OK | MB_ICONERROR);
}

void TModulePagesBehaviour::MailSoundBrowseBtnClick()
{
    auto *edit = m_c.find<QLineEdit>("MailSoundFileEd");
    if (!edit || !OptionsPageHooks().ChooseFile)
        return;
    const QString file =
        OptionsPageHooks().ChooseFile(m_c.dialog(), edit->text(), QStringLiteral("*.wav *.mp3"));
    if (!file.isEmpty()) {
        edit->setText(file);
        m_c.changed();
    }
}

void TModulePagesBehaviour::FillTranslationLanguages()
{
    auto *combo = m_c.find<QComboBox>("MailTransLangCB");
    auto *never = m_c.find<QListWidget>("MailTransNeverLB");
    const TOptionsPageHooks &hooks = OptionsPageHooks();
    std::vector<TOptionsTranslateLanguage> languages;
    if (hooks.TranslateLanguages)
        languages = hooks.TranslateLanguages();
    // Set on each fill, so a fill without languages also withdraws the permission for AfterApply()
    // to store.
    m_languagesShown = !languages.empty();
    // Ordinal, case-sensitive comparison of the names, as the languages were always listed.
    std::stable_sort(languages.begin(), languages.end(),
                     [](const TOptionsTranslateLanguage &a, const TOptionsTranslateLanguage &b) {
                         return QString::compare(a.Name, b.Name, Qt::CaseSensitive) < 0;
                     });
    if (combo) {
        // Clearing and refilling would emit index changes, which are not the user's; the blocker
        // holds them back until the block ends.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const TOptionsTranslateLanguage &language : languages)
            combo->addItem(language.Name, language.Code);
        QString wanted = Settings::Mail.TranslationLanguage;
        if (wanted.isEmpty() && hooks.InterfaceLanguageCode)
            wanted = hooks.InterfaceLanguageCode();
        int selected = -1;
        // Runs from the end and stops at the first match, so of two entries with the same code the
        // later one is selected. Without a match the index stays -1 and the box shows no choice.
        for (int i = combo->count() - 1; i >= 0 && selected < 0; --i)
            if (combo->itemData(i).toString().compare(wanted, Qt::CaseInsensitive) == 0)
                selected = i;
        combo->setCurrentIndex(selected);
    }
    if (never) {
        const QSignalBlocker block(never);
        never->clear();
        // With "de, EN,,xx" the empty part is skipped, blanks and case are ignored, and a code the
        // service does not offer gets no row. The row carries the service's spelling of the code,
        // which AfterApply() writes back.
        for (const QString &code : Settings::Mail.TranslationNever.split(u',', Qt::SkipEmptyParts)) {
            const auto known = std::find_if(languages.begin(), languages.end(), [&](const auto &language) {
                return language.Code.compare(code.trimmed(), Qt::CaseInsensitive) == 0;
            });
            if (known == languages.end())
                continue;
            // Constructing the item with the list as parent already adds it; the list owns it from
            // then on.
            auto *item = new QListWidgetItem(known->Name, never);
            item->setData(Qt::UserRole, known->Code);
        }
        never->sortItems();
    }
}

void TModulePagesBehaviour::MailTransEnabledCBClick()
{
    const bool on = mpChecked(m_c.find<QAbstractButton>("MailTransEnabledCB"));
    for (const char *name : {"MailTransLangLbl", "MailTransLangCB", "MailTransNeverLbl", "MailTransNeverLB"})
        mpEnable(m_c.find<QWidget>(name), on);
    // The remove button is missing from the names above because it also needs a selection; this
    // call decides its state.
    MailTransNeverLBClick();
    m_c.changed();
}

void TModulePagesBehaviour::MailTransNeverLBClick()
{
    auto *never = m_c.find<QListWidget>("MailTransNeverLB");
    mpEnable(m_c.find<QWidget>("MailTransNeverRemoveBtn"),
             mpChecked(m_c.find<QAbstractButton>("MailTransEnabledCB")) && never &&
                 !never->selectedItems().isEmpty());
}

void TModulePagesBehaviour::MailTransNeverRemoveBtnClick()
{
    auto *never = m_c.find<QListWidget>("MailTransNeverLB");
    if (!never)
        return;
    // Goes backwards because taking a row moves the later ones up: with rows 1 and 2 selected,
    // taking 1 first would turn row 2 into row 1 and skip it. takeItem() hands the item over, so
    // it must be deleted here.
    for (int i = never->count() - 1; i >= 0; --i)
        if (never->item(i)->isSelected())
            delete never->takeItem(i);
    MailTransNeverLBClick();
    m_c.changed();
}

// Acts as soon as the user confirms, without waiting for OK or Apply, and so reports no change to
// the dialog.
void TModulePagesBehaviour::SpamResetBtnClick()
{
    if (ShowWindowMessageBox(m_c.dialog(), LangText(1548), LangText(81), MB_OKCANCEL | MB_ICONWARNING) ==
        IDOK)
        ResetSpamFilter();
}

// property names the dialog's working copy, so one handler serves both category buttons. The copy
// is replaced only when the picker returns true.
void TModulePagesBehaviour::CategoriesBtnClick(const char *property)
{
    TDB *db = m_c.database();
    if (!db)
        return;
    QStringList chosen = m_c.dialog()->property(property).toStringList();
    if (PickCategories(db, chosen)) {
        m_c.dialog()->setProperty(property, chosen);
        m_c.changed();
    }
}

void TModulePagesBehaviour::FoldersBtnClick()
{
    if (TDB *db = m_c.database(); db && SetTodayMailFolders(db, m_c.dialog()))
        m_c.changed();
}

void TModulePagesBehaviour::UpdateGoogleMeetPage()
{
    const QString mail = m_c.dialog()->property("FGoogleMeetEMail").toString();
    // Both the address and the token are needed; with one of them missing the page shows the
    // signed-out state.
    const bool signedIn = !mail.isEmpty() && !m_c.dialog()->property("FGoogleMeetToken").toString().isEmpty();
    if (auto *label = m_c.find<QLabel>("GoogleMeetingLbl"))
        label->setText(signedIn ? FormatText(LangText(961), {mail}) : LangText(962));
    if (auto *label = m_c.find<QWidget>("GoogleMeeting2Lbl"))
        label->setVisible(signedIn);
    if (auto *button = m_c.find<QAbstractButton>("GoogleMeetingAuthBtn"))
        button->setText(LangText(signedIn ? 1363 : 999));
    mpEnable(m_c.find<QWidget>("GoogleMeetingUnauthBtn"), signedIn);
}

// Clears the dialog's working copies and no stored setting, then redraws the page from them.
void TModulePagesBehaviour::GoogleMeetingUnauthBtnClick()
{
    m_c.dialog()->setProperty("FGoogleMeetEMail", QString());
    m_c.dialog()->setProperty("FGoogleMeetToken", QString());
    UpdateGoogleMeetPage();
    m_c.changed();
}

void TModulePagesBehaviour::FillWeatherLocations()
{
    const QString current = LangText(8214);
    QStringList &history = Settings::TasksWeatherLocHistory;
    // The places removed from the weather page's list leave the history too.
    QVariantList removed = m_c.dialog()->property("FRemovedWeatherPlaces").toList();
    // Positions count from 1 and are removed highest first, so the lower ones stay valid. From
    // Oslo, Rome, Wien with 1 and 3 removed, Wien goes first, then Oslo; the other way round,
    // position 3 would already be out of range. This must come before the pruning by name, which
    // shifts positions too.
    std::sort(removed.begin(), removed.end(),
              [](const QVariant &a, const QVariant &b) { return a.toInt() > b.toInt(); });
    for (const QVariant &position : removed)
        if (position.toInt() >= 1 && position.toInt() <= history.size())
            history.removeAt(position.toInt() - 1);
    // Emptied once carried out; otherwise the next fill would remove other places now standing at
    // the same positions.
    m_c.dialog()->setProperty("FRemovedWeatherPlaces", QVariant());
    // Drops entries that name no real place: empty, "0", or the caption of the current location,
    // which gets its own item below.
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const QString name = mpPlaceName(history[i]);
        if (name.isEmpty() || name == QLatin1String("0") || name == current)
            history.removeAt(i);
    }
    auto *combo = m_c.find<QComboBox>("WeatherLocationCB");
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    // The place typed or chosen on the weather page stays in the edit of the box.
    const QString typed = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    // The item data is the position in the history counted from 1, leaving 0 free for the current
    // location added last.
    for (qsizetype i = 0; i < history.size(); ++i)
        combo->addItem(mpPlaceName(history[i]), int(i + 1));
    combo->addItem(WeatherCurrentLocationCaption(Settings::Tasks.WeatherCurrLocation), 0);
    if (combo->isEditable())
        combo->setEditText(typed);
}
