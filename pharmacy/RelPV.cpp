/*
 * Lays out one stock request as a printable document: the order (PV1), its products (PV2), its
 * kits (PV3), the observation and the signature lines. Prepara binds the order number and picks
 * the plain or the summed SQL; Documento then opens the queries, reads the names it needs, has
 * monta build the bands and runs the layout, and Imprime prints or previews the result. The bands
 * share one Estado: each beforePrint fills it and the text closures read it back. The queries must
 * therefore stay open, and the Estado in place, until the layout is done.
 */
#include "pharmacy/RelPV.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariantMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <cmath>
#include <functional>
#include <vector>

#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

namespace {

// A value of the first row of a statement with one bound parameter, or null.
QVariant relPvValor(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariantMap& params)
{
    // No connection, no row and a null column all come back as the same null QVariant. The callers
    // rely on how that converts: an empty string for a name, 0 for a stock room, 0.0 for a
    // balance.
    if (!banco) return {};
    db::Query q(banco, tr);
    q.setSql(sql);
    for (auto i = params.cbegin(); i != params.cend(); ++i) q.setParam(i.key(), i.value());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
}

// The trimmed text of a column in the current row. A null, closed or empty query, or a column the
// statement does not have, gives an empty string, so callers need not test for a row first.
QString relPvTexto(db::Query* q, const char* c)
{
    const db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(c)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// A quantity or balance as the form shows it: up to three decimals, a decimal comma.
QString relPvNumero(double v)
{
    // Rounds to thousandths, then always writes three decimals, so the pattern that strips
    // trailing zeros stops at the point and cannot eat the zeros of a whole number: 100 becomes
    // "100.000" and then "100", 1.5 becomes "1.500" and then "1,5".
    const double r = std::round(v * 1000.0) / 1000.0;
    return QString::number(r, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$"))).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The main procedure code as 99.99.999-9.
QString relPvPrincipal(const QString& codigo)
{
    // Only the digits count, so a code already punctuated comes out the same: 12345678 gives
    // 12.34.567-8. A code without exactly eight digits is returned as it was stored.
    const QString d = QString(codigo).remove(QRegularExpression(QStringLiteral("\\D")));
    if (d.size() != 8) return codigo;
    return d.left(2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 3) + QLatin1Char('-') + d.right(1);
}

// Height of a product or kit row, shared by the bands and by the items in them so that they agree.
constexpr double kRelPvLinha = 5.0;

}  // namespace

// What the band closures share during one layout. Documento replaces the contents at the start of
// each run but keeps the object, because the closures hold references to it.
struct TRelPV::Estado {
    relsql::Empresa empresa;
    // Read once per document, before the bands are built; tipoEmpresa decides whether the public
    // code goes in front of the product name.
    QString tipoEmpresa, NomeEstoque, usuario;
    bool temAtendimento = false;
    // Refilled by the detail band's beforePrint; all empty for an order without an attendance.
    QString paciente, medico, convenio, admissao, principal, tratamento, leito;
    QString kits;   // the kit contents, one line each
    int numero = 0; // the running number of products and kits
    bool cor = true;   // the first row takes the colour
    // The product row being printed.
    QString NomeProduto, SALDO, SALDOORIGEM;
    int estoqueOrigem = 0;   // the requesting cost centre's own stock room, 0 none
};

TRelPV::TRelPV(QObject* parent) : QObject(parent), m_estado(std::make_unique<Estado>())
{
    TSGBD& s = *SGBD();
    PV1 = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    // The statements are given as lists because Prepara later replaces single lines by index.
    // Adding or removing an entry here shifts those indexes. The cost centre is left joined, so an
    // order whose centre is not registered still prints.
    PV1->setSql(QStringList{
        QStringLiteral("SELECT Pv1.NUMERO, Pv1.CCUSTO, Pv1.DATA, Pv1.DATAENTREGA, Pv1.CODIGO, Pv1.A_CODIGO1, Pv1.OBSERVACAO, Pv1.CODIGOINT, PV1.TRATAMENTO, "
                       "Pv1.HORA, Ccusto.A_NOME, Ccusto.CCUSTO, PV1.ESTOQUE"),
        QStringLiteral("FROM PV1"), QStringLiteral("LEFT JOIN CCUSTO Ccusto ON (Pv1.CCUSTO = Ccusto.CCUSTO) "), QStringLiteral("WHERE PV1.NUMERO = :NUMERO")});
    PV2 = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    // Index 4, the empty string between WHERE and ORDER BY, keeps the place where Prepara puts the
    // GROUP BY.
    PV2->setSql(QStringList{QStringLiteral("SELECT Pv2.CODIGO, P.A_NOME, P.codpublico, Pv2.FATOR, P.PRATELEIRA, P.ESTANTE, MEDIDAS.NOME, Pv2.QUANTIDADE"),
                            QStringLiteral("FROM PV2 Pv2"),
                            // A product without a unit still prints.
                            QStringLiteral("INNER JOIN PRODUTOS P ON (P.Numero=Pv2.CODIGO) LEFT JOIN MEDIDAS ON (MEDIDAS.UNIDADE=P.COD_EMBALAGEM)"),
                            QStringLiteral("WHERE PV2.NUMERO = :NUMERO"), QString(), QStringLiteral("ORDER BY MEDIDAS.NOME, P.A_NOME"),
                            QStringLiteral("ASC")});
    PV3 = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    // There is no join line here, so WHERE is index 2 and the empty place for the GROUP BY is
    // index 3, one less than in PV2.
    PV3->setSql(QStringList{QStringLiteral("SELECT KIT, NOMEKIT, CAST(QUANTIDADE AS FLOAT) AS QUANTIDADE"), QStringLiteral("FROM  PV3"),
                            QStringLiteral("WHERE PV3.NUMERO = :NUMERO"), QString(), QStringLiteral("ORDER BY KIT"), QStringLiteral("ASC")});
}

// Defined here because Estado is complete only in this source; the unique_ptr that owns it could
// not be destroyed from the header.
TRelPV::~TRelPV() = default;

// Points the three queries at one order. With condensar, lines of the same product or kit are
// summed into one row; without it each stored line prints by itself. Nothing is opened here:
// Documento does that.
void TRelPV::Prepara(qint64 numero, bool condensar)
{
    // Closed first, since a query left open would still hold the previous order's rows and
    // Documento does not reopen an active one.
    for (db::Query* q : {PV1, PV2, PV3}) {
        q->close();
        q->setParam(QStringLiteral("NUMERO"), numero);
    }
    PV1->setSqlLine(3, QStringLiteral("WHERE PV1.NUMERO = :NUMERO"));
    PV2->setSqlLine(3, QStringLiteral("WHERE PV2.NUMERO = :NUMERO"));
    PV3->setSqlLine(2, QStringLiteral("WHERE PV3.NUMERO = :NUMERO"));
    if (condensar) {
        // The sum keeps the name QUANTIDADE, so the bands read both forms alike. Product 10 asked
        // for as 3 and 2 prints once with 5; asked for as 4 and -4 it sums to 0 and the product
        // band skips it.
        PV2->setSqlLine(0, QStringLiteral("SELECT Pv2.CODIGO, P.A_NOME, P.codpublico, Pv2.FATOR, P.PRATELEIRA, P.ESTANTE, MEDIDAS.NOME, "
                                          "SUM(Pv2.QUANTIDADE) AS QUANTIDADE"));
        // Every selected column except the sum has to be listed. As FATOR is among them, lines of
        // one product with different factors stay apart.
        PV2->setSqlLine(4, QStringLiteral("GROUP BY Pv2.CODIGO, P.A_NOME, P.codpublico, Pv2.FATOR, P.PRATELEIRA, P.ESTANTE, MEDIDAS.NOME"));
        PV3->setSqlLine(0, QStringLiteral("SELECT KIT, NOMEKIT, CAST(SUM(QUANTIDADE) AS FLOAT) AS QUANTIDADE"));
        PV3->setSqlLine(3, QStringLiteral("GROUP BY KIT, NOMEKIT"));
    } else {
        // Puts back the plain columns and empties the GROUP BY line, as the same query objects may
        // have been condensed by an earlier call.
        PV2->setSqlLine(0, QStringLiteral("SELECT Pv2.CODIGO, P.A_NOME, P.codpublico, Pv2.FATOR, P.PRATELEIRA, P.ESTANTE, MEDIDAS.NOME, Pv2.QUANTIDADE"));
        PV2->setSqlLine(4, QString());
        PV3->setSqlLine(0, QStringLiteral("SELECT KIT, NOMEKIT, CAST(QUANTIDADE AS FLOAT) AS QUANTIDADE"));
        PV3->setSqlLine(3, QString());
    }
}

// Returns a document without pages when there is no stock connection or the order is not found.
// The queries are closed before returning, so a later call reads the order again.
report::Document TRelPV::Documento()
{
    report::Document doc;
    TSGBD& s = *SGBD();
    if (!s.Almoxa) return doc;
    // Read before monta, which decides from it whether the balance columns appear.
    NaoExibirSaldoSolicitacao = LeParametro(QStringLiteral("NaoExibirSaldoSolicitacao")).trimmed();
    if (!PV1->active()) PV1->open();
    if (!PV1->isEmpty()) {
        Estado& e = *m_estado;
        // Restarts the row number at 0 and the colouring at its first colour; without this a
        // second document from the same object would go on from the first.
        e = Estado();
        e.empresa = relsql::leEmpresa(*s.Fatura, *s.TransFatura);
        if (db::Query* emp = DadosEmpresa()->Empresas; emp && emp->active() && !emp->isEmpty()) e.tipoEmpresa = relPvTexto(emp, "TIPOEMPRESA");
        const QVariant estoque = PV1->fieldByName(QStringLiteral("ESTOQUE"))->value();
        e.NomeEstoque = relPvValor(s.Almoxa, s.TransAlmoxa, QStringLiteral("SELECT A_NOME FROM ESTOQUE WHERE ESTOQUE = :E"), {{QStringLiteral("E"), estoque}})
                            .toString()
                            .trimmed();
        e.usuario = relPvValor(s.Fatura, s.TransFatura, QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :U"),
                               {{QStringLiteral("U"), PV1->fieldByName(QStringLiteral("A_CODIGO1"))->value()}})
                        .toString()
                        .trimmed();
        // The requesting sector's own stock room, for the origin balance.
        e.estoqueOrigem = relPvValor(s.Almoxa, s.TransAlmoxa, QStringLiteral("SELECT FIRST 1 ESTOQUE FROM ESTOQUE WHERE CCUSTO = :C ORDER BY ESTOQUE"),
                                     {{QStringLiteral("C"), PV1->fieldByName(QStringLiteral("CCUSTO"))->value()}})
                              .toInt();
        // The products and kits must be open before the layout walks them.
        if (!PV2->active()) PV2->open();
        if (!PV3->active()) PV3->open();
        m_relatorio = std::make_unique<report::Report>();
        monta();
        // The closures set by monta run in here, reading the open queries and the Estado, so the
        // closing below cannot move above this line.
        doc = m_relatorio->layout();
    }
    for (db::Query* q : {PV1, PV2, PV3}) q->close();
    return doc;
}

void TRelPV::Imprime(bool direto)
{
    const report::Document doc = Documento();
    // Covers both the missing connection and the order not found: nothing is printed or previewed.
    if (doc.pages.empty()) return;
    if (direto)
        report::print(doc, report::PrintOptions());
    else
        report::preview(doc);
}

// Builds the bands on m_relatorio, which Documento has just created. Little is read here: most
// values are closures called during the layout, after this method has returned. They therefore
// capture the query pointers by value and refer only to objects that outlive the call, never to a
// local variable.
void TRelPV::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    Estado& e = *m_estado;
    TSGBD& s = *SGBD();
    // The title is copied into the report and the header label now, so w_Titulo has to be set
    // before Documento is called.
    r.title = w_Titulo;
    r.setPage(Paper::Letter, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(PV1);
    // Right-hand items are placed back from L, the others at fixed positions. In the rows the
    // balance ends at 163 + 17 = 180 and the quantity starts at L - 15, so L has to be at least
    // 195 or the two overlap.
    const double L = r.page().bodyWidth();
    const Font fixa(QStringLiteral("Courier New"), 9);
    const Font rotulo(QStringLiteral("Courier New"), 9, true);
    const Font barra(QStringLiteral("Arial"), 9, true);
    const bool semSaldo = NaoExibirSaldoSolicitacao == QLatin1String("S");
    db::Query* pv1 = PV1;
    const auto campo1 = [pv1](const char* c) { return relPvTexto(pv1, c); };

    // The company, the title, the number and its barcode, the stock room.
    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 16);
    relsql::cabecalhoEmpresa(topo, L, e.empresa, QStringLiteral("E-mail..:"));
    const double y0 = relsql::kAlturaCabecalhoEmpresa;
    topo.addLabel(0, y0 + 1, L - 100, 7, w_Titulo, Font(QStringLiteral("Arial"), 13, true));
    topo.addLabel(L - 98, y0 + 2, 8, 5, QStringLiteral("Nº"), Font(QStringLiteral("Arial"), 11, true));
    topo.addExpression(L - 90, y0 + 2, 30, 5, [campo1] { return campo1("NUMERO"); }).setFont(Font(QStringLiteral("Arial"), 11, true));
    // Encodes the same NUMERO text that is printed beside it.
    BarcodeItem& QRBarcode1 = topo.addBarcode(L - 55, y0 + 1, 55, 11, BarcodeType::Code128, [campo1] { return campo1("NUMERO"); });
    Q_UNUSED(QRBarcode1);
    topo.addLabel(0, y0 + 9, 20, 5, QStringLiteral("Estoque:"), rotulo);
    topo.addExpression(20, y0 + 9, L - 80, 5, [campo1, &e] { return campo1("ESTOQUE") + QStringLiteral(" - ") + e.NomeEstoque; }).setFont(fixa);

    // The order: cost centre, date, and the attendance when it has one.
    Band& det = r.addBand(BandType::Detail, 38);
    Item& titulo = det.addLabel(0, 0, L, 5, QStringLiteral("Dados Principais do Pedido"), barra);
    titulo.background = QColor(220, 220, 220);
    det.addLabel(0, 6, 38, 5, QStringLiteral("Centro de Custo..:"), rotulo);
    det.autoStretch = true;
    det.addMemo(38, 6, L - 98, 5, [campo1] { return campo1("CCUSTO") + QStringLiteral(" - ") + campo1("A_NOME"); }).setFont(fixa);
    det.addLabel(L - 58, 6, 12, 5, QStringLiteral("Data:"), rotulo);
    det.addExpression(L - 46, 6, 46, 5, [pv1] {
           return pv1->fieldByName(QStringLiteral("DATA"))->asDateTime().toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') +
                  pv1->fieldByName(QStringLiteral("HORA"))->asDateTime().toString(QStringLiteral("hh:mm"));
       }).setFont(fixa);
    // Every label and value of the attendance is collected here so that beforePrint can show or
    // hide them together.
    std::vector<Item*> doAtendimento;
    // Adds a label 44 wide and its value in what is left of w. With x 0 and w 110 the value runs
    // from 44 to 110, leaving room for the second pair that starts at 112.
    const auto linha = [&](double y, const QString& rot, double x, double w, std::function<QString()> valor) {
        doAtendimento.push_back(&det.addLabel(x, y, 44, 5, rot, rotulo));
        doAtendimento.push_back(&det.addMemo(x + 44, y, w - 44, 5, std::move(valor)).setFont(fixa));
    };
    linha(12, QStringLiteral("Atendimento........:"), 0, L, [campo1, &e] { return campo1("CODIGOINT") + QStringLiteral(" - ") + e.paciente; });
    linha(17, QStringLiteral("Medico Responsável.:"), 0, 110, [&e] { return e.medico; });
    doAtendimento.push_back(&det.addLabel(112, 17, 20, 5, QStringLiteral("Convênio:"), rotulo));
    doAtendimento.push_back(&det.addMemo(132, 17, L - 132, 5, [&e] { return e.convenio; }).setFont(fixa));
    linha(22, QStringLiteral("Data de Admissão...:"), 0, 110, [&e] { return e.admissao; });
    doAtendimento.push_back(&det.addLabel(112, 22, 34, 5, QStringLiteral("Cod. Principal:"), rotulo));
    doAtendimento.push_back(&det.addExpression(146, 22, L - 146, 5, [&e] { return e.principal; }).setFont(fixa));
    linha(27, QStringLiteral("Tratamento.........:"), 0, L, [&e] { return e.tratamento; });
    linha(32, QStringLiteral("Ala/Leito..........:"), 0, L, [&e] { return e.leito; });
    // Runs before the band's items are evaluated and fills the attendance fields they show. It
    // takes a copy of the doAtendimento vector, as the local one is gone by the time of the
    // layout.
    det.beforePrint = [&e, &s, doAtendimento, pv1](Band& b) {
        // Cleared first because the early returns below leave the fields as they are: an
        // attendance that is not found prints its labels with blank values.
        e.paciente.clear();
        e.leito.clear();
        e.medico.clear();
        e.convenio.clear();
        e.admissao.clear();
        e.principal.clear();
        e.tratamento.clear();
        // The attendance code, 0 when the order has none. The same value is the key of CPS1 (as
        // CODIGOCPS), INTER2 and INTER4 below; a double holds whole numbers exactly up to 2^53.
        const double cps = pv1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
        e.temAtendimento = cps != 0;
        // The last attendance line sits at 32 and is 5 high, ending at 37. Without an attendance
        // only the bar and the cost centre line remain, ending at 11, so 12 is enough and the
        // column headers move up.
        b.height = e.temAtendimento ? 38 : 12;
        for (Item* i : doAtendimento) i->visible = e.temAtendimento;
        if (!e.temAtendimento) return true;
        db::Query c(s.Fatura, s.TransFatura);
        c.setSql(QStringLiteral("SELECT C.A_DATAFAT, C.A_HORA, C.PRINCIPAL, C.CODIGOPAC, CV.A_NOME AS NOMECONVENIO, M.A_NOME AS NOMEMEDICO, "
                                "P.A_NOME AS PACIENTE FROM CPS1 C LEFT JOIN CONVENIO CV ON (C.CONVENIO = CV.CONVENIO) "
                                "LEFT JOIN MEDICOS M ON (C.MEDRESP = M.A_MEDICOS) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                                "WHERE C.CODIGOCPS = :C"));
        c.setParam(QStringLiteral("C"), cps);
        c.open();
        if (c.isEmpty()) return true;
        e.medico = relPvTexto(&c, "NOMEMEDICO");
        e.convenio = relPvTexto(&c, "NOMECONVENIO");
        e.admissao = c.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às: ") +
                     c.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("hh:mm"));
        e.principal = relPvPrincipal(relPvTexto(&c, "PRINCIPAL"));
        // Without the patient's row the patient, treatment and bed stay empty.
        if (c.fieldByName(QStringLiteral("PACIENTE"))->isNull()) return true;
        e.paciente = relPvTexto(&c, "PACIENTE");
        const int tratamento = pv1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
        // The name is looked up through INTER2, so it prints only if the treatment is recorded for
        // this very attendance.
        if (tratamento != 0)
            e.tratamento = relPvValor(s.Fatura, s.TransFatura,
                                      QStringLiteral("SELECT FIRST 1 T.NOME FROM INTER2 I INNER JOIN TRATAMENTO T ON (I.TRATAMENTO = T.TRATAMENTO) "
                                                     "WHERE I.CODIGOINT = :C AND I.TRATAMENTO = :T"),
                                      {{QStringLiteral("C"), cps}, {QStringLiteral("T"), tratamento}})
                               .toString()
                               .trimmed();
        // The bed period begun last on or before the order's date.
        db::Query l(s.Fatura, s.TransFatura);
        // Of periods begun on the same day, the one without an end date comes first, then the one
        // that ended last. For an order of the 10th and periods begun on the 5th, 9th and 12th,
        // the one of the 9th is taken. The bed's name has the alias A_NOME1 to keep it apart from
        // the ward's A_NOME.
        l.setSql(QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME, L.A_NOME AS A_NOME1 FROM INTER4 I LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) "
                                "LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) WHERE I.CODIGOINT = :C AND I.DATA <= :D "
                                "ORDER BY I.DATA DESC, I.DATAFIM DESC NULLS FIRST, I.HORAFIM DESC NULLS FIRST"));
        l.setParam(QStringLiteral("C"), cps);
        l.setParam(QStringLiteral("D"), pv1->fieldByName(QStringLiteral("DATA"))->asDateTime().date());
        l.open();
        // No period, or a period without a bed number, prints as the observation bed; otherwise
        // ward and bed, separated by a comma.
        e.leito = l.isEmpty() || l.field(0)->isNull() || l.field(0)->asInteger() == 0
                      ? QStringLiteral("Leito de Observação")
                      : relPvTexto(&l, "A_NOME") + QLatin1Char(',') + relPvTexto(&l, "A_NOME1");
        return true;
    };

    // Column headers.
    Band& colunas = det.addChild(6);
    colunas.addLabel(0, 0.5, 10, 5, QStringLiteral("Nº"), rotulo);
    colunas.addLabel(11, 0.5, 16, 5, QStringLiteral("Codigo"), rotulo);
    colunas.addLabel(29, 0.5, 60, 5, QStringLiteral("Descrição"), rotulo);
    colunas.addLabel(124, 0.5, 20, 5, QStringLiteral("Unidade"), rotulo);
    colunas.addLabel(145, 0.5, 17, 5, semSaldo ? QString() : QStringLiteral("Sd Orig"), rotulo).align = Align::Right;
    colunas.addLabel(163, 0.5, 17, 5, semSaldo ? QString() : QStringLiteral("Saldo"), rotulo).align = Align::Right;
    colunas.addLabel(L - 15, 0.5, 15, 5, QStringLiteral("Solic."), rotulo).align = Align::Right;
    colunas.addShape(0, 5.6, L, 0.3, ShapeType::HorizontalLine);

    // A row of the products or the kits: its number, coloured every other one.
    const auto fundo = [&e](Item& f) {
        f.background = e.cor ? QColor(183, 219, 255) : QColor(Qt::white);
        e.cor = !e.cor;
    };

    Band& produtos = r.addSubDetail(kRelPvLinha, PV2);
    Band& cabProdutos = r.addSubDetailHeader(produtos, 6);
    cabProdutos.addLabel(0, 0.5, L, 5, QStringLiteral("Produtos Individuais"), barra).background = QColor(220, 220, 220);
    // An empty label as wide as the row; beforePrint gives it the row's background.
    Item& fundoP = produtos.addLabel(0, 0, L, kRelPvLinha, QString(), fixa);
    produtos.addExpression(0, 0, 10, kRelPvLinha, [&e] { return QString::number(e.numero); }).setFont(fixa).setAlign(Align::Right);
    produtos.addDbText(11, 0, 16, kRelPvLinha, QStringLiteral("CODIGO")).setFont(fixa).setAlign(Align::Right);
    produtos.autoStretch = true;
    produtos.addMemo(29, 0, 94, kRelPvLinha, [&e] { return e.NomeProduto; }).setFont(fixa);
    produtos.addDbMemo(124, 0, 20, kRelPvLinha, QStringLiteral("NOME")).setFont(fixa);
    Item& sdOrig = produtos.addExpression(145, 0, 17, kRelPvLinha, [&e] { return e.SALDOORIGEM; }).setFont(fixa).setAlign(Align::Right);
    Item& sd = produtos.addExpression(163, 0, 17, kRelPvLinha, [&e] { return e.SALDO; }).setFont(fixa).setAlign(Align::Right);
    db::Query* pv2 = PV2;
    produtos.addExpression(L - 15, 0, 15, kRelPvLinha, [pv2] { return relPvNumero(pv2->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat()); })
        .setFont(fixa)
        .setAlign(Align::Right);
    // Hidden together with their headings, which monta leaves blank under the same condition.
    sdOrig.visible = sd.visible = !semSaldo;
    // Prepares the Estado for one product: number, colour, name and the two balances. Returning
    // false leaves the row out.
    produtos.beforePrint = [&e, &s, pv2, pv1, fundo, f = &fundoP](Band&) {
        // Lines that cancel out (summed to 0) do not print and take no number.
        if (pv2->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat() == 0) return false;
        ++e.numero;
        fundo(*f);
        const int codigo = pv2->fieldByName(QStringLiteral("CODIGO"))->asInteger();
        const QString codPublico = relPvTexto(pv2, "CODPUBLICO");
        e.NomeProduto = relPvTexto(pv2, "A_NOME");
        // Company type 4 shows the public code before the name, when the product has one: code 123
        // and name GAZE give "123 GAZE".
        if (e.tipoEmpresa == QLatin1String("4") && !codPublico.isEmpty()) e.NomeProduto = codPublico + QLatin1Char(' ') + e.NomeProduto;
        // The product's balance in one stock room, queried per row. A product with no PRODSTOK row
        // there shows "0", which differs from the "-" used when the cost centre has no room of its
        // own.
        const auto saldoEm = [&s, codigo](const QVariant& estoque) {
            return relPvNumero(relPvValor(s.Almoxa, s.TransAlmoxa, QStringLiteral("SELECT SALDO FROM PRODSTOK WHERE PRODUTO = :P AND STOK = :S"),
                                          {{QStringLiteral("P"), codigo}, {QStringLiteral("S"), estoque}})
                                   .toDouble());
        };
        e.SALDO = saldoEm(pv1->fieldByName(QStringLiteral("ESTOQUE"))->value());
        e.SALDOORIGEM = e.estoqueOrigem != 0 ? saldoEm(e.estoqueOrigem) : QStringLiteral("-");
        return true;
    };

    // Kits follow the products and share their counter: after seven printed products the first kit
    // is number 8.
    Band& kits = r.addSubDetail(kRelPvLinha, PV3);
    Band& cabKits = r.addSubDetailHeader(kits, 6);
    cabKits.addLabel(0, 0.5, L, 5, QStringLiteral("Kits de Produtos"), barra).background = QColor(220, 220, 220);
    Item& fundoK = kits.addLabel(0, 0, L, kRelPvLinha, QString(), fixa);
    kits.addExpression(0, 0, 10, kRelPvLinha, [&e] { return QString::number(e.numero); }).setFont(fixa).setAlign(Align::Right);
    kits.addDbText(11, 0, 16, kRelPvLinha, QStringLiteral("KIT")).setFont(fixa).setAlign(Align::Right);
    kits.autoStretch = true;
    kits.addDbMemo(29, 0, 140, kRelPvLinha, QStringLiteral("NOMEKIT")).setFont(fixa);
    db::Query* pv3 = PV3;
    kits.addExpression(L - 15, 0, 15, kRelPvLinha, [pv3] { return relPvNumero(pv3->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat()); })
        .setFont(fixa)
        .setAlign(Align::Right);
    kits.beforePrint = [&e, pv3, fundo, f = &fundoK](Band&) {
        // Same rule as for the products: a kit with quantity 0 is left out before it takes a
        // number or a colour.
        if (pv3->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat() == 0) return false;
        ++e.numero;
        fundo(*f);
        return true;
    };

    // The observation and the kit contents.
    Band& resumo = r.addBand(BandType::Summary, 12);
    resumo.autoStretch = true;
    Item& obsRotulo = resumo.addLabel(0, 1, 26, 5, QStringLiteral("Observação:"), rotulo);
    Item& obs = resumo.addMemo(26, 1, L - 26, 5, [campo1] { return campo1("OBSERVACAO"); });
    obs.setFont(fixa);
    Item& QRMemoItensKit = resumo.addMemo(0, 7, L, 5, [&e] { return e.kits; });
    QRMemoItensKit.setFont(Font(QStringLiteral("Courier New"), 8));
    // Decides what the summary shows: the observation with its label only when there is one, the
    // kit contents only when the parameter MostrarItensKitnaSolict is "S".
    resumo.beforePrint = [&e, &s, pv1, pv3, o = &obs, orot = &obsRotulo, m = &QRMemoItensKit](Band&) {
        o->visible = orot->visible = !relPvTexto(pv1, "OBSERVACAO").isEmpty();
        e.kits.clear();
        m->visible = LeParametro(QStringLiteral("MostrarItensKitnaSolict")).trimmed() == QLatin1String("S");
        if (!m->visible) return true;
        QStringList linhas{core::CompletaEspacos(QStringLiteral("Codigo: "), 10) + core::CompletaEspacos(QStringLiteral(" Nome: "), 30) +
                           core::CompletaEspacos(QStringLiteral("      Qtd: "), 10) + core::CompletaEspacos(QStringLiteral(" Descrição Kit"), 30)};
        // The kits band has already walked this query to its end, so it is reopened with the same
        // order number to go through the kits again.
        pv3->close();
        pv3->open();
        for (pv3->first(); !pv3->eof(); pv3->next()) {
            // The kits of the order come from the Almoxa connection and their contents from
            // Fatura, so each kit needs a query of its own. The quantities listed are those of the
            // kit's definition, not multiplied by the number of kits asked for.
            db::Query itensKit(s.Fatura, s.TransFatura);
            itensKit.setSql(QStringLiteral("SELECT P.CODIGO, M.A_NOME, P.QUANTIDADE FROM PACOTE2 P LEFT JOIN MATMED M ON (M.CODIGOMM = P.CODIGO) "
                                    "WHERE P.PACOTE = :K ORDER BY M.A_NOME"));
            itensKit.setParam(QStringLiteral("K"), pv3->fieldByName(QStringLiteral("KIT"))->value());
            for (itensKit.open(); !itensKit.eof(); itensKit.next())
                linhas << core::CompletaEspacos(relPvTexto(&itensKit, "CODIGO"), 10) + QLatin1Char(' ') +
                              core::CompletaEspacos(relPvTexto(&itensKit, "A_NOME"), 30) + QLatin1Char(' ') +
                              core::AlinhaDireita(relPvNumero(itensKit.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat()), 8) +
                              QLatin1Char(' ') + core::CompletaEspacos(relPvTexto(pv3, "NOMEKIT"), 30);
        }
        // One string with a line per item, shown by the memo in Courier New, whose fixed pitch
        // keeps the padded columns aligned.
        e.kits = linhas.join(QLatin1Char('\n'));
        return true;
    };

    // Who asked and who hands out.
    Band& assinaturas = resumo.addChild(24);
    assinaturas.addShape(0, 12, 60, 0.3, ShapeType::HorizontalLine);
    assinaturas.addLabel(0, 13, 60, 5, QStringLiteral("Solicitante"), rotulo).align = Align::Center;
    assinaturas.addShape(68, 12, 62, 0.3, ShapeType::HorizontalLine);
    assinaturas.addLabel(68, 13, 62, 5, QStringLiteral("Almoxarifado/Farmácia"), rotulo).align = Align::Center;
    assinaturas.addLabel(140, 8, 12, 5, QStringLiteral("Data"), rotulo);
    assinaturas.addLabel(152, 8, L - 152, 5, QStringLiteral("____/____/______"), fixa);
    assinaturas.addLabel(0, 18, 20, 5, QStringLiteral("Usuário:"), rotulo);
    assinaturas.autoStretch = true;
    // The user recorded in the order's A_CODIGO1, looked up by Documento; blank when that code has
    // no row in USUARIOS.
    assinaturas.addMemo(20, 18, L - 20, 5, [&e] { return e.usuario; }).setFont(fixa);

    internacao::rodape(r, QStringLiteral("PV1"));
}
