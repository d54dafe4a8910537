#pragma once

// The date/time dialog: the current moment written in each format of the database's list, the
// selected format editable in the display syntax, a default format, and the reset to the built-in
// list. PickDateTimeText runs it shown or silently with the default format; either way a
// successful run stores the list (empty entries dropped) as the database parameter
// "NotesDTFormats". User-interface thread.

#include "ui/richtext/dialogs/date_format.h"

#include "app/widgets/base_forms.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TDB;

class TDateTimeDialog : public TParentModalForm
{
public:
    explicit TDateTimeDialog(QWidget *Owner = nullptr, const TDateFormatLocale &Locale = DateFormatLocale());
    // Takes the moment and the list (stored text; empty: the defaults), then refreshes.
    void FormShow(const QDateTime &Moment, const QString &StoredList);
    void RefreshFormatList();
    void FormatsLBClick();
    void CustomEdChange();
    void SetDefaultBtnClick();
    void ResetMIClick();
    // The selected format, empty without one.
    QString SelectedFormat() const;
    // The list as stored: comma text without the empty entries.
    QString StoredList() const;
    const QStringList &Formats() const { return m_formats; }
    QDateTime Moment() const { return m_moment; }

    QLabel *Label1, *Label2, *Label3;
    QListWidget *FormatsLB;
    QLineEdit *CustomEd;
    QPushButton *SetDefaultBtn, *OKBtn, *CancelBtn;
    QMenu *ResetPM;
    QAction *ResetMI;

private:
    void showSample(int Row);
    TDateFormatLocale m_locale;
    QDateTime m_moment;
    QStringList m_formats;
    bool m_filling = false;
};

// The moment's text in the chosen (ShowDialog) or default format; empty when cancelled or when no
// format applies. DB: where the list lives (nullptr: the defaults, nothing stored).
QString PickDateTimeText(QWidget *Owner, TDB *DB, bool ShowDialog);
