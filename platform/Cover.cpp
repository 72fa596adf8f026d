/*
 * Swaps a surface's visible controls for one panel, remembering which it hid so that lifting
 * restores just those.
 */
#include "Cover.h"

#include "FreeArea.h"

Cover::Cover(FreeArea* area, QWidget* panel) : QObject(area), area_(area), panel_(panel) {
    connect(area, &FreeArea::resized, this, &Cover::align);
}

void Cover::raise() {
    panel_->show();
    aligned_ = true;
    align();
    for (QWidget* w : area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Controls already hidden stay off the list, or lift() would show them.
        if (w != panel_ && w->isVisibleTo(area_)) {
            covered_.push_back(w);
            w->hide();
        }
    }
}

void Cover::lift() {
    // A control deleted meanwhile leaves a null pointer here.
    for (const QPointer<QWidget>& w : covered_)
        if (w)
            w->show();
    covered_.clear();
    panel_->hide();
}

void Cover::align() {
    if (aligned_)
        panel_->setGeometry(area_->rect());
}
