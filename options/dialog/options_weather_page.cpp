/*
 * Runs the place box of the weather page, which switches between two lists: the remembered places
 * with the current location last, and suggestions for a typed text. Typing sets the remembered
 * entries aside in FSavedItems and starts a timer that asks for suggestions. A pick from the open
 * list is only noted at first; WeatherLocationCBCloseUp() carries it out and asks for the position
 * of a picked suggestion. Results go through SetWeatherLocation(), which keeps name and
 * coordinates consistent, updates the controls and publishes them on the dialog. Lookups answer
 * through callbacks, which hold a QPointer because the page may be gone by then.
 */
#include "options/dialog/options_weather_page.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/gp_combo_box.h"
#include "mail/model/mail_services.h"
#include "modules/calendar/core/location_rules.h"
#include "options/dialog/options_dialog.h"
#include "options/dialog/options_page_hooks.h"
#include "ui/tabs/tab_timer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Numbers of the texts that LangText() looks up for this page.
enum : int {
    wtWeather = 8200,
    wtLookingUp = 8204,
    wtNoPlacePosition = 8205,
    wtCurrentLocation = 8214,
    wtNotLocated = 8220,
    wtError = 80,
    wtUnknown = 6666,
};

// Each edit of the text restarts this pause, so a search is sent only once typing has rested for
// 200 ms.
constexpr int WeatherSearchPauseMs = 200;
constexpr int WeatherBugPauseMs = 10;
constexpr int WeatherIconSize = 12;
constexpr int WeatherStripHeight = 18; // the attribution picture's height
constexpr int WeatherTextLeft = 4;
// The attribution entry's object value.
constexpr int WeatherAttributionFlag = 1;
const QColor WeatherIconHover(0x58, 0xB8, 0xFE);

// The controls WeatherCB enables.
const char *const WeatherSwitched[] = {"WeatherLocationCB", "WeatherLocBtn",   "WeatherLatLbl",
                                       "WeatherLngLbl",     "WeatherTempRG",   "WeatherLocalGB",
                                       "WeatherLocalUSCB",  "WeatherLocalDECB"};

// Searches and the request for the picked place's position carry the same token;
// PlaceDetailsArrived() replaces it once a position has come back.
QString newSessionToken()
{
    return QUuid::createUuid().toString();
}

// One line each, of an answer's CR LF separated texts.
QStringList weatherLines(const QString &Text)
{
    // Splitting an empty text would give one empty line; no answer must give no lines.
    if (Text.isEmpty())
        return {};
    // Blank lines are kept, so line i of the texts still belongs to line i of the place IDs.
    QStringList lines = Text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// The little cross that removes a remembered place.
void drawDeleteIcon(QPainter *Painter, const QRect &Box, const QColor &Color)
{
    Painter->save();
    Painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(Color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    Painter->setPen(pen);
    // The inset leaves room for the round pen ends: a 12 pixel box holds a cross 7 pixels wide.
    const QRectF r = QRectF(Box).adjusted(2.5, 2.5, -2.5, -2.5);
    Painter->drawLine(r.topLeft(), r.bottomRight());
    Painter->drawLine(r.topRight(), r.bottomLeft());
    Painter->restore();
}

// The attribution picture of the places service: its pin on a light or dark ground.
void drawAttribution(QPainter *Painter, const QRect &Strip, bool Dark)
{
    const QIcon pin = PlacePinIcon(Dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x5F, 0x63, 0x68));
    // With the 18 pixel strip the pin is 16 pixels high. In a strip 200 pixels wide it covers x
    // 180 to 195, leaving 4 pixels free on the right.
    const int size = Strip.height() - 2;
    pin.paint(Painter, QRect(Strip.right() - 4 - size + 1, Strip.top() + 1, size, size));
}

// The entries of the place box: the text line, the delete icon of a remembered place, and the
// attribution strip under the last result.
class TWeatherEntryDelegate : public QStyledItemDelegate
{
public:
    TWeatherEntryDelegate(QComboBox *Box, TWeatherPageBehaviour *Page)
        : QStyledItemDelegate(Box), m_box(Box), m_page(Page)
    {
    }

    // The height comes from the same rule that paint() uses for the strip, so the row always has
    // the room that is painted. A row without a width yet reports 100.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const int height =
            WeatherEntryHeight(QFontMetrics(m_box->font()).boundingRect(QStringLiteral("0")).height(),
                               Index.row(), Index.model()->rowCount(), m_page->Suggesting(),
                               !Index.data().toString().isEmpty(), WeatherStripHeight);
        return {Option.rect.width() > 0 ? Option.rect.width() : 100, height};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QPalette &palette = Option.palette;
        const int count = Index.model()->rowCount();
        const bool selected = Option.state & QStyle::State_Selected;
        const QString text = Index.data().toString();
        const bool suggesting = m_page->Suggesting();
        // Drawn off-screen first, so the entry never flickers while the mouse moves over it.
        QPixmap entry(Option.rect.size() * Painter->device()->devicePixelRatioF());
        // The pixmap is sized in device pixels, while this ratio lets everything below draw in
        // logical ones, which keeps text sharp on scaled screens.
        entry.setDevicePixelRatio(Painter->device()->devicePixelRatioF());
        entry.fill(palette.color(QPalette::Base));
        QPainter p(&entry);
        const QRect box(QPoint(0, 0), Option.rect.size());
        QRect textRect = box.adjusted(WeatherTextLeft, 0, -2, 0);
        const bool strip = WeatherEntryHasStrip(Index.row(), count, suggesting, !text.isEmpty());
        // The strip takes the lowest 18 pixels. In a row 35 pixels high, text and selection end at
        // y 16 and the strip covers y 17 to 34.
        if (strip)
            textRect.setBottom(box.bottom() - WeatherStripHeight);
        if (selected) {
            QRect mark = box;
            if (strip)
                mark.setBottom(box.bottom() - WeatherStripHeight);
            p.fillRect(mark, palette.color(QPalette::Highlight));
            p.setPen(ToQColor(clSystemColor | 2)); // the active caption's colour
            p.drawRect(mark.adjusted(0, 0, -1, -1));
        }
        // The last row is the current location, which cannot be removed and so gets no cross;
        // suggestions get none either.
        const bool remembered = !suggesting && m_page->ListOpen() && Index.row() < count - 1;
        if (remembered) {
            const int left = WeatherDeleteIconLeft(box.right() + 1, WeatherIconSize);
            // Handed to the page because listEvent() has to test clicks against the place where
            // the cross was really drawn.
            m_page->SetDeleteIconLeft(left);
            const QRect icon(left + 4, (box.height() - WeatherIconSize) / 2, WeatherIconSize,
                             WeatherIconSize);
            // The mouse position is relative to the whole list, so the row's corner is subtracted
            // before it is compared with this row's box.
            const QPoint mouse = m_page->MouseInList() - Option.rect.topLeft();
            const bool hot =
                selected && box.contains(mouse) && WeatherDeleteIconHit(mouse.x(), left, WeatherIconSize);
            drawDeleteIcon(&p, icon,
                           hot ? WeatherIconHover
                               : palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            // The text is cut short before the cross instead of running under it.
            textRect.setRight(left - 1);
        }
        p.setFont(m_box->font());
        p.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(m_box->font()).elidedText(text, Qt::ElideRight, textRect.width()));
        if (strip) {
            const QRect stripRect(0, box.bottom() - WeatherStripHeight + 1, box.width(), WeatherStripHeight);
            p.fillRect(stripRect, palette.color(QPalette::Base));
            // The flag sits on the last suggestion of an answer. The interim entries shown while
            // typing carry none, so their strip stays blank.
            if (Index.data(Qt::UserRole + 1).toInt() == WeatherAttributionFlag)
                drawAttribution(&p, stripRect, UseDarkTheme());
        }
        // Painting on the pixmap has to be finished before the pixmap itself is drawn.
        p.end();
        Painter->drawPixmap(Option.rect.topLeft(), entry);
    }

private:
    QComboBox *m_box;
    TWeatherPageBehaviour *m_page;
};

} // namespace

