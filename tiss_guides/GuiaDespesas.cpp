/*
 * Builds and prints the guide of an attendance's other expenses: services, gases, daily rates,
 * rentals, materials and medicines. The constructor lays out the bands once through monta, whose
 * expressions hold no values but read the members when the report is laid out. Documento first
 * runs calcula, which clears those members, reads the attendance and its insurer, and has
 * leServicos and leMatMed fill the shared m_linhas and m_tot. The report then walks m_linhasQ, a
 * query that only yields line numbers, and the detail band uses each number to pick its entry of
 * m_linhas. A refused material leaves the document empty.
 */
#include "tiss_guides/GuiaDespesas.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <functional>

#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "tiss_guides/GuiasTissApoio.h"
#include "tiss_guides/RegrasGuiasTiss.h"

using namespace report;
using guiastiss::texto;

namespace {

const Font kDespRotulo(QStringLiteral("Arial"), 6);
const Font kDespColuna(QStringLiteral("Arial"), 6, true);
const Font kDespValor(QStringLiteral("Arial"), 8);

// The result is also the day key in leMatMed: formatted as dd/MM/yyyy, two times of one day
// compare equal, and two null dates compare equal as empty text.
QString despData(const QVariant& v, const char* formato)
{
    return v.isNull() ? QString() : v.toDateTime().toString(QLatin1String(formato));
}

// Just the exact value "S" switches a parameter on; an empty value or a small "s" counts as off.
bool despPar(const char* nome) { return LeParametro(QLatin1String(nome)) == QLatin1String("S"); }

// A column of a line: where it stands, its caption on the heading.
struct DespColuna {
    // Millimetres from the left margin. The last column of either layout ends at 281, which is the
    // 297 of a landscape A4 less two margins of 8.
    double x, w;
    const char* rotulo;
    // Right-aligns the heading and the values beneath it alike.
    bool direita;
};

// The first row of the line, by layout.
std::vector<DespColuna> despColunas(bool v3)
{
    // Both lists must keep eleven entries in the same order, because monta addresses the columns
    // by index. The earlier layout has no unit column, so it holds index 7 with an entry at x =
    // -1, which the headings skip and no cell uses.
    if (v3)
        return {{0, 10, "6-CD ", false},          {10, 19, "7-Data", false},        {29, 19, "8-Hora Inicial", false},
                {48, 19, "9 - Hora Final", false}, {67, 15, "10-Tabela", false},     {82, 36, "11-Codigo do Item", false},
                {118, 20, "12-Qtde", true},        {141, 24, "13- Unid. Medida", false}, {165, 27, "14-%Red./Acresc.", false},
                {192, 44, "15-Valor Unitário", true}, {236, 45, "16-Valor Total", true}};
    return {{0, 10, "6-CD ", false},          {10, 21, "7-Data", false},     {31, 21, "8-Hora Inicial", false},
            {52, 21, "9 - Hora Final", false}, {73, 17, "10-Tabela", false},  {90, 38, "11-Codigo do Item", false},
            {128, 24, "12- Qtde", true},       {-1, 0, "", false},            {152, 31, "13-%Red./Acresc.", false},
            {183, 48, "14-Valor Unitário", true}, {231, 50, "15-Valor Total", true}};
}

// A numbered box of the header: caption above, value beneath.
void despCaixa(Band& b, double x, double y, double w, const QString& rotulo, std::function<QString()> valor, bool negrito = false)
{
    // The frame is 1 mm narrower than the width given, so boxes placed edge to edge, such as 0 +
    // 45 and then 45, still show a gap between them.
    b.addShape(x, y, w - 1, 8.5, ShapeType::Rectangle, 0.15);
    b.addLabel(x + 0.5, y + 0.3, w - 2, 3, rotulo, kDespRotulo);
    // The function is stored, not called, here: the box is made in the constructor, before any
    // attendance has been read.
    Item& v = b.addExpression(x + 0.8, y + 3.7, w - 2.6, 4.4, std::move(valor));
    v.font = negrito ? Font(QStringLiteral("Arial"), 9, true) : kDespValor;
}

}  // namespace

TFicha_TISS_Despesas::Layout TFicha_TISS_Despesas::layoutDaVersao(const QString& versao)
{
    // The comparison and the version test together form the condition of the choice. Version
    // 4.01.00 therefore shares the version 3 layout, and whatever neither test accepts, an empty
    // text included, falls to the earlier guide.
    return versao.trimmed() == QLatin1String("4.01.00") || regrastiss::versaoTiss3(versao) ? Layout::v3_00_01 : Layout::Tiss2;
}

