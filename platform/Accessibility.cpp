#include "Accessibility.h"

#include "ControlBar.h"
#include "FreeArea.h"
#include "Panel.h"
#include "ToolBar.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface* roleOf(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<Panel*>(widget) || qobject_cast<FreeArea*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (qobject_cast<ToolBar*>(widget) || qobject_cast<ControlBar*>(widget))
        return new QAccessibleWidget(widget, QAccessible::ToolBar);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(roleOf);
}

} // namespace Accessibility
