#include "Unit1.h"

#include "Appearance.h"
#include "AutoSize.h"
#include "BusyCursor.h"
#include "ButtonPictures.h"
#include "Cover.h"
#include "Csv.h"
#include "DataFolderFiles.h"
#include "DesignPictures.h"
#include "FileDialogs.h"
#include "FindBar.h"
#include "Fonts.h"
#include "FormShow.h"
#include "Guard.h"
#include "GuideWindow.h"
#include "ImportDialog.h"
#include "KeyActions.h"
#include "ListReport.h"
#include "LookupPanel.h"
#include "MessageBox.h"
#include "PaymentDialog.h"
#include "PopupMenus.h"
#include "PrintDialog.h"
#include "RestoreDialog.h"
#include "Rules.h"
#include "StatusTexts.h"
#include "SubscriberStore.h"
#include "SubscriberTableModel.h"
#include "Text.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "WindowLook.h"
#include "ui_Unit1.h"

#include <algorithm>
#include <ctime>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// The counts of the status line are due.
const auto kCountsDue = static_cast<QEvent::Type>(QEvent::User + 1);

// The design colour of the main window and its panels: red 240, green 251, blue 255.
constexpr std::int32_t kDesignColour = 16776176;

// What the list leaves out of the data file, and why: for the status bar and, with the run-time's
// own text on a line of its own, for the message at start.
QString unreadNote(int shown, const SubscriberStore::Unread& unread) {
    const long long all = shown + unread.records;
    if (unread.badAmount)
        return QStringLiteral("Показаны %1 из %2 записей файла данных «abonent»: в записи %1 сумма "
                              "не целое число, и записи после неё не прочитаны. Откройте её и "
                              "исправьте суммы или удалите её.")
            .arg(shown)
            .arg(all);
    return QStringLiteral("Показаны %1 из %2 записей файла данных «abonent»: чтение остановилось "
                          "на ошибке.")
        .arg(shown)
        .arg(all);
}

QString unreadMessage(int shown, const SubscriberStore::Unread& unread) {
    return QStringLiteral("Файл данных «abonent» прочитан не весь. ") + unreadNote(shown, unread) +
           QLatin1Char('\n') + fromCp(unread.reason);
}

// What the load rolled back of a change the last run left half made.
QString undoneText(const UndoneWrite& undone) {
    const QString start = QStringLiteral("Изменение файла данных «abonent», прерванное до конца "
                                         "(сбоем диска или выключением), отменено: ");
    const long long position = undone.offset / static_cast<long long>(kAbonentSize);
    // An append leaves nothing to put back: a subscriber added in the dialog, or the rows of a
    // spreadsheet, none of them written.
    if (undone.restored.size() < kAbonentSize)
        return start + QStringLiteral("добавление в конец списка не записано (новый абонент или "
                                      "абоненты, загружаемые из таблицы). Добавьте их ещё раз.");
    TAbonent old{};
    std::memcpy(static_cast<void*>(&old), undone.restored.data(), kAbonentSize);
    // A payment is written this way too, with its ledger line: neither was kept.
    return start + QStringLiteral("запись %1 («%2») осталась прежней: её изменение, оплата, "
                                  "отключение или включение не записаны. Проверьте её.")
                       .arg(position + 1)
                       .arg(fromCp(old.Fio.view()));
}
} // namespace

