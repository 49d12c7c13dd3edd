#pragma once
// "Auditoria do Registro": who created, changed, printed, checked and holds
// the current attendance (TDados.CPS1), its invoicing facts, and who created
// and last changed the patient (TDados.Paciente). It only reads.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class Auditoria;
}

class TAuditoria : public QDialog {
    Q_OBJECT
public:
    explicit TAuditoria(QWidget* parent = nullptr);
    ~TAuditoria() override;

    enum Pagina { PaginaPaciente = 0, PaginaAtendimento = 1 };

    // Fills the boxes of the page that is active (called on every showing).
    void FormShow();
    void PageControl1Change(int pagina);

    std::unique_ptr<Ui::Auditoria> ui;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void preenchePaciente();
    void preencheAtendimento();
};
