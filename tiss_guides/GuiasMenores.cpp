/*
 * Builds five A4 forms for an attendance: the back of the SP/SADT guide, a state referral guide in
 * two copies, a dental treatment guide, an outpatient treatment guide and a special procedures
 * sheet. Each constructor lays out bands and boxes once and gives changing values as callbacks.
 * Each `Documento()` then lays out that same report, after refreshing the members its callbacks
 * read, where the form has any. So the members must be filled before `layout()` runs, and one
 * object can print several attendances in turn. Logos and company details come from the current
 * rows of shared datasets, not from the form object.
 */
#include "tiss_guides/GuiasMenores.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <functional>
#include <utility>
#include <vector>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "tiss_guides/GuiasTissApoio.h"

using namespace report;
using guiastiss::texto;

namespace {

// Captions use 6 points so that a whole field name fits in the 2.8 high strip that `menCaixa`
// keeps for it; values use 8 points.
const Font kMenRotulo(QStringLiteral("Arial"), 6);
const Font kMenValor(QStringLiteral("Arial"), 8);
const Font kMenNegrito(QStringLiteral("Arial"), 8, true);

// A framed box with its caption above and its value (when any) beneath.
void menCaixa(Band& b, double x, double y, double w, double h, const QString& rotulo, std::function<QString()> valor = {})
{
    // The frame goes in first, with the caption inset 0.6 on each side so that its text stays
    // clear of the border.
    b.addShape(x, y, w, h, ShapeType::Rectangle, 0.15);
    b.addLabel(x + 0.6, y + 0.3, w - 1.2, 2.8, rotulo, kMenRotulo);
    // An empty `std::function` means the box has no printed value: it shows only frame and
    // caption, leaving room to write by hand. Calling `menCaixa` without the last argument is how
    // the forms make such fields.
    if (valor) {
        // The value starts 3.3 below the top, under the caption, and takes what is left of the
        // box. A box 9 high gives it 5.4, ending 0.3 above the lower border. The floor of 3.6
        // keeps a line of text readable in boxes lower than 7.2, where the value would then reach
        // past the frame.
        Item& v = b.addExpression(x + 0.8, y + 3.3, w - 1.6, std::max(3.6, h - 3.6), std::move(valor));
        v.font = kMenValor;
        v.wordWrap = true;
    }
}

// A null date, or a column absent from the map, prints as nothing, so the box stays free for
// handwriting.
QString menData(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

// Reads the attendance and its patient as one map keyed by column name, shared by the referral and
// outpatient guides. The left join keeps the attendance when its patient record is missing; only
// the patient fields are then null. A field added to either form must also be added to this column
// list, or its lookup finds no key.
QVariantMap menAtendimento(int cps)
{
    return guiastiss::linha(QStringLiteral("SELECT C.CODIGOCPS, C.CONVENIO, C.MATRICULA, C.SOLCREMEB, C.UFCREMEBSOL, C.MEDRESP, C.A_LEITO, "
                                           "C.A_DATAFAT, C.A_HORA, C.PRINCIPAL, P.CODIGOPAC, P.A_NOME, P.NASC, P.SEXO, P.SISPRENATAL, "
                                           "P.PRONTUARIO, P.MAE, P.TELEFONE, P.CELULAR, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, "
                                           "P.CIDADE, P.UF, P.CEP, P.CARTAO FROM CPS1 C LEFT JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC "
                                           "WHERE C.CODIGOCPS = :C"),
                            {{QStringLiteral("C"), cps}});
}

// Turns one column of a read row into the text to print. The column name goes along with the value
// to `core::TextoImpresso`, so code that needs the stored text untouched should use `texto`
// directly.
QString menC(const QVariantMap& m, const char* nome) { return core::TextoImpresso(QLatin1String(nome), texto(m.value(QLatin1String(nome)))); }

// The banner picture of the outpatient treatment guide and its sheet: the
// company's own, kept in the image bank.
QImage menBanner() { return guiastiss::imagem(QStringLiteral("empresa"), QStringLiteral("BANNERGTA")); }

}  // namespace

// Tells whether the company's state is exactly "GO", from the current row of the company dataset.
// The outpatient guide and the special procedures sheet ask it on each print and keep the answer
// in `m_banner`.
bool BannerGTA() { return guiastiss::campo(DadosEmpresa()->Empresas, "UF") == QLatin1String("GO"); }

// ------------------------------------------------------------ SP/SADT back

TFicha_TISS_SADT_Verso::TFicha_TISS_SADT_Verso(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    // This form has no dataset and no callbacks: it is a blank sheet with two tables to fill in by
    // hand, so the whole layout is fixed here.
    setObjectName(QStringLiteral("TFicha_TISS_SADT_Verso"));
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Guia Procedimento, SADT, Verso");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    // The content must fit in 175. The first table takes 5.5 + 3.8 + 8 x 6.5 + 3 = 64.3, the
    // second 70.8, so the total line falls at 135.1 and its caption ends near 139.
    Band& b = r.addBand(BandType::Detail, 175);
    // Draws a titled table with empty rows and returns where the next block starts. Column names
    // and widths are matched by position, so both lists need the same length: a missing width
    // would be read past the end of the vector.
    const auto tabela = [&](double y, const QString& titulo, const QStringList& colunas, const std::vector<double>& larguras, int linhas) {
        Item& t = b.addLabel(0, y, L, 5, titulo, Font(QStringLiteral("Arial"), 9, true));
        t.background = QColor(225, 225, 225);
        y += 5.5;
        double x = 0;
        for (int k = 0; k < colunas.size(); ++k) {
            b.addLabel(x + 0.5, y, larguras[static_cast<size_t>(k)] - 1, 3.4, colunas[k], Font(QStringLiteral("Arial"), 6, true));
            x += larguras[static_cast<size_t>(k)];
        }
        y += 3.8;
        for (int i = 0; i < linhas; ++i) {
            x = 0;
            // The cells are drawn from the widths alone, starting again at the left edge for each
            // row, which keeps them in line with the captions above.
            for (double w : larguras) {
                b.addShape(x, y, w, 6.5, ShapeType::Rectangle, 0.15);
                x += w;
            }
            y += 6.5;
        }
        // The 3 added here is the gap between this table and what follows it.
        return y + 3;
    };
    // The description column takes what the fixed ones leave. They add up to 180, so a body 277
    // wide gives it 97. When changing a width, change the subtraction too, or the table no longer
    // ends at the right margin.
    double y = tabela(0, QStringLiteral("OPM Solicitados"),
                      {QStringLiteral("72-Tabela"), QStringLiteral("73-Codigo do OPM"), QStringLiteral("74-Descrição OPM"), QStringLiteral("75-Qtde"),
                       QStringLiteral("76-Fabricante"), QStringLiteral("77-Valor Unitário R$")},
                      {20, 40, L - 20 - 40 - 20 - 60 - 40, 20, 60, 40}, 8);
    // Here the fixed columns add up to 200, which leaves 77 of a 277 wide body for the
    // description.
    y = tabela(y, QStringLiteral("OPM Utilizados"),
               {QStringLiteral("78-Tabela"), QStringLiteral("79-Codigo do OPME"), QStringLiteral("80-Descrição OPM"), QStringLiteral("81-Qtde"),
                QStringLiteral("82-Codigo de barras"), QStringLiteral("83-Valor Unitário R$"), QStringLiteral("84-Valor Total R$")},
               {20, 40, L - 20 - 40 - 20 - 50 - 35 - 35, 20, 50, 35, 35}, 9);
    b.addShape(L - 70, y, 70, 0.2, ShapeType::HorizontalLine);
    b.addLabel(L - 70, y + 0.6, 70, 3.4, QStringLiteral("85-Total OPM"), kMenRotulo);
}

TFicha_TISS_SADT_Verso::~TFicha_TISS_SADT_Verso() = default;

// Nothing is read before the layout because the sheet shows no data of the attendance.
Document TFicha_TISS_SADT_Verso::Documento() { return m_relatorio->layout(); }

// ------------------------------------------------------ state referral guide

TGuiaSolPlanserv::TGuiaSolPlanserv(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    // The form is drawn once here; the name, number and dates are callbacks that read `m_cab`,
    // `nomeSolicitante` and `codigoSolicitante` when `Documento()` lays the report out.
    setObjectName(QStringLiteral("TGuiaSolPlanserv"));
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Guia de Encaminhamento e Solicitação");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    // Two copies on the page, one over the other.
    Band& b = r.addBand(BandType::Detail, 276);
    // Draws one full copy starting at `y0`. The rows add up to 122, title included, so the copy at
    // 0 ends at 122 and the one at 140 ends at 262, inside the 276 of the band. A row made more
    // than 14 higher would push the second copy out of the band.
    const auto copia = [&](double y0) {
        // Makes the callback for one column. It keeps `this` and the pointer to the name, not the
        // value, so each print sees the current `m_cab`. The name must outlive the form, which
        // string literals do.
        const auto c = [this](const char* n) { return [this, n] { return menC(m_cab, n); }; };
        Item& t1 = b.addLabel(0, y0, L, 5, QStringLiteral("GUIA DE ENCAMINHAMENTO E SOLICITAÇÃO"), Font(QStringLiteral("Arial"), 11, true));
        t1.align = Align::Center;
        Item& t2 = b.addLabel(0, y0 + 5, L, 5, QStringLiteral("DE EXAMES/TERAPIAS"), Font(QStringLiteral("Arial"), 11, true));
        t2.align = Align::Center;
        double y = y0 + 11;
        menCaixa(b, 0, y, L - 90, 9, QStringLiteral("Nome do Segurado"), c("A_NOME"));
        menCaixa(b, L - 90, y, 60, 9, QStringLiteral("Código de Identificação do Segurado"), c("MATRICULA"));
        menCaixa(b, L - 30, y, 30, 9, QStringLiteral("Data Nascimento"), [this] { return menData(m_cab.value(QStringLiteral("NASC"))); });
        y += 9;
        // The requester's name and code are members rather than columns because `Documento()`
        // finds them in one of two registers.
        menCaixa(b, 0, y, L - 110, 9, QStringLiteral("Nome do Médico Solicitante"), [this] { return nomeSolicitante; });
        menCaixa(b, L - 110, y, 60, 9, QStringLiteral("Código do Médico Solicitante (CRM e/ou CGC)"), [this] { return codigoSolicitante; });
        menCaixa(b, L - 50, y, 50, 9, QStringLiteral("Nº Fax para Retorno"));
        y += 9;
        menCaixa(b, 0, y, 25, 20, QStringLiteral("C I D"));
        menCaixa(b, 25, y, L - 65, 20, QStringLiteral("Código(s) do(s) Procedimento(s)"));
        menCaixa(b, L - 40, y, 40, 20, QStringLiteral("Quantidade(s)"));
        y += 20;
        menCaixa(b, 0, y, L, 22, QStringLiteral("Nome por Extenso do(s) Procedimento(s) Solicitado(s)"));
        y += 22;
        menCaixa(b, 0, y, L, 10, QStringLiteral("Especificar Menbros e/ou Órgão"));
        y += 10;
        b.addShape(0, y, L, 9, ShapeType::Rectangle, 0.15);
        b.addLabel(1, y + 2.5, 30, 4, QStringLiteral("Autorização para:"), kMenNegrito);
        // Three tick boxes, 50 apart: at 35, 85 and 135. The last caption ends at 180, within a
        // body 194 wide.
        double x = 35;
        for (const QString& t : {QStringLiteral("Exame Diagnóstico"), QStringLiteral("Terapias"), QStringLiteral("Consulta Especialista")}) {
            b.addShape(x, y + 2.5, 4, 4, ShapeType::Rectangle, 0.2);
            b.addLabel(x + 5, y + 2.7, 40, 4, t, kMenValor);
            x += 50;
        }
        y += 9;
        menCaixa(b, 0, y, L, 20, QStringLiteral("Justificar"));
        y += 20;
        menCaixa(b, 0, y, 70, 12, QStringLiteral("Local"), [] {
            // The company row is read at layout time, so the place follows the company current at
            // the moment of printing.
            db::Query* e = DadosEmpresa()->Empresas;
            return guiastiss::campo(e, "CIDADE") + QStringLiteral(" - ") + guiastiss::campo(e, "UF");
        });
        // Only the slashes are printed; the day, month and year are written by hand.
        menCaixa(b, 70, y, 50, 12, QStringLiteral("Data"), [] { return QStringLiteral("          /            /"); });
        menCaixa(b, 120, y, L - 120, 12, QStringLiteral("Assinatura/Carinho"));
    };
    // Both copies share the same callbacks, so they cannot differ in their data.
    copia(0);
    copia(140);
}

TGuiaSolPlanserv::~TGuiaSolPlanserv() = default;

// Reads the attendance, then decides who the requester is, then lays out. The outside requester in
// SOLCREMEB comes first; the attendance's own professional in MEDRESP is tried only when that
// column is empty.
Document TGuiaSolPlanserv::Documento()
{
    m_cab = menAtendimento(atendimento);
    // Cleared on each print, since neither branch below sets them when its lookup finds no row;
    // otherwise the requester of the previous attendance would stay on the form.
    nomeSolicitante.clear();
    codigoSolicitante.clear();
    if (const QString cremeb = menC(m_cab, "SOLCREMEB"); !cremeb.isEmpty()) {
        // A requester from outside, unless cancelled in the register.
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT FIRST 1 NOME FROM MEDICOSOLICITANTE WHERE CRM = :CRM AND "
                                                              "(TIPO IS NULL OR TIPO <> 'Cancelado') ORDER BY INDICE"),
                                               {{QStringLiteral("CRM"), cremeb}});
        // An outside requester that is not found, or is cancelled, leaves both fields blank:
        // MEDRESP is not used in its place. When found, number 1234 with state BA gives "1234-BA".
        if (!m.isEmpty()) {
            nomeSolicitante = texto(m.value(QStringLiteral("NOME")));
            codigoSolicitante = cremeb + QLatin1Char('-') + menC(m_cab, "UFCREMEBSOL");
        }
    } else if (const int resp = menC(m_cab, "MEDRESP").toInt(); resp != 0) {
        // Reached only without an outside requester and with a MEDRESP other than 0; text that is
        // not a number also converts to 0 and skips the lookup. Here number and state both come
        // from the professional's own record.
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :M"),
                                               {{QStringLiteral("M"), resp}});
        if (!m.isEmpty()) {
            nomeSolicitante = texto(m.value(QStringLiteral("A_NOME")));
            codigoSolicitante = texto(m.value(QStringLiteral("A_CREMEB"))) + QLatin1Char('-') + texto(m.value(QStringLiteral("UFCREMEB")));
        }
    }
    return m_relatorio->layout();
}

