/*
 * Lays out the printed authorization for surgical material from one row of opmep. The constructor
 * builds the report once, and its items hold lambdas that read the query and m_totais only at
 * print time. Documento opens the query for one number, runs the layout while the row is open and
 * closes the query again. During that run the title band's beforePrint fills m_totais through
 * calcula, and the line and total bands after it only read the result.
 */
#include "surgery/AutorizacaoMat.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <utility>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/Ficha_OPME.h"

namespace {

report::Font autorizacaoMatFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

QString autorizacaoMatLinha(int n, const char* coluna)
{
    if (n == 9 && qstrcmp(coluna, "ANVISA") == 0) return QStringLiteral("ANVIS9");
    return QLatin1String(coluna) + (n == 0 ? QString() : QString::number(n));
}

// Reads a number for the sums. A closed or empty query, an absent column and a null all count as
// 0.0, so an unused line adds nothing.
double autorizacaoMatValor(db::Query* q, const QString& coluna)
{
    const db::Field* f = q->active() && !q->isEmpty() ? q->findField(coluna) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Eleven digits of a telephone as typed: "(071)3333-4444"; anything else as stored.
QString autorizacaoMatTelefone(const QString& t)
{
    const QString d = t.trimmed();
    if (d.size() != 11) return d;
    // "07133334444" is cut into 071, 3333 and 4444. Only the length is tested, not that the
    // characters are digits.
    return QLatin1Char('(') + d.left(3) + QLatin1Char(')') + d.mid(3, 4) + QLatin1Char('-') + d.mid(7);
}

}  // namespace

// With lines of 2 x 50 and 1 x 100 and a margin of 10, both line totals are 100, totalgeral is 200
// and totalMargem is 200 * 10 / 100 + 200 = 220. Nothing is rounded here; moeda rounds each
// printed figure on its own.
TAutorizacaoMat::Totais TAutorizacaoMat::calcula(const std::array<double, 10>& quantidades, const std::array<double, 10>& unitarios, double margem)
{
    Totais t;
    for (size_t i = 0; i < 10; ++i) {
        t.linha[i] = quantidades[i] * unitarios[i];
        t.totalgeral += t.linha[i];
    }
    t.totalMargem = t.totalgeral * margem / 100.0 + t.totalgeral;
    return t;
}

// The locale is fixed to Brazil, so the separators do not follow the settings of the machine that
// prints.
QString TAutorizacaoMat::moeda(double valor)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(valor, 'f', 2);
}

