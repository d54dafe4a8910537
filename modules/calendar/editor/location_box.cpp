/*
 * Keeps one editable combo in step with two lists: the location history and, while the user types,
 * place suggestions. Typing parks the history in FSavedLocations, shows the suggestion rows and
 * starts FTimer, whose timeout sends the request; the reply refills the rows. That parked text
 * doubles as the mode flag, since Suggesting() only tests whether it is empty. An event filter
 * notices the list opening and closing, so DropDown prepares the entries and CloseUp puts the
 * history back. A picked suggestion returns to the field through FBugTimer, after the list has
 * gone.
 */
#include "modules/calendar/editor/location_box.h"

#include "modules/calendar/core/location_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/utils/web_download.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/gp_combo_box.h"
#include "items/core/database_params.h"
#include "items/modules/default_calendars.h"
#include "mail/model/mail_services.h"
#include "ui/common/category_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

constexpr int locationTxtMap = 1975, locationTxtEditList = 2012;
constexpr int locationBandHeight = 18; // the credit band under the last suggestion
constexpr int locationTextLeft = 4;

// Entries of varying height: a text line, and under the last suggestion a band in the window
// colour where the places service's credit goes.
class TLocationEntryDelegate : public QStyledItemDelegate
{
public:
    // The delegate is a child of the window and asks for the mode through a callback, so heights
    // and painting follow Suggesting() at the moment of the call and no copy of the flag can go
    // stale.
    TLocationEntryDelegate(QWidget *Dialog, std::function<bool()> Suggesting)
        : QStyledItemDelegate(Dialog), m_dialog(Dialog), m_suggesting(std::move(Suggesting))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // Height depends on the row's place, the mode and whether the row has text, so one entry
        // can need another height when the list changes around it. setEntries lays the view out
        // again for that reason.
        const int height = CalendarView::LocationEntryHeight(
            FontTextHeight(m_dialog->font(), QStringLiteral("0")), Index.row(), Index.model()->rowCount(),
            m_suggesting(), !Index.data().toString().isEmpty(), ScaleToDPI(locationBandHeight));
        // Before the view has a real width the option's rect can be empty; 100 stands in for it
        // then.
        return {Option.rect.width() > 0 ? Option.rect.width() : 100, height};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette &palette = Option.palette;
        Painter->save();
        Painter->fillRect(Option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QString text = Index.data().toString();
        // Takes the same inputs as the height in sizeHint. Keep the two in step, or the band is
        // painted over a row that has no room for it.
        const bool band = CalendarView::LocationEntryHasBand(Index.row(), Index.model()->rowCount(),
                                                             m_suggesting(), !text.isEmpty());
        QRect textRect = Option.rect.adjusted(ScaleToDPI(locationTextLeft), 1, -2, 0);
        // With an unscaled band of 18 and a row from 0 to 39, the text ends at 39 - 18 = 21 and
        // the band below starts at 39 - 18 + 1 = 22, so they meet without overlapping.
        if (band)
            textRect.setBottom(Option.rect.bottom() - ScaleToDPI(locationBandHeight));
        Painter->setFont(m_dialog->font());
        Painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QFontMetrics(m_dialog->font()).elidedText(text, Qt::ElideRight, textRect.width()));
        if (selected) {
            Painter->setPen(ToQColor(clSystemColor | 2)); // the active caption's colour
            Painter->setBrush(Qt::NoBrush);
            // drawRect with a one pixel pen reaches one pixel beyond the rect's width and height;
            // the -1 keeps the frame inside the row.
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
        if (band) {
            QRect bandRect = Option.rect;
            bandRect.setTop(Option.rect.bottom() - ScaleToDPI(locationBandHeight) + 1);
            // Painted last, so the band keeps the window colour on a selected row too and covers
            // the lower part of the selection.
            Painter->fillRect(bandRect, palette.color(QPalette::Window));
        }
        Painter->restore();
    }

private:
    QWidget *m_dialog;
    std::function<bool()> m_suggesting;
};

// The arrow of the field was hit: the list is about to open.
bool locationArrowHit(QComboBox *Combo, const QPoint &Pos)
{
    // The combo's own initStyleOption is protected, so the option is filled by hand. Editable and
    // frame both matter here: the style places the arrow by them, and a wrong value would shift
    // the area that counts as a hit.
    QStyleOptionComboBox option;
    option.initFrom(Combo);
    option.editable = Combo->isEditable();
    option.frame = Combo->hasFrame();
    option.subControls = QStyle::SC_All;
    return Combo->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, Pos, Combo) ==
           QStyle::SC_ComboBoxArrow;
}