QString TFicha_TISS_Despesas::nomeLayout(Layout l)
{
    return l == Layout::v3_00_01 ? QStringLiteral("TFicha_TISS_Despesas_TISS_03_00_01") : QStringLiteral("TFicha_TISS_Despesas");
}

TFicha_TISS_Despesas::TFicha_TISS_Despesas(Layout layout, QObject* parent)
    : QObject(parent), m_layout(layout), m_relatorio(std::make_unique<Report>())
{
    setObjectName(nomeLayout(layout));
    // The query must exist before monta, which hands its pointer to the report as the data set.
    m_linhasQ = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    m_linhasQ->setSql(guiastiss::sqlSequencia());
    monta();
}

TFicha_TISS_Despesas::~TFicha_TISS_Despesas() = default;

// Just the columns named in the CPS1 select of calcula can be read here; a name missing from that
// list gives the text of an empty value, with no error.
QString TFicha_TISS_Despesas::c(const char* nome) const { return texto(m_cab.value(QLatin1String(nome))); }

void TFicha_TISS_Despesas::calcula()
{
    // Every print starts from nothing: a kept form shows only its attendance.
    m_cab = {};
    // leServicos and leMatMed add to these sums, so without the reset a second print would show
    // doubled totals.
    m_tot = {};
    m_linhas.clear();
    // This points into m_linhas, so it must not outlive the clearing of the list.
    m_linha = nullptr;
    m_tabelas = {};
    m_filme = m_recusado = false;
    m_mostraCnpj = true;
    m_guia = m_cnpj = m_filmeMediservice = QString();
    m_logoConvenio = m_logoEmpresa = QImage();

    m_cab = guiastiss::linha(QStringLiteral("SELECT CODIGOCPS, CONVENIO, CODIGOPLA, A_GUIA, MATRICULA, PRINCIPAL, A_DATAFAT, A_HORA, "
                                            "HORASAIDA, DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = :C"),
                             {{QStringLiteral("C"), atendimento}});
    const int convenio = c("CONVENIO").toInt();
    m_conv = codtiss::leConvenio(convenio);
    // The insurer's aliases of the codes are read on the insurer the shared list stands on.
    guiastiss::posicionaConvenio(convenio);
    m_logoConvenio = guiastiss::imagemBlob(guiastiss::convenio(convenio).value(QStringLiteral("LOGOMARCA")));
    // The parameter-driven hiding concerns the company's logo alone; the insurer's logo above is
    // loaded either way.
    db::Query* emp = DadosEmpresa()->Empresas;
    if (!guiastiss::ocultaLogo() && emp && emp->active())
        if (db::Field* f = emp->findField(QStringLiteral("LOGO")); f && !f->isNull()) m_logoEmpresa = guiastiss::imagemBlob(f->value());

    // Box 2: the guide number by the insurer's type.
    codtiss::DadosNumeroGuia numero;
    numero.matricula = c("MATRICULA");
    numero.guiaAtendimento = c("A_GUIA");
    numero.atendimento = c("CODIGOCPS");
    numero.numeraGuiaIntUnimed = LeParametro(QStringLiteral("NumeraGuiaUnimed"));
    numero.numeraGuiaTissConab = LeParametro(QStringLiteral("NumeraGuiaTissConab"));
    numero.ambulatorial = true;
    m_guia = codtiss::numeroGuiaDespesas(m_conv, numero);
    // The digit is appended as text, not added: guide 123 becomes 1231.
    if (m_conv.tipo == 29 && despPar("CPSTotalDaPagina")) m_guia += QLatin1Char('1');

    // Box 3: the hospital's code at the insurer, or the company's CNPJ.
    m_cnpj = m_conv.codCredNulo ? guiastiss::campo(emp, "CNPJ") : m_conv.codCred;
    if (m_conv.tipo == 2 || m_conv.tipo == 18) {
        const QString remocao = LeParametro(QStringLiteral("bradescoremocao"));
        // The first procedure is the one with the lowest INDICE, whether or not it is charged.
        const QString primeiro = texto(guiastiss::linha(QStringLiteral("SELECT FIRST 1 CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = :C ORDER BY INDICE"),
                                                        {{QStringLiteral("C"), atendimento}})
                                           .value(QStringLiteral("CODIGOAMB")));
        // All three must hold: the parameter is filled, the first procedure has this code and the
        // plan is 1. The parameter's text then stands in for the code in box 3.
        if (!remocao.isEmpty() && primeiro == QLatin1String("00040037") && c("CODIGOPLA") == QLatin1String("1")) m_cnpj = remocao;
        if (despPar("ConvenioCodCredenciado")) {
            // The code by plan and the range of the main procedure; none hides the box.
            const QString cred = texto(guiastiss::linha(QStringLiteral("SELECT FIRST 1 CODCRED FROM CONVCODCRED WHERE CONVENIO = :C AND "
                                                                       "CODIGOPLA = :P AND CODIGOAMB1 <= :A AND CODIGOAMB2 >= :A "
                                                                       "ORDER BY INDICE"),
                                                        {{QStringLiteral("C"), convenio},
                                                         {QStringLiteral("P"), c("CODIGOPLA").toInt()},
                                                         {QStringLiteral("A"), c("PRINCIPAL")}})
                                           .value(QStringLiteral("CODCRED")));
            // Runs after the replacement above and overrules it: even a code just taken from the
            // parameter is not shown when the table has no match. monta still draws the frame and
            // caption of box 3 and leaves the value blank.
            if (cred.isEmpty()) m_mostraCnpj = false;
            else m_cnpj = cred;
        }
    }

    // Both readers need m_cab and m_conv from above. Their order is the order on paper: services
    // first, then materials and medicines.
    leServicos();
    leMatMed();

    // The film of the charged procedures, on its own line (insurer type 25).
    if (m_conv.tipo == 25) m_filmeMediservice = LeParametro(QStringLiteral("FilmeMediservice"));
    if (!m_filmeMediservice.isEmpty()) {
        const QVariantMap f = guiastiss::linha(QStringLiteral("SELECT SUM(A_FILME) AS FILME FROM CPS2 WHERE CODIGOCPS2 = :C AND "
                                                              "(COBRAR = 'S' OR COBRAR IS NULL)"),
                                               {{QStringLiteral("C"), atendimento}});
        // With no charged rows the sum is null and reads as 0, so m_filme stays false and the film
        // line is hidden.
        m_tot.filme = f.value(QStringLiteral("FILME")).toDouble();
        m_filme = m_tot.filme > 0;
    }

    // Closed so that the new count applies when the query is next opened; it must come after both
    // readers, when m_linhas has its final size.
    m_linhasQ->close();
    m_linhasQ->setParam(QStringLiteral("QTDE"), static_cast<int>(m_linhas.size()));
}

