#include "Unit1.h"

#include "Appearance.h"
#include "AutoSize.h"
#include "ButtonPictures.h"
#include "DesignPictures.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "FormShow.h"
#include "Guard.h"
#include "KeyActions.h"
#include "LookupPanel.h"
#include "MessageBox.h"
#include "RunFiles.h"
#include "SubscriberGrid.h"
#include "SubscriberStore.h"
#include "Text.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "WindowLook.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QUrl>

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
    ui_->ClientArea->setAccessibleName(windowTitle());
    for (Panel* p : {ui_->Panel1, ui_->Panel3, ui_->Panel4, ui_->Panel5})
        WindowLook::setColor(p, kDesignColour);
    ui_->Panel4->setCaption(QStringLiteral("Panel4"));
    ui_->Panel5->setCaption(QStringLiteral("Panel5"));
    for (Panel* p : {ui_->Panel3, ui_->Panel4, ui_->Panel5})
        p->setAutomaticDrag(true);
    // The tool bars are named after what their buttons do.
    ui_->ControlBar1->setAccessibleName(QStringLiteral("Панели инструментов"));
    ui_->ToolBar1->setAccessibleName(QStringLiteral("Абоненты"));
    ui_->ToolBar2->setAccessibleName(QStringLiteral("Справка и выход"));
    ui_->ToolBar3->setAccessibleName(QStringLiteral("Загрузка"));
    // A shortcut panel is named after the button it carries.
    ui_->Panel3->setAccessibleName(ui_->Image3->accessibleName());
    ui_->Panel4->setAccessibleName(ui_->Image4->accessibleName());
    ui_->Panel5->setAccessibleName(ui_->Image5->accessibleName());
    ui_->Panel2->attach(store_, [this] { return ui_->StringGrid1->Cells(SelCol, SelRow); });

    // The client area below the menu bar holds every control at its designed place.
    ui_->ClientArea->setMinimumSize(730, 530);
    ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->sizeHint().height());
    resize(730, 530 + ui_->MainMenu1->sizeHint().height());
    ui_->StringGrid1->setRowCount(2);
    buildPopupMenus();

    const std::pair<PictureImage*, const ButtonPictures::Set&> buttons[] = {
        {ui_->Image1, ButtonPictures::kStart},
        {ui_->Image3, ButtonPictures::kLookup},
        {ui_->Image4, ButtonPictures::kChart},
        {ui_->Image5, ButtonPictures::kDebtors}};
    ui_->Image1->setPicture(DesignPictures::start());
    ui_->Image3->setPicture(DesignPictures::lookup());
    ui_->Image4->setPicture(DesignPictures::chart());
    ui_->Image5->setPicture(DesignPictures::debtors());
    for (const auto& [image, set] : buttons)
        ButtonPictures::attach(image, set);

    list_ = std::make_unique<SubscriberGrid>(store_, *ui_->StringGrid1, this,
                                             [this]() -> DialogFields& { return *Editi(); });
    look_ = std::make_unique<Appearance>(
        ui_->ClientArea, std::vector<QWidget*>{ui_->Panel3, ui_->Panel4, ui_->Panel5}, ui_->Panel1);
    connectCommands();
    autoSizeLabels(this);
}

TForm1::~TForm1() = default;

// A dialog is made on first use; it sits where it was designed and, as a window the operator
// colours, takes the look applied so far.
template <class D, class... Args>
D* TForm1::onFirstUse(std::unique_ptr<D>& dialog, QPoint at, bool takesLook, Args&... args) {
    if (!dialog) {
        dialog = std::make_unique<D>(args..., this);
        dialog->move(at);
        if (takesLook)
            look_->addSurface(dialog.get());
    }
    return dialog.get();
}

TEditi* TForm1::Editi() { return onFirstUse(editi_, {335, 200}, true, store_, *this); }
TDolg* TForm1::Dolg() { return onFirstUse(dolg_, {321, 186}, true, *list_); }
TGrafic* TForm1::Grafic() { return onFirstUse(grafic_, {233, 178}, true, *list_); }
TPodwerd* TForm1::Podwerd() { return onFirstUse(podwerd_, {337, 313}, false); }

StringGrid* TForm1::grid() const { return ui_->StringGrid1; }

