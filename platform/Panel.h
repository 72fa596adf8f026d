#pragma once

#include <QFrame>
#include <QString>

// A panel: a raised bevel (or, with a frame shape set, a single line) in its own colour with
// an optional centred caption. Mouse moves over
// its free area (its own surface, where no child lies) are reported. In automatic drag mode a
// left press on the free area drags the panel.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setAutomaticDrag(bool on) { automaticDrag_ = on; }
    bool automaticDrag() const { return automaticDrag_; }

    static constexpr const char* kDragClassName = "TPanel";

signals:
    void freeAreaMouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString caption_;
    bool automaticDrag_ = false;
};

// Reports mouse moves over a widget's free area: the widget must have mouse tracking on.
bool isFreeAreaMove(QWidget* widget, const QPoint& pos);