// Reads "latitude;longitude", for example "50.08;14.42". Without a semicolon it returns false and
// leaves both outputs untouched. With one it returns true even if a number is unreadable; that
// number becomes WeatherNoCoordinate, which SetWeatherLocation() then treats as no position.
bool WeatherPlacePosition(const QString &Value, double &Lat, double &Lng)
{
    const qsizetype semicolon = Value.indexOf(u';');
    if (semicolon < 0)
        return false;
    // Places seeded from an older weather setting were written in the user's number format.
    const auto read = [](const QString &text) {
        bool ok = false;
        double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok)
            value = QLocale().toDouble(text.trimmed(), &ok);
        // Texts such as "inf" or "nan" can parse as numbers, so anything that is not finite counts
        // as unreadable too.
        return ok && std::isfinite(value) ? value : WeatherNoCoordinate;
    };
    Lat = read(Value.left(semicolon));
    Lng = read(Value.mid(semicolon + 1));
    return true;
}

QString WeatherCoordinateText(double Value)
{
    return QLocale().toString(Value, 'f', 4);
}

// Gives the plain caption, or the caption with the last known place name in brackets. The result
// is for display only: the stored name stays the bare caption, which other methods compare with.
QString WeatherCurrentLocationCaption(const QString &CachedName)
{
    const QString current = LangText(wtCurrentLocation);
    return CachedName.isEmpty() ? current : current + QStringLiteral(" (") + CachedName + u')';
}

// A cached name is reused while both coordinates are within 0.1 degrees of where it was found.
// With 50.00 cached, 50.08 keeps the name and 50.15 asks again; a single coordinate beyond the
// limit is enough.
bool WeatherNeedsReverseLookup(double Lat, double Lng, const QString &CachedName, double CachedLat,
                               double CachedLng)
{
    return CachedName.isEmpty() || std::abs(Lat - CachedLat) > 0.1 || std::abs(Lng - CachedLng) > 0.1;
}

// The strip belongs to the last row, but never to one above the fifth: with 8 entries it is row 7,
// with 5 it is row 4, and with 3 no row has it. A blank row gets none.
bool WeatherEntryHasStrip(int Index, int Count, bool Suggesting, bool HasText)
{
    return Suggesting && HasText && Index == std::max(Count - 1, 4);
}

