/*
 * Prints the audit statement of one attendance: its charged procedures and materials over a
 * period, grouped by treatment and by class of service, with a blank box per line for the auditor.
 * The constructor creates two linked queries and lays out the bands once; Prepara then sets the
 * SQL, the parameters and the period, and Documento reopens the data and runs the layout, so
 * Prepara has to come before Documento. The bands hold lambdas that read the current row while the
 * report runs. Running totals live in members shared by the bands: headers clear them, the detail
 * band adds to them and footers print them.
 */
#include "billing_reports/xFichaContaGeral.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

#include "billing_reports/Impressos.h"
#include "billing_reports/OpcoesConta.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

// Whole quantities print without decimals and the others with two: 3 gives "3", 2.5 gives "2.50".
QString contaGeralQtd(double q)
{
    return QString::number(q, 'f', q == static_cast<qint64>(q) ? 0 : 2);
}

}  // namespace

// Names the class of a row from the first letter of its service type, unless the material class is
// a known one, which then wins. "E" gives the laboratory name, an empty type with "72140011" gives
// "Medicamento". When neither is known the result is empty. The text serves as group key as well
// as heading, so giving two codes the same name merges their neighbouring rows.
QString TFicha_ContaGeral::Classe(const QString& tipoServico, const QString& classeMatMed)
{
    static const QHash<QChar, QString> porTipo{
        {QLatin1Char('A'), QStringLiteral("Aparelhos Especiais")}, {QLatin1Char('B'), QStringLiteral("Consultas")},
        {QLatin1Char('C'), QStringLiteral("Procedimentos Especiais")}, {QLatin1Char('D'), QStringLiteral("Diarias")},
        {QLatin1Char('E'), QStringLiteral("Exame Laboratório")}, {QLatin1Char('G'), QStringLiteral("Gasoterapia")},
        {QLatin1Char('H'), QStringLiteral("Honorário Médico")}, {QLatin1Char('M'), QStringLiteral("Mamografia")},
        {QLatin1Char('N'), QStringLiteral("Nebulização")}, {QLatin1Char('O'), QStringLiteral("Hemoterapia")},
        {QLatin1Char('P'), QStringLiteral("Exames Especiais")}, {QLatin1Char('Q'), QStringLiteral("Tomografia/Ressonância")},
        {QLatin1Char('R'), QStringLiteral("Raios-X")}, {QLatin1Char('S'), QStringLiteral("Fisioterapia")},
        {QLatin1Char('T'), QStringLiteral("Taxas")}, {QLatin1Char('U'), QStringLiteral("Ultrassom")},
        {QLatin1Char('V'), QStringLiteral("Avaliações Assistenciais")}, {QLatin1Char('X'), QStringLiteral("Pacote")}};
    static const QHash<QString, QString> porClasse{
        {QStringLiteral("72140011"), QStringLiteral("Medicamento")}, {QStringLiteral("72140046"), QStringLiteral("Material")},
        {QStringLiteral("72000000"), QStringLiteral("Mat. Especial")}, {QStringLiteral("72000001"), QStringLiteral("Contraste")},
        {QStringLiteral("72000002"), QStringLiteral("Med. Especial")}, {QStringLiteral("72000008"), QStringLiteral("Ortese/Protese")},
        {QStringLiteral("72000009"), QStringLiteral("Sintese/Especial")}};
    QString c = tipoServico.isEmpty() ? QString() : porTipo.value(tipoServico.at(0));
    // An unlisted material class leaves the name found by type in place instead of blanking it.
    if (porClasse.contains(classeMatMed)) c = porClasse.value(classeMatMed);
    return c;
}

