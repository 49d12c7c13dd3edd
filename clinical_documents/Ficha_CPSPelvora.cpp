// "Ficha de Consumo": the service-provision receipt of the current attendance.
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <utility>

#include "clinical_documents/FichaCPSMedBlocos.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

using fichacpsmed::fichaCpsMedCampo;
using fichacpsmed::fichaCpsMedTx;

namespace {

using namespace report;

// Brazilian format with two decimals: 1234.5 becomes "1.234,50".
QString pelvoraValor(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// A closed or empty query, an unknown column and a null value count as 0, so a blank amount adds
// nothing to the total and prints as "0,00". The pointer itself must not be null.
double pelvoraNum(db::Query* q, const char* nome)
{
    db::Field* f = q->active() && !q->isEmpty() ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

// The service of the main procedure code under one of the insurer's tables.
QString pelvoraServico(const QString& codigo, const QVariant& tabela)
{
    // The name is looked up by code and table together, so the code alone is not enough. An empty
    // name tells Documento to try the next table.
    return fichaCpsMedTx(fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT A_CODAMB, A_NOME, TABELA FROM SERVICOS WHERE A_CODAMB = :CODIGO AND TABELA = :TABELA"),
                                                       {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("TABELA"), tabela}}),
                         "A_NOME");
}

}  // namespace

namespace fichasmed {

// The keys are two-character texts: "01" and " 01 " give "CRM/BA", while "1" or a code that is not
// in the list gives an empty text, which prints as a blank.
QString ConselhoSolTipo(const QString& codigo)
{
    static const QHash<QString, QString> conselhos{
        {QStringLiteral("01"), QStringLiteral("CRM/BA")},    {QStringLiteral("02"), QStringLiteral("CRO/BA")}, {QStringLiteral("03"), QStringLiteral("CREFITO/BA")},
        {QStringLiteral("04"), QStringLiteral("CRP/BA")},    {QStringLiteral("05"), QStringLiteral("CRF/BA")}, {QStringLiteral("07"), QStringLiteral("CFF/BA")},
        {QStringLiteral("08"), QStringLiteral("CFF/GO")},    {QStringLiteral("10"), QStringLiteral("CFF/RJ")}, {QStringLiteral("11"), QStringLiteral("CRB/BA")},
        {QStringLiteral("12"), QStringLiteral("CFF/PE")},    {QStringLiteral("13"), QStringLiteral("CRM/PE")}, {QStringLiteral("16"), QStringLiteral("CRM/SE")},
        {QStringLiteral("17"), QStringLiteral("CRO/SE")},    {QStringLiteral("21"), QStringLiteral("CFF/DF")}, {QStringLiteral("25"), QStringLiteral("CRM/AM")},
        {QStringLiteral("35"), QStringLiteral("CRP/SE")},    {QStringLiteral("36"), QStringLiteral("CRN/BA")},
    };
    return conselhos.value(codigo.trimmed());
}

// The mark "N", after trimming, gives 0: 50 with "N" becomes 0, while 50 with "S" or a blank mark
// stays 50.
double ValorCobrado(const QString& cobrar, double valor) { return cobrar.trimmed() == QLatin1String("N") ? 0 : valor; }

}  // namespace fichasmed