// Two pixels above and below the text: a text 13 pixels high gives a row of 17, or 35 with the 18
// pixel strip.
int WeatherEntryHeight(int TextHeight, int Index, int Count, bool Suggesting, bool HasText, int StripHeight)
{
    const int line = TextHeight + 2 + 2;
    return WeatherEntryHasStrip(Index, Count, Suggesting, HasText) ? line + StripHeight : line;
}

// Right is the first x beyond the row. For 200 and a 12 pixel icon the zone starts at 180, and
// paint() draws the cross 4 pixels further in, at 184.
int WeatherDeleteIconLeft(int Right, int IconWidth)
{
    return Right - IconWidth - 8;
}

// The zone that takes clicks is wider than the cross by 4 pixels on each side: from 180 it covers
// 180 to 199, up to the row's right edge.
bool WeatherDeleteIconHit(int X, int DeleteIconLeft, int IconWidth)
{
    return X >= DeleteIconLeft && X < DeleteIconLeft + IconWidth + 8;
}

// Wires the page's controls. If the place box is missing or not editable, m_box stays null and the
// page works with the labels and the button alone, so code reachable without the box must test
// m_box first.
TWeatherPageBehaviour::TWeatherPageBehaviour(TOptionsPageContext &ctx)
    : m_c(ctx), WeatherLocationTimer(MakeTabTimer()), LocBugTimer(MakeTabTimer()),
      FPlaceSessionToken(newSessionToken())
{
    WeatherLocationTimer->SetInterval(WeatherSearchPauseMs);
    WeatherLocationTimer->OnTimer = [this] { WeatherLocationTimerTimer(); };
    LocBugTimer->SetInterval(WeatherBugPauseMs);
    LocBugTimer->OnTimer = [this] { LocBugTimerTimer(); };

    // Also when a screen reader toggles the box, which clicks nothing.
    m_c.onToggled("WeatherCB", this, [this] { WeatherCBClick(); });
    m_c.onClicked("WeatherLocBtn", this, [this] { WeatherLocBtnClick(false); });
    if (auto *provider = m_c.find<QLabel>("WeatherProviderLbl")) {
        provider->setTextFormat(Qt::RichText);
        provider->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // The link goes through linkActivated to the OpenURL hook instead of being opened by Qt
        // itself.
        provider->setOpenExternalLinks(false);
        connect(provider, &QLabel::linkActivated, this,
                [this](const QString &link) { WeatherProviderLblLinkClick(link); });
    }
    // The bare caption is kept aside because SetWeatherLocation() rebuilds the label from it each
    // time; appending to the current text would pile up coordinates.
    for (const char *name : {"WeatherLatLbl", "WeatherLngLbl"})
        if (auto *label = m_c.find<QLabel>(name))
            label->setProperty("captionText", label->text());

    m_box = m_c.find<QComboBox>("WeatherLocationCB");
    if (!m_box || !m_box->isEditable()) {
        m_box = nullptr;
        return;
    }
    m_box->setCompleter(nullptr); // the place search replaces the combo's own completion
    m_box->setMaxVisibleItems(10);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setItemDelegate(new TWeatherEntryDelegate(m_box, this));
    m_box->view()->setMouseTracking(true);

    // One filter serves the box, the list, its viewport and its window, and listEvent() tells them
    // apart by the watched object. Keys, mouse moves and the opening or closing of the list arrive
    // at different ones.
    auto *filter = new TEventFilterFunction(
        this, [this](QObject *Watched, QEvent *Event) { return listEvent(Watched, Event); });
    m_box->installEventFilter(filter);
    m_box->view()->installEventFilter(filter);
    m_box->view()->viewport()->installEventFilter(filter);
    m_box->view()->parentWidget()->installEventFilter(filter); // the list's window

    // textEdited reports only what the user types, unlike textChanged, which would also report
    // texts set by code.
    connect(m_box->lineEdit(), &QLineEdit::textEdited, this, [this] { WeatherLocationCBChange(); });
    connect(m_box, &QComboBox::activated, this, [this](int Index) { entryActivated(Index); });
}

TWeatherPageBehaviour::~TWeatherPageBehaviour()
{
    // An answer still under way is dropped with this object; its status must not stay open.
    closeStatus();
}

// A location already published on the dialog wins over the stored settings, so a choice not yet
// saved survives when the page loads again. An invalid property means that nothing has been
// published yet.
void TWeatherPageBehaviour::AfterLoad()
{
    QWidget *dialog = m_c.dialog();
    const QVariant name = dialog->property("FLocationName");
    if (name.isValid())
        SetWeatherLocation(name.toString(), dialog->property("FLocationLat").toDouble(),
                           dialog->property("FLocationLng").toDouble());
    else
        SetWeatherLocation(Settings::Tasks.WeatherLocation, Settings::Tasks.WeatherWeatherLat,
                           Settings::Tasks.WeatherWeatherLng);
    if (auto *provider = m_c.find<QLabel>("WeatherProviderLbl")) {
        const QString address = Settings::WebServices.WeatherURL;
        provider->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                              .arg(address.toHtmlEscaped(), QUrl(address).host().toHtmlEscaped()));
    }
    WeatherCBClick();
}

// Keeps the dialog's properties equal to the page's fields; AfterLoad() reads them back.
void TWeatherPageBehaviour::publish()
{
    QWidget *dialog = m_c.dialog();
    dialog->setProperty("FLocationName", FLocationName);
    dialog->setProperty("FLocationLat", FLocationLat);
    dialog->setProperty("FLocationLng", FLocationLng);
}

