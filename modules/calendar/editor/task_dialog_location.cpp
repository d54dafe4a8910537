#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/core/location_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/utils/web_download.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/event_filter_function.h"
#include "items/modules/default_calendars.h"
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

// The location field: the history, place suggestions while typing, the history editor and the map.
// The list is the combo's own; its opening and closing are caught around it, since the combo has
// no signals for them. Writes the code makes to the entries and the text never count as typing.

namespace {

constexpr int locationTxtMap = 1975, locationTxtEditList = 2012;
constexpr int locationBandHeight = 18; // the credit band under the last suggestion
constexpr int locationTextLeft = 4;

// Entries of varying height: a text line, and under the last suggestion a band in the window
// colour where the places service's credit goes.
class TLocationEntryDelegate : public QStyledItemDelegate
{
public:
    TLocationEntryDelegate(QWidget *Dialog, std::function<bool()> Suggesting)
        : QStyledItemDelegate(Dialog), m_dialog(Dialog), m_suggesting(std::move(Suggesting))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const int height = CalendarView::LocationEntryHeight(
            FontTextHeight(m_dialog->font(), QStringLiteral("0")), Index.row(), Index.model()->rowCount(),
            m_suggesting(), !Index.data().toString().isEmpty(), ScaleToDPI(locationBandHeight));
        return {Option.rect.width() > 0 ? Option.rect.width() : 100, height};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette &palette = Option.palette;
        Painter->save();
        Painter->fillRect(Option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QString text = Index.data().toString();
        const bool band = CalendarView::LocationEntryHasBand(Index.row(), Index.model()->rowCount(),
                                                             m_suggesting(), !text.isEmpty());
        QRect textRect = Option.rect.adjusted(ScaleToDPI(locationTextLeft), 1, -2, 0);
        if (band)
            textRect.setBottom(Option.rect.bottom() - ScaleToDPI(locationBandHeight));
        Painter->setFont(m_dialog->font());
        Painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QFontMetrics(m_dialog->font()).elidedText(text, Qt::ElideRight, textRect.width()));
        if (selected) {
            Painter->setPen(ToQColor(clSystemColor | 2)); // the active caption's colour
            Painter->setBrush(Qt::NoBrush);
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
        if (band) {
            QRect bandRect = Option.rect;
            bandRect.setTop(Option.rect.bottom() - ScaleToDPI(locationBandHeight) + 1);
            Painter->fillRect(bandRect, palette.color(QPalette::Window));
        }
        Painter->restore();
    }

private:
    QWidget *m_dialog;
    std::function<bool()> m_suggesting;
};

// A map pin for the map button, in the button's text colour.
QIcon locationPinIcon(const QColor &Color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin;
    pin.moveTo(16, 30);
    pin.cubicTo(10, 21, 6, 16, 6, 11);
    pin.arcTo(6, 1, 20, 20, 180, -180);
    pin.cubicTo(26, 16, 22, 21, 16, 30);
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 11), 4, 4);
    painter.fillPath(pin.subtracted(hole), Color);
    return QIcon(pixmap);
}

// The arrow of the field was hit: the list is about to open.
bool locationArrowHit(QComboBox *Combo, const QPoint &Pos)
{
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
    const bool alt = Key->modifiers() & Qt::AltModifier;
    return Key->key() == Qt::Key_F4 || (alt && (Key->key() == Qt::Key_Down || Key->key() == Qt::Key_Up));
}

// Keys the open list keeps; the rest go on into the field while suggestions are shown.
bool locationListKey(const QKeyEvent *Key)
{
    switch (Key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F4:
        return true;
    default:
        return Key->modifiers() & Qt::AltModifier;
    }
}

// The caret or selection of the field, kept across writes that reset it.
struct TLocationSelection
{
    int Start = 0;
    int Length = 0;
};

TLocationSelection locationSelection(const QLineEdit *Edit)
{
    if (Edit->hasSelectedText())
        return {Edit->selectionStart(), int(Edit->selectedText().size())};
    return {Edit->cursorPosition(), 0};
}

