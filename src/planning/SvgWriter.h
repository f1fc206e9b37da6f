#pragma once
// A small SVG writer for the pictures the monthly report embeds in its HTML: rectangles, lines,
// polylines and texts with plain RGB colours, every text and attribute escaped, so the collector
// draws without Qt Gui. Nothing fails; svg() closes the document.
#include "planning/ColourScale.h"

#include <QPointF>
#include <QString>
#include <QVector>

namespace seatwatch {

class SvgWriter {
public:
    SvgWriter(int width, int height, const QString &title);

    // A rectangle; a non-empty tip becomes its <title>, the text a browser shows on hover.
    void rect(double x, double y, double w, double h, const Rgb &fill, const QString &tip = QString());
    void line(double x1, double y1, double x2, double y2, const Rgb &stroke, double width = 1,
              const QString &dash = QString());
    void polyline(const QVector<QPointF> &points, const Rgb &stroke, double width = 1.5);
    enum class Anchor { Start, Middle, End };
    void text(double x, double y, const QString &text, Anchor anchor = Anchor::Start, int size = 11);

    QString svg() const;

    // Escapes &, <, >, " and ' for text and attribute values alike.
    static QString escape(const QString &text);

private:
    int m_width;
    int m_height;
    QString m_title;
    QString m_body;
};

} // namespace seatwatch
