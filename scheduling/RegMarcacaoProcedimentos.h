#pragma once
// "Procedimentos da Marcação": the further procedures of one appointment,
// listed, added (each code checked against the catalogue, the insurer, the
// patient's sex and age and the insurer's rules) and removed, each change
// stored at once. Shown modally by the appointment book.
#include <QtWidgets/QDialog>
#include <functional>

#include "scheduling/OperacoesMarcacao.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TRegMarcacaoProcedimentos : public QDialog {
    Q_OBJECT
public:
    explicit TRegMarcacaoProcedimentos(QWidget* parent = nullptr);

    // The appointment whose procedures are shown; reads them.
    // `visto`: the patient the book shows in the slot; an action on a slot
    // given to another patient since is refused.
    void FormActivate(int numero, const opmarc::Exibido& visto = {});
    // "Incluir Item (INS)": picks a procedure and adds it after its checks.
    void SpeedButton1Click(const QString& tecla = QString());
    // Removes the current row after the question.
    void SpeedButton2Click();

    QTableWidget* DBGrid1 = nullptr;
    QSpinBox* Quantidade = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QLabel* Cabecalho = nullptr;
    // The procedure lookup: the code with its public-system group ahead
    // (empty: nothing chosen); tests answer here.
    std::function<QString(const QString& tecla)> escolheProcedimento;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void carrega();
    int m_numero = 0;
    opmarc::Exibido m_visto;
};
