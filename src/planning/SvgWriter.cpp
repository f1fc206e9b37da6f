/*
 * Builds an SVG document as text: each drawing call appends one element to m_body, and svg() wraps
 * the body in the root element with the size and title given to the constructor. Numbers are
 * written with one decimal and user text goes through escape(); later calls paint over earlier
 * ones.
 */
#include "planning/SvgWriter.h"

namespace seatwatch {

namespace {

QString num(double v)
{
    // Fixed notation with one decimal, so 12.345 is written 12.3 and 1e-7 is written 0.0, never in
    // exponent form.
    return QString::number(v, 'f', 1);
}

} // namespace

SvgWriter::SvgWriter(int width, int height, const QString &title) : m_width(width), m_height(height), m_title(title)
{
}

QString SvgWriter::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        // Carriage return and the other characters below 0x20 become a space; newline and tab pass
        // through unchanged.
        default:
            // Control characters are not allowed in XML 1.0; a blank keeps the text readable.
            out += (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) ? QChar(u' ') : c;
        }
    }
    return out;
}

void SvgWriter::rect(double x, double y, double w, double h, const Rgb &fill, const QString &tip)
{
    m_body += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"")
                  .arg(num(x), num(y), num(w), num(h), fill.hex());
    if (tip.isEmpty())
        m_body += QLatin1String("/>\n");
    else
        m_body += QStringLiteral("><title>%1</title></rect>\n").arg(escape(tip));
}

void SvgWriter::line(double x1, double y1, double x2, double y2, const Rgb &stroke, double width, const QString &dash)
{
    m_body += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"")
                  .arg(num(x1), num(y1), num(x2), num(y2), stroke.hex(), num(width));
    if (!dash.isEmpty())
        m_body += QStringLiteral(" stroke-dasharray=\"%1\"").arg(escape(dash));
    m_body += QLatin1String("/>\n");
}

void SvgWriter::polyline(const QVector<QPointF> &points, const Rgb &stroke, double width)
{
    QStringList coords;
    for (const QPointF &p : points)
        coords << num(p.x()) + QLatin1Char(',') + num(p.y());
    m_body += QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"%2\" points=\"%3\"/>\n")
                  .arg(stroke.hex(), num(width), coords.join(QLatin1Char(' ')));
}

void SvgWriter::text(double x, double y, const QString &text, Anchor anchor, int size)
{
    const char *anchors[] = {"start", "middle", "end"};
    // The text goes in through the last, multi-argument arg() call, so a "%1" inside it is not
    // replaced again; Anchor's order must stay Start, Middle, End to match the anchors table.
    m_body += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"%4\">%5</text>\n")
                  .arg(num(x), num(y))
                  .arg(size)
                  .arg(QLatin1String(anchors[int(anchor)]), escape(text));
}

QString SvgWriter::svg() const
{
    // The viewBox equals the width and height, so drawing coordinates are in pixels; title and
    // body go in one arg() call, so a "%" sequence in either is kept as written.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                          "role=\"img\" font-family=\"sans-serif\"><title>%3</title>\n%4</svg>\n")
        .arg(m_width)
        .arg(m_height)
        .arg(escape(m_title), m_body);
}

} // namespace seatwatch
