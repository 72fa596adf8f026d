#pragma once

#include <QWidget>

class QToolButton;

// A row of icon buttons, 23 pixels apart, each showing its action's icon and its hint as a
// tooltip; a separator takes 8 pixels.
class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    void addSeparator();
    QToolButton* buttonFor(const QAction* action) const;

protected:
    void actionEvent(QActionEvent* event) override;

private:
    int nextX_ = 0;
};
