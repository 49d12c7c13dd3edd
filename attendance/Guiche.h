#pragma once
// "Selecionar Guiche": the clerk picks a reception desk and issues a normal
// or a priority queue ticket for the patient of the shared dataset Paciente.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QPushButton;
class TPacSenha;
namespace ui {
class CheckDBGrid;
}
namespace Ui {
class Guiche;
}

class TGuiche : public QDialog {
    Q_OBJECT
public:
    explicit TGuiche(QWidget* parent = nullptr);
    ~TGuiche() override;

    ui::CheckDBGrid* CheckDBGrid1;
    QCheckBox* CheckBox1;
    QFrame* Painel;
    QPushButton* BitBtn1;   // "&Imprimir": normal ticket
    QPushButton* BitBtn2;   // "&Zerar Painel"
    QPushButton* BitBtn3;   // "&Prioridade"
    QPushButton* BitBtn4;   // "&Fechar"

    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void CheckBox1Click();
    // Self-service mode: only the two ticket buttons remain.
    void PainelClick();

    // The ticket form, made at the first ticket (null before).
    TPacSenha* PacSenha() const { return m_pacSenha.get(); }
    // Sends the ticket to the printer; tests put a PDF export in its place.
    std::function<void(TPacSenha&)> imprimeSenha;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void emite(bool prioridade);
    std::unique_ptr<Ui::Guiche> m_ui;
    std::unique_ptr<TPacSenha> m_pacSenha;
};
