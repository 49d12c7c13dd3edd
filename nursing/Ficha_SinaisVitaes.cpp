/*
 * Lays out the landscape sheet of an attendance's vital signs, with fluid gains, losses and a
 * running balance. The constructor builds the bands once, and their expressions read the current
 * entry and the counters while the layout runs. Documento(int) binds the attendance and period and
 * opens the query; Documento() has QuickRepBeforePrint reset the state and sum the entries before
 * the period, then runs the layout, whose detail band adds each printed entry to the totals.
 * w_DataInicial and w_DataFinal have to be set beforehand, because the period is taken from them.
 */
#include "nursing/Ficha_SinaisVitaes.h"
#include "nursing/BalancoFluidos.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "nursing/ImpressoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

namespace {

// The drains in the order of the line, with their names there.
const struct {
    // Column of EVOLUCAOENF; it must also stand in the query's SELECT, since a column that is not
    // found counts 0 and prints nothing.
    const char* coluna;
    // Caption put directly before the amount in the drains' line. It is UTF-8 text, as Drenos
    // decodes it that way.
    const char* nome;
} kSvDrenos[] = {{"DRENOTORAXD", "Torax direito "},      {"DRENOTORAXE", "Torax esquerdo "},   {"DRENOBLAKED", "Blake direito "},
                 {"DRENOBLAKEE", "Blake esquerdo "},     {"DRENOPENROSED", "Penrose direito "}, {"DRENOPENROSEE", "Penrose esquerdo "},
                 {"DVE", "DVE "},                         {"DRENOTUBULARD", "Tubular direito "}, {"DRENOTUBULARE", "Tubular esquerdo "},
                 {"DRENOPORTOVACD", "Portovac direito"}, {"DRENOPORTOVACE", "Portovac esquerdo "}, {"VAC", "VAC "}};

// A whole amount of the current entry; empty counts 0.
int svInteiro(db::Query& q, const char* coluna)
{
    // Each amount is rounded before it is added, so totals are sums of whole numbers: two amounts
    // of 10.4 give 20, not 21. A column the query lacks also counts 0.
    db::Field* f = q.findField(QLatin1String(coluna));
    return !f || f->isNull() ? 0 : qRound(f->asFloat());
}

// A measured value as the sheet prints it; `decimais` for temperature and mean pressure.
QString svValor(db::Query* q, const char* coluna, int decimais = 0)
{
    // Without a current row the cell stays blank. A null value is blank too, while a recorded 0
    // prints as "0", so the reader can tell not measured from zero.
    if (!q->active() || q->isEmpty() || q->recNo() < 0) return {};
    db::Field* f = q->findField(QLatin1String(coluna));
    if (!f || f->isNull()) return {};
    return QString::number(f->asFloat(), 'f', decimais);
}

// Groups thousands the Brazilian way, 1234 as "1.234", whatever the locale of the workstation.
QString svMilhar(int n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// Millimetres of the original sheet's pixels.
constexpr double svMm(double px) { return report::units(px); }

}  // namespace

// Builds the query and all bands once; nothing is read from the patient's data here. The lambdas
// keep this, the query and the counters by address, so the object must stay in place as long as
// its report can be laid out.
TFicha_SinaisVitaes::TFicha_SinaisVitaes(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Evolucao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The lower bound is the attendance's A_DATAFAT, not the start of the period: the earlier
    // entries are needed for the previous balance and are held back later by the detail band. The
    // order by DATAHORA matters as well, because the running balance and the loop that stops at
    // the period's start both depend on it.
    Evolucao->setSql(QStringList{
        QStringLiteral("SELECT E.CODIGOCPS, E.DATAHORA, E.CONTEUDO, E.EVOLUCAO, E.DATA1, E.DATA2, E.USER1, E.USER2, E.IMPRESSO, C.CONVENIO, "
                       "P.A_NOME, P.NASC, E.TEMPERATURA, E.FR, E.FC, E.PAS, E.PAD, E.PAM, E.PIC, E.SO2, E.GLICEMIA, E.DOR, E.VO, E.IV, "
                       "E.MED, E.SANGUE, E.DIURESE, E.GI, E.HEMODIALISE, E.SONOLENCIA, E.CONFUSAOMENTAL, E.AGITACAO, E.COMA, E.DISPNEIA, "
                       "E.NECESSITAO2, E.DRENOTORAXD, E.DRENOTORAXE, E.DRENOBLAKED, E.DRENOBLAKEE, E.DRENOPENROSED, E.DRENOPENROSEE, E.DVE, "
                       "E.DRENOTUBULARD, E.DRENOTUBULARE, E.DRENOPORTOVACD, E.DRENOPORTOVACE, E.VAC, C.A_DATAFAT, C.A_HORA, C.CODIGOPAC"),
        QStringLiteral("from EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON ( C.CODIGOCPS = E.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON ( P.CODIGOPAC = C.CODIGOPAC )"),
        QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND E.TIPO = '7' AND E.DATAHORA>=C.A_DATAFAT AND CONTEUDO='SINAIS VITAIS' "),
        QStringLiteral("AND E.DATAHORA <= :DATAFINAL"), QStringLiteral("ORDER BY E.DATAHORA")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("CONTROLE DOS DADOS VITAIS");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(Evolucao);
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 7);
    const Font negrito(QStringLiteral("Arial"), 7, true);
    db::Query* ev = Evolucao;
    // The expressions below read whichever company row this shared dataset stands on during the
    // layout, which QuickRepBeforePrint may have changed to the insurer's company.
    db::Query* emp = DadosEmpresa()->Empresas;

    Band& tit = r.addBand(BandType::Title, 24);
    // The company's logo beside its name, as on the other prints.
    tit.addDbImage(0, 0, 25, 14, QStringLiteral("LOGO"), emp).keepAspect = true;
    tit.addExpression(27, 0, L - 27, 6, [emp] { return impressoenf::campo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    tit.addExpression(27, 6, L - 27, 4, [emp] {
        return QStringLiteral("Endereço: ") + impressoenf::campo(emp, "ENDERECO") + QStringLiteral("  Cidade..: ") + impressoenf::campo(emp, "CIDADE");
    }).font = normal;
    tit.addExpression(27, 10, L - 27, 4, [emp] {
        QString t = QStringLiteral("CNPJ: ") + impressoenf::campo(emp, "CNPJ");
        // A company without an e-mail or a telephone prints neither caption.
        if (const QString e = impressoenf::campo(emp, "EMAIL"); !e.isEmpty()) t += QStringLiteral("  E-mail..: ") + e;
        if (const QString f = impressoenf::campo(emp, "TELEFONE"); !f.isEmpty()) t += QStringLiteral("  Telefone: ") + f;
        return t;
    }).font = normal;
    tit.addLabel(0, 15, L, 6, QStringLiteral("CONTROLE DOS DADOS VITAIS"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    tit.addExpression(0, 20, L - 30, 4, [this] {
        return QStringLiteral("Data: de ") + w_DataInicial + QStringLiteral(" até ") + w_DataFinal;
    }).font = normal;
    tit.addSystemData(L - 30, 20, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = normal;

    // Column header on every page: the patient, the column titles and the balance brought forward.
    // Three lines: the names, the dates and the insurer, the ward and bed
    // (two names of up to forty letters each).
    Band& col = r.addBand(BandType::ColumnHeader, 13.5);
    col.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    col.addLabel(0, 0.5, 18, 4, QStringLiteral("Prontuário"), negrito);
    col.addExpression(18, 0.5, 20, 4, [this] { return m_prontuario; }).font = normal;
    col.addLabel(40, 0.5, 10, 4, QStringLiteral("Nome:"), negrito);
    col.addExpression(50, 0.5, 90, 4, [this] { return m_nome; }).font = normal;
    col.addLabel(142, 0.5, 8, 4, QStringLiteral("Mãe:"), negrito);
    col.addExpression(150, 0.5, L - 150, 4, [this] { return m_mae; }).font = normal;
    col.addLabel(0, 9, 17, 4, QStringLiteral("Ala/Leito:"), negrito);
    col.addExpression(17, 9, L - 17, 4, [this] { return w_Leito; }).font = normal;
    col.addLabel(0, 4.5, 10, 4, QStringLiteral("Nasc:"), negrito);
    col.addExpression(10, 4.5, 20, 4, [this] { return m_nasc.isValid() ? m_nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }).font = normal;
    col.addLabel(32, 4.5, 11, 4, QStringLiteral("Idade:"), negrito);
    col.addExpression(43, 4.5, 15, 4, [this] { return w_Idade; }).font = normal;
    col.addLabel(60, 4.5, 17, 4, QStringLiteral("Convênio:"), negrito);
    col.addExpression(77, 4.5, 80, 4, [this] { return m_convenio; }).font = normal;
    col.addLabel(160, 4.5, 23, 4, QStringLiteral("Internado em :"), negrito);
    col.addExpression(183, 4.5, 40, 4, [this] { return m_internado; }).font = normal;

    // The columns: title, group, width (mm) and what the entry prints there.
    struct Coluna {
        // Also the key that links a column to its total below, so renaming a title here without
        // renaming it in totais drops that total from the summary.
        const char* titulo;
        // Neighbouring columns with the same text share one heading; an empty text makes the
        // column stand alone.
        const char* grupo;
        // The widths add up to 226 mm, and the signature takes what is left of the body width.
        // Widening a column narrows the signature.
        double w;
        // Called for each printed entry, after QRBand1BeforePrint has already added that entry to
        // the counters.
        std::function<QString()> valor;
    };
    // The closure stores the bare pointer to the column name, so it must be given string literals
    // or other text that outlives the report.
    const auto v = [ev](const char* c, int d = 0) { return [ev, c, d] { return svValor(ev, c, d); }; };
    // Stores the counter's address rather than its value: the counters are 0 or stale while the
    // bands are being built and get their amounts during the layout.
    const auto n = [](const int* x) { return [x] { return QString::number(*x); }; };
    const std::vector<Coluna> colunas = {
        {"Hora", "", 18, [ev] {
             db::Field* f = ev->active() && !ev->isEmpty() ? ev->findField(QStringLiteral("DATAHORA")) : nullptr;
             return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM hh:mm")) : QString();
         }},
        {"T", "SINAIS VITAIS", 9, v("TEMPERATURA", 1)},
        {"FR", "SINAIS VITAIS", 8, v("FR")},
        {"FC", "SINAIS VITAIS", 8, v("FC")},
        {"PAS", "SINAIS VITAIS", 9, v("PAS")},
        {"PAD", "SINAIS VITAIS", 9, v("PAD")},
        {"PAM", "SINAIS VITAIS", 10, v("PAM", 1)},
        {"PIC", "SINAIS VITAIS", 8, v("PIC")},
        {"SO2", "SINAIS VITAIS", 8, v("SO2")},
        {"GLIC.", "SINAIS VITAIS", 10, v("GLICEMIA")},
        {"DOR", "SINAIS VITAIS", 8, v("DOR")},
        {"VO", "GANHOS", 11, v("VO")},
        {"IV", "GANHOS", 11, v("IV")},
        {"MED", "GANHOS", 11, v("MED")},
        {"SANGUE", "GANHOS", 13, v("SANGUE")},
        {"DIUR", "PERDAS", 11, v("DIURESE")},
        {"HD*", "PERDAS", 11, v("HEMODIALISE")},
        {"GI", "PERDAS", 11, v("GI")},
        {"DRENOS", "PERDAS", 13, [ev] { return QString::number(TFicha_SinaisVitaes::TotalDrenos(*ev)); }},
        {"Balanço", "", 14, [ev] { return QString::number(TFicha_SinaisVitaes::Balanco(*ev)); }},
        {"Acumul.", "", 15, n(&xBalanco)},
    };
    // A child of the column header, so the titles follow it on every page; the previous balance
    // hangs below as a child of this band in turn.
    Band& titulos = col.addChild(9);
    Band& det = r.addBand(BandType::Detail, svMm(18));
    Band& soma = r.addBand(BandType::Summary, 6);
    soma.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    const struct {
        // Must equal a title in colunas exactly, accents included.
        const char* coluna;
        const int* valor;
    } totais[] = {{"VO", &x_VO},          {"IV", &x_IV}, {"MED", &x_Med},       {"SANGUE", &x_Sangue},        {"DIUR", &x_Diur},
                  {"HD*", &x_HD},         {"GI", &x_Gi}, {"DRENOS", &x_Dreno}, {"Balanço", &x_TotalBalanco}};
    double x = 0;
    QString grupo;
    double inicioGrupo = 0;
    // Ends the group that runs up to `fim`: centres its heading over its columns and draws the
    // rule at its right edge in both titles and rows. For the vital signs it is called with 105
    // while inicioGrupo is 18, giving a heading 87 mm wide. A column without a group gets the rule
    // alone.
    const auto fechaGrupo = [&](double fim) {
        if (!grupo.isEmpty()) titulos.addLabel(inicioGrupo, 0, fim - inicioGrupo, 4, grupo, negrito).align = Align::Center;
        titulos.addShape(fim, 0, 0.1, 9, ShapeType::VerticalLine);
        det.addShape(fim, 0, 0.1, svMm(18), ShapeType::VerticalLine);
    };
    for (const Coluna& c : colunas) {
        const QString g = QString::fromUtf8(c.grupo);
        // An empty group always starts anew, so that Balanço and Acumul., both without one, still
        // get a rule between them, at 211 mm.
        if (g != grupo || g.isEmpty()) {
            // The first column has nothing to its left to close.
            if (x > 0) fechaGrupo(x);
            grupo = g;
            // Must follow the closing call, which still needs the start of the previous group.
            inicioGrupo = x;
        }
        const QString t = QString::fromUtf8(c.titulo);
        // Titles without a group sit at 2, halfway down the two heading lines; the others go on
        // the second line, under their group's heading.
        titulos.addLabel(x, g.isEmpty() ? 2 : 4.5, c.w, 4, t, negrito).align = Align::Center;
        det.addExpression(x, 0.3, c.w, 4, c.valor).setFont(normal).align = x > 0 ? Align::Right : Align::Left;
        for (const auto& tot : totais)
            if (t == QString::fromUtf8(tot.coluna)) soma.addExpression(x, 1, c.w, 4, n(tot.valor)).setFont(negrito).align = Align::Right;
        // The caption ends 1 mm before the first totalled column: VO starts at 105, so it runs
        // from 90 to 104.
        if (t == QLatin1String("VO")) soma.addLabel(x - 15, 1, 14, 4, QStringLiteral("Total:"), negrito).align = Align::Right;
        x += c.w;
    }
    // The loop closes a group when the next one starts, so the last column needs this call of its
    // own.
    fechaGrupo(x);
    titulos.addLabel(x, 2, L - x, 4, QStringLiteral("Assinatura"), negrito).align = Align::Center;
    titulos.addShape(0, 8.8, L, 0.2, ShapeType::HorizontalLine);
    // The item belongs to the detail band; the pointer is kept so that each entry can put its
    // author's signature in it. The size is capped by the room left after the columns, with 1 mm
    // free on each side.
    m_assinatura = &det.addImage(x + 1, 0.2, std::min(svMm(183), L - x - 2), svMm(18) - 0.4, QImage());
    m_assinatura->keepAspect = false;
    // Two lines: every drain of an entry at its largest amounts.
    det.addMemo(18, 4.4, x - 18, svMm(44) - 4.6, [this] { return w_Drenos; }).font = normal;
    det.addShape(0, svMm(18) - 0.1, L, 0.1, ShapeType::HorizontalLine);
    // Runs before each row. A false return keeps the row off the sheet, and as it comes before
    // QRBand1BeforePrint, the entry is not counted a second time in the running balance nor put in
    // the period's totals.
    det.beforePrint = [this](Band& b) {
        // Entries before the period only fed the previous balance.
        const QDateTime quando = Evolucao->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
        if (m_inicio.isValid() && quando < m_inicio) return false;
        // Has to come before the height is chosen, as it fills w_Drenos for this entry.
        QRBand1BeforePrint();
        // Drains make the row 44 high, whatever the tall-row setting, so that
        // their line has its room above the medicines line under the row.
        b.height = !w_Drenos.isEmpty() ? svMm(44) : m_alta ? svMm(48) : svMm(18);
        // The same band and items serve every row, so sizes are set again each time; otherwise a
        // row after one with drains would keep its measures.
        m_assinatura->rect.setHeight(b.height - 0.4);
        for (const auto& item : b.items())
            if (item->kind() == ItemKind::Shape) {
                // The cast relies on the kind tested just above. Vertical rules are resized here,
                // and the remaining shape, the horizontal one, is moved to the row's new bottom
                // edge.
                auto* s = static_cast<ShapeItem*>(item.get());
                // The group rules stop above the drains' line, which runs across the columns.
                if (s->shape == ShapeType::VerticalLine) s->rect.setHeight(w_Drenos.isEmpty() ? b.height : 4.4);
                else s->rect.moveTop(b.height - 0.1);
            }
        return true;
    };
    // The medicines on their line, or in as many lines as they take.
    Band& remedios = det.addChild(4);
    // The given 4 mm are just the starting height; a long list of medicines makes the band grow.
    remedios.autoStretch = true;
    remedios.addExpression(18, 0, x - 18, 4, [this] { return w_produtos; }).font = normal;
    remedios.beforePrint = [this](Band&) {
        // Emptied first, since the text is added to piece by piece and would otherwise keep the
        // previous entry's medicines.
        w_produtos.clear();
        db::Query d(SGBD()->Fatura, SGBD()->TransFatura);
        d.setSql(QStringList{QStringLiteral("SELECT INDICE, NUMERO, CODIGOMM, NOME, QUANTIDADE"), QStringLiteral("FROM MEDICAMENTOBALANCO"),
                             QStringLiteral("WHERE NUMERO = :EVOLUCAO ORDER BY INDICE")});
        // The medicines are tied to the entry by its EVOLUCAO key, stored in NUMERO. Two of them,
        // A with 10 and B with 5, print as "A:10ml, B:5ml, ".
        d.setParam(QStringLiteral("EVOLUCAO"), Evolucao->fieldByName(QStringLiteral("EVOLUCAO"))->value());
        d.open();
        for (; !d.eof(); d.next())
            w_produtos += impressoenf::campo(&d, "NOME") + QStringLiteral(":") + impressoenf::campo(&d, "QUANTIDADE") + QStringLiteral("ml, ");
        // A page that begins here carries the balance after this entry.
        m_trazido = xBalanco;
        return true;
    };

    // Under the titles of every page: the balance of the entries before the
    // period on the first, the running balance brought forward on the others.
    Band& anterior = titulos.addChild(5);
    anterior.addLabel(0, 0.5, 40, 4, QStringLiteral("BH Acumulado Anterior:"), negrito);
    // Reads m_trazido rather than xBalanco, because by the time a page breaks xBalanco may already
    // include the entry that moves to the new page.
    anterior.addExpression(40, 0.5, 30, 4, [this] { return svMilhar(m_trazido); }).font = negrito;

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    // m_rodape is read from the parameters at each print, so the choice is made here and not while
    // the bands are built.
    rod.beforePrint = [this](Band&) { return m_rodape; };
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(32, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(64, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addExpression(92, 1, 100, 4, [] { return QStringLiteral("Impressão: ") + impressoenf::campo(DadosUsuarios()->Vendedor, "A_NOME"); })
        .font = pequena;
    rod.addLabel(L - 40, 1, 40, 4, QStringLiteral("Ficha_SinaisVitais"), pequena).align = Align::Right;
}

TFicha_SinaisVitaes::~TFicha_SinaisVitaes() = default;

// Adds the drains of the current entry, each one rounded first; empty ones count 0. Both the
// DRENOS column and the balance use it, so the two agree.
int TFicha_SinaisVitaes::TotalDrenos(db::Query& q)
{
    if (!q.active() || q.isEmpty() || q.recNo() < 0) return 0;
    int t = 0;
    for (const auto& d : kSvDrenos) t += svInteiro(q, d.coluna);
    return t;
}

// Balance of the current entry alone, from its rounded amounts. The running balance, the earlier
// entries' sum and the Balanço column all take it from here, which keeps them consistent.
int TFicha_SinaisVitaes::Balanco(db::Query& q)
{
    if (!q.active() || q.isEmpty() || q.recNo() < 0) return 0;
    // The values go in by position, so their order must match the fields of Entradas, and likewise
    // those of Saidas below.
    const balancohidrico::Entradas e{double(svInteiro(q, "VO")), double(svInteiro(q, "IV")), double(svInteiro(q, "MED")),
                                     double(svInteiro(q, "SANGUE"))};
    const balancohidrico::Saidas sa{double(svInteiro(q, "DIURESE")), double(svInteiro(q, "GI")), double(svInteiro(q, "HEMODIALISE")),
                                    double(TotalDrenos(q))};
    return static_cast<int>(balancohidrico::Balanco(e, sa));
}

// Lists the drains that have a value, in the order of kSvDrenos: 50 in DRENOTORAXD and 10 in DVE
// give "Dreno(s):Torax direito 50, DVE 10, ". The result also decides the row's height, so it must
// be quite empty when there are none.
QString TFicha_SinaisVitaes::Drenos(db::Query& q)
{
    if (!q.active() || q.isEmpty() || q.recNo() < 0) return {};
    QString lista;
    for (const auto& d : kSvDrenos) {
        db::Field* f = q.findField(QLatin1String(d.coluna));
        // Skips null but not 0: a drain recorded with 0 is listed and makes the row taller.
        if (!f || f->isNull()) continue;
        lista += QString::fromUtf8(d.nome) + QString::number(qRound(f->asFloat())) + QStringLiteral(", ");
    }
    return lista.isEmpty() ? QString() : QStringLiteral("Dreno(s):") + lista;
}

// Finds ward and bed at a moment in two steps: the latest bed period begun by that day, then, if
// it began on that very day, a second search that also compares the time. The result is
// "ward,bed".
QString TFicha_SinaisVitaes::leito(const QVariant& cps, const QDateTime& quando) const
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT first 1 I.DATA, I.DATAFIM, I.HORAFIM, I.CODIGOINT, I.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO"),
                         QStringLiteral("FROM INTER4 I"), QStringLiteral("INNER JOIN ALAS alas on (Alas.A_ALA=I.A_ALA)"),
                         QStringLiteral("INNER JOIN Leitos Leitos on (Leitos.LEITO = I.LEITO)"),
                         QStringLiteral("WHERE (I.CODIGOINT = :CODIGOINT) AND I.DATA <= :DATA"), QStringLiteral("ORDER BY DATA DESC, HORA DESC")});
    q.setParam(QStringLiteral("CODIGOINT"), cps);
    q.setParam(QStringLiteral("DATA"), quando.date());
    q.open();
    if (q.isEmpty()) return QStringLiteral("Leito de Observação");
    // A period begun on the entry's day counts only when it began by the entry's time.
    if (q.fieldByName(QStringLiteral("DATA"))->asDateTime().date() == quando.date()) {
        q.close();
        q.setSqlLine(4, QStringLiteral("WHERE (I.CODIGOINT = :CODIGOINT) AND I.DATA = :DATA AND I.HORA <= :HORA"));
        q.setParam(QStringLiteral("CODIGOINT"), cps);
        q.setParam(QStringLiteral("DATA"), quando.date());
        // The seconds are set to 59, so a bed taken in the same minute as the entry counts: for an
        // entry at 14:30:10, one begun at 14:30:45 is accepted.
        q.setParam(QStringLiteral("HORA"), QTime(quando.time().hour(), quando.time().minute(), 59));
        q.open();
        if (q.isEmpty()) return QStringLiteral(",");
    }
    return impressoenf::campo(&q, "ALA") + QStringLiteral(",") + impressoenf::campo(&q, "NOMELEITO");
}

// Fetches a user's signature image, asking the images database once per user and print. A null
// image means none was found, and that answer is kept too, so users without a signature are not
// searched for again on each row.
QImage TFicha_SinaisVitaes::assinatura(int usuario)
{
    if (const auto i = m_rubricas.constFind(usuario); i != m_rubricas.cend()) return i.value();
    QImage img;
    TSGBD* s = SGBD();
    // The images are in a database of their own, which an installation may leave unset; the sheet
    // then prints without signatures.
    if (s->Imagens && !s->Imagens->databaseName().trimmed().isEmpty()) {
        QString medico = impressoenf::campo(DadosUsuarios()->Vendedor, "MEDICO");
        if (medico.isEmpty() || medico == QLatin1String("0")) medico = QStringLiteral("9999999");
        db::Query q(s->Imagens, s->TransImagens);
        q.setSql(QStringList{QStringLiteral("SELECT IMAGEM, NOME, USER1 from IMAGENS"),
                             QStringLiteral("WHERE (TIPO = :TIPO OR TIPO = :TIPO1) AND (NOME = :NOME OR NOME = :NOME1)"),
                             QStringLiteral("ORDER BY CODIGO")});
        q.setParam(QStringLiteral("TIPO"), QStringLiteral("USUARIO") + QString::number(usuario));
        q.setParam(QStringLiteral("TIPO1"), QStringLiteral("medicos") + medico);
        q.setParam(QStringLiteral("NOME"), QStringLiteral("RUBRICA"));
        q.setParam(QStringLiteral("NOME1"), QStringLiteral("ASSINATURA"));
        q.open();
        // Field 0 is IMAGEM, so the SELECT must keep it first. Of several matches the one with the
        // lowest CODIGO is taken, and bytes that Qt cannot read as a picture give a null image.
        if (!q.isEmpty() && !q.field(0)->isNull()) img = QImage::fromData(q.field(0)->value().toByteArray());
    }
    m_rubricas.insert(usuario, img);
    return img;
}

// Prepares a print: clears what the last one left, reads the parameters, the patient and the
// insurer, and sums the entries before the period. It must finish before the layout starts, and
// leaves Evolucao on its first row.
void TFicha_SinaisVitaes::QuickRepBeforePrint()
{
    xBalanco = x_VO = x_HD = x_IV = x_Med = x_Sangue = x_Diur = x_Gi = x_Dreno = x_TotalBalanco = 0;
    w_Leito.clear();
    w_Idade.clear();
    m_convenio.clear();
    m_mae.clear();
    m_internado.clear();
    // Forgetting the images here lets a signature changed since the last print appear on the next
    // one.
    m_rubricas.clear();
    m_alta = LeParametro(QStringLiteral("SinaisVitaisLinhaAlta")).trimmed() == QLatin1String("S");
    m_rodape = LeParametro(QStringLiteral("NaoExibirRodapeEvol")).trimmed() != QLatin1String("S");
    // The start moment in the first 16 characters; none: the whole stay.
    m_inicio = QDateTime();
    // Seconds, when given, are cut off, so a start of 07:30:45 becomes 07:30:00 and takes in the
    // entries of that whole minute.
    const QString inicio = w_DataInicial.left(16).trimmed();
    if (!inicio.isEmpty()) {
        m_inicio = QDateTime::fromString(inicio, QStringLiteral("dd/MM/yyyy hh:mm"));
        // A text that is not a date and time stops the print with an exception instead of being
        // taken for no start, which would list the whole stay.
        if (!m_inicio.isValid()) throw std::invalid_argument((QStringLiteral("'") + inicio + QStringLiteral("' não é uma data e hora válida")).toStdString());
    }
    m_prontuario.clear();
    m_nome.clear();
    m_nasc = QDate();
    // Allows for a caller that has opened the query already; otherwise it opens with the
    // parameters it holds.
    if (!Evolucao->active()) Evolucao->open();
    Evolucao->first();
    // The patient comes from the attendance, so that a period without
    // entries still names whom the sheet is of.
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    a.setSql(QStringLiteral("SELECT C.CODIGOCPS, C.CONVENIO, C.A_DATAFAT, C.CODIGOPAC, P.A_NOME, P.NASC, P.MAE FROM CPS1 C "
                            "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CODIGOCPS"));
    // Taken from the query's own parameter, so it works with no rows, but CODIGOCPS must have been
    // set by then.
    a.setParam(QStringLiteral("CODIGOCPS"), Evolucao->param(QStringLiteral("CODIGOCPS")));
    a.open();
    if (a.eof()) {
        // Needed because m_trazido is not among the counters cleared at the top and would still
        // show the last print's balance.
        m_trazido = 0;
        return;
    }
    m_prontuario = impressoenf::campo(&a, "CODIGOCPS");
    m_nome = impressoenf::campo(&a, "A_NOME");
    m_mae = impressoenf::campo(&a, "MAE");
    if (db::Field* f = a.findField(QStringLiteral("NASC")); f && !f->isNull()) m_nasc = f->asDateTime().date();
    const QDateTime faturado = a.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();
    m_internado = faturado.isValid() ? faturado.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QVariant convenio = a.fieldByName(QStringLiteral("CONVENIO"))->value();
    {
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT A_NOME, EMPRESA FROM CONVENIO WHERE CONVENIO = :C"));
        c.setParam(QStringLiteral("C"), convenio);
        c.open();
        m_convenio = impressoenf::campo(&c, "A_NOME");
        // The insurer's company heads the sheet when it names one.
        const int empresa = impressoenf::campo(&c, "EMPRESA").toInt();
        // Moves the shared company dataset to that row, and the title's expressions then read the
        // name, address and logo from it. Without a company code the row stays as it was.
        if (empresa > 0 && DadosEmpresa()->Empresas->active()) DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {empresa});
    }
    // The age on the first entry's day; without entries, on the period's first day.
    QDate primeira = m_inicio.isValid() ? m_inicio.date() : QDate::currentDate();
    // Here the cursor is still on the first row, which may lie before the period.
    if (!Evolucao->eof()) primeira = Evolucao->fieldByName(QStringLiteral("DATAHORA"))->asDateTime().date();
    if (m_nasc.isValid() && primeira.isValid()) w_Idade = QString::number(core::CalculaIdadeAnos(m_nasc, primeira));
    // The entries before the period make the previous balance; the bed is
    // the one of the period's first entry, or of its start when it has none.
    for (; !Evolucao->eof(); Evolucao->next()) {
        const QDateTime quando = Evolucao->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
        // Stops at the first entry of the period and leaves the cursor there for the bed lookup.
        // Without a start it stops at once and the previous balance is 0.
        if (!m_inicio.isValid() || quando >= m_inicio) break;
        // Seeds the running balance but not x_TotalBalanco. With 200 from before and entries of
        // +100 and -50, Acumul. shows 300 and 250, while the total under Balanço is 50.
        xBalanco += Balanco(*Evolucao);
    }
    const QVariant cps = a.fieldByName(QStringLiteral("CODIGOCPS"))->value();
    // Depends on the cursor's place after the loop, so it must come before the rewind below.
    if (!Evolucao->eof()) w_Leito = leito(cps, Evolucao->fieldByName(QStringLiteral("DATAHORA"))->asDateTime());
    else w_Leito = leito(cps, m_inicio.isValid() ? m_inicio : QDateTime::currentDateTime());
    // Gives the first page its previous balance, as its header shows m_trazido.
    m_trazido = xBalanco;
    Evolucao->first();
}

// Adds the current entry to the counters and loads its drains and signature. It must run exactly
// once per printed entry: a second call would double that entry in the totals.
void TFicha_SinaisVitaes::QRBand1BeforePrint()
{
    db::Query& q = *Evolucao;
    w_Drenos = Drenos(q);
    // A page that begins with this entry carries the balance before it.
    m_trazido = xBalanco;
    // With 500 so far and an entry of +200, m_trazido holds 500 from the line above and xBalanco
    // becomes 700. Were the addition made first, a page starting with this row would count the
    // entry twice, in its header and in the row.
    const int balanco = Balanco(q);
    xBalanco += balanco;
    x_VO += svInteiro(q, "VO");
    x_HD += svInteiro(q, "HEMODIALISE");
    x_IV += svInteiro(q, "IV");
    x_Med += svInteiro(q, "MED");
    x_Sangue += svInteiro(q, "SANGUE");
    x_Diur += svInteiro(q, "DIURESE");
    x_Gi += svInteiro(q, "GI");
    x_Dreno += TotalDrenos(q);
    x_TotalBalanco += balanco;
    m_assinatura->image = assinatura(svInteiro(q, "USER1"));
    // Set on every row, so that an author without a signature leaves the cell empty and the next
    // one with a signature shows again.
    m_assinatura->visible = !m_assinatura->image.isNull();
}

// Prints the given attendance up to w_DataFinal, or returns an empty document when it has no
// entries by then. Entries before the period count as entries here, so a sheet with a previous
// balance and no rows is possible.
report::Document TFicha_SinaisVitaes::Documento(int codigocps)
{
    Evolucao->close();
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigocps);
    // The end may be written with or without seconds. It is inclusive, and without seconds it
    // means the start of the minute: 14:30 is 14:30:00.
    QDateTime fim = QDateTime::fromString(w_DataFinal.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!fim.isValid()) fim = QDateTime::fromString(w_DataFinal.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    // No end (an attendance not discharged): every entry so far.
    if (!fim.isValid()) fim = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    Evolucao->setParam(QStringLiteral("DATAFINAL"), fim);
    Evolucao->open();
    // The record prints the sheet only for an attendance with entries.
    if (Evolucao->isEmpty()) {
        Evolucao->close();
        return {};
    }
    return Documento();
}

// Lays out the sheet with the parameters Evolucao already has. Unlike the other form it does not
// check for rows, so an empty period still gives a sheet with the patient's data.
report::Document TFicha_SinaisVitaes::Documento()
{
    // Called explicitly and before the layout, since the header of the first page already needs
    // the patient, the bed and the previous balance.
    QuickRepBeforePrint();
    report::Document doc = m_relatorio->layout();
    // Closed so that the next print opens it again and sees entries written in the meantime.
    Evolucao->close();
    return doc;
}
