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
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "billing_reports/HonorarioForma.h"
#include "billing_reports/HonorarioValores.h"

namespace report {
class Band;
struct Document;
}

namespace honorario {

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

class TRelHonorarioGeral : public honorario::FormaHonorario {
public:
    TRelHonorarioGeral();
    ~TRelHonorarioGeral() override;

    // Runs the report from its start (running values reset, company and
    // installation settings read) and lays out the pages; the yearly
    // record is written after the last page.
    report::Document gera();

    // Set by the run of the production dialog.
    bool ocultarretencao = false;
    QString w_DescCobrar;
    QString w_Usuario;
    QString w_TipoData;
    QString w_FiltroAvancado;
    QDate periodo1, periodo2;   // for the partners' agreements

    // Running values the footers print (public for the run and the tests).
    double x_TotalCartao = 0;
    QString x_tipoConvenio;

private:
    void monta();
    void inicio();
    bool detalhe();
    bool banda_filme();
    void cabecalhoProfissional();
    void cabecalhoUnidade();
    void cabecalhoTipo();
    void cabecalhoConvenio();
    bool ultimaDoAtendimento();
    void impostosRodape(const QString& prefixo, const honorario::Impostos& impostos, bool mostra);
    bool rodapeAtendimento();
    bool rodapeConvenio(report::Band& b);
    bool rodapeTipo(report::Band& b);
    bool rodapeUnidade(report::Band& b);
    bool rodapeProfissional(report::Band& b);
    QString rateioTexto();
    void convenioAtual(int convenio);

    // Row values of the current line.
    honorario::Honorario m_hon;
    honorario::Aliquotas m_aliquotas{};
    bool m_impostoMedico = false;
    bool m_primeiraDoAtendimento = false;
    bool m_mostraData = false;
    bool m_linhaVisivel = true;

    // Parameters read at the start.
    bool m_porUnidadeNegocio = false;
    bool m_somaTotalCPS = false;   // "HonorarioSomaTotalCPS": the attendance footer
    bool m_glosaMed = false;       // "colunaGlosaMed": denials of the share
    bool m_colunas = true;         // value and retention columns shown
    int m_empresas = 1;
    int m_chaves[5] = {-1, -1, -1, -1, -1};   // the five group keys, for the attendance's end

    // Running values.
    QDateTime dataAnterior;
    honorario::Impostos impostosConvenio{}, impostosTipo{}, impostosUnidade{};
    double totalHonorarioUnidade = 0, totalImpostoUnidade = 0, totalImpostoProfissional = 0;
    double totalGlosaProfissional = 0, x_TotalGeralRetencao = 0;
    double x_TotalCPSHon = 0, t_Honconvenio = 0, x_HonConvenio = 0, xTotallMedico = 0, xTotalMedicoBruto = 0;
    double ValorAbater1 = 0, ValorAbater2 = 0, ValorAbater3 = 0;
    double x_GlosaTotalConv = 0, x_TotalGrupo = 0, t_TotalGrupo = 0, x_TotalGeralHon = 0;
    double totalAnterior = 0;
    // Attendances whose card receipts the professional's card fee already
    // holds: an attendance with lines in two fee types starts twice.
    QSet<double> m_cartaoContado;
    bool rateioPorGrupo = true;
    bool m_cabecalho = true;
    // Sums of the group levels (professional 0 ... attendance 4) and of
    // the whole report.
    struct Somas {
        double quantidade = 0, valorTotal = 0, valorBruto = 0, valorGeral = 0, retencaoTotal = 0, retencaoGeral = 0,
               retencaoFilme = 0, glosaTotal = 0, glosaGeral = 0, glosaMed = 0, filmeMed = 0, aFilme = 0, honGeral = 0;
    };
    Somas m_somas[5];
    double glosaDasSomas(const Somas& s) const;
    Somas m_somasGeral;
    QList<honorario::LinhaAnual> m_anual;
    int m_medicoGrupo = 0;
    QString m_grupoMedico;
    QDateTime m_dataFatGrupo;
    QString m_textoResumos, m_textoRateio;
};
