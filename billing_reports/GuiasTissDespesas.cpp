// The lines of the other-expenses guide with their TISS table and item code,
// and the signature fields of the hospitalisation summary.
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <utility>
#include <vector>

#include "billing_reports/GuiasTissInternacao.h"
#include "billing_reports/Impressos.h"
#include "core/Precificacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

// The consultation codes, which an emergency attendance bills by the insurer's emergency code.
bool guiasTissDespesasConsulta(const QString& codigo)
{
    // Built on the first call and kept for later ones. Codes are compared as whole strings, so the
    // leading zeros in "00010014" count.
    static const QStringList consultas{QStringLiteral("00010014"), QStringLiteral("10101012"), QStringLiteral("10101020"),
                                       QStringLiteral("10101039")};
    return consultas.contains(codigo);
}

// The expense code of a service line of an admission: the annex keeps the
// rentals apart (code 6) from the fees and other rates (code 7), where the
// attendance's annex joins them.
QString guiasTissDespesasCd(const QString& tipo, bool anexo)
{
    if (anexo && tipo == QLatin1String("A")) return QStringLiteral("6");
    return codtiss::cdServico(tipo, anexo);
}

}  // namespace

// Reads the settings once into members, so that the value functions do not read them again for
// each printed line. m_convenio must already be loaded, because its type decides the film code,
// and this must run before the expense lines are laid out.
void TGuiaTissInternacao::leRegrasDespesas()
{
    const auto liga = [](const char* nome) { return LeParametro(QLatin1String(nome)) == QStringLiteral("S"); };
    // The values are assigned by position, so their order has to match the members of m_prefixos.
    m_prefixos = {liga("MasterMed10OutrasDesp"), liga("Cassi9OutrasDesp"), liga("Fachesf9OutrasDesp")};
    m_numeraGuiaIntUnimed = LeParametro(QStringLiteral("NumeraGuiaIntUnimed"));
    m_numeraGuiaTissConab = LeParametro(QStringLiteral("NumeraGuiaTissConab"));
    // Insurers of a type other than 25 get an empty code, and filmeDespesas takes an empty code to
    // mean that no film line is printed.
    m_filmeMediservice = m_convenio.tipo == 25 ? LeParametro(QStringLiteral("FilmeMediservice")) : QString();
}

// Gathers the values for codtiss::numeroGuiaDespesas, which applies the numbering rules. The list
// is positional and holds two A_GUIA columns, the attendance's before the treatment's; swapping
// them would still compile. The last two values come from leRegrasDespesas.
QString TGuiaTissInternacao::numeroGuiaDespesas()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    return codtiss::numeroGuiaDespesas(m_convenio, {campo(cps, "MATRICULA"), campo(cps, "A_GUIA"), campo(Inter2, "A_GUIA"),
                                                    campo(cps, "CODIGOCPS"), m_numeraGuiaIntUnimed, m_numeraGuiaTissConab});
}

// Works in three steps: the billed form of the code, its replacement by the insurer's emergency
// code where that applies, and then the prefix rules.
QString TGuiaTissInternacao::codigoServicoDespesas()
{
    const QString codigo = campo(Inter3, "CODIGOAMB");
    QString impresso = codtiss::codigoFaturado(codigo);
    // The test looks at the code as stored, not at its billed form. All three conditions are
    // needed: with "10101012", CODIGOPLA "2" and an emergency code of " 123 ", the masked form of
    // "123" is used; with a blank emergency code the billed form stays.
    if (guiasTissDespesasConsulta(codigo) && campo(DadosAtendimento()->CPS1, "CODIGOPLA") == QLatin1String("2") &&
        !m_convenio.codEmerg.trimmed().isEmpty())
        impresso = codtiss::mascara(m_convenio.codEmerg.trimmed());
    // Comes last so that the prefix rules also see an emergency code put in above.
    return codtiss::prefixoServico(impresso, m_convenio.tipo, m_prefixos);
}