void TFicha_TISS_Despesas::leServicos()
{
    const bool v3 = m_layout == Layout::v3_00_01;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // In the version 3 layout a missing end time repeats the start: a service at 08:00 without
    // HORASAIDA prints 08:00 twice. The earlier layout leaves the end blank.
    QStringList sql{QStringLiteral("SELECT S.A_NOME, S.A_TIPO, C2.CODIGOSERV, C2.QUANTIDADE, C2.VALOR, C2.DATA, C2.HORA, %1 AS HORASAIDA, "
                                   "C2.DHE, C2.CODIGOAMB FROM CPS2 C2")
                        .arg(v3 ? QStringLiteral("COALESCE(C2.HORASAIDA, C2.HORA)") : QStringLiteral("C2.HORASAIDA")),
                    QStringLiteral("INNER JOIN SERVICOS S ON (C2.CODIGOSERV = S.CODIGOSERV)"),
                    QStringLiteral("WHERE C2.CODIGOCPS2 = :C AND S.A_TIPO IN ('T', 'N', 'D', 'G', 'A')")};
    // Two separate selections. With a professional given, the guide lists just that professional's
    // rows marked as not charged; otherwise it lists the charged ones, and a null mark counts as
    // charged. The parameter M exists in the first case alone, hence the second test below.
    if (medicoNaoCobrado != 0) sql << QStringLiteral("AND C2.COBRAR = 'N' AND C2.A_MEDICOS = :M");
    else sql << QStringLiteral("AND (C2.COBRAR = 'S' OR C2.COBRAR IS NULL)");
    sql << QStringLiteral("ORDER BY C2.INDICE");
    q.setSql(sql);
    q.setParam(QStringLiteral("C"), atendimento);
    if (medicoNaoCobrado != 0) q.setParam(QStringLiteral("M"), medicoNaoCobrado);
    q.open();
    const codtiss::PrefixosServico prefixos{despPar("MasterMed10OutrasDesp"), despPar("Cassi9OutrasDesp"), despPar("Fachesf9OutrasDesp")};
    for (; !q.eof(); q.next()) {
        Linha l;
        const QString codigo = guiastiss::campo(q, "CODIGOAMB");
        l.codigo = codtiss::codigoFaturado(codigo);
        // A consultation of an emergency attendance bills under the insurer's emergency code.
        if (regrastiss::codigoConsulta(codigo) && c("CODIGOPLA") == QLatin1String("2") && !m_conv.codEmerg.trimmed().isEmpty())
            l.codigo = codtiss::mascara(m_conv.codEmerg);
        // The prefix goes on last, so that it also applies to a code just replaced by the
        // emergency one. The rules above and the table lookup below use the raw CODIGOAMB, not
        // this billed code.
        l.codigo = codtiss::prefixoServico(l.codigo, m_conv.tipo, prefixos);
        const double qtde = q.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        const double valor = q.fieldByName(QStringLiteral("VALOR"))->asFloat();
        // VALOR is the amount of the whole row, so the unit value is derived from it and the total
        // is printed as stored.
        l.unitario = regrastiss::valorUnitario(valor, qtde);
        l.total = regrastiss::moeda(valor);
        // Up to ten significant digits without trailing zeros: 2 prints as 2 and 1.5 as 1.5, with
        // a decimal point.
        l.qtde = QString::number(qtde, 'g', 10);
        l.descricao = guiastiss::campo(q, "A_NOME");
        const QString tipo = guiastiss::campo(q, "A_TIPO");
        l.cd = codtiss::cdServico(tipo, v3);
        // The sums follow the boxes of the summary. Version 3 has one box for fees and rentals, so
        // type A joins taxas there and alugueis stays 0; the grand total adds both and comes out
        // right in either layout.
        if (tipo == QLatin1String("D")) m_tot.diarias += valor;
        else if (tipo == QLatin1String("G") || tipo == QLatin1String("N")) m_tot.gases += valor;
        else if (tipo == QLatin1String("A") && !v3) m_tot.alugueis += valor;
        else m_tot.taxas += valor;
        l.tabela = m_tabelas.honorario(codigo, m_conv);
        const bool dhe = guiastiss::campo(q, "DHE") == QLatin1String("S");
        l.fator = dhe ? QStringLiteral("30%") : v3 ? QStringLiteral("1.0") : QString();
        l.data = despData(q.fieldByName(QStringLiteral("DATA"))->value(), "dd/MM/yyyy");
        l.horaIni = despData(q.fieldByName(QStringLiteral("HORA"))->value(), "hh:mm");
        l.horaFim = despData(q.fieldByName(QStringLiteral("HORASAIDA"))->value(), "hh:mm");
        m_linhas.push_back(l);
    }
}

