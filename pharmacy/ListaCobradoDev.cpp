/*
 * Builds the printed list of products issued to and returned from one attendance, with cost,
 * billing price and margin. prepara runs the movement query and lays out the bands; the figures
 * are worked out later, as the report walks IBQuery1 and calls the closures stored in the bands.
 * Those closures look prices up through precoFaturamento, ultimaCompra and margem, and add them to
 * the running sums in m_niveis. This object and its open query must therefore outlive the printing
 * of the report, and m_conv has to be set before the first row prints.
 */
#include "pharmacy/ListaCobradoDev.h"

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <cmath>
#include <functional>
#include <memory>

#include "core/Arredonda.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "pharmacy/FichaGastos.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

// The colour set in the company row with the lowest CODIGO. ok stays false for a missing row or a
// blank text and is set by the conversion otherwise, so these cases and an unreadable colour end
// in light grey.
QColor cobradoDevCor()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 CORRELATORIO FROM EMPRESAS ORDER BY CODIGO"));
    q.open();
    const QString texto = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    bool ok = false;
    const QColor cor = texto.isEmpty() ? QColor() : ui::colorFromString(texto, &ok);
    return ok ? cor : QColor(Qt::lightGray);
}

QString cobradoDevMargem(const double preco, const double custo)
{
    // A level without cost has no margin to show.
    if (preco <= 0 || custo <= 0) return QString();
    // A price of 15 over a cost of 12 gives 15 / 12 - 1 = 0.25, shown as 25%; a price below cost
    // gives a negative percentage.
    return QString::number(std::llround((preco / custo - 1) * 100)) + QLatin1Char('%');
}

}  // namespace

TLista_Cobrado_Dev_CPS::TLista_Cobrado_Dev_CPS(QObject* parent) : QObject(parent)
{
    IBQuery1 = new db::Query(SGBD()->Almoxa, SGBD()->TransAlmoxa, this);
    IBQuery1->setSql(QStringList{
        QStringLiteral("select cobrado_devolvido.produto, cobrado_devolvido.nomeproduto, cobrado_devolvido.tipo, "
                       "cobrado_devolvido.qtd, classes.nome, grupo1.a_nome  from cobrado_devolvido(:cps)"),
        QStringLiteral("inner join produtos on (produtos.numero = cobrado_devolvido.produto)"),
        QStringLiteral("inner join classes on (classes.classe = produtos.tipo)"),
        QStringLiteral("left join grupo1 on (grupo1.a_grupo = produtos.grupo)"), QString(),
        QStringLiteral("ORDER BY classes.nome, grupo1.a_nome ")});
    m_catalogo = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Sorted by date downwards and cut to one row, this gives the latest catalogue price. The left
    // join still returns the item when it has no price row.
    m_catalogo->setSql(QStringLiteral("select first 1 matmed.a_nome, matmed.tissbras, matmed.simpro, cast(matmedp.preco as "
                                      "double precision) preco from matmed\nLEFT join matmedp on (matmed.codigomm = "
                                      "matmedp.codigomm)\nwhere matmed.codigomm = :produto\norder by matmedp.data desc"));
    m_entrada = new db::Query(SGBD()->Almoxa, SGBD()->TransAlmoxa, this);
    // May return many entries of a product; ultimaCompra reads the first, the one with the highest
    // sequencia, with entries lacking a sequencia placed last.
    m_entrada->setSql(QStringLiteral("SELECT  entra2.unitario FROM entra2\nwhere entra2.numero = :produto \n"
                                     "order by sequencia desc nulls last, indice desc"));
    m_convenio = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_convenio->setSql(QStringLiteral("SELECT VALOR \nFROM MATMEDCONV\nWHERE CODIGOMM=:CODIGOMM AND CONVENIO=:CONVENIO"));
}

TLista_Cobrado_Dev_CPS::~TLista_Cobrado_Dev_CPS() = default;

// The price agreed for the CONVENIO in m_conv comes first, and the catalogue is asked only when no
// such row exists. The test is on the row, not on its value, so an agreed price of zero is
// returned as zero. Without either row the result is 0.
double TLista_Cobrado_Dev_CPS::precoFaturamento(int produto)
{
    m_convenio->close();
    m_convenio->setParam(QStringLiteral("CODIGOMM"), produto);
    m_convenio->setParam(QStringLiteral("CONVENIO"), m_conv);
    m_convenio->open();
    double p = 0;
    if (!m_convenio->isEmpty()) {
        p = m_convenio->field(0)->asFloat();
    } else {
        m_catalogo->close();
        m_catalogo->setParam(QStringLiteral("produto"), produto);
        m_catalogo->open();
        p = m_catalogo->isEmpty() ? 0.0 : m_catalogo->fieldByName(QStringLiteral("PRECO"))->asFloat();
        m_catalogo->close();
    }
    m_convenio->close();
    return p;
}

