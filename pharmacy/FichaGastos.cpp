/*
 * Merges the rows of an issue list and a return list into one entry per product and section,
 * writes them out as fixed-width text, and wraps such a text in a printable A4 report. FichaLeitor
 * supplies the price and the charged amounts when an entry is first created. The lines are written
 * only after both lists have been merged, because net quantities, profit and totals need complete
 * sums. The two form functions receive finished text and share fichaForm, so nothing gathered for
 * the text has to survive until printing.
 */
#include "pharmacy/FichaGastos.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <cmath>
#include <vector>

#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace auditoria {

namespace {

// One product's line while it is being summed. The issued and returned quantities grow with later
// rows of the product; the other fields are filled only while the entry is created. The two
// charged sums stay 0 unless the text covers all accounts.
struct FichaEntrada {
    qint64 codigo = 0;
    QString nome;
    double saida = 0, devolvido = 0;
    double custo = 0;   // last purchase price
    double qtdCobrada = 0, totalCobrado = 0;
    QString lote, validade;
};

// 1 "Medicamento", 2 "Medicação Controlada", 3 "Dieta", any other "Material".
int fichaSecao(const QVariant& tipo)
{
    // A null class converts to 0 and so lands in section 3. The result indexes both secoes and
    // titulos in textoFichaGastos: class 2 gives 1, class 7 gives 3.
    const int t = tipo.toInt();
    return (t >= 1 && t <= 3) ? t - 1 : 3;
}

QString fichaTexto(db::Query& q, const char* campo) { return db::columnText(&q, campo); }

QVariant fichaValor(db::Query& q, const char* campo)
{
    // A column the list lacks gives a null value, which the callers turn into 0 or, for a date,
    // empty text.
    const db::Field* f = q.findField(QString::fromLatin1(campo));
    return f ? f->value() : QVariant();
}

// Keeps its three queries for the whole run, so a new product only changes parameters. The heading
// is held by reference and must outlive the reader.
class FichaLeitor {
public:
    FichaLeitor(const CabecalhoFicha& cab)
        : produtos(SGBD()->Almoxa, SGBD()->TransAlmoxa), amb(SGBD()->Fatura, SGBD()->TransFatura),
          inter(SGBD()->Fatura, SGBD()->TransFatura), m_cab(cab)
    {
        produtos.setSql(QStringLiteral("Select PRECOULTCOMPRA \nfrom Produtos\nwhere NUMERO = :numero"));
        // This query and the next use the same column and parameter names, which lets cobrado run
        // both in one loop. Their upper limits differ: exclusive here, inclusive for INTER32.
        amb.setSql(QStringLiteral("SELECT CODIGOMM, SUM(QUANTIDADE) AS QUANTIDADE, SUM(TOTAL) AS TOTAL\nFROM CPS3\n"
                                  "WHERE CODIGOMM=:CODIGOMM AND ((DATA>=:DATA1) AND (DATA<:DATA2))\nGROUP BY CODIGOMM"));
        inter.setSql(QStringLiteral("SELECT CODIGOMM, SUM(QUANTIDADE) AS QUANTIDADE, SUM(TOTAL) AS TOTAL\nFROM INTER32\n"
                                    "WHERE CODIGOMM=:CODIGOMM AND ((A_DATA>=:DATA1) AND (A_DATA<=:DATA2))\nGROUP BY CODIGOMM"));
    }

    double custo(qint64 codigo)
    {
        produtos.close();
        produtos.setParam(QStringLiteral("numero"), codigo);
        produtos.open();
        // A product without a row costs 0, which later makes its consumption 0 and leaves its
        // percentage blank.
        const double v = produtos.isEmpty() ? 0.0 : produtos.field(0)->asFloat();
        produtos.close();
        return v;
    }

    // What every account charged for the product in the period.
    void cobrado(FichaEntrada& e)
    {
        // CPS3.DATA carries the time of day: the whole end day counts.
        for (db::Query* q : {&amb, &inter}) {
            q->close();
            q->setParam(QStringLiteral("CODIGOMM"), e.codigo);
            q->setParam(QStringLiteral("DATA1"), QDateTime(m_cab.inicio, QTime(0, 0)));
            // For a period ending on 31 March, CPS3 gets 1 April 00:00 with "<" and INTER32 gets
            // 31 March 00:00 with "<=". Changing either comparison in the SQL means changing its
            // date here.
            q->setParam(QStringLiteral("DATA2"), q == &amb ? QDateTime(m_cab.fim.addDays(1), QTime(0, 0))
                                                           : QDateTime(m_cab.fim, QTime(0, 0)));
            q->open();
            // Because of GROUP BY, a product without charges gives no row at all and the sums stay
            // as they were. Otherwise there is one row, and += joins the two tables.
            if (!q->isEmpty()) {
                e.qtdCobrada += q->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
                e.totalCobrado += q->fieldByName(QStringLiteral("TOTAL"))->asFloat();
            }
            q->close();
        }
    }

