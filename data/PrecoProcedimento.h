#pragma once
// Pricing and rules of the outpatient account item (dataset CPS2 of the
// shared data module): the procedure-code routines, the urgency, film and
// CBHPM values, the code rule that validates, completes and prices an item,
// the denial and public-system field rules and the item's own dataset rules.
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <map>
#include <memory>

class TDados;
class ComandoPreparado;
namespace db {
class DataSet;
class Field;
class Query;
}

// Pending fee lines: raised by the pricing of a procedure, added by the save
// of the next item (and by the inpatient rules).
namespace Arquivos {
extern short LancaAuxiliar1;
extern short LancaAuxiliar2;
extern short LancaAuxiliar3;
extern short LancaInstrumentador;
extern double ValorAuxiliar1;
extern double ValorAuxiliar2;
extern double ValorAuxiliar3;
extern double ValorInstrumentador;
extern short PorteAnestesista;
extern double ValorLinhaComplementar;
extern QString CodigoProcedimentoOrigem;
// Clears every pending line.
void LimpaLinhasPendentes();
}

class TPrecoProcedimento : public QObject {
public:
    explicit TPrecoProcedimento(TDados& dados);
    ~TPrecoProcedimento() override;

    // Hangs the item rules on CPS2 (its code, denial, public-system,
    // professional, quantity, date and time fields and its dataset events).
    void instala();

    // Procedure-code routines (current rows of Convenio, CPS1 and CPS2).
    QString ApelidoProc(const QString& codigoamb);
    QString ApelidoProcTUSS(const QString& codigoamb, const QString& TipoCodNome, int Convenio, const QString& TabOrigem,
                            const QDateTime& Data, const QString& Descricao);
    void BuscarTabela();
    bool checaTipoTabelaConv(int convenio);
    int checaCodServ(int CodigoServ, const QString& CodigoAMB);
    QString BuscaEspecialidade(const QString& codigo);

    // Urgency factor of the current item; film value of one unit of a code.
    double FatorUrgencia(int tabela);
    double FatorUrgenciaInternacao(int tabela);
    double ValorFilmeProcedimento(const QString& codigo);
    // CBHPM value of the item being priced (service row in PesquisaGeral).
    double CalcValorCBH();

    // Field rules of CPS2.
    void CPS2CODIGOAMBValidate(db::Field& campo);
    void CPS2GLOSAValidate(db::Field& campo);
    void CPS2REPRESENTAValidate(db::Field& campo);
    void CPS2SUSTIPOValidate(db::Field& campo);
    void CPS2A_MEDICOSValidate(db::Field& campo);
    void CPS2QUANTIDADEValidate(db::Field& campo);
    void CPS2DATAValidate(db::Field& campo);
    void CPS2HORAValidate(db::Field& campo);
    void CPS2ESPECIALIDADEValidate(db::Field& campo);
    // Dataset events of CPS2.
    void CPS2BeforeEdit(db::DataSet& ds);
    void CPS2AfterInsert(db::DataSet& ds);
    void CPS2AfterEdit(db::DataSet& ds);
    void CPS2BeforePost(db::DataSet& ds);
    void CPS2AfterPost(db::DataSet& ds);
    void CPS2BeforeDelete(db::DataSet& ds);
    void CPS2BeforeCancel(db::DataSet& ds);

    // Values of the item last priced or edited.
    int w_QuantAnt = 0;
    double w_ValorAnt = 0;
    double rw_Valor = 0;
    double w_FilmeAnt = 0;
    double rw_Filme = 0;
    double CustoOperacional = 0;
    QString materiallab;
    QString xDataLancaProcDiaAmbEme;
    QString xDataLancaProcDiaAmbEme2;

    // Statements run for every priced item: how often they were prepared and run.
    int preparacoes() const;
    int execucoes() const;

private:
    // The inpatient line's pricing shares the statements, the currency
    // reading and the service row of the CBHPM value.
    friend class TPrecoInternacao;
    // The mat/med pricing shares the statements, the insurer positioning and the user.
    friend class TPrecoMatMed;
    struct Estado;
    void precificaItem(Estado& e);
    void ajustesFinais(Estado& e);
    void adicionaLinhasPendentes(const QDateTime& data, const QDateTime& hora, int medico);
    // Refuses with the insurer's lock-date message when the attendance's
    // date is on or before the insurer's lock of its kind.
    void travaDataConvenio(int numeroAmb, int numeroEme);
    // Status of the attendance's appointment (0 when none).
    int statusMarcacao();
    void localizaConvenio();
    int usuario() const;
    // Value of one unit of a currency on a date; false when none is valid.
    bool valorMoeda(int moeda, const QDate& dia, double& valor);
    // The statement of this text, prepared the first time it is asked for.
    ComandoPreparado& cmd(const QString& sql);

    TDados& d;
    bool m_lancandoPendentes = false;
    // The pending lines were raised by the item now being edited; they are
    // dropped when that item is priced again or cancelled instead of saved.
    bool m_pendentesDoItem = false;
    // The service row that prices the item being validated.
    QVariantMap m_servicoAtual;
    std::map<QString, std::unique_ptr<ComandoPreparado>> m_comandos;
    // When and for which attendance the insurer list was last read.
    QElapsedTimer m_convenioLido;
    double m_atendimentoLido = 0;
};

// The shared data module's pricing of the account items.
TPrecoProcedimento& PrecoProcedimento();
