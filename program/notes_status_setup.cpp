/*
 * Puts three tagged panels into the main window's status bar for the notes window, lays the
 * caller's zoom widget over one of them and sends clicks and hints on the other two back to the
 * notes code. A panel's index shifts as panels come and go, so each step finds its panel by tag.
 * The shared state is the zoom widget and the bar being watched. Adding has to come before setting
 * texts, because a text for a panel that is not there is dropped; removing hands the zoom widget
 * back and takes the panels out.
 */
#include "program/notes_status_setup.h"

#include "app/widgets/event_filter_function.h"
#include "app/core/language.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "ui/main/status_bar_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/status_bar_logic.h"
#include "ui/main/status_panels.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>

namespace {

// The panels are told apart from the main window's own by their tags. The dates come first: their
// text starts with a blank, while the word counts take the inset the bar gives its later panel.
enum : int { notesDatesTag = 0x4E540001, notesWordsTag = 0x4E540002, notesZoomTag = 0x4E540003 };
const int notesPanelTags[] = {notesDatesTag, notesWordsTag, notesZoomTag};

struct TNotesPanelsState
{
    // Turns null by itself when the frame deletes the widget, so a later paint of the bar finds
    // nothing to place.
    QPointer<QWidget> Zoom;
    // The bar that already has the event filter; null again once that bar is destroyed, so a new
    // bar gets a filter of its own.
    QPointer<TStatusPanels> Watched;
};

TNotesPanelsState &panelsState()
{
    static TNotesPanelsState state;
    return state;
}

int panelWithTag(const TStatusPanels &Bar, int Tag)
{
    for (int i = 0; i < Bar.count(); ++i)
        if (Bar.panel(i).Tag == Tag)
            return i;
    return -1;
}

// The zoom panel lies over the panel kept for it, wherever the bar's widths put that panel.
void placeZoom(TStatusPanels &Bar)
{
    QWidget *zoom = panelsState().Zoom;
    const int index = panelWithTag(Bar, notesZoomTag);
    // The rectangle is in the bar's coordinates and would be wrong under another parent.
    if (!zoom || zoom->parentWidget() != &Bar || index < 0)
        return;
    const QRect rect = Bar.panelRect(index);
    if (zoom->geometry() != rect)
        zoom->setGeometry(rect);
}

void watchBar(TStatusPanels &Bar)
{
    // Adding runs again for a bar already watched, and a second filter would place the zoom twice
    // per event.
    if (panelsState().Watched == &Bar)
        return;
    panelsState().Watched = &Bar;
    Bar.installEventFilter(new TEventFilterFunction(&Bar, [&Bar](QObject *, QEvent *Event) {
        // Paint counts as well as Resize, since panel widths can change while the bar keeps its
        // size.
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::Paint)
            placeZoom(Bar);
        return false;
    }));
}

// May be called repeatedly: the panels are inserted once, while the zoom width is set each time.
// False means there was no bar and nothing changed.
bool addNotesPanels(QWidget *Zoom, int ZoomWidth)
{
    TMainForm *main = MainForm();
    if (!main || !main->StatusPanels())
        return false;
    TStatusPanels &bar = *main->StatusPanels();
    // The zoom tag stands for all three, as they are inserted and removed together.
    if (panelWithTag(bar, notesZoomTag) < 0) {
        // If spLine were 2, the dates would go in at 3, the word counts at 4 and the zoom at 5.
        int at = spLine + 1;
        for (int tag : notesPanelTags) {
            TStatusPanels::TPanel panel;
            panel.Tag = tag;
            bar.insertPanel(at++, panel);
        }
    }
    bar.panel(panelWithTag(bar, notesZoomTag)).Width = ZoomWidth;
    if (Zoom) {
        panelsState().Zoom = Zoom;
        QWidget *owner = Zoom->parentWidget();
        if (owner != &bar) {
            // The panel belongs to its frame: it goes with the frame even while the bar holds it.
            if (owner && !Zoom->property("notesZoomOwnerWatched").toBool()) {
                // The mark stays on the widget, so moving it to the bar and back does not connect
                // it again.
                Zoom->setProperty("notesZoomOwnerWatched", true);
                // Zoom is also the connection's context: if it dies first, the connection goes too
                // and nothing is deleted twice.
                QObject::connect(owner, &QObject::destroyed, Zoom, [Zoom] { delete Zoom; });
            }
            Zoom->setParent(&bar);
        }
        watchBar(bar);
    }
    // The resize comes first because placeZoom reads the panel's rectangle afterwards.
    main->StatusBar1Resize();
    placeZoom(bar);
    return true;
}

