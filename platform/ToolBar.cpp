/*
 * Places buttons by hand instead of using a layout: actions and separators advance one shared x
 * position, so the order of adding is the order on screen.
 */
#include "ToolBar.h"

#include <QActionEvent>
#include <QToolButton>

ToolBar::ToolBar(QWidget* parent) : QWidget(parent) {}

void ToolBar::addSeparator() { nextX_ += 8; }

QToolButton* ToolBar::buttonFor(const QAction* action) const {
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (b->defaultAction() == action)
            return b;
    }
    return nullptr;
}

void ToolBar::actionEvent(QActionEvent* event) {
    if (event->type() != QEvent::ActionAdded)
        return QWidget::actionEvent(event);
    auto* button = new QToolButton(this);
    button->setDefaultAction(event->action());
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(event->action()->toolTip());
    // Two buttons and then a separator put the next button at 23 + 23 + 8 = 54.
    button->setGeometry(nextX_, 0, 23, 22);
    // A child created after its parent is visible stays hidden until shown.
    button->show();
    nextX_ += 23;
}