// ------------------------------------------------------------- dental guide

TFicha_TISSODONTO::TFicha_TISSODONTO(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    // The report is bound to the `CPS` query, whose rows decide how many detail lines are printed.
    // The query text is set once here; the attendance is bound on each print.
    setObjectName(QStringLiteral("TFicha_TISSODONTO"));
    CPS = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    // One row for each distinct patient, insurer and principal code of the
    // attendance's items of its principal code.
    CPS->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT P.A_NOME, P.A_CPF, P.MAE, P.ENDERECO, P.NUMERO, P.COMPLEMENTO, P.BAIRRO, P.TELEFONE, P.CIDADE, P.UF, "
                       "P.CEP, P.NASC, P.SEXO, CV.A_NOME AS NOMECONVENIO, C.CODIGOCPS, C.A_CID, CID.DESCRICAO AS CIDDESC, M.A_NOME AS "
                       "NOMEMEDICO, M.A_CPF, C.PRINCIPAL, S.A_NOME AS NOMESERVICO"),
        QStringLiteral("FROM CPS1 C JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC JOIN CPS2 I ON I.CODIGOCPS2 = C.CODIGOCPS AND I.CODIGOAMB = "
                       "C.PRINCIPAL LEFT JOIN CONVENIO CV ON CV.CONVENIO = C.CONVENIO LEFT JOIN CID CID ON CID.CID10 = C.A_CID "
                       "LEFT JOIN MEDICOS M ON M.A_MEDICOS = C.MEDRESP LEFT JOIN SERVICOS S ON S.CODIGOSERV = I.CODIGOSERV"),
        QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Guia de Tratamento Odontológico");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    // The report is given the query's plain pointer, so the query object must stay the same for
    // the life of the form. That is why `Documento()` reopens it instead of making a new one.
    r.setDataSet(CPS.get());

    Band& cab = r.addBand(BandType::PageHeader, 83);
    // The insurer's logo is taken from the current row of the shared insurer dataset, which
    // `Documento()` therefore positions before the layout.
    cab.addDbImage(0, 0, 40, 10, QStringLiteral("LOGOMARCA"), DadosConvenios()->Convenio);
    Item& nc = cab.addExpression(0, 10.5, 60, 3.5, [this] { return m_convenio; });
    nc.font = kMenRotulo;
    // Whether the company logo is hidden is asked once, when the form is built; a form kept open
    // does not follow a later change of that setting.
    if (!guiastiss::ocultaLogo()) cab.addDbImage(L - 32, 0, 32, 10, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
    Item& t = cab.addLabel(60, 2, L - 120, 7, QStringLiteral("Guia de Tratamento Odontológico"), Font(QStringLiteral("Arial"), 12, true));
    t.align = Align::Center;
    // Draws a row of empty boxes across the header and returns the y of the next row. A width of 0
    // means an equal share of what the fixed boxes leave. In the row of fields 16 to 23 the fixed
    // widths add up to 142, so on a body 281 wide the two free boxes get 69.5 each.
    const auto linha = [&](double y, const std::vector<std::pair<double, const char*>>& cx, double h = 8) {
        double fixo = 0;
        int livres = 0;
        for (const auto& c : cx) {
            fixo += c.first;
            if (c.first <= 0) ++livres;
        }
        // A row with no free box would divide by zero, so its share is set to 0 and the fixed
        // widths are used as given.
        const double resto = livres ? (L - fixo) / livres : 0;
        double x = 0;
        for (const auto& c : cx) {
            const double w = c.first > 0 ? c.first : resto;
            menCaixa(cab, x, y, w, h, QString::fromUtf8(c.second));
            x += w;
        }
        return y + h;
    };
    // The fixed y leaves room above for the logos, the title and the insurer's name. Each later
    // row takes its y from the one before, so a new row moves down everything under it.
    double y = linha(15, {{0, "1- Registro ANS"}, {0, "2- Nº"}, {0, "3 -Data de Emissão da Guia"}, {0, "4 -Data Autorização"}, {0, "5 -Senha"},
                          {0, "6 -Data de Validade da Senha"}, {0, "7 - Número Guia Principal"}});
    cab.addLabel(0, y + 0.3, 80, 3.4, QStringLiteral("Dados do beneficiário"), kMenNegrito);
    y = linha(y + 4, {{0, "8 -Número da Carteira"}, {0, "9 -Plano"}, {0, "10 -Empresa"}, {0, "11 -Validade da Carteira"},
                      {0, "12 -Nº do Cartão Nacional de Saúde"}});
    y = linha(y, {{0, "13 - Nome"}, {50, "14 - Telefone"}, {0, "15 - Nome do titular do planoUF"}});
    cab.addLabel(0, y + 0.3, 120, 3.4, QStringLiteral("Dados do Contratado Responsável pelo Tratamento"), kMenNegrito);
    y = linha(y + 4, {{0, "16 - Nome do Profissional Solicitante"}, {30, "17 - Número do CRO"}, {12, "18 - UF"}, {25, "19 - Código CBOS"},
                      {35, "20 - Código na Operadora"}, {0, "21 - Nome do Contrato Executante"}, {28, "22 - Número do CRO"}, {12, "23 - UF"}});
    y = linha(y, {{35, "24 - Código CNES"}, {0, "25 - Nome do Profissional Executante"}, {30, "26 - Número do CRO"}, {12, "27 - UF"},
                  {25, "28 - Código CBOS"}});
    cab.addLabel(0, y + 0.3, 160, 3.4, QStringLiteral("Plano de Tratamento / Procedimento Solicitados / Procedimentos Executados "), kMenNegrito);
    y += 4;
    // Columns of the procedures table: width and caption, the caption split by hand into at most
    // two lines. Unlike the rows above, this table allows a single 0 width, because that column
    // gets all of the rest. The others add up to 202, which leaves 79 for the description on a
    // body 281 wide.
    const std::vector<std::pair<double, QStringList>> col = {
        {16, {QStringLiteral("29 - Tabela")}}, {30, {QStringLiteral("30 - Código do Procedimento")}}, {0, {QStringLiteral("31 - Descrição")}},
        {16, {QStringLiteral("32 - Dente/"), QStringLiteral("Região")}}, {16, {QStringLiteral("33 - Face(s)")}}, {10, {QStringLiteral("34 -"), QStringLiteral("Qtd.")}},
        {12, {QStringLiteral("35 -"), QStringLiteral("Qtd. US")}}, {20, {QStringLiteral("36 - Valor R$")}},
        {24, {QStringLiteral("37 - Franquia/"), QStringLiteral("Co-participação")}}, {10, {QStringLiteral("38 - ")}},
        {18, {QStringLiteral("39 - Data de")}}, {30, {QStringLiteral("40 - Assinatura")}}};
    double fixo = 0;
    for (const auto& c : col) fixo += c.first;
    double x = 0;
    std::vector<std::pair<double, double>> cx;
    for (const auto& c : col) {
        const double w = c.first > 0 ? c.first : L - fixo;
        for (int k = 0; k < c.second.size(); ++k) cab.addLabel(x + 0.4, y + k * 3.2, w - 0.8, 3.2, c.second[k], kMenRotulo);
        // The position and width of each column are kept so that the detail cells line up with the
        // captions in the header, which is another band.
        cx.emplace_back(x, w);
        x += w;
    }
    // One empty line for each row of the query, to be filled in by hand.
    Band& det = r.addBand(BandType::Detail, 7);
    // The cells touch each other and are as high as the band, so consecutive rows form a closed
    // grid.
    for (const auto& c : cx) det.addShape(c.first, 0, c.second, 7, ShapeType::Rectangle, 0.15);

    Band& rod = r.addBand(BandType::PageFooter, 62);
    double yr = 0;
    // The footer's version of the row helper, with the same rule for 0 widths. Each box has a
    // caption and an optional second text, such as a list of choices, printed small where a value
    // would go; a null pointer means there is none.
    const auto rl = [&](double yy, const std::vector<std::pair<double, std::pair<const char*, const char*>>>& cs, double h = 10) {
        double f = 0;
        int l = 0;
        for (const auto& c : cs) {
            f += c.first;
            if (c.first <= 0) ++l;
        }
        const double resto = l ? (L - f) / l : 0;
        double xx = 0;
        for (const auto& c : cs) {
            const double w = c.first > 0 ? c.first : resto;
            menCaixa(rod, xx, yy, w, h, QString::fromUtf8(c.second.first));
            if (c.second.second) rod.addLabel(xx + 0.8, yy + 3.6, w - 1.6, 3.4, QString::fromUtf8(c.second.second), kMenRotulo);
            xx += w;
        }
        return yy + h;
    };
    // The fixed boxes add up to 184, so the list of attendance types gets the remaining 97 of a
    // 281 wide body.
    yr = rl(yr, {{40, {"41 - Data Término do Tratamento", nullptr}},
                 {0, {"42 - Tipoe de Atendimento ( 0 0 )", "1 -Tratamento Odontologico 2 -Exame Radiologico 3 -Ortodontia 4 -Urgencia Emergencia 5 -Auditoria"}},
                 {40, {"43 - Tipo de Faturamento", "(0 0) T - Total  P - Parcial"}}, {40, {"44 - Total Quantidade US", "000000000000000000"}},
                 {30, {"45 - Valor Total R$", nullptr}}, {34, {"46-Total Franquia/Co-participação", nullptr}}});
    Item& termo = rod.addLabel(0, yr + 0.5, L, 10,
                               QStringLiteral("Declaro, que após ter sido devidamente esclarecido sobre os propósitos, riscos, custos e alternativas de "
                                              "tratamento, conforme acima prestados, aceito e autorizo a execução do tratamento, comprometendo-me a "
                                              "cumprir as orientações do profissional assistente e arcar com os custos previstos em contrato. "
                                              "Declaro, ainda que o(s) procedimentos(s) descrito(s) acima, e por min assinado(s), foi/foram "
                                              "realizado(s) com consentimento e de forma satisfatória. Autorizo a Operadora a pagar em meu nome e "
                                              "por minha conta, ao profissional contratado que assina esse documento, os valores referentes ao "
                                              "tratamento realizado, comprometendo-me a arcar com os custos conforme em contrato."),
                               kMenRotulo);
    // The declaration is far longer than one line and depends on wrapping to stay within the page
    // width; the 11 added next reserves its height of 10 and its offset of 0.5.
    termo.wordWrap = true;
    yr += 11;
    menCaixa(rod, 0, yr, L, 10, QStringLiteral("47 - Observações"));
    yr += 10;
    // The signature boxes are 14 high, to leave room for a stamp. They end at 45 of the footer's
    // 62.
    yr = rl(yr, {{0, {"48 - Data, Local e Assinatura do Profissional Solicitante", "       /       /"}},
                 {0, {"49 - Data e Assinatura do Contratante Executante", nullptr}},
                 {0, {"50 - Data e Assinatura do Beneficiário / Responsável", "       /       /"}},
                 {0, {"51 - Data, Local e Carimbo da Empresautante", nullptr}}},
            14);
    (void)yr;
}

