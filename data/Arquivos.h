#pragma once
// The shared data module: datasets of the core tables, the rules hung on
// them, the shared routines and the values windows hand to each other.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtGui/QColor>
#include <memory>

namespace db {
class DataSet;
class Query;
class DataSource;
}
namespace os {
class IniFile;
}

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

    // Datasets
    db::DataSet* Empresas = nullptr;
    db::DataSource* xEmpresas = nullptr;

    // Statement runners on the main database.
    db::Query* ExecSQL = nullptr;
    db::Query* AtualizaLeito = nullptr;

    // Public values
    QColor CorDBGridTit;
    QColor CorDBGrid;
    QColor CorTitulo;
    QColor CorSelecao;
    int TabProc = 0;
    int TabTaxa = 0;
    QString urlAssinaturaEletronica;
    QString medicoatualsistema = QStringLiteral("0");
    QString cadastrar_paciente = QStringLiteral("N");
    int StatusPac = 0;
    double codigopac_ant = 0;
    bool ProntuarioDigitalNS = false;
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

private:
    void leCores();
};

// Values of the module shared by all windows.
namespace Arquivos {
extern std::unique_ptr<os::IniFile> IniConfig;
extern std::unique_ptr<os::IniFile> IniUsuario;
extern std::unique_ptr<os::IniFile> IniMed;
extern QString NomeSistema;
extern QString VersaoSistema;
extern QString IPEstacao;
extern QString RetornoRegistroPaciente;
extern QString OrigemAtendimento;
extern QString EnderecoAjudaOnline;
}

// The program's shared data module.
TDados* Dados();
void setDados(TDados* d);