// The unit cost of the latest entry, or 0 for a product never bought, which margem takes as having
// no cost.
double TLista_Cobrado_Dev_CPS::ultimaCompra(int produto)
{
    m_entrada->close();
    m_entrada->setParam(QStringLiteral("produto"), produto);
    m_entrada->open();
    const double v = m_entrada->isEmpty() ? 0.0 : m_entrada->field(0)->asFloat();
    m_entrada->close();
    return v;
}

// Margin in percent of the billing price over the last purchase cost: 15 over 12 gives 25. The
// catalogue price serves as a condition only, since the ratio uses precoFaturamento, which may
// return an agreed price instead. Without a positive catalogue price or cost the result is 0.
double TLista_Cobrado_Dev_CPS::margem(int produto)
{
    m_catalogo->close();
    m_catalogo->setParam(QStringLiteral("produto"), produto);
    m_catalogo->open();
    const double catalogo = m_catalogo->isEmpty() ? 0.0 : m_catalogo->fieldByName(QStringLiteral("PRECO"))->asFloat();
    // Its value is already copied, and the query must be free here because precoFaturamento may
    // open it again for the same product.
    m_catalogo->close();
    const double custo = ultimaCompra(produto);
    if (catalogo <= 0 || custo <= 0) return 0;
    return (core::Arredonda(precoFaturamento(produto)) / core::Arredonda(custo) - 1) * 100;
}

