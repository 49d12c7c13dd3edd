#pragma once
// "Informações Básicas do Paciente": a small modal summary of one patient.
// The opener fills the labels; the phone numbers, e-mail and identity are
// edited in place on the shared patient dataset, and FichaPac jumps to the
// patient form in edit mode.
#include <QtWidgets/QDialog>
#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

namespace Ui {
class TPacDados;
}
namespace ui {
class DBEdit;
}

class TPacDados : public QDialog {
    Q_OBJECT
public:
    explicit TPacDados(QWidget* parent = nullptr);
    ~TPacDados() override;

    // Empties every slot the opener fills.
    void LimpaCampos();
    // "&Fechar Janela": posts a patient row being edited, then closes.
    void BitBtn1Click();
    // Opens the patient form on the patient of w_CodigoPacVV in edit mode
    // and closes this window.
    void FichaPacClick();
    // Reads the patient's photo again (on every show).
    void MostraFoto();

    // Slots the opener fills (named as in the form).
    QLabel* NomePaciente = nullptr;
    QLabel* w_CodigoPacVV = nullptr;
    QLabel* Titular = nullptr;
    QLabel* Matricula = nullptr;
    QLabel* Nasc = nullptr;
    QLabel* wIdade = nullptr;
    QLabel* Convenio = nullptr;
    QLabel* w_Plano = nullptr;
    QLabel* Endereco = nullptr;
    QLabel* CidadeUF = nullptr;
    QLabel* w_p1 = nullptr;
    QLabel* w_P2 = nullptr;
    QLabel* w_maeinfo = nullptr;
    QLabel* w_VemdaOnde = nullptr;
    QLabel* DBText1 = nullptr;
    QLabel* Foto = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    ui::DBEdit* DBEdit2 = nullptr;
    ui::DBEdit* DBEdit3 = nullptr;
    ui::DBEdit* DBEdit4 = nullptr;
    QPushButton* FichaPac = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostraSexo();

    std::unique_ptr<Ui::TPacDados> m_ui;
};

// The summary of the run (created on first use with that owner).
TPacDados* PacDados(QWidget* dono = nullptr);