TFicha_TISSODONTO::~TFicha_TISSODONTO() = default;

Document TFicha_TISSODONTO::Documento()
{
    // A form can be printed again for another attendance, so the query is closed before the new
    // code is bound and opened before the layout walks through its rows.
    CPS->close();
    CPS->setParam(QStringLiteral("CODIGOCPS"), atendimento);
    CPS->open();
    // The insurer is read apart from the main query, which returns no row when no item has the
    // attendance's principal code. This read does not depend on the items.
    const QVariantMap c = guiastiss::linha(QStringLiteral("SELECT CV.A_NOME, CV.CONVENIO FROM CPS1 C JOIN CONVENIO CV ON CV.CONVENIO = C.CONVENIO "
                                                          "WHERE C.CODIGOCPS = :C"),
                                           {{QStringLiteral("C"), atendimento}});
    m_convenio = texto(c.value(QStringLiteral("A_NOME")));
    // Must come before the layout, because the header's logo is bound to the insurer dataset. With
    // no insurer found the code passed is 0.
    guiastiss::posicionaConvenio(c.value(QStringLiteral("CONVENIO")).toInt());
    return m_relatorio->layout();
}

// --------------------------------------------------- outpatient treatment guide

TFicha_GTA::TFicha_GTA(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    // Everything is placed in one title band; the callbacks read `m_cab`, `m_medico` and
    // `m_banner`, which `Documento()` fills.
    setObjectName(QStringLiteral("TFicha_GTA"));
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha GTA");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Title, 270);
    // The banner keeps its place whether shown or not.
    ImageItem& banner = b.addImage(0, 0, L, 26, QImage());
    // The picture is chosen at print time because the company's state is only checked in
    // `Documento()`. Without a banner the image is also emptied, so one from an earlier print is
    // not kept. The reference captured is to the item added to the band, not to a local object, so
    // it remains usable after the constructor ends.
    b.beforePrint = [this, &banner](Band&) {
        banner.visible = m_banner;
        banner.image = m_banner ? menBanner() : QImage();
        return true;
    };
    if (!guiastiss::ocultaLogo()) b.addDbImage(0, 27, 30, 12, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
    Item& razao = b.addExpression(32, 29, L - 64, 5, [] { return guiastiss::campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); });
    razao.font = Font(QStringLiteral("Arial"), 10, true);
    razao.align = Align::Center;
    Item& cps = b.addExpression(L - 30, 29, 30, 5, [this] { return menC(m_cab, "CODIGOCPS"); });
    cps.font = kMenNegrito;
    cps.align = Align::Right;
    double y = 41;
    b.addLabel(0, y, 12, 4, QStringLiteral("Leito: "), kMenNegrito);
    b.addExpression(12, y, 20, 4, [this] { return menC(m_cab, "A_LEITO"); }).font = kMenValor;
    b.addLabel(34, y, 10, 4, QStringLiteral("Data:"), kMenNegrito);
    b.addExpression(44, y, 22, 4, [this] { return menData(m_cab.value(QStringLiteral("A_DATAFAT"))); }).font = kMenValor;
    b.addLabel(68, y, 10, 4, QStringLiteral("Hora:"), kMenNegrito);
    // A null time prints blank rather than as an invalid or midnight hour.
    b.addExpression(78, y, 14, 4, [this] {
        const QVariant h = m_cab.value(QStringLiteral("A_HORA"));
        return h.isNull() ? QString() : h.toDateTime().toString(QStringLiteral("hh:mm"));
    }).font = kMenValor;
    // The caption and its value are kept by reference because the hook at the end of the
    // constructor shows or hides them together.
    Item& rotMed = b.addLabel(94, y, 32, 4, QStringLiteral("Medico Solicitante: "), kMenNegrito);
    Item& med = b.addExpression(126, y, L - 126, 4, [this] { return m_medico; });
    med.font = kMenValor;
    y += 6;
    Item& t = b.addLabel(0, y, L, 6, QStringLiteral("GUIA DE TRATAMENTO AMBULATORIAL (GTA)"), Font(QStringLiteral("Arial"), 12, true));
    t.align = Align::Center;
    y += 8;
    Item& sec = b.addLabel(0, y, L, 4, QStringLiteral("Identificação do Paciente"), kMenNegrito);
    sec.background = QColor(225, 225, 225);
    y += 4.5;
    const auto c = [this](const char* n) { return [this, n] { return menC(m_cab, n); }; };
    menCaixa(b, 0, y, L - 60, 8, QStringLiteral("Nome Paciente"), c("A_NOME"));
    // The number printed as the record is the patient's code, CODIGOPAC. The PRONTUARIO column
    // goes in the box for the old record number further on, so the two must not be swapped.
    menCaixa(b, L - 60, y, 60, 8, QStringLiteral("N do Prontuário"), c("CODIGOPAC"));
    y += 8;
    menCaixa(b, 0, y, 50, 8, QStringLiteral("Cartão Nacional de Saúde (CNS)"), c("MATRICULA"));
    menCaixa(b, 50, y, 30, 8, QStringLiteral("Data de Nascimento"), [this] { return menData(m_cab.value(QStringLiteral("NASC"))); });
    // The age is counted up to the attendance's A_DATAFAT, not to today, so a guide printed again
    // later shows the same age. A null birth date is passed on as an invalid `QDate`.
    menCaixa(b, 80, y, 40, 8, QStringLiteral("Idade"), [this] {
        const QVariant n = m_cab.value(QStringLiteral("NASC"));
        return core::IdadeExtenso(n.isNull() ? QDate() : n.toDate(), m_cab.value(QStringLiteral("A_DATAFAT")).toDate()).trimmed();
    });
    menCaixa(b, 120, y, 15, 8, QStringLiteral("Sexo"), c("SEXO"));
    menCaixa(b, 135, y, L - 175, 8, QStringLiteral("SisPreNatal"), c("SISPRENATAL"));
    menCaixa(b, L - 40, y, 40, 8, QStringLiteral("N do Prontuário Antigo"), c("PRONTUARIO"));
    y += 8;
    menCaixa(b, 0, y, L - 50, 8, QStringLiteral("Nome da Mãe"), c("MAE"));
    // A telephone with fewer than 5 characters is taken as not filled in and the mobile number is
    // printed instead. A stored "71" gives way to CELULAR, while an eight-digit number is kept.
    menCaixa(b, L - 50, y, 50, 8, QStringLiteral("Telefone de Contato"), [this] {
        const QString tel = menC(m_cab, "TELEFONE");
        return tel.size() >= 5 ? tel : menC(m_cab, "CELULAR");
    });
    y += 8;
    // Joins street and number with a comma, then adds the district after a hyphen only when there
    // is one: "Rua A", "10" and "Centro" give "Rua A, 10-Centro".
    menCaixa(b, 0, y, L, 8, QStringLiteral("Endereço (Rua, Nº, Bairro)"), [this] {
        QString e = menC(m_cab, "ENDERECO") + QStringLiteral(", ") + menC(m_cab, "NUMERO");
        if (const QString bairro = menC(m_cab, "BAIRRO"); !bairro.isEmpty()) e += QLatin1Char('-') + bairro;
        if (const QString comp = menC(m_cab, "COMPLEMENTO"); !comp.isEmpty()) e += comp;
        return e;
    });
    y += 8;
    menCaixa(b, 0, y, L - 95, 8, QStringLiteral("Municipio Residência"), c("CIDADE"));
    menCaixa(b, L - 95, y, 40, 8, QStringLiteral("Cód. IBGE do Município"));
    menCaixa(b, L - 55, y, 15, 8, QStringLiteral("UF"), c("UF"));
    menCaixa(b, L - 40, y, 40, 8, QStringLiteral("CEP"), c("CEP"));
    y += 10;
    // Free writing areas with their heights, which add up to 122. They start at 101.5 and end at
    // 223.5, so the signature lines fall at 235.5. A higher area moves the signatures down, and
    // these must stay inside the band's 270.
    for (const auto& [titulo, altura] : {std::pair{"Procedência", 12.0}, std::pair{"História Clínica", 30.0}, std::pair{"Exame Físico", 24.0},
                                         std::pair{"Exames Solicitados", 18.0}, std::pair{"Hipótese Disgnóstica", 14.0}, std::pair{"Conduta", 24.0}}) {
        menCaixa(b, 0, y, L, altura, QString::fromUtf8(titulo));
        y += altura;
    }
    y += 12;
    const double w = L / 3;
    // The logged-in user's name is printed just above the first signature line, the
    // receptionist's, and is looked up at print time.
    Item& usuario = b.addExpression(0, y - 5, w - 4, 4, [] { return NomeUsuarioLogado(); });
    usuario.font = kMenValor;
    usuario.align = Align::Center;
    int k = 0;
    for (const char* a : {"Recepcionista / Atendente", "Assinatura Carimbo do Médico", "Paciente/Responsável"}) {
        b.addShape(k * w + 2, y, w - 4, 0.2, ShapeType::HorizontalLine);
        Item& l = b.addLabel(k * w + 2, y + 0.6, w - 4, 4, QString::fromUtf8(a), kMenRotulo);
        l.align = Align::Center;
        ++k;
    }
    // The requesting professional shows only where the company asks for it.
    Band* banda = &b;
    (void)banda;
    // This band has no height and prints nothing; it exists for its hook, which sets the
    // visibility of two items that belong to the title band. Only the exact value "S" shows them.
    m_relatorio->addBand(BandType::PageHeader, 0).beforePrint = [this, &rotMed, &med](Band&) {
        const bool mostra = xNomeMedico == QLatin1String("S");
        rotMed.visible = med.visible = mostra;
        return true;
    };
}

