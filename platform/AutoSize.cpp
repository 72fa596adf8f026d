/*
 * Fits each label found under a form to its text at once, then again on font changes, through one
 * event filter that the form owns.
 */
#include "AutoSize.h"

#include <QEvent>
#include <QLabel>

namespace {

class LabelSizer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange)
            fit(static_cast<QLabel*>(watched));
        return false;
    }

    static void fit(QLabel* label) {
        // A wrapped label keeps its size, as its height depends on its width.
        if (label->wordWrap())
            return;
        label->resize(label->sizeHint());
    }
};

} // namespace

void autoSizeLabels(QWidget* form) {
    auto* sizer = new LabelSizer(form);
    for (QLabel* label : form->findChildren<QLabel*>()) {
        LabelSizer::fit(label);
        label->installEventFilter(sizer);
    }
}
