/*
 * Loads an iCalendar document from a file or the web and imports its events or to-dos into a
 * calendar or list the user picks. ImportiCalendarSource reads the whole document first and opens
 * the dialog only if that worked. Showing the dialog fills the target list and proposes a date
 * range from the document's own items. OK runs the import inside the dialog, reports the result
 * and then closes it. The dialog keeps references to the database and the document, so both must
 * outlive it.
 */
#include "exchange/importexport/dialogs/impical_dialog.h"

#include "exchange/importexport/dialogs/container_source.h"
#include "exchange/importexport/dialogs/import_logic.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "exchange/importexport/icalendar/ical_objects.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/date_texts.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/select_combos.h"
#include "app/start/settings.h"
#include "ui/common/dialog_buttons.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 1100;
constexpr int txtEvents = 1101;
constexpr int txtToDos = 1102;
constexpr int txtDueFrom = 1133;
constexpr int txtDueTo = 1134;
constexpr int txtToDoPeriod = 1135;
constexpr int txtFrom = 1754;
constexpr int txtTo = 1755;
constexpr int txtCalendar = 121;
constexpr int txtToDoList = 1926;

QDate dateOf(TDateTime Value)
{
    return qrvl::DateOf(Value);
}

} // namespace

// Only builds the controls. The target list, the dates and the translated texts are filled in by
// FormShow, each time the dialog is shown.
TImpiCalDialog::TImpiCalDialog(TDB &Database, iCalObj::TCalendar &Document, qint64 SelectedID, bool IsEvents,
                               QWidget *owner)
    : TParentModalForm(owner), m_db(Database), m_document(Document), m_selectedID(SelectedID),
      m_isEvents(IsEvents)
{
    setObjectName(QStringLiteral("ImpiCalDialog"));
    SetTag(this, -txtCaption);
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    const auto label = [this](const char *Name, int Text) {
        auto *l = new QLabel(GroupBox1);
        l->setObjectName(QLatin1String(Name));
        SetTag(l, -Text);
        return l;
    };
    Label1 = label("Label1", txtFrom);
    Label2 = label("Label2", txtTo);
    Label3 = label("Label3", txtToDoPeriod);
    Label4 = label("Label4", txtCalendar);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setWordWrap(true);
    // The period note is for to-dos only; FormShow brings it back in that case.
    Label3->hide();
    FromDateDTP = new QDateEdit(GroupBox1);
    FromDateDTP->setObjectName(QStringLiteral("FromDateDTP"));
    FromDateDTP->setCalendarPopup(true);
    ToDateDTP = new QDateEdit(GroupBox1);
    ToDateDTP->setObjectName(QStringLiteral("ToDateDTP"));
    ToDateDTP->setCalendarPopup(true);
    CalendarsCB = new QComboBox(GroupBox1);
    CalendarsCB->setObjectName(QStringLiteral("CalendarsCB"));
    CalendarsCB->setItemDelegate(new TColoredEntryDelegate(CalendarsCB, !IsEvents, UseDarkTheme()));
    grid->addWidget(Label3, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(FromDateDTP, 1, 1);
    grid->addWidget(Label2, 1, 2);
    grid->addWidget(ToDateDTP, 1, 3);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(CalendarsCB, 2, 1, 1, 3);
    LabelField(Label1, FromDateDTP);
    LabelField(Label2, ToDateDTP);
    LabelField(Label4, CalendarsCB);
    layout->addWidget(GroupBox1);
    CreateOKCancel(this, OKBtn, CancelBtn);
    // Drops the connections from OK to this dialog that CreateOKCancel may have made, so that a
    // click reaches only OKBtnClick and the dialog cannot close before the import has run.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TImpiCalDialog::OKBtnClick);
    connect(CalendarsCB, qOverload<int>(&QComboBox::activated), this, &TImpiCalDialog::CalendarsCBSelect);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
}

TImpiCalDialog::~TImpiCalDialog() = default;

void TImpiCalDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    FormShow();
}

// Releases the list before the base class handles the event, the reverse of the order in
// showEvent.
void TImpiCalDialog::hideEvent(QHideEvent *event)
{
    FormHide();
    TParentModalForm::hideEvent(event);
}

