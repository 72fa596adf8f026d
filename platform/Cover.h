#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class FreeArea;
class QWidget;

// A panel that covers a window's surface. While it is up it fills the surface, and the controls
// under it are hidden, so that none of them takes focus or keys and a screen reader finds only
// the cover. Once raised it follows the surface's size, also after it is lifted.
class Cover : public QObject {
public:
    // `panel` is a child of `area`; the cover lives as long as the area.
    Cover(FreeArea* area, QWidget* panel);

    void raise();
    void lift();

private:
    void align();

    FreeArea* area_;
    QWidget* panel_;
    bool aligned_ = false;
    std::vector<QPointer<QWidget>> covered_;
};