// Builds the bands once. The expressions hold this object or the shared queries and run at layout
// time, so the w_ texts, x_Total and the three queries have to be filled by Documento just before.
TFicha_CPSPelvora::TFicha_CPSPelvora(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    setObjectName(QStringLiteral("TFicha_CPSPelvora"));
    m_cps2 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The outer joins keep an item whose service or professional has no row: it prints with a
    // blank name, and its value stays in the total when it is charged.
    m_cps2->setSql(QStringList{QStringLiteral("SELECT Cps2.*, Servicos.A_NOME AS NOMEPROCEDIMENTO, Medicos.A_NOME AS NOMEMEDICO"),
                               QStringLiteral("FROM CPS2 Cps2"), QStringLiteral("LEFT OUTER JOIN SERVICOS Servicos"),
                               QStringLiteral("ON  (Cps2.CODIGOSERV = Servicos.CODIGOSERV)  "), QStringLiteral("LEFT OUTER JOIN MEDICOS Medicos"),
                               QStringLiteral("ON  (Cps2.A_MEDICOS = Medicos.A_MEDICOS)  "), QStringLiteral("WHERE CODIGOCPS2 = :CODIGOCPS"),
                               QStringLiteral("ORDER BY CPS2.INDICE"), QStringLiteral("ASC")});
    m_cps3 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // An inner join, unlike the services: a line whose material has no MATMED row is neither
    // printed nor added to the total.
    m_cps3->setSql(QStringList{
        QStringLiteral("SELECT Cps3.cobrar, Cps3.CODIGOCPS, Cps3.CODIGOMM, Cps3.DATA, Cps3.HORA, Cps3.QUANTIDADE, Cps3.UNITARIO, Cps3.TOTAL, "
                       "Matmed.A_NOME, MatMed.A_LABO, MatMed.A_CODAMB,  CPS3.LIQUIDO"),
        QStringLiteral("FROM CPS3 Cps3"), QStringLiteral("INNER JOIN MATMED Matmed ON  (Cps3.CODIGOMM = Matmed.CODIGOMM)  "),
        QStringLiteral("WHERE CPS3.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY MatMed.A_CODAMB, MatMed.A_NOME, MatMed.CODIGOMM")});
    // Feeds the "OM" box of the header; its code comes from the patient's OML column, set in
    // Documento.
    m_oml = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_oml->setSql(QStringList{QStringLiteral("select * from oml"), QStringLiteral("where codigo = :codigo"), QStringLiteral("order by nome")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha de Consumo");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    // Draws a bold label and puts the value straight after it: at x 0 with a label width of 12,
    // the value starts at 12. The fonts are captured by copy, and the value item is returned so
    // that a caller can go on setting it, as the service name does for word wrap.
    const auto par = [f, n](Band& b, double x, double y, double wr, double wv, const QString& rotulo, std::function<QString()> valor,
                            bool negrito = false) -> Item& {
        b.addLabel(x, y, wr, 4, rotulo, n);
        Item& v = b.addExpression(x + wr, y, wv, 4, std::move(valor));
        v.font = negrito ? n : f;
        return v;
    };

    Band& cab = r.addBand(BandType::PageHeader, 36);
    cab.addShape(0, 0, L, 0.4, ShapeType::HorizontalLine);
    cab.addExpression(0, 1, L, 6, [] { return fichaCpsMedCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addLabel(0, 7, 140, 6, QStringLiteral("COMPROVANTE DE PRESTAÇÃO DE SERVIÇOS (CPS)"), Font(QStringLiteral("Arial"), 11, true));
    par(cab, 142, 7, 30, L - 172, QStringLiteral("Nº do Documento"), [cps] { return fichaCpsMedCampo(cps, "CODIGOCPS"); }, true);
    par(cab, 0, 13, 12, 80, QStringLiteral("Plano"), [this] { return w_plano; });
    cab.addLabel(0, 18, 40, 4, QStringLiteral("Dados do Paciente"), n);
    cab.addExpression(0, 22, 110, 4, [cps, pac] { return fichaCpsMedCampo(cps, "CODIGOPAC") + QStringLiteral(" - ") + fichaCpsMedCampo(pac, "A_NOME"); }).font = f;
    par(cab, 112, 22, 10, L - 122, QStringLiteral("NIP:"), [cps] { return fichaCpsMedCampo(cps, "MATRICULA"); });
    par(cab, 0, 26, 10, 20, QStringLiteral("Sexo"), [pac] { return fichaCpsMedCampo(pac, "SEXO"); });
    par(cab, 32, 26, 20, 22, QStringLiteral("Nascimento"), [pac] { return fichaCpsMedCampo(pac, "NASC", "dd/MM/yyyy"); });
    par(cab, 76, 26, 9, 10, QStringLiteral("Tipo"), [cps] { return fichaCpsMedCampo(cps, "CODIGOPLA"); }, true);
    par(cab, 97, 26, 20, L - 117, QStringLiteral("OM"), [this] { return fichaCpsMedCampo(m_oml, "NOME"); });
    par(cab, 0, 30, 14, 96, QStringLiteral("Titular"), [pac] { return fichaCpsMedCampo(pac, "NomeTitularMilitar"); });
    par(cab, 112, 30, 20, L - 132, QStringLiteral("NIP Titular:"), [pac] { return fichaCpsMedCampo(pac, "NIPTITULAR"); });
    cab.addShape(0, 35, L, 0.3, ShapeType::HorizontalLine);

    Band& atd = r.addBand(BandType::Title, 22);
    atd.addLabel(0, 1, 50, 4, QStringLiteral("Dados do Atendimento:"), n);
    par(atd, 0, 5, 22, 22, QStringLiteral("Atendimento"), [cps] { return fichaCpsMedCampo(cps, "A_DATAFAT", "dd/MM/yyyy"); });
    par(atd, 46, 5, 10, 14, QStringLiteral("Hora"), [cps] { return fichaCpsMedCampo(cps, "A_HORA", "hh:mm"); });
    par(atd, 72, 5, 20, 22, QStringLiteral("Entrada Dia"), [cps] { return fichaCpsMedCampo(cps, "A_DATAFAT", "dd/MM/yyyy"); });
    par(atd, 116, 5, 10, 14, QStringLiteral("Hora"), [cps] { return fichaCpsMedCampo(cps, "A_HORA", "hh:mm"); });
    par(atd, 0, 9, 18, 26, QStringLiteral("Saida Dia"), [cps] { return fichaCpsMedCampo(cps, "DATASAIDA", "dd/MM/yyyy"); });
    par(atd, 46, 9, 10, 14, QStringLiteral("Hora"), [cps] { return fichaCpsMedCampo(cps, "HORASAIDA", "hh:mm"); });
    par(atd, 0, 13, 58, 70, QStringLiteral("Nome do Profissional Responsável"), [this] { return w_Medico; });
    par(atd, 130, 13, 10, 24, QStringLiteral("Cons."), [this] { return w_Conselho; });
    // A long service name takes the lines it needs: the band grows under it.
    atd.autoStretch = true;
    par(atd, 0, 17, 44, 84, QStringLiteral("Nome do Serviço Principal"), [this] { return w_Servicos; }).setWordWrap();
    par(atd, 130, 17, 12, L - 142, QStringLiteral("C.R.M."), [this] { return w_Cremeb; });

    Band& colunas = r.addBand(BandType::ColumnHeader, 10);
    // Start and width of the columns with their two heading lines. The same positions are typed
    // again in the item bands below, so a change here has to be made there too.
    const struct {
        double x, w;
        const char *l1, *l2;
    } cols[] = {{0, 100, "Descrição do Serviço / Procedimento", ""}, {100, 25, "Data de", "Realização"}, {125, 25, "Código do", "Serviço"},
                {150, 15, "Qtde", "Execut."},                      {165, L - 165, "Total dos", "Itens"}};
    for (const auto& c : cols) {
        // From 150 on the columns hold quantities and amounts, which are right-aligned below, so
        // their headings are too.
        colunas.addLabel(c.x, 1, c.w, 4, QString::fromUtf8(c.l1), n).align = c.x >= 150 ? Align::Right : Align::Left;
        colunas.addLabel(c.x, 5, c.w, 4, QString::fromUtf8(c.l2), n).align = c.x >= 150 ? Align::Right : Align::Left;
    }
    // No height and no items: the printed lines come from the two sub-details that follow.
    r.addBand(BandType::Detail, 0);

    Band& servico = r.addSubDetail(4.5, m_cps2);
    // A long procedure or material name takes more lines.
    servico.autoStretch = true;
    servico.addDbText(0, 0, 100, 4.5, QStringLiteral("NOMEPROCEDIMENTO")).font = f;
    servico.addExpression(100, 0, 25, 4.5, [this] { return fichaCpsMedCampo(m_cps2, "DATA", "dd/MM/yyyy"); }).font = f;
    servico.addDbText(125, 0, 25, 4.5, QStringLiteral("CODIGOAMB")).font = f;
    servico.addDbText(150, 0, 15, 4.5, QStringLiteral("QUANTIDADE")).setFont(f).align = Align::Right;
    // VALORCOBRAR: the item's value unless it is not charged.
    servico.addExpression(165, 0, L - 165, 4.5, [this] {
        // The mark is tested line by line, so an item with "N" stays on the receipt and shows
        // "0,00".
        return pelvoraValor(fichasmed::ValorCobrado(fichaCpsMedCampo(m_cps2, "COBRAR"), pelvoraNum(m_cps2, "VALOR")));
    }).setFont(f).align = Align::Right;

    Band& matmed = r.addSubDetail(4.5, m_cps3);
    matmed.autoStretch = true;
    Band& titulo = r.addSubDetailHeader(matmed, 7);
    titulo.addLabel(0, 2, 80, 4.5, QStringLiteral("Material / Medicamento"), n);
    // Heading and lines have separate switches, read at layout time, so they can still be set
    // after construction. The total follows SubDetMatMed and takes no notice of TituloMatMed.
    titulo.beforePrint = [this](Band&) { return TituloMatMed; };
    matmed.beforePrint = [this](Band&) { return SubDetMatMed; };
    matmed.addDbText(0, 0, 120, 4.5, QStringLiteral("A_NOME")).font = f;
    matmed.addDbText(150, 0, 15, 4.5, QStringLiteral("QUANTIDADE")).setFont(f).align = Align::Right;
    // TOTALCOBRAR: the line's total unless it is not charged.
    matmed.addExpression(165, 0, L - 165, 4.5, [this] {
        return pelvoraValor(fichasmed::ValorCobrado(fichaCpsMedCampo(m_cps3, "COBRAR"), pelvoraNum(m_cps3, "TOTAL")));
    }).setFont(f).align = Align::Right;

    Band& total = r.addBand(BandType::Summary, 9);
    total.addShape(0, 1, L, 0.3, ShapeType::HorizontalLine);
    total.addLabel(120, 2, 40, 5, QStringLiteral("Total Geral:"), Font(QStringLiteral("Arial"), 9, true)).align = Align::Right;
    // Documento has this sum ready before the layout starts; the bands do not add anything up as
    // they print.
    total.addExpression(160, 2, L - 160, 5, [this] { return pelvoraValor(x_Total); }).setFont(Font(QStringLiteral("Arial"), 9, true)).align = Align::Right;

    Band& rodape = r.addBand(BandType::PageFooter, 16);
    rodape.addShape(0, 0, L, 0.4, ShapeType::HorizontalLine);
    rodape.addExpression(0, 2, 90, 4, [] { return QStringLiteral("Operador: ") + fichaCpsMedCampo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = f;
    rodape.addShape(L - 90, 9, 90, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(L - 90, 10, 90, 4, QStringLiteral("Assinatura do Paciente ou Titular"), f).align = Align::Center;
    rodape.addLabel(0, 12, 40, 3, QStringLiteral("TFicha_CPSPelvora"), Font(QStringLiteral("Arial"), 5));
}

TFicha_CPSPelvora::~TFicha_CPSPelvora() = default;

// The steps depend on each other: the item queries come before the total, the patient before
// m_oml, the insurer before the service name, and all of them before the layout, which reads the
// results.
report::Document TFicha_CPSPelvora::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    AjustaPapel(*m_relatorio, QStringLiteral("A4"));
    const QVariant codigo = cps->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    // Closed and reopened at each print, so the attendance's current code takes effect and lines
    // changed since the last print are read.
    for (db::Query* q : {m_cps3, m_cps2}) {
        q->close();
        q->setParam(QStringLiteral("CODIGOCPS"), codigo);
        q->open();
    }
    // Only the items marked as charged ("S") count in the total.
    x_Total = 0;
    // The sum starts again from 0 because the object may print more than once. Services of 100
    // with "S" and 50 with "N" plus a material of 30 with "S" give 130, or 100 when SubDetMatMed
    // is off.
    for (m_cps2->first(); !m_cps2->eof(); m_cps2->next())
        if (fichaCpsMedCampo(m_cps2, "COBRAR") == QLatin1String("S")) x_Total += pelvoraNum(m_cps2, "VALOR");
    // Materials that are left off the sheet must stay out of its total as well.
    if (SubDetMatMed)
        for (m_cps3->first(); !m_cps3->eof(); m_cps3->next())
            if (fichaCpsMedCampo(m_cps3, "COBRAR") == QLatin1String("S")) x_Total += pelvoraNum(m_cps3, "TOTAL");
    // The sums leave the queries they ran through past the last row, so both are put on the first
    // again before the layout.
    m_cps2->first();
    m_cps3->first();
    // A blank plan skips the query. The code goes in as the raw field value, not as the text made
    // for printing.
    w_plano = fichaCpsMedCampo(cps, "PLANO").isEmpty()
                  ? QString()
                  : fichaCpsMedTx(fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CODIGO = :CODIGO"),
                                                                {{QStringLiteral("CODIGO"), cps->fieldByName(QStringLiteral("PLANO"))->value()}}),
                                  "DESCRICAO");
    // Moves the shared patient to the attendance's own; this must come before m_oml, whose code is
    // read from that patient's row.
    Dados()->FixaPaciente(fichaCpsMedCampo(cps, "CODIGOPAC"));
    m_oml->close();
    m_oml->setParam(QStringLiteral("codigo"), fichaCpsMedCampo(DadosPacientes()->Paciente, "OML"));
    m_oml->open();
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // The shared insurer is moved when it stands on another row, and it is left there afterwards.
    // Its TABHON and TABTAXA choose the tables for the service name below.
    if (fichaCpsMedCampo(conv, "CONVENIO") != fichaCpsMedCampo(cps, "CONVENIO"))
        conv->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
    // A blank MEDRESP becomes 0 through toInt; when no row is found, the name and number stay
    // blank.
    const QVariantMap m = fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :M"),
                                                        {{QStringLiteral("M"), fichaCpsMedCampo(cps, "MEDRESP").toInt()}});
    // Cleared first, so that an attendance whose professional is not found does not show the one
    // from the previous print.
    w_Medico.clear();
    w_Cremeb.clear();
    if (!m.isEmpty()) {
        w_Medico = fichaCpsMedTx(m, "A_NOME");
        // Number and state in one text, for instance "1234 / BA".
        w_Cremeb = fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") + fichaCpsMedTx(m, "UFCREMEB");
    }
    w_Servicos.clear();
    const QString principal = fichaCpsMedCampo(cps, "PRINCIPAL");
    if (!principal.isEmpty()) {
        // Under the fee table first, else under the charge table.
        w_Servicos = pelvoraServico(principal, conv->fieldByName(QStringLiteral("TABHON"))->value());
        // Reached when the first table has no name for the code, so a name found there wins even
        // if this table holds another.
        if (w_Servicos.isEmpty()) w_Servicos = pelvoraServico(principal, conv->fieldByName(QStringLiteral("TABTAXA"))->value());
    }
    w_Conselho = fichasmed::ConselhoSolTipo(fichaCpsMedCampo(cps, "SOLTIPO"));
    // The two item queries and m_oml must be open now, because the bands read them during the
    // layout. The item queries are closed right after; m_oml stays open until the next print
    // closes it.
    report::Document doc = m_relatorio->layout();
    m_cps2->close();
    m_cps3->close();
    return doc;
}
