#pragma once

// For tests that check a QML view can be read: every text it shows against what is drawn behind.

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QQuickItem;

namespace testsupport {

// A text item that does not stand out from the colour around it.
struct FaintText
{
    QString item; // its object name, else its type
    QString text;
    QColor color;  // as drawn: its colour at the opacity it is shown with, over the ground
    QColor ground; // the most common colour at the edge of its rectangle in the frame
    double ratio = 0;

    QString describe() const;
};

// The visible text items at or under `root` (Text, TextInput and TextEdit, so symbols, labels of
// controls and placeholders too) whose colour reaches less than `least`:1 against the most common
// colour at the edge of the rectangle their text is drawn in (the ring of two pixels just outside
// it), in `frame`: what root's window rendered, grabbed after the last change. Items clipped away, outside the window
// or fully transparent are not seen, and the texts of disabled controls not counted.
QList<FaintText> faintTexts(QQuickItem *root, const QImage &frame, double least = 3.0);

} // namespace testsupport
