#pragma once
// "Gera boletim cirurgico baseado no Modelo": a new bulletin copied from a
// model's bulletin (w_Prescricao, titled w_Modelo) for the attendance typed
// in w_Paciente, shown at once in the bulletin window.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TIncNotaMed;
}

class TIncNotaMed : public QDialog {
    Q_OBJECT
public:
    explicit TIncNotaMed(QWidget* parent = nullptr);
    ~TIncNotaMed() override;

    QLabel* w_Prescricao = nullptr;
    QLabel* w_Modelo = nullptr;
    QLineEdit* w_Paciente = nullptr;
    QLabel* w_NomePac = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Leaving w_Paciente: "Prontuário não encontrado" for an attendance that
    // is not there or of another type (the focus stays); false then.
    bool ChecaAtendimento();
    void SB2Click();
    void SpeedButton8Click();
    // "Criar do Modelo": the copy, then the dialog closes with OK.
    void BitBtn1Click();
    // The new bulletin's number after OK; 0 before.
    qint64 novoBoletim() const { return m_novo; }

    // The lookups (tests replace them): the attendance chosen, 0 when none.
    std::function<qint64()> escolheAtendimento;
    std::function<qint64()> escolheNoMapa;
    // Shows the new bulletin (the bulletin window sets it).
    std::function<void(qint64)> mostraBoletim;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TIncNotaMed> m_ui;
    qint64 m_novo = 0;
    bool m_criando = false;
};
