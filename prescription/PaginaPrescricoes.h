#pragma once
// The page "Prescrições" of the schedule window: the prescriptions written
// in a period (one row per prescription and medicine part), filtered by the
// attendance type, refreshed every 45 seconds while the page is in front;
// an attendance of the list opens on the schedule page, or is marked ready
// for re-evaluation or in observation.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QDialog;
class QTimer;
class QTableWidget;

namespace Ui {
class TPaginaPrescricoes;
}

namespace listaprescricoes {

// Line 7 of the list's statement for a type ("Emergência", "Internamento",
// "Todos") and the box "Somente pacientes em Atendimento".
QString filtroTipo(const QString& tipo, bool emAtendimento);

// The colour of the risk classification cell.
QColor corGravidade(const QString& gravidade);

// The status an attendance takes (8 re-evaluation, 99 observation) unless it
// is not in progress (0, 1, 2 or 4; none counts as 0): written only while
// the attendance still holds the status read. The refusal or empty.
QString mudaEstado(qint64 atendimento, int novo);

// The status change of a button: "Favor selecionar um atendimento" without
// one; the question (Yes/No) only when the attendance is in progress; the
// refusal otherwise.
void pedeEstado(qint64 atendimento, int novo, const QString& pergunta);

}  // namespace listaprescricoes

class TPaginaPrescricoes : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaPrescricoes(QWidget* parent = nullptr);
    ~TPaginaPrescricoes() override;

    struct Linha {
        qint64 prescricao = 0;
        qint64 atendimento = 0;
        QString paciente;
        int parcela = 0;
    };

    void ComboBox1Change(int indice);
    void w_TipoClick();
    void w_ProcessaClick();
    // Page in front or not: the refresh runs only while it is.
    void mostrada(bool naFrente);
    void SpeedButton5Click();
    void SpeedButton7Click();
    // "&Imprimir Prescrição": the listed prescription without its exams, previewed.
    void w_ImprimeClick();
    // "Ficha Class. de Risco": the risk classification of the listed
    // attendance, shown read-only.
    void BitBtn2Click();
    // Shows the classification dialog (tests replace it); exec() when empty.
    std::function<int(QDialog*)> mostraDialogo;
    // "Atend. Profissional": the two professional attendance sheets of the
    // listed attendance, front and back in one duplex job, previewed.
    void BitBtn3Click();
    // "Chamar Paciente": the listed attendance is called (the refresh rests meanwhile).
    void ChamarPacienteClick();
    // The attendance of the current row, 0 none.
    qint64 atendimentoAtual() const;
    const QList<Linha>& linhas() const { return m_linhas; }
    QTimer* Atualizar = nullptr;
    QTableWidget* DbAltGrid2 = nullptr;

    // A double click opens the attendance on the schedule page.
    std::function<void(qint64)> abreAtendimento;
    // "Observação" writes its attendance into the schedule's attendance field.
    std::function<void(qint64)> marcaAtendimento;
    // Calls the patient of an attendance on the panel.
    std::function<void(qint64)> chamaPaciente;

private:
    std::unique_ptr<Ui::TPaginaPrescricoes> m_ui;
    QList<Linha> m_linhas;
};
