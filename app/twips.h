#pragma once

class QWidget;

namespace velno {

// The window is designed in twips (1/1440 inch). They become pixels through the screen's
// logical DPI: 15 twips make a pixel at 96 DPI.
int twipsToPixels(int twips, double logicalDpi);

// Places `widget` within its parent at the designed position; a size of -1 keeps the widget's
// own size hint in that direction (labels size themselves to their text).
void placeTwips(QWidget* widget, int left, int top, int width = -1, int height = -1);

} // namespace velno