void TFicha_TISS_Despesas::leMatMed()
{
    const bool v3 = m_layout == Layout::v3_00_01;
    if (medicoNaoCobrado != 0 && !todosMatMed) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    QStringList sql{QStringLiteral("SELECT CPS3.CODIGOMM, CPS3.DATA, CPS3.HORA, CPS3.QUANTIDADE, CPS3.TOTAL, MATMED.A_NOME, MATMED.A_LABO, "
                                   "MATMED.A_CODAMB, MATMED.SIMPRO, MATMED.TISSBRAS, MATMED.TISSBRASG, MATMED.TUSS, MATMED.ANVISA, "
                                   "MATMED.UNIDADE_MEDIDA FROM CPS3 CPS3"),
                    v3 ? QStringLiteral("INNER JOIN MATMED MATMED ON (CPS3.CODIGOMM = MATMED.CODIGOMM)")
                       : QStringLiteral("LEFT JOIN MATMED MATMED ON (CPS3.CODIGOMM = MATMED.CODIGOMM)"),
                    QStringLiteral("WHERE CPS3.CODIGOCPS = :C")};
    if (medicoNaoCobrado == 0) sql << QStringLiteral("AND (CPS3.COBRAR = 'S' OR CPS3.COBRAR IS NULL)");
    // Rows of one item keep the order they were posted in.
    sql << QStringLiteral("ORDER BY MATMED.A_CODAMB, MATMED.A_NOME, MATMED.CODIGOMM, CPS3.INDICE");
    q.setSql(sql);
    q.setParam(QStringLiteral("C"), atendimento);
    q.open();

    codtiss::RegrasMatMed r;
    r.convenio = m_conv;
    r.atendimento = true;
    r.nomesGenericos = m_conv.pagtGenerico && despPar("ImprimirNomeGenerico");
    db::Query* emp = DadosEmpresa()->Empresas;
    r.marcaMed = guiastiss::campo(emp, "MARCAMED") == QLatin1String("S");
    r.marcaMat = guiastiss::campo(emp, "MARCAMAT") == QLatin1String("S");
    r.cassi9MatMed = despPar("Cassi9MatMed");
    QString recusados;

    // There is no next() at this level, because the inner loop moves the cursor. Its first pass
    // compares the row with itself, so at least one row is consumed each time and the loop ends.
    while (!q.eof()) {
        const int mm = q.fieldByName(QStringLiteral("CODIGOMM"))->asInteger();
        const QString dia = despData(q.fieldByName(QStringLiteral("DATA"))->value(), "dd/MM/yyyy");
        // The item's fields must be copied before the inner loop, which leaves the cursor on the
        // next item's row or at the end. The values are positional and follow the member order of
        // ItemMatMed.
        codtiss::ItemMatMed item{guiastiss::campo(q, "A_CODAMB"), guiastiss::campo(q, "A_NOME"),    guiastiss::campo(q, "A_LABO"),
                                 guiastiss::campo(q, "TUSS"),     guiastiss::campo(q, "SIMPRO"),    guiastiss::campo(q, "TISSBRAS"),
                                 guiastiss::campo(q, "TISSBRASG"), {}, {}, guiastiss::campo(q, "UNIDADE_MEDIDA")};
        if (r.nomesGenericos) {
            item.genericoSem = core::DescricaoMatMed(mm, QStringLiteral("N"), QStringLiteral("N"));
            item.genericoCom = core::DescricaoMatMed(mm, QStringLiteral("S"), QStringLiteral("S"));
        }
        // The insurer's own data for the item, from the row with the lowest INDICE. Without a row,
        // conv keeps its defaults and its leading flag is not set to true.
        const QVariantMap cv = guiastiss::linha(QStringLiteral("SELECT FIRST 1 CODTISS, TABELA, NOVONOME, A_CODAMB, UNIDADE_MEDIDA FROM "
                                                               "MATMEDCONV WHERE CONVENIO = :C AND CODIGOMM = :M ORDER BY INDICE"),
                                                {{QStringLiteral("C"), m_conv.codigo}, {QStringLiteral("M"), mm}});
        codtiss::MatMedConvenio conv;
        if (!cv.isEmpty())
            conv = {true, texto(cv.value(QStringLiteral("CODTISS"))), texto(cv.value(QStringLiteral("TABELA"))),
                    texto(cv.value(QStringLiteral("NOVONOME"))), texto(cv.value(QStringLiteral("A_CODAMB"))),
                    texto(cv.value(QStringLiteral("UNIDADE_MEDIDA")))};
        // The run of rows of this item on this date makes one line.
        double qtde = 0, valor = 0;
        QVariant data, hora;
        const QString anvisa = guiastiss::campo(q, "ANVISA");
        // Just neighbouring rows are joined, and the date is not part of the sort: an item posted
        // on the 1st, the 2nd and again the 1st makes three lines.
        for (; !q.eof(); q.next()) {
            if (q.fieldByName(QStringLiteral("CODIGOMM"))->asInteger() != mm ||
                despData(q.fieldByName(QStringLiteral("DATA"))->value(), "dd/MM/yyyy") != dia)
                break;
            qtde += q.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
            valor += q.fieldByName(QStringLiteral("TOTAL"))->asFloat();
            // Quantity and value add up, while date and time are those of the last row. Rows of 2
            // for 10,00 at 08:00 and 3 for 15,00 at 14:00 give 5 for 25,00 at 14:00.
            data = q.fieldByName(QStringLiteral("DATA"))->value();
            hora = q.fieldByName(QStringLiteral("HORA"))->value();
        }
        const codtiss::LinhaMatMed lm = v3 ? codtiss::matMedAnexo(item, conv, r) : codtiss::matMedGuia(item, conv, r, true);
        // Refused items are gathered over the whole attendance, so that one message names them
        // together.
        if (lm.semCodigoTiss) recusados += (recusados.isEmpty() ? QString() : QStringLiteral("\r")) + lm.descricao;
        Linha l;
        l.tabela = lm.tabela;
        l.codigo = lm.codigo;
        l.descricao = lm.descricao;
        if (v3) l.unidade = lm.unidade;
        l.cd = codtiss::cdMatMed(item.classe, v3);
        // Code 2 goes to medicines and 8 to OPME; whatever other code cdMatMed returns counts as
        // material, so no amount is left out of the grand total.
        if (l.cd == QLatin1String("2")) m_tot.med += valor;
        else if (l.cd == QLatin1String("8")) m_tot.opme += valor;
        else m_tot.mat += valor;
        l.qtde = QString::number(qtde, 'g', 10);
        l.unitario = regrastiss::valorUnitario(valor, qtde);
        l.total = regrastiss::moeda(valor);
        l.fator = QStringLiteral("1.0");
        // The registry is printed just for an OPME item that has no TUSS code of its own, and just
        // in version 3, which has a place for it.
        if (v3 && l.cd == QLatin1String("8") && item.tuss.trimmed().isEmpty()) l.anvisa = anvisa;
        l.data = despData(data, "dd/MM/yyyy");
        // A posting has a single time, which fills both the start and the end column.
        l.horaIni = l.horaFim = despData(hora, "hh:mm");
        m_linhas.push_back(l);
    }
    if (!recusados.isEmpty()) {
        // The guide cannot go to the insurer with these lines: nothing prints.
        ui::error(QStringLiteral("Favor entrar em contato com o FATURAMENTO/CPD, o item:\r") + recusados +
                  QStringLiteral("\rque foi classificado com Medicamento, não possui TUSS ou TISS\rno mesmo produto foi colocado codigo "
                                 "SIMPRO\rNÃO É POSSIVEL IMPRIMIR GUIA DE OUTRAS DESPESAS"));
        m_recusado = true;
    }
}