void TForm1::buildPopupMenus() {
    auto menu = [this](QMenu* parent, const char* name, const QString& title) {
        QMenu* m = parent ? parent->addMenu(title) : new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [](QMenu* m, const char* name, const QString& text) {
        m->addAction(text)->setObjectName(QString::fromLatin1(name));
    };
    popupMenu1_ = menu(nullptr, "PopupMenu1", {});
    QMenu* n13 = menu(popupMenu1_, "N13", QStringLiteral("Файл"));
    item(n13, "N14", QStringLiteral("Загрузить"));
    item(n13, "N15", QStringLiteral("Выгрузить"));
    QMenu* n16 = menu(popupMenu1_, "N16", QStringLiteral("Редактирование"));
    item(n16, "N17", QStringLiteral("Добавить абонента"));
    item(n16, "N18", QStringLiteral("Редактировать абонента"));
    item(n16, "N19", QStringLiteral("Удалить Абонента"));
    item(popupMenu1_, "N20", QStringLiteral("Абоненты должники"));
    item(popupMenu1_, "N21", QStringLiteral("Справка по абоненту"));

    popupMenu2_ = menu(nullptr, "PopupMenu2", {});
    item(popupMenu2_, "N22", QStringLiteral("Добавить"));
    item(popupMenu2_, "N24", QStringLiteral("Редактировать"));
    item(popupMenu2_, "N23", QStringLiteral("Удалить"));
    item(popupMenu2_, "N25", QStringLiteral("Справка по абонету"));
    ui_->StringGrid1->setPopupMenu(popupMenu2_);
}

// The command map: every source runs the action of its kind.
void TForm1::connectCommands() {
    struct Command {
        std::vector<const char*> sources;
        void (TForm1::*action)();
    };
    const Command map[] = {{{"N6", "N17", "N22", "ToolButton1"}, &TForm1::N6Click},
                           {{"N7", "N18", "N24", "ToolButton2"}, &TForm1::N7Click},
                           {{"N8", "N19", "ToolButton3"}, &TForm1::N8Click},
                           {{"N23"}, &TForm1::N23Click},
                           {{"N12", "N20", "ToolButton5"}, &TForm1::N12Click},
                           {{"N11", "N21", "ToolButton6"}, &TForm1::N11Click},
                           {{"ToolButton11"}, &TForm1::ToolButton11Click},
                           {{"N3", "N14", "ToolButton8", "ToolButton9"}, &TForm1::N3Click},
                           {{"N2", "N15"}, &TForm1::N2Click},
                           {{"N4", "ToolButton10"}, &TForm1::N4Click},
                           {{"N27"}, &TForm1::N27Click},
                           {{"N28"}, &TForm1::N28Click},
                           {{"N10", "ToolButton7"}, &TForm1::N10Click},
                           {{"N25"}, &TForm1::N25Click}};
    // Keys: the guide, add, lookup and exit from anywhere once the menus are there; edit and
    // delete in the grid.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"N10", QKeySequence(Qt::Key_F1)},
        {"N6", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"N11", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"N4", QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const auto& [name, key] : keys)
        findChild<QAction*>(QString::fromLatin1(name))->setShortcut(key);
    auto run = [this](void (TForm1::*handler)()) {
        return [this, handler] { guarded(this, [&] { (this->*handler)(); }); };
    };
    KeyActions::install(ui_->StringGrid1, {{Qt::Key_Return, run(&TForm1::N7Click)},
                                           {Qt::Key_Enter, run(&TForm1::N7Click)},
                                           {Qt::Key_F2, run(&TForm1::N7Click)},
                                           {Qt::Key_Delete, run(&TForm1::N8Click)}});
    for (const auto& [sources, action] : map) {
        for (const char* name : sources) {
            QAction* a = findChild<QAction*>(QString::fromLatin1(name));
            Q_ASSERT(a);
            connect(a, &QAction::triggered, this, guard(this, action));
        }
    }
    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TForm1::Image1Click));
    connect(ui_->Image3, &PictureImage::clicked, this, guard(this, &TForm1::N11Click));
    connect(ui_->Image4, &PictureImage::clicked, this, guard(this, &TForm1::ToolButton11Click));
    connect(ui_->Image5, &PictureImage::clicked, this, guard(this, &TForm1::N12Click));

    StringGrid* grid = ui_->StringGrid1;
    connect(grid, &StringGrid::cellSelecting, this, guard(this, &TForm1::StringGrid1SelectCell));
    connect(grid, &StringGrid::gridClicked, this, guard(this, &TForm1::StringGrid1Click));
    connect(grid, &StringGrid::gridDoubleClicked, this, guard(this, &TForm1::StringGrid1DblClick));
    connect(ui_->Panel1, &Panel::freeAreaMouseMoved, this, guard(this, &TForm1::Panel1MouseMove));
    // A move over the lookup panel's free area ends a drag out of the grid, as one over the
    // window's does.
    connect(ui_->Panel2, &Panel::freeAreaMouseMoved, this,
            [grid] { grid->setDragMode(StringGrid::DragMode::Manual); });
    connect(ui_->Panel2, &LookupPanel::subscriberFound, this,
            [this](int row) { Dolg()->DolgZap = row; });
    connect(ui_->ClientArea, &FreeArea::freeAreaMouseMoved, this,
            guard(this, &TForm1::FormMouseMove));
    connect(ui_->ClientArea, &FreeArea::panelDropped, this, guard(this, &TForm1::FormDragDrop));
    connect(ui_->ClientArea, &FreeArea::resized, this, &TForm1::alignCover);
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
    setCovered(true);
    ui_->Image1->setFocus();
}

