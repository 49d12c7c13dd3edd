#pragma once
// "Prescrição Medica Modelo": the models of the logged professional, each a
// title pointing at an existing prescription that the prescription window's
// menu of new prescriptions offers; a new model points at `w_Prescricao`.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TPrescricaoModelo;
}
namespace db {
class DataSet;
}

class TPrescricaoModelo : public QDialog {
    Q_OBJECT
public:
    explicit TPrescricaoModelo(QWidget* parent = nullptr);
    ~TPrescricaoModelo() override;

    // The prescription a new model points at.
    int w_Prescricao = 0;
    db::DataSet* Modelos = nullptr;

    // Lists the logged professional's models (those without a professional
    // for a user without one).
    void abre();
    void NovoModeloClick();
    void ConfirmarClick();
    // Who made and who last changed the model.
    void AuditoriaClick();

public Q_SLOTS:
    // Closing drops a model not confirmed.
    void done(int r) override;

private:
    void botoes();
    int medico() const;
    std::unique_ptr<Ui::TPrescricaoModelo> m_ui;
};
