#include "billing_reports/Ficha_Interna2.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

#include "billing_reports/Impressos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/db/DataSet.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

const QStringList& interna2SqlPartes()
{
    static const QStringList sql{
        QStringLiteral("SELECT Inter2.INTER2NO, Inter2.CODIGOINT, Inter2.TRATAMENTO, Inter2.CONVENIO, Inter2.A_VIA,"),
        QStringLiteral("Inter2.A_DATA, Inter2.A_HORA, Inter2.A_DATAFIM, Inter2.A_HORAFIM, Inter2.TIPOGUIA, Inter2.PARCELA,"),
        QStringLiteral("Tratamento.NOME"),
        QStringLiteral("FROM INTER2 Inter2"),
        QStringLiteral("INNER JOIN TRATAMENTO Tratamento ON (Inter2.TRATAMENTO = Tratamento.TRATAMENTO)"),
        QString(),
        QStringLiteral("WHERE CODIGOINT=0"),   // the key line, written by Prepara
        QStringLiteral("ORDER BY Inter2.A_DATA, Inter2.A_HORA, Inter2.INTER2NO")};
    return sql;
}

}  // namespace

TFicha_Interna2::TFicha_Interna2(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    TSGBD* s = SGBD();
    Inter2 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter3 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter32 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter4 = new db::Query(s->Fatura, s->TransFatura, this);
    m_fonte = new db::DataSource(Inter2, this);
    Inter3->setMasterSource(m_fonte);
    Inter32->setMasterSource(m_fonte);
    Inter4->setMasterSource(m_fonte);
    Inter2->setSql(interna2SqlPartes());
    Inter4->setSql(QStringList{
        QStringLiteral("SELECT Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Inter4.LEITO, Alas.A_NOME"),
        QStringLiteral("FROM INTER4 Inter4 LEFT JOIN ALAS Alas ON (Alas.A_ALA = Inter4.A_ALA)"),
        QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOINT"), QStringLiteral("ORDER BY Inter4.DATA, Inter4.HORA")});
    monta();
}

TFicha_Interna2::~TFicha_Interna2() = default;

void TFicha_Interna2::Prepara(const OpcoesConta& o)
{
    m_opcoes = o;
    for (db::Query* q : {Inter4, Inter32, Inter3, Inter2}) {
        q->close();
        q->clearParams();
    }
    // The marked parts of the attendance, by key.
    Inter2->setSqlLine(6, QStringLiteral("WHERE CODIGOINT=:ATENDIMENTO AND INTER2NO IN ") +
                              conta::listaChaves(*Inter2, o.partes));
    Inter2->setParam(QStringLiteral("ATENDIMENTO"), o.atendimento);
    impresso::fixaPaciente();

    QStringList p{
        QStringLiteral("SELECT Inter3.INTER3NO, Inter3.CODIGOINT, Inter3.TRATAMENTO, Inter3.A_DATA, Inter3.A_HORA, Inter3.HORAFINAL,"),
        QStringLiteral("Inter3.CODIGOAMB, Inter3.GRAUPARTICIPACAO,Inter3.CODIGOAMB1, Inter3.QUANTIDADE, Inter3.DHE, Inter3.A_MEDICOS, "
                       "Inter3.PORTE, Inter3.TECNICA,"),
        QStringLiteral("Inter3.VALOR, Inter3.CUSTO, Inter3.CODIGOSERV, Inter3.CODESP, Servicos.A_NOME, Servicos.TABELA, "
                       "Servicos.A_TIPO, Servicos.APELIDO, Servicos.PACOTE1, Servicos.ORDEM, Medicos.ESPECIAL, "
                       "Medicos.A_NOME AS NOMEMEDICO"),
        QStringLiteral("FROM INTER3 Inter3"),
        QStringLiteral("INNER JOIN SERVICOS Servicos ON (Inter3.CODIGOSERV=Servicos.CODIGOSERV)"),
        QStringLiteral("INNER JOIN MEDICOS  Medicos ON  (Inter3.A_MEDICOS=Medicos.A_MEDICOS)"),
        QStringLiteral("WHERE Inter3.CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO")};
    p << conta::linhasClasses(o.classesDesmarcadas);
    if (const QString c = conta::condicaoCobranca(QStringLiteral("Inter3"), o.cobranca, UsoCobranca::Conta); !c.isEmpty()) p << c;
    if (!o.tudo) p << conta::linhaPeriodo(QStringLiteral("Inter3"));
    if (o.unidadeNegocio > 0) p << QStringLiteral(" and Inter3.UnidadeNegocio = :UNIDADE");
    p << QStringLiteral("ORDER BY Servicos.ORDEM, Servicos.A_NOME, Medicos.ESPECIAL, Inter3.A_MEDICOS, Inter3.DHE") << QStringLiteral("ASC");
    Inter3->setSql(p);

    // The code printed for a product is the insurer's own code when it has one.
    QStringList m{
        QStringLiteral("SELECT I32.INTER3NO, I32.CODIGOINT, I32.NF, I32.TRATAMENTO, I32.A_DATA, I32.A_HORA, "),
        QStringLiteral("I32.CODIGOMM, I32.QUANTIDADE, I32.VALOR, I32.CODIGO, I32.TOTAL, I32.CUSTO, M.CODIGOMM AS CODIGOMM1,"),
        QStringLiteral("M.A_NOME, COALESCE(NULLIF((select first 1 c.codigoconv from matmedconv c where c.codigomm = m.codigomm "
                       "and c.convenio = i2.convenio), ''), m.a_codamb) AS A_CODAMB, M.A_LABO, I32.LIQUIDO, M.APRESENTA, "
                       "M.BRASINDICE AS BRASINDICE2, M.SIMPRO"),
        QStringLiteral("FROM INTER32 I32"),
        QStringLiteral("inner join inter2 I2 on (i2.codigoint=i32.codigoint and i2.tratamento=i32.tratamento)"),
        QStringLiteral("INNER JOIN MATMED M ON (M.CODIGOMM=I32.CODIGOMM)"),
        QStringLiteral("WHERE I32.CODIGOINT = :CODIGOINT AND I32.TRATAMENTO=:TRATAMENTO")};
    if (const QString c = conta::condicaoCobranca(QStringLiteral("I32"), o.cobranca, UsoCobranca::Conta); !c.isEmpty()) m << c;
    if (!o.tudo) m << conta::linhaPeriodo(QStringLiteral("I32"));
    if (o.unidadeNegocio > 0) m << QStringLiteral(" and I32.UnidadeNegocio = :UNIDADE");
    m << QStringLiteral("ORDER BY 15, M.A_NOME");
    Inter32->setSql(m);

    for (db::Query* q : {Inter3, Inter32}) {
        if (!o.tudo) conta::ligaPeriodo(*q, o);
        if (o.unidadeNegocio > 0) q->setParam(QStringLiteral("UNIDADE"), o.unidadeNegocio);
    }
}

report::Document TFicha_Interna2::Documento()
{
    m_totalGeralProc = m_totalGeralMat = m_custoGeral = 0;
    Inter2->close();
    Inter2->open();
    report::Document doc = m_relatorio->layout();
    return doc;
}

void TFicha_Interna2::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Conta Hospitalar");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(Inter2);
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    db::Query* cps = DadosAtendimento()->CPS1;

    impresso::cabecalho(r, QStringLiteral("CONTA HOSPITALAR"));

    Band& topo = r.addBand(BandType::Title, 22);
    // Every layout (preview, printer, PDF) counts its totals anew.
    topo.beforePrint = [this](Band&) {
        m_totalGeralProc = m_totalGeralMat = m_custoGeral = 0;
        return true;
    };
    const auto linha = [&topo, normal](double x, double y, double w, std::function<QString()> texto) {
        topo.addExpression(x, y, w, 4.5, std::move(texto)).font = normal;
    };
    linha(0, 0, 70, [cps] { return QStringLiteral("Atendimento: ") + campo(cps, "CODIGOCPS"); });
    linha(70, 0, 60, [cps] { return QStringLiteral("Entrada: ") + impresso::data(cps, "A_DATAFAT", "dd/MM/yyyy"); });
    linha(130, 0, L - 130, [cps] { return QStringLiteral("Saída: ") + impresso::data(cps, "DATASAIDA", "dd/MM/yyyy"); });
    linha(0, 5, 130, [] { return QStringLiteral("Paciente: ") + campo(DadosPacientes()->Paciente, "A_NOME"); });
    linha(130, 5, L - 130, [cps] { return QStringLiteral("Matrícula: ") + campo(cps, "MATRICULA"); });
    linha(0, 10, 130, [] { return QStringLiteral("Convênio: ") + campo(DadosConvenios()->Convenio, "A_NOME"); });
    linha(130, 10, L - 130, [this] { return w_TipoAtend; });
    linha(0, 15, 70, [this] { return QStringLiteral("Período: ") + w_Datax1 + QStringLiteral(" a ") + w_Datax2; });
    linha(70, 15, 20, [this] { return w_TpConta; });
    linha(92, 15, 35, [this] { return w_Condensa; });
    linha(128, 15, 35, [this] { return w_Condensa1; });
    linha(164, 15, 14, [this] { return w_TPPacote; });
    linha(178, 15, L - 178, [this] { return w_Custo2; });
    topo.addShape(0, 21, L, 0.3, ShapeType::HorizontalLine);

    // One account part: its treatment and period.
    Band& parte = r.addBand(BandType::Detail, 8);
    parte.beforePrint = [this](Band&) {
        m_totalProc = m_totalMat = m_totalHon = m_custo = 0;
        return true;
    };
    parte.addExpression(0, 1, 120, 5, [this] {
             return campo(Inter2, "TRATAMENTO") + QStringLiteral(" - ") + campo(Inter2, "NOME");
         }).font = negrito;
    parte.addExpression(120, 1, L - 120, 5, [this] {
             return impresso::data(Inter2, "A_DATA") + QLatin1Char(' ') + impresso::data(Inter2, "A_HORA", "hh:mm") +
                    QStringLiteral(" até ") + impresso::data(Inter2, "A_DATAFIM") + QLatin1Char(' ') +
                    impresso::data(Inter2, "A_HORAFIM", "hh:mm");
         }).font = normal;

    // The transfer band and the bed periods.
    Band& leitos = r.addSubDetail(5, Inter4);
    leitos.beforePrint = [this](Band&) { return transferencia; };
    leitos.addExpression(10, 0, L - 10, 4.5, [this] {
              return impresso::data(Inter4, "DATA") + QLatin1Char(' ') + impresso::data(Inter4, "HORA", "hh:mm") +
                     QStringLiteral(" - ") + impresso::data(Inter4, "DATAFIM") + QLatin1Char(' ') +
                     impresso::data(Inter4, "HORAFIM", "hh:mm") + QStringLiteral("  Leito ") + campo(Inter4, "LEITO") +
                     QLatin1Char(' ') + campo(Inter4, "A_NOME");
          }).font = normal;
    Band& QRBand1 = r.addSubDetailHeader(leitos, 6);
    QRBand1.beforePrint = [this](Band&) { return transferencia; };
    QRBand1.addLabel(0, 1, L, 4.5, QStringLiteral("Síntese de Transferência"), negrito);

    // Procedures.
    Band& proc = r.addSubDetail(4.5, Inter3);
    // A long description takes more lines; the row grows under it.
    proc.autoStretch = true;
    proc.beforePrint = [this](Band&) {
        const double v = numero(Inter3, "VALOR");
        m_totalProc += v;
        if (campo(Inter3, "A_TIPO") == QStringLiteral("H")) m_totalHon += v;
        m_custo += numero(Inter3, "CUSTO");
        return true;
    };
    proc.addExpression(0, 0, 16, 4, [this] { return imprimeData ? impresso::data(Inter3, "A_DATA") : QString(); }).font = normal;
    proc.addExpression(17, 0, 18, 4, [this] { return campo(Inter3, "CODIGOAMB"); }).font = normal;
    proc.addExpression(36, 0, 96, 4, [this] {
            QString d = campo(Inter3, "A_NOME");
            if (m_opcoes.nomeMedico) d += QStringLiteral(" (") + campo(Inter3, "NOMEMEDICO") + QLatin1Char(')');
            return d;
        }).font = normal;
    proc.addExpression(133, 0, 8, 4, [this] { return auditoria ? QString() : campo(Inter3, "DHE"); }).font = normal;
    Item& qtd = proc.addExpression(141, 0, 10, 4, [this] { return campo(Inter3, "QUANTIDADE"); });
    qtd.font = normal;
    qtd.align = Align::Right;
    Item& unit = proc.addExpression(152, 0, 18, 4, [this] {
        const double q = numero(Inter3, "QUANTIDADE");
        return auditoria || q <= 0 ? QString() : moeda(numero(Inter3, "VALOR") / q);
    });
    unit.font = normal;
    unit.align = Align::Right;
    Item& tot = proc.addExpression(170, 0, L - 170, 4, [this] { return moeda(numero(Inter3, "VALOR")); });
    tot.font = normal;
    tot.align = Align::Right;

    Band& ChildBand1 = r.addSubDetailHeader(proc, 9);
    ChildBand1.addExpression(0, 1, 16, 4, [this] { return imprimeData ? QStringLiteral("Data de") : QString(); }).font = negrito;
    ChildBand1.addExpression(0, 4.5, 16, 4, [this] { return imprimeData ? QStringLiteral("Realização") : QString(); }).font = negrito;
    ChildBand1.addLabel(17, 4.5, 18, 4.5, QStringLiteral("Código"), negrito);
    ChildBand1.addExpression(36, 4.5, 96, 4.5, [this] { return auditoria ? QStringLiteral("Procedimentos") : QStringLiteral("Procedimentos / Honorários / Taxas"); }).font = negrito;
    ChildBand1.addExpression(133, 4.5, 8, 4.5, [this] { return auditoria ? QString() : QStringLiteral("DHE"); }).font = negrito;
    ChildBand1.addLabel(141, 4.5, 10, 4.5, QStringLiteral("Qtde"), negrito);
    ChildBand1.addExpression(152, 4.5, 18, 4.5, [this] { return auditoria ? QString() : QStringLiteral("Unitário"); }).font = negrito;
    ChildBand1.addLabel(170, 4.5, L - 170, 4.5, QStringLiteral("Total"), negrito).align = Align::Right;

    Band& SumarioHonorario = r.addSubDetailFooter(proc, 10);
    SumarioHonorario.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine);
    SumarioHonorario.addExpression(36, 1, 100, 4, [this] {
                        return auditoria ? QString() : QStringLiteral("Honorários: ") + moeda(m_totalHon);
                    }).font = normal;
    SumarioHonorario.addLabel(120, 5, 50, 4, QStringLiteral("Total Procedimentos:"), negrito);
    Item& tp = SumarioHonorario.addExpression(170, 5, L - 170, 4, [this] { return moeda(m_totalProc); });
    tp.font = negrito;
    tp.align = Align::Right;

    // Materials and medicines.
    Band& SubDetMatMed = r.addSubDetail(4.5, Inter32);
    SubDetMatMed.autoStretch = true;
    SubDetMatMed.beforePrint = [this](Band&) {
        if (!matMed) return false;
        m_totalMat += numero(Inter32, "TOTAL");
        m_custo += numero(Inter32, "CUSTO") * numero(Inter32, "QUANTIDADE");
        return true;
    };
    SubDetMatMed.addExpression(0, 0, 16, 4, [this] { return imprimeData ? impresso::data(Inter32, "A_DATA") : QString(); }).font = normal;
    SubDetMatMed.addExpression(17, 0, 18, 4, [this] { return campo(Inter32, "A_CODAMB"); }).font = normal;
    SubDetMatMed.addExpression(36, 0, 104, 4, [this] { return campo(Inter32, "A_NOME"); }).font = normal;
    Item& mq = SubDetMatMed.addExpression(141, 0, 10, 4, [this] { return campo(Inter32, "QUANTIDADE"); });
    mq.font = normal;
    mq.align = Align::Right;
    Item& mu = SubDetMatMed.addExpression(152, 0, 18, 4, [this] { return moeda(numero(Inter32, "VALOR")); });
    mu.font = normal;
    mu.align = Align::Right;
    Item& mt = SubDetMatMed.addExpression(170, 0, L - 170, 4, [this] { return moeda(numero(Inter32, "TOTAL")); });
    mt.font = normal;
    mt.align = Align::Right;
    Band& TituloMatMed = r.addSubDetailHeader(SubDetMatMed, 6);
    TituloMatMed.beforePrint = [this](Band&) { return matMed && !auditoria; };
    TituloMatMed.addLabel(17, 1, 18, 4.5, QStringLiteral("Código"), negrito);
    TituloMatMed.addExpression(36, 1, 100, 4.5, [this] { return auditoria ? QStringLiteral("Materiais") : QStringLiteral("Materiais e Medicamentos"); }).font = negrito;
    TituloMatMed.addLabel(141, 1, 10, 4.5, QStringLiteral("Qtde"), negrito);
    TituloMatMed.addLabel(152, 1, 18, 4.5, QStringLiteral("Unitário"), negrito);
    TituloMatMed.addLabel(170, 1, L - 170, 4.5, QStringLiteral("Total"), negrito).align = Align::Right;
    Band& SumarioMatMed = r.addSubDetailFooter(SubDetMatMed, 6);
    SumarioMatMed.beforePrint = [this](Band&) { return matMed; };
    SumarioMatMed.addLabel(120, 1, 50, 4, QStringLiteral("Total Mat/Med:"), negrito);
    Item& tm = SumarioMatMed.addExpression(170, 1, L - 170, 4, [this] { return moeda(m_totalMat); });
    tm.font = negrito;
    tm.align = Align::Right;

    // The part's total, after its lines: each part is a group of its own.
    Band& grupoParte = r.addGroupHeader(0, QStringLiteral("INTER2NO"));
    Band& totalParte = r.addGroupFooter(grupoParte, 8);
    totalParte.beforePrint = [this](Band&) {
        m_totalGeralProc += m_totalProc;
        m_totalGeralMat += m_totalMat;
        m_custoGeral += m_custo;
        return true;
    };
    totalParte.addLabel(120, 1, 50, 5, QStringLiteral("Total do Tratamento:"), negrito);
    Item& tt = totalParte.addExpression(170, 1, L - 170, 5, [this] { return moeda(m_totalProc + m_totalMat); });
    tt.font = negrito;
    tt.align = Align::Right;
    totalParte.addShape(0, 7, L, 0.3, ShapeType::HorizontalLine);

    Band& sumario = r.addBand(BandType::Summary, 14);
    sumario.addLabel(100, 1, 70, 5, QStringLiteral("Total Procedimentos:"), negrito);
    Item& g1 = sumario.addExpression(170, 1, L - 170, 5, [this] { return moeda(m_totalGeralProc); });
    g1.font = negrito;
    g1.align = Align::Right;
    sumario.addExpression(100, 5, 70, 5, [this] { return matMed ? QStringLiteral("Total Mat/Med:") : QString(); }).font = negrito;
    Item& g2 = sumario.addExpression(170, 5, L - 170, 5, [this] { return matMed ? moeda(m_totalGeralMat) : QString(); });
    g2.font = negrito;
    g2.align = Align::Right;
    sumario.addLabel(100, 9, 70, 5, QStringLiteral("TOTAL GERAL DA CONTA:"), negrito);
    Item& g3 = sumario.addExpression(170, 9, L - 170, 5, [this] { return moeda(m_totalGeralProc + m_totalGeralMat); });
    g3.font = negrito;
    g3.align = Align::Right;
    // The cost frame.
    Band& w_Custo1 = sumario.addChild(10);
    w_Custo1.beforePrint = [this](Band&) { return custo; };
    w_Custo1.addLabel(100, 1, 70, 5, QStringLiteral("Preço de Custo:"), negrito);
    Item& c1 = w_Custo1.addExpression(170, 1, L - 170, 5, [this] { return moeda(m_custoGeral); });
    c1.font = negrito;
    c1.align = Align::Right;

    impresso::rodape(r, QStringLiteral("TFicha_Interna2"));
}
