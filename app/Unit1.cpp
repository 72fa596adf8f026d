#include "Unit1.h"

#include "ButtonPictures.h"
#include "AutoSize.h"
#include "DesignPictures.h"
#include "FileDialogs.h"
#include "FormShow.h"
#include "Lookup.h"
#include "Fonts.h"
#include "Guard.h"
#include "MessageBox.h"
#include "Panel.h"
#include "RunFiles.h"
#include "SubscriberStore.h"
#include "Text.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "UnitZastavka.h"
#include "VclColor.h"
#include "WindowLook.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The design colour of the main window and its panels: red 240, green 251, blue 255.
constexpr std::int32_t kDesignColour = 16776176;
} // namespace

TForm1::TForm1(SubscriberStore& store, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()), store_(store) {
    ui_->setupUi(this);
    setFont(Fonts::design());
    setWindowIcon(DesignPictures::appIcon());
    move(164, 77);

    // The window's own surface carries its colour and font; the menu bar keeps the desktop's.
    WindowLook::init(ui_->ClientArea, kDesignColour);
    for (Panel* p : {ui_->Panel1, ui_->Panel3, ui_->Panel4, ui_->Panel5})
        WindowLook::setColor(p, kDesignColour);
    // The lookup panel keeps the standard colour whatever the window's colour.
    WindowLook::setColor(ui_->Panel2, VclColor::clBtnFace);
    ui_->Panel4->setCaption(QStringLiteral("Panel4"));
    ui_->Panel5->setCaption(QStringLiteral("Panel5"));
    for (Panel* p : {ui_->Panel3, ui_->Panel4, ui_->Panel5})
        p->setAutomaticDrag(true);

    // The client area below the menu bar holds every control at its designed place.
    ui_->ClientArea->setMinimumSize(730, 530);
    ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->sizeHint().height());
    resize(730, 530 + ui_->MainMenu1->sizeHint().height());

    StringGrid* grid = ui_->StringGrid1;
    grid->setRowCount(2);

    ui_->Image1->setPicture(DesignPictures::start());
    ui_->Image2->setPicture(DesignPictures::find());
    ui_->Image3->setPicture(DesignPictures::lookup());
    ui_->Image4->setPicture(DesignPictures::chart());
    ui_->Image5->setPicture(DesignPictures::debtors());
    ButtonPictures::attach(ui_->Image1, ButtonPictures::kStart);
    ButtonPictures::attach(ui_->Image2, ButtonPictures::kFind);
    ButtonPictures::attach(ui_->Image3, ButtonPictures::kLookup);
    ButtonPictures::attach(ui_->Image4, ButtonPictures::kChart);
    ButtonPictures::attach(ui_->Image5, ButtonPictures::kDebtors);

    ui_->ClientArea->setMouseTracking(true);
    ui_->ClientArea->setAcceptDrops(true);
    ui_->ClientArea->installEventFilter(this);
    ui_->Edit1->setAcceptDrops(true);
    ui_->Edit1->installEventFilter(this);

    buildPopupMenus();
    connectCommands();
    autoSizeLabels(this);
}

TForm1::~TForm1() = default;

void TForm1::attach(const Windows& windows) { w_ = windows; }

StringGrid* TForm1::grid() const { return ui_->StringGrid1; }

void TForm1::buildPopupMenus() {
    auto item = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* n13 = popupMenu1_->addMenu(QStringLiteral("Файл"));
    n13->setObjectName(QStringLiteral("N13"));
    item(n13, "N14", QStringLiteral("Загрузить"));
    item(n13, "N15", QStringLiteral("Выгрузить"));
    QMenu* n16 = popupMenu1_->addMenu(QStringLiteral("Редактирование"));
    n16->setObjectName(QStringLiteral("N16"));
    item(n16, "N17", QStringLiteral("Добавить абонента"));
    item(n16, "N18", QStringLiteral("Редактировать абонента"));
    item(n16, "N19", QStringLiteral("Удалить Абонента"));
    item(popupMenu1_, "N20", QStringLiteral("Абоненты должники"));
    item(popupMenu1_, "N21", QStringLiteral("Справка по абоненту"));

    popupMenu2_ = new QMenu(this);
    popupMenu2_->setObjectName(QStringLiteral("PopupMenu2"));
    item(popupMenu2_, "N22", QStringLiteral("Добавить"));
    item(popupMenu2_, "N24", QStringLiteral("Редактировать"));
    item(popupMenu2_, "N23", QStringLiteral("Удалить"));
    item(popupMenu2_, "N25", QStringLiteral("Справка по абонету"));
    ui_->StringGrid1->setPopupMenu(popupMenu2_);
}

