#pragma once
// Helpers shared by the program's windows (main window, About box, help window): design measures in twips turned into
// pixels, the fonts the windows were drawn with (or the nearest installed sans font), and texts
// written with CR LF kept exact for callers while shown with plain line feeds.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace seatwatch::formlook {

// 15 twips to the pixel at 96 dots per inch; rounded to the nearest pixel.
int pixels(int twips);
QRect twipsRect(int left, int top, int width, int height);

QFont arialFont(qreal points, bool bold);
QFont sansSerifFont(qreal points, bool bold); // the windows' default font

// Qt widgets break lines at LF alone; a CR would show up as a stray glyph.
QString displayText(const QString &exact);

// The name of the property that keeps a widget's text exactly as built.
inline constexpr const char *exactTextProperty = "exactText";
void setExactText(QLabel *label, const QString &text);
void setExactText(QPlainTextEdit *edit, const QString &text);
QString exactText(const QWidget *widget);

// A label placed by twips, named, plain text, top-aligned like the labels it stands for.
QLabel *makeLabel(QWidget *parent, const char *name, const QRect &rect, const QFont &font,
                  const QColor &colour, Qt::Alignment horizontal = Qt::AlignLeft);

// Fills the widget's background with the given colour.
void paintBackground(QWidget *widget, const QColor &colour);

} // namespace seatwatch::formlook