TFicha_GTA::~TFicha_GTA() = default;

// Loads the parameter, the attendance and the banner choice, then looks the requester up. The
// parameter comes first because it decides whether the lookup is made.
Document TFicha_GTA::Documento()
{
    // Read only while empty, so a value once found holds for the life of the form; an empty
    // parameter is asked for again on each print.
    if (xNomeMedico.isEmpty()) xNomeMedico = LeParametro(QStringLiteral("MedicoSolicitanteNaGTA"));
    m_cab = menAtendimento(atendimento);
    m_banner = BannerGTA();
    // Emptied first so that an attendance without a valid requester does not show the name from
    // the previous print.
    m_medico.clear();
    const QString cremeb = menC(m_cab, "SOLCREMEB"), uf = menC(m_cab, "UFCREMEBSOL");
    bool numero = false;
    // The whole text must be a number for the lookup to go ahead, as the search is by a numeric
    // CREMEB: "12345" is accepted, "12345-BA" is not and leaves the name blank.
    const int n = cremeb.toInt(&numero);
    // The state is required along with the number, since councils of different states can issue
    // the same one. Among repeated records the lowest INDICE wins, and no match leaves the name
    // empty.
    if (xNomeMedico == QLatin1String("S") && numero && !uf.isEmpty())
        m_medico = texto(guiastiss::linha(QStringLiteral("SELECT FIRST 1 M.NOME FROM MEDICOSOLICITANTE M WHERE M.CREMEB = :C AND M.UF = :UF "
                                                         "ORDER BY M.INDICE"),
                                          {{QStringLiteral("C"), n}, {QStringLiteral("UF"), uf}})
                             .value(QStringLiteral("NOME")));
    return m_relatorio->layout();
}