void TForm1::connectCommands() {
    auto on = [this](const char* name, void (TForm1::*action)()) {
        QAction* a = findChild<QAction*>(QString::fromLatin1(name));
        Q_ASSERT(a);
        connect(a, &QAction::triggered, this, guard(this, action));
    };
    for (const char* n : {"N6", "N17", "N22", "ToolButton1"})
        on(n, &TForm1::newSubscriber);
    for (const char* n : {"N7", "N18", "N24", "ToolButton2"})
        on(n, &TForm1::editSubscriber);
    for (const char* n : {"N8", "N19", "ToolButton3"})
        on(n, &TForm1::deleteSubscriber);
    on("N23", &TForm1::deleteAfterReload);
    for (const char* n : {"N12", "N20", "ToolButton5"})
        on(n, &TForm1::showDebtors);
    for (const char* n : {"N11", "N21", "ToolButton6"})
        on(n, &TForm1::showLookupPanel);
    on("ToolButton11", &TForm1::showChart);
    for (const char* n : {"N3", "N14", "ToolButton8", "ToolButton9"})
        on(n, &TForm1::load);
    for (const char* n : {"N2", "N15"})
        on(n, &TForm1::exportList);
    for (const char* n : {"N4", "ToolButton10"})
        on(n, &TForm1::exitProgram);
    on("N27", &TForm1::N27Click);
    on("N28", &TForm1::N28Click);
    for (const char* n : {"N10", "ToolButton7"})
        on(n, &TForm1::N10Click);

    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TForm1::Image1Click));
    connect(ui_->Image3, &PictureImage::clicked, this, guard(this, &TForm1::showLookupPanel));
    connect(ui_->Image4, &PictureImage::clicked, this, guard(this, &TForm1::showChart));
    connect(ui_->Image5, &PictureImage::clicked, this, guard(this, &TForm1::showDebtors));
    connect(ui_->StringGrid1, &StringGrid::cellSelecting, this,
            guard(this, &TForm1::StringGrid1SelectCell));
    connect(ui_->Panel1, &Panel::freeAreaMouseMoved, this, guard(this, &TForm1::Panel1MouseMove));

    connect(ui_->Image2, &PictureImage::clicked, this, guard(this, &TForm1::Image2Click));
    connect(ui_->Button5, &QPushButton::clicked, this, guard(this, &TForm1::Button5Click));
    connect(ui_->Panel2, &Panel::freeAreaMouseMoved, this, guard(this, &TForm1::Panel2MouseMove));
    connect(ui_->StringGrid1, &StringGrid::gridClicked, this,
            guard(this, &TForm1::StringGrid1Click));
    connect(ui_->StringGrid1, &StringGrid::gridDoubleClicked, this,
            guard(this, &TForm1::StringGrid1DblClick));
    connect(popupMenu2_->findChild<QAction*>(QStringLiteral("N25")), &QAction::triggered, this,
            guard(this, &TForm1::N25Click));
}

void TForm1::Show() { showForm(this); }

void TForm1::FormShow() {
    StringGrid& grid = *ui_->StringGrid1;
    grid.setCells(0, 0, QStringLiteral("Телефон абонента"));
    grid.setColWidth(0, 120);
    // The first letter of this heading is a Latin C.
    grid.setCells(1, 0, QStringLiteral("Cумма за МТР"));
    grid.setColWidth(1, 120);
    grid.setCells(2, 0, QStringLiteral("Остаток"));
    grid.setColWidth(2, 120);
    try {
        Sagruska(2);
    } catch (const std::exception&) {
        // The operator's appearance comes back even when the subscribers cannot be read.
        guarded(this, [this] { LoadNastroi(); });
        throw;
    }
    LoadNastroi();
    setMainMenuVisible(false);
    ui_->Panel1->show();
    coverAligned_ = true;
    alignCover();
}