// Which is 0 for the word counts and 1 for the dates, the numbering notesPanelAt gives back; other
// values are ignored.
void setNotesPanel(int Which, const QString &Text, int Width)
{
    TMainForm *main = MainForm();
    if (!main || !main->StatusPanels() || Which < 0 || Which > 1)
        return;
    TStatusPanels &bar = *main->StatusPanels();
    const int index = panelWithTag(bar, Which == 0 ? notesWordsTag : notesDatesTag);
    if (index < 0)
        return;
    TStatusPanels::TPanel &panel = bar.panel(index);
    panel.Caption = Text;
    // An empty text gives up the room: Width 120 with no text becomes 0.
    panel.Width = Text.isEmpty() ? 0 : Width;
    main->StatusBar1Resize();
    placeZoom(bar);
}

void removeNotesPanels(QWidget *Zoom, QWidget *ZoomOwner)
{
    // Handed back ahead of the early return below, so the widget leaves the bar even when the
    // panels cannot be reached.
    if (Zoom) {
        Zoom->hide();
        Zoom->setParent(ZoomOwner);
    }
    // The filter stays on the bar and Watched keeps naming it; with no zoom, placeZoom returns at
    // once.
    panelsState().Zoom = nullptr;
    TMainForm *main = MainForm();
    if (!main || !main->StatusPanels())
        return;
    TStatusPanels &bar = *main->StatusPanels();
    for (int tag : notesPanelTags)
        bar.removePanel(panelWithTag(bar, tag));
    main->StatusBar1Resize();
}

// Which of the notes window's panels lies at Panel: 0 the word counts, 1 the dates (only while
// they show a text), -1 none of them.
int notesPanelAt(TStatusPanels &Bar, int Panel)
{
    if (Panel < 0 || Panel >= Bar.count())
        return -1;
    const TStatusPanels::TPanel &panel = Bar.panel(Panel);
    if (panel.Tag == notesWordsTag)
        return 0;
    if (panel.Tag == notesDatesTag && !panel.Caption.isEmpty())
        return 1;
    return -1;
}

// True only when the click was passed on, which needs the notes window to be the active form.
bool notesPanelClick(int Panel)
{
    TMainForm *main = MainForm();
    if (!main || !main->StatusPanels())
        return false;
    const int which = notesPanelAt(*main->StatusPanels(), Panel);
    auto *notes = dynamic_cast<TNotesForm *>(main->ActiveForm());
    if (which < 0 || !notes)
        return false;
    notes->StatusPanelClick(which);
    return true;
}

QString notesPanelHint(int Panel)
{
    TMainForm *main = MainForm();
    if (!main || !main->StatusPanels())
        return {};
    const int which = notesPanelAt(*main->StatusPanels(), Panel);
    return which < 0 ? QString() : LangText(which == 0 ? 524 : 526);
}

} // namespace

void InstallNotesStatusServices()
{
    TNotesServices &services = NotesServices();
    services.AddNotesStatusPanels = addNotesPanels;
    services.SetNotesStatusPanel = setNotesPanel;
    services.RemoveNotesStatusPanels = removeNotesPanels;
    StatusBarHooks().ModulePanelClick = notesPanelClick;
    StatusBarHooks().ModulePanelHint = notesPanelHint;
}
