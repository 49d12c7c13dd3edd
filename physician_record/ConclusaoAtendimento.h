#pragma once
// "Conclusão do atendimento": the conduct and the discharge destination of
// the shared attendance, asked when it is concluded. "Confirmar" needs both
// and stores the attendance; "Não Confirmar" drops its pending changes. The
// hidden mark `concluir_x` tells the opener the answer ("S" confirmed, "N"
// not) and keeps it from one showing to the next; closing by the window
// frame changes neither the mark nor the attendance.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace Ui {
class TConclusaoAtendimento;
}

class TConclusaoAtendimento : public QDialog {
    Q_OBJECT
public:
    explicit TConclusaoAtendimento(QWidget* parent = nullptr);
    ~TConclusaoAtendimento() override;

    // The groups: 0 CONDUTA, 1 DESTINOALTA.
    QButtonGroup* Grupo(int grupo) const { return m_grupos[grupo]; }
    // Chooses the option of that value in the attendance, as a click does.
    void Escolhe(int grupo, const QString& valor);
    void ConfirmarClick();
    void NaoConfirmarClick();

    QPushButton* Confirmar = nullptr;
    QPushButton* NaoConfirmar = nullptr;
    QLineEdit* concluir_x = nullptr;

    // The record's question at the conclusion: with the company parameter
    // SolicitaAdicConclusao "S" and the attendance's ESTADO 4, the dialog is
    // shown (`mostra`, the modal run by default) unless CODIGOPLA is 2.
    // False when the conclusion is to be given up (the mark reads "N").
    static bool PerguntaNaConclusao(QWidget* dono, const std::function<int(TConclusaoAtendimento&)>& mostra = {});

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostraValores();

    std::unique_ptr<Ui::TConclusaoAtendimento> m_ui;
    QButtonGroup* m_grupos[2] = {};
};