TForm1::TForm1(SubscriberStore& store, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()), store_(store) {
    ui_->setupUi(this);
    setFont(Fonts::design());
    setWindowIcon(DesignPictures::appIcon());
    // The tool bars' icons are read when they are first drawn; at start the cover hides them.
    for (auto [action, icon] : {std::pair{ui_->ToolButton8, &PictureNames::kOpenIcon},
                                {ui_->ToolButton9, &PictureNames::kLoadIcon},
                                {ui_->ToolButton1, &PictureNames::kAddIcon},
                                {ui_->ToolButton2, &PictureNames::kEditIcon},
                                {ui_->ToolButton3, &PictureNames::kDeleteIcon},
                                {ui_->ToolButton5, &PictureNames::kDebtorsIcon},
                                {ui_->ToolButton6, &PictureNames::kLookupIcon},
                                {ui_->ToolButton11, &PictureNames::kChartIcon},
                                {ui_->ToolButton7, &PictureNames::kGuideIcon},
                                {ui_->ToolButton10, &PictureNames::kExitIcon}})
        action->setIcon(DesignPictures::toolIcon(*icon));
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
    // A shortcut panel is named after the button it carries.
    for (auto [panel, image] : {std::pair{ui_->Panel3, ui_->Image3},
                                {ui_->Panel4, ui_->Image4},
                                {ui_->Panel5, ui_->Image5}})
        panel->setAccessibleName(image->accessibleName());
    ui_->Panel2->attach(store_, [this] { return ui_->StringGrid1->Cells(SelCol, SelRow); });

    records_ = new SubscriberTableModel(store_, this);
    shown_ = new SubscriberColumns(
        *records_,
        {SubscriberTableModel::Phone, SubscriberTableModel::Charge, SubscriberTableModel::Balance},
        this);
    ui_->StringGrid1->setModel(shown_);
    ui_->StringGrid1->setColWidths({120, 120, 120});
    ui_->StringGrid1->setSortableHeadings(true);
    ui_->StringGrid1->setPopupMenu([this] { return PopupMenu2(); });
    daily_ = addDailyMenus(ui_->N1, ui_->N5);

    // The client area below the menu bar holds every control at its designed place; the status
    // bar below it holds the find row (made when it is first asked for), what the list leaves
    // out, the highlighted subscriber and the counts.
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusArea"));
    statusLines_ = new QVBoxLayout(status);
    QVBoxLayout* lines = statusLines_;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    unreadNote_ = new QLabel(status);
    unreadNote_->setObjectName(QStringLiteral("UnreadNote"));
    unreadNote_->setWordWrap(true);
    unreadNote_->hide();
    subscriberNote_ = new QLabel(status);
    subscriberNote_->setObjectName(QStringLiteral("SubscriberNote"));
    countsNote_ = new QLabel(status);
    countsNote_->setObjectName(QStringLiteral("CountsNote"));
    for (QLabel* line : {unreadNote_, subscriberNote_, countsNote_})
        lines->addWidget(line);
    statusBar()->addWidget(status, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    ui_->ClientArea->setMinimumSize(730, 530);
    ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->sizeHint().height());
    resize(730, 530 + ui_->MainMenu1->sizeHint().height());
    cover_ = new Cover(ui_->ClientArea, ui_->Panel1);

    // The image buttons: the designed picture, the pictures that follow the mouse, the command.
    const struct {
        PictureImage* image;
        const ButtonPictures::Set& set;
        PictureImage::PictureSource picture;
        void (TForm1::*click)();
    } buttons[] = {
        {ui_->Image1, ButtonPictures::kStart, DesignPictures::start, &TForm1::Image1Click},
        {ui_->Image3, ButtonPictures::kLookup, DesignPictures::lookup, &TForm1::N11Click},
        {ui_->Image4, ButtonPictures::kChart, DesignPictures::chart, &TForm1::ToolButton11Click},
        {ui_->Image5, ButtonPictures::kDebtors, DesignPictures::debtors, &TForm1::N12Click}};
    // Each picture is decoded when its button is first drawn: at start the cover shows only the
    // start button.
    for (const auto& b : buttons) {
        b.image->setPicture(b.picture);
        ButtonPictures::attach(b.image, b.set);
        connect(b.image, &PictureImage::clicked, this, guard(this, b.click));
    }

    look_ = std::make_unique<Appearance>(
        ui_->ClientArea, kDesignColour,
        std::vector<QWidget*>{ui_->Panel3, ui_->Panel4, ui_->Panel5}, ui_->Panel1);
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

TEditi* TForm1::Editi() { return onFirstUse(editi_, {335, 200}, true, *this); }
TDolg* TForm1::Dolg() { return onFirstUse(dolg_, {321, 186}, true, *this, *records_); }
TGrafic* TForm1::Grafic() { return onFirstUse(grafic_, {233, 178}, true, *this); }
TPodwerd* TForm1::Podwerd() { return onFirstUse(podwerd_, {337, 313}, false); }
PaymentDialog* TForm1::paymentDialog() {
    return onFirstUse(payment_, {335, 200}, true, static_cast<PaymentHost&>(*this));
}
ImportDialog* TForm1::importDialog() { return onFirstUse(import_, {180, 120}, true); }
RestoreDialog* TForm1::restoreDialog() { return onFirstUse(restore_, {290, 180}, true); }

StringGrid* TForm1::grid() const { return ui_->StringGrid1; }

namespace {
// A command and its sources: each runs it.
struct Command {
    std::vector<QAction*> sources;
    void (TForm1::*action)();
};
} // namespace

// The shortcut menus and their items' commands (the rest of the command map is in
// connectCommands), made when first wanted: a context menu asked for, the menus looked at, or the
// cover lifted, from which moment the grid and its menu can be reached.
const PopupMenus& TForm1::popupMenus() {
    if (menus_.window)
        return menus_;
    menus_ = buildPopupMenus(this);
    addDailyGridItems(daily_, menus_.grid);
    const PopupMenus& m = menus_;
    const Command map[] = {
        {{m.N17, m.N22}, &TForm1::N6Click}, {{m.N18, m.N24}, &TForm1::N7Click},
        {{m.N19}, &TForm1::N8Click},        {{m.N23}, &TForm1::N23Click},
        {{m.N20}, &TForm1::N12Click},       {{m.N21}, &TForm1::N11Click},
        {{m.N14}, &TForm1::N3Click},        {{m.N15}, &TForm1::N2Click},
        {{m.N25}, &TForm1::N25Click},       {{daily_.paymentInGrid}, &TForm1::PaymentClick}};
    for (const auto& [sources, action] : map) {
        for (QAction* a : sources)
            connect(a, &QAction::triggered, this, guard(this, action));
    }
    return menus_;
}

// The command map: every source runs the action of its kind; the shortcut menus' items join it
// when the menus are made (popupMenus).
void TForm1::connectCommands() {
    const Command map[] = {{{ui_->N6, ui_->ToolButton1}, &TForm1::N6Click},
                           {{ui_->N7, ui_->ToolButton2}, &TForm1::N7Click},
                           {{ui_->N8, ui_->ToolButton3}, &TForm1::N8Click},
                           {{ui_->N12, ui_->ToolButton5}, &TForm1::N12Click},
                           {{ui_->N11, ui_->ToolButton6}, &TForm1::N11Click},
                           {{ui_->ToolButton11}, &TForm1::ToolButton11Click},
                           {{ui_->N3, ui_->ToolButton8, ui_->ToolButton9}, &TForm1::N3Click},
                           {{ui_->N2}, &TForm1::N2Click},
                           {{ui_->N4, ui_->ToolButton10}, &TForm1::N4Click},
                           {{ui_->N27}, &TForm1::N27Click},
                           {{ui_->N28}, &TForm1::N28Click},
                           {{ui_->N10, ui_->ToolButton7}, &TForm1::N10Click},
                           {{ui_->AboutAction}, &TForm1::AboutClick},
                           {{daily_.payment}, &TForm1::PaymentClick},
                           {{daily_.find}, &TForm1::FindClick},
                           {{daily_.findNext}, &TForm1::FindNextClick},
                           {{daily_.findPrevious}, &TForm1::FindPreviousClick},
                           {{daily_.print}, &TForm1::PrintClick},
                           {{daily_.printDebtors}, &TForm1::PrintDebtorsClick},
                           {{daily_.pdf}, &TForm1::PdfClick},
                           {{daily_.pdfDebtors}, &TForm1::PdfDebtorsClick},
                           {{daily_.exportCsv}, &TForm1::ExportCsvClick},
                           {{daily_.importCsv}, &TForm1::ImportCsvClick},
                           {{daily_.restore}, &TForm1::RestoreClick}};
    for (const auto& [sources, action] : map) {
        for (QAction* a : sources)
            connect(a, &QAction::triggered, this, guard(this, action));
    }
    // The form gives the guide, add, lookup and exit their keys; edit and delete have theirs in
    // the grid.
    auto run = [this](void (TForm1::*handler)()) {
        return [this, handler] { guarded(this, [&] { (this->*handler)(); }); };
    };
    KeyActions::install(ui_->StringGrid1, {{Qt::Key_Return, run(&TForm1::N7Click)},
                                           {Qt::Key_Enter, run(&TForm1::N7Click)},
                                           {Qt::Key_F2, run(&TForm1::N7Click)},
                                           {Qt::Key_Delete, run(&TForm1::N8Click)}});
    StringGrid* grid = ui_->StringGrid1;
    // Whatever moves the highlight, a click, a key or a reload, moves the selection with it; a
    // new order keeps the subscriber highlighted, on another row.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                StringGrid1SelectCell(current.isValid() ? current.column() : 0,
                                      current.isValid() ? current.row() + 1 : 0);
                if (findBar_)
                    findBar_->highlightMoved();
            });
    connect(shown_, &QAbstractItemModel::layoutChanged, this, [this, grid] {
        const QModelIndex current = grid->currentIndex();
        StringGrid1SelectCell(current.isValid() ? current.column() : 0,
                              current.isValid() ? current.row() + 1 : 0);
        if (findBar_)
            findBar_->listChanged();
    });
    // The find row's count follows the list, a delete, say.
    connect(shown_, &QAbstractItemModel::modelReset, this, [this] {
        if (findBar_)
            findBar_->listChanged();
    });
    connect(grid, &StringGrid::gridClicked, this, guard(this, &TForm1::StringGrid1Click));
    connect(grid, &StringGrid::gridDoubleClicked, this, guard(this, &TForm1::StringGrid1DblClick));
    connect(ui_->Panel1, &Panel::freeAreaMouseMoved, this, guard(this, &TForm1::Panel1MouseMove));
    // A move over the lookup panel's free area ends a drag out of the grid, as one over the
    // window's does.
    connect(ui_->Panel2, &Panel::freeAreaMouseMoved, this,
            [grid] { grid->setDragMode(StringGrid::DragMode::Manual); });
    // The subscriber found is highlighted in the grid, so that the operator sees whom it is.
    // Closed from the keyboard, the panel gives the focus back to the grid, as the find row does.
    connect(ui_->Panel2, &LookupPanel::closed, this, [this](bool hadFocus) {
        if (hadFocus)
            ui_->StringGrid1->setFocus(Qt::OtherFocusReason);
    });
    connect(ui_->Panel2, &LookupPanel::subscriberFound, this, [this](int position) {
        if (store_.current())
            highlight(position);
    });
    connect(ui_->ClientArea, &FreeArea::freeAreaMouseMoved, this,
            guard(this, &TForm1::FormMouseMove));
    connect(ui_->ClientArea, &FreeArea::panelDropped, this, guard(this, &TForm1::FormDragDrop));
    // A larger window shows more rows: the grid grows down with it, keeping the designed margin
    // below; every other control keeps its place.
    connect(ui_->ClientArea, &FreeArea::resized, this, [this] {
        constexpr int kDesignHeight = 530;
        const QRect designed(0, 32, 401, 473);
        const int below = kDesignHeight - designed.bottom() - 1;
        ui_->StringGrid1->resize(
            designed.width(),
            std::max(designed.height(), ui_->ClientArea->height() - designed.top() - below));
    });
}

