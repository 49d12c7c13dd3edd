#pragma once
// "Classificação de Risco": the triage professional's window. It finds the
// attendance to classify and shows its classification questionnaire in the
// questionnaire frame (classification mode).
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTcpSocket;
class TFrProntuarios;
namespace Ui {
class ClassificaRisco;
}

class TClassificaRisco : public QWidget {
    Q_OBJECT
public:
    explicit TClassificaRisco(QWidget* parent = nullptr);
    ~TClassificaRisco() override;

    TFrProntuarios* FrProntuarios1;
    QLabel* w_NomePaciente;
    QLabel* w_CodigoCPS;
    QPushButton* BuscaCodigo;
    QPushButton* BuscaPaciente;
    double Cps = 0;

    // The questionnaire group of the classification protocol.
    int grupoQuestionario() const;
    // "Busca pelo Codigo do Atendimento (CPS)".
    void BuscaCodigoClick();
    // "Busca Paciente": an attendance picked among the patient's.
    void BuscaPacienteClick();
    // Shows attendance `codigo` when it exists; false (after the warning) otherwise.
    bool CarregaAtendimento(int codigo);

    // The waiting list: patients by priority, each with the colour of his
    // classification letter.
    QGroupBox* PainelLista;
    QTableWidget* ListaPac;
    QCheckBox* ckProfissional;
    QComboBox* cbProfissional;
    QCheckBox* ckEspecialidade;
    QComboBox* cbEspecialidade;
    QCheckBox* ckDoDia;
    QCheckBox* ckNaoClassificados;
    QRadioButton* rbTodos;
    QRadioButton* rbEletivo;
    QRadioButton* rbEmergencia;
    QPushButton* btAtualiza;
    QPushButton* btOcultaLista;
    QAction* mnTodas;
    QAction* mnAte13;
    QAction* mnApos13;
    QString RespostaClassificacao;
    QString ClasseRiscoEletivo;

    // The colour of a classification letter; white for any other.
    static QColor CorGravidade(const QString& letra);
    // What the call panel receives: "CR*", the room when set, the name (ANSI).
    static QByteArray MensagemChamada(const QString& consultorio, const QString& nome);
    // Reopens the list with the filters now chosen.
    void AtualizaLista();
    // The attendance of row `linha` of the list (0 when none).
    int CodigoDaLinha(int linha) const;
    // Double click on the list: loads that attendance for classification.
    void PegaPaciente(int linha);
    // The frame's "Paciente": calls the patient on the panel without waiting
    // for it; a panel that is down is reported once per call.
    void ChamaPaciente();
    // The frame's "Imprimir" and "Desistiu", followed by a refresh of the list.
    void ImprimeClassificacao();
    void MarcaDesistencia();

private:
    void montaLista();
    void enviaChamada(const QByteArray& mensagem);

    std::unique_ptr<Ui::ClassificaRisco> m_ui;
    QTcpSocket* m_painel = nullptr;
    QByteArray m_mensagemPendente;
    bool m_painelAvisado = false;
};
