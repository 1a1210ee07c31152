/*
 * Turns design measures in twips into pixels and places widgets by them, each axis with its own
 * DPI.
 */
#include "app/twips.h"

#include <QWidget>

#include <cmath>

namespace velno {

int twipsToPixels(int twips, double logicalDpi) {
    // Rounds to the nearest pixel: 100 twips at 96 DPI are 6.67, so 7, where a plain cast would
    // give 6.
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    const double dpiX = widget->logicalDpiX();
    const double dpiY = widget->logicalDpiY();
    const QSize hint = widget->sizeHint();
    // Any negative size takes the hint, which is already in pixels and is not converted.
    const int w = width < 0 ? hint.width() : twipsToPixels(width, dpiX);
    const int h = height < 0 ? hint.height() : twipsToPixels(height, dpiY);
    widget->setGeometry(twipsToPixels(left, dpiX), twipsToPixels(top, dpiY), w, h);
}

} // namespace velno
