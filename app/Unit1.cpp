/*
 * Runs the main window: it lays out the form, joins each menu item, tool button, picture button
 * and key to a handler, and passes the work on. Subscriber data goes through list_, colours and
 * fonts through look_, and the dialogs are made when first asked for. The grid's selection, kept
 * in SelCol, SelRow and SelZap, is the state that editing, deleting and lookup share. On showing,
 * the list and the appearance are loaded and the menus hidden until the start button is clicked;
 * on closing, the appearance is saved before the closing is announced.
 */
#include "Unit1.h"

#include "Appearance.h"
#include "AutoSize.h"
#include "ButtonPictures.h"
#include "Cover.h"
#include "DesignPictures.h"
#include "Fonts.h"
#include "FormShow.h"
#include "Guard.h"
#include "GuideWindow.h"
#include "KeyActions.h"
#include "LookupPanel.h"
#include "MessageBox.h"
#include "PopupMenus.h"
#include "SubscriberGrid.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "WindowLook.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

namespace {
// The design colour of the main window and its panels: red 240, green 251, blue 255.
constexpr std::int32_t kDesignColour = 16776176;
} // namespace

TForm1::TForm1(SubscriberStore& store, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()), store_(store) {
    // Comes first: it creates the widgets and sets the title that the lines below read.
    ui_->setupUi(this);
    setFont(Fonts::design());
    setWindowIcon(DesignPictures::appIcon());
    move(164, 77);

    // The window's own surface carries its colour and font; the menu bar keeps the desktop's.
    WindowLook::init(ui_->ClientArea, kDesignColour);
    ui_->ClientArea->setAccessibleName(windowTitle());
    // The colour number holds red in its lowest byte: 240 + 251 * 256 + 255 * 65536 = 16776176.
    for (Panel* p : {ui_->Panel1, ui_->Panel3, ui_->Panel4, ui_->Panel5})
        WindowLook::setColor(p, kDesignColour);
    ui_->Panel4->setCaption(QStringLiteral("Panel4"));
    ui_->Panel5->setCaption(QStringLiteral("Panel5"));
    for (Panel* p : {ui_->Panel3, ui_->Panel4, ui_->Panel5})
        p->setAutomaticDrag(true);
    // A shortcut panel is named after the button it carries.
    for (auto [panel, image] : {std::pair{ui_->Panel3, ui_->Image3},
                                {ui_->Panel4, ui_->Image4},
                                {ui_->Panel5, ui_->Image5}})
        panel->setAccessibleName(image->accessibleName());
    // The panel gets a function, not a text, so each call reads the cell selected at that moment.
    ui_->Panel2->attach(store_, [this] { return ui_->StringGrid1->Cells(SelCol, SelRow); });

    // The client area below the menu bar holds every control at its designed place.
    ui_->ClientArea->setMinimumSize(730, 530);
    // Measured while the menus are still visible. FormShow() hides them all, and without this
    // minimum the emptied bar could shrink and shift the client area. With a hint of 22 the window
    // is 552 high, which leaves the designed 530 below the bar.
    ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->sizeHint().height());
    resize(730, 530 + ui_->MainMenu1->sizeHint().height());
    ui_->StringGrid1->setRowCount(2);
    // Must precede connectCommands(), which finds the items of these menus among the window's
    // children.
    menus_ = buildPopupMenus(this);
    ui_->StringGrid1->setPopupMenu(menus_.grid);
    cover_ = new Cover(ui_->ClientArea, ui_->Panel1);

    // The image buttons: the designed picture, the pictures that follow the mouse, the command.
    const struct {
        PictureImage* image;
        const ButtonPictures::Set& set;
        QImage (*picture)();
        void (TForm1::*click)();
    } buttons[] = {
        {ui_->Image1, ButtonPictures::kStart, DesignPictures::start, &TForm1::Image1Click},
        {ui_->Image3, ButtonPictures::kLookup, DesignPictures::lookup, &TForm1::N11Click},
        {ui_->Image4, ButtonPictures::kChart, DesignPictures::chart, &TForm1::ToolButton11Click},
        {ui_->Image5, ButtonPictures::kDebtors, DesignPictures::debtors, &TForm1::N12Click}};
    for (const auto& b : buttons) {
        b.image->setPicture(b.picture());
        ButtonPictures::attach(b.image, b.set);
        connect(b.image, &PictureImage::clicked, this, guard(this, b.click));
    }

    // The fields come through a function so that the subscriber dialog is not made here, but when
    // a record is first read into it.
    list_ = std::make_unique<SubscriberGrid>(store_, *ui_->StringGrid1, this,
                                             [this]() -> DialogFields& { return *Editi(); });
    // Must exist before a dialog that takes the look is made, since onFirstUse() adds the dialog
    // to it.
    look_ = std::make_unique<Appearance>(
        ui_->ClientArea, std::vector<QWidget*>{ui_->Panel3, ui_->Panel4, ui_->Panel5}, ui_->Panel1);
    connectCommands();
    autoSizeLabels(this);
}