// Combines the current Inter32 row with the insurer's own entry for the item, then lets codtiss
// choose the printed table, code and description. The material band calls it before each printed
// row and keeps the result in m_linhaMat.
codtiss::LinhaMatMed TGuiaTissInternacao::linhaMatMed()
{
    // The initialiser is positional, so a member added to or moved within ItemMatMed means
    // changing this list as well.
    codtiss::ItemMatMed item{campo(Inter32, "A_CODAMB"), campo(Inter32, "A_NOME"),   campo(Inter32, "A_LABO"),
                             campo(Inter32, "TUSS"),     campo(Inter32, "SIMPRO"),   campo(Inter32, "TISSBRAS"),
                             campo(Inter32, "TISSBRASG"), {}, {}, campo(Inter32, "UNIDADE_MEDIDA")};
    const int codigomm = campo(Inter32, "CODIGOMM").toInt();
    // The generic descriptions are fetched just when the rules use them, which spares two calls
    // per row otherwise.
    if (m_regrasMatMed.nomesGenericos) {
        item.genericoSem = core::DescricaoMatMed(codigomm, QStringLiteral("N"), QStringLiteral("N"));
        item.genericoCom = core::DescricaoMatMed(codigomm, QStringLiteral("S"), QStringLiteral("S"));
    }
    // The insurer of the treatment being printed may have its own code, table and name for the item.
    const auto chave = std::make_pair(campo(Inter2, "CONVENIO").toInt(), codigomm);
    // Entries are kept by insurer and item. An item that appears on three rows for the same
    // insurer is queried once, and the next two rows find it here.
    auto it = m_matMedConvenio.find(chave);
    if (it == m_matMedConvenio.end()) {
        db::Query q;
        NaPrincipal(q);
        // With several entries for the same item, the one with the lowest INDICE is taken.
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 CODTISS, TABELA, NOVONOME, A_CODAMB FROM MATMEDCONV"),
                             QStringLiteral("WHERE CONVENIO = :CONVENIO AND CODIGOMM = :CODIGOMM ORDER BY INDICE")});
        q.setParam(QStringLiteral("CONVENIO"), chave.first);
        q.setParam(QStringLiteral("CODIGOMM"), chave.second);
        q.open();
        codtiss::MatMedConvenio c;
        if (!q.isEmpty()) c = {true, campo(&q, "CODTISS"), campo(&q, "TABELA"), campo(&q, "NOVONOME"), campo(&q, "A_CODAMB"), {}};
        q.close();
        // Stored even when the query found nothing, so that an item without an entry is not looked
        // up again on its next row.
        it = m_matMedConvenio.emplace(chave, c).first;
    }
    // The condensed option matters to the guide's rules alone; the annex does not receive it.
    return despesas3x() ? codtiss::matMedAnexo(item, it->second, m_regrasMatMed)
                        : codtiss::matMedGuia(item, it->second, m_regrasMatMed, condensado == QStringLiteral("S"));
}

