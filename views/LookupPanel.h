#pragma once

#include "Panel.h"

#include <functional>

class CellDropEdit;
class PictureImage;
class QLineEdit;
class QPushButton;
class SubscriberStore;

// The main window's phone lookup panel: a phone number typed in, or dragged out of the grid, is
// looked up in the data file and the subscriber's name, amounts and activity are shown. Its
// controls are laid out by the main window's form; attach() takes them over.
class LookupPanel : public Panel {
    Q_OBJECT
public:
    explicit LookupPanel(QWidget* parent = nullptr);

    // Connects the panel's controls; `selectedCell` gives the text of the grid cell the operator
    // selected last, which is what a drag out of the grid carries.
    void attach(const SubscriberStore& store, std::function<QString()> selectedCell);

    // Shows the panel with the focus in its number box, its text selected.
    void showForTyping();
    // Shows the panel with `phone` in its number box and looks it up.
    void lookUp(const QString& phone);

    void PoiskSApis2(const QString& phone);
    void Image2Click();
    void Button5Click();
    void Edit1Click();
    void Edit1DragDrop();
    void Panel2MouseMove();

signals:
    // A subscriber with the phone was found at this file position (the last one, when there
    // are several).
    void subscriberFound(int position);
    // The panel was closed; `hadFocus` when the focus was in it (on its close button, say) and
    // wants a home.
    void closed(bool hadFocus);

private:
    void clearResults();

    const SubscriberStore* store_ = nullptr;
    std::function<QString()> selectedCell_;
    CellDropEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* MaskEdit3 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button5 = nullptr;
    PictureImage* Image2 = nullptr;
};