void locationRestoreSelection(QLineEdit *Edit, TLocationSelection Selection)
{
    if (Selection.Length > 0)
        Edit->setSelection(Selection.Start, Selection.Length);
    else
        Edit->setCursorPosition(Selection.Start);
}

QStringList locationEntries(const QComboBox *Combo)
{
    QStringList entries;
    for (int i = 0; i < Combo->count(); ++i)
        entries << Combo->itemText(i);
    return entries;
}

} // namespace

void TTaskDialog::createLocation()
{
    LocationCB->setCompleter(nullptr); // the suggestions replace the combo's own completion
    LocationCB->setMaxVisibleItems(10);
    LocationCB->setItemDelegate(new TLocationEntryDelegate(this, [this] { return LocationSuggesting(); }));
    LocationBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto *filter = new TEventFilterFunction(
        this, [this](QObject *Watched, QEvent *Event) { return locationFieldEvent(Watched, Event); });
    LocationCB->installEventFilter(filter);
    LocationCB->view()->installEventFilter(filter);
    LocationCB->view()->parentWidget()->installEventFilter(filter); // the list's window

    // Typing only: text the code writes is no edit.
    connect(LocationCB->lineEdit(), &QLineEdit::textEdited, this, [this] { LocationCBChange(); });
    connect(LocationCB, &QComboBox::activated, this, [this](int Index) {
        FLocationChosen = Index;
        LocationCBChange();
    });
    connect(LocationTimer, &QTimer::timeout, this, [this] { LocationTimerTimer(); });
    connect(LocBugTimer, &QTimer::timeout, this, [this] { LocBugTimerTimer(); });
    connect(LocationBtn, &QToolButton::clicked, this, [this] { LocationBtnClick(); });
}

void TTaskDialog::locationLanguageChanged()
{
    LocationBtn->setText(LangText(locationTxtMap));
    LocationBtn->setToolTip(LangText(locationTxtMap));
    LocationBtn->setAccessibleName(LangText(locationTxtMap));
    LocationBtn->setIcon(
        locationPinIcon(LocationBtn->palette().color(QPalette::Active, QPalette::ButtonText)));
}

void TTaskDialog::loadLocation()
{
    // The load filled the history and the text already.
    FSavedLocations.clear();
    FPendingLocation.clear();
    LocationBtn->setEnabled(!LocationCB->currentText().trimmed().isEmpty());
}

bool TTaskDialog::locationFieldEvent(QObject *Watched, QEvent *Event)
{
    // Nothing while the window goes: the list and the field may be half gone.
    if (!isVisible())
        return false;
    QAbstractItemView *view = LocationCB->view();
    QWidget *popup = view->parentWidget();
    const QEvent::Type type = Event->type();
    if (Watched == LocationCB && !popup->isVisible()) {
        if (type == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(Event);
            if (mouse->button() == Qt::LeftButton &&
                locationArrowHit(LocationCB, mouse->position().toPoint()))
                LocationCBDropDown();
        } else if (type == QEvent::KeyPress && locationOpensList(static_cast<QKeyEvent *>(Event))) {
            LocationCBDropDown();
        }
    } else if (Watched == popup && type == QEvent::Show) {
        // Opened some other way: prepare the entries now and lay the list out again.
        if (!FLocationListPrepared) {
            LocationCBDropDown();
            QTimer::singleShot(0, this, [this] {
                if (LocationCB->view()->isVisible())
                    LocationCB->showPopup();
            });
        }
    } else if (Watched == popup && type == QEvent::Hide) {
        FLocationListPrepared = false;
        // The picked entry is reported only after the list has gone.
        QTimer::singleShot(0, this, [this] { LocationCBCloseUp(); });
    } else if (Watched == view && type == QEvent::KeyPress && LocationSuggesting()) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (!locationListKey(key)) {
            QCoreApplication::sendEvent(LocationCB->lineEdit(), key);
            return true;
        }
    }
    return false;
}