// The one place that changes the location. An empty name or "0" stands for no place and drops the
// coordinates, and a missing coordinate drops the other one too. It then brings labels, box and
// dialog properties in line, so calling it again with the current fields refreshes what is shown.
void TWeatherPageBehaviour::SetWeatherLocation(const QString &Name, double Lat, double Lng)
{
    const QString current = LangText(wtCurrentLocation);
    FLocationName = Name;
    const bool named = !Name.isEmpty() && Name != QLatin1String("0");
    FLocationLat = named ? Lat : WeatherNoCoordinate;
    FLocationLng = named ? Lng : WeatherNoCoordinate;
    // WeatherNoCoordinate is a marker value and is compared exactly; one marked coordinate makes
    // the whole position unusable.
    const bool positioned = FLocationLat != WeatherNoCoordinate && FLocationLng != WeatherNoCoordinate;
    if (!positioned) {
        // Only the current location is kept without a position: it is located again later.
        if (FLocationName != QLatin1String("0") && FLocationName != current)
            FLocationName.clear();
        FLocationLat = FLocationLng = WeatherNoCoordinate;
    }
    for (const auto &[name, value] :
         {std::pair{"WeatherLatLbl", FLocationLat}, std::pair{"WeatherLngLbl", FLocationLng}})
        if (auto *label = m_c.find<QLabel>(name))
            label->setText(label->property("captionText").toString() + u' ' +
                           (positioned ? WeatherCoordinateText(value) : LangText(wtUnknown)));
    if (m_box) {
        // While m_writing is set, WeatherLocationCBChange() returns at once. Without it, a text
        // written here could be treated as typing and start a search.
        const TBusyFlag writing(m_writing);
        const QSignalBlocker block(m_box);
        QString shown;
        if (!FLocationName.isEmpty() && FLocationName != QLatin1String("0"))
            shown = FLocationName == current
                        ? WeatherCurrentLocationCaption(Settings::Tasks.WeatherCurrLocation)
                        : FLocationName;
        m_box->setEditText(shown);
    }
    publish();
    m_c.changed();
}

// Follows the check box, and AfterLoad() calls it to set the initial state. A missing check box
// counts as switched off.
void TWeatherPageBehaviour::WeatherCBClick()
{
    const auto *check = m_c.find<QCheckBox>("WeatherCB");
    const bool on = check && check->isChecked();
    for (const char *name : WeatherSwitched)
        if (auto *w = m_c.find<QWidget>(name))
            w->setEnabled(on);
    if (m_box)
        if (auto *label = m_box->property("labelWidget").value<QWidget *>())
            label->setEnabled(on);
    m_c.changed();
}

// Copies texts and item data. The data must come along because it holds the position of a
// remembered place in the history.
std::vector<std::pair<QString, QVariant>> TWeatherPageBehaviour::entries() const
{
    std::vector<std::pair<QString, QVariant>> result;
    for (int i = 0; i < m_box->count(); ++i)
        result.emplace_back(m_box->itemText(i), m_box->itemData(i));
    return result;
}

// Replaces all entries while the typed text and its selection stay as they were, since the user
// may be in the middle of a word. The box must exist.
void TWeatherPageBehaviour::setEntries(const std::vector<std::pair<QString, QVariant>> &Entries)
{
    QLineEdit *edit = m_box->lineEdit();
    // Text and selection are taken first because clear() and setCurrentIndex(-1) empty the edit
    // line.
    const QString text = edit->text();
    const TComboEditSelection selection = ComboEditSelection(edit);
    {
        const TBusyFlag writing(m_writing);
        const QSignalBlocker block(m_box);
        m_box->clear();
        for (const auto &[entry, value] : Entries)
            m_box->addItem(entry, value);
        // The room kept for suggestions cannot be picked.
        if (auto *model = qobject_cast<QStandardItemModel *>(m_box->model()))
            for (int i = 0; i < model->rowCount(); ++i)
                if (Entries[size_t(i)].first.isEmpty())
                    model->item(i)->setEnabled(false);
        m_box->setCurrentIndex(-1);
        m_box->setEditText(text);
    }
    RestoreComboEditSelection(edit, selection);
    // Row heights depend on the row's position and the number of entries, so the list has to lay
    // out its rows anew.
    m_box->view()->doItemsLayout();
}

// Marks the first entry in the box and in the list without letting its text replace what was
// typed. Closing the list without a pick then falls back on this entry.
void TWeatherPageBehaviour::selectFirstEntry(const QString &Text)
{
    const TBusyFlag writing(m_writing);
    const QSignalBlocker block(m_box);
    QLineEdit *edit = m_box->lineEdit();
    const TComboEditSelection selection = ComboEditSelection(edit);
    m_box->setCurrentIndex(0);
    m_box->view()->setCurrentIndex(m_box->model()->index(0, 0));
    m_box->setEditText(Text);
    RestoreComboEditSelection(edit, selection);
}

// Ends the suggestions by putting the remembered places back, with their data. Anything still
// needed from the suggestion entries must be read before this call.
void TWeatherPageBehaviour::restoreSavedItems()
{
    std::vector<std::pair<QString, QVariant>> saved = std::move(FSavedItems);
    FSavedItems.clear();
    // A single blank entry stood for a box without entries.
    if (saved.size() == 1 && saved.front().first.trimmed().isEmpty() && !saved.front().second.isValid())
        saved.clear();
    setEntries(saved);
}