// Defined here, where the types held by the unique_ptr members are complete.
TForm1::~TForm1() = default;

// A dialog is made on first use; it sits where it was designed and, as a window the operator
// colours, takes the look applied so far.
template <class D, class... Args>
D* TForm1::onFirstUse(std::unique_ptr<D>& dialog, QPoint at, bool takesLook, Args&... args) {
    // Place and look are given only when the dialog is made; later calls return the same object,
    // with whatever state it has kept.
    if (!dialog) {
        dialog = std::make_unique<D>(args..., this);
        dialog->move(at);
        if (takesLook)
            look_->addSurface(dialog.get());
    }
    return dialog.get();
}

// The subscriber dialog works with the store and this window, while the debtors and chart windows
// see the data only through list_. The confirmation box is the one that does not take the
// operator's colours.
TEditi* TForm1::Editi() { return onFirstUse(editi_, {335, 200}, true, store_, *this); }
TDolg* TForm1::Dolg() { return onFirstUse(dolg_, {321, 186}, true, *list_); }
TGrafic* TForm1::Grafic() { return onFirstUse(grafic_, {233, 178}, true, *list_); }
TPodwerd* TForm1::Podwerd() { return onFirstUse(podwerd_, {337, 313}, false); }

StringGrid* TForm1::grid() const { return ui_->StringGrid1; }

// The command map: every source runs the action of its kind.
void TForm1::connectCommands() {
    struct Command {
        std::vector<const char*> sources;
        void (TForm1::*action)();
    };
    // Sources with like captions may differ: N8 and N19 stop when the grid is out of date, while
    // N23 reloads first; N11 and N21 just open the lookup panel, while N25 looks up the selected
    // cell at once.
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
    // The form gives the guide, add, lookup and exit their keys; edit and delete have theirs in
    // the grid.
    auto run = [this](void (TForm1::*handler)()) {
        // Key actions are plain callables rather than slots, so the handler is wrapped in
        // guarded() here, where the signal connections use guard().
        return [this, handler] { guarded(this, [&] { (this->*handler)(); }); };
    };
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are
    // listed.
    KeyActions::install(ui_->StringGrid1, {{Qt::Key_Return, run(&TForm1::N7Click)},
                                           {Qt::Key_Enter, run(&TForm1::N7Click)},
                                           {Qt::Key_F2, run(&TForm1::N7Click)},
                                           {Qt::Key_Delete, run(&TForm1::N8Click)}});
    for (const auto& [sources, action] : map) {
        for (const char* name : sources) {
            // The search goes down through all children, so it reaches the form's actions as well
            // as those inside the shortcut menus. A name in the map that matches no action stops a
            // debug build at the assertion.
            QAction* a = findChild<QAction*>(QString::fromLatin1(name));
            Q_ASSERT(a);
            connect(a, &QAction::triggered, this, guard(this, action));
        }
    }
    StringGrid* grid = ui_->StringGrid1;
    // Keeps the selection fields up to date; the edit, delete and lookup commands rely on them
    // rather than asking the grid.
    connect(grid, &StringGrid::cellSelecting, this, guard(this, &TForm1::StringGrid1SelectCell));
    connect(grid, &StringGrid::gridClicked, this, guard(this, &TForm1::StringGrid1Click));
    connect(grid, &StringGrid::gridDoubleClicked, this, guard(this, &TForm1::StringGrid1DblClick));
    connect(ui_->Panel1, &Panel::freeAreaMouseMoved, this, guard(this, &TForm1::Panel1MouseMove));
    // A move over the lookup panel's free area ends a drag out of the grid, as one over the
    // window's does.
    connect(ui_->Panel2, &Panel::freeAreaMouseMoved, this,
            [grid] { grid->setDragMode(StringGrid::DragMode::Manual); });
    // Passes the found row on to the debtors dialog, which is made here if it has not been used
    // yet.
    connect(ui_->Panel2, &LookupPanel::subscriberFound, this,
            [this](int row) { Dolg()->DolgZap = row; });
    connect(ui_->ClientArea, &FreeArea::freeAreaMouseMoved, this,
            guard(this, &TForm1::FormMouseMove));
    connect(ui_->ClientArea, &FreeArea::panelDropped, this, guard(this, &TForm1::FormDragDrop));
}

void TForm1::Show() { showForm(this); }

