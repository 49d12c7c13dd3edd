/*
 * Builds the printable page of one return request and hands it back as a laid-out document. The
 * caller picks the request with Filtra, which rewrites one line of the header query, then calls
 * Documento, which opens the three queries, has monta describe the bands and runs the layout.
 * Texts that depend on the data are closures run during that layout, so the queries and the Estado
 * object must stay alive and filled until it ends. The request, items and kits come from the
 * Almoxa connection; attendance, patient, treatment and bed are looked up through Fatura just
 * before the detail band prints.
 */
#include "pharmacy/RelSOLDEV.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <functional>
#include <vector>

#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

// Runs a one-value lookup: binds the named parameters and returns the first column of the first
// row. No connection, no row and a null column all give an invalid QVariant, which callers turn
// into empty text with toString().
QVariant relSolDevValor(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariantMap& params)
{
    if (!banco) return {};
    db::Query q(banco, tr);
    q.setSql(sql);
    for (auto i = params.cbegin(); i != params.cend(); ++i) q.setParam(i.key(), i.value());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
}

// Trimmed text of a column in the current row. A null or closed query, an empty result or a column
// that is not found gives empty text, so the print closures need no checks of their own.
QString relSolDevTexto(db::Query* q, const char* c)
{
    const db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(c)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// Up to 15 significant digits with a decimal comma and no padding zeros: 2.5 prints as "2,5" and 3
// as "3".
QString relSolDevNumero(double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The main procedure code as 99.99.999-9.
QString relSolDevPrincipal(const QString& codigo)
{
    // Punctuation is dropped before counting, so "31005470" and "31.00.547-0" both end as
    // "31.00.547-0". A code without exactly 8 digits is returned as it was stored, not stripped.
    const QString d = QString(codigo).remove(QRegularExpression(QStringLiteral("\\D")));
    if (d.size() != 8) return codigo;
    return d.left(2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 3) + QLatin1Char('-') + d.right(1);
}

// A company colour stored as a number in text; `padrao` when it is none.
QColor relSolDevCor(const char* coluna, const QColor& padrao)
{
    TSGBD* s = SGBD();
    if (!s || !s->Fatura) return padrao;
    db::Query q(s->Fatura, s->TransFatura);
    // A column name cannot be bound as a parameter, so it is placed in the text; pass only fixed
    // names from the code here.
    q.setSql(QStringLiteral("SELECT FIRST 1 %1 FROM EMPRESAS ORDER BY CODIGO").arg(QLatin1String(coluna)));
    q.open();
    bool ok = false;
    // The ok flag decides, not the number: 0 is a valid colour, while no row, blank text or a
    // negative number leaves ok false and selects the default.
    const quint32 n = q.isEmpty() ? 0 : q.field(0)->asString().trimmed().toUInt(&ok);
    return ok ? ui::colorFromNumber(n) : padrao;
}

// Height of an item or kit row before any stretching, shared by both bands so that their rows line
// up alike.
constexpr double kRelSolDevLinha = 5.0;

}  // namespace

// Values of one layout. The closures made in monta keep a reference to this object, so it is reset
// by assignment and must not be replaced by a new allocation while a report still uses it.
struct TRelSOLDEV::Estado {
    relsql::Empresa empresa;
    bool semProntuario = false;
    // Filled by the detail band's beforePrint and read by that band's memo closures; they stay
    // empty when the request has no attendance.
    QString medico, convenio, admissao, horaAdmissao, principal, tratamento;
    // The running numbers of items and of kits, counted together: items 1 to n, kits n+1 on.
    int w_Numero1 = 0, w_Numero2 = 0;
    QColor cor1, cor;
};

// Creates the three queries with their fixed text and opens none of them. Without a session they
// get a null connection, and Documento then returns before opening them.
TRelSOLDEV::TRelSOLDEV(QObject* parent) : QObject(parent), m_estado(std::make_unique<Estado>())
{
    TSGBD* s = SGBD();
    db::Database* banco = s ? s->Almoxa : nullptr;
    db::Transaction* tr = s ? s->TransAlmoxa : nullptr;
    SOLDEV1 = new db::Query(banco, tr, this);
    SOLDEV1->setSql(QStringList{
        QStringLiteral("SELECT SOLDEV1.NUMERO, SOLDEV1.CCUSTO, SOLDEV1.DATA, SOLDEV1.DATAENTREGA, SOLDEV1.CODIGO, SOLDEV1.A_CODIGO1, "
                       "SOLDEV1.CODIGOINT, SOLDEV1.HORA, SOLDEV1.TRATAMENTO, Ccusto.A_NOME, SOLDEV1.ESTOQUE,  MOTIVODEVOLUCAO.NOME"),
        QStringLiteral("FROM SOLDEV1 SOLDEV1"), QStringLiteral("INNER JOIN CCUSTO Ccusto ON (SOLDEV1.CCUSTO = Ccusto.CCUSTO) "),
        QStringLiteral("LEFT JOIN MOTIVODEVOLUCAO ON (MOTIVODEVOLUCAO.INDICE = SOLDEV1.MOTIVO)"), QStringLiteral("WHERE SOLDEV1.NUMERO = 0")});
    SOLDEV2 = new db::Query(banco, tr, this);
    // The inner join leaves out an item whose code has no match in PRODUTOS.NUMERO. SEQUENCIA
    // fixes the row order, and so the printed numbers.
    SOLDEV2->setSql(QStringList{QStringLiteral("SELECT SOLDEV2.NUMERO, SOLDEV2.SEQUENCIA, SOLDEV2.CODIGO, SOLDEV2.QUANTIDADE, SOLDEV2.FATOR, "
                                               "PRODUTOS.A_NOME, SOLDEV2.LOTE, SOLDEV2.VALIDADE"),
                                QStringLiteral("FROM SOLDEV2 INNER JOIN PRODUTOS ON (PRODUTOS.NUMERO = SOLDEV2.CODIGO)"),
                                QStringLiteral("WHERE SOLDEV2.NUMERO = :NUMERO"), QStringLiteral("ORDER BY SOLDEV2.Sequencia"), QStringLiteral("ASC")});
    SOLDEV3 = new db::Query(banco, tr, this);
    SOLDEV3->setSql(QStringList{QStringLiteral("select * from SOLDEV3"), QStringLiteral("WHERE SOLDEV3.NUMERO = :NUMERO"),
                                QStringLiteral("ORDER BY SEQUENCIA"), QStringLiteral("ASC")});
}

// Defined here because unique_ptr needs the full types of Estado and Report to delete them, and
// the header only declares them.
TRelSOLDEV::~TRelSOLDEV() = default;

// Selects the request for the next Documento call. The query is closed first, since its text is
// about to change.
void TRelSOLDEV::Filtra(qint64 numero)
{
    SOLDEV1->close();
    // The number is a whole number of the program's own, never typed text.
    SOLDEV1->setSqlLine(4, QStringLiteral("WHERE SOLDEV1.NUMERO = 0") + QString::number(numero));
}

// Call Filtra first; with the constructor's filter the request number is 0. Each call starts from
// a clean state and reads everything again, so the same object can print one request after
// another.
report::Document TRelSOLDEV::Documento()
{
    report::Document doc;
    TSGBD* s = SGBD();
    if (!s || !s->Almoxa) return doc;
    Estado& e = *m_estado;
    // Assigned in place: this restarts both running numbers at 0 and drops the previous request's
    // texts, while the object keeps its address.
    e = Estado();
    w_NomePaciente.clear();
    w_Leito.clear();
    NomeEstoque.clear();
    // Any text other than "0" turns patient data off. A missing key counts as "0" and a missing
    // configuration as false, so patient data is printed by default.
    e.semProntuario = Arquivos::IniConfig &&
                      Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("semprontuario"), QStringLiteral("0")).trimmed() !=
                          QLatin1String("0");
    e.cor1 = relSolDevCor("CORRELATORIO1", QColor(220, 220, 220));
    e.cor = relSolDevCor("CORRELATORIO", QColor(220, 220, 220));
    SOLDEV1->close();
    SOLDEV1->open();
    if (!SOLDEV1->isEmpty()) {
        // Items and kits are bound to the number read from the row, not to the one passed to
        // Filtra, so they belong to the request actually found.
        const qint64 numero = SOLDEV1->fieldByName(QStringLiteral("NUMERO"))->asLargeInt();
        for (db::Query* q : {SOLDEV2, SOLDEV3}) {
            q->close();
            q->setParam(QStringLiteral("NUMERO"), numero);
            q->open();
        }
        e.empresa = relsql::leEmpresa(*s->Fatura, *s->TransFatura);
        // A stock room not in the list shows its number alone.
        NomeEstoque = relSolDevValor(s->Almoxa, s->TransAlmoxa, QStringLiteral("SELECT A_NOME FROM ESTOQUE WHERE ESTOQUE = :E"),
                                     {{QStringLiteral("E"), SOLDEV1->fieldByName(QStringLiteral("ESTOQUE"))->value()}})
                          .toString()
                          .trimmed();
        // A new report each time, because monta adds its bands to whatever the report already
        // holds; reusing one would print them twice.
        m_relatorio = std::make_unique<report::Report>();
        monta();
        doc = m_relatorio->layout();
    }
    // Closed only after layout(), since the bands read their rows from these queries while they
    // are laid out.
    for (db::Query* q : {SOLDEV1, SOLDEV2, SOLDEV3}) q->close();
    return doc;
}

