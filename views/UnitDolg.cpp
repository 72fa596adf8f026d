#include "UnitDolg.h"

#include "ActivityList.h"
#include "ButtonPictures.h"
#include "CellTable.h"
#include "DesignPictures.h"
#include "Guard.h"
#include "Hosts.h"
#include "MessageBox.h"
#include "Panel.h"
#include "Rules.h"
#include "Text.h"
#include "VclColor.h"
#include "WindowLook.h"
#include "ui_UnitDolg.h"

#include <QMouseEvent>

TDolg::TDolg(DebtorsHost& host, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TDolg>()), host_(host) {
    ui_->setupUi(this);
    WindowLook::init(this, VclColor::clBtnFace);
    setModal(true);
    setMouseTracking(true);
    setFixedSize(size());
    ui_->Image1->setPicture(DesignPictures::switchOff());
    ui_->Image2->setPicture(DesignPictures::ok());

    connect(ui_->StringGrid1, &StringGrid::cellSelecting, this,
            guard(this, &TDolg::StringGrid1SelectCell));
    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TDolg::Image1Click));
    connect(ui_->Image2, &PictureImage::clicked, this, guard(this, &TDolg::Image2Click));
    ButtonPictures::attach(ui_->Image1, ButtonPictures::kSwitchOff);
    ButtonPictures::attach(ui_->Image2, ButtonPictures::kOk);
}

TDolg::~TDolg() = default;

void TDolg::FormShow() {
    ui_->StringGrid1->setHeadings({{QStringLiteral("Телефон абонента"), 100},
                                   {QStringLiteral("Остаток"), 50},
                                   {QStringLiteral("Активность"), 50}});
    OtborDolg();
}

void TDolg::OtborDolg() {
    const CellTable& main = host_.mainGrid();
    const auto& aktiv = host_.AktivSpisok();
    GridModel& list = ui_->StringGrid1->cells();
    for (int r = 1; r < main.rowCount(); ++r) {
        if (!isDebtorRow(main, r))
            continue;
        const std::string& balance = main.cell(2, r);
        const std::string a =
            r < static_cast<int>(aktiv.size()) ? aktiv[static_cast<std::size_t>(r)] : std::string();
        int target = list.rowCount() - 1;
        if (!list.cell(0, target).empty()) {
            list.setRowCount(list.rowCount() + 1);
            target = list.rowCount() - 1;
        }
        list.setCell(0, target, main.cell(0, r));
        list.setCell(1, target, balance);
        list.setCell(2, target, a);
    }
}

void TDolg::FormClose() {
    GridModel& list = ui_->StringGrid1->cells();
    for (int c = 0; c < list.colCount(); ++c)
        for (int r = 1; r < list.rowCount(); ++r)
            list.setCell(c, r, {});
    list.setRowCount(2);
}

void TDolg::done(int result) {
    guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TDolg::StringGrid1SelectCell(int, int row) { DolgSelRow = row; }

void TDolg::Image1Click() {
    // The switch acts on the debtor highlighted in the list the operator sees.
    const StringGrid& list = *ui_->StringGrid1;
    const int row = list.Row();
    const std::string& phone = list.cells().cell(0, row);
    if (row < list.FixedRows() || phone.empty())
        return;
    const int found = lastRowWithPhone(host_.mainGrid(), phone);
    if (found == 0)
        return;
    DolgZap = found;
    host_.PoiskSapis(DolgZap - 1);
    host_.writeBackSwitchedOff();
    try {
        host_.Sagruska(2);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("Обслуживание абонента отключено, но список на "
                                               "экране не удалось перечитать из файла данных:\n") +
                                    fromCp(e.what()));
        return;
    }
    MessageBox::information(this, QStringLiteral("Обслуживание абонента отключено"));
}

void TDolg::Image2Click() { close(); }

void TDolg::FormMouseMove() {
    ButtonPictures::restore(ui_->Image2, ButtonPictures::kOk);
    ButtonPictures::restore(ui_->Image1, ButtonPictures::kSwitchOff);
}

void TDolg::mouseMoveEvent(QMouseEvent* event) {
    if (isFreeAreaMove(this, event->position().toPoint()))
        guarded(this, [this] { FormMouseMove(); });
    QDialog::mouseMoveEvent(event);
}