// The order matters: the headings are set before the rows are loaded, and the start cover is
// raised last, over a finished window.
void TForm1::FormShow() {
    list_->showHeadings();
    try {
        Sagruska(2);
    } catch (const std::exception&) {
        // The operator's appearance comes back even when the subscribers cannot be read.
        guarded(this, [this] { LoadNastroi(); });
        // Passes the original error on to the caller; hiding the menus and raising the cover are
        // then skipped.
        throw;
    }
    LoadNastroi();
    setMainMenuVisible(false);
    cover_->raise();
    ui_->Image1->setFocus();
}

// A menu's title in the bar belongs to its menuAction(); hiding the QMenu itself would only close
// its popup.
void TForm1::setMainMenuVisible(bool visible) {
    for (QMenu* m : {ui_->N1, ui_->N5, ui_->N26, ui_->N9})
        m->menuAction()->setVisible(visible);
}

void TForm1::Image1Click() {
    setMainMenuVisible(true);
    cover_->lift();
}

// Row 0 holds the headings, so the record's position is one less than the row: row 1 is position
// 0, row 4 is position 3.
void TForm1::StringGrid1SelectCell(int col, int row) {
    SelCol = col;
    SelRow = row;
    SelZap = row - 1;
}

// Saving comes before the signal, because closed() closes the splash and with it the program.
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
    menus_.window->popup(event->globalPos());
    event->accept();
}

// The pointer over the free area has left the picture buttons, so they get their normal pictures
// back, and a drag out of the grid is switched off. The start button is not among them: it lies on
// Panel1, whose own mouse move restores it.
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
    // adjustSize() fits the width to the new text; the height is then set back to a fixed 22.
    ui_->Label5->adjustSize();
    ui_->Label5->resize(ui_->Label5->width(), 22);
}

// Turns dragging out of the grid on. It stays on until a click in the grid or a mouse move over
// the free area of the window or of the lookup panel sets it back to manual.
void TForm1::StringGrid1DblClick() {
    ui_->StringGrid1->setDragMode(StringGrid::DragMode::Automatic);
}

void TForm1::N25Click() { ui_->Panel2->lookUp(ui_->StringGrid1->Cells(SelCol, SelRow)); }

// Store operations: the rows go to the grid, the fields come from the subscriber dialog.

void TForm1::Sagruska(int mode) { list_->Sagruska(mode); }

// Deletes the record at SelZap if the operator agrees in the confirmation box. The result tells
// reloadAfterDelete() whether a failed reload has to mention a deletion.
bool TForm1::DeleteSapis() {
    return list_->deleteAt(SelZap, [this] { return Podwerd()->ask(); });
}

void TForm1::Raschet() { list_->Raschet(); }

void TForm1::reloadAfterChange(const QString& done) { list_->reloadAfterChange(done); }

// Command handlers.

void TForm1::N6Click() {
    // One dialog serves both adding and editing and is kept between uses, so the title is set
    // before each showing; otherwise it would carry the one from last time.
    Editi()->setWindowTitle(TEditi::kCaptionNew);
    showModalForm(Editi());
}

void TForm1::N7Click() {
    // When the grid was out of date, the selected row may stand for another subscriber after the
    // reload. The command therefore ends here and the operator picks again.
    if (list_->resyncIfStale())
        return;
    Editi()->setWindowTitle(TEditi::kCaptionEdit);
    showModalForm(Editi());
}

void TForm1::N8Click() {
    if (!list_->resyncIfStale())
        list_->reloadAfterDelete(DeleteSapis());
}

// Reloads every time instead of checking whether the grid is out of date, so the operator is not
// asked to pick again; the confirmation still comes before the delete.
void TForm1::N23Click() {
    Sagruska(2);
    list_->reloadAfterDelete(DeleteSapis());
}

void TForm1::N12Click() { showModalForm(Dolg()); }
void TForm1::N11Click() { ui_->Panel2->show(); }
void TForm1::ToolButton11Click() { showForm(Grafic()); }
void TForm1::N3Click() { list_->Sagruska(1); }
void TForm1::N2Click() { list_->SAve(1); }
// Goes through closeEvent(), so leaving by the menu saves the settings just as closing the window
// does.
void TForm1::N4Click() { close(); }

// Appearance.

void TForm1::SaveNastroi() { look_->save(settings_, ui_->CheckBox1->isChecked()); }

// The box is only ever ticked here: when load() returns false it keeps its state. SaveNastroi()
// hands that state back to look_ on closing.
void TForm1::LoadNastroi() {
    if (look_->load(settings_))
        ui_->CheckBox1->setChecked(true);
}

// A cancelled dialog changes nothing. A chosen colour goes to look_, from which dialogs made later
// take it too.
void TForm1::N27Click() {
    if (ColorDialog1.Execute(this))
        look_->setColor(ColorDialog1.Color);
}

void TForm1::N28Click() {
    if (FontDialog1.Execute(this))
        look_->setFont(FontDialog1.Font, FontDialog1.FontColor);
}

void TForm1::N10Click() { Guide::openGuide(this); }