// Returns null when the selection has no movements. Otherwise the report stays owned by this
// object and lives until the next call, so callers must not delete it or keep the pointer past
// that.
report::Report* TLista_Cobrado_Dev_CPS::prepara(const Selecao& s)
{
    using namespace report;
    // Kept in a member because precoFaturamento reads it while rows print, after this method has
    // returned.
    m_conv = s.convenio;
    IBQuery1->close();
    IBQuery1->setParam(QStringLiteral("cps"), s.atendimento);
    if (s.porData) {
        IBQuery1->setSqlLine(4, QStringLiteral(" WHERE( DATA >= :DATA1 AND DATA <= :DATA2)"));
        IBQuery1->setParam(QStringLiteral("DATA1"), s.inicio);
        IBQuery1->setParam(QStringLiteral("DATA2"), s.fim);
    } else {
        // The query is reused between calls, so a date filter left by an earlier selection has to
        // be cleared.
        IBQuery1->setSqlLine(4, QString());
    }
    IBQuery1->open();
    // Done before the test for rows, so a pointer from an earlier call is no longer valid even
    // when this one returns null.
    m_report.reset();
    if (IBQuery1->isEmpty()) return nullptr;

    m_report = std::make_unique<Report>();
    Report& r = *m_report;
    const QString titulo = s.folhaGasto ? QStringLiteral("Folha de Gasto CPS:") : QStringLiteral("Consumo e Devolução CPS:");
    r.title = titulo + QLatin1Char(' ') + QString::number(s.atendimento);
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(IBQuery1);
    const double largura = r.page().bodyWidth();
    const QColor cor = cobradoDevCor();
    const Font normal(QStringLiteral("Arial"), 7);
    const Font negrito(QStringLiteral("Arial"), 7, true);
    // Index 0 is the grand total, 1 the movement type, 2 the class and 3 the group. The group
    // headers restart levels 1 to 3 but none touches level 0, so it is cleared here.
    for (Somas& n : m_niveis) n = Somas();

    Band& t = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 8);
    const QString empresa = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa"))
                                                 : QString();
    relsql::cabecalhoEmpresa(t, largura, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa),
                             QStringLiteral("E-mail..:"));
    t.addLabel(0, relsql::kAlturaCabecalhoEmpresa, 80, 6, titulo, Font(QStringLiteral("Arial"), 11, true));
    t.addLabel(80, relsql::kAlturaCabecalhoEmpresa, 40, 6, QString::number(s.atendimento), Font(QStringLiteral("Arial"), 11, true));
    Band& filho = t.addChild(14);
    filho.autoStretch = true;
    filho.addLabel(0, 0, 12, 4, QStringLiteral("Nome:"), negrito);
    filho.addLabel(12, 0, 100, 4, s.paciente, normal);
    filho.addLabel(115, 0, 10, 4, QStringLiteral("Mãe:"), negrito);
    filho.addLabel(125, 0, largura - 125, 4, s.mae, normal);
    filho.addLabel(0, 4.5, 12, 4, QStringLiteral("Nasc:"), negrito);
    filho.addLabel(12, 4.5, 30, 4, s.nascimento.toString(QStringLiteral("dd/MM/yyyy")), normal);
    filho.addLabel(45, 4.5, 25, 4, QStringLiteral("Prontuário"), negrito);
    filho.addMemo(0, 9, largura, 4, s.centroCustos).font = normal;

    // Columns: product, description, quantity, last purchase, cost total, billing price, total, margin.
    const double x[] = {0, 14, 78, 90, 108, 128, 148, 168};
    // The last column takes what the body width leaves after 168; the other widths are fixed and
    // stay one unit short of the next column's start.
    const double w[] = {13, 63, 11, 17, 19, 19, 19, largura - 168};
    const QString cols[] = {QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                            QStringLiteral("Ult. Compra"), QStringLiteral("Total (Custo)"), QStringLiteral("Prç Fat (Unit)"),
                            QStringLiteral("Total"), QStringLiteral("Margem")};
    Band& cabCol = r.addBand(BandType::ColumnHeader, 5);
    for (int i = 0; i < 8; ++i) {
        Item& it = cabCol.addLabel(x[i], 0.5, w[i], 4, cols[i], negrito);
        it.background = cor;
        if (i >= 2) it.align = Align::Right;
    }

    // Movement type, class and group, each zeroing the sums of its level.
    Band& gTipo = r.addGroupHeader(5, QStringLiteral("TIPO"));
    // A new type also starts a new class and a new group, so the inner levels are cleared along
    // with its own.
    gTipo.beforePrint = [this](Band&) {
        for (int n = 1; n < 4; ++n) m_niveis[n] = Somas();
        return true;
    };
    gTipo.addExpression(0, 0.5, 80, 4, [this] {
             return QStringLiteral("Tipo: ") + (IBQuery1->fieldByName(QStringLiteral("TIPO"))->asString() == QLatin1String("S")
                                                     ? QStringLiteral("Saída")
                                                     : QStringLiteral("Devolução"));
         }).font = negrito;
    // back() is the expression added just above, so nothing may be added to the band in between.
    gTipo.items().back()->background = QColor(0xFF, 0xFB, 0xF0);
    Band& gClasse = r.addGroupHeader(5, QStringLiteral("NOME"));
    gClasse.beforePrint = [this](Band&) {
        m_niveis[2] = m_niveis[3] = Somas();
        return true;
    };
    gClasse.addExpression(4, 0.5, 120, 4, [this] {
             return QStringLiteral("CLASSE: ") + IBQuery1->fieldByName(QStringLiteral("NOME"))->asString().trimmed();
         }).font = negrito;
    Band& gGrupo = r.addGroupHeader(5, QStringLiteral("A_NOME"));
    gGrupo.beforePrint = [this](Band&) {
        m_niveis[3] = Somas();
        return true;
    };
    gGrupo.addExpression(8, 0.5, 120, 4, [this] {
             return QStringLiteral("GRUPO: ") + IBQuery1->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
         }).font = negrito;

    // The row's figures, computed once when its band prints.
    struct Linha {
        double preco = 0, unitario = 0, total = 0, faturado = 0, margem = 0;
    };
    // Shared by the detail callback, which fills it, and the cell expressions, which read it. They
    // run after prepara has returned, so the closures hold it by shared_ptr; a reference to a
    // local would dangle.
    auto linha = std::make_shared<Linha>();
    Band& det = r.addBand(BandType::Detail, 4.2);
    // A long product description takes more lines; its row grows.
    det.autoStretch = true;
    // Has to run before the cells of the row are evaluated, as they only format what is left in
    // linha. Sums are added here too, so one call must correspond to one printed row.
    det.beforePrint = [this, linha](Band&) {
        const int produto = IBQuery1->fieldByName(QStringLiteral("PRODUTO"))->asInteger();
        const double qtd = IBQuery1->fieldByName(QStringLiteral("QTD"))->asFloat();
        const bool devolucao = IBQuery1->fieldByName(QStringLiteral("TIPO"))->asString() == QLatin1String("D");
        linha->preco = precoFaturamento(produto);
        linha->unitario = ultimaCompra(produto);
        // A return counts against the cost: 3 units bought at 4.00 give -12.00 for type "D" and
        // 12.00 otherwise.
        linha->total = (devolucao ? -1 : 1) * qtd * linha->unitario;
        linha->faturado = linha->preco * qtd;
        linha->margem = margem(produto);
        // The row enters all four levels at once. Values are rounded before they are added, so a
        // total follows the rounded rows and not the exact sum. preco and custo add up unit
        // prices, without the quantity.
        for (Somas& n : m_niveis) {
            n.preco += core::Arredonda(linha->preco);
            n.custo += core::Arredonda(linha->unitario);
            n.total += core::Arredonda(linha->total);
            n.faturado += core::Arredonda(linha->faturado);
        }
        return true;
    };
    det.addDbText(x[0], 0, w[0], 4, QStringLiteral("PRODUTO")).font = normal;
    det.addDbText(x[1], 0, w[1], 4, QStringLiteral("NOMEPRODUTO")).font = normal;
    det.addDbText(x[2], 0, w[2], 4, QStringLiteral("QTD")).setFont(normal).setAlign(Align::Right);
    // Captures locals by reference, which holds only because it is called within prepara; the
    // function passed in is what the report keeps, so that one must capture by value.
    const auto valor = [&det, &x, &w, &normal](int i, std::function<QString()> f) {
        det.addExpression(x[i], 0, w[i], 4, std::move(f)).setFont(normal).setAlign(Align::Right);
    };
    valor(3, [linha] { return auditoria::formataValor(linha->unitario); });
    valor(4, [linha] { return auditoria::formataValor(linha->total); });
    valor(5, [linha] { return auditoria::formataValor(linha->preco); });
    valor(6, [linha] { return auditoria::formataValor(linha->faturado); });
    valor(7, [linha] { return auditoria::formataValor(linha->margem); });

    // Adds one footer's label and sums for the given level. The helpers capture by reference and
    // end with prepara, but the expressions handed to the band copy nivel and percentual, because
    // they are evaluated at print time.
    const auto rodapeNivel = [&](Band& b, const QString& rotulo, int nivel, bool percentual) {
        b.addLabel(x[1], 0.5, 60, 4, rotulo, negrito);
        const auto soma = [&](int i, std::function<QString()> f) {
            b.addExpression(x[i], 0.5, w[i], 4, std::move(f)).setFont(negrito).setAlign(Align::Right);
        };
        soma(3, [this, nivel] { return auditoria::formataValor(m_niveis[nivel].custo); });
        soma(4, [this, nivel] { return auditoria::formataValor(m_niveis[nivel].total); });
        soma(5, [this, nivel] { return auditoria::formataValor(m_niveis[nivel].preco); });
        soma(6, [this, nivel] { return auditoria::formataValor(m_niveis[nivel].faturado); });
        // The margin of a level compares its summed unit prices, so quantities carry no weight:
        // prices 15 and 5 over costs 12 and 4 give 20 / 16, or 25%. percentual selects the whole
        // percentage with its sign; the grand total goes through formataValor instead.
        soma(7, [this, nivel, percentual] {
            const Somas& n = m_niveis[nivel];
            if (percentual) return cobradoDevMargem(n.preco, n.custo);
            if (n.preco <= 0 || n.custo <= 0) return QString();
            return auditoria::formataValor((n.preco / n.custo - 1) * 100);
        });
        b.addShape(0, 0.2, largura, 0.2, ShapeType::HorizontalLine);
    };
    // The level passed to each footer must be the one its header restarts: 3 for the group, 2 for
    // the class, 1 for the type. The summary takes level 0, which runs through the whole list.
    rodapeNivel(r.addGroupFooter(gGrupo, 5), QStringLiteral("SubTotal Grupo:"), 3, true);
    rodapeNivel(r.addGroupFooter(gClasse, 5), QStringLiteral("SubTotal Classe Produto:"), 2, true);
    rodapeNivel(r.addGroupFooter(gTipo, 5), QStringLiteral("Total Tipo:"), 1, true);
    rodapeNivel(r.addBand(BandType::Summary, 6), QStringLiteral("Total:"), 0, false);

    Band& pe = r.addBand(BandType::PageFooter, 6);
    const Font fpe(QStringLiteral("Arial"), 7);
    pe.addShape(0, 0, largura, 5.5, ShapeType::Rectangle).color = cor;
    pe.addSystemData(1, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'HH:mm")).font = fpe;
    pe.addSystemData(31, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = fpe;
    pe.addLabel(65, 1, 60, 4, s.usuario, fpe);
    pe.addLabel(125, 1, 40, 4, QStringLiteral("Lista_Cobrado_Dev_CPS"), fpe);
    pe.addSystemData(largura - 30, 1, 29, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = fpe;
    return &r;
}
