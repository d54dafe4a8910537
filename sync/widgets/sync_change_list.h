#pragma once

// The change list of a phone sync: one row per item changed both here and on the phone, the local
// version on the left, the phone's on the right and between them an arrow that is the user's
// decision (green to the right: the local version wins, blue to the left: the phone's wins, none:
// skip). Each row starts with the newer version winning; a click on the arrow cycles the decision,
// a double click elsewhere shows both whole texts side by side. The decisions are written into the
// records' Action; the sync applies them after the window closed with OK.
//
// ShowSyncChangeList is what the sync framework's ShowSyncChangeList prompt hook calls, on the
// user-interface thread, while the sync thread waits for the answer.

#include "sync/framework/sync_items.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QRect>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// Shows the list modally; Captions holds the column captions separated by carriage returns (see
// TSynchrForm::SetCaptions). True when the user closed it with OK (the decisions stand in Items'
// Action).
bool ShowSyncChangeList(std::vector<TSyncItems> &Items, const QString &Captions, const QString &Text);
// Both texts side by side in a modal window; they can be edited there but are never saved.
void PreviewTwoTexts(const QString &Left, const QString &Right);

// The object's full text when it is an item, else Text.
QString ItemFullTextOrText(const TSyncObject &Object, const QString &Text);
// The decision a conflict starts with: the phone's version when it is newer.
int InitialSyncAction(TDateTime LocalChanged, TDateTime PhoneChanged);
// The decision after a click on the arrow: 0, 1, 2, then 0 again.
int NextSyncAction(int Action);

// The list's cells, in the view's coordinates: the rectangle of a cell (column 0 or less: the
// first column where it is displayed), the column under a point (walking the columns in display
// order, so it follows columns the user moved; -1 without columns or without a row there), and a
// cell's text and image (-1: none).
QRect ListViewCellRect(const QTableWidget &List, int Item, int Column);
int ListViewColumnAt(const QTableWidget &List, int X, int Y);
QString ListItemCellText(const QTableWidget &List, int Item, int Column);
int ListItemCellImage(const QTableWidget &List, int Item, int Column);
void SetListItemCellImage(QTableWidget &List, int Item, int Column, int Image);

class TSynchrForm : public QDialog
{
    Q_OBJECT
public:
    TSynchrForm(std::vector<TSyncItems> &Items, QWidget *parent = nullptr);

    // The columns' captions in column order, separated by carriage returns; two of them name the
    // two sides and stand over the version columns.
    void SetCaptions(const QString &Captions);
    void SetText(const QString &Text);
    // Fills the list from the records and sets every record's starting decision.
    void FormShow();
    // A click at a point of the list's viewport: on an arrow it cycles the decision.
    void SyncItemsLVClick(QPoint Point);
    // A double click: the preview of the selected row, unless it was made of quick clicks on an arrow.
    void SyncItemsLVDblClick();

    QLabel *TextLab() const { return FTextLab; }
    QTableWidget *SyncItemsLV() const { return FSyncItemsLV; }
    QPushButton *OKBtn() const { return FOKBtn; }
    QPushButton *CancelBtn() const { return FCancelBtn; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<TSyncItems> &FItems;
    QLabel *FTextLab = nullptr;
    QTableWidget *FSyncItemsLV = nullptr;
    QPushButton *FOKBtn = nullptr;
    QPushButton *FCancelBtn = nullptr;
    // Since the last click on an arrow; a double click within 600 ms of it opens no preview.
    QElapsedTimer FLastArrowClick;
};