// Handles each edit by the user. Depending on the text it does nothing, closes the list, or shows
// interim entries at once and leaves the real search to the timer.
void TWeatherPageBehaviour::WeatherLocationCBChange()
{
    if (!m_box || m_writing || m_c.updating())
        return;
    const QString text = m_box->currentText();
    if (text.isEmpty())
        SetWeatherLocation(QString(), WeatherNoCoordinate, WeatherNoCoordinate);
    m_c.changed();
    switch (CalendarView::LocationTypingStep(text, Suggesting(), m_box->findText(text) >= 0)) {
    case CalendarView::TLocationTyping::Nothing:
        return;
    case CalendarView::TLocationTyping::CloseList: {
        // A search still waiting for its pause must not start for a text that is gone.
        WeatherLocationTimer->Stop();
        // Emptied: nothing is chosen when the list closes.
        const QSignalBlocker block(m_box);
        m_box->setCurrentIndex(-1);
        m_chosen = -1;
        // Hiding the list leads to WeatherLocationCBCloseUp() shortly afterwards. With no index
        // and no noted pick it finds only the empty text, and brings back the remembered places if
        // suggestions were showing.
        m_box->hidePopup();
        FChosenText.clear();
        return;
    }
    case CalendarView::TLocationTyping::Suggest:
        break;
    }
    // Suggestions need the network. If the user stays offline, or no hook can ask, the text is
    // emptied and the location with it.
    if (MailServices::OfflineMode) {
        const auto &online = OptionsPageHooks().CheckOnline;
        if (!online || !online(m_c.dialog())) {
            const TBusyFlag writing(m_writing);
            m_box->setEditText(QString());
            SetWeatherLocation(QString(), WeatherNoCoordinate, WeatherNoCoordinate);
            return;
        }
    }
    // Saved only on the first edit: on later ones the box already holds suggestions, which would
    // overwrite the remembered places. A box without entries is saved as one blank entry, which
    // restoreSavedItems() recognises.
    if (!Suggesting()) {
        FSavedItems = entries();
        if (FSavedItems.empty())
            FSavedItems.emplace_back(QStringLiteral(" "), QVariant());
    }
    // The answer of an earlier text no longer belongs to the entries.
    FResultTexts.clear();
    // Texts and IDs are cleared together because the two lists are matched by index. Until new
    // results arrive, a pick finds no place ID and is treated as plain text.
    FResultPlaceIDs.clear();
    std::vector<std::pair<QString, QVariant>> typing;
    for (const QString &entry : CalendarView::LocationTypingEntries(text))
        typing.emplace_back(entry, QVariant());
    setEntries(typing);
    if (!m_box->view()->isVisible())
        m_box->showPopup();
    selectFirstEntry(text);
    // Starting over is what makes the pause count from the latest edit.
    WeatherLocationTimer->Stop();
    WeatherLocationTimer->Start(WeatherSearchPauseMs);
}

// Sends one search when typing has paused. The cursor position goes along with the text.
void TWeatherPageBehaviour::WeatherLocationTimerTimer()
{
    WeatherLocationTimer->Stop();
    const auto &places = OptionsPageHooks().PlacesAutocomplete;
    if (!m_box || !places)
        return;
    QPointer<TWeatherPageBehaviour> self(this);
    places(FPlaceSessionToken, m_box->currentText(), ComboEditSelection(m_box->lineEdit()).Start, this,
           [self](const QString &Query, const QString &Texts, const QString &PlaceIDs) {
               if (self)
                   self->PlaceSuggestionsArrived(Query, Texts, PlaceIDs);
           });
}

// Swaps the interim entries for the results of a search. Query is the text that was searched for,
// and it must still match the box for the answer to be used.
void TWeatherPageBehaviour::PlaceSuggestionsArrived(const QString &Query, const QString &Texts,
                                                    const QString &PlaceIDs)
{
    // An answer for an older text, or one arriving after the list closed, is left unused.
    if (!m_box || !CalendarView::LocationResultApplies(Query, m_box->currentText(), Suggesting()))
        return;
    FResultTexts = weatherLines(Texts);
    FResultPlaceIDs = weatherLines(PlaceIDs);
    std::vector<std::pair<QString, QVariant>> results;
    for (const QString &text : FResultTexts)
        results.emplace_back(text, QVariant());
    setEntries(results);
    // Marks the last result for the attribution picture. It has to follow setEntries(), which
    // rebuilds the items and would lose the mark.
    if (!Texts.trimmed().isEmpty() && m_box->count() > 0)
        m_box->setItemData(m_box->count() - 1, WeatherAttributionFlag, Qt::UserRole + 1);
    selectFirstEntry(Query);
    // The list grows or shrinks with its entries.
    if (m_box->view()->isVisible())
        m_box->showPopup();
}

