#pragma once
// "Aprazamento": the nursing staff's schedule of an inpatient's
// prescriptions. For one attendance it lists the prescriptions; for the one
// chosen every item of every section is a row with twelve time slots, which
// nurses schedule (by hand, from the standard times or repeating the
// previous prescription) and check or circle as each dose is given or not.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "prescription/Aprazamento.h"
#include "prescription/MedicacaoRegras.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTcpSocket;
class TfrProntuario;
class TPaginaPrescricoes;
class TPaginaItensHorario;

namespace Ui {
class TCad_Aprasamento;
}

class TCad_Aprasamento : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Aprasamento(QWidget* parent = nullptr);
    ~TCad_Aprasamento() override;
    // The window as the menu opens it: none (after a warning) when the cost
    // centre of its pharmacy orders is missing or inactive in the stock.
    static TCad_Aprasamento* Cria(QWidget* parent = nullptr);
    // Empty when the order cost centre can be used; else the warning.
    static QString RecusaCentroCusto();

    // A prescription of the attendance as the list shows it.
    struct Prescricao {
        qint64 numero = 0;
        QDateTime dataHora;
        bool travada = false;
        bool intercorrencia = false;
        QString horaInicio;  // empty: none of its own
        QDateTime validadeIni, validade;
        bool nutricao = false;  // eight slots three hours apart
        QString repouso;
        QString medico;
    };

    // Loads the attendance typed in w_Paciente (leaving the field).
    void w_PacienteExit();
    void SB2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    // Chooses the prescription of a row of the list and shows its schedule.
    void DBGrid1CellClick(int linha);
    // Either task button: 0 checking, 1 scheduling.
    void sbAprazamentoClick(int tag);
    // A click (mouse or space bar) on the box of slot n (1..12) of a row.
    void clicaSlot(int linha, int n);
    // "Rodelar (Paciente não fez/utilizou)" on slot n of a row.
    void NaoAplicavelClick(int linha, int n);
    void BotaoUltimoAprazamentoClick();
    // A phrase (or a typed text) becomes the nursing observation of a row.
    void ACM1Click(int linha, const QString& frase);
    // The start hour of a listed prescription, 0..23 (empty: none).
    void HoraInicioChange(int linha, const QString& texto);
    // "Inicio da Validade" (`fim` false) or "Validade" typed in the prescription grid.
    void ValidadeChange(int linha, bool fim, const QString& texto);
    void BotaoCopiaAprazamentoClick();
    // The page "Histórico": the record history of the attendance's patient.
    void TabSheet2Show();
    // "Gerar Pedido Farmácia": one pharmacy order per scheduled hour.
    void bbPedidoClick();
    // "Gerar Pedido" on an as-needed medicine of the schedule.
    void MenuItem1Click(int linha);
    // "Prescrição/Confirmar": the prescription chosen, previewed or printed.
    void BitBtn1Click();
    // "Prescrição Parcial": one part of its medicines, printed.
    void BotaoParcialClick();
    // "Controlados": the controlled-substance prescription of its medicines, previewed.
    void BitBtn5Click();
    // "Chamar Paciente": the patient on the web call panel, else on the TCP one.
    void ChamarPacienteClick();
    // "Assinar Aprazamento": the schedule of the prescription chosen, through
    // the signing service; its identifier goes to NOTAMED.HASH2.
    void BitBtn4Click();
    // "Assinar Checagem": the checking of the medicine or exam of the grid's
    // current row; its identifier goes to the item's HASH3.
    void BotaoAssinarClick();

    aprazamento::Modo modo() const;
    bool unicoModo() const;
    int inicio() const;
    const QList<aprazamento::Linha>& linhas() const { return m_linhas; }
    const QList<Prescricao>& prescricoes() const { return m_prescricoes; }
    int prescricaoAtual() const { return m_atual; }

    // Shows the bed map as a picker; the attendance picked, 0 none (tests replace it).
    std::function<double()> escolheNoMapa;
    // The clock of the rules (tests replace it).
    std::function<QDateTime()> relogio;

    QLineEdit* w_Paciente = nullptr;
    QLabel* NomePaciente = nullptr;
    QLabel* Horarios = nullptr;
    QLabel* HoraCheck = nullptr;
    QPushButton* sbAprazamento = nullptr;
    QPushButton* sbHorario = nullptr;
    QPushButton* BotaoUltimoAprazamento = nullptr;
    QPushButton* BotaoCopiaAprazamento = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* SoMed = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* GridControle = nullptr;
    TfrProntuario* frProntuario = nullptr;
    TPaginaPrescricoes* PaginaPrescricoes = nullptr;
    TPaginaItensHorario* PaginaItensHorario = nullptr;
    QPushButton* bbPedido = nullptr;
    QPushButton* ChamarPaciente = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void abrePrescricoes(const QString& extra = QString());
    void abreAprazamento();
    // Shows rows already read: the names of their users and the marks of
    // their kits are read once for them all.
    void mostraAprazamento(const QList<aprazamento::Linha>& lidas);
    // The task buttons and what they enable, without reopening the schedule.
    void mudaModo(int tag);
    void mostraLinha(int linha);
    void montaHorarios();
    void abreNutricao();
    // Rows of a locked recent prescription get "N" in their empty slots;
    // `lidas` is kept as the database holds it afterwards.
    void preencheVazios(QList<aprazamento::Linha>& lidas);
    // The one path of every change of a slot: the rules of the prescription
    // and of the slot, the stamps, the continuation and the locked save.
    bool alteraSlot(int linha, int n, const QString& valor);
    // The schedule through the cloud signing page: the prescription's PDF
    // in the record folder, the print, then the page in the browser.
    void assinaNuvem();
    aprazamento::Contexto contexto(const aprazamento::Linha& l) const;
    aprazamento::Acoes acoes();
    int atuante();
    QString nomeUsuario(int codigo) const;
    prescricao::Marcas marcasDoKit(int pacote) const;
    const Prescricao* atual() const;
    QDateTime agora() const;

    std::unique_ptr<Ui::TCad_Aprasamento> m_ui;
    QList<Prescricao> m_prescricoes;
    QList<aprazamento::Linha> m_linhas;
    int m_atual = -1;
    qint64 m_atendimento = 0;
    qint64 m_paciente = 0;
    QString m_codigoPla;
    bool m_permite24h = false;
    bool m_horario = false;  // hourly captions
    QString m_inicioParametro, m_inicioConfig;
    QString m_botaoPedido;   // "botaopedidoaprazamento"
    int m_ccustoPedido = 0;  // "CentroCustoPedidoFarmaciaAprazamento"
    QString m_nomePaciente;
    mutable QHash<int, QString> m_nomes;         // users of the schedule shown
    mutable QHash<int, prescricao::Marcas> m_marcas;  // marks of its kits
    bool m_primeiroMostrar = false;              // "primeiroMostrarPrescrisao"
    QTcpSocket* m_painel = nullptr;  // the call panel's client, never waited on
    QByteArray m_mensagemPainel;
    bool m_painelAvisado = false;
};