void TForm1::Show() { showForm(this); }

void TForm1::FormShow() {
    try {
        Sagruska(2);
        // A list that stopped early is a failure of the show: the operator is told at once.
        if (const auto& unread = store_.unread())
            throw AppError(toCp(unreadMessage(store_.count(), *unread)));
    } catch (const std::exception&) {
        // The operator's appearance comes back even when the subscribers cannot be read; no
        // cover is raised, so the grid and its menu can be reached at once.
        guarded(this, [this] { LoadNastroi(); });
        startUncovered();
        throw;
    }
    try {
        LoadNastroi();
    } catch (const std::exception&) {
        // Settings that cannot be read stop the show before the cover: the window works
        // uncovered, as after a failed load.
        startUncovered();
        throw;
    }
    setMainMenuVisible(false);
    cover_->raise();
    ui_->Image1->setFocus();
}

void TForm1::startUncovered() {
    popupMenus();
    statusBar()->show();
    countsLater();
}

// A menu's title in the bar belongs to its menuAction(); hiding the QMenu itself would only close
// its popup.
void TForm1::setMainMenuVisible(bool visible) {
    for (QMenu* m : {ui_->N1, ui_->N5, ui_->N26, ui_->N9})
        m->menuAction()->setVisible(visible);
}

void TForm1::Image1Click() {
    setMainMenuVisible(true);
    popupMenus();
    cover_->lift();
    statusBar()->show();
    countsLater();
    // The list is what the operator works in: its keys work at once.
    ui_->StringGrid1->setFocus();
}