// Adds a band for services and one for materials, each with its heading, and then the film line.
// The bands' beforePrint functions add to the running sums as rows print, and nothing here sets
// those sums back, so they must be at zero before a new layout begins.
void TGuiaTissInternacao::despesasLinhas(report::Report& r, report::Band& parte)
{
    using namespace report;
    const bool anexo = despesas3x();
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font legenda(QStringLiteral("Arial"), 6, true);
    // One entry holds the captions of both layouts, anterior and anexo, and an empty caption means
    // that the column has no heading in that layout.
    struct Coluna {
        double x, w;
        const char* anterior;
        const char* anexo;
        bool direita;
    };
    // The later layout's unit and factor captions fit their columns at the
    // caption's size; its description takes what is left and wraps.
    const double wDesc = anexo ? 86 : 110;
    // In the annex the description ends at 84 + 86 = 170, where the unit column starts, and the
    // unit ends at 170 + 21 = 191, where the factor starts. In the earlier layout the description
    // runs to 84 + 110 = 194, across the place of the unit column, which has neither heading nor
    // cells there. Both factor columns end at 215.
    const double xUnid = anexo ? 170 : 176, wUnid = anexo ? 21 : 18;
    const double xFator = anexo ? 191 : 194, wFator = anexo ? 24 : 21;
    // The calls to celula below name a column by its position in this array, which is not its
    // order on paper: 7 is the unit and 11 the factor. A new column belongs at the end, or those
    // numbers shift.
    const Coluna col[] = {{0, 8, "6-CD ", "6-CD ", false},
                          {8, 15, "7-Data", "7-Data", false},
                          {23, 14, "8-Hora Inicial", "8-Hora Inicial", false},
                          {37, 14, "9 - Hora Final", "9 - Hora Final", false},
                          {51, 11, "10-Tabela", "10-Tabela", false},
                          {62, 22, "11-Codigo do Item", "11-Codigo do Item", false},
                          {84, wDesc, "16-Descrição", "Descrição", false},
                          {xUnid, wUnid, "", "13- Unid. de Medida", false},
                          {L - 66, 14, "12-Qtde", "12-Qtde", true},
                          {L - 50, 24, "14-Valor Unitário", "15-Valor Unitário R$", true},
                          {L - 24, 24, "15-Valor Total", "16-Valor Total R$", true},
                          {xFator, wFator, "13-%Red./Acresc.", "14-Fator Red./Acresc.", false}};
    // Captures the locals by reference, so it may be called just while this method runs.
    // filmeDespesas keeps to that by calling it at once and not storing it.
    const auto cabecalho = [&](Band& b) {
        for (const Coluna& c : col) {
            const char* t = anexo ? c.anexo : c.anterior;
            if (!*t) continue;
            Item& i = b.addLabel(c.x, 1, c.w - 0.5, 4, QString::fromUtf8(t), legenda);
            if (c.direita) i.align = Align::Right;
        }
    };
    const auto celula = [&](Band& b, int c, std::function<QString()> f) {
        Item& i = b.addExpression(col[c].x, 0, col[c].w - 0.5, 4, std::move(f));
        i.font = normal;
        if (col[c].direita) i.align = Align::Right;
    };

    // Services: daily rates, rates, rentals and gases.
    Band& proc = r.addSubDetail(4.5, Inter3);
    // A long description takes more lines; the row grows under it.
    proc.autoStretch = true;
    // Adds the row to the sums and then lets it print. The code used as the key comes from the
    // same function as the printed one, so the sum by code agrees with the lines: in the annex a
    // rental counts under "6".
    proc.beforePrint = [this, anexo](Band&) {
        const double v = numero(Inter3, "VALOR");
        m_totalProc += v;
        m_parteProc += v;
        m_porCd[guiasTissDespesasCd(campo(Inter3, "A_TIPO"), anexo)] += v;
        return true;
    };
    // Both hour columns show the time the line was posted.
    const auto hora = [](db::Query* q) { return [q] { return impresso::data(q, "A_HORA", "hh:mm"); }; };
    celula(proc, 0, [this, anexo] { return guiasTissDespesasCd(campo(Inter3, "A_TIPO"), anexo); });
    celula(proc, 1, [this] { return impresso::data(Inter3, "A_DATA", "dd/MM/yyyy"); });
    celula(proc, 2, hora(Inter3));
    celula(proc, 3, hora(Inter3));
    celula(proc, 4, [this] { return m_tabelas.servico(campo(Inter3, "TABPADRAOTISS"), campo(Inter3, "CODIGOSERV").toInt()); });
    celula(proc, 5, [this] { return codigoServicoDespesas(); });
    celula(proc, 6, [this] { return campo(Inter3, "A_NOME"); });
    celula(proc, 8, [this] { return campo(Inter3, "QUANTIDADE"); });
    // VALOR is the amount of the whole line here, so the unit value is derived: 90 for a quantity
    // of 3 prints 30. A quantity of zero prints blank instead of dividing by it.
    celula(proc, 9, [this] {
        const double q = numero(Inter3, "QUANTIDADE");
        return q > 0 ? moeda(numero(Inter3, "VALOR") / q) : QString();
    });
    celula(proc, 10, [this] { return moeda(numero(Inter3, "VALOR")); });
    celula(proc, 11, [this, anexo] { return codtiss::fatorDespesas(campo(Inter3, "DHE"), m_convenio.tipo, anexo); });
    cabecalho(r.addSubDetailHeader(proc, 6));

    // Materials and medicines: a merged run prints once, on its last row.
    Band& mat = r.addSubDetail(4.5, Inter32);
    mat.autoStretch = true;
    // An empty m_matNaChave means nothing is merged and each row counts by itself. Otherwise a row
    // whose INTER3NO is not a key returns false before it touches the sums. If rows 10, 11 and 12
    // are merged under key 12 with a total of 60, the first two are skipped and the third adds 60.
    mat.beforePrint = [this, anexo](Band&) {
        double total = numero(Inter32, "TOTAL");
        if (!m_matNaChave.empty()) {
            const auto it = m_matNaChave.find(campo(Inter32, "INTER3NO").toInt());
            if (it == m_matNaChave.end()) return false;
            total = it->second.second;
        }
        m_totalMat += total;
        m_parteMat += total;
        m_porCd[codtiss::cdMatMed(campo(Inter32, "A_CODAMB"), anexo)] += total;
        // Worked out once per row, because the table, code and description cells below all read
        // it.
        m_linhaMat = linhaMatMed();
        return true;
    };
    // Gives the merged quantity or total when the row is a key of m_matNaChave, and the row's own
    // figures when it is not.
    const auto soma = [this](bool quantidade) {
        const auto it = m_matNaChave.find(campo(Inter32, "INTER3NO").toInt());
        if (it == m_matNaChave.end()) return quantidade ? numero(Inter32, "QUANTIDADE") : numero(Inter32, "TOTAL");
        return quantidade ? it->second.first : it->second.second;
    };
    celula(mat, 0, [this, anexo] { return codtiss::cdMatMed(campo(Inter32, "A_CODAMB"), anexo); });
    celula(mat, 1, [this] { return impresso::data(Inter32, "A_DATA", "dd/MM/yyyy"); });
    celula(mat, 2, hora(Inter32));
    celula(mat, 3, hora(Inter32));
    celula(mat, 4, [this] { return m_linhaMat.tabela; });
    celula(mat, 5, [this] { return m_linhaMat.codigo; });
    celula(mat, 6, [this] { return m_linhaMat.descricao; });
    if (anexo) celula(mat, 7, [this] { return campo(Inter32, "UNIDADE_MEDIDA"); });
    celula(mat, 8, [soma] { return QString::number(soma(true)); });
    // A merged line shows the unit value of its sums, so that quantity times
    // unit value gives its total even when the rows had different prices.
    celula(mat, 9, [this, soma] {
        // Unlike on the service rows, VALOR is already a unit value here, so an unmerged row
        // prints it directly. For a merged one, 2 units at 10 and 1 at 16 give 36 / 3 = 12.
        if (m_matNaChave.find(campo(Inter32, "INTER3NO").toInt()) == m_matNaChave.end()) return moeda(numero(Inter32, "VALOR"));
        const double q = soma(true);
        return q > 0 ? moeda(soma(false) / q) : QString();
    });
    celula(mat, 10, [soma] { return moeda(soma(false)); });
    celula(mat, 11, [] { return QStringLiteral("1.0"); });
    cabecalho(r.addSubDetailHeader(mat, 6));
    filmeDespesas(parte, cabecalho);
}

