#pragma once

#include "DialogFields.h"

#include <QDialog>

#include <memory>

class SubscriberDialogHost;
class SubscriberStore;
namespace Ui {
class TEditi;
}

// The subscriber dialog. Its mode travels in its caption: "Новый абонент" adds a subscriber,
// "Редактирование абонента" edits the one selected in the main grid. Its five fields are where
// every record written comes from and where a record read for a change goes; they keep their
// contents after the dialog closes.
class TEditi : public QDialog, public DialogFields {
    Q_OBJECT
public:
    static const QString kCaptionNew;
    static const QString kCaptionEdit;

    TEditi(SubscriberStore& store, SubscriberDialogHost& host, QWidget* parent = nullptr);
    ~TEditi() override;

    void FormShow();
    void Image1Click();
    void FormMouseMove();

    // DialogFields
    std::string fio() const override;
    std::string telefon() const override;
    std::string summaVnes() const override;
    std::string summaMtr() const override;
    std::string aktivnost() const override;
    void setFio(const std::string& text) override;
    void setTelefon(const std::string& text) override;
    void setSummaVnesValue(std::int32_t value) override;
    void setSummaMtrValue(std::int32_t value) override;
    void setAktivnost(const std::string& text) override;

    void done(int result) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::TEditi> ui_;
    SubscriberStore& store_;
    SubscriberDialogHost& host_;
};
