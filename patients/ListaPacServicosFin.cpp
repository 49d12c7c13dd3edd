/*
 * Prints a patient's charged items with their invoices and ends with four totals. The query joins
 * procedures and materials into one list; while the detail rows are laid out, a hook adds their
 * amounts to members of the object, and the summary band reads those members at the end.
 * setPaciente must come before layout or imprime. setFiltro narrows the rows by replacing one line
 * of the SQL by its number, so the order of those lines matters, while setPeriodo changes only the
 * dates shown in the header.
 */
#include "patients/ListaPacServicosFin.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Colors.h"

namespace {

QString listaFinCampo(db::Query* q, const char* nome) { return db::columnText(q, nome, db::Trim::No); }

// Gives 0 for a closed or empty query and for an unknown column, so the totals can add the result
// without testing it.
double listaFinValor(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return 0;
    db::Field* f = q->findField(QString::fromLatin1(nome));
    return f ? f->asFloat() : 0;
}

// Brazilian notation with two decimals: 1234.5 becomes "1.234,50".
QString listaFinMoeda(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The report colours of the company (integers written as text, $00BBGGRR).
QColor listaFinCor(const char* campo, const QColor& padrao)
{
    TDados* d = Dados();
    const QString t = listaFinCampo(d ? DadosEmpresa()->Empresas : nullptr, campo).trimmed();
    bool ok = false;
    // ok starts false and is set only by the conversion, so an empty setting falls back to padrao
    // just as an unreadable one does.
    const QColor c = t.isEmpty() ? QColor() : ui::colorFromString(t, &ok);
    return ok && c.isValid() ? c : padrao;
}

// The name of an item: a material or medicine for DHE "M", else a service.
QString listaFinNome(db::Query* q)
{
    TSGBD* s = SGBD();
    if (!s || !q || !q->active() || q->isEmpty()) return {};
    db::Field* serv = q->findField(QStringLiteral("CODIGOSERV"));
    if (!serv || serv->isNull()) return {};
    // CODIGOSERV carries codes of two tables, because the second half of the union puts codigomm
    // in that column. DHE tells them apart: code 15 is looked up in matmed with "M" and in
    // servicos otherwise.
    const bool matmed = listaFinCampo(q, "DHE") == QLatin1String("M");
    // A query of its own for each evaluation, so the position of the report's dataset is left
    // alone; it costs one more read for every row printed.
    db::Query nome(s->Fatura, s->TransFatura);
    nome.setSql(matmed ? QStringLiteral("select a_nome from matmed where codigomm = :CODIGO")
                       : QStringLiteral("select a_nome from servicos where codigoserv = :CODIGO"));
    nome.setParam(QStringLiteral("CODIGO"), serv->value());
    nome.open();
    return nome.isEmpty() ? QString() : nome.field(0)->asString();
}

}  // namespace

QString TListaPacServicosFin::status(const QString& situacao)
{
    // The position is the code: "3" gives nomes[3], "fat. online". A name inserted in the middle
    // would shift the meaning of those after it.
    static const char* const nomes[] = {"Normal", "pendente", "a faturar", "fat. online", "credenciado", "orcamento", "perda"};
    const QString c = situacao.trimmed();
    // The length is tested first, since at(0) may not be called on an empty string. Blank text,
    // longer text and anything outside 0 to 6 give an empty status.
    if (c.size() == 1 && c.at(0) >= u'0' && c.at(0) <= u'6') return QString::fromLatin1(nomes[c.at(0).unicode() - u'0']);
    return {};
}

TListaPacServicosFin::TListaPacServicosFin()
    : m_consulta(std::make_unique<db::Query>()), m_relatorio(std::make_unique<report::Report>())
{
    TSGBD* s = SGBD();
    // A plain pointer to the query owned by m_consulta, used by the cells and hooks below.
    pacfin = m_consulta.get();
    pacfin->setDatabase(s ? s->Fatura : nullptr);
    pacfin->setTransaction(s ? s->TransFatura : nullptr);
    // The charged items of the patient's attendances: procedures and fees
    // (CPS2) and materials and medicines (CPS3, DHE "M"), each with its
    // attendance's date, invoice and insurer.
    pacfin->setSql(QStringList{
        QStringLiteral("select  cps.codigocps, cps.codigoamb, cps.dhe, cps.codigoserv, cps.a_situacao, cps.a_datafat, "
                       "medicos.a_nome as nmedico, convenio.a_nome as convnome, cps.fatura,"),
        QStringLiteral("cps.glosatipo, sum(cps.valor) as valortotalcps, sum(cps.glosa) as glosatotal from ("),
        QStringLiteral("  select c1.codigocps, c2.codigoamb, c2.dhe, c2.codigoserv, c2.a_situacao, c1.a_datafat, "
                       "c1.fatura, c2.glosatipo, c2.valor, c2.glosa, c1.convenio, c2.a_medicos"),
        QStringLiteral("  from cps2 c2 inner join cps1 c1 on (c1.codigocps = c2.codigocps2) where c1.codigopac = :CODIGOPAC"),
        QStringLiteral("  union all"),
        QStringLiteral("  select c1.codigocps, cast(null as varchar(8)), 'M', c3.codigomm, c1.a_situacao, c1.a_datafat, "
                       "c1.fatura, c3.glosatipo, c3.total, c3.glosa, c1.convenio, c3.a_medicos"),
        QStringLiteral("  from cps3 c3 inner join cps1 c1 on (c1.codigocps = c3.codigocps) where c1.codigopac = :CODIGOPAC"),
        QStringLiteral(") cps"),
        QStringLiteral("inner join convenio on (cps.convenio = convenio.convenio)"),
        QStringLiteral("left join medicos on (medicos.a_medicos = cps.a_medicos)"),
        QStringLiteral("group by 1,2,3,4,5,6,7,8,9,10"),
        QStringLiteral("order by cps.codigocps desc"),
    });

    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("Faturamento por Paciente");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    r.setDataSet(pacfin);
    db::Query* q = pacfin;

    // Every printing (preview, printer, PDF) adds the totals up from zero.
    r.addBand(report::BandType::Title, 0).beforePrint = [this](report::Band&) {
        // The band has no height and prints nothing; it is there to run this reset before the
        // first row.
        m_enviado = m_naoEnviado = m_total = m_glosa = 0;
        return true;
    };
    report::Band& topo = r.addBand(report::BandType::PageHeader, 24);
    topo.addExpression(0, 0, 200, 7, [] {
        TDados* d = Dados();
        return listaFinCampo(d ? DadosEmpresa()->Empresas : nullptr, "RAZAOSOCIAL");
    }).setFont(Font(QStringLiteral("Arial"), 12, true));
    topo.addLabel(0, 8, 277, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).setAlign(report::Align::Center);
    // The two date labels start empty and their addresses are kept, so that setPeriodo can fill
    // them after the report is built.
    data = &topo.addLabel(100, 16, 30, 5, QString(), Font(QStringLiteral("Arial"), 9));
    topo.addLabel(131, 16, 12, 5, QStringLiteral("até"), Font(QStringLiteral("Arial"), 9));
    data2 = &topo.addLabel(144, 16, 30, 5, QString(), Font(QStringLiteral("Arial"), 9));

    struct Coluna {
        const char* titulo;
        double x, w;
        std::function<QString()> valor;
        bool direita;
    };
    // The amounts end at 202 + 22 = 224 and the status starts at 226: the gap keeps a
    // right-aligned number from touching the text beside it. The last column ends at 248 + 29 =
    // 277, the full width between the margins.
    const Coluna colunas[] = {
        {"Data", 0, 22, [q] {
             db::Field* f = q->active() && !q->isEmpty() ? q->findField(QStringLiteral("A_DATAFAT")) : nullptr;
             return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
         }, false},
        {"Atend. Nº", 22, 20, [q] { return listaFinCampo(q, "CODIGOCPS"); }, false},
        {"Procedimento", 42, 80, [q] { return listaFinNome(q); }, false},
        {"Prof.", 122, 45, [q] { return listaFinCampo(q, "NMEDICO"); }, false},
        {"Convênio", 167, 35, [q] { return listaFinCampo(q, "CONVNOME"); }, false},
        {"Valor", 202, 22, [q] { return listaFinMoeda(listaFinValor(q, "VALORTOTALCPS")); }, true},
        {"Status", 226, 22, [q] { return status(listaFinCampo(q, "A_SITUACAO")); }, false},
        {"Fatura", 248, 29, [q] {
             // Both an empty invoice and "0" mean not invoiced. The detail hook makes the same
             // test for the totals, and the two must stay alike, or the printed text and the sums
             // would disagree.
             const QString f = listaFinCampo(q, "FATURA").trimmed();
             return f.isEmpty() || f == QLatin1String("0") ? QStringLiteral("Não Faturado") : f;
         }, false},
    };
    report::Band& titulos = r.addBand(report::BandType::ColumnHeader, 6);
    report::Band& detalhe = r.addBand(report::BandType::Detail, 5);
    // A long description or insurer name takes more lines; the row grows under it.
    detalhe.autoStretch = true;
    // The cells and titles are collected so that the hooks further down can colour them one by
    // one.
    std::vector<report::Item*> campos;
    std::vector<report::Item*> rotulos;
    for (const Coluna& c : colunas) {
        report::Item& t = titulos.addLabel(c.x, 0, c.w, 5, QString::fromUtf8(c.titulo), Font(QStringLiteral("Arial"), 8, true));
        report::Item& d = detalhe.addExpression(c.x, 0, c.w, 5, c.valor);
        d.setFont(Font(QStringLiteral("Arial"), 8));
        if (c.direita) {
            t.setAlign(report::Align::Right);
            d.setAlign(report::Align::Right);
        }
        rotulos.push_back(&t);
        campos.push_back(&d);
    }
    // The title row takes the company's report colour; the rows alternate
    // between white and its second colour, starting again on every page.
    auto corAtual = std::make_shared<bool>(false);
    // The hooks run long after the constructor has returned, so the flag they share lives in a
    // shared pointer that both copy. A local variable captured by reference would be gone by then.
    titulos.beforePrint = [rotulos, corAtual](report::Band&) {
        // Read at each printing of the titles, with light grey when the company has no usable
        // colour.
        const QColor cor = listaFinCor("CORRELATORIO", QColor(Qt::lightGray));
        for (report::Item* i : rotulos) i->background = cor;
        *corAtual = false;
        return true;
    };
    detalhe.beforePrint = [this, campos, corAtual, q](report::Band&) {
        *corAtual = !*corAtual;
        // The flag is flipped before it is used: the titles leave it false, so the first row of a
        // page gets the company's second colour, the next one white, and so on.
        const QColor cor = *corAtual ? listaFinCor("CORRELATORIO1", QColor(Qt::white)) : QColor(Qt::white);
        for (report::Item* i : campos) i->background = cor;
        // The sums are taken here, while the row is current. A row of 100.00 with invoice "0" and
        // one of 250.00 with invoice "812" give 100.00 not sent, 250.00 sent and 350.00 in total.
        const double valor = listaFinValor(q, "VALORTOTALCPS");
        const QString fatura = listaFinCampo(q, "FATURA").trimmed();
        if (fatura.isEmpty() || fatura == QLatin1String("0"))
            m_naoEnviado += valor;
        else
            m_enviado += valor;
        m_total += valor;
        // Summed whether or not the item is invoiced, and not taken off the other totals.
        m_glosa += listaFinValor(q, "GLOSATOTAL");
        return true;
    };

    report::Band& resumo = r.addBand(report::BandType::Summary, 26);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    // The functions read the members when the summary is laid out, after the detail rows have been
    // added; values copied here would still be those from before the printing.
    const std::pair<const char*, std::function<QString()>> totais[] = {
        {"Valor Total Faturado R$", [this] { return listaFinMoeda(m_total); }},
        {"Valor Não Enviado R$", [this] { return listaFinMoeda(m_naoEnviado); }},
        {"Valor Total Glosado R$", [this] { return listaFinMoeda(m_glosa); }},
        {"Total Enviado R$", [this] { return listaFinMoeda(m_enviado); }},
    };
    // The four lines stand at 2, 8, 14 and 20; the last ends at 25, inside the band's height of
    // 26. A fifth would need a taller band.
    double y = 2;
    std::vector<report::Item*> valores;
    for (const auto& [rotulo, valor] : totais) {
        resumo.addLabel(150, y, 60, 5, QString::fromUtf8(rotulo), negrito);
        report::Item& v = resumo.addExpression(210, y, 30, 5, valor);
        v.setFont(negrito);
        v.setAlign(report::Align::Right);
        valores.push_back(&v);
        y += 6;
    }
    // The indexes follow the order of totais: 1 is the amount not sent and 3 the amount sent.
    // Reordering that list means changing these too.
    w_valorn = valores[1];
    x_valore1 = valores[3];
    r.addBand(report::BandType::PageFooter, 6).addSystemData(0, 0, 277, 5, report::SystemData::PageNumberOfTotal);
}

TListaPacServicosFin::~TListaPacServicosFin() = default;

void TListaPacServicosFin::setPaciente(int codigopac)
{
    pacfin->close();
    // The parameter stands in both halves of the union, and this one binding by name serves both.
    pacfin->setParam(QStringLiteral("CODIGOPAC"), codigopac);
}

// Takes whole days, both included, and two ranges that are left out when both of their ends are 0.
// Each call builds the condition anew, so a second filter replaces the first instead of adding to
// it.
void TListaPacServicosFin::setFiltro(const QDate& de, const QDate& ate, int convenio1, int convenio2, int medico1, int medico2)
{
    pacfin->close();
    QString linha = QStringLiteral("where cps.a_datafat >= :FILTRODE and cps.a_datafat < :FILTROATE");
    pacfin->setParam(QStringLiteral("FILTRODE"), QDateTime(de, QTime(0, 0)));
    // The upper bound is the midnight after the last day and is itself excluded. With 31 January
    // as ate the limit is 1 February 00:00, so an item of 31 January at 15:30 is still listed.
    pacfin->setParam(QStringLiteral("FILTROATE"), QDateTime(ate.addDays(1), QTime(0, 0)));
    if (convenio1 || convenio2) {
        linha += QStringLiteral(" and cps.convenio between :FILTROCONV1 and :FILTROCONV2");
        pacfin->setParam(QStringLiteral("FILTROCONV1"), convenio1);
        pacfin->setParam(QStringLiteral("FILTROCONV2"), convenio2);
    }
    // Items without a professional, which the left join otherwise keeps, fall out once this range
    // is set, since a null is never between two values.
    if (medico1 || medico2) {
        linha += QStringLiteral(" and cps.a_medicos between :FILTROMED1 and :FILTROMED2");
        pacfin->setParam(QStringLiteral("FILTROMED1"), medico1);
        pacfin->setParam(QStringLiteral("FILTROMED2"), medico2);
    }
    pacfin->setSqlLine(10, linha + QStringLiteral(" group by 1,2,3,4,5,6,7,8,9,10"));
}

void TListaPacServicosFin::setPeriodo(const QString& inicio, const QString& fim)
{
    // Only text for the header: the rows are not filtered by it. A list limited to a period needs
    // setFiltro as well.
    data->text = inicio;
    data2->text = fim;
}

report::Document TListaPacServicosFin::layout()
{
    // Closing first makes the opening run the query again with the patient and filter now bound.
    pacfin->close();
    pacfin->open();
    report::Document doc = m_relatorio->layout();
    pacfin->close();
    return doc;
}

void TListaPacServicosFin::imprime(bool direto, QWidget* parent, const QString& arquivoPdf)
{
    // Closes the query on every way out, also when printing or the preview throws.
    struct Fecha {
        db::Query* q;
        ~Fecha() { q->close(); }
    } fecha{pacfin};
    pacfin->close();
    pacfin->open();
    // A file name sends the report to print even when direto is false; the preview is shown only
    // when neither is given.
    if (direto || !arquivoPdf.isEmpty()) {
        report::PrintOptions opcoes;
        opcoes.outputFile = arquivoPdf;
        QString erro;
        // A message appears only when print both fails and gives a reason; a failure without text
        // ends quietly.
        if (!m_relatorio->print(opcoes, &erro) && !erro.isEmpty()) ui::error(erro);
    } else {
        // The query stays open until the preview returns, as fecha closes it only at the end of
        // the method.
        m_relatorio->preview(parent);
    }
}