// Translation comes first because it sets texts from the tags; the to-do branch then replaces some
// of them, which a later TranslateComponent could undo.
void TImpiCalDialog::FormShow()
{
    TranslateComponent(this);
    ApplyDatePickerFormats(this);
    // The start and end of each item in the document, from which PickerRange works out the dates
    // to propose.
    std::vector<std::pair<TDateTime, TDateTime>> spans;
    m_lists = MakeDatabaseContainers(m_db, !m_isEvents);
    if (m_isEvents) {
        FillCalendarsCombo(*m_lists, CalendarsCB, m_selectedID, false);
        GroupBox1->setTitle(LangText(txtEvents));
        for (const auto &event : m_document.Events())
            spans.emplace_back(event->StartTime(), event->EndTime());
    } else {
        FillToDoListsCombo(*m_lists, CalendarsCB, m_selectedID, false);
        GroupBox1->setTitle(LangText(txtToDos));
        Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label1->setText(LangText(txtDueFrom));
        Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label2->setText(LangText(txtDueTo));
        Label3->show();
        Label4->setText(LangText(txtToDoList));
        for (const auto &todo : m_document.ToDos())
            spans.emplace_back(todo->StartTime(), todo->EndTime());
    }
    const auto [from, to] = PickerRange(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()), spans);
    FromDateDTP->setDate(dateOf(from));
    ToDateDTP->setDate(dateOf(to));
    // The to-do branch shows an extra label and changes texts, so the size is fitted only after
    // everything is filled in.
    adjustSize();
}

// The containers are needed only while the dialog is visible; the next FormShow makes new ones.
void TImpiCalDialog::FormHide()
{
    m_lists.reset();
}

// With a heading in row 0 and its calendar in row 1, choosing row 0 ends on row 1. A heading in
// the last row stays selected, as there is nothing below it. The activated signal is sent only for
// user choices, so setCurrentIndex does not call this slot again.
void TImpiCalDialog::CalendarsCBSelect(int Index)
{
    // An account heading has no calendar behind it: the entry below it is meant.
    if (Index >= 0 && !CalendarsCB->itemData(Index).isValid() && Index + 1 < CalendarsCB->count())
        CalendarsCB->setCurrentIndex(Index + 1);
}

// Runs the import to its end before returning, so the dialog stays open under the status display
// and the result message.
void TImpiCalDialog::OKBtnClick()
{
    OpenStatus(LangText(txtCaption), 2, true);
    const TDateTime from = qrvl::DateToDateTime(FromDateDTP->date());
    const TDateTime to = qrvl::DateToDateTime(ToDateDTP->date());
    // The entry's data is the id of the target; an entry without data, or no current entry, gives
    // 0.
    const qint32 target = qint32(CalendarsCB->currentData().toLongLong());
    try {
        m_imported = m_isEvents ? ImportiCalEvents(m_db, m_document, from, to, nullptr, nullptr, target)
                                : ImportiCalToDos(m_db, m_document, from, to, nullptr, nullptr, target);
    } catch (const Exception &) {
        // A rule the engine cannot convert ends the run unstored; an exception must not cross the
        // dialog's event loop, so it is reported as a failed import.
        m_imported = -1;
    }
    // Placed after the catch so that the status display is closed on success and on failure alike,
    // before a message box opens.
    CloseStatus();
    // A negative count means failure, whether the engine returned it or the catch set it. Zero is
    // a finished import that stored nothing and is reported with its count.
    if (m_imported < 0)
        ShowWindowMessageBox(this, LangText(txtImportFailed), LangText(capInformation),
                             MB_OK | MB_ICONINFORMATION);
    else
        ShowWindowMessageBox(this,
                             LangText(txtImportFinished) + u'\n' + LangText(txtImported) + u'\n' +
                                 ItemCountText(m_imported, m_isEvents ? 3 : 4),
                             LangText(capInformation), MB_OK | MB_ICONINFORMATION);
    // The dialog also closes as accepted after a failed import, so ImportiCalendarSource returns
    // true once OK has been handled, not only when items were stored.
    accept();
}

// The function is called anew for each download, so a replacement can supply the access settings
// that hold at that moment.
std::function<TWebAccess()> &ImportWebAccess()
{
    static std::function<TWebAccess()> hook = [] { return TWebAccess(); };
    return hook;
}

// False means either that the source could not be read, which has been reported by then, or that
// the user cancelled, which shows no message.
bool ImportiCalendarSource(TDB &DB, const QString &Source, bool IsEvents, qint64 SelectedID)
{
    const auto cannotRead = [] {
        ShowAppMessageBox(LangText(txtCannotReadCalendar), LangText(capError), MB_OK | MB_ICONERROR);
        return false;
    };
    iCalObj::TCalendar document;
    // Converted before the test below, so that a webcal address is recognised as a web source and
    // not opened as a file name.
    const QString source = WebcalToHttps(Source);
    try {
        if (IsWebSource(source)) {
            QByteArray body;
            QBuffer stream(&body);
            stream.open(QIODevice::ReadWrite);
            // A failed, refused or offline download is said so, not shown as an empty calendar.
            if (!DownloadToStream(source, stream, ImportWebAccess()()))
                return cannotRead();
            // The download leaves the position at the end of what it wrote: after 500 bytes Load
            // would start at 500 and find nothing.
            stream.seek(0);
            document.Load(stream);
        } else {
            document.Load(source);
        }
        TImpiCalDialog dialog(DB, document, SelectedID, IsEvents, QApplication::activeWindow());
        return dialog.ShowParentModal() == QDialog::Accepted;
    } catch (const Exception &) {
        return cannotRead();
    }
}