Document TFicha_TISS_Despesas::Documento()
{
    calcula();
    // Leaves before the stamp below, so a refused guide is not marked as printed.
    if (m_recusado) return {};
    Document doc = m_relatorio->layout();
    if (m_layout == Layout::Tiss2) {
        // The earlier guide stamps the first print of the attendance.
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        // The null test keeps the date of the first print: later prints match no row. The version
        // 3 layout does not write to the attendance.
        u.setSql(QStringLiteral("UPDATE CPS1 SET DATAIMPRIMIU = CURRENT_TIMESTAMP WHERE CODIGOCPS = :C AND DATAIMPRIMIU IS NULL"));
        u.setParam(QStringLiteral("C"), atendimento);
        u.execSQL();
        // Commits whatever is pending on this shared transaction, not just the stamp, and keeps
        // its context open for the queries that use it.
        SGBD()->TransFatura->commitRetaining();
    }
    return doc;
}

void TFicha_TISS_Despesas::monta()
{
    Report& r = *m_relatorio;
    const bool v3 = m_layout == Layout::v3_00_01;
    r.title = QStringLiteral("Guia de Outras Despesas");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const std::vector<DespColuna> col = despColunas(v3);
    // Leaves room for the rule under the headings: it stands at 41 + 7.4 = 48.4 in version 3,
    // which has a second row of headings, and at 41 + 3.8 = 44.8 in the earlier layout.
    const double cabAltura = v3 ? 50 : 46.5;

    // The page header: the guide's boxes, then the column headings (and the film line).
    Band& cab = r.addBand(BandType::PageHeader, cabAltura);
    // Both images start empty and are filled in beforePrint, since calcula loads them anew for
    // each print.
    m_imLogoConv = &cab.addImage(0, 0, 40, 12, QImage());
    m_imLogoEmp = &cab.addImage(L - 32, 0, 32, 9, QImage());
    Item& titulo = cab.addLabel(45, 2, L - 90, 7, QStringLiteral("Guia de Outras Despesas"), Font(QStringLiteral("Arial"), 12, true));
    titulo.align = Align::Center;
    Item& cps = cab.addExpression(L - 32, 9.5, 32, 3.5, [this] { return c("CODIGOCPS"); });
    cps.font = kDespRotulo;
    cps.align = Align::Right;
    despCaixa(cab, 0, 14, 45, QStringLiteral("1-Registro ANS"), [this] { return m_conv.ans; });
    despCaixa(cab, 45, 14, 80, QStringLiteral("2-Número Guia Referenciada"), [this] { return m_guia; }, true);
    cab.addLabel(0, 23.5, 120, 3.5, QStringLiteral("Dados do Contratado Executante"), Font(QStringLiteral("Arial"), 7, true));
    despCaixa(cab, 0, 27, 65, QStringLiteral("3 - Código na Operadora / CNPJ / CPF"), [this] { return m_mostraCnpj ? m_cnpj : QString(); });
    despCaixa(cab, 65, 27, L - 65 - 40, QStringLiteral("4 - Nome do Contratado"),
              [] { return guiastiss::campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); });
    despCaixa(cab, L - 40, 27, 40, QStringLiteral("5 - CNES"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "CNES"); });
    cab.addLabel(0, 36.5, 45, 3.5, QStringLiteral("Código de Despesas Realizadas"), Font(QStringLiteral("Arial"), 7, true));
    cab.addLabel(45, 36.5, L - 45, 3.5,
                 v3 ? QStringLiteral("CD - 1-Gases Medicinais 2-Medicamentos 3-Materiais 7-Taxas Diversas 5-Diárias 6-Aluguéis")
                    : QStringLiteral("CD - 1-Gases Medicinais 2-Medicamentos 3-Materiais 4-Taxas Diversas 5-Diárias 6-Aluguéis"),
                 kDespRotulo);
    const double yCol = 41;
    for (const DespColuna& k : col) {
        if (k.x < 0) continue;
        Item& i = cab.addLabel(k.x, yCol, k.w - 0.5, 3.2, QString::fromUtf8(k.rotulo), kDespColuna);
        if (k.direita) i.align = Align::Right;
    }
    if (v3) {
        cab.addLabel(0, yCol + 3.6, 60, 3.2, QStringLiteral("17-Registro Anvisa do Material"), kDespColuna);
        cab.addLabel(60, yCol + 3.6, 70, 3.2, QStringLiteral("18 - Referência do Material no Fabricante"), kDespColuna);
        cab.addLabel(130, yCol + 3.6, 60, 3.2, QStringLiteral("19 - Aut. Funcionamento"), kDespColuna);
    }
    const double yFilme = yCol + (v3 ? 7.4 : 3.8);
    cab.addShape(0, yFilme, L, 0.2, ShapeType::HorizontalLine);

    // The film line hangs under the headings of every page.
    std::vector<Item*> filme;
    // Places a film value in the column of the same index as the detail lines and collects the
    // item, so that the whole line can be shown or hidden together. Functions passed in run after
    // monta has returned, so they must capture its locals by value.
    const auto fc = [&](int k, std::function<QString()> f) {
        Item& i = cab.addExpression(col[k].x, yFilme + 0.6, col[k].w - 0.5, 4, std::move(f));
        i.font = kDespValor;
        if (col[k].direita) i.align = Align::Right;
        filme.push_back(&i);
    };
    // Film is declared as material, code 3 in the legend above, and accordingly its amount joins
    // the materials total in the summary.
    fc(0, [] { return QStringLiteral("3"); });
    fc(1, [this] { return despData(m_cab.value(QStringLiteral("A_DATAFAT")), "dd/MM/yyyy"); });
    fc(2, [this] { return despData(m_cab.value(QStringLiteral("A_HORA")), "hh:mm"); });
    fc(3, [this, v3] { return despData(m_cab.value(v3 ? QStringLiteral("HORASAIDA") : QStringLiteral("A_HORA")), "hh:mm"); });
    fc(4, [this] { return m_conv.tabMat.isEmpty() ? QStringLiteral("12") : m_conv.tabMat; });
    fc(5, [this] { return m_filmeMediservice; });
    // Without the value of a film unit there is no quantity to show.
    fc(6, [this] {
        // The quantity is worked back from the amount: 50,00 of film at 20,00 a unit prints
        // 2,5000, with the Brazilian decimal comma.
        return m_conv.filme > 0 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_tot.filme / m_conv.filme, 'f', 4) : QString();
    });
    // Index 7 is passed over because the film line shows no unit of measure.
    fc(8, [v3] { return v3 ? QStringLiteral("1.0") : QString(); });
    fc(9, [this] { return regrastiss::moeda(m_conv.filme); });
    fc(10, [this] { return regrastiss::moeda(m_tot.filme); });
    if (!v3) filme.push_back(&cab.addLabel(0, yFilme + 4.8, 20, 3.6, QStringLiteral("16-Descrição"), kDespColuna));
    Item& fd = cab.addLabel(v3 ? 60 : 21, yFilme + 4.6, 100, 4, QStringLiteral("Filme Radiológico"), kDespValor);
    filme.push_back(&fd);
    cab.beforePrint = [this, filme, cabAltura](Band& b) {
        m_imLogoConv->image = m_logoConvenio;
        m_imLogoEmp->image = m_logoEmpresa;
        for (Item* i : filme) i->visible = m_filme;
        // Set from the base height each time rather than increased, so the header does not grow
        // from page to page: 50 becomes 59.5 with the film line, and 46.5 becomes 56.
        b.height = cabAltura + (m_filme ? 9.5 : 0);
        return true;
    };

    // One line a row of the plan: its first row the codes and values, the
    // second its registry and description.
    r.setDataSet(m_linhasQ.get());
    Band& det = r.addBand(BandType::Detail, 9);
    det.autoStretch = true;
    det.beforePrint = [this](Band&) {
        const int n = m_linhasQ->field(0)->asInteger();
        if (n < 1 || n > static_cast<int>(m_linhas.size())) return false;
        // A pointer into the list, read by the cells of this band; m_linhas must not change while
        // the report is being laid out.
        m_linha = &m_linhas[static_cast<size_t>(n - 1)];
        return true;
    };
    // Each cell keeps a pointer to a member of Linha, not a value, so one set of items serves
    // whichever line m_linha points to.
    const auto cel = [&](int k, QString Linha::*campo) {
        Item& i = det.addExpression(col[k].x, 0.3, col[k].w - 0.5, 4, [this, campo] { return m_linha ? m_linha->*campo : QString(); });
        i.font = kDespValor;
        if (col[k].direita) i.align = Align::Right;
    };
    cel(0, &Linha::cd);
    cel(1, &Linha::data);
    cel(2, &Linha::horaIni);
    cel(3, &Linha::horaFim);
    cel(4, &Linha::tabela);
    cel(5, &Linha::codigo);
    cel(6, &Linha::qtde);
    if (v3) cel(7, &Linha::unidade);
    cel(8, &Linha::fator);
    cel(9, &Linha::unitario);
    cel(10, &Linha::total);
    if (v3) {
        Item& a = det.addExpression(0, 4.6, 59, 4, [this] { return m_linha ? m_linha->anvisa : QString(); });
        a.font = kDespValor;
    } else {
        det.addLabel(0, 4.8, 20, 3.6, QStringLiteral("16-Descrição"), kDespColuna);
    }
    Item& d = det.addExpression(v3 ? 60 : 21, 4.6, L - (v3 ? 60 : 21), 4, [this] { return m_linha ? m_linha->descricao : QString(); });
    d.font = kDespValor;
    // A long description wraps, and with autoStretch the band grows to hold it.
    d.wordWrap = true;

    // The totals by expense code, once after the last line.
    Band& soma = r.addBand(BandType::Summary, 12);
    struct Total {
        const char* rotulo;
        std::function<double()> valor;
    };
    // The film is added here and in the grand total, never into m_tot.mat, so it counts once in
    // each: materials of 100 and film of 30 show 130 in both boxes if nothing else was charged.
    const auto mat = [this] { return m_tot.mat + (m_filme ? m_tot.filme : 0); };
    const auto geral = [this] {
        return m_tot.gases + m_tot.med + m_tot.mat + m_tot.opme + m_tot.taxas + m_tot.alugueis + m_tot.diarias + (m_filme ? m_tot.filme : 0);
    };
    std::vector<Total> totais;
    if (v3)
        totais = {{"21-Total Gases Medicinais", [this] { return m_tot.gases; }}, {"22-Total de Medicamentos", [this] { return m_tot.med; }},
                  {"23-Total de Materiais", mat},                                 {"24-Total OPME", [this] { return m_tot.opme; }},
                  {"25-Total de Taxas e Aluguéis", [this] { return m_tot.taxas; }}, {"21-Total de Diárias", [this] { return m_tot.diarias; }},
                  {"23-Total Geral", geral}};
    else
        totais = {{"17-Total Gases Medicinais", [this] { return m_tot.gases; }}, {"18-Total de Medicamentos", [this] { return m_tot.med; }},
                  {"19-Total de Materiais", mat},                                 {"20-Total Taxas de Diversas", [this] { return m_tot.taxas; }},
                  {"21-Total de Diárias", [this] { return m_tot.diarias; }},      {"22-Total de Aluguéis", [this] { return m_tot.alugueis; }},
                  {"23-Total Geral", geral}};
    // Both lists have seven boxes, each about 40 mm wide; a box added or removed resizes the
    // others.
    const double w = L / static_cast<double>(totais.size());
    for (size_t k = 0; k < totais.size(); ++k) {
        const double x = static_cast<double>(k) * w;
        soma.addShape(x, 1.5, w - 1, 9.5, ShapeType::Rectangle, 0.15);
        soma.addLabel(x + 0.5, 1.8, w - 2, 3, QString::fromUtf8(totais[k].rotulo), kDespRotulo);
        // The function is copied into the expression because totais is gone by the time the report
        // is laid out.
        Item& v = soma.addExpression(x + 0.5, 5.6, w - 2.5, 4.4, [f = totais[k].valor] { return regrastiss::moeda(f()); });
        v.font = Font(QStringLiteral("Arial"), 9, true);
        v.align = Align::Right;
    }

    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addLabel(0, 1, 60, 3.5, v3 ? QStringLiteral("Ficha_Tiss_Despesas_3_00_01") : QStringLiteral("Ficha_Tiss_Despesas"), kDespRotulo);
    rod.addLabel(L - 34, 1, 8, 3.5, QStringLiteral("Pág:"), kDespRotulo);
    rod.addSystemData(L - 26, 1, 12, 3.5, SystemData::PageNumber).font = kDespRotulo;
    rod.addSystemData(L - 14, 1, 14, 3.5, SystemData::PageCount, QStringLiteral("/%2")).font = kDespRotulo;
}
