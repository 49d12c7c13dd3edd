#pragma once
// "Inclusão de Procedimento SUS": one public-system procedure done by up to
// four professionals (surgeon, first and second assistant, anaesthetist)
// becomes one line of the attendance's outpatient account (shared CPS2) per
// professional, with his degree of participation, the competence and the
// quantity. Opened by the attendance window through the window registry.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace Ui {
class InsProcedimentoSUS;
}

class TInsProcedimentoSUS : public QDialog {
    Q_OBJECT
public:
    explicit TInsProcedimentoSUS(QWidget* parent = nullptr);
    ~TInsProcedimentoSUS() override;

    // The four slots, in the order their lines are added.
    enum Vaga { Cirurgiao = 0, Auxiliar1, Auxiliar2, Anestesista, Vagas };
    struct Campos {
        QPushButton* profissional;
        QLineEdit* cpf;
        QLineEdit* cbo;
        QPushButton* botaoCbo;
        QLineEdit* cnes;
        QComboBox* tipoDocumento;
        QLineEdit* documento;
        QLineEdit* nome;
    };

    QLineEdit* w_Competencia;
    QLineEdit* w_Quantidade;
    QLineEdit* w_Codigo;
    QPushButton* BtConfirmar;
    QPushButton* BtFechar;
    const Campos& campos(int vaga) const { return m_campos[size_t(vaga)]; }
    // The professional chosen for a slot; 0 when none.
    int profissional(int vaga) const { return m_profissionais[size_t(vaga)]; }
    QString nomeProcedimento() const;

    // Leaving the competence: month 01 to 12, year 2012 to 2050; false after
    // the message of a refusal.
    bool w_CompetenciaExit();
    // Leaving the code: the insurer's active service of that group and code
    // fills code and name; false after the warning when there is none.
    bool w_CodigoExit();
    void BuscaCodPrincipalClick();
    // The professional lookup of a slot, and what a chosen professional puts
    // into it (nothing when he has no health card number).
    void ProfissionalClick(int vaga);
    void escolheProfissional(int vaga, int codigo);
    void CBOClick(int vaga);
    // Leaving a slot's CPF: a text longer than 14 characters must be a valid
    // health card number; false after the warning.
    bool CPFExit(int vaga);
    // One account line per slot with a professional, all stored together;
    // then the entries are cleared and the dialog closes.
    void ConfirmarClick();
    void limpa();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::InsProcedimentoSUS> m_ui;
    std::array<Campos, Vagas> m_campos{};
    std::array<int, Vagas> m_profissionais{};
};