// Describes the page and prints nothing itself. It needs SOLDEV1 open on its row and a valid
// SGBD(); the closures it creates run later, inside layout().
void TRelSOLDEV::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    Estado& e = *m_estado;
    TSGBD& s = *SGBD();
    r.title = QStringLiteral("Solicitação de Devolução de Produtos");
    r.setPage(Paper::Letter, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(SOLDEV1);
    // Right-hand columns are placed as L minus an offset, so they follow the page's body width if
    // paper or margins change.
    const double L = r.page().bodyWidth();
    const Font fixa(QStringLiteral("Courier New"), 9);
    const Font rotulo(QStringLiteral("Courier New"), 9, true);
    const Font barra(QStringLiteral("Arial"), 9, true);
    db::Query* sd1 = SOLDEV1;
    // The query pointer is captured by value: the closures run after monta has returned, when a
    // reference to its locals would be dangling.
    const auto campo1 = [sd1](const char* c) { return relSolDevTexto(sd1, c); };
    const auto data1 = [sd1](const char* c, const char* formato) {
        return sd1->fieldByName(QLatin1String(c))->asDateTime().toString(QLatin1String(formato));
    };

    // The extra 16 hold the title, number and barcode and then the stock room line, which ends at
    // y0 + 14.
    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 16);
    relsql::cabecalhoEmpresa(topo, L, e.empresa, QStringLiteral("E-mail..:"));
    const double y0 = relsql::kAlturaCabecalhoEmpresa;
    topo.addLabel(0, y0 + 1, L - 100, 7, QStringLiteral("Solicitação de Devolução de Produtos"), Font(QStringLiteral("Arial"), 14, true));
    topo.addLabel(L - 98, y0 + 2, 8, 5, QStringLiteral("Nº"), Font(QStringLiteral("Arial"), 11, true));
    topo.addExpression(L - 90, y0 + 2, 30, 5, [campo1] { return campo1("NUMERO"); }).setFont(Font(QStringLiteral("Arial"), 11, true));
    topo.addBarcode(L - 55, y0 + 1, 55, 11, BarcodeType::Code128, [campo1] { return campo1("NUMERO"); });
    topo.addLabel(0, y0 + 9, 20, 5, QStringLiteral("Estoque:"), rotulo);
    topo.addExpression(20, y0 + 9, L - 80, 5, [campo1, this] { return campo1("ESTOQUE") + QStringLiteral(" - ") + NomeEstoque; }).setFont(fixa);

    Band& det = r.addBand(BandType::Detail, 42);
    Item& titulo = det.addLabel(0, 0, L, 5, QStringLiteral("Dados Principais do Pedido"), barra);
    titulo.background = e.cor1;
    det.addLabel(0, 6, 44, 5, QStringLiteral("Centro de Custo....:"), rotulo);
    det.autoStretch = true;
    det.addMemo(44, 6, L - 104, 5, [campo1] { return campo1("CCUSTO") + QStringLiteral(" - ") + campo1("A_NOME"); }).setFont(fixa);
    det.addLabel(L - 58, 6, 26, 5, QStringLiteral("Data Pedido:"), rotulo);
    det.addExpression(L - 32, 6, 32, 5, [data1] { return data1("DATA", "dd/MM/yyyy"); }).setFont(fixa);
    std::vector<Item*> doAtendimento;
    // Adds a label and its value side by side and records both in doAtendimento, so that they can
    // be hidden together. With x 68, label width 10 and value width 14, the label covers 68 to 78
    // and the value 78 to 92.
    const auto par = [&](double y, double x, double wr, const QString& rot, double w, std::function<QString()> valor) {
        doAtendimento.push_back(&det.addLabel(x, y, wr, 5, rot, rotulo));
        doAtendimento.push_back(&det.addMemo(x + wr, y, w, 5, std::move(valor)).setFont(fixa));
    };
    // A stock room return without an attendance holds 0 or nothing here; the value stays blank
    // instead of printing "0 - ".
    par(12, 0, 44, QStringLiteral("Atendimento........:"), L - 44, [campo1, this] {
        const QString cps = campo1("CODIGOINT");
        return cps.isEmpty() || cps == QLatin1String("0") ? QString() : cps + QStringLiteral(" - ") + w_NomePaciente;
    });
    par(17, 0, 44, QStringLiteral("Medico Responsável.:"), 66, [&e] { return e.medico; });
    par(17, 112, 20, QStringLiteral("Convênio:"), L - 132, [&e] { return e.convenio; });
    par(22, 0, 44, QStringLiteral("Data de Admissão...:"), 24, [&e] { return e.admissao; });
    par(22, 68, 10, QStringLiteral("às:"), 14, [&e] { return e.horaAdmissao; });
    par(22, 112, 34, QStringLiteral("Cod. Principal:"), L - 146, [&e] { return e.principal; });
    par(27, 0, 44, QStringLiteral("Data do Pedido.....:"), 66, [data1] { return data1("DATA", "dd/MM/yyyy"); });
    par(27, 112, 24, QStringLiteral("Tratamento:"), L - 136, [&e] { return e.tratamento; });
    par(32, 0, 44, QStringLiteral("Ala/Leito..........:"), 66, [this] { return w_Leito; });
    par(32, 112, 16, QStringLiteral("Motivo:"), L - 128, [campo1] { return campo1("NOME"); });
    // Runs before the detail is printed and fills the texts its memos show. It returns true on
    // every path, so a failed lookup leaves blanks but never suppresses the band. The item list is
    // copied into the closure because the local vector is gone by then.
    det.beforePrint = [this, &e, &s, doAtendimento, sd1](Band& b) {
        // Without patient records only the title and the cost centre.
        b.height = e.semProntuario ? 12 : 42;
        for (Item* i : doAtendimento) i->visible = !e.semProntuario;
        w_Leito.clear();
        w_NomePaciente.clear();
        e.medico.clear();
        e.convenio.clear();
        e.admissao.clear();
        e.horaAdmissao.clear();
        e.principal.clear();
        e.tratamento.clear();
        const double cps = sd1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
        if (cps == 0) return true;
        // These tables are reached through Fatura and the request through Almoxa, so they are read
        // by separate queries rather than joined to SOLDEV1.
        db::Query c(s.Fatura, s.TransFatura);
        // Left joins keep the attendance when its insurer or doctor is missing; only that name is
        // then blank.
        c.setSql(QStringLiteral("SELECT C.A_DATAFAT, C.A_HORA, C.PRINCIPAL, C.CODIGOPAC, CV.A_NOME AS NOMECONVENIO, M.A_NOME AS NOMEMEDICO "
                                "FROM CPS1 C LEFT JOIN CONVENIO CV ON (C.CONVENIO = CV.CONVENIO) LEFT JOIN MEDICOS M ON (C.MEDRESP = M.A_MEDICOS) "
                                "WHERE C.CODIGOCPS = :W_CODIGOCPS"));
        c.setParam(QStringLiteral("W_CODIGOCPS"), cps);
        c.open();
        if (c.isEmpty()) return true;
        e.medico = relSolDevTexto(&c, "NOMEMEDICO");
        e.convenio = relSolDevTexto(&c, "NOMECONVENIO");
        e.admissao = c.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        e.horaAdmissao = c.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("hh:mm"));
        e.principal = relSolDevPrincipal(relSolDevTexto(&c, "PRINCIPAL"));
        w_NomePaciente = relSolDevValor(s.Fatura, s.TransFatura, QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :P"),
                                        {{QStringLiteral("P"), c.fieldByName(QStringLiteral("CODIGOPAC"))->value()}})
                             .toString()
                             .trimmed();
        const int tratamento = sd1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
        // Treatment 0 means none was chosen. Otherwise the name is printed only if that treatment
        // is also recorded in INTER2 for this attendance.
        if (tratamento != 0)
            e.tratamento = relSolDevValor(s.Fatura, s.TransFatura,
                                          QStringLiteral("SELECT FIRST 1 T.NOME FROM INTER2 I INNER JOIN TRATAMENTO T ON (I.TRATAMENTO = T.TRATAMENTO) "
                                                         "WHERE I.CODIGOINT = :C AND I.TRATAMENTO = :T"),
                                          {{QStringLiteral("C"), cps}, {QStringLiteral("T"), tratamento}})
                               .toString()
                               .trimmed();
        // The first bed period by end date and hour: an open one (no end) comes first.
        db::Query l(s.Fatura, s.TransFatura);
        l.setSql(QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME, L.A_NOME AS A_NOME1 FROM INTER4 I INNER JOIN ALAS A ON (A.A_ALA = I.A_ALA) "
                                "INNER JOIN LEITOS L ON (L.LEITO = I.LEITO) WHERE I.CODIGOINT = :CODIGOCPS ORDER BY I.DATAFIM, I.HORAFIM ASC"));
        l.setParam(QStringLiteral("CODIGOCPS"), static_cast<qint64>(cps));
        l.open();
        // A bed number of 0 leaves the text blank. Ward and bed are joined by a comma without a
        // space, as in "Ala B,204".
        if (!l.isEmpty() && l.field(0)->asInteger() != 0) w_Leito = relSolDevTexto(&l, "A_NOME") + QLatin1Char(',') + relSolDevTexto(&l, "A_NOME1");
        return true;
    };

    // The column headings are a child of the detail band and serve both lists below, so item and
    // kit cells must keep these same x positions and widths.
    Band& colunas = det.addChild(6);
    // The description starts at 30 and is L - 101 wide, so it ends at L - 71, one unit before the
    // quantity column at L - 70.
    for (const auto& [x, w, t] : std::vector<std::tuple<double, double, const char*>>{
             {0, 10, "Nº"}, {11, 18, "Codigo"}, {30, L - 101, "Descrição"}, {L - 70, 22, "Quantidade"}, {L - 47, 24, "Lote"}, {L - 22, 22, "Validade"}}) {
        Item& i = colunas.addLabel(x, 0.5, w, 5, QString::fromUtf8(t), rotulo);
        i.background = e.cor1;
    }

    // Added before the kits band, and the shared numbering relies on that order: items have to be
    // counted first.
    Band& BandProdutos = r.addSubDetail(kRelSolDevLinha, SOLDEV2);
    Band& CabProdutos = r.addSubDetailHeader(BandProdutos, 6);
    CabProdutos.addLabel(0, 0.5, L, 5, QStringLiteral("Produtos Individuais"), barra);
    db::Query* sd2 = SOLDEV2;
    BandProdutos.addExpression(0, 0, 10, kRelSolDevLinha, [&e] { return QString::number(e.w_Numero1); }).setFont(fixa).setAlign(Align::Right);
    BandProdutos.addDbText(11, 0, 18, kRelSolDevLinha, QStringLiteral("CODIGO")).setFont(fixa).setAlign(Align::Right);
    // A long product name or batch wraps and makes the row taller instead of being cut.
    BandProdutos.autoStretch = true;
    BandProdutos.addDbMemo(30, 0, L - 101, kRelSolDevLinha, QStringLiteral("A_NOME")).setFont(fixa);
    BandProdutos.addExpression(L - 70, 0, 22, kRelSolDevLinha, [sd2] { return relSolDevNumero(sd2->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat()); })
        .setFont(fixa)
        .setAlign(Align::Right);
    BandProdutos.addDbMemo(L - 47, 0, 24, kRelSolDevLinha, QStringLiteral("LOTE")).setFont(fixa);
    BandProdutos.addExpression(L - 22, 0, 22, kRelSolDevLinha, [sd2] {
                return sd2->fieldByName(QStringLiteral("VALIDADE"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
            }).setFont(fixa);
    // Items and kits take one sequence: items 1 to n, kits n+1 on.
    const auto conta = [&e](Band&) {
        // Both counters advance for every item and every kit, starting from 0. With two items and
        // one kit the items show 1 and 2 from w_Numero1, and the kit shows 3 from w_Numero2.
        ++e.w_Numero1;
        ++e.w_Numero2;
        return true;
    };
    BandProdutos.beforePrint = conta;

    Band& kits = r.addSubDetail(kRelSolDevLinha, SOLDEV3);
    Band& cabKits = r.addSubDetailHeader(kits, 6);
    cabKits.addLabel(0, 0.5, L, 5, QStringLiteral("Kits de Produtos"), barra);
    db::Query* sd3 = SOLDEV3;
    kits.addExpression(0, 0, 10, kRelSolDevLinha, [&e] { return QString::number(e.w_Numero2); }).setFont(fixa).setAlign(Align::Right);
    kits.addDbText(11, 0, 18, kRelSolDevLinha, QStringLiteral("KIT")).setFont(fixa).setAlign(Align::Right);
    kits.autoStretch = true;
    kits.addDbMemo(30, 0, L - 101, kRelSolDevLinha, QStringLiteral("NOMEKIT")).setFont(fixa);
    kits.addExpression(L - 70, 0, 22, kRelSolDevLinha, [sd3] { return relSolDevNumero(sd3->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat()); })
        .setFont(fixa)
        .setAlign(Align::Right);
    // The same counter as the items band; a separate one would start the kits again at 1.
    kits.beforePrint = conta;

    internacao::rodapeCorEmpresa(r, QStringLiteral("SOLDEV1"));
}
