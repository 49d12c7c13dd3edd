#pragma once
// The shared data module: it builds the datasets of the core tables (kept
// in area classes, data/Dados<Area>.h), hangs the rules on them, and holds
// the shared routines and the values windows hand to each other.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QVariant>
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
}
struct ResultadoWhatsapp;
struct TAreasDados;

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
    // Runs one statement built by the program on the main database (or BD) and
    // commits its transaction with retaining; a refused statement or commit throws.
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

    // Account totals (TotaisConta.cpp). GravaTotaisConta stores VALORTOTAL
    // and TOTALMATMED of the attendance of that number from its charged
    // items, or from its account parts for an inpatient account billed in
    // parts, in the running transaction (no commit), under the header row's
    // lock; an invoiced account keeps its totals; true when they were
    // written. Every save and delete of a line of the account (outpatient
    // procedures and mat/med, an inpatient part's procedures and mat/med)
    // runs it before its commit (the line's before-save claims the header row
    // first, with TravaTotaisConta), so the stored totals follow the lines.
    // CalculaTotalCPS runs it on the current attendance, commits and reads
    // the totals again.
    void TravaTotaisConta(const QVariant& codigocps);
    bool GravaTotaisConta(const QVariant& codigocps);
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

    // The datasets, data sources and statement runners live in areas of
    // their own (data/Dados<Area>.h: DadosAtendimento()->CPS1), so that a
    // change to one area recompiles only the files that read it. This class
    // builds and owns them.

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
    std::unique_ptr<TAreasDados> areas;
    // Builds every dataset of the catalogue on its database (Catalogo.cpp).
    void criaDataSets();
    void ligaManipuladores();
    void leCores();
};