    db::Query produtos, amb, inter;

private:
    const CabecalhoFicha& m_cab;
};

// Walks a list from its first row with its controls disabled, and leaves it there.
template <class F>
void fichaPercorre(db::Query& q, F&& f)
{
    if (!q.active()) return;
    q.disableControls();
    // Restoring in a destructor brings the list back to its first row, with its controls enabled,
    // even when f leaves by an exception.
    struct Volta {
        db::Query& q;
        ~Volta()
        {
            q.first();
            q.enableControls();
        }
    } volta{q};
    for (q.first(); !q.eof(); q.next()) f();
}

QString fichaData(const QVariant& v)
{
    if (v.isNull()) return QString();
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

std::unique_ptr<report::Report> fichaForm(const QString& texto, const QString& usuario, const QString& titulo,
                                          const QString& nomeForm, double fonte)
{
    using namespace report;
    auto r = std::make_unique<Report>();
    r->title = titulo;
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double largura = r->page().bodyWidth();
    const QString empresa = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa"))
                                                 : QString();
    Band& cab = r->addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 10);
    relsql::cabecalhoEmpresa(cab, largura, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa),
                             QStringLiteral("E-mail..:"));
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, largura, 7, titulo, Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    Band& det = r->addBand(BandType::Detail, 5);
    // The band is declared 5 high but holds the whole text in one memo, so it must be able to
    // stretch. The fixed-pitch font matters too: the columns are aligned by counted spaces alone.
    det.autoStretch = true;
    det.addMemo(0, 0, largura, 5, texto).font = Font(QStringLiteral("Courier New"), fonte);
    Band& rodape = r->addBand(BandType::PageFooter, 6);
    const Font pe(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'HH:mm")).font = pe;
    rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pe;
    rodape.addLabel(60, 1, 60, 4, QStringLiteral("Digitador: ") + usuario, pe);
    rodape.addLabel(120, 1, 35, 4, nomeForm, pe);
    rodape.addSystemData(largura - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pe;
    return r;
}

}  // namespace

QString formataValor(double v)
{
    // Naming the locale keeps the machine's own settings out of the text: 1234.5 gives 1.234,50.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

QStringList textoFichaGastos(db::Query& saidas, db::Query& devolucoes, const CabecalhoFicha& cab)
{
    using core::AlinhaDireita;
    using core::AlinhaNumero;
    using core::CompletaEspacos;
    using core::RepeteTexto;
    QStringList l;
    l << RepeteTexto(QStringLiteral(" "), 28) + QStringLiteral("Ficha de Gastos do Paciente") << RepeteTexto(QStringLiteral("="), 102);
    if (!cab.todasContas) {
        l << QStringLiteral("Prontuario........:") + cab.atendimento + QLatin1Char(' ') + cab.paciente;
        l << QStringLiteral("Medico Responsavel:") + cab.medico;
        l << QStringLiteral("Data de Admissao..:") + cab.admissao.date().toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral("  Hora:") + cab.admissao.time().toString(QStringLiteral("hh:mm"));
        l << QStringLiteral("Convenio..........:") + cab.convenio + QStringLiteral("  Cid-10") + cab.cid;
    }
    l << QStringLiteral("Periodo...........:") + cab.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" até ") +
             cab.fim.toString(QStringLiteral("dd/MM/yyyy"));
    l << RepeteTexto(QStringLiteral("-"), 102);
    if (cab.todasContas) {
        l << QStringLiteral("Codigo  Produto                           |       Consumo        |     Faturado        | Lucro   ");
        l << QStringLiteral("                                          |Quant.  Unit    Total | Quant. Unit.   Total| Vl Perc%");
    } else {
        l << QStringLiteral("Codigo  Produto                                                      Saida  Devol. Liq. Lote  Validade");
    }
    l << RepeteTexto(QStringLiteral("-"), 102);

    // Indexed by fichaSecao's result; entries keep the order in which products were first met. A
    // code identifies a product only within its section.
    std::vector<FichaEntrada> secoes[4];
    FichaLeitor leitor(cab);
    auto entrada = [&](int secao, qint64 codigo) -> FichaEntrada* {
        for (FichaEntrada& e : secoes[secao])
            if (e.codigo == codigo) return &e;
        return nullptr;
    };
    // Adds one list to the entries. The product column is named differently in each list, hence
    // campoProduto; saida selects the quantity a row raises. The pointer from entrada must not be
    // kept across push_back, which may move the entries.
    auto junta = [&](db::Query& q, const char* campoProduto, bool saida) {
        fichaPercorre(q, [&] {
            const qint64 codigo = fichaValor(q, campoProduto).toLongLong();
            const int secao = fichaSecao(fichaValor(q, "TIPO"));
            const double qtd = fichaValor(q, "QUANTIDADE").toDouble();
            if (FichaEntrada* e = entrada(secao, codigo)) {
                (saida ? e->saida : e->devolvido) += qtd;
                return;
            }
            FichaEntrada e;
            e.codigo = codigo;
            e.nome = fichaTexto(q, "A_NOME");
            (saida ? e.saida : e.devolvido) = qtd;
            // These lookups belong to a product's first row only. Calling cobrado again for a
            // later row would add the same charges twice.
            e.custo = leitor.custo(codigo);
            if (cab.todasContas) leitor.cobrado(e);
            e.lote = fichaTexto(q, "LOTE");
            e.validade = fichaData(fichaValor(q, "VALIDADE"));
            secoes[secao].push_back(e);
        });
    };
    // Issues go first, so a product in both lists takes its lot and expiry from an issue row. One
    // found only among the returns still gets an entry, with 0 issued and a negative net for a
    // positive return.
    junta(saidas, "NUMERO", true);
    junta(devolucoes, "NUMERO2", false);

    static const char* const titulos[] = {"Medicamento", "Medicação Controlada", "Dieta", "Material"};
    double totalConsumo = 0, totalCobrado = 0, totalLucro = 0;
    for (int s = 0; s < 4; ++s) {
        const QString titulo = QString::fromUtf8(titulos[s]);
        l << titulo << RepeteTexto(QStringLiteral("-"), titulo.size());
        for (const FichaEntrada& e : secoes[s]) {
            // Skipping here keeps the entry out of the totals as well, since they are summed
            // further down.
            if (e.codigo == 0 || e.nome.isEmpty()) continue;
            const double liquido = e.saida - e.devolvido;
            QString linha = CompletaEspacos(core::PreencheZerosInteiro(e.codigo, 6), 6) + QStringLiteral(" - ") +
                            CompletaEspacos(e.nome, 55);
            if (cab.todasContas) {
                // With 10 issued, 2 returned and a cost of 2.50, consumption is 8 x 2.50 = 20.00.
                // If 6 units were charged for 30.00, the unit price is 5.00, the profit 10.00 and
                // the percentage (30 / 20 - 1) x 100 = 50.
                const double consumo = e.custo * liquido;
                const double unitCobrado = e.qtdCobrada != 0 ? e.totalCobrado / e.qtdCobrada : 0.0;
                const double lucro = e.totalCobrado - consumo;
                // Nothing consumed at a cost: no percentage rather than a division by zero.
                const QString perc =
                    consumo != 0 ? QString::number(std::llround((e.totalCobrado / consumo - 1) * 100)) : QString();
                // Quantities are rounded for display only, halves away from zero: a net of 2.5
                // prints as 3 but is priced as 2.5.
                linha += QStringLiteral(" | ") + AlinhaDireita(AlinhaNumero(std::llround(liquido), 5), 6) + QLatin1Char(' ') +
                         AlinhaDireita(QString::number(e.custo, 'f', 2), 6) + QLatin1Char(' ') +
                         AlinhaDireita(formataValor(consumo), 7) + QStringLiteral("| ") +
                         AlinhaDireita(QString::number(std::llround(e.qtdCobrada)), 6) + QLatin1Char(' ') +
                         AlinhaDireita(formataValor(unitCobrado), 6) + QLatin1Char(' ') +
                         AlinhaDireita(formataValor(e.totalCobrado), 7) + QLatin1Char('|') + AlinhaDireita(formataValor(lucro), 8) +
                         QLatin1Char('|') + AlinhaDireita(perc, 4);
                // The totals add unrounded amounts, so they can differ by cents from the sum of
                // the printed lines.
                totalConsumo += consumo;
                totalCobrado += e.totalCobrado;
                totalLucro += lucro;
            } else {
                linha += RepeteTexto(QStringLiteral(" "), 5) + AlinhaNumero(std::llround(e.saida), 5) + QLatin1Char(' ') +
                         AlinhaNumero(std::llround(e.devolvido), 5) + QLatin1Char(' ') + AlinhaNumero(std::llround(liquido), 5) +
                         QLatin1Char(' ') + CompletaEspacos(e.lote, 10) + QLatin1Char(' ') + e.validade;
            }
            l << linha;
        }
    }
    l << RepeteTexto(QStringLiteral("-"), 102);
    l << RepeteTexto(QStringLiteral(" "), 36) + QStringLiteral("Total:|") + RepeteTexto(QStringLiteral(" "), 21) +
             AlinhaDireita(formataValor(totalConsumo), 10) + QLatin1Char('|') + RepeteTexto(QStringLiteral(" "), 3) +
             AlinhaDireita(formataValor(totalCobrado), 7) + QLatin1Char('|') + AlinhaDireita(formataValor(totalLucro), 7);
    l << RepeteTexto(QStringLiteral("="), 105);
    return l;
}

std::unique_ptr<report::Report> formFichaGastos(const QString& texto, const QString& usuario)
{
    return fichaForm(texto, usuario, QStringLiteral("Ficha de Gastos"), QStringLiteral("Ficha_Gastos"), 6.5);
}

std::unique_ptr<report::Report> formRelAuditoria(const QString& texto, const QString& usuario)
{
    return fichaForm(texto, usuario, QStringLiteral("Resumo de Consumo"), QStringLiteral("RelAuditoria"), 6.5);
}

}  // namespace auditoria