void TTaskDialog::setLocationEntries(const QStringList &Entries, bool Attribution)
{
    QLineEdit *edit = LocationCB->lineEdit();
    const QString text = edit->text();
    const TLocationSelection selection = locationSelection(edit);
    {
        const QSignalBlocker blocker(LocationCB);
        LocationCB->clear();
        LocationCB->addItems(Entries);
        // The room kept for suggestions cannot be picked.
        if (auto *model = qobject_cast<QStandardItemModel *>(LocationCB->model()))
            for (int i = 0; i < model->rowCount(); ++i)
                if (Entries.at(i).isEmpty())
                    model->item(i)->setEnabled(false);
        if (Attribution && LocationCB->count() > 0)
            LocationCB->setItemData(LocationCB->count() - 1, 1, Qt::UserRole);
        LocationCB->setCurrentIndex(-1);
        LocationCB->setEditText(text);
    }
    locationRestoreSelection(edit, selection);
    LocationCB->view()->doItemsLayout();
}

void TTaskDialog::openLocationList()
{
    LocationCBDropDown();
    LocationCB->showPopup();
}

void TTaskDialog::LocationCBChange()
{
    FModified = true;
    FLocationModified = true;
    const QString text = LocationCB->currentText();
    LocationBtn->setEnabled(!text.trimmed().isEmpty());
    // Without the places service the field keeps to its history.
    if (!CalendarServices().PlacesAutocomplete)
        return;
    switch (CalendarView::LocationTypingStep(text, LocationSuggesting(), LocationCB->findText(text) >= 0)) {
    case CalendarView::TLocationTyping::Nothing:
        return;
    case CalendarView::TLocationTyping::CloseList:
        LocationTimer->stop();
        LocationCB->hidePopup();
        FPendingLocation.clear();
        return;
    case CalendarView::TLocationTyping::Suggest:
        break;
    }
    if (!LocationSuggesting())
        FSavedLocations = CalendarView::SavedLocationsText(locationEntries(LocationCB));
    setLocationEntries(CalendarView::LocationTypingEntries(text));
    openLocationList();
    {
        const QSignalBlocker blocker(LocationCB);
        QLineEdit *edit = LocationCB->lineEdit();
        const TLocationSelection selection = locationSelection(edit);
        LocationCB->setCurrentIndex(0);
        LocationCB->view()->setCurrentIndex(LocationCB->model()->index(0, 0));
        locationRestoreSelection(edit, selection);
    }
    LocationTimer->stop();
    LocationTimer->start();
}

void TTaskDialog::LocationTimerTimer()
{
    LocationTimer->stop();
    const auto &places = CalendarServices().PlacesAutocomplete;
    if (!places)
        return;
    QLineEdit *edit = LocationCB->lineEdit();
    const int offset = locationSelection(edit).Start;
    QPointer<TTaskDialog> self(this);
    places(FPlacesSession, LocationCB->currentText(), offset, this,
           [self](const QString &Query, const QString &Result) {
               if (self)
                   self->LocationSuggestionsReceived(Query, Result);
           });
}

void TTaskDialog::LocationSuggestionsReceived(const QString &Query, const QString &Result)
{
    if (!CalendarView::LocationResultApplies(Query, LocationCB->currentText(), LocationSuggesting()))
        return;
    const CalendarView::TLocationSuggestionList list =
        CalendarView::LocationSuggestionEntries(Query, FSavedLocations, Result);
    setLocationEntries(list.Entries, list.Attribution);
    {
        const QSignalBlocker blocker(LocationCB);
        QLineEdit *edit = LocationCB->lineEdit();
        const TLocationSelection selection = locationSelection(edit);
        LocationCB->setCurrentIndex(0);
        LocationCB->setEditText(Query);
        LocationCB->view()->setCurrentIndex(LocationCB->model()->index(0, 0));
        locationRestoreSelection(edit, selection);
    }
    // The list grows or shrinks with its entries.
    if (LocationCB->view()->isVisible())
        openLocationList();
}