// Keys that open the list from the field.
bool locationOpensList(const QKeyEvent *Key)
{
    // Plain Up and Down are left out: without Alt they do not count as opening the list.
    const bool alt = Key->modifiers() & Qt::AltModifier;
    return Key->key() == Qt::Key_F4 || (alt && (Key->key() == Qt::Key_Down || Key->key() == Qt::Key_Up));
}

} // namespace

// Takes controls that exist already and only wires them. The window is the parent of the box, and
// the connections use the box as context, so they end with it.
TLocationBox::TLocationBox(QWidget *Window, QComboBox *Combo, QToolButton *MapBtn, QTimer *Timer,
                           QTimer *BugTimer)
    : QObject(Window), FWindow(Window), FCombo(Combo), FMapBtn(MapBtn), FTimer(Timer), FBugTimer(BugTimer)
{
    FCombo->setCompleter(nullptr); // the suggestions replace the combo's own completion
    FCombo->setMaxVisibleItems(10);
    FCombo->setItemDelegate(new TLocationEntryDelegate(FWindow, [this] { return Suggesting(); }));
    FMapBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // One filter serves the combo, its list and the list's window; fieldEvent tells them apart by
    // Watched.
    auto *filter = new TEventFilterFunction(
        this, [this](QObject *Watched, QEvent *Event) { return fieldEvent(Watched, Event); });
    FCombo->installEventFilter(filter);
    FCombo->view()->installEventFilter(filter);
    FCombo->view()->parentWidget()->installEventFilter(filter); // the list's window
    // A map of nothing is no map: whoever enables the controls around it, the button stays off
    // while the text is blank.
    FMapBtn->installEventFilter(new TEventFilterFunction(this, [this](QObject *, QEvent *Event) {
        // Switching the button off sends another EnabledChange, but isEnabled() is false by then,
        // so the filter does not run in circles.
        if (Event->type() == QEvent::EnabledChange && FMapBtn->isEnabled() &&
            FCombo->currentText().trimmed().isEmpty())
            FMapBtn->setEnabled(false);
        return false;
    }));

    // Typing only: text the box writes is no edit.
    connect(FCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(); });
    // The index is noted before Changed() runs and before CloseUp is called, because CloseUp needs
    // it to tell a pick from a list that was simply closed.
    connect(FCombo, &QComboBox::activated, this, [this](int Index) {
        FChosen = Index;
        Changed();
    });
    connect(FTimer, &QTimer::timeout, this, [this] { TimerFired(); });
    connect(FBugTimer, &QTimer::timeout, this, [this] { BugTimerFired(); });
    connect(FMapBtn, &QToolButton::clicked, this, [this] { MapClicked(); });
}

void TLocationBox::LanguageChanged()
{
    // The button shows an icon only, so the same text also serves as tooltip and as the name for
    // screen readers.
    FMapBtn->setText(LangText(locationTxtMap));
    FMapBtn->setToolTip(LangText(locationTxtMap));
    FMapBtn->setAccessibleName(LangText(locationTxtMap));
    FMapBtn->setIcon(PlacePinIcon(FMapBtn->palette().color(QPalette::Active, QPalette::ButtonText)));
}

void TLocationBox::Load()
{
    // Emptying FSavedLocations ends the suggestion mode without putting the parked history back,
    // so this belongs to a fresh fill of the combo. Call it once the new text is in the field,
    // since the map button is set from that text.
    FSavedLocations.clear();
    FPendingLocation.clear();
    FMapBtn->setEnabled(!FCombo->currentText().trimmed().isEmpty());
}

void TLocationBox::CreateTimers(QObject *Owner, QTimer *&Timer, QTimer *&BugTimer)
{
    Timer = new QTimer(Owner);
    Timer->setObjectName(QStringLiteral("LocationTimer"));
    // Changed() restarts this timer at each edit that suggests. With keys at 0, 150 and 300 ms the
    // timeout moves from 200 to 350 to 500 ms, and one request goes out instead of three.
    Timer->setInterval(200);
    Timer->setSingleShot(true);
    BugTimer = new QTimer(Owner);
    BugTimer->setObjectName(QStringLiteral("LocBugTimer"));
    BugTimer->setInterval(10);
    BugTimer->setSingleShot(true);
}

