#pragma once

#include <QWidget>

class QMimeData;

// A window's surface: it takes a shortcut panel dropped on it (the panel's corner lands on
// the drop point) and reports mouse moves over its free area, where no control lies.
class FreeArea : public QWidget {
    Q_OBJECT
public:
    explicit FreeArea(QWidget* parent = nullptr);

    // Whether a drag carries a shortcut panel.
    static bool carriesPanel(const QMimeData* mime);
    // Whether a drag carrying `mime` may be dropped at `pos`: a panel, over the free area.
    bool acceptsDrop(const QMimeData* mime, const QPoint& pos);

signals:
    void freeAreaMouseMoved();
    void panelDropped(QWidget* panel, const QPoint& pos);
    void resized();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
