#pragma once

#include <QFrame>

// The strip that holds the tool bars: each tool bar sits on a raised band with a grip at its
// left end.
class ControlBar : public QFrame {
    Q_OBJECT
public:
    explicit ControlBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
