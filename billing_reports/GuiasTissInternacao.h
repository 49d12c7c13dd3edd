#pragma once
// The TISS guides of an admission's account: the hospitalisation summary
// (in the layout of the insurer's TISS version), its back page with the
// special materials and the other-expenses guide (the individual fee guide
// is GuiaHonorarioIndividual).
// The inpatient account print window prepares them from its options.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "billing_reports/CodigosTiss.h"
#include "billing_reports/OpcoesConta.h"
#include "billing_reports/ResumoInternacaoLinhas.h"

namespace db {
class DataSource;
class Query;
}
namespace report {
class Band;
struct Document;
class Report;
}

enum class GuiaTiss { Resumo, Verso, OutrasDespesas };

// Field 7 of the summary, the guide number the insurer gave, from what the
// attendance and the guide's first account part hold.
struct GuiaResumoDados {
    int tipoConvenio = 0;          // CONVENIO.FROMCONVENIO
    QString numeraGuiaIntUnimed;   // company parameter NumeraGuiaIntUnimed
    bool imprimiParcela = false;   // company parameter ImprimiParcela "S"
    QString codCred;               // the hospital's provider code at the insurer
    QString guiaAtendimento;       // CPS1.A_GUIA
    QString codigoCps;             // CPS1.CODIGOCPS
    QString guiaParte;             // INTER2.A_GUIA of the first part
    QString parcela;               // INTER2.PARCELA of the first part
    bool tipo3PeloAtendimento = false;  // the 3.0x layouts: a type 3 insurer takes the attendance's code
};
QString NumeroGuiaResumo(const GuiaResumoDados& d);

// The form of each guide by the insurer's TISS version.
QString LayoutResumoInternacao(const QString& versao, bool guiaResumoIntNova);
QString LayoutOutrasDespesas(const QString& versao);

class TGuiaTissInternacao : public QObject {
    Q_OBJECT
public:
    TGuiaTissInternacao(GuiaTiss tipo, const QString& layout, QObject* parent = nullptr);
    ~TGuiaTissInternacao() override;

    GuiaTiss tipo() const { return m_tipo; }
    const QString& layout() const { return m_layout; }
    QString versao;
    QString w_TpConta, w_Condensa, w_TPPacote;
    QString condensado = QStringLiteral("N");
    // Back page: the insurer's summary layout prints the first six OPM items
    // itself (the earlier layout), so this page starts at the seventh.
    bool frenteComOpm = false;
    // How the summary's procedure lines are condensed and filtered (the
    // window's options and the insurer's rules).
    resumo::Regras regras;

    db::Query* Inter2 = nullptr;       // the marked account parts
    db::Query* Inter3 = nullptr;       // procedures
    db::Query* Inter32 = nullptr;      // materials and medicines
    db::Query* Inter32OPM = nullptr;   // special materials (OPM)

    // Writes the statements of the guide from the options.
    void Prepara(const OpcoesConta& o, bool retiraPacote = false);
    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();

    double totalProcedimentos() const { return m_totalProc; }
    double totalMatMed() const { return m_totalMat; }
    double totalOPM() const { return m_totalOpm; }
    // The summary's totals by category, from its last layout.
    const resumo::Totais& totais() const { return m_totais; }

private:
    void monta();
    // Reads the rows of the summary, groups them into lines and counts the totals.
    void preparaResumo();
    // Groups the consecutive rows of one item of the other-expenses guide.
    void preparaCondensadoMatMed();
    // The other-expenses guide of the 3.x layout.
    bool despesas3x() const { return m_layout == QStringLiteral("TFicha_TISS_Despesas1_3_02_00"); }