void TForm1::setMainMenuVisible(bool visible) {
    for (QMenu* m : {ui_->N1, ui_->N5, ui_->N26, ui_->N9})
        m->menuAction()->setVisible(visible);
}

void TForm1::alignCover() {
    if (coverAligned_)
        ui_->Panel1->setGeometry(ui_->ClientArea->rect());
}

void TForm1::Image1Click() {
    setMainMenuVisible(true);
    ui_->Panel1->hide();
}

void TForm1::StringGrid1SelectCell(int col, int row) {
    SelCol = col;
    SelRow = row;
    SelZap = row - 1;
}

void TForm1::FormClose() {
    // Settings that cannot be written are reported, and the program ends all the same.
    guarded(this, [this] { SaveNastroi(); });
    if (w_.Zastavka)
        w_.Zastavka->close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    popupMenu1_->popup(event->globalPos());
    event->accept();
}

void TForm1::FormMouseMove() {
    ui_->StringGrid1->setDragMode(StringGrid::DragMode::Manual);
    ButtonPictures::restore(ui_->Image3, ButtonPictures::kLookup);
    ButtonPictures::restore(ui_->Image4, ButtonPictures::kChart);
    ButtonPictures::restore(ui_->Image5, ButtonPictures::kDebtors);
}

void TForm1::Panel1MouseMove() { ButtonPictures::restore(ui_->Image1, ButtonPictures::kStart); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Edit1) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                guarded(this, [this] { Edit1Click(); });
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (Edit1DragOver(e->mimeData()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (Edit1DragOver(e->mimeData())) {
                guarded(this, [this] { Edit1DragDrop(); });
                e->acceptProposedAction();
            }
            return true;
        }
        default:
            break;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched != ui_->ClientArea)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        // A drag that starts over a panel enters over the panel itself: take it in whenever it
        // carries a panel, so that every later position gets its say.
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (Lookup::freeAreaAccepts(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (FormDragOver(e->mimeData(), e->position().toPoint())) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (FormDragOver(e->mimeData(), pos)) {
            auto* source = qobject_cast<QWidget*>(e->source());
            guarded(this, [&] { FormDragDrop(source, pos); });
            e->setDropAction(Qt::MoveAction);
            e->accept();
        }
        return true;
    }
    case QEvent::Resize:
        alignCover();
        break;
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (isFreeAreaMove(ui_->ClientArea, me->position().toPoint()))
            guarded(this, [this] { FormMouseMove(); });
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Store operations: the fields come from the subscriber dialog, the rows go to the grid.

void TForm1::Sagruska(int mode) {
    if (mode == 1) {
        const QString path = FileDialogs::open(this);
        if (!path.isEmpty())
            store_.bindPicked(path.toStdString());
        return;
    }
    if (mode != 2)
        return;
    if (store_.load(ui_->StringGrid1->cells()) == SubscriberStore::LoadResult::NoDataFile)
        MessageBox::information(this,
                                QStringLiteral("Файла данных не существует добавьте первого абонента"));
}

void TForm1::Raschet() { store_.Raschet(ui_->StringGrid1->cells()); }

int TForm1::Podchet(std::string_view aktivnost) {
    return store_.Podchet(aktivnost, ui_->StringGrid1->cells());
}

void TForm1::SAve(int mode) {
    if (mode == 2) {
        store_.createDataFile(*w_.Editi);
        return;
    }
    if (mode != 1)
        return;
    const QString path = FileDialogs::save(this);
    if (path.isEmpty())
        return;
    store_.exportTable(path.toStdString());
}

void TForm1::Addsapis() { store_.Addsapis(*w_.Editi); }

void TForm1::PoiskSapis(long long position) { store_.PoiskSapis(position, *w_.Editi); }

void TForm1::EditSapis() { store_.EditSapis(*w_.Editi); }

void TForm1::writeBackSwitchedOff() { store_.writeBackSwitchedOff(); }

void TForm1::releaseDataFile() { store_.releaseDataFile(); }

bool TForm1::dataFileExists() const { return store_.dataFileExists(); }

void TForm1::reloadAfterChange(const QString& done) {
    try {
        Sagruska(2);
        Raschet();
    } catch (const std::exception& e) {
        MessageBox::error(this, done + QStringLiteral(", но список на экране не удалось перечитать "
                                                "из файла данных:\n") +
                              fromCp(e.what()));
    }
}

bool TForm1::resyncIfStale() {
    if (store_.tableMatchesFile())
        return false;
    Sagruska(2);
    MessageBox::information(
        this, QStringLiteral("Список абонентов перечитан из файла данных: на экране был "
                             "устаревший список. Выберите абонента ещё раз."));
    return true;
}

const CellTable& TForm1::mainGrid() const { return ui_->StringGrid1->cells(); }

const std::vector<std::string>& TForm1::AktivSpisok() const { return store_.AktivSpisok; }

bool TForm1::DeleteSapis() {
    bool deleted = false;
    store_.DeleteSapis(SelZap, [this, &deleted] { return deleted = w_.Podwerd->ask(); });
    return deleted;
}

// Command actions.

void TForm1::newSubscriber() {
    w_.Editi->setWindowTitle(TEditi::kCaptionNew);
    showModalForm(w_.Editi);
}

void TForm1::editSubscriber() {
    if (resyncIfStale())
        return;
    w_.Editi->setWindowTitle(TEditi::kCaptionEdit);
    showModalForm(w_.Editi);
}

void TForm1::deleteSubscriber() {
    if (resyncIfStale())
        return;
    reloadAfterDelete(DeleteSapis());
}

void TForm1::deleteAfterReload() {
    Sagruska(2);
    reloadAfterDelete(DeleteSapis());
}

void TForm1::reloadAfterDelete(bool deleted) {
    if (deleted)
        reloadAfterChange(QStringLiteral("Абонент удалён"));
    else
        Sagruska(2);
}

void TForm1::showDebtors() { showModalForm(w_.Dolg); }

void TForm1::showLookupPanel() { ui_->Panel2->show(); }

void TForm1::showChart() { showForm(w_.Grafic); }

void TForm1::load() { Sagruska(1); }

void TForm1::exportList() { SAve(1); }

void TForm1::exitProgram() { close(); }

// The phone lookup panel.

void TForm1::PoiskSApis2(const QString& phone) {
    store_.PoiskSApis2(toCp(phone), [this](long long row, const TAbonent& r) {
        w_.Dolg->DolgZap = static_cast<int>(row);
        ui_->Edit2->setText(fromCp(r.Fio.view()));
        ui_->MaskEdit2->setText(fromCp(r.SummaVnes.view()));
        ui_->MaskEdit3->setText(fromCp(r.SummaMtr.view()));
        ui_->Edit5->setText(fromCp(r.Aktivnost.view()));
    });
}

void TForm1::Image2Click() { PoiskSApis2(ui_->Edit1->text()); }

void TForm1::Button5Click() {
    ui_->Panel2->hide();
    ui_->Edit1->setText(QStringLiteral("Введите номер"));
    for (QLineEdit* box : {ui_->Edit2, ui_->MaskEdit3, ui_->MaskEdit2, ui_->Edit5})
        box->clear();
}

void TForm1::Edit1Click() { ui_->Edit1->clear(); }

void TForm1::N25Click() {
    ui_->Edit1->setText(ui_->StringGrid1->Cells(SelCol, SelRow));
    ui_->Panel2->show();
    PoiskSApis2(ui_->Edit1->text());
}

void TForm1::StringGrid1Click() {
    ui_->StringGrid1->setDragMode(StringGrid::DragMode::Manual);
    ui_->Label5->setText(
        QStringLiteral("Чтобы переместить выбраное значение сделайте двойной щелчок"));
    ui_->Label5->adjustSize();
    ui_->Label5->resize(ui_->Label5->width(), 22);
}

void TForm1::StringGrid1DblClick() {
    ui_->StringGrid1->setDragMode(StringGrid::DragMode::Automatic);
}

void TForm1::Panel2MouseMove() {
    ui_->StringGrid1->setDragMode(StringGrid::DragMode::Manual);
    ButtonPictures::restore(ui_->Image2, ButtonPictures::kFind);
}

bool TForm1::Edit1DragOver(const QMimeData* mime) { return Lookup::phoneBoxAccepts(mime); }

void TForm1::Edit1DragDrop() { ui_->Edit1->setText(ui_->StringGrid1->Cells(SelCol, SelRow)); }

bool TForm1::FormDragOver(const QMimeData* mime, const QPoint& pos) {
    // Only the window's own surface takes a drop; its controls decide for themselves.
    return isFreeAreaMove(ui_->ClientArea, pos) && Lookup::freeAreaAccepts(mime);
}

void TForm1::FormDragDrop(QWidget* source, const QPoint& pos) {
    // The panel's top-left corner lands on the drop point.
    if (source)
        source->move(pos);
}

// Appearance.

void TForm1::SaveNastroi() {
    settings_.beginSave();
    settings_.setMarker(ui_->CheckBox1->isChecked());
    TNastroiki& n = settings_.Nastroiki;
    const QWidget* surface = ui_->ClientArea;
    n.CvetOkon = WindowLook::color(surface);
    n.RazmerShrifta = WindowLook::fontSize(surface);
    n.CvetShrifta = WindowLook::fontColor(surface);
    n.StilShrifta = WindowLook::fontStyle(surface);
    n.Panel3Left = ui_->Panel3->x();
    n.Panel3Top = ui_->Panel3->y();
    n.Panel4Left = ui_->Panel4->x();
    n.Panel4Top = ui_->Panel4->y();
    n.Panel5Left = ui_->Panel5->x();
    n.Panel5Top = ui_->Panel5->y();
    settings_.finishSave();
}

void TForm1::LoadNastroi() {
    if (!settings_.read())
        return;
    if (settings_.restoreMarked()) {
        const TNastroiki& n = settings_.Nastroiki;
        ui_->CheckBox1->setChecked(true);
        for (QWidget* w : windowSurfaces())
            WindowLook::setColor(w, n.CvetOkon);
        for (QWidget* w : shortcutPanels())
            WindowLook::setColor(w, n.CvetOkon);
        WindowLook::setColor(ui_->Panel1, n.CvetOkon);
        for (QWidget* w : windowSurfaces()) {
            WindowLook::setFontSize(w, n.RazmerShrifta);
            WindowLook::setFontColor(w, n.CvetShrifta);
            WindowLook::setFontStyle(w, n.StilShrifta);
        }
        ui_->Panel3->move(n.Panel3Left, n.Panel3Top);
        ui_->Panel4->move(n.Panel4Left, n.Panel4Top);
        ui_->Panel5->move(n.Panel5Left, n.Panel5Top);
    }
    settings_.close();
}

std::vector<QWidget*> TForm1::windowSurfaces() const {
    return {ui_->ClientArea, w_.Editi, w_.Dolg, w_.Grafic};
}

std::vector<QWidget*> TForm1::shortcutPanels() const {
    return {ui_->Panel3, ui_->Panel4, ui_->Panel5};
}

void TForm1::N27Click() {
    if (!ColorDialog1.Execute(this))
        return;
    for (QWidget* w : windowSurfaces())
        WindowLook::setColor(w, ColorDialog1.Color);
    for (QWidget* w : shortcutPanels())
        WindowLook::setColor(w, ColorDialog1.Color);
}

void TForm1::N28Click() {
    if (!FontDialog1.Execute(this))
        return;
    for (QWidget* w : windowSurfaces())
        WindowLook::setFont(w, FontDialog1.Font, FontDialog1.FontColor);
}

void TForm1::N10Click() {
    // Started detached by the desktop; nothing is reported when no viewer takes it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(
        QDir::current().absoluteFilePath(RunFiles::path(QStringLiteral("help/h.rtf")))));
}
