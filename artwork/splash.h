// The splash animation: the program's title coming to life over an operator's telephone
// and its lines, at ten frames a second; the last frames hold still.
#pragma once

#include "PictureNames.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <iterator>
#include <vector>

class QPainter;

namespace artwork {

class OutputFolder;

constexpr int SplashWidth = 574;
constexpr int SplashHeight = 437;
constexpr int SplashFrames = std::size(PictureNames::kSplashFrames);
// The final picture holds for this many frames, so it reads well before the main window opens.
constexpr int SplashSteadyFrames = 20;

class SplashAnimation {
public:
    SplashAnimation();

    // Frame 1 to SplashFrames, RGB888.
    QImage frame(int number) const;

private:
    struct Line {
        QPolygonF wire; // from the telephone to the lamp
        QPointF lamp;
        QString number;
        int start; // frame on which a call starts running along the wire
    };
    struct Letter {
        QPainterPath outline;
        int start; // frame on which the letter starts to appear
    };

    qreal dialTurn(int frame) const;
    void paintLines(QPainter& p, int frame) const;
    void paintTitle(QPainter& p, int frame) const;
    void paintProgress(QPainter& p, int frame) const;

    QImage background_;
    QImage telephone_;
    QImage titleGlow_;
    QPointF telephoneAt_;
    std::vector<Line> lines_;
    std::vector<Letter> letters_;
    QPainterPath title_;
    QRectF titleBounds_;
};

// Every frame, under its name in the list (PictureNames.h): bitmaps of 8 bits a pixel,
// run-length coded (RLE8), in 256 colours; a seventh of the size of 24 bits a pixel, and
// faster to read.
void writeSplash(const OutputFolder& out);

} // namespace artwork
