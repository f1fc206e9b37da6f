/*
 * Converts twip design measures into pixels and picks sans fonts with fallbacks. It builds the
 * program's labels. It keeps each widget's exact CR LF text in a property while showing it with
 * line feeds only.
 */
#include "ui/FormLook.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVariant>

namespace seatwatch::formlook {

int pixels(int twips)
{
    // At 15 twips per pixel, 1440 twips is 96 pixels, and 100 twips (6.67) rounds to 7.
    return qRound(twips / 15.0);
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

namespace {
QFont pickFont(const QStringList &families, qreal points, bool bold)
{
    QFont font;
    // The families are tried in order; the style hint picks some sans face when none of them is
    // installed.
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

QFont arialFont(qreal points, bool bold)
{
    return pickFont({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                     QStringLiteral("DejaVu Sans")},
                    points, bold);
}

QFont sansSerifFont(qreal points, bool bold)
{
    return pickFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                     QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                    points, bold);
}

QString displayText(const QString &exact)
{
    QString shown = exact;
    // CR LF must be replaced before a lone CR, or each CR LF would become two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void setExactText(QLabel *label, const QString &text)
{
    // The exact text goes into the property before display, so exactText() returns it with its CRs
    // intact.
    label->setProperty(exactTextProperty, text);
    label->setText(displayText(text));
}

void setExactText(QPlainTextEdit *edit, const QString &text)
{
    edit->setProperty(exactTextProperty, text);
    edit->setPlainText(displayText(text));
}

QString exactText(const QWidget *widget)
{
    return widget->property(exactTextProperty).toString();
}

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &rect, const QFont &font,
                  const QColor &colour, Qt::Alignment horizontal)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    label->setFont(font);
    // Plain text keeps markup-like text literal, and word wrap breaks long text within the fixed
    // geometry.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(horizontal | Qt::AlignTop);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    // Without auto-fill the palette's Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace seatwatch::formlook