// Hangs the film line on the given part as a child band holding its own headings and one row of
// cells. The headings take 1 to 5 and the cells 6 to 10, within a height of 10.5.
void TGuiaTissInternacao::filmeDespesas(report::Band& parte, const std::function<void(report::Band&)>& cabecalho)
{
    using namespace report;
    const bool anexo = despesas3x();
    // The film of the treatment printed on its own line, beneath the column
    // headings as the other lines are.
    Band& filme = parte.addChild(10.5);
    cabecalho(filme);
    // The sum is queried when the band is about to print, since Inter2 then stands on the
    // treatment concerned. Items marked 'S' count, and so do those with no mark. Without a film
    // code, or with a sum that is not positive, the band is left out and no total changes.
    filme.beforePrint = [this](Band&) {
        if (m_filmeMediservice.isEmpty()) return false;
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringList{QStringLiteral("SELECT SUM(A_FILME) FILME FROM INTER3 WHERE CODIGOINT = :ATENDIMENTO AND TRATAMENTO = :TRATAMENTO "
                                            "AND (COBRAR = 'S' OR COBRAR IS NULL)")});
        q.setParam(QStringLiteral("ATENDIMENTO"), campo(Inter2, "CODIGOINT").toInt());
        q.setParam(QStringLiteral("TRATAMENTO"), campo(Inter2, "TRATAMENTO").toInt());
        q.open();
        m_filmeParte = q.isEmpty() ? 0 : q.field(0)->asFloat();
        q.close();
        if (m_filmeParte <= 0) return false;
        // The film counts as material, under code "3", which is also the code its line prints.
        m_parteMat += m_filmeParte;
        m_porCd[QStringLiteral("3")] += m_filmeParte;
        return true;
    };
    const Font normal(QStringLiteral("Arial"), 8);
    db::Query* cps = DadosAtendimento()->CPS1;
    const double L = m_relatorio->page().bodyWidth();
    const auto celula = [&](double x, double w, std::function<QString()> f, bool direita = false) {
        Item& i = filme.addExpression(x, 6, w - 0.5, 4, std::move(f));
        i.font = normal;
        if (direita) i.align = Align::Right;
    };
    celula(0, 8, [] { return QStringLiteral("3"); });
    celula(8, 15, [cps] { return impresso::data(cps, "A_DATAFAT", "dd/MM/yyyy"); });
    celula(23, 14, [cps] { return impresso::data(cps, "A_HORA", "hh:mm"); });
    celula(37, 14, [cps] { return impresso::data(cps, "A_HORA", "hh:mm"); });
    // An insurer without a material table of its own gets table "12".
    celula(51, 11, [this] { return m_convenio.tabMat.isEmpty() ? QStringLiteral("12") : m_convenio.tabMat; });
    celula(62, 22, [this] { return m_filmeMediservice; });
    celula(84, anexo ? 86 : 92, [] { return QStringLiteral("Filme Radiológico"); });
    // Without a value for the film unit there is no quantity to show.
    celula(L - 66, 14, [this] {
        // The quantity is worked back from the amount: a sum of 30 at 20 per unit prints "1,5000",
        // with the Brazilian decimal comma.
        return m_convenio.filme > 0 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_filmeParte / m_convenio.filme, 'f', 4)
                                    : QString();
    }, true);
    celula(L - 50, 24, [this] { return moeda(m_convenio.filme); }, true);
    celula(L - 24, 24, [this] { return moeda(m_filmeParte); }, true);
    celula(anexo ? 191 : 194, anexo ? 24 : 21, [anexo] { return anexo ? QStringLiteral("1.0") : QString(); });
}

