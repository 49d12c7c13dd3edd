#pragma once
// The shared data module: datasets of the core tables, the rules hung on
// them, the shared routines and the values windows hand to each other.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtGui/QColor>
#include <memory>

// The values shared by all windows and the accessor Dados() have headers
// of their own, for files that need nothing else of the module.
#include "data/ArquivosValores.h"
#include "data/Dados.h"

namespace db {
class DataSet;
class Database;
class Query;
class DataSource;
class Transaction;
}
struct ResultadoWhatsapp;

class TDados : public QObject {
    Q_OBJECT
public:
    explicit TDados(QObject* parent = nullptr);
    ~TDados() override;

    void DataModuleCreate();

    // Standard after-post (and after-delete) handler: retaining commit, then
    // reopen on the same row.
    static void PacienteAfterPost(db::Query& ds);
    static void MarcacaoAfterPost(db::Query& ds) { PacienteAfterPost(ds); }

    // Shared routines
    // Runs one statement built by the program on the main database (or BD)
    // and commits its transaction with retaining.
    void ExecutaSQL(const QString& sql, db::Database* BD = nullptr);
    // The server's date, "dd/mm/yyyy".
    QString Data();
    // Stands Empresas on the company of the next print (the user's
    // "EmpresaFixa" wins over the argument).
    void MudaEmpresa(int Empresa);
    // Asks for the password again when the company requires it; false on cancel.
    bool LoginDinamico();
    void AAGrupoMed();
    void MudaMatMed(int w_CodigoMM);
    // One column by key, on a query of its own; a text key comes quoted.
    QString retornapesqcampo(const QString& Tabela, const QString& campo, const QString& campochave,
                             const QString& buscarpor);
    double calProdMatMedCMU(int w_produto, const QDateTime& w_DataInicio, const QDateTime& w_Datafim, int Stok);
    // A numeric column (Tipo) of a product's stock record, 0 when absent.
    double produtodados(int produto, int Stok, const QString& Tipo);
    // Records once that the professional of this CPF signed the page.
    void AssinaProntuario(const QString& prontuario, const QString& cpf, const QString& pagina,
                          const QString& relatorio);
    // Delete guards: show why and abort silently when dependent rows exist.
    bool PodeExcluirPaciente();
    // Stands Paciente on the patient of that code (nothing when it already does).
    void FixaPaciente(const QString& codigopac);
    // False, after "Paciente não Cadastrado!", when no patient has the code.
    bool TudoCertoPaciente(int w_CodigoPac, int w_Convenio, bool w_resposta, const QString& Data);
    bool PodeExcluirAtendimento();
    static QString UltimaPalavra(const QString& texto);
    static QString InverteTexto(const QString& texto);
    // Shared after-post / after-delete handlers of the catalogue.
    void CPS2AfterDelete(db::DataSet& ds);     // retaining commit, CPS1 read again
    void CPS7AfterPost(db::DataSet& ds);       // retaining commit only
    void MarcaCirAfterPost(db::DataSet& ds);   // retaining commit only
    void Inter4AfterDelete(db::DataSet& ds);   // retaining commit, Inter4 reopened
    void CPS6AfterPost(db::DataSet& ds);       // standard handler, then the exam-request rules
    // Exam-request rules run by CPS6AfterPost while `veminccps6` is set
    // (data/RegrasExames.cpp).
    void CPS6RegrasPedidoExame(db::DataSet& ds);

    // Account totals (TotaisConta.cpp): stores VALORTOTAL and TOTALMATMED of
    // the current attendance from its charged items, or from its account
    // parts for an inpatient account billed in parts; an invoiced account
    // keeps its totals. True when the stored totals were written.
    bool CalculaTotalCPS();
    // Stands CPS1 on the attendance of that number (nothing when it already does).
    void FixaCPS(const QString& codigocps);
    // Hook of the attendance save for an outpatient kit; does nothing.
    void InserirPacoteAmb(int pacote);
    // Outside senders. WhatsApp gateway (WhatsApp.cpp): shows the outcome
    // and returns it; never throws. Worklist message to the image archive
    // (HL7.cpp): marks the current CPS2 line only on an AA acknowledgement,
    // else throws net::SendError.
    ResultadoWhatsapp SendToWhatsapp(const QString& sSend, const QString& sContact, const QString& sID,
                                     const QString& sType, const QString& sBody, const QString& alerta);
    ResultadoWhatsapp SendToWhatsappEnquete(const QString& sSend, const QString& sContact, const QString& sID,
                                            const QString& sType, const QString& sBody, const QString& alerta);
    void WorklistDCM4CHEE(int codigocps);

