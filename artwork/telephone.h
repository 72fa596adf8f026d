// An old rotary desk telephone, drawn in its own coordinates: a box of TelephoneWidth by
// TelephoneHeight units with the origin at its top left corner. Callers scale and move the
// painter to place it.
#pragma once

#include <QPointF>

class QPainter;

namespace artwork {

constexpr qreal TelephoneWidth = 224;
constexpr qreal TelephoneHeight = 178;

// Where the line cords leave the telephone's body, left and right.
constexpr QPointF TelephoneLeftCord{22, 150};
constexpr QPointF TelephoneRightCord{202, 150};

// Base, body, cradle and handset: everything that never moves.
void drawTelephoneBody(QPainter& p);

// The dial with its finger wheel turned clockwise by the given angle (0 is at rest).
void drawTelephoneDial(QPainter& p, qreal turnDegrees);

// How far the finger wheel turns to dial a digit (1-9, 0 for ten).
qreal dialTravel(int digit);

} // namespace artwork