void TForm1::StringGrid1SelectCell(int col, int row) {
    SelCol = col;
    SelRow = row;
    SelZap = shown_->positionOf(row - 1);
    showSelected();
}

void TForm1::showSelected() {
    subscriberNote_->setText(
        subscriberNote(SelZap >= 0 && SelZap < store_.count() ? &store_.record(SelZap) : nullptr));
}

void TForm1::countsLater() {
    if (countsDue_ || !statusBar()->isVisibleTo(this))
        return;
    countsDue_ = true;
    // Posted behind the repaint the list is waiting for (Qt posts that at low priority as well):
    // a million records are counted once they show, not before.
    QCoreApplication::postEvent(this, new QEvent(kCountsDue), Qt::LowEventPriority);
}

void TForm1::customEvent(QEvent* event) {
    if (event->type() != kCountsDue)
        return QMainWindow::customEvent(event);
    countsDue_ = false;
    countsNote_->setText(countsNote(countsOf(store_.records())));
}

void TForm1::highlight(int position) {
    const int row = shown_->rowOf(position);
    if (row >= 0)
        ui_->StringGrid1->selectCell(SelCol, row + 1);
}

void TForm1::FormClose() {
    // Settings that cannot be written: the operator may try again (after freeing the disk, say)
    // or close without them.
    for (;;) {
        try {
            SaveNastroi();
            break;
        } catch (const std::exception& e) {
            // On a folder that cannot be written, why: the run-time's text only says access.
            const auto why = store_.whyReadOnly();
            if (!MessageBox::question(
                    this,
                    fromCp(e.what()) + (why ? u'\n' + fromCp(*why) : QString()) +
                        QStringLiteral("\n\nПопробовать сохранить настройки ещё раз или "
                                       "закрыть программу без них?"),
                    QStringLiteral("Повторить"), QStringLiteral("Закрыть без настроек")))
                break;
        }
    }
    emit closed();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1()->popup(event->globalPos());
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
    look_->placePanel(source, pos);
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

// Store operations: the dialogs' values go to the store, and the grid shows the records.

void TForm1::Sagruska(int mode) {
    if (mode == 1) {
        // The picked file is not read: the command has no effect beyond the dialog.
        FileDialogs::open(this);
        return;
    }
    if (mode != 2)
        return;
    SubscriberStore::LoadResult result{};
    try {
        result = store_.load();
    } catch (const std::exception&) {
        // The records read before the failure are shown.
        records_->reload();
        showUnread();
        throw;
    }
    records_->reload();
    showUnread();
    if (const auto undone = store_.takeUndoneAtLoad())
        MessageBox::information(this, undoneText(*undone));
    if (result == SubscriberStore::LoadResult::NoDataFile)
        MessageBox::information(
            this, QStringLiteral("Файла данных не существует добавьте первого абонента"));
}

void TForm1::showUnread() {
    const auto& unread = store_.unread();
    unreadNote_->setText(unread ? unreadNote(store_.count(), *unread) : QString());
    unreadNote_->setVisible(unread.has_value());
    // Before the cover is lifted the line shows only to say what the list leaves out.
    if (unread)
        statusBar()->show();
    showSelected();
    countsLater();
}

void TForm1::SAve(int mode) {
    if (mode != 1)
        return;
    rereadIfStale();
    const QString path = FileDialogs::save(this);
    if (path.isEmpty())
        return;
    if (store_.exportTo(path.toStdString()) == Durability::NotYetCertain)
        MessageBox::error(this, notYetCertain());
}

Durability TForm1::Addsapis(const SubscriberFields& fields) { return store_.add(fields); }

Durability TForm1::EditSapis(int position, const TAbonent& shown, const SubscriberFields& fields) {
    return store_.overwrite(position, shown, fields);
}

Durability TForm1::switchOff(int position, const TAbonent& shown) {
    return store_.switchOff(position, shown);
}

Durability TForm1::switchOn(int position, const TAbonent& shown) {
    return store_.switchOn(position, shown);
}

PaymentHost::Payment TForm1::takePayment(int position, const TAbonent& shown,
                                         const std::string& amount) {
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    const auto paid = store_.pay(position, shown, amount, when);
    return {paid.after, paid.made};
}

int TForm1::Podchet(std::string_view aktivnost) const {
    return ::Podchet(store_.records(), aktivnost);
}

void TForm1::reloadAfterChange(const QString& done, Durability made) {
    try {
        Sagruska(2);
    } catch (const std::exception& e) {
        MessageBox::error(this, done +
                                    QStringLiteral(", но список на экране не удалось перечитать "
                                                   "из файла данных:\n") +
                                    fromCp(e.what()));
    }
    if (made == Durability::NotYetCertain)
        MessageBox::error(this, notYetCertain());
}

bool TForm1::resyncIfStale() {
    if (store_.current())
        return false;
    Sagruska(2);
    MessageBox::information(
        this, QStringLiteral("Список абонентов перечитан из файла данных: на экране был "
                             "устаревший список. Выберите абонента ещё раз."));
    return true;
}

std::optional<TForm1::Selected> TForm1::selected() {
    if (SelZap < 0 || SelZap >= store_.count()) {
        MessageBox::information(this, QStringLiteral("Выберите абонента в списке."));
        return std::nullopt;
    }
    return Selected{SelZap, &store_.record(SelZap)};
}

std::optional<TForm1::Selected> TForm1::picked() {
    if (resyncIfStale())
        return std::nullopt;
    return selected();
}

void TForm1::DeleteSapis(const Selected& selected) {
    const TAbonent shown = *selected.record;
    if (!Podwerd()->ask())
        return;
    reloadAfterChange(QStringLiteral("Абонент удалён"), store_.remove(selected.position, shown));
}

// Command handlers.

void TForm1::N6Click() {
    // The new subscriber is highlighted, wherever the grid's order puts them: the last record,
    // when the list shows the whole file.
    if (Editi()->openForAdd() && store_.current() && !store_.unread() && store_.count() > 0)
        highlight(store_.count() - 1);
}

void TForm1::N7Click() {
    if (const auto s = picked()) {
        const int position = s->position;
        Editi()->openForEdit(position, *s->record);
        // The subscriber changed stays highlighted, wherever the grid's order now puts them.
        highlight(position);
    }
}

void TForm1::N8Click() {
    if (const auto s = picked())
        DeleteSapis(*s);
}

void TForm1::N23Click() {
    const auto s = picked();
    if (!s)
        return;
    // The grid menu reads the list again first; the subscriber picked must still be there.
    const int position = s->position;
    const TAbonent picked = *s->record;
    Sagruska(2);
    if (position >= store_.count() || !sameRecord(store_.record(position), picked)) {
        MessageBox::information(
            this, QStringLiteral("Список абонентов перечитан из файла данных, и выбранного "
                                 "абонента на прежнем месте больше нет. Выберите абонента ещё "
                                 "раз: ничего не удалено."));
        return;
    }
    DeleteSapis({position, &store_.record(position)});
}

void TForm1::PaymentClick() {
    const auto s = picked();
    if (!s)
        return;
    const int position = s->position;
    const TAbonent before = *s->record;
    const auto paid = paymentDialog()->takeFrom(position, before);
    if (!paid)
        return;
    reloadAfterChange(QStringLiteral("Оплата принята"), paid->made);
    highlight(position);
    const auto owed = balanceOf(before);
    const auto now = balanceOf(paid->after);
    if (before.Aktivnost == kAktivVykl && owed && *owed < 0 && now && *now >= 0)
        offerSwitchOn(position, paid->after);
}

void TForm1::offerSwitchOn(int position, const TAbonent& paid) {
    const bool on = MessageBox::question(
        this,
        QStringLiteral("Оплата принята. Остаток абонента «%1» теперь %2: долга больше нет, а "
                       "обслуживание отключено. Включить обслуживание?")
            .arg(fromCp(paid.Fio.view()))
            .arg(QString::fromStdString(balanceText(paid))),
        QStringLiteral("Включить"), QStringLiteral("Не включать"));
    if (!on)
        return;
    reloadAfterChange(QStringLiteral("Обслуживание абонента включено"),
                      store_.switchOn(position, paid));
    highlight(position);
    MessageBox::information(this, QStringLiteral("Обслуживание абонента включено"));
}

FindBar* TForm1::findBar() {
    if (!findBar_) {
        // The first line of the status bar, above what the list leaves out.
        findBar_ = new FindBar(*ui_->StringGrid1, *shown_, *records_, statusLines_->parentWidget());
        statusLines_->insertWidget(0, findBar_);
    }
    return findBar_;
}

void TForm1::FindClick() { findBar()->open(); }

void TForm1::FindNextClick() {
    if (findBar()->isHidden())
        findBar_->open();
    else
        findBar_->findNext();
}

void TForm1::FindPreviousClick() {
    if (findBar()->isHidden())
        findBar_->open();
    else
        findBar_->findPrevious();
}

void TForm1::rereadIfStale() {
    if (!store_.current() && !store_.unread())
        Sagruska(2);
}

ListReport::Report TForm1::report(bool debtors) {
    rereadIfStale();
    std::vector<int> positions;
    if (debtors) {
        positions.resize(static_cast<std::size_t>(store_.count()));
        for (int p = 0; p < store_.count(); ++p)
            positions[static_cast<std::size_t>(p)] = p;
    } else {
        positions.reserve(static_cast<std::size_t>(shown_->rowCount()));
        for (int row = 0; row < shown_->rowCount(); ++row)
            positions.push_back(shown_->positionOf(row));
    }
    const auto& unread = store_.unread();
    return ListReport::Report(
        store_.records(), positions, debtors ? ListReport::Which::Debtors : ListReport::Which::All,
        QDateTime::currentDateTime(), unread ? unreadNote(store_.count(), *unread) : QString());
}

void TForm1::printList(bool debtors) {
    const QString title =
        ListReport::title(debtors ? ListReport::Which::Debtors : ListReport::Which::All);
    // The list is read again once the operator has chosen the printer.
    const PrintJob job{title,
                       QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter),
                       [this, debtors](QPagedPaintDevice& printer) {
                           return ListReport::pageCount(report(debtors), printer);
                       },
                       [this, debtors](QPagedPaintDevice& printer, int from, int to) {
                           const BusyCursor busy;
                           return ListReport::paint(report(debtors), printer, from, to);
                       }};
    const PrintOutcome printed = PrintDialog::Execute(job, this);
    if (printed.chosen && printed.pages == 0)
        throw AppError(toCp(QStringLiteral("«%1» не напечатан: печать на «%2» не началась. "
                                           "Проверьте принтер или путь к файлу.")
                                .arg(title, printed.target)));
}

