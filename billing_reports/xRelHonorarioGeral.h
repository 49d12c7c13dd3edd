#pragma once
// "Honorários Médicos": the professional production and fee report. One
// line per fee item of the period (the rows of the procedure HONORARIO),
// grouped by professional, company or business unit, fee type and insurer,
// with what was billed, what the institution retains, what was denied and
// the fee; each footer carries its sums, the taxes on the professional's
// share and the net to receive; under each professional the status totals,
// the card fee, the procedure and department summaries and the split
// tables. In summary mode ("Honorários Médicos Resumido") only the footers
// print. The installation switch GravarHonorarioAnual keeps the net of each
// professional and month in HONORARIOANO, replaced at every generation.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "billing_reports/HonorarioValores.h"

namespace db {
class Query;
}
namespace report {
class Band;
class Item;
class Report;
struct Document;
}

namespace honorario {

// The SQL lines of the report's query over HONORARIO(:CONSULTA, :HONGLOSA);
// the by-date layout has 17 (WHERE at 15, ORDER BY at 16), the fee report
// 18 (WHERE at 15, ORDER BY at 17).
QStringList sqlRelatorio(bool porData);

// A row of the report's query as the value routines read it.
Item itemDaLinha(const db::Query& q);

// The running procedure and department summaries of a professional.
struct Resumos {
    struct Procedimento {
        QString nome;
        double quantidade = 0, honGeral = 0, valorHon = 0;
    };
    QStringList codigos;                    // first-seen order
    QMap<QString, Procedimento> procedimentos;
    QStringList deptos;
    QMap<QString, std::pair<double, double>> porDepto;   // received, general fee
    void limpa() { *this = Resumos(); }
};

// The yearly record: net of a professional in a month.
struct LinhaAnual {
    int profissional = 0;
    int ano = 0;
    int mes = 0;
    double valor = 0;
};
// Writes the rows in one transaction, each replacing the professional's
// row of that month (two generations of one report leave one row each).
void gravaHonorarioAnual(const QList<LinhaAnual>& linhas);

}  // namespace honorario

class TRelHonorarioGeral {
public:
    TRelHonorarioGeral();
    ~TRelHonorarioGeral();
    TRelHonorarioGeral(const TRelHonorarioGeral&) = delete;
    TRelHonorarioGeral& operator=(const TRelHonorarioGeral&) = delete;

    db::Query* CPS = nullptr;
    report::Report& relatorio() { return *m_rel; }

    // Runs the report from its start (running values reset, company and
    // installation settings read) and lays out the pages; the yearly
    // record is written after the last page.
    report::Document gera();

    // Set by the run of the production dialog.
    bool ocultarretencao = false;
    QString w_Titulo = QStringLiteral("Honorários Médicos");
    QString w_DescCobrar;
    QString w_Usuario;
    QString w_DataInicial, w_DataFinal;
    QString w_Conta1, w_Conta2;
    QString w_TipoData;
    QString w_FiltroAvancado;
    QStringList w_Titulo1;   // filter description
    QStringList w_Obs;
    bool pularPagina = false;
    QDate periodo1, periodo2;   // for the partners' agreements

    // Running values the footers print (public for the run and the tests).
    double x_TotalCartao = 0;
    QString x_tipoConvenio;
    bool resumido() const;

private:
    void monta();
    void inicio();
    bool detalhe();
    bool banda_filme();
    void cabecalhoProfissional();
    void cabecalhoUnidade();
    void cabecalhoTipo();
    void cabecalhoConvenio();
    bool rodapeConvenio(report::Band& b);
    bool rodapeTipo(report::Band& b);
    bool rodapeUnidade(report::Band& b);
    bool rodapeProfissional(report::Band& b);
    QString resumosTexto();
    QString rateioTexto();
    QString par(const char* nome) const;
    void convenioAtual(int convenio);

    std::unique_ptr<report::Report> m_rel;
    std::unique_ptr<db::Query> m_consulta;

    // Row values of the current line.
    honorario::Item m_item;
    honorario::Valores m_val;
    honorario::Honorario m_hon;
    honorario::Aliquotas m_aliquotas{};
    bool m_impostoMedico = false;
    bool m_primeiraDoAtendimento = false;
    bool m_mostraData = false;
    bool m_filmeVisivel = false;
    bool m_mostraMotivo = false;

    // Parameters read at the start.
    QMap<QString, QString> m_par;
    bool m_resumoProc = false, m_resumoDepto = false, m_filmeSimples = false;
    bool m_porUnidadeNegocio = false;
    int m_empresas = 1;
    bool m_colunasValor = true;   // TIPORELHON and HONOINT

    // Running values.
    double cpsAnterior = -1;
    QDateTime dataAnterior;
    int ordemAtendimento = 0;
    honorario::Impostos impostosConvenio{}, impostosTipo{}, impostosUnidade{}, impostosProfissional{};
    double totalHonorarioUnidade = 0, totalImpostoUnidade = 0, totalImpostoProfissional = 0;
    double totalGlosaProfissional = 0, x_TotalGeralRetencao = 0;
    double totalFaturado = 0, totalEnviado = 0, totalGlosado = 0, totalGlosaDefinitiva = 0, totalRecebido = 0;
    double x_TotalCPSHon = 0, t_Honconvenio = 0, x_HonConvenio = 0, xTotallMedico = 0, xTotalMedicoBruto = 0;
    double ValorAbater1 = 0, ValorAbater2 = 0, ValorAbater3 = 0;
    double x_GlosaTotalConv = 0, x_TotalGrupo = 0, t_TotalGrupo = 0, x_TotalGeralHon = 0;
    double totalAnterior = 0;
    bool rateioPorGrupo = true;
    bool m_cabecalho = true;
    honorario::Resumos m_resumos;
    // Sums of the four group levels (professional 0 ... insurer 3).
    struct Somas {
        double quantidade = 0, valorTotal = 0, valorGeral = 0, retencaoTotal = 0, retencaoGeral = 0, glosaTotal = 0,
               glosaGeral = 0, glosaMed = 0, filmeMed = 0, aFilme = 0, honGeral = 0;
    };
    Somas m_somas[4];
    QList<honorario::LinhaAnual> m_anual;
    int m_medicoGrupo = 0;
    QString m_grupoMedico;
    QDateTime m_dataFatGrupo;
    QString m_nomeUnidade;
    QString m_textoResumos, m_textoRateio;

    // Items whose text the hooks set.
    QMap<QString, report::Item*> m_i;
    report::Band* m_detalhe = nullptr;
};