// ------------------------------------------------------ special procedures

TFicha_ProcedimentosEspeciais::TFicha_ProcedimentosEspeciais(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    // A sheet to be filled in by hand: the only thing that changes between prints is the banner.
    setObjectName(QStringLiteral("TFicha_ProcedimentosEspeciais"));
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Procedimentos Especiais");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Title, 270);
    ImageItem& banner = b.addImage(0, 0, L, 26, QImage());
    // Applies the choice made in `Documento()`. The space at the top is kept either way, as the
    // rest of the sheet is placed at fixed heights.
    b.beforePrint = [this, &banner](Band&) {
        banner.visible = m_banner;
        banner.image = m_banner ? menBanner() : QImage();
        return true;
    };
    Item& t = b.addLabel(0, 28, L, 6, QStringLiteral("PROCEDIMENTOS ESPECIAIS"), Font(QStringLiteral("Arial"), 12, true));
    t.align = Align::Center;
    menCaixa(b, 0, 36, L, 10, QStringLiteral("Procedimento:"));
    menCaixa(b, 0, 46, L, 40, QStringLiteral("DESCRIÇÃO"));
    Item& m = b.addLabel(0, 89, L, 4.5, QStringLiteral("Material Hospitalar"), kMenNegrito);
    m.background = QColor(225, 225, 225);
    // The products are split by hand into two lists. This one has 20 lines of 7 and ends at 239.5;
    // the band's 270 leaves room for 24 lines in a column, so longer lists need another
    // arrangement.
    const QStringList esquerda{QStringLiteral("Água Destilada"), QStringLiteral("Agulha desc. nº"), QStringLiteral("Agulha desc. nº"),
                               QStringLiteral("Atadura"), QStringLiteral("Álcool 70%"), QStringLiteral("Algodão Ortopédico"),
                               QStringLiteral("Ag. Miellograma nº"), QStringLiteral("Ag. Biopsia nº"), QStringLiteral("Ag. Raqui nº"),
                               QStringLiteral("Cateter IV Perif nº"), QStringLiteral("Cateter Duplo Lúmen nº"), QStringLiteral("Cateter Subolávia nº"),
                               QStringLiteral("Cânula Traqueostomia nº"), QStringLiteral("Coletor S. Aberto"), QStringLiteral("Coletor S. Fechado"),
                               QStringLiteral("Coxim"), QStringLiteral("Compressa"), QStringLiteral("Dreno"), QStringLiteral("Eletrodos"),
                               QStringLiteral("Equipo")};
    const QStringList direita{QStringLiteral("Esparadrapo"), QStringLiteral("Fio"), QStringLiteral("Gaze"), QStringLiteral("Lâmina nº"),
                              QStringLiteral("Luva nº"), QStringLiteral("Scalp nº"), QStringLiteral("Seringa 5ml"), QStringLiteral("Seringa 20ml"),
                              QStringLiteral("Seringa 60ml"), QStringLiteral("Soro"), QStringLiteral("Sonda Endotraquel nº"),
                              QStringLiteral("Sonda Foley nº"), QStringLiteral("Sonda Nasogástrica nº"), QStringLiteral("Sonda Retal nº"),
                              QStringLiteral("Sonda Uretral nº"), QStringLiteral("Xylocaína Geléia"), QStringLiteral("Xylocaína Solução"),
                              QStringLiteral("Outros")};
    const double w = L / 2;
    // Draws a quantity and product grid for one list, each line with an empty quantity cell. A
    // column is 4 narrower than half the page: with a width of 190 the left one runs from 0 to 91
    // and the right one, shifted by 2, from 97 to 188.
    const auto coluna = [&](double x, const QStringList& itens) {
        b.addLabel(x, 95, 18, 4, QStringLiteral("Qtde"), kMenNegrito);
        b.addLabel(x + 20, 95, w - 24, 4, QStringLiteral("Produto"), kMenNegrito);
        double y = 99.5;
        for (const QString& i : itens) {
            b.addShape(x, y, 18, 7, ShapeType::Rectangle, 0.15);
            b.addShape(x + 18, y, w - 22, 7, ShapeType::Rectangle, 0.15);
            b.addLabel(x + 19.5, y + 1.8, w - 25, 4, i, kMenValor);
            y += 7;
        }
    };
    coluna(0, esquerda);
    coluna(w + 2, direita);
}

TFicha_ProcedimentosEspeciais::~TFicha_ProcedimentosEspeciais() = default;

Document TFicha_ProcedimentosEspeciais::Documento()
{
    // The company's state is checked again on each print; no attendance is read, as the sheet
    // shows none of its data.
    m_banner = BannerGTA();
    return m_relatorio->layout();
}