    GuiaTiss m_tipo;
    QString m_layout;
    std::unique_ptr<report::Report> m_relatorio;
    db::DataSource* m_fonte = nullptr;
    double m_totalProc = 0, m_totalMat = 0, m_totalOpm = 0;
    int m_contadorOpm = 0;   // back page: OPM rows met
    double m_parteProc = 0, m_parteMat = 0;
    OpcoesConta m_opcoes;
    // Summary: the line ending at each row key, and the line being printed.
    std::vector<resumo::ItemProc> m_itens;
    std::unordered_map<int, std::pair<resumo::Linha, int>> m_linhaNaChave;
    resumo::Linha m_linha;
    resumo::Totais m_totais;
    double m_totalOpme = 0;
    // Summary: the team block of the page footer. The professionals are read
    // once; each page's footer takes the next lines of the list.
    struct Profissional {
        QString grau, operadora, nome, conselho, numero, uf, cpfOuCbo;
    };
    void preparaEquipe();
    void equipeNoRodape(report::Band& rodape);
    // Back page: the blank lines that continue the front page's procedures and team.
    void versoEmBranco(report::Band& titulo, double L);
    // The earlier layout's section "OPM Utilizados".
    void secaoOpm(report::Report& r);
    // Field 66/86: the OPM code of the current item as the insurer names its class.
    QString codigoOpm() const;
    // The seven fields of an OPM line under their numbered captions.
    void linhaOpm(report::Band& opm, report::Band& cab, double yTitulos, const std::array<const char*, 7>& titulos);
    std::vector<Profissional> m_equipe;
    size_t m_proximoDaEquipe = 0, m_inicioDaPagina = 0, m_linhasDaPagina = 0;
    QString m_tipoFatura;
    // The procedure lines are printing (a new page heads them again).
    bool m_nasLinhas = false;
    // Film moved from procedures to materials (insurer type 25 and FilmeMediservice).
    bool m_regraFilme = false;
    double m_totalFilme = 0;
    QString m_tipoGuiaParte;
    // Other expenses, condensed: quantity and total of the run ending at a row key.
    std::unordered_map<int, std::pair<double, double>> m_matNaChave;
    // Other expenses: the totals by expense code.
    std::map<QString, double> m_porCd;

    // The insurer of the guide and the TISS tables of its lines.
    codtiss::Convenio m_convenio;
    codtiss::TabelasTiss m_tabelas;
    // Other expenses: the service and material lines with their tables and
    // item codes; the material line being printed, as the insurer wants it.
    void despesasLinhas(report::Report& r, report::Band& parte);
    codtiss::LinhaMatMed linhaMatMed();
    codtiss::RegrasMatMed m_regrasMatMed;
    codtiss::LinhaMatMed m_linhaMat;
    std::map<std::pair<int, int>, codtiss::MatMedConvenio> m_matMedConvenio;
    // Other expenses: the insurer's switches read once a print, the guide's
    // number, a service line's code, and the film of the treatment being
    // printed (insurer type 25 with FilmeMediservice).
    void leRegrasDespesas();
    QString numeroGuiaDespesas();
    QString codigoServicoDespesas();
    void filmeDespesas(report::Band& parte, const std::function<void(report::Band&)>& cabecalho);
    void logoDespesas(report::Band& cab);
    codtiss::PrefixosServico m_prefixos;
    QString m_numeraGuiaIntUnimed, m_numeraGuiaTissConab, m_filmeMediservice;
    double m_filmeParte = 0;
    // Other expenses: the treatment being printed has lines of this guide.
    bool m_parteComLinhas = true;
    // Summary: the signature fields of the page footer.
    void assinaturasNoRodape(report::Band& rodape);
    // Summary: the numbered boxes of the guide's header (first page) in the
    // layout of its version, from the attendance, the first account part and
    // the billing period of the guide's parts (earliest start, latest end and
    // that part's end time).
    void cabecalhoResumo(report::Band& titulo);
    // The hospital's code at the insurer (its provider code, else the
    // company's CNPJ; the local setting for the Bradesco types): field 13 of
    // the summary, field 3 of the other-expenses guide.
    QString codigoContratado() const;
    struct ParteResumo {
        QDateTime inicio, fim, horaFim;   // of all the guide's parts
        QDateTime horaInicio, fimPrimeira;   // of the first part
        QString guia, parcela, altaTiss;     // of the first part
    };
    ParteResumo m_parte;
};