void TForm1::saveListAsPdf(bool debtors) {
    const QString title =
        ListReport::title(debtors ? ListReport::Which::Debtors : ListReport::Which::All);
    const QString path = FileDialogs::save(
        this, {QStringLiteral("Сохранить в PDF"), QStringLiteral("Документы PDF (*.pdf)"),
               QStringLiteral("pdf"), title + QStringLiteral(".pdf")});
    if (path.isEmpty())
        return;
    rereadIfStale();
    Durability made;
    {
        const BusyCursor busy;
        const QByteArray pdf = ListReport::pdf(report(debtors));
        made = store_.exportDocument(path.toStdString(), pdf.toStdString());
    }
    if (made == Durability::NotYetCertain)
        MessageBox::error(this, notYetCertain());
}

void TForm1::PrintClick() { printList(false); }
void TForm1::PrintDebtorsClick() { printList(true); }
void TForm1::PdfClick() { saveListAsPdf(false); }
void TForm1::PdfDebtorsClick() { saveListAsPdf(true); }

void TForm1::ExportCsvClick() {
    const QString path = FileDialogs::save(
        this, {QStringLiteral("Выгрузить в таблицу"), QStringLiteral("Таблицы CSV (*.csv)"),
               QStringLiteral("csv"), QStringLiteral("Абоненты.csv")});
    if (path.isEmpty())
        return;
    rereadIfStale();
    Durability made;
    {
        const BusyCursor busy;
        made = store_.exportCsv(path.toStdString());
    }
    if (made == Durability::NotYetCertain)
        MessageBox::error(this, notYetCertain());
}

