#pragma once

// The interactive iCalendar import: ImportiCalendarSource reads a file or web calendar and shows
// TImpiCalDialog, which asks for the target calendar (or to-do list) and a date range and runs the
// import engine. UI thread only.

#include "app/widgets/base_forms.h"

#include "app/utils/web_download.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class TDB;
class TContainerSource;

namespace iCalObj {
class TCalendar;
}

class TImpiCalDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Document is the caller's; it must outlive the dialog.
    TImpiCalDialog(TDB &Database, iCalObj::TCalendar &Document, qint64 SelectedID, bool IsEvents,
                   QWidget *owner = nullptr);
    ~TImpiCalDialog() override;

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QDateEdit *FromDateDTP;
    QDateEdit *ToDateDTP;
    QComboBox *CalendarsCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The import's result once OK ran: the count, or -1.
    int Imported() const { return m_imported; }

public slots:
    void FormShow();
    void FormHide();
    void CalendarsCBSelect(int Index);
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TDB &m_db;
    iCalObj::TCalendar &m_document;
    qint64 m_selectedID;
    bool m_isEvents;
    std::unique_ptr<TContainerSource> m_lists;
    int m_imported = -1;
};

// The web settings a download obeys (offline switch, proxy); filled by the main window.
std::function<TWebAccess()> &ImportWebAccess();

// Reads Source ("webcal://" read as "https://", http(s) downloaded, else a file) and shows the
// dialog; true when it was closed with OK. A source that cannot be read or downloaded shows
// text 1106 instead.
bool ImportiCalendarSource(TDB &DB, const QString &Source, bool IsEvents, qint64 SelectedID);