TFicha_ContaGeral::TFicha_ContaGeral(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    TSGBD* s = SGBD();
    CPS = new db::Query(s->Fatura, s->TransFatura, this);
    Inter2 = new db::Query(s->Fatura, s->TransFatura, this);
    m_fonte = new db::DataSource(CPS, this);
    // Inter2 follows the current row of CPS through this link. That is where :TRATAMENTO gets its
    // value, as Prepara sets only :CODIGOCPS; without the link the treatment header would have no
    // row to match.
    Inter2->setMasterSource(m_fonte);
    Inter2->setSql(QStringList{
        QStringLiteral("select tratamento.tratamento, tratamento.nome, inter2.a_data, inter2.a_hora, inter2.a_datafim, "
                       "inter2.a_horafim, inter2.tipoguia, inter2.a_via from inter2"),
        QStringLiteral("inner join tratamento on (tratamento.tratamento = inter2.tratamento)"),
        QStringLiteral(" where inter2.tratamento = :TRATAMENTO and inter2.codigoint = :CODIGOCPS")});
    // Comes last because the layout hands the CPS pointer to the report, so the query has to exist
    // by then.
    monta();
}

// Defined here, where Report.h is included, so that the unique_ptr deletes a complete type.
TFicha_ContaGeral::~TFicha_ContaGeral() = default;

// Sets up both queries without opening them. In the union, material rows carry 'M' in cpsdhe,
// which sends their code to matmed and keeps it away from servicos. The value of inter32 is per
// unit and is multiplied by the quantity, so both halves yield row totals. Two rows of quantity 1
// and value 10 that agree in all grouped columns, the professional included, give one line of
// quantity 2 and value 20. The filter on quantity also keeps the division for unitario away from
// zero.
void TFicha_ContaGeral::Prepara(int atendimento, const QList<int>& tratamentos, const QDate& de, const QDate& ate)
{
    // Kept for the period box of the page header, which is filled at layout time.
    inicio = de;
    fim = ate;
    CPS->close();
    CPS->clearParams();
    Inter2->close();
    Inter2->clearParams();
    // Procedures and materials of the attendance as one list; equal items of
    // one day at one unit value make one line.
    CPS->setSql(QStringList{
        QStringLiteral("select cps.tratamento, cps.a_medicos, medicos.a_nome, cps.codigoserv, cps.codigoamb, cps.cpsdhe, cps.data, "
                       "matmed.a_nome matmed, servicos.a_nome servicos, servicos.a_tipo, matmed.a_codamb, "
                       "cast(cps.valor/cps.quantidade as numeric(15,2)) unitario, sum(cps.quantidade) qtde, sum(cps.valor) valor from"),
        QStringLiteral("(select tratamento, a_medicos, codigoserv, codigoamb, coalesce(dhe, ' ') cpsdhe, a_data data, quantidade, "
                       "valor, cobrar from inter3 where codigoint = :atendimento"),
        QStringLiteral(" union all select tratamento, a_medicos, codigomm, cast(codigomm as varchar(8)), 'M', a_data, quantidade, "
                       "quantidade * valor, cobrar from inter32 where codigoint = :atendimento) cps"),
        QStringLiteral("left join matmed on (matmed.codigomm = cps.codigoserv and cps.cpsdhe = 'M')"),
        QStringLiteral("left join servicos on (servicos.codigoserv = cps.codigoserv and cps.cpsdhe <> 'M') left join medicos on "
                       "(medicos.a_medicos = cps.a_medicos)"),
        QStringLiteral("where cps.tratamento in ") + conta::listaChaves(*CPS, tratamentos, QStringLiteral("T")) +
            QStringLiteral(" and data between :inicio and :fim and (cobrar = 'S' or cobrar is null) and (cps.quantidade > 0)"),
        QStringLiteral("group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12"),
        QStringLiteral("order by cps.tratamento, servicos.a_tipo, matmed.a_codamb, servicos.a_nome, matmed.a_nome,cps.data")});
    CPS->setParam(QStringLiteral("atendimento"), atendimento);
    // Both ends are bound at midnight and between includes them, so a row stamped 31/01 00:00
    // belongs to a period ending on 31/01.
    CPS->setParam(QStringLiteral("inicio"), QDateTime(de, QTime(0, 0)));
    CPS->setParam(QStringLiteral("fim"), QDateTime(ate, QTime(0, 0)));
    Inter2->setParam(QStringLiteral("CODIGOCPS"), atendimento);
}