    // Datasets of the catalogue: db::DataSet for the editable ones,
    // db::Query for the read-only ones. All start closed except Empresas.
    db::DataSet* Empresas = nullptr;
    db::DataSet* Vendedor = nullptr;
    db::DataSet* Programa = nullptr;
    db::DataSet* Acesso = nullptr;
    db::DataSet* GrupoMed = nullptr;
    db::DataSet* Medicos = nullptr;
    db::DataSet* Especialidade = nullptr;
    db::Query* PesquisaGeral = nullptr;
    db::Query* Cid10 = nullptr;
    db::DataSet* Feriados = nullptr;
    db::DataSet* MMPreco = nullptr;
    db::DataSet* MatMed = nullptr;
    db::Query* Pesquisa = nullptr;
    db::Query* Paciente2 = nullptr;
    db::Query* Servicos = nullptr;
    db::DataSet* Precos = nullptr;
    db::DataSet* TabSus = nullptr;
    db::Query* Convenio = nullptr;
    db::Query* Usuarios = nullptr;
    db::Query* UltimoRegistro = nullptr;
    db::Query* Depto = nullptr;
    db::Query* TabelaHon = nullptr;
    db::DataSet* MoedasTab2 = nullptr;
    db::DataSet* Inter2 = nullptr;
    db::DataSet* Inter3 = nullptr;
    db::DataSet* Inter32 = nullptr;
    db::DataSet* CPS5 = nullptr;
    db::DataSet* Alas = nullptr;
    db::DataSet* Leitos = nullptr;
    db::DataSet* Inter4 = nullptr;
    db::DataSet* Tratamento = nullptr;
    db::Query* PesquisaMed = nullptr;
    db::Query* Pacotes1 = nullptr;
    db::Query* Pacotes2 = nullptr;
    db::Query* Pacotes3 = nullptr;
    db::DataSet* CPSOBS = nullptr;
    db::DataSet* Salas = nullptr;
    db::DataSet* Moedas = nullptr;
    db::DataSet* PrecoM = nullptr;
    db::DataSet* CPS7 = nullptr;
    db::Query* EspMed = nullptr;
    db::Query* HoraServer = nullptr;
    db::Query* Acesso_Operador = nullptr;
    db::DataSet* Custo = nullptr;
    db::DataSet* MarcaCir = nullptr;
    db::DataSet* Inter4x = nullptr;
    db::DataSet* Leitosx = nullptr;
    db::Query* Municipio = nullptr;
    db::Query* PesquisaGeral2 = nullptr;
    db::Query* Consulta = nullptr;
    db::Query* xInter32p = nullptr;
    db::Query* PesquisaGeral4 = nullptr;
    db::Query* Pacotes4 = nullptr;
    db::Query* TipoAtend = nullptr;
    db::Query* PesquisaGeral3 = nullptr;
    db::DataSet* ApelidoCodAMB = nullptr;
    db::Query* PesquisaGeralAlmoxa = nullptr;
    db::DataSet* CPS1 = nullptr;
    db::DataSet* CPS2 = nullptr;
    db::DataSet* CPS3 = nullptr;
    db::Query* MoedasTab = nullptr;
    db::DataSet* CPSControle = nullptr;
    db::DataSet* CPSAutSol = nullptr;
    db::DataSet* LCPS1 = nullptr;
    db::DataSet* ExamPaciente = nullptr;
    db::DataSet* IBDataSet1IBDataSet = nullptr;
    db::DataSet* LCPS2 = nullptr;
    db::DataSet* TabHonRel = nullptr;
    db::Query* Pacotes5 = nullptr;
    db::Query* IBQuery1 = nullptr;
    db::Query* MedSolicitante = nullptr;
    db::DataSet* CPS6 = nullptr;
    db::Query* CPSPesquisa = nullptr;
    db::DataSet* CPSNUT = nullptr;
    db::DataSet* Dieta = nullptr;
    db::Query* ConvPlano = nullptr;
    db::Query* Parametros = nullptr;
    db::DataSet* Fornec = nullptr;
    db::Query* CPSTOTAL = nullptr;
    db::Query* DefProf4 = nullptr;
    db::Query* PesquisaPatrim = nullptr;
    db::DataSet* DiscoConvRemessa = nullptr;
    db::Query* PesquisaGeralFin = nullptr;
    db::DataSet* CPSProntuario = nullptr;
    db::DataSet* Grafico = nullptr;
    db::DataSet* EquipMed = nullptr;
    db::Query* Serv1 = nullptr;
    db::Query* IBQuery2 = nullptr;
    db::Query* PesquisaGeral5 = nullptr;
    db::Query* UnidadeNegocio = nullptr;
    db::Query* PesquisaMed2 = nullptr;
    db::Query* PesquisaGeralFatura = nullptr;
    db::DataSet* Limpos = nullptr;
    db::Query* ProdutoCMU = nullptr;
    db::Query* PesquisaGeralContabil = nullptr;
    db::Query* PesquisaGeral6 = nullptr;
    db::Query* Estoque = nullptr;
    db::Query* Grupo1 = nullptr;
    db::Query* DefProf4Tab = nullptr;
    db::DataSet* log = nullptr;
    db::DataSet* LogEntrada = nullptr;
    db::DataSet* ServidorEmail = nullptr;
    db::Query* SP_TUSSCODNOME = nullptr;
    db::Query* Triagem = nullptr;
    db::Query* Maquineta = nullptr;
    db::DataSet* MotivoCompra = nullptr;
    db::DataSet* MotivoDevolucao = nullptr;
    db::Query* ServicosConvenio = nullptr;
    db::DataSet* SMS = nullptr;
    db::Query* OrigemPac = nullptr;
    db::Query* Clinicas = nullptr;
    db::DataSet* BrasIndice = nullptr;
    db::DataSet* Contatos = nullptr;
    db::DataSet* Contatos_Fone = nullptr;
    db::Query* TISS16 = nullptr;
    db::DataSet* Frases = nullptr;
    db::DataSet* Paciente = nullptr;
    db::DataSet* GUICHE = nullptr;
    db::DataSet* ATENDIMENTOOBS = nullptr;
    db::DataSet* HorariosPresc = nullptr;
    db::DataSet* Assinaturas = nullptr;
    db::DataSet* Marcacao = nullptr;
    db::DataSet* CEPSUS = nullptr;

