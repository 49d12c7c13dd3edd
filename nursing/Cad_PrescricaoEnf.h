#pragma once
// "Cadastro de Prescrição de Enfermagem": the nursing prescription of an
// attendance. The header (attendance, prescribing professional, moment,
// treatment) belongs to its professional: only he changes it or its items.
// Below it the care items, typed in or inserted from a protocol, in a grid
// of 48 check columns: per hour slot of the nursing day whether the item is
// due ("aprazamento") and whether the care was given ("checagem"), each
// tick stamped with its user and moment.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

#include "inpatient/RegistroInternacao.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TItemPrescEnferm;
class TListaPrescricaoEnf;

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class CheckDBGrid;
class DBEdit;
class DBGrid;
class DBRichEdit;
}

class TCad_PrescricaoEnf : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_PrescricaoEnf(QWidget* parent = nullptr);
    ~TCad_PrescricaoEnf() override;

    // Registro (PrescricaoEnf) is the header.
    db::DataSet* Frases = nullptr;        // the items of the header shown
    db::DataSource* xFrases = nullptr;
    db::Query* Protocolo = nullptr;       // "Protocolos Disponiveis"
    db::DataSource* xProtocolo = nullptr;
    db::Query* Listagem = nullptr;        // the "Listagem" page
    db::DataSource* xListagem = nullptr;
    db::Query* CPSTRATAMENTO = nullptr;   // the treatments of the attendance

    QTabWidget* PageControl2 = nullptr;   // "Prescrição", "Listagem"
    QTabWidget* PageControl1 = nullptr;   // "Aprazamento"
    ui::CheckDBGrid* GridAprazar = nullptr;
    ui::DBGrid* GridProtocolo = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBRichEdit* MemoItem = nullptr;
    ui::DBEdit* w_Paciente = nullptr;
    ui::DBEdit* w_Medico = nullptr;
    ui::DBEdit* w_DataHora = nullptr;
    ui::DBEdit* w_Tratamento = nullptr;
    QComboBox* dbTratamento = nullptr;
    QLabel* w_NomePaciente = nullptr;
    QLabel* w_NomeSocial = nullptr;
    QLineEdit* w_Codigo = nullptr;
    QLineEdit* w_nomepac = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;  // "Todos", "Aprazamento", "Checagem"
    QPushButton* Incluir1 = nullptr;
    QPushButton* Alterar1 = nullptr;
    QPushButton* Excluir1 = nullptr;
    QPushButton* Confirmar1 = nullptr;
    QPushButton* NaoConfirmar1 = nullptr;
    QPushButton* InserirProtocolo = nullptr;
    QPushButton* BitBtn2 = nullptr;       // "Copiar Prescrição"
    QPushButton* BitBtn1 = nullptr;       // "Prescrição": the printed sheet
    QPushButton* assinatura = nullptr;    // "Assinatura Avançada"
    TListaPrescricaoEnf* lista = nullptr; // the sheet, made at the first print
    TItemPrescEnferm* editor = nullptr;   // made at the first double click

    // Tests replace the pickers: the attendance or professional chosen, 0 for none.
    std::function<qint64()> escolheAtendimento;
    std::function<qint64()> escolheNoMapa;
    std::function<int()> escolheProfissional;
    // Opens the signer's page for a file of the record folder (tests record it).
    std::function<void(const QString& nome)> abrePaginaAssinatura;

    // The moves of the lower bar with this window's messages at either end.
    void AnteriorEnfClick();
    void ProximoEnfClick();
    void ExcluirEnfClick();
    void BotaoAuditoriaClick();
    void BuscaProntuarioClick();
    void BuscaMapaClick();
    void BuscaProfissionalClick();
    // "Copiar Prescrição": a new prescription of the same attendance with
    // the items and their schedule, no slot marked done.
    void BitBtn2Click();
    // "Prescrição": offers to delete the items never scheduled, then shows
    // the sheet; with `pdf` it is first written under the record folder.
    // False when it stopped before showing the sheet.
    bool BitBtn1Click(bool pdf = false);
    // "Assinatura Avançada": the sheet as PDF, then the signer's page.
    void assinaturaClick();
    // Deletes, all together or none, the items of the prescription shown that
    // are due at no hour, have no frequency "24 h" and no observation.
    int apagaNaoAprazados();
    void Incluir1Click();
    void Alterar1Click();
    void Excluir1Click();
    void Confirmar1Click();
    void NaoConfirmar1Click();
    // Inserts the phrases of the protocol selected in the list as items.
    void InserirProtocoloClick();
    // Opens the item editor on the current item; back on that item afterwards.
    void GridAprazarDblClick();
    // 0 "Todos", 1 "Aprazamento", 2 "Checagem".
    void RadioGroup1Click(int vista);
    // Reruns the listing with the filters typed.
    void AtualizaListagem();
    // Makes the listing's current prescription the header's.
    void DBGrid2DblClick();
    // The grid column of a slot's scheduling (false) or check (true) flag.
    static int colunaDoSlot(int slot, bool checagem) { return 4 + 2 * slot + (checagem ? 1 : 0); }

protected:
    QWidget* campoInicial() const override;
    void estadoMudou() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaTela();
    void montaDados();
    void validaAtendimento(const QVariant& valor);
    void validaMedico(const QVariant& valor);
    void mostraPaciente();
    void moveAtendimentoCompartilhado();
    void carregaTratamentos(qint64 cps, bool soAbertos);
    void mostraTratamento();
    void reabreItens(const QVariant& indice);
    void aplicaColunas(int vista);
    QVariant medicoDaPrescricao() const;

    int m_inicio = 0;
    int m_vista = 0;
    int m_pacienteAvisado = 0;   // the patient whose notice was shown last
    int m_pacienteLido = 0;      // the patient whose notice was read last
    bool m_lendoTexto = false;   // the shown item's text is being read
};