// Watches the box and its open list. Returning true swallows the event, false lets Qt handle it as
// usual.
bool TWeatherPageBehaviour::listEvent(QObject *Watched, QEvent *Event)
{
    QAbstractItemView *view = m_box->view();
    QWidget *popup = view->parentWidget();
    const QEvent::Type type = Event->type();
    if (Watched == popup && type == QEvent::Show) {
        // Stays set until the close-up has run, so a pick reported after the window is hidden is
        // still recognised by entryActivated() as coming from the list.
        m_listOpen = true;
        WeatherLocationCBDropDown();
    } else if (Watched == popup && type == QEvent::Hide) {
        // Escape does its own cleaning up, so no close-up is queued that could act on a pick.
        if (m_escaping)
            return false;
        // The picked entry is reported only after the list has gone.
        QTimer::singleShot(0, this, [this] { WeatherLocationCBCloseUp(); });
    } else if ((Watched == view || Watched == popup) && type == QEvent::ShortcutOverride) {
        // Escape must reach the box as a key, not close the list on the way as a shortcut.
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Escape && popup->isVisible()) {
            key->accept();
            return true;
        }
    } else if ((Watched == view || Watched == m_box || Watched == popup) && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Escape && popup->isVisible()) {
            WeatherLocationCBEscape();
            return true;
        }
        // The open list has the keyboard, so keys it does not need itself are passed to the edit
        // line and the user can go on typing.
        if (Watched == view && Suggesting() && !ComboListKeepsKey(key)) {
            QCoreApplication::sendEvent(m_box->lineEdit(), key);
            return true;
        }
    } else if (Watched == view->viewport() && !Suggesting() && popup->isVisible()) {
        if (type == QEvent::MouseMove) {
            m_mouse = static_cast<QMouseEvent *>(Event)->position().toPoint();
            // The cross under the mouse has its own colour, so each move needs a repaint.
            view->viewport()->update();
        } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                   type == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const QPoint at = mouse->position().toPoint();
            const QModelIndex index = view->indexAt(at);
            // Below the last entry nothing is chosen.
            if (!index.isValid())
                return true;
            // The last row, the current location, has no cross, so a click in the same place there
            // is an ordinary pick.
            const bool onIcon = index.row() < m_box->count() - 1 &&
                                WeatherDeleteIconHit(at.x(), FDeleteIconLeft, WeatherIconSize);
            if (!onIcon)
                return false;
            // The place is removed on the press. The release and a double click are swallowed as
            // well, or the list would take them as a pick and close.
            if (type == QEvent::MouseButtonPress)
                removeEntry(index.row());
            return true;
        }
    }
    return false;
}

// Takes a place out of the box and notes its history position on the dialog. The history itself is
// left alone here, so the positions held by the other entries stay valid.
void TWeatherPageBehaviour::removeEntry(int Row)
{
    const QVariant position = m_box->itemData(Row);
    QWidget *dialog = m_c.dialog();
    QVariantList removed = dialog->property("FRemovedWeatherPlaces").toList();
    // Positions count from 1, and an entry without data converts to 0, so nothing is noted for it.
    if (position.toInt() > 0)
        removed << position.toInt();
    dialog->setProperty("FRemovedWeatherPlaces", removed);
    {
        const TBusyFlag writing(m_writing);
        const QSignalBlocker block(m_box);
        // Removing the current item would change the edit text, so the text is kept and put back.
        const QString text = m_box->currentText();
        m_box->removeItem(Row);
        m_box->setEditText(text);
    }
    // The open list fits its entries again.
    m_box->showPopup();
    m_c.changed();
}

// Starts a new round for the list: no pick yet, the text remembered in case none follows, and the
// mouse placed outside so that no cross lights up before it moves. For remembered places it then
// marks the entry that matches the text.
void TWeatherPageBehaviour::WeatherLocationCBDropDown()
{
    m_chosen = -1;
    FTextAtDropDown = m_box->currentText();
    m_mouse = QPoint(-1, -1);
    if (Suggesting())
        return;
    m_box->view()->doItemsLayout();
    const int found = m_box->findText(FTextAtDropDown);
    if (found >= 0) {
        const TBusyFlag writing(m_writing);
        const QSignalBlocker block(m_box);
        m_box->setCurrentIndex(found);
        m_box->view()->setCurrentIndex(m_box->model()->index(found, 0));
    }
}

// Only notes the row while the list is open, because WeatherLocationCBCloseUp() decides what the
// pick means.
void TWeatherPageBehaviour::entryActivated(int Index)
{
    if (m_listOpen) {
        m_chosen = Index;
        return;
    }
    // Chosen with the keys while the list is closed: as if picked from it.
    if (!Suggesting())
        chooseNormalEntry(Index);
}