void TTaskDialog::LocationCBDropDown()
{
    FLocationListPrepared = true;
    FLocationChosen = -1;
    const bool suggesting = LocationSuggesting();
    if (!suggesting) {
        const QString text = LocationCB->currentText();
        QStringList history = locationEntries(LocationCB);
        // Left from an earlier opening that was not closed through here.
        if (!history.isEmpty() && history.last() == LangText(locationTxtEditList))
            history.removeLast();
        const QStringList entries = CalendarView::LocationHistoryListEntries(
            history, text, LangText(locationTxtEditList), FLocationTextInserted);
        setLocationEntries(entries);
        const QSignalBlocker blocker(LocationCB);
        const int current = LocationCB->findText(text);
        if (current >= 0) {
            QLineEdit *edit = LocationCB->lineEdit();
            const TLocationSelection selection = locationSelection(edit);
            LocationCB->setCurrentIndex(current);
            locationRestoreSelection(edit, selection);
        }
    }
    const int width = CalendarView::LocationListWidth(LocationCB->width(), suggesting);
    LocationCB->view()->setMinimumWidth(width);
    LocationCB->view()->parentWidget()->setMinimumWidth(width);
    LocationCB->unsetCursor();
}

void TTaskDialog::LocationCBCloseUp()
{
    if (LocationCB->view()->isVisible())
        return; // opened again meanwhile
    const int chosen = std::exchange(FLocationChosen, -1);
    if (LocationSuggesting()) {
        FPendingLocation =
            chosen >= 0 && chosen < LocationCB->count() && !LocationCB->itemText(chosen).isEmpty()
                ? LocationCB->itemText(chosen)
                : LocationCB->currentText();
        const QStringList history = CalendarView::SavedLocationsEntries(FSavedLocations);
        FSavedLocations.clear();
        LocationTimer->stop();
        setLocationEntries(history);
        LocBugTimer->stop();
        LocBugTimer->start();
        if (FPendingLocation.isEmpty()) {
            const QSignalBlocker blocker(LocationCB);
            LocationCB->setEditText(QString());
        }
        LocationBtn->setEnabled(!LocationCB->currentText().trimmed().isEmpty());
        return;
    }

    const int count = LocationCB->count();
    if (count == 0 || LocationCB->itemText(count - 1) != LangText(locationTxtEditList))
        return; // not opened through here
    const bool editList = chosen == count - 1;
    QStringList history = locationEntries(LocationCB);
    history.removeLast();
    // The typed text shown first is no history entry yet: storing the event adds it at the top.
    if (FLocationTextInserted && !history.isEmpty() && !editList)
        history.removeFirst();
    FLocationTextInserted = false;
    if (!editList) {
        setLocationEntries(history);
        return;
    }
    {
        const QSignalBlocker blocker(LocationCB);
        LocationCB->setEditText(QString());
    }
    setLocationEntries(history);
    LocationBtn->setEnabled(false);
    QStringList edited = history;
    int index = -1;
    if (!ShowLocationsDialog(this, edited, index))
        return;
    setLocationEntries(edited);
    if (FDatabase) {
        try {
            SaveLocationList(*FDatabase, edited);
        } catch (const std::exception &) {
            // The list stays in the field; it is written again with the next stored location.
        }
    }
    LocationCB->setCurrentIndex(index);
    FLocationModified = true;
    LocationBtn->setEnabled(!LocationCB->currentText().trimmed().isEmpty());
}

void TTaskDialog::LocBugTimerTimer()
{
    LocBugTimer->stop();
    if (FPendingLocation.isEmpty())
        return;
    {
        const QSignalBlocker blocker(LocationCB);
        LocationCB->setEditText(FPendingLocation);
    }
    LocationCB->lineEdit()->selectAll();
    FPendingLocation.clear();
    LocationBtn->setEnabled(!LocationCB->currentText().trimmed().isEmpty());
}

void TTaskDialog::LocationBtnClick()
{
    OpenLinkTarget(MapSearchURL(LocationCB->currentText()));
}
