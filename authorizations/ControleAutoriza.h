#pragma once
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

#include "authorizations/ControleAutorizaRegras.h"

class QCheckBox;
class QPainter;
class QPlainTextEdit;
class QStyleOptionViewItem;
class QTabWidget;
class QTextEdit;
class TBancoImagens;
class TFiltroAtendimento;
class TImpLaudo2;
class TSolicitaInter;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}  // namespace db
namespace report {
struct Document;
}
namespace ui {
class CheckDBGrid;
class DBGrid;
}
class QHBoxLayout;
class TEmpresaSolicitante;
class TFicha_Tiss2Sol;
class TFicha_TissSolInternacao;
class TGuiaAutoriza3;
class TRelatorioOPME;

// "Controle de Autorizações/Solicitações Médicas": the authorisation desk's
// work list of requested items, their statuses, and the booking of an
// authorised item in the appointment book.
class TOPMEPLANSERV;

class TControleAutoriza : public QWidget {
    Q_OBJECT
public:
    explicit TControleAutoriza(QWidget* parent = nullptr);
    ~TControleAutoriza() override;

    // Rebuilds the condition from the filter controls and reads the list.
    void Filtrar();
    // The filter controls as they stand.
    controleautoriza::Filtro filtroAtual() const;
    // A click on the title of a column.
    void OrdenaColuna(int coluna);
    // The status menu on the current row.
    void ColocaComo(int status);
    // The insurer's answer on the current item: authorisation date and password.
    void InformaAutorizacao();
    // "Excluir": deactivates the current item with a reason.
    void ExcluirClick();
    // "Aproveitamento": billed items over all of the filter's.
    void AproveitamentoClick();
    // "Solicitação de Autorização Externa (Planserv)": the state insurer's
    // material requests, a new one starting with the listed request's patient.
    void PlanservExternaClick();
    // "Associar os outros itens à marcação".
    void AssociarOutros();
    // "Realizar Marcação".
    void RealizarMarcacao();
    // The booking watch's tick.
    void VigiaMarcacao();
    // The list's current item (0 when empty).
    int indiceAtual() const;

    // "Incluir Novo" and "Editar Solicitação": the request window, modal.
    void IncluirNovoClick();
    void EditarSolicitacaoClick();
    // The searches: F3 the patient list, F6 the patient code, F7 the request number.
    void LocalizaPaciente();
    void LocalizaCodigoPaciente();
    void LocalizaSolicitacao();
    // "Limpar Data da Autorização", "Marcar todos para Envio de XML".
    void LimparDataAutorizacao();
    void MarcarTodosXml();
    // "Marcação de Avaliação(Anestesista/Cirurgião)": the book on the
    // request's patient, nothing linked back.
    void MarcacaoAvaliacao();
    // "Registrar Internamento": admissions are registered at the admission desk.
    void RegistrarInternamento();
    // "Informações Básicas do Paciente - F5", "Auditória - F12", "Listar...".
    void InformacoesPaciente();
    void AuditoriaClick();
    void ListarClick();
    // How the request window and the patient list are shown (tests replace them).
    std::function<void(TSolicitaInter&)> mostraSolicitaInter;
    std::function<qint64()> escolhePaciente;
    std::function<void(TFiltroAtendimento&)> mostraListagem;

    // Page "Imagens": the documents of the current item.
    void MostraImagens();
    // Page "Laudos": the reports of the row's patient.
    void MostraLaudos();
    void EscondeLaudos();
    // 0 first, 1 previous, 2 next, 3 last report.
    void MoveLaudo(int para);
    // "Imprimir Laudo": one copy per exam text of the current report.
    report::Document DocumentoLaudo();
    void ImprimirLaudoClick();
    // Page "Exames Externos": "Filtrar".
    void FiltrarExames();
    void mudaPeriodoExames();

    // The current row's request documents (ControleAutorizaDocumentos.cpp):
    // 1 the authorisation request guide, 2 the TISS admission request guide,
    // 3 the TISS elective request guide, 4 the OPME report, 5 the exam
    // report chosen on page "Laudos"; with the
    // signature and company questions their buttons ask. Empty when the
    // list is empty.
    report::Document DocumentoDaLinha(int opcao);
    // Printed at once or previewed.
    void ImprimeDocumento(int opcao, bool direto);
    // The e-mail menu's option (1 to 5, and 6 which only checks): the document
    // mailed to the insurer's authorisation contact. Option 5 shows page
    // "Laudos" and refuses a patient without reports.
    void EnviaEmail(int opcao);
    // The requesting company of "Escolha da Empresa " (tests replace it);
    // false when cancelled, which keeps the last choice.
    std::function<bool(QString& nome, QString& cnpj)> escolheEmpresa;

