#include "AutoSize.h"

#include <QEvent>
#include <QLabel>

namespace {

// Set on a label whose size is to be fitted to its text when it next shows.
constexpr char kFitWhenShown[] = "fitWhenShown";

class LabelSizer : public QObject {
public:
    using QObject::QObject;

    // A label is measured when it shows, or when its font changes while it shows: a label
    // hidden at start (under a cover, in a panel not yet opened) costs nothing until then.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::FontChange) {
            if (label->isVisible())
                fit(label);
            else
                label->setProperty(kFitWhenShown, true);
        } else if (event->type() == QEvent::Show && label->property(kFitWhenShown).toBool()) {
            label->setProperty(kFitWhenShown, false);
            fit(label);
        }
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
        if (label->isVisible())
            LabelSizer::fit(label);
        else
            label->setProperty(kFitWhenShown, true);
        label->installEventFilter(sizer);
    }
}
