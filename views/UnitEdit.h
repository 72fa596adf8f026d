#pragma once

#include "SubscriberFields.h"
#include "TAbonent.h"

#include <QDialog>

#include <memory>
#include <optional>

class SubscriberDialogHost;
namespace Ui {
class TEditi;
}

// The subscriber dialog: a new subscriber, or a change of the one at a position. Its caption
// follows its mode. What the operator entered goes to the main window as a value; the boxes keep
// their contents after the dialog closes.
class TEditi : public QDialog {
    Q_OBJECT
public:
    static const QString kCaptionNew;
    static const QString kCaptionEdit;

    enum class Mode { Add, Edit };

    explicit TEditi(SubscriberDialogHost& host, QWidget* parent = nullptr);
    ~TEditi() override;

    // Shows the dialog modally, with empty boxes for a new subscriber.
    // True when the subscriber was written (at the end of the data file).
    bool openForAdd();
    // Shows the dialog modally with the subscriber at `position` (as the list shows it) for a
    // change.
    void openForEdit(int position, const TAbonent& record);

    Mode mode() const { return mode_; }

    // The show handler: empty boxes, then the subscriber being changed.
    void FormShow();

    // The boxes' texts as they are to be written: an amount box the operator did not touch
    // gives back the stored text when the number it shows would not fit the field.
    SubscriberFields fields() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    // Enter is OK wherever the focus is; Escape cancels.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PoiskSapis(const TAbonent& record);
    void Image1Click();
    void FormMouseMove();
    int run(Mode mode);

    std::unique_ptr<Ui::TEditi> ui_;
    SubscriberDialogHost& host_;
    Mode mode_ = Mode::Add;
    // The subscriber being changed, as the list showed it, and where.
    int position_ = -1;
    std::optional<TAbonent> shown_;
};