    QPushButton* Button1 = nullptr;    // "Solicitação de Autorização"
    QPushButton* BitBtn2 = nullptr;    // "Solicitação de Autorização Inter (TISS)"
    QPushButton* BitBtn4 = nullptr;    // "Solicitação de Autorização Eletivo (TISS)"
    QPushButton* BitBtn3 = nullptr;    // "Imprimir OPME"
    QPushButton* BotaoFax = nullptr;   // "email"
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    db::DataSet* Solicitacao = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Editar = nullptr;
    QPushButton* Listar = nullptr;
    QPushButton* BotaoF3 = nullptr;
    QPushButton* BotaoF5 = nullptr;
    QPushButton* BotaoF6 = nullptr;
    QPushButton* BotaoF7 = nullptr;
    QPushButton* BotaoF12 = nullptr;
    QPushButton* BotaoF12Filtro = nullptr;
    QAction* MarcarXml = nullptr;
    QAction* LimparData = nullptr;
    QAction* Avaliacao = nullptr;
    QAction* Internamento = nullptr;
    QWidget* PainelOPME = nullptr;
    QPlainTextEdit* TextoOPME = nullptr;
    // Page "Imagens".
    TBancoImagens* Imagens = nullptr;
    // Page "Laudos".
    db::Query* LCPS1 = nullptr;
    db::Query* LCPS2 = nullptr;
    ui::DBGrid* GradeLaudos = nullptr;
    QTextEdit* TextoLaudo = nullptr;
    QLabel* LaudoPaciente = nullptr;
    QLabel* LaudoData = nullptr;
    QLabel* LaudoSolicitante = nullptr;
    QCheckBox* LaudoDireto = nullptr;
    QPushButton* ImprimirLaudo = nullptr;
    bool LaudoPorExame = true;
    // Page "Exames Externos".
    QComboBox* w_IntervaloExames = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QComboBox* StatusExames = nullptr;
    QPushButton* FiltrarExamesBotao = nullptr;
    db::Query* Prescricoes = nullptr;
    db::DataSet* Intercorrencias = nullptr;
    db::DataSet* Ambulatorio = nullptr;
    ui::DBGrid* GradePrescricoes = nullptr;
    ui::CheckDBGrid* GradeIntercorrencias = nullptr;
    ui::CheckDBGrid* GradeAmbulatorio = nullptr;
    ui::DBGrid* Grade = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QDateEdit* data1 = nullptr;
    QDateEdit* data2 = nullptr;
    QComboBox* RadioGroup1 = nullptr;
    QCheckBox* cbOposto = nullptr;
    QComboBox* Filtro = nullptr;
    QComboBox* cbTipo = nullptr;
    QCheckBox* cbConvenio = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cbNotAutorizado = nullptr;
    QComboBox* w_OPMEF = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* BotaoAproveitamento = nullptr;
    QPushButton* BotaoPlanservExterna = nullptr;
    TOPMEPLANSERV* OPMEPlanserv = nullptr;
    QLabel* LabelAproveitamento = nullptr;
    QLabel* TotalReg = nullptr;
    QMenu* MenuStatus = nullptr;
    QAction* Associar = nullptr;
    QTimer* Vigia = nullptr;
    // The appointment book this window books in, created on first use.
    QPointer<QWidget> Marcacao;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ligaPaginas();
    void ligaRegrasDaLista();
    // A row being typed is saved before the list moves on.
    void gravaEdicao();
    bool pintaCelula(QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f);
    void mostraOPME();
    void preparaMenu();
    // The appointment book on the row's patient, professional and procedure,
    // in booking mode; false when it is not there.
    bool abreLivro();
    void aplicaBusca(const controleautoriza::Condicao& c);
    QPointer<TFiltroAtendimento> m_listagem;
    QPointer<TImpLaudo2> m_impLaudo;
    void ligaDocumentos(QHBoxLayout* barra);
    void atualizaDocumentos();
    void escolheSolicitante();
    QPointer<TGuiaAutoriza3> m_guia3;
    QPointer<TFicha_TissSolInternacao> m_tissInternacao;
    QPointer<TFicha_Tiss2Sol> m_tiss2Sol;
    QPointer<TRelatorioOPME> m_opme;
    QPointer<TEmpresaSolicitante> m_empresa;
    void conta();
    void leLista();
    // Runs a change of requests' rows; another station holding one of them
    // shows `aviso` (by default that the item is being changed elsewhere)
    // and gives false, nothing changed.
    bool gravaSemTrava(const std::function<void()>& grava, const QString& aviso = QString());
    // Reads the list again and goes back to the row number it was on.
    void releMesmaLinha();
    void mudaPeriodo();
    int m_indiceVigiado = 0;
    // The watched booking is a surgery booking.
    bool m_vigiaCirurgia = false;
    QString m_classeMarcacao;
    QString m_ordem = QStringLiteral("ORDER BY SOLICITAGUIA.NUMERO, SOLICITAGUIA.A_DATA");
    bool m_descendente = false;
    controleautoriza::Condicao m_condicao;
};
