#pragma once

// The font clean-up of an HTML editor's selection, shared by the composer and the small HTML
// editor frame, and the composer's usage events. UI thread only.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TWebBrowser;
struct TToolbarModel;
struct TToolbarFoldStep;

// Drops the selection's FONT elements (keeping their content) and the font families of its
// inline styles, as one undo step, and selects the cleaned text again, so that a font chosen next
// applies to all of it. Nothing happens for a picture or other element selected as a whole. It
// runs in the editor's queue: a font command given after it acts on the cleaned selection. Done
// (optional) gets whether the selection was replaced.
void StripFontFamilyFromSelection(TWebBrowser &Editor, std::function<void(bool Stripped)> Done = {});

// Where the composer reports the use of a feature (event name and value); the program fills it.
// Unset: nothing is reported.
std::function<void(const QString &Name, const QString &Value)> &ComposerUsageEvent();

// The composer format bar as the toolbar layout models it: the items Widths names (the ones the
// window has, with the room each needs), the four fold-out menus with copies of those items, and
// the folding steps in their order.
TToolbarModel ComposerFormatBarModel(const QHash<QString, int> &Widths);
QList<TToolbarFoldStep> ComposerFormatBarSteps();