// Can be called again after the same Prepara: closing and reopening the queries reads the data
// anew. CPS opens before Inter2, which needs a current master row to find its treatment.
report::Document TFicha_ContaGeral::Documento()
{
    m_classe = m_classeQtd = m_trat = m_tratQtd = m_geral = m_geralQtd = 0;
    impresso::fixaPaciente();
    CPS->close();
    CPS->open();
    Inter2->close();
    Inter2->open();
    return m_relatorio->layout();
}

// Runs once per object. Nothing is read from the rows here: the lambdas do that during layout, so
// they see the period and data of the latest Prepara. They capture this, and the report that holds
// them is a member of the same object.
void TFicha_ContaGeral::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Conta Auditoria");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(CPS);
    // With margins of 10 on each side A4 leaves 190, so the last column, which starts at 174, is
    // 16 wide. Boxes that reach the right edge are measured from L.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // This pointer is taken once, when the form is built, and kept by the header lambdas, whereas
    // the insurer, company and patient queries are looked up each time a box prints.
    db::Query* cps1 = DadosAtendimento()->CPS1;

    Band& cab = impresso::cabecalho(r, QStringLiteral("CONTA DE SERVIÇOS MÉDICOS / HOSPITALARES - AUDITORIA"));
    // The boxes end at 39 and the rule stands at 40, which leaves 4 of air before the column
    // titles. Another row of boxes needs more height.
    cab.height = 44;
    const auto caixa = [&cab, normal](double x, double y, double w, std::function<QString()> f) {
        // Five millimetres: a line too long for its box takes two at the smallest font.
        cab.addExpression(x, y, w, 5, std::move(f)).font = normal;
    };
    caixa(0, 24, 95, [] {
        return QStringLiteral("Convênio: ") + campo(DadosConvenios()->Convenio, "CONVENIO") + QStringLiteral(" - ") + campo(DadosConvenios()->Convenio, "A_NOME");
    });
    caixa(95, 24, L - 95, [] {
        return QStringLiteral("Prestador: ") + campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL") + QStringLiteral("  CNPJ(MF): ") +
               campo(DadosEmpresa()->Empresas, "CNPJ");
    });
    caixa(0, 29, 60, [cps1] { return QStringLiteral("Nº do Documento: ") + campo(cps1, "CODIGOCPS"); });
    caixa(60, 29, L - 60, [cps1] {
        QString t = QStringLiteral("Entrada/Saída: ") + impresso::data(cps1, "A_DATAFAT");
        // Without a discharge date the box ends after the entry date, with no dangling "até".
        if (const QString s = impresso::data(cps1, "DATASAIDA"); !s.isEmpty()) t += QStringLiteral(" até ") + s;
        return t;
    });
    caixa(0, 34, 95, [cps1] {
        return QStringLiteral("Paciente: ") + campo(cps1, "CODIGOPAC") + QStringLiteral(" - ") + campo(DadosPacientes()->Paciente, "A_NOME");
    });
    caixa(95, 34, 50, [cps1] { return QStringLiteral("Identificação: ") + campo(cps1, "MATRICULA"); });
    caixa(145, 34, L - 145, [this] {
        return QStringLiteral("Período: ") + inicio.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" até ") +
               fim.toString(QStringLiteral("dd/MM/yy"));
    });
    cab.addShape(0, 40, L, 0.3, ShapeType::HorizontalLine);

    // A band of height 0 that prints nothing: it is there for its hook, which clears the totals
    // whenever the bands start over.
    r.addBand(BandType::Title, 0).beforePrint = [this](Band&) {
        m_classe = m_classeQtd = m_trat = m_tratQtd = m_geral = m_geralQtd = 0;
        return true;
    };
    Band& col = r.addBand(BandType::ColumnHeader, 6);
    col.addLabel(0, 1, 16, 4.5, QStringLiteral("Data"), negrito);
    col.addLabel(16, 1, 12, 4.5, QStringLiteral("Qtde"), negrito);
    col.addLabel(30, 1, 100, 4.5, QStringLiteral("Descrição do Proceidmento/Serviço/Mat-Med"), negrito);
    col.addLabel(130, 1, 20, 4.5, QStringLiteral("Unitário"), negrito).align = Align::Right;
    col.addLabel(150, 1, 22, 4.5, QStringLiteral("Total"), negrito).align = Align::Right;
    col.addLabel(174, 1, L - 174, 4.5, QStringLiteral("Auditoria"), negrito);

    Band& trat = r.addGroupHeader(7, QStringLiteral("TRATAMENTO"));
    // Only the treatment totals restart here; the grand total has to run on across treatments.
    trat.beforePrint = [this](Band&) {
        m_trat = m_tratQtd = 0;
        return true;
    };
    // Reads Inter2, which stands on the treatment of the current CPS row. A tipoguia of "2" with
    // a_via "1" prints "Apto 70%"; codes other than those tested fall to "Enf." and "100%".
    trat.addExpression(0, 1, L, 5, [this] {
            const QString guia = campo(Inter2, "TIPOGUIA");
            const QString via = campo(Inter2, "A_VIA");
            return QStringLiteral("Guia: ") +
                   (guia == QStringLiteral("2") ? QStringLiteral("Apto") : guia == QStringLiteral("+") ? QStringLiteral("UTI") : QStringLiteral("Enf.")) +
                   QLatin1Char(' ') +
                   (via == QStringLiteral("1") ? QStringLiteral("70%") : via == QStringLiteral("2") ? QStringLiteral("50%") : QStringLiteral("100%")) +
                   QStringLiteral("   ") + campo(Inter2, "TRATAMENTO") + QStringLiteral(" - ") + campo(Inter2, "NOME") +
                   QStringLiteral("   Data: ") + impresso::data(Inter2, "A_DATA") + QLatin1Char(' ') +
                   impresso::data(Inter2, "A_HORA", "hh:mm") + QStringLiteral(" até ") + impresso::data(Inter2, "A_DATAFIM") +
                   QLatin1Char(' ') + impresso::data(Inter2, "A_HORAFIM", "hh:mm");
        }).font = negrito;
    // One lambda supplies both the group key and the heading, so the two cannot disagree. Grouping
    // only compares neighbouring rows, and the query therefore sorts by a_tipo and a_codamb inside
    // each treatment; changing that order would break a class into several groups.
    const auto tipo = [this] { return QVariant(Classe(campo(CPS, "A_TIPO"), campo(CPS, "A_CODAMB"))); };
    Band& classe = r.addGroupHeader(5, tipo);
    classe.beforePrint = [this](Band&) {
        m_classe = m_classeQtd = 0;
        return true;
    };
    classe.addExpression(4, 0.5, 120, 4.5, [tipo] { return tipo().toString(); }).font = negrito;

    Band& det = r.addBand(BandType::Detail, 4.5);
    // A long description takes more lines; the row grows under it.
    det.autoStretch = true;
    // The only place where totals grow. Each row is added to all three levels before it prints, so
    // the footers find their sums ready. Adding inside a print expression instead would tie the
    // sums to how often that expression is evaluated.
    det.beforePrint = [this](Band&) {
        const double v = numero(CPS, "VALOR"), q = numero(CPS, "QTDE");
        m_classe += v;
        m_classeQtd += q;
        m_trat += v;
        m_tratQtd += q;
        m_geral += v;
        m_geralQtd += q;
        return true;
    };
    det.addExpression(0, 0, 16, 4, [this] { return impresso::data(CPS, "DATA"); }).font = normal;
    Item& q = det.addExpression(16, 0, 10, 4, [this] { return contaGeralQtd(numero(CPS, "QTDE")); });
    q.font = normal;
    q.align = Align::Right;
    // A row has either a material name or a service name, and the material is tried first. The
    // professional follows only for types "H" and "V"; material rows join no service, so they
    // carry no type and show no name.
    det.addExpression(30, 0, 100, 4, [this] {
           QString d = campo(CPS, "MATMED");
           if (d.isEmpty()) d = campo(CPS, "SERVICOS");
           const QString t = campo(CPS, "A_TIPO");
           if (t == QStringLiteral("H") || t == QStringLiteral("V")) d += QStringLiteral(" (") + campo(CPS, "A_NOME") + QLatin1Char(')');
           return d;
       }).font = normal;
    // Derived from the joined line, 20.00 over 2 giving 10.00, and left blank if the quantity is
    // not positive.
    Item& u = det.addExpression(130, 0, 20, 4, [this] {
        const double qt = numero(CPS, "QTDE");
        return qt > 0 ? moeda(numero(CPS, "VALOR") / qt) : QString();
    });
    u.font = normal;
    u.align = Align::Right;
    Item& v = det.addExpression(150, 0, 22, 4, [this] { return moeda(numero(CPS, "VALOR")); });
    v.font = normal;
    v.align = Align::Right;
    det.addLabel(176, 0, L - 176, 4, QStringLiteral("[         ]"), normal);

    // A class of one line needs no subtotal.
    Band& rodClasse = r.addGroupFooter(classe, 5);
    // Compares the class total with the last row's value: a single line of 50 gives 0 and the
    // footer is skipped, while 50 and 30 give 80 - 30 = 50 and it prints. The margin of 0.004,
    // under half a cent, absorbs floating-point residue. The test relies on CPS still standing on
    // the group's last row.
    rodClasse.beforePrint = [this](Band&) { return qAbs(m_classe - numero(CPS, "VALOR")) > 0.004; };
    rodClasse.addExpression(30, 0.5, 100, 4, [this] {
                 const QString t = QStringLiteral("Total do Grupo: ") + contaGeralQtd(m_classeQtd);
                 return t;
             }).font = negrito;
    Item& vc = rodClasse.addExpression(150, 0.5, 22, 4, [this] { return moeda(m_classe); });
    vc.font = negrito;
    vc.align = Align::Right;

    // Has no hook of its own, so a treatment shows its total even when it holds a single line.
    Band& rodTrat = r.addGroupFooter(trat, 7);
    rodTrat.addExpression(30, 1, 100, 4.5, [this] { return QStringLiteral("Total do Tratamento: ") + contaGeralQtd(m_tratQtd); }).font = negrito;
    Item& vt = rodTrat.addExpression(150, 1, 22, 4.5, [this] { return moeda(m_trat); });
    vt.font = negrito;
    vt.align = Align::Right;

    // m_geral is cleared only at the start of a run, so by now it covers every detail row printed.
    Band& sum = r.addBand(BandType::Summary, 14);
    sum.addExpression(30, 1, 100, 5, [this] { return QStringLiteral("Total Geral: ") + contaGeralQtd(m_geralQtd); }).font = negrito;
    Item& vg = sum.addExpression(150, 1, 22, 5, [this] { return moeda(m_geral); });
    vg.font = negrito;
    vg.align = Align::Right;
    // Page number, time and user belong to the summary band, so they appear once at the end of the
    // report and not at the foot of each page.
    sum.addSystemData(0, 7, 40, 4.5, SystemData::PageNumber, QStringLiteral("Página %1")).font = normal;
    sum.addSystemData(40, 7, 50, 4.5, SystemData::DateTime, QStringLiteral("dd/MM/yyyy hh:mm")).font = normal;
    sum.addExpression(90, 7, 90, 4.5, [] { return campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = normal;
}