TAutorizacaoMat::TAutorizacaoMat(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    TSGBD& s = *SGBD();
    opmep = new db::Query(s.Fatura, s.TransFatura, this);
    opmep->setSql(QStringList{QStringLiteral("select * from opmep"), QStringLiteral("where indice = :indice")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("AUTORIZAÇÃO PARA USO DE MATERIAL");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    // The lambdas keep this raw pointer. The query is a child of this object and is deleted in
    // ~QObject, after the member m_relatorio is gone, so it outlives the report that uses it.
    db::Query* o = opmep;
    // Only the pointer c is kept, so de must be given a string literal; a temporary name would be
    // gone by print time.
    const auto de = [o](const char* c) { return [o, c] { return receita::campo(o, c); }; };

    Band& cab = r.addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresaEstatistica(cab, L);
    cab.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 29, L, 6, QStringLiteral("AUTORIZAÇÃO PARA USO DE MATERIAL"), autorizacaoMatFonte(12, true)).align = Align::Center;

    Band& topo = r.addBand(BandType::Title, 32);
    // w covers caption and value together. "Convênio:" at 102 with a caption of 16 puts its value
    // at 118 with the remaining width, L - 118.
    const auto par = [&topo](double x, double y, double wRotulo, double w, const char* rotulo, std::function<QString()> valor) {
        topo.addLabel(x, y, wRotulo, 4.5, QString::fromUtf8(rotulo), autorizacaoMatFonte(8, true));
        topo.addExpression(x + wRotulo, y, w - wRotulo, 4.5, std::move(valor)).font = autorizacaoMatFonte(8);
    };
    par(0, 0, 30, L, "Nome do Segurado:", de("NOMEPAC"));
    par(0, 5, 38, 100, "Código de Identificação:", de("MATRICULA"));
    par(102, 5, 16, L - 102, "Convênio:", de("CONVENIO"));
    par(0, 10, 28, 60, "Data da Cirurgia:", [o] { return receita::campoData(o, "DATACIRURGIA").date().toString(QStringLiteral("dd/MM/yyyy")); });
    par(62, 10, 12, 60, "Senha:", de("SENHA"));
    par(124, 10, 18, L - 124, "Cód. AMB:", de("CODAMB"));
    par(0, 15, 23, L, "Procedimento:", de("PROCEDIMENTO"));
    par(0, 20, 17, L, "Cirurgião:", de("MEDICO"));
    par(0, 25, 16, 70, "CREMEB:", de("CREMEB"));
    par(72, 25, 16, 58, "Telefone:", [o] { return autorizacaoMatTelefone(receita::campo(o, "TELEFONE")); });
    par(132, 25, 14, L - 132, "Contato:", de("CONTATO"));
    // The totals are worked out before the lines print.
    topo.beforePrint = [this, o](Band&) {
        std::array<double, 10> q{}, u{};
        for (int i = 0; i < 10; ++i) {
            q[static_cast<size_t>(i)] = autorizacaoMatValor(o, autorizacaoMatLinha(i, "QTD"));
            u[static_cast<size_t>(i)] = autorizacaoMatValor(o, autorizacaoMatLinha(i, "UNITARIO"));
        }
        m_totais = calcula(q, u, autorizacaoMatValor(o, QStringLiteral("MARGEMCOMERCIAL")));
        return true;
    };

    struct Coluna {
        double x, w;
        const char* titulo;
    };
    const Coluna colunas[] = {{0, 12, "Quant."}, {13, 64, "Descrição / Material"}, {78, 30, "Código ANVISA"}, {109, 29, "Marca"},
                              {139, 25, "Valor Unitário R$"}, {165, L - 165, "Valor Total R$"}};
    // Headings, ten lines, totals and supplier are chained, each band added as a child of the one
    // before it. The chain sets their order, so a new band has to be hooked in at its place.
    Band& titulos = topo.addChild(7);
    titulos.addShape(0, 1, L, 5.5, ShapeType::Rectangle);
    for (const Coluna& c : colunas) titulos.addLabel(c.x + 0.5, 1.5, c.w - 0.5, 4.5, QString::fromUtf8(c.titulo), autorizacaoMatFonte(7, true));
    Band* anterior = &titulos;
    for (int n = 0; n < 10; ++n) {
        Band& b = anterior->addChild(4.5);
        // The description, ANVISA code and brand below are memos whose text can need more than the
        // 4.5 of one line.
        b.autoStretch = true;
        // Names built at run time are copied into the lambdas as QByteArray, since the strings
        // made here end with the loop pass.
        const QByteArray qtd = autorizacaoMatLinha(n, "QTD").toLatin1(), descr = autorizacaoMatLinha(n, "DESCRICAO").toLatin1(),
                         anvisa = autorizacaoMatLinha(n, "ANVISA").toLatin1(), marca = autorizacaoMatLinha(n, "MARCA").toLatin1(),
                         unitario = autorizacaoMatLinha(n, "UNITARIO").toLatin1();
        const Font f = autorizacaoMatFonte(7);
        b.addExpression(colunas[0].x, 0, colunas[0].w, 4.5, [o, qtd] { return receita::campo(o, qtd.constData()); }).font = f;
        b.addMemo(colunas[1].x, 0, colunas[1].w, 4.5, [o, descr] { return receita::campo(o, descr.constData()); }).font = f;
        b.addMemo(colunas[2].x, 0, colunas[2].w, 4.5, [o, anvisa] { return receita::campo(o, anvisa.constData()); }).font = f;
        b.addMemo(colunas[3].x, 0, colunas[3].w, 4.5, [o, marca] { return receita::campo(o, marca.constData()); }).font = f;
        // The field is read directly and not through autorizacaoMatValor, because a null price
        // must print blank while a stored zero prints "0,00".
        Item& valor = b.addExpression(colunas[4].x, 0, colunas[4].w - 1, 4.5, [o, unitario] {
            const db::Field* c = o->active() && !o->isEmpty() ? o->findField(QString::fromLatin1(unitario)) : nullptr;
            return c && !c->isNull() ? moeda(c->asFloat()) : QString();
        });
        valor.font = f;
        valor.align = Align::Right;
        Item& total = b.addExpression(colunas[5].x, 0, colunas[5].w, 4.5, [this, n] { return moeda(m_totais.linha[static_cast<size_t>(n)]); });
        total.font = f;
        total.align = Align::Right;
        Item* totalLinha = &total;
        // A line without a total prints none.
        b.beforePrint = [this, n, totalLinha](Band&) {
            // An exact comparison is enough: a blank quantity or price was read as 0.0, and the
            // product is then exactly zero.
            totalLinha->visible = m_totais.linha[static_cast<size_t>(n)] != 0.0;
            return true;
        };
        anterior = &b;
    }
    Band& totais = anterior->addChild(12);
    totais.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine);
    totais.addLabel(60, 1.5, 100, 4.5, QStringLiteral("TOTAL GERAL (sem margem comercial)"), autorizacaoMatFonte(8, true)).align = Align::Right;
    Item& geral = totais.addExpression(161, 1.5, L - 161, 4.5, [this] { return moeda(m_totais.totalgeral); });
    geral.setFont(autorizacaoMatFonte(8, true)).align = Align::Right;
    // "12.5" is shown as "12,5". An empty margin is shown as 0, matching the sum, where a null
    // margin also counts as 0.
    totais.addExpression(40, 6.5, 120, 4.5, [o] {
            QString margem = receita::campo(o, "MARGEMCOMERCIAL");
            return QStringLiteral("TOTAL GERAL (com ") + (margem.isEmpty() ? QStringLiteral("0") : margem.replace(QLatin1Char('.'), QLatin1Char(','))) +
                   QStringLiteral("% margem comercial)");
        }).setFont(autorizacaoMatFonte(8, true)).align = Align::Right;
    Item& comMargem = totais.addExpression(161, 6.5, L - 161, 4.5, [this] { return moeda(m_totais.totalMargem); });
    comMargem.setFont(autorizacaoMatFonte(8, true)).align = Align::Right;

    Band& fornecedor = totais.addChild(26);
    fornecedor.addLabel(0, 2, 20, 4.5, QStringLiteral("Fornecedor"), autorizacaoMatFonte(8, true));
    fornecedor.addExpression(20, 2, L - 20, 4.5, de("FORNECEDOR")).font = autorizacaoMatFonte(8);
    fornecedor.addLabel(0, 7, 20, 4.5, QStringLiteral("Telefone"), autorizacaoMatFonte(8, true));
    fornecedor.addExpression(20, 7, 60, 4.5, [o] { return autorizacaoMatTelefone(receita::campo(o, "TELEFONEFORNEC")); }).font =
        autorizacaoMatFonte(8);
    fornecedor.addShape(L / 2 - 45, 19, 90, 0.2, ShapeType::HorizontalLine);
    fornecedor.addLabel(L / 2 - 45, 20, 90, 4.5, QStringLiteral("Assinatura e carimbo do Médico Solicitante"), autorizacaoMatFonte(8)).align =
        Align::Center;
    fichaopme::rodape(r, QStringLiteral("AutorizacaoMat"));
}

TAutorizacaoMat::~TAutorizacaoMat() = default;

// The layout must run before the second close, since the items read the current row while they
// print. A number without a row still gives a document, with its totals at "0,00".
report::Document TAutorizacaoMat::Documento(int indice)
{
    opmep->close();
    opmep->setParam(QStringLiteral("indice"), indice);
    opmep->open();
    report::Document doc = m_relatorio->layout();
    opmep->close();
    return doc;
}