// Carries out what was noted while the list was open. A suggestion leads to a request for its
// position, a remembered place is taken directly, and closing without a pick puts back the text
// from before.
void TWeatherPageBehaviour::WeatherLocationCBCloseUp()
{
    if (!m_listOpen || m_box->view()->isVisible())
        return; // opened again meanwhile, or closed by Escape
    m_listOpen = false;
    FChosenText.clear();
    const int chosen = std::exchange(m_chosen, -1);
    if (Suggesting()) {
        // Without a pick the current entry counts, which selectFirstEntry() set to the first one.
        const int index = chosen >= 0 ? chosen : m_box->currentIndex();
        const bool isEntry = index >= 0 && index < m_box->count();
        FChosenText = isEntry ? m_box->itemText(index) : m_box->currentText();
        // Worked out before restoreSavedItems() replaces the entries that index refers to.
        // Comparing the texts makes sure the row still shows the result whose ID would be used.
        const bool isResult = isEntry && index < FResultTexts.size() && index < FResultPlaceIDs.size() &&
                              !FResultPlaceIDs[index].isEmpty() && FResultTexts[index] == FChosenText;
        restoreSavedItems();
        LocBugTimer->Stop();
        // The timer writes FChosenText into the box a moment later, after the events of the
        // closing list have been handled.
        LocBugTimer->Start(WeatherBugPauseMs);
        if (FChosenText.isEmpty())
            FChosenText = m_box->currentText();
        const auto &details = OptionsPageHooks().PlaceDetails;
        if (isResult && details) {
            // The status stays open until PlaceDetailsArrived() or the destructor closes it.
            openStatus();
            QPointer<TWeatherPageBehaviour> self(this);
            details(FPlaceSessionToken, FResultPlaceIDs[index], this, [self](double Lat, double Lng) {
                if (self)
                    self->PlaceDetailsArrived(Lat, Lng);
            });
        } else {
            // Text that matches no result has no position, so no location is kept for it.
            SetWeatherLocation(QString(), WeatherNoCoordinate, WeatherNoCoordinate);
        }
        return;
    }
    if (chosen >= 0) {
        chooseNormalEntry(chosen);
        return;
    }
    const TBusyFlag writing(m_writing);
    const QSignalBlocker block(m_box);
    m_box->setEditText(FTextAtDropDown);
}

// Acts on a row of the remembered places. The last row starts the detection; the others look up
// their line in the history, and a missing or unreadable line empties the location.
void TWeatherPageBehaviour::chooseNormalEntry(int Index)
{
    if (Index < 0 || Index >= m_box->count())
        return;
    if (Index == m_box->count() - 1) {
        WeatherLocBtnClick(true);
        return;
    }
    const int position = m_box->itemData(Index).toInt();
    const QStringList &history = Settings::TasksWeatherLocHistory;
    double lat = WeatherNoCoordinate, lng = WeatherNoCoordinate;
    // Item data counts from 1: 3 reads history[2], while 0, the value of an entry without data, is
    // out of range.
    if (position < 1 || position > history.size()) {
        SetWeatherLocation(QString(), lat, lng);
        return;
    }
    const QString &line = history[position - 1];
    const qsizetype equals = line.indexOf(u'=');
    // The line holds name and position, as in "Prague=50.08;14.42", which leaves "50.08;14.42"
    // here.
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    if (!WeatherPlacePosition(value, lat, lng)) {
        SetWeatherLocation(QString(), WeatherNoCoordinate, WeatherNoCoordinate);
        return;
    }
    SetWeatherLocation(m_box->itemText(Index), lat, lng);
}

// Receives the position of the picked suggestion. The name was kept in FChosenText, as the box has
// long been showing other entries. A missing coordinate empties the location and reports an error.
void TWeatherPageBehaviour::PlaceDetailsArrived(double Lat, double Lng)
{
    closeStatus();
    // The box shows the chosen place now; the pending write-back would only repeat it.
    LocBugTimer->Stop();
    SetWeatherLocation(FChosenText, Lat, Lng);
    // A position completes the search session, so the next search begins with a new token;
    // otherwise the old one stays in use.
    if (Lat != WeatherNoCoordinate && Lng != WeatherNoCoordinate)
        FPlaceSessionToken = newSessionToken();
    else
        showError(wtNoPlacePosition, wtWeather);
    if (m_box)
        m_box->lineEdit()->selectAll();
}

// Detects the current position, first through the device and then by the network address. FromList
// only matters on failure, when noPosition() chooses what to fall back on.
void TWeatherPageBehaviour::WeatherLocBtnClick(bool FromList)
{
    // Allows one detection at a time. Every way out must clear m_locating again, as
    // positionFound(), noPosition() and PlaceNameArrived() do; otherwise the button would stop
    // responding.
    if (m_locating)
        return;
    m_locating = true;
    m_fromList = FromList;
    // Kept so that a failed detection started with the button can put the former location back.
    m_prevName = FLocationName;
    m_prevLat = FLocationLat;
    m_prevLng = FLocationLng;
    openStatus();
    const auto &device = OptionsPageHooks().DevicePosition;
    const auto askAddress = [this] {
        const auto &address = OptionsPageHooks().IPLocation;
        if (!address) {
            noPosition();
            return;
        }
        QPointer<TWeatherPageBehaviour> self(this);
        address(this, [self](bool Found, double Lat, double Lng) {
            if (self)
                self->IPLocationDone(Found, Lat, Lng);
        });
    };
    if (!device) {
        askAddress();
        return;
    }
    // The answer continues the detection; the window keeps working meanwhile.
    QPointer<TWeatherPageBehaviour> self(this);
    // self is tested before askAddress() is called, because that lambda uses the page through a
    // plain pointer.
    device(this, [self, askAddress](double Lat, double Lng) {
        if (!self)
            return;
        if (Lat != WeatherNoCoordinate && Lng != WeatherNoCoordinate)
            self->positionFound(Lat, Lng);
        else
            askAddress();
    });
}

