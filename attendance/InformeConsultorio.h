#pragma once
// "Informe o Consultório o Qual está atendendo.": the consulting room in
// which the user attends, handed back in NumeroSala.
#include <QtWidgets/QDialog>
#include <memory>

namespace db {
class Query;
}
namespace Ui {
class InformeConsultorio;
}

class TInformeConsultorio : public QDialog {
    Q_OBJECT
public:
    explicit TInformeConsultorio(QWidget* parent = nullptr);
    ~TInformeConsultorio() override;

    // The chosen room (SALA.SALA); kept when the dialog is closed otherwise.
    int NumeroSala = 0;

    void FormActivate();
    void Button1Click();

    db::Query* Consultorios = nullptr;
    std::unique_ptr<Ui::InformeConsultorio> ui;

protected:
    void showEvent(QShowEvent* evento) override;
};