void TForm1::ImportCsvClick() {
    const QString path = FileDialogs::open(this, {QStringLiteral("Загрузить из таблицы"),
                                                  QStringLiteral("Таблицы CSV (*.csv *.txt)"),
                                                  {},
                                                  {}});
    if (path.isEmpty())
        return;
    CsvImport rows;
    {
        const BusyCursor busy;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(toCp(QStringLiteral("Файл «%1» не прочитан: его не удалось открыть.\n%2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString())));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw AppError(toCp(QStringLiteral("Файл «%1» не прочитан до конца.\n%2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString())));
        rows = readCsv(std::string_view(bytes.constData(), bytes.size()));
    }
    if (!importDialog()->confirm(path, rows))
        return;
    const int before = store_.count();
    Durability made;
    {
        const BusyCursor busy;
        made = store_.append(rows.accepted);
    }
    reloadAfterChange(QStringLiteral("Абоненты из таблицы добавлены"), made);
    highlight(before);
    MessageBox::information(
        this, QStringLiteral("Добавлены в конец списка: %1.")
                  .arg(subscribersText(static_cast<long long>(rows.accepted.size()))));
}

void TForm1::RestoreClick() {
    const auto copies = store_.backups();
    if (copies.empty()) {
        const bool fileInPlace = QFileInfo(QString::fromLatin1(kBackupFolderName)).isFile();
        MessageBox::information(
            this, fileInPlace ? QStringLiteral("Резервных копий файла данных нет: на месте папки "
                                               "«abonent-backups» лежит файл с тем же именем. "
                                               "Уберите его, и программа снова будет сохранять "
                                               "копии.")
                              : QStringLiteral("Резервных копий файла данных нет: папка "
                                               "«abonent-backups» пуста или её нет."));
        return;
    }
    std::vector<RestoreDialog::Copy> shown;
    for (const auto& c : copies) {
        std::tm made = c.made;
        shown.push_back({QDateTime(QDate(made.tm_year + 1900, made.tm_mon + 1, made.tm_mday),
                                   QTime(made.tm_hour, made.tm_min, made.tm_sec)),
                         c.records});
    }
    // The file's records, those a stopped load left unread too.
    const auto& unread = store_.unread();
    const auto chosen =
        restoreDialog()->choose(shown, store_.count() + (unread ? unread->records : 0));
    if (!chosen)
        return;
    const auto& copy = copies[static_cast<std::size_t>(*chosen)];
    reloadAfterChange(QStringLiteral("Файл данных восстановлен из резервной копии"),
                      store_.restore(copy.path));
    MessageBox::information(
        this, QStringLiteral("Файл данных «abonent» восстановлен из копии от %1. Файл, который "
                             "он заменил, сохранён среди резервных копий.")
                  .arg(RestoreDialog::describe(shown[static_cast<std::size_t>(*chosen)])));
}

void TForm1::N12Click() { showModalForm(Dolg()); }
void TForm1::N11Click() { ui_->Panel2->showForTyping(); }
void TForm1::ToolButton11Click() { showForm(Grafic()); }
void TForm1::N3Click() { Sagruska(1); }
void TForm1::N2Click() { SAve(1); }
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

void TForm1::AboutClick() {
    const QString folder = QDir::currentPath();
    MessageBox::information(
        this, QStringLiteral("Телефонная станция, версия %1\n\nПапка с данными: %2\nРезервные "
                             "копии файла данных: %3")
                  .arg(QStringLiteral(TELSTATION_VERSION), QDir::toNativeSeparators(folder),
                       QDir::toNativeSeparators(
                           QDir(folder).filePath(QString::fromLatin1(kBackupFolderName)))));
}