QStringList TLocationBox::LoadHistory(TDB &DB)
{
    QStringList result;
    // One location per line; blank lines and outer spaces are dropped, so "Paris", an empty line
    // and " Rome " give two entries. Only when nothing is left does LoadLocationHistory fill the
    // list.
    for (const QString &line : ReadDatabaseParam(DB, QStringLiteral("Locations")).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    if (result.isEmpty())
        LoadLocationHistory(DB, result);
    return result;
}

void TLocationBox::StoreHistory(TDB &DB, bool Changed)
{
    // Nothing is written for an unchanged, blank or known location. findText compares whole
    // entries with case by default, so "rome" is added beside an existing "Rome".
    const QString location = FCombo->currentText().trimmed();
    if (!Changed || location.isEmpty() || FCombo->findText(location) >= 0)
        return;
    {
        // The new entry and the trimmed text are the box's own writes; blocked signals keep them
        // from reaching listeners as changes by the user.
        const QSignalBlocker blocker(FCombo);
        FCombo->insertItem(0, location);
        FCombo->setEditText(location);
    }
    try {
        SaveLocationList(DB, ComboEntries(FCombo));
    } catch (const std::exception &) {
        // The history is a convenience: the item itself is stored.
    }
}

bool TLocationBox::fieldEvent(QObject *Watched, QEvent *Event)
{
    // Nothing while the window goes: the list and the field may be half gone.
    if (!FWindow->isVisible())
        return false;
    // The filter mostly watches: returning false lets the combo go on and open or close its list
    // itself. Only a key passed on to the text field is swallowed.
    QAbstractItemView *view = FCombo->view();
    QWidget *popup = view->parentWidget();
    const QEvent::Type type = Event->type();
    if (Watched == FCombo && !popup->isVisible()) {
        if (type == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(Event);
            if (mouse->button() == Qt::LeftButton && locationArrowHit(FCombo, mouse->position().toPoint()))
                DropDown();
        } else if (type == QEvent::KeyPress && locationOpensList(static_cast<QKeyEvent *>(Event))) {
            DropDown();
        }
    } else if (Watched == popup && type == QEvent::Show) {
        // Opened some other way: prepare the entries now and lay the list out again.
        if (!FListPrepared) {
            // DropDown sets FListPrepared, so the queued showPopup does not prepare the list a
            // second time. The visibility test in the queued call keeps a list that was closed
            // meanwhile from opening again.
            DropDown();
            QTimer::singleShot(0, this, [this] {
                if (FCombo->view()->isVisible())
                    FCombo->showPopup();
            });
        }
    } else if (Watched == popup && type == QEvent::Hide) {
        // The next opening must prepare its entries anew, because CloseUp takes away what DropDown
        // added.
        FListPrepared = false;
        // The picked entry is reported only after the list has gone.
        QTimer::singleShot(0, this, [this] { CloseUp(); });
    } else if (Watched == view && type == QEvent::KeyPress && Suggesting()) {
        // The open list has the keyboard, but the user is still typing a location. Keys the list
        // has no use for go to the text field; returning true stops the list from handling them as
        // well.
        auto *key = static_cast<QKeyEvent *>(Event);
        if (!ComboListKeepsKey(key)) {
            QCoreApplication::sendEvent(FCombo->lineEdit(), key);
            return true;
        }
    }
    return false;
}

void TLocationBox::setEntries(const QStringList &Entries, bool Attribution)
{
    // Text and selection are read before clear(), which empties the field. Without putting the
    // selection back, setEditText would leave the cursor at the end, and the next letter typed in
    // the middle of a word would land there.
    QLineEdit *edit = FCombo->lineEdit();
    const QString text = edit->text();
    const TComboEditSelection selection = ComboEditSelection(edit);
    {
        const QSignalBlocker blocker(FCombo);
        FCombo->clear();
        FCombo->addItems(Entries);
        // The room kept for suggestions cannot be picked.
        if (auto *model = qobject_cast<QStandardItemModel *>(FCombo->model()))
            for (int i = 0; i < model->rowCount(); ++i)
                if (Entries.at(i).isEmpty())
                    model->item(i)->setEnabled(false);
        if (Attribution && FCombo->count() > 0)
            FCombo->setItemData(FCombo->count() - 1, 1, Qt::UserRole);
        // Adding entries to an empty combo makes the first one current and copies it into the
        // field; -1 undoes that before the user's text returns.
        FCombo->setCurrentIndex(-1);
        FCombo->setEditText(text);
    }
    RestoreComboEditSelection(edit, selection);
    // Row heights depend on the mode and on which row is last, so the old layout does not fit the
    // new entries.
    FCombo->view()->doItemsLayout();
}

void TLocationBox::openList()
{
    // Must come first: it sets FListPrepared, and without that the Show event would prepare the
    // list again and queue another showPopup.
    DropDown();
    FCombo->showPopup();
}

void TLocationBox::Changed()
{
    // Comes before all the returns below, so the editor hears of the edit even when no suggestions
    // are possible.
    if (OnTyped)
        OnTyped();
    const QString text = FCombo->currentText();
    FMapBtn->setEnabled(!text.trimmed().isEmpty());
    // Without the places service, or offline, the field keeps to its history: no request may
    // leave the program while it works offline.
    if (!CalendarServices().PlacesAutocomplete || MailServices::OfflineMode)
        return;
    switch (CalendarView::LocationTypingStep(text, Suggesting(), FCombo->findText(text) >= 0)) {
    case CalendarView::TLocationTyping::Nothing:
        return;
    case CalendarView::TLocationTyping::CloseList:
        FTimer->stop();
        FCombo->hidePopup();
        FPendingLocation.clear();
        return;
    case CalendarView::TLocationTyping::Suggest:
        break;
    }
    // Parked before setEntries replaces the entries, and only at the first suggesting edit. At the
    // next letter the combo already holds suggestion rows, and parking those would lose the
    // history.
    if (!Suggesting())
        FSavedLocations = CalendarView::SavedLocationsText(ComboEntries(FCombo));
    setEntries(CalendarView::LocationTypingEntries(text));
    openList();
    {
        const QSignalBlocker blocker(FCombo);
        QLineEdit *edit = FCombo->lineEdit();
        const TComboEditSelection selection = ComboEditSelection(edit);
        // Makes the first row current in both combo and list. Setting the combo's index rewrites
        // the edit text, so the selection is taken before and restored after.
        FCombo->setCurrentIndex(0);
        FCombo->view()->setCurrentIndex(FCombo->model()->index(0, 0));
        RestoreComboEditSelection(edit, selection);
    }
    FTimer->stop();
    FTimer->start();
}

void TLocationBox::TimerFired()
{
    FTimer->stop();
    const auto &places = CalendarServices().PlacesAutocomplete;
    // Tested again, because the program may have gone offline during the pause since Changed().
    if (!places || MailServices::OfflineMode)
        return;
    QLineEdit *edit = FCombo->lineEdit();
    const int offset = ComboEditSelection(edit).Start;
    // The answer may come after the editor was closed. The pointer turns null when the box is
    // destroyed, and the late answer is then dropped.
    QPointer<TLocationBox> self(this);
    places(Session, FCombo->currentText(), offset, this, [self](const QString &Query, const QString &Result) {
        if (self)
            self->SuggestionsReceived(Query, Result);
    });
}

void TLocationBox::SuggestionsReceived(const QString &Query, const QString &Result)
{
    // The user may have typed on or closed the list since the request went out, so the query is
    // checked against the field as it is now.
    if (!CalendarView::LocationResultApplies(Query, FCombo->currentText(), Suggesting()))
        return;
    const CalendarView::TLocationSuggestionList list =
        CalendarView::LocationSuggestionEntries(Query, FSavedLocations, Result);
    setEntries(list.Entries, list.Attribution);
    {
        const QSignalBlocker blocker(FCombo);
        QLineEdit *edit = FCombo->lineEdit();
        const TComboEditSelection selection = ComboEditSelection(edit);
        FCombo->setCurrentIndex(0);
        // Choosing row 0 copies that row into the field; the query is written back over it, so an
        // arriving answer does not alter what the user typed.
        FCombo->setEditText(Query);
        FCombo->view()->setCurrentIndex(FCombo->model()->index(0, 0));
        RestoreComboEditSelection(edit, selection);
    }
    // The list grows or shrinks with its entries.
    if (FCombo->view()->isVisible())
        openList();
}

void TLocationBox::DropDown()
{
    FListPrepared = true;
    // Forgets an earlier pick, so closing the list without choosing reads as -1 in CloseUp.
    FChosen = -1;
    // While suggesting, the rows are already in place and only the width is set. Otherwise the
    // history is rebuilt with the entry for editing it at the end; CloseUp recognises such a list
    // by that last entry.
    const bool suggesting = Suggesting();
    if (!suggesting) {
        const QString text = FCombo->currentText();
        QStringList history = ComboEntries(FCombo);
        // Left from an earlier opening that was not closed through here.
        if (!history.isEmpty() && history.last() == LangText(locationTxtEditList))
            history.removeLast();
        const QStringList entries = CalendarView::LocationHistoryListEntries(
            history, text, LangText(locationTxtEditList), FTextInserted);
        setEntries(entries);
        const QSignalBlocker blocker(FCombo);
        // An entry equal to the field's text is made current, so the list opens at it.
        const int current = FCombo->findText(text);
        if (current >= 0) {
            QLineEdit *edit = FCombo->lineEdit();
            const TComboEditSelection selection = ComboEditSelection(edit);
            FCombo->setCurrentIndex(current);
            RestoreComboEditSelection(edit, selection);
        }
    }
    const int width = CalendarView::LocationListWidth(FCombo->width(), suggesting);
    FCombo->view()->setMinimumWidth(width);
    FCombo->view()->parentWidget()->setMinimumWidth(width);
    FCombo->unsetCursor();
}

void TLocationBox::CloseUp()
{
    if (FCombo->view()->isVisible())
        return; // opened again meanwhile
    // Reading the pick also resets it, so one choice is handled once.
    const int chosen = std::exchange(FChosen, -1);
    if (Suggesting()) {
        // The text is read while the suggestion rows are still there; chosen means nothing after
        // the history returns below. An empty row, or no pick at all, keeps the text in the field.
        FPendingLocation = chosen >= 0 && chosen < FCombo->count() && !FCombo->itemText(chosen).isEmpty()
                               ? FCombo->itemText(chosen)
                               : FCombo->currentText();
        const QStringList history = CalendarView::SavedLocationsEntries(FSavedLocations);
        // Cleared after the history was read from it and before setEntries, so the rows are laid
        // out again with history heights.
        FSavedLocations.clear();
        FTimer->stop();
        setEntries(history);
        FBugTimer->stop();
        FBugTimer->start();
        // BugTimerFired does nothing for an empty text, so the field is emptied here.
        if (FPendingLocation.isEmpty()) {
            const QSignalBlocker blocker(FCombo);
            FCombo->setEditText(QString());
        }
        FMapBtn->setEnabled(!FCombo->currentText().trimmed().isEmpty());
        return;
    }

    const int count = FCombo->count();
    if (count == 0 || FCombo->itemText(count - 1) != LangText(locationTxtEditList))
        return; // not opened through here
    // In a list of typed text, A, B and the edit entry, count is 4 and index 3 means editing. Any
    // other pick drops the first and last rows again and leaves A, B.
    const bool editList = chosen == count - 1;
    QStringList history = ComboEntries(FCombo);
    history.removeLast();
    // The typed text shown first is no history entry yet: storing the item adds it at the top.
    if (FTextInserted && !history.isEmpty() && !editList)
        history.removeFirst();
    FTextInserted = false;
    if (!editList) {
        setEntries(history);
        return;
    }
    {
        // Picking the edit entry put its caption into the field as if it were a location; it is
        // removed before the dialog opens and stays removed when the dialog is cancelled.
        const QSignalBlocker blocker(FCombo);
        FCombo->setEditText(QString());
    }
    setEntries(history);
    FMapBtn->setEnabled(false);
    QStringList edited = history;
    int index = -1;
    if (!ShowLocationsDialog(FWindow, edited, index))
        return;
    setEntries(edited);
    // Without a callback or a database the edited list lives in the field only.
    if (TDB *database = Database ? Database() : nullptr) {
        try {
            SaveLocationList(*database, edited);
        } catch (const std::exception &) {
            // The list stays in the field; it is written again with the next stored location.
        }
    }
    // Puts the chosen entry into the field before OnListEdited, so the editor finds the final text
    // there.
    FCombo->setCurrentIndex(index);
    if (OnListEdited)
        OnListEdited();
    FMapBtn->setEnabled(!FCombo->currentText().trimmed().isEmpty());
}

void TLocationBox::BugTimerFired()
{
    FBugTimer->stop();
    // Load() may have emptied the pending text while the timer was running; the newly loaded
    // location is then left alone.
    if (FPendingLocation.isEmpty())
        return;
    {
        const QSignalBlocker blocker(FCombo);
        FCombo->setEditText(FPendingLocation);
    }
    // Selected as a whole, so the next letter typed replaces the picked location.
    FCombo->lineEdit()->selectAll();
    FPendingLocation.clear();
    FMapBtn->setEnabled(!FCombo->currentText().trimmed().isEmpty());
}

void TLocationBox::MapClicked()
{
    OpenLinkTarget(MapSearchURL(FCombo->currentText()));
}