    // Data sources; the ones that are masters feed their details' parameters.
    db::DataSource* xEmpresas = nullptr;
    db::DataSource* xVendedor = nullptr;
    db::DataSource* xPrograma = nullptr;
    db::DataSource* xAcesso = nullptr;
    db::DataSource* xGrupoMed = nullptr;
    db::DataSource* xMedicos = nullptr;
    db::DataSource* xEspecialidade = nullptr;
    db::DataSource* xxEspecialidade = nullptr;
    db::DataSource* xCid10 = nullptr;
    db::DataSource* xFeriados = nullptr;
    db::DataSource* xMMPreco = nullptr;
    db::DataSource* xMatMed = nullptr;
    db::DataSource* xPesquisa = nullptr;
    db::DataSource* xServicos = nullptr;
    db::DataSource* xPrecos = nullptr;
    db::DataSource* xTabSus = nullptr;
    db::DataSource* xConvenio = nullptr;
    db::DataSource* xUsuario = nullptr;
    db::DataSource* xDepto = nullptr;
    db::DataSource* xTabelaHon = nullptr;
    db::DataSource* xMoedasTab2 = nullptr;
    db::DataSource* xInter2 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::DataSource* xInter3 = nullptr;
    db::DataSource* xInter32 = nullptr;
    db::DataSource* xCPS5 = nullptr;
    db::DataSource* xAlas = nullptr;
    db::DataSource* xLeitos = nullptr;
    db::DataSource* xInter4 = nullptr;
    db::DataSource* xTratamento = nullptr;
    db::DataSource* xPesquisaMed = nullptr;
    db::DataSource* xPacotes1 = nullptr;
    db::DataSource* xCPSOBS = nullptr;
    db::DataSource* xSalas = nullptr;
    db::DataSource* xMoedas = nullptr;
    db::DataSource* xPrecoM = nullptr;
    db::DataSource* xCPS7 = nullptr;
    db::DataSource* xEspMed = nullptr;
    db::DataSource* xCCusto = nullptr;
    db::DataSource* xMarcaCir = nullptr;
    db::DataSource* xMunicipio = nullptr;
    db::DataSource* xTipoAtend = nullptr;
    db::DataSource* xApelidoCodAMB = nullptr;
    db::DataSource* xCPS1 = nullptr;
    db::DataSource* xCPS2 = nullptr;
    db::DataSource* xCPS3 = nullptr;
    db::DataSource* xCPSControle = nullptr;
    db::DataSource* xCPSAutSol = nullptr;
    db::DataSource* xlCPS1 = nullptr;
    db::DataSource* xlCPS2 = nullptr;
    db::DataSource* xExamPaciente = nullptr;
    db::DataSource* xCPS6 = nullptr;
    db::DataSource* xCPSPesquisa = nullptr;
    db::DataSource* xCPSNUT = nullptr;
    db::DataSource* xDieta = nullptr;
    db::DataSource* xConvPlano = nullptr;
    db::DataSource* xFornec = nullptr;
    db::DataSource* xCPSProntuario = nullptr;
    db::DataSource* xUnidadeNegocio = nullptr;
    db::DataSource* xMedSolicitante = nullptr;
    db::DataSource* xEstoque = nullptr;
    db::DataSource* xGrupo1 = nullptr;
    db::DataSource* xMotivoCompra = nullptr;
    db::DataSource* xMotivoDevolucao = nullptr;
    db::DataSource* xSMS = nullptr;
    db::DataSource* xMaquineta = nullptr;
    db::DataSource* xOrigemPac = nullptr;
    db::DataSource* xClinicas = nullptr;
    db::DataSource* xFrases = nullptr;
    db::DataSource* xPaciente = nullptr;
    db::DataSource* xGUICHE = nullptr;
    db::DataSource* xHorariosPresc = nullptr;
    db::DataSource* xMarcacao = nullptr;
    db::DataSource* xCEPSUS = nullptr;