// Hiding takes an explicit "1": with no configuration object, or no ocultalogo entry, the logo is
// shown.
void TGuiaTissInternacao::logoDespesas(report::Band& cab)
{
    // The company's logo at the top right, unless the workstation hides it.
    if (Arquivos::IniConfig &&
        Arquivos::IniConfig->readString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("0")) == QLatin1String("1"))
        return;
    const double L = m_relatorio->page().bodyWidth();
    cab.addDbImage(L - 30, 0, 30, 8, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
}

// Puts the signature boxes at the top of a footer that already has its contents. Call it once,
// after those contents are in place: items added later are not moved down, and a second call would
// shift everything again.
void TGuiaTissInternacao::assinaturasNoRodape(report::Band& rod)
{
    using namespace report;
    const double L = m_relatorio->page().bodyWidth();
    const bool v3 = m_layout == QStringLiteral("TFichaTissResumoInternacao_3_00_01");
    const bool antigo = m_layout == QStringLiteral("TFicha_InternaTISS");
    const double altura = 13;
    // Done before the boxes are added, or they would move down too. The shift of 13 leaves room
    // for the boxes, which run from 0.5 to 11.5.
    for (const auto& it : rod.items()) it->rect.translate(0, altura);
    rod.height += altura;
    // The contractor's signature date: the admission's date when the company
    // asks for it, else a blank date to be filled in by hand.
    const auto data = [] {
        // Read when the footer prints. An attendance without a date gets the blank form even with
        // the setting on.
        const QString d = impresso::data(DadosAtendimento()->CPS1, "A_DATAFAT", "dd/MM/yyyy");
        return LeParametro(QStringLiteral("PreencherDataResumoInternacao")) == QStringLiteral("S") && !d.isEmpty()
                   ? d
                   : QStringLiteral("      /      /");
    };
    struct Campo {
        const char* legenda;
        bool comData;
    };
    std::vector<Campo> campos;
    if (antigo) campos = {{"82-Data da Assinatura do Contratado", true}, {"83-Data e Assinatura dos(s) Auditores(es) da Operadora", true}};
    else if (v3)
        campos = {{"62-Data", true}, {"63-Assinatura do Contratado", false}, {"64-Data e Assinatura dos(s) Auditores(es) da Operadora", true}};
    else
        campos = {{"62-Data da Assinatura do Contratado", true},
                  {"63-Assinatura do Contratado", false},
                  {"64-Assinatura dos(s) Auditores(es) da Operadora", false}};
    const Font legenda(QStringLiteral("Arial"), 6, true);
    const Font valor(QStringLiteral("Arial"), 8);
    // The boxes share the width equally: two halves for the TFicha_InternaTISS layout, three
    // thirds for the others.
    const double w = L / static_cast<double>(campos.size());
    for (size_t k = 0; k < campos.size(); ++k) {
        const double x = k * w;
        rod.addShape(x, 0.5, w - 1, 11, ShapeType::Rectangle);
        rod.addLabel(x + 0.5, 0.8, w - 2, 3, QString::fromUtf8(campos[k].legenda), legenda);
        // Boxes without a date keep the space under their caption empty for the signature.
        if (campos[k].comData) rod.addExpression(x + 0.5, 5, 40, 4, data).font = valor;
    }
}
