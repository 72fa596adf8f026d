#include "UnitGrafic.h"

#include "Hosts.h"
#include "Pie3D.h"
#include "TAbonent.h"
#include "VclColor.h"
#include "WindowLook.h"
#include "ui_UnitGrafic.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TGrafic::TGrafic(const ChartHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TGrafic>()), host_(host) {
    ui_->setupUi(this);
    WindowLook::init(this, VclColor::clBtnFace);
    setFocusPolicy(Qt::StrongFocus);
    // The chart fills the whole client area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui_->Chart1);

    Pie3D& chart = *ui_->Chart1;
    chart.setTitle(QStringLiteral(
        "                 Соотношение количества включенных и выключенных абонентов"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    chart.setTitleFont(titleFont);
    chart.setTitleColor(VclColor::toQColor(VclColor::clBlue, palette()));
    chart.setElevation(315);
    chart.setRotation(360);
    chart.setZoomPercent(127);
    chart.setOffsets(54, 11);
    chart.setMarkArrowLength(8);
    chart.setCircled(true);
}

TGrafic::~TGrafic() = default;

void TGrafic::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TGrafic::FormShow() {
    Pie3D& chart = *ui_->Chart1;
    chart.clear();
    const int on = host_.Podchet(kAktivVkl);
    chart.add(on, QStringLiteral("Вкл. абоненты"),
              VclColor::toQColor(VclColor::clGreen, palette()));
    const int off = host_.Podchet(kAktivVykl);
    chart.add(off, QStringLiteral("Выкл. абоненты"),
              VclColor::toQColor(VclColor::clRed, palette()));
    // The counts are what the chart shows; a screen reader hears them with the window.
    const QString counts = QStringLiteral("Вкл. абоненты: %1, Выкл. абоненты: %2").arg(on).arg(off);
    chart.setAccessibleDescription(counts);
    setAccessibleDescription(counts);
}