    // Telephony contacts database of Contatos and Contatos_Fone; the patient
    // save rule points it at the configured file.
    db::Database* Leucotron = nullptr;
    db::Transaction* TransLeucotron = nullptr;

    // Statement runners on the main database, for code that points them
    // elsewhere or keeps them between statements; the shared routines run
    // their statements on queries of their own.
    db::Query* ExecSQL = nullptr;
    db::Query* AtualizaLeito = nullptr;

    // Public values
    QColor CorDBGridTit;
    QColor CorDBGrid;
    QColor CorTitulo;
    QColor CorSelecao;
    // Set by the attendance window for the logged-in user: the parameter
    // "habilitaColunaAutoriz", and whether the outpatient (AMB/EMG) and the
    // inpatient account refuse changes to materials and medicines.
    QString habilitaColunaAutoriz;
    bool BloqueaMatMedAMBEMG = false;
    bool BloqueaMatMedINT = false;
    int TabProc = 0;
    int TabTaxa = 0;
    QString urlAssinaturaEletronica;
    QString medicoatualsistema = QStringLiteral("0");
    QString cadastrar_paciente = QStringLiteral("N");
    int StatusPac = 0;
    double codigopac_ant = 0;
    bool ProntuarioDigitalNS = false;
    // While on, the QZ prints record which professional signs which page of the record.
    bool ProntuarioDigitalQZ = false;
    bool VemPrescricao = false;
    int w_NumFarmacia = 0;
    QString wPerfilEmpresa;
    QString xExportarFinanceiro;
    QString CalcAutDiariaConvSUS;
    QString CustoMatMedSUS;
    bool PrecoEspecial = false;
    bool Recalculo = false;
    bool RecalculoItem = false;
    double w_ValorAnt1 = 0;
    double w_FilmeAnt1 = 0;
    int w_QuantAnt1 = 0;
    short TravaAgenda = 0;
    int LancaKitAuto = 0;
    QDateTime DataBoletim;
    QString StatusCPS1Enquete;
    bool nvalidar = false;
    bool cps3naogotobook = false;
    bool veminccps6 = false;
    bool statuscps6 = false;
    // The patient's CPF when its current edit began; empty for a new patient.
    QString xcpf;

private:
    // Builds every dataset of the catalogue on its database (Catalogo.cpp).
    void criaDataSets();
    void ligaManipuladores();
    void leCores();
};
