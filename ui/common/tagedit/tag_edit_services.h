#pragma once

// What the tag-text edit frame needs of the windows above it. Each member is filled at start-up by
// the layer that owns it; an empty member gives the least behaviour named beside it. Tests fill
// them to play the user and to watch requests. User-interface thread only.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QColor;
class QWidget;
class TDB;
class TTagEditFrame;
struct TTagFindOptions;

struct TTagCannedResponse
{
    qint64 Id = 0;
    QString Name;
    QString Html;
};

struct TTagEditServices
{
    // The open database: "@" searches its items. Empty or null: no "@" list.
    std::function<TDB *()> Database;
    // An information box (find results); empty: a message box over the frame.
    std::function<void(QWidget *Owner, const QString &Text, const QString &Caption)> Inform;
    // The find dialog, shown modally: its search button runs Frame.SearchNext with the options it
    // wrote into Frame.FFind. Empty: the frame's own small dialog.
    std::function<void(TTagEditFrame &Frame)> ShowFindDialog;
    // The canned responses (templates of that kind), in menu order; empty: none.
    std::function<std::vector<TTagCannedResponse>()> CannedResponses;
    // The canned-response manager, opened with a new response's HTML (empty: without one).
    // Empty: the two commands are disabled.
    std::function<void(QWidget *Owner, const QString &Html)> EditCannedResponses;
    // The colour dialog preset with Color; false when cancelled. Empty: QColorDialog.
    std::function<bool(QWidget *Owner, QColor &Color)> ChooseColor;
};
TTagEditServices &TagEditServices();