void TForm1::setCovered(bool covered) {
    // Under the cover no control takes focus or keys, and a screen reader finds only the cover.
    if (!covered) {
        for (const QPointer<QWidget>& w : coveredControls_)
            if (w)
                w->show();
        coveredControls_.clear();
        return;
    }
    for (QWidget* w : ui_->ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != ui_->Panel1 && w->isVisibleTo(ui_->ClientArea)) {
            coveredControls_.push_back(w);
            w->hide();
        }
    }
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
    setCovered(false);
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
    emit closed();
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

void TForm1::FormDragDrop(QWidget* source, const QPoint& pos) {
    // The panel's top-left corner lands on the drop point.
    if (source)
        source->move(pos);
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

void TForm1::N25Click() { ui_->Panel2->lookUp(ui_->StringGrid1->Cells(SelCol, SelRow)); }

// Store operations: the rows go to the grid, the fields come from the subscriber dialog.

void TForm1::Sagruska(int mode) {
    if (mode == 2)
        list_->load();
    if (mode != 1)
        return;
    const QString path = FileDialogs::open(this);
    if (!path.isEmpty())
        store_.bindPicked(path.toStdString());
}

void TForm1::SAve(int mode) {
    if (mode == 2)
        store_.createDataFile(*Editi());
    if (mode != 1)
        return;
    const QString path = FileDialogs::save(this);
    if (!path.isEmpty())
        store_.exportTable(path.toStdString());
}

bool TForm1::DeleteSapis() {
    return list_->deleteAt(SelZap, [this] { return Podwerd()->ask(); });
}

void TForm1::Raschet() { list_->Raschet(); }

void TForm1::reloadAfterChange(const QString& done) { list_->reloadAfterChange(done); }

// Command handlers.

void TForm1::N6Click() {
    Editi()->setWindowTitle(TEditi::kCaptionNew);
    showModalForm(Editi());
}

void TForm1::N7Click() {
    if (list_->resyncIfStale())
        return;
    Editi()->setWindowTitle(TEditi::kCaptionEdit);
    showModalForm(Editi());
}

void TForm1::N8Click() {
    if (!list_->resyncIfStale())
        list_->reloadAfterDelete(DeleteSapis());
}

void TForm1::N23Click() {
    Sagruska(2);
    list_->reloadAfterDelete(DeleteSapis());
}

void TForm1::N12Click() { showModalForm(Dolg()); }
void TForm1::N11Click() { ui_->Panel2->show(); }
void TForm1::ToolButton11Click() { showForm(Grafic()); }
void TForm1::N3Click() { Sagruska(1); }
void TForm1::N2Click() { SAve(1); }
void TForm1::N4Click() { close(); }

// Appearance.

void TForm1::SaveNastroi() { look_->save(settings_, ui_->CheckBox1->isChecked()); }

void TForm1::LoadNastroi() {
    if (look_->load(settings_))
        ui_->CheckBox1->setChecked(true);
}

void TForm1::N27Click() {
    if (ColorDialog1.Execute(this))
        look_->setColor(ColorDialog1.Color);
}

void TForm1::N28Click() {
    if (FontDialog1.Execute(this))
        look_->setFont(FontDialog1.Font, FontDialog1.FontColor);
}

void TForm1::N10Click() {
    // Started detached by the desktop; nothing is reported when no viewer takes it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(
        QDir::current().absoluteFilePath(RunFiles::path(QStringLiteral("help/h.rtf")))));
}