// An answer that comes when no detection is running is ignored, so it cannot overwrite a location
// chosen since.
void TWeatherPageBehaviour::IPLocationDone(bool Found, double Lat, double Lng)
{
    if (!m_locating)
        return;
    if (Found && Lat != WeatherNoCoordinate && Lng != WeatherNoCoordinate)
        positionFound(Lat, Lng);
    else
        noPosition();
}

// Stores the coordinates at once under the current-location name. If the cached place name is
// missing or too far away, the detection stays open until PlaceNameArrived(); otherwise it ends
// here.
void TWeatherPageBehaviour::positionFound(double Lat, double Lng)
{
    SetWeatherLocation(LangText(wtCurrentLocation), Lat, Lng);
    const Settings::TTasksSection &tasks = Settings::Tasks;
    const auto &reverse = OptionsPageHooks().ReverseGeocode;
    if (reverse && WeatherNeedsReverseLookup(Lat, Lng, tasks.WeatherCurrLocation, tasks.WeatherWeatherCurrLat,
                                             tasks.WeatherWeatherCurrLng)) {
        QPointer<TWeatherPageBehaviour> self(this);
        reverse(Lat, Lng, this, [self](double ALat, double ALng, const QString &Place) {
            if (self)
                self->PlaceNameArrived(ALat, ALng, Place);
        });
        return;
    }
    m_locating = false;
    closeStatus();
}

// Ends a failed detection. Picked from the list, the current location stays chosen without a
// position; started with the button, the former location returns.
void TWeatherPageBehaviour::noPosition()
{
    m_locating = false;
    closeStatus();
    showError(wtNotLocated, wtError);
    if (m_fromList)
        SetWeatherLocation(LangText(wtCurrentLocation), WeatherNoCoordinate, WeatherNoCoordinate);
    else
        SetWeatherLocation(m_prevName, m_prevLat, m_prevLng);
}

// Caches the place name with the coordinates it was found for, which WeatherNeedsReverseLookup()
// compares next time.
void TWeatherPageBehaviour::PlaceNameArrived(double Lat, double Lng, const QString &Place)
{
    m_locating = false;
    Settings::TTasksSection &tasks = Settings::Tasks;
    tasks.WeatherCurrLocation = Place;
    tasks.WeatherWeatherCurrLat = Lat;
    tasks.WeatherWeatherCurrLng = Lng;
    closeStatus();
    // The current-location entry of the list names the place too.
    if (m_box && !Suggesting() && m_box->count() > 0) {
        const TBusyFlag writing(m_writing);
        const QSignalBlocker block(m_box);
        // Renaming an item can change the edit text if that item is current, so the text is put
        // back afterwards.
        const QString text = m_box->currentText();
        m_box->setItemText(m_box->count() - 1, WeatherCurrentLocationCaption(Place));
        m_box->setEditText(text);
    }
    // Called with unchanged values only to refresh the box, whose caption is built from the name
    // cached above.
    SetWeatherLocation(FLocationName, FLocationLat, FLocationLng);
}

// Abandons typing and any pick. The close-up is skipped, so this method itself stops the waiting
// search, brings back the remembered places and shows the stored location again.
void TWeatherPageBehaviour::WeatherLocationCBEscape()
{
    if (!m_box)
        return;
    {
        const TBusyFlag escaping(m_escaping);
        m_box->hidePopup();
    }
    // A close-up queued earlier finds this cleared and returns without doing anything.
    m_listOpen = false;
    m_chosen = -1;
    WeatherLocationTimer->Stop();
    if (Suggesting())
        restoreSavedItems();
    SetWeatherLocation(FLocationName, FLocationLat, FLocationLng);
    m_box->lineEdit()->selectAll();
}

// Runs once after a suggestion list has closed and shows the chosen text again, since restoring
// the entries and emptying the location both change the box.
void TWeatherPageBehaviour::LocBugTimerTimer()
{
    LocBugTimer->Stop();
    if (!m_box || FChosenText.isEmpty())
        return;
    {
        const TBusyFlag writing(m_writing);
        const QSignalBlocker block(m_box);
        m_box->setEditText(FChosenText);
    }
    m_box->lineEdit()->selectAll();
}

void TWeatherPageBehaviour::WeatherProviderLblLinkClick(const QString &Link)
{
    if (OptionsPageHooks().OpenURL)
        OptionsPageHooks().OpenURL(Link);
}

// Opens the status at most once, however many steps of a lookup ask for it; m_statusOpen records
// that this page has to close it.
void TWeatherPageBehaviour::openStatus()
{
    if (m_statusOpen)
        return;
    m_statusOpen = true;
    OpenStatusWithText(LangText(wtWeather), LangText(wtLookingUp), false);
}

// Can be called at any time: it closes only a status that this page opened, and a second call does
// nothing.
void TWeatherPageBehaviour::closeStatus()
{
    if (!std::exchange(m_statusOpen, false))
        return;
    CloseStatus();
}

// Takes text numbers, not strings, the message first and the caption second. OptionsMessageBox,
// when set, takes the place of the real message box.
void TWeatherPageBehaviour::showError(int Text, int Caption)
{
    const QString text = LangText(Text);
    const QString caption = LangText(Caption);
    const unsigned flags = MB_OK | MB_ICONERROR;
    if (OptionsMessageBox)
        OptionsMessageBox(m_c.dialog(), text, caption, flags);
    else
        ShowWindowMessageBox(m_c.dialog(), text, caption, flags);
}
