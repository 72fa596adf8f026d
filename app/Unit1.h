#pragma once

#include "Hosts.h"
#include "PopupMenus.h"
#include "SettingsFile.h"
#include "StandardDialogs.h"

#include <QMainWindow>

#include <memory>

class Appearance;
class Cover;
class QMenu;
class StringGrid;
class SubscriberGrid;
class SubscriberStore;
class TDolg;
class TEditi;
class TGrafic;
class TPodwerd;
namespace Ui {
class TForm1;
}

// The main window: the grid of subscribers with their balances, the cover shown at start, and
// the command map that connects its menus, tool bars and image buttons to the program's actions.
class TForm1 : public QMainWindow, public SubscriberDialogHost {
    Q_OBJECT
public:
    explicit TForm1(SubscriberStore& store, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs of the main window, each made the first time it is used.
    TEditi* Editi();
    TDolg* Dolg();
    TGrafic* Grafic();
    TPodwerd* Podwerd();

    // The cell the grid last reported as selected, and the record position it shows.
    int SelCol = 0;
    int SelRow = 0;
    int SelZap = 0;

    // Shows the window; its show sequence runs first.
    void Show();

    void FormShow();
    void FormClose();
    void Image1Click();
    void StringGrid1SelectCell(int col, int row);
    void StringGrid1Click();
    void StringGrid1DblClick();
    void FormMouseMove();
    void Panel1MouseMove();
    void FormDragDrop(QWidget* source, const QPoint& pos);
    void N25Click();

    // Reloads the grid: 1 binds a file picked in the open dialog, 2 loads the data file.
    void Sagruska(int mode);
    // Returns true when a subscriber was deleted.
    bool DeleteSapis();

    // SubscriberDialogHost
    void Raschet() override;
    void reloadAfterChange(const QString& done) override;
    int selectedPosition() const override { return SelZap; }

    // The appearance settings file.
    void SaveNastroi();
    void LoadNastroi();

    // Window colour and font.
    ColorDialog ColorDialog1;
    FontDialog FontDialog1;
    void N27Click();
    void N28Click();

    // Opens the user guide: in the desktop's program for RTF, or in a window of its own.
    void N10Click();

    // Command handlers, each named after the first source of its command; every source of a
    // command runs the same handler (see connectCommands).
    void N6Click();           // add a subscriber
    void N7Click();           // edit the selected subscriber
    void N8Click();           // delete the selected subscriber
    void N23Click();          // reload, then delete the selected subscriber
    void N12Click();          // the debtors
    void N11Click();          // the lookup panel
    void ToolButton11Click(); // the chart
    void N3Click();           // load a file picked in the open dialog
    void N2Click();           // export to a file picked in the save dialog
    void N4Click();           // exit

    StringGrid* grid() const;
    QMenu* PopupMenu1() const { return menus_.window; }
    QMenu* PopupMenu2() const { return menus_.grid; }

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void connectCommands();
    void setMainMenuVisible(bool visible);
    template <class D, class... Args>
    D* onFirstUse(std::unique_ptr<D>& dialog, QPoint at, bool takesLook, Args&... args);

    std::unique_ptr<Ui::TForm1> ui_;
    SubscriberStore& store_;
    std::unique_ptr<SubscriberGrid> list_;
    std::unique_ptr<Appearance> look_;
    SettingsFile settings_;
    std::unique_ptr<TEditi> editi_;
    std::unique_ptr<TDolg> dolg_;
    std::unique_ptr<TGrafic> grafic_;
    std::unique_ptr<TPodwerd> podwerd_;
    PopupMenus menus_;
    Cover* cover_ = nullptr;
};
