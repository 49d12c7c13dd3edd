/*
 * Prints the request guide for a hospital admission or its extension, either for a numbered
 * request or for the attendance currently open. The constructor builds the report once and ties
 * its boxes to small functions that read the members only when the page is laid out. Each print
 * then goes through imprime, which clears those members, loads the request, attendance, insurer,
 * professional and lines into them, and runs the layout last. The report's dataset only counts
 * lines from 1 to n, and the detail band uses that number to find its procedure. The opener's
 * options must be set before every print, because they are reset after it.
 */
#include "billing_reports/Ficha_TissSolInternacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include <functional>
#include <utility>

#include "billing_reports/CodigosTiss.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

using namespace report;

namespace {

const Font kSolIntRotulo(QStringLiteral("Arial"), 5.5);
const Font kSolIntValor(QStringLiteral("Arial"), 7.5);
const Font kSolIntSecao(QStringLiteral("Arial"), 7, true);

// Null, blank and all-space values come back as the same empty text. The fallbacks further down
// rely on this, since they test only isEmpty() to decide whether to try the next source.
QString solIntTx(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A value that cannot be read as a date also prints as nothing, because Qt formats an invalid
// date-time as an empty string.
QString solIntData(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

// The first row of a statement of the main database, every value bound.
QVariantMap solIntLinha(const QString& sql, const QVariantMap& valores)
{
    // The row is copied into a map keyed by upper-case column name, so lookups must use upper
    // case. With no row the map is empty, value() yields a null QVariant, and the boxes that
    // depend on it print blank instead of failing.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = valores.begin(); it != valores.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap out;
    if (q.eof()) return out;
    for (int i = 0; i < q.fieldCount(); ++i) out.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return out;
}

// A null, closed or empty dataset, a missing column and a null value all give empty text, so
// callers can pass a dataset such as the company's without checking its state first.
QString solIntCampo(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    return !f || f->isNull() ? QString() : f->asString().trimmed();
}

// Texts of the request may be RTF; the guide prints them plain.
QString solIntTexto(const QString& t)
{
    // Only text that begins with the RTF mark is converted; other text is returned as it came. The
    // caller passes a value already trimmed by s(), so leading spaces cannot hide the mark.
    if (!t.startsWith(QLatin1String("{\\rtf"))) return t;
    QTextDocument doc;
    text::rtfToDocument(t, &doc);
    return doc.toPlainText().trimmed();
}

// A numbered box: the caption above, the value beneath.
void solIntCaixa(Band& b, double x, double y, double w, double h, const QString& rotulo, std::function<QString()> valor = {})
{
    // The frame is drawn 0.6 narrower than the box's share of the row, which leaves a gap before
    // the next box. In a box 7.5 high the caption takes the top and the value gets 7.5 - 3.1 =
    // 4.4, wrapping inside it. Without a value function only the frame and caption are drawn,
    // which leaves room to write by hand.
    b.addShape(x, y, w - 0.6, h, ShapeType::Rectangle, 0.15);
    b.addLabel(x + 0.5, y + 0.2, w - 1.6, 2.6, rotulo, kSolIntRotulo);
    if (valor) {
        Item& v = b.addExpression(x + 0.7, y + 2.9, w - 2, h - 3.1, std::move(valor));
        v.font = kSolIntValor;
        v.wordWrap = true;
    }
}

}  // namespace

// Runs once per object, before any data is known. For that reason nothing here may read a value
// directly: texts are given as functions and images are assigned in beforePrint, so that one
// layout serves every later print.
TFicha_TissSolInternacao::TFicha_TissSolInternacao(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    setObjectName(QStringLiteral("TFicha_TissSolInternacao"));
    // The row is later stored by column name, where a repeated name would overwrite the earlier
    // one. The aliases PAC_MATRICULA and PAC_CONVENIO keep the patient's values from replacing the
    // request's MATRICULA and CONVENIO.
    Solicitacao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Solicitacao->setSql(QStringList{
        QStringLiteral("SELECT SolicitaGuia.NUMERO, SolicitaGuia.CONVENIO, SolicitaGuia.CODIGOPAC, SolicitaGuia.A_DATA, SolicitaGuia.A_HORA, "
                       "SolicitaGuia.MATRICULA, SolicitaGuia.MEDRESP, SolicitaGuia.A_CID, SolicitaGuia.TIPOGUIA, SolicitaGuia.DIARIAS, "
                       "SolicitaGuia.OPME, SolicitaGuia.HISTORICO, SolicitaGuia.TIPOINTERNACAO,  SolicitaGuia.DATARESPOSTA, "
                       "SolicitaGuia.HORARESPOSTA, SolicitaGuia.CODIGOCPS, SolicitaGuia.PROVADIAG, Paciente.A_NOME, Paciente.MATRICULA AS "
                       "PAC_MATRICULA, Paciente.CONVENIO AS PAC_CONVENIO, Paciente.NASC, PACIENTE.SEXO, PACIENTE.CARTAO, PACIENTE.VALIDADE, "
                       "SolicitaGuia.SUBTIPO"),
        QStringLiteral("FROM SOLICITAGUIA  SolicitaGuia"),
        QStringLiteral("LEFT JOIN PACIENTE Paciente ON  (SolicitaGuia.CODIGOPAC = Paciente.CODIGOPAC)  "),
        QStringLiteral("WHERE SolicitaGuia.NUMERO = :NUMERO")});
    // Supplies one row per procedure line and nothing else. With QTDE 3 it returns 1, 2 and 3.
    // With QTDE 0 the starting row 1 still exists inside the recursion, so the outer WHERE is
    // needed to drop it and give no lines.
    m_linhasQ = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    m_linhasQ->setSql(QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < :QTDE) "
                                     "SELECT Y FROM M WHERE Y <= :QTDE"));

    Report& r = *m_relatorio;
    r.title = QStringLiteral("GUIA DE SOLICITAÇAO");
    // A4 is 210 mm wide, so two margins of 8 leave 194. The fixed columns of both tables end
    // exactly there (172 + 22), and wider margins would push the last column out of the body.
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();

    // The title band: the guide's header, once.
    Band& t = r.addBand(BandType::Title, 97);
    ImageItem& logoConv = t.addImage(0, 0, 38, 12, QImage());
    ImageItem& logoEmp = t.addImage(L - 38, 0, 38, 10, QImage());
    // The pictures differ from print to print, so they are copied from the members just before the
    // band prints. The captured references point at items held by this same band.
    t.beforePrint = [this, &logoConv, &logoEmp](Band&) {
        logoConv.image = m_logoConvenio;
        logoEmp.image = m_logoEmpresa;
        return true;
    };
    Item& cps = t.addExpression(L - 38, 10.5, 38, 3, [this] { return a("CODIGOCPS"); });
    cps.font = kSolIntRotulo;
    cps.align = Align::Right;
    const Font titulo(QStringLiteral("Arial"), 10, true);
    t.addLabel(40, 0.5, L - 80, 4.5, QStringLiteral("GUIA DE SOLICITAÇAO"), titulo).align = Align::Center;
    t.addExpression(40, 5, L - 80, 4.5, [this] { return m_titulo2; }).setAlign(Align::Center).font = titulo;
    t.addExpression(40, 9.5, L - 80, 4.5, [this] { return m_titulo3; }).setAlign(Align::Center).font = titulo;
    // Running top of the current row. The rows add up to 77.4 at the last one, which is 16 high
    // and ends at 93.4, inside the band's 97. A new row or a taller box needs the band height
    // raised as well.
    double y = 15;
    const double h = 7.5;
    solIntCaixa(t, 0, y, 34, h, QStringLiteral("1- Registro ANS"), [this] { return solIntTx(m_conv.value(QStringLiteral("ANS"))); });
    solIntCaixa(t, 34, y, 44, h, QStringLiteral("2- Nº"), [this] { return s("NUMERO"); });
    solIntCaixa(t, 78, y, 34, h, QStringLiteral("3 -Data Autorização"), [this] { return solIntData(m_cps.value(QStringLiteral("DATAAUTORIZA"))); });
    solIntCaixa(t, 112, y, 40, h, QStringLiteral("4 -Senha"), [this] { return a("AUTORIZA"); });
    solIntCaixa(t, 152, y, L - 152, h, QStringLiteral("5-Data da Validade Senha"), [this] { return solIntData(m_cps.value(QStringLiteral("VALIDGUIA"))); });
    y += h;
    solIntCaixa(t, 0, y, 34, h, QStringLiteral("6-Data da Emisso da Guia"), [this] { return solIntData(m_sol.value(QStringLiteral("A_DATA"))); });
    solIntCaixa(t, 34, y, 56, h, QStringLiteral("7 -Número da Carteira"), [this] { return m_carteira; });
    solIntCaixa(t, 90, y, 62, h, QStringLiteral("8 -Plano"), [this] { return m_plano; });
    solIntCaixa(t, 152, y, L - 152, h, QStringLiteral("9-Validade da Carteira"), [this] { return m_validade; });
    y += h;
    solIntCaixa(t, 0, y, 132, h, QStringLiteral("10 -Nome"), [this] { return m_nome; });
    solIntCaixa(t, 132, y, L - 132, h, QStringLiteral("11 -Nº do Cartão Nacional de Saúde"), [this] { return s("CARTAO"); });
    y += h + 0.5;
    t.addLabel(0, y, 100, 3, QStringLiteral("Dados do Contratado Solicitante"), kSolIntSecao);
    y += 3.2;
    solIntCaixa(t, 0, y, 50, h, QStringLiteral("12 -Código na Operadora/CNPJ/CPF"), [this] { return m_cnpj12; });
    solIntCaixa(t, 50, y, 110, h, QStringLiteral("13 -Nome do Contratado"), [this] { return m_nome13; });
    solIntCaixa(t, 160, y, L - 160, h, QStringLiteral("14 - Código CNES"),
                [this] { return m_cnes ? solIntCampo(DadosEmpresa()->Empresas, "CNES") : QString(); });
    y += h;
    solIntCaixa(t, 0, y, 82, h, QStringLiteral("15 - Nome do Profissional Solicitante"),
                [this] { return solIntTx(m_solicitante.value(QStringLiteral("NOME"))); });
    solIntCaixa(t, 82, y, 28, h, QStringLiteral("16 - Conselho Profissional"),
                [this] { return solIntTx(m_solicitante.value(QStringLiteral("TIPOCONSELHO"))); });
    solIntCaixa(t, 110, y, 30, h, QStringLiteral("17 - Núm. no Conselho"), [this] { return solIntTx(m_solicitante.value(QStringLiteral("CREMEB"))); });
    solIntCaixa(t, 140, y, 14, h, QStringLiteral("18 -UF"), [this] { return solIntTx(m_solicitante.value(QStringLiteral("UF"))); });
    solIntCaixa(t, 154, y, L - 154, h, QStringLiteral("19 - CBOS"), [this] { return solIntTx(m_solicitante.value(QStringLiteral("CBO"))); });
    y += h + 0.5;
    t.addLabel(0, y, 100, 3, QStringLiteral("Dados do Hospital / Local Solicitado / Dados da Internação"), kSolIntSecao);
    y += 3.2;
    solIntCaixa(t, 0, y, 50, h, QStringLiteral("20 - Código na Operadora / CNPJ"), [this] { return m_cnpj20; });
    solIntCaixa(t, 50, y, L - 50, h, QStringLiteral("21 - Nome do Prestador"), [this] { return m_nome21; });
    y += h;
    // A taller box for coded choices: caption on top, the chosen code in bold beneath it, and the
    // list of possible codes along the bottom. The box itself is drawn without a value so that the
    // code can have its own font and position.
    const auto legenda = [&](double x, double w, const QString& rotulo, const QString& texto, std::function<QString()> valor) {
        solIntCaixa(t, x, y, w, 10, rotulo);
        t.addLabel(x + 0.5, y + 6.6, w - 10, 3, texto, kSolIntRotulo);
        if (valor) t.addExpression(x + 0.7, y + 2.9, 8, 3.6, std::move(valor)).font = Font(QStringLiteral("Arial"), 8, true);
    };
    legenda(0, 45, QStringLiteral("22 -Carácter da Internação"), QStringLiteral("E - Eletiva      U - Urgência"), [this] { return s("SUBTIPO"); });
    legenda(45, 92, QStringLiteral("23-Tipo de Internação"),
            QStringLiteral("1- Clínica   2- Cirúrgica   3- Obstétrica    4- Pediátrica   5- Psiquiátrica"), [this] { return m_tipoInternacao; });
    // No value function is given, so the code is left to be filled in by hand.
    legenda(137, L - 137, QStringLiteral("24-Regime de Internação"), QStringLiteral("1 - Hospitalar  2 - Hospital-dia  3 - Domiciliar"), {});
    y += 10;
    solIntCaixa(t, 0, y, 32, 16, QStringLiteral("25-Quant. Diárias Solicitados"), [this] { return s("DIARIAS"); });
    // The clinical indication may be stored as RTF, so it goes through solIntTexto; otherwise the
    // formatting codes would be printed with it.
    solIntCaixa(t, 32, y, L - 32, 16, QStringLiteral("26-Indicação Clinica"), [this] { return solIntTexto(s("HISTORICO")); });

    // The diagnoses and the headings of the procedure lines.
    Band& d = t.addChild(28);
    double yd = 0.5;
    const auto cd = [&](double x, double w, const QString& rotulo, std::function<QString()> f) { solIntCaixa(d, x, yd, w, h, rotulo, std::move(f)); };
    cd(0, 46, QStringLiteral("27 -Tipo de Doença"), [this] { return a("TIPODOENCA"); });
    d.addLabel(24, yd + 0.2, 21, 2.6, QStringLiteral("A-Aguda C-Crônica"), kSolIntRotulo);
    // Number and unit are joined only when there is a number: 3 with unit M prints 3/M, and an
    // empty duration leaves the box blank instead of showing a lone slash.
    cd(46, 50, QStringLiteral("28-Tempo de Doença"), [this] {
        return a("TEMPODOENCA").isEmpty() ? QString() : a("TEMPODOENCA") + QLatin1Char('/') + a("TEMPODOENCAUND");
    });
    d.addLabel(70, yd + 0.2, 25, 2.6, QStringLiteral(" A-Ano M-Mese D-Dia"), kSolIntRotulo);
    cd(96, L - 96, QStringLiteral("29-Indicação de Acidente"), [this] { return a("INDICAACIDENTE"); });
    yd += h;
    const double q = L / 4;
    cd(0, q, QStringLiteral("30-Cid 10 Principal"), [this] { return a("A_CID"); });
    cd(q, q, QStringLiteral("31-Cid 10 (2)"), {});
    cd(2 * q, q, QStringLiteral("32-Cid 10 (3)"), {});
    cd(3 * q, q, QStringLiteral("33-Cid 10 (4)"), {});
    yd += h + 0.5;
    Item& ps = d.addLabel(0, yd, L, 3.4, QStringLiteral("Procedimentos Solicitados"), kSolIntSecao);
    ps.background = QColor(225, 225, 225);
    yd += 3.8;
    // Shared by the procedure and the OPM tables. Position and width place both the heading and
    // the cells below it, and direita right-aligns the two together, so a column is moved by
    // changing one entry.
    struct Coluna {
        double x, w;
        const char* rotulo;
        bool direita;
    };
    static const Coluna col[] = {{0, 20, "34-Tabela", false},
                                 {20, 32, "35-Cod. Procedimento", false},
                                 {52, 102, "36-Descrição", false},
                                 {154, 18, "37-Qtde Sol.", true},
                                 {172, 22, "38-Qtde Aut.", true}};
    for (const Coluna& c : col) d.addLabel(c.x, yd, c.w - 1, 3, QString::fromUtf8(c.rotulo), kSolIntRotulo).align = c.direita ? Align::Right : Align::Left;

    // A new page at each change of the procedures' service type.
    r.setDataSet(m_linhasQ.get());
    // The group key is the service type of the line whose number the dataset is on; numbers start
    // at 1 and m_proc at 0, hence n - 1. It looks the line up itself instead of using m_linha,
    // which is set only when the detail band is about to print. A number outside the list gives a
    // null key.
    Band& g = r.addGroupHeader(0, [this] {
        const int n = m_linhasQ->active() && !m_linhasQ->eof() ? m_linhasQ->field(0)->asInteger() : 0;
        return n >= 1 && n <= static_cast<int>(m_proc.size()) ? QVariant(m_proc[static_cast<size_t>(n - 1)].tipo) : QVariant();
    });
    // The header has no height of its own and exists only to break the page. It works because the
    // lines are loaded in order of type; unsorted types such as 1, 2, 1 would start three groups
    // instead of two.
    g.forceNewPage = true;
    Band& det = r.addBand(BandType::Detail, 5);
    // Points m_linha at the current procedure before the cells are evaluated, as they all read
    // through it. The pointer stays good during the layout because m_proc is completely filled
    // beforehand and not changed until the next print.
    det.beforePrint = [this](Band& b) {
        const int n = m_linhasQ->field(0)->asInteger();
        m_linha = n >= 1 && n <= static_cast<int>(m_proc.size()) ? &m_proc[static_cast<size_t>(n - 1)] : nullptr;
        // The attendance's print leaves a tall area to write the procedures in.
        b.height = m_atendimento ? 27 : 5;
        return true;
    };
    // Ties a column to one text field of the current line through a pointer to member. Without a
    // current line the cell prints empty.
    const auto cel = [&](int k, QString Procedimento::*campo) {
        Item& i = det.addExpression(col[k].x, 0.5, col[k].w - 1, 4, [this, campo] { return m_linha ? m_linha->*campo : QString(); });
        i.font = kSolIntValor;
        if (col[k].direita) i.align = Align::Right;
    };
    cel(0, &Procedimento::tabela);
    cel(1, &Procedimento::codigo);
    // Must remain the last cell added before the next statement, which picks the newest item of
    // the band as the one that wraps. Another cell placed in between would wrap instead of the
    // description.
    cel(2, &Procedimento::descricao);
    // A long description wraps and the line grows under it.
    det.items().back()->wordWrap = true;
    det.autoStretch = true;
    cel(3, &Procedimento::quantidade);
    cel(4, &Procedimento::quantidade);

    // The page footer: the OPM asked for (the same six lines on every page),
    // the authorisation and the signatures.
    Band& rod = r.addBand(BandType::PageFooter, 79);
    // Running top inside the footer, as in the title band. The signature row starts at 57 and ends
    // at 73, within the footer's height of 79.
    double yr = 0;
    Item& opm = rod.addLabel(0, yr, L, 3.4, QStringLiteral("OPM Solicitados"), kSolIntSecao);
    opm.background = QColor(225, 225, 225);
    yr += 3.8;
    // The order of these columns is also the order of the texts in each m_opm row, since the cells
    // below fetch them by index. Changing one means changing the other.
    static const Coluna colOpm[] = {{4, 14, "39-Tabela", false},   {18, 30, "40-Cod. do OPM", false}, {48, 82, "41-Descrição OPM", false},
                                    {130, 14, "42-Qtde", true},   {144, 28, "43-Fabricante", false}, {172, 22, "44-Valor Unitário", true}};
    for (const Coluna& c : colOpm) rod.addLabel(c.x, yr, c.w - 1, 3, QString::fromUtf8(c.rotulo), kSolIntRotulo).align = c.direita ? Align::Right : Align::Left;
    yr += 3.2;
    for (int k = 0; k < 6; ++k) {
        rod.addLabel(0, yr + k * 3.8, 4, 3.4, QString::number(k + 1) + QLatin1Char('-'), kSolIntRotulo);
        for (int c = 0; c < 6; ++c) {
            // The row and column numbers are captured by value because the function runs at layout
            // time, long after these loops have ended. Rows beyond the loaded materials print
            // empty, so the six numbered lines are always there.
            Item& i = rod.addExpression(colOpm[c].x, yr + k * 3.8, colOpm[c].w - 1, 3.6, [this, k, c] {
                return k < static_cast<int>(m_opm.size()) ? m_opm[static_cast<size_t>(k)].value(c) : QString();
            });
            i.font = kSolIntValor;
            if (colOpm[c].direita) i.align = Align::Right;
        }
    }
    yr += 6 * 3.8 + 0.5;
    rod.addLabel(0, yr, 100, 3, QStringLiteral("Dados da Autorizacao"), kSolIntSecao);
    yr += 3.2;
    solIntCaixa(rod, 0, yr, 64, h, QStringLiteral("45-Data provável da Admissão Hospitalar"), [this] { return w_DataFat; });
    solIntCaixa(rod, 64, yr, 50, h, QStringLiteral("46-Qtde Diárias Autorizadas"), {});
    solIntCaixa(rod, 114, yr, L - 114, h, QStringLiteral("47-Tipo de Acomodação Autorizada"), {});
    yr += h;
    // Boxes 48 to 50 read the company's row directly at layout time, so the options that replace
    // or blank the contractor's boxes have no effect on them.
    solIntCaixa(rod, 0, yr, 50, h, QStringLiteral("48-Codigo na Operadora/CNPJ"), [] { return solIntCampo(DadosEmpresa()->Empresas, "CNPJ"); });
    solIntCaixa(rod, 50, yr, 110, h, QStringLiteral("49-Nome do Prestador Autorizado"),
                [] { return solIntCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); });
    solIntCaixa(rod, 160, yr, L - 160, h, QStringLiteral("50-Código CNES"), [] { return solIntCampo(DadosEmpresa()->Empresas, "CNES"); });
    yr += h + 0.5;
    solIntCaixa(rod, 0, yr, L, 8, QStringLiteral("51-Observações"), {});
    yr += 8;
    const double w3 = L / 3;
    solIntCaixa(rod, 0, yr, w3, 16, QStringLiteral("52-Data e Assinatura do Médico Solicitante"), {});
    solIntCaixa(rod, w3, yr, w3, 16, QStringLiteral("53-Data e Assinatura do Beneficiário ou Responsável"), {});
    solIntCaixa(rod, 2 * w3, yr, L - 2 * w3, 16, QStringLiteral("54-Data e Assinatura do Responsável pela Autorização"), {});
    ImageItem& ass = rod.addImage(2, yr + 3.2, w3 - 5, 12, QImage());
    ass.keepAspect = true;
    // The signature is optional and changes with each print, so the image item is hidden when none
    // was supplied.
    rod.beforePrint = [this, &ass](Band&) {
        ass.image = m_assinatura;
        ass.visible = !m_assinatura.isNull();
        return true;
    };
}

TFicha_TissSolInternacao::~TFicha_TissSolInternacao() = default;

// Short readers for the boxes: s takes a column of the request and a takes one of the attendance.
// Both return empty text for a column or row that is not there, and the name must be in upper case
// to match the stored keys.
QString TFicha_TissSolInternacao::s(const char* nome) const { return solIntTx(m_sol.value(QLatin1String(nome))); }
QString TFicha_TissSolInternacao::a(const char* nome) const { return solIntTx(m_cps.value(QLatin1String(nome))); }

report::Document TFicha_TissSolInternacao::Documento(int numero) { return imprime(numero, false); }

// The request number is not used in this mode, since no request is read; the data come from the
// attendance that is current in DadosAtendimento.
report::Document TFicha_TissSolInternacao::DocumentoAtendimento() { return imprime(0, true); }

report::Document TFicha_TissSolInternacao::imprime(int numero, bool atendimento)
{
    // What the opener set is taken now and forgotten after the print, so
    // that the next opener starts from the defaults.
    const bool emBrancoAgora = emBranco, mudarAgora = MudarEmpresa;
    // These texts are copied because they are still to be combined with the company's data.
    // w_DataFat is not copied: box 45 reads the member itself while the layout runs, so it must
    // not be cleared before then.
    const QString nome13 = nomecontratadosol, cnpj12 = w_CNPJ, nome21 = nomeprestador, cnpj20 = cnpj;
    m_assinatura = Assinatura;
    // Resets the options in a destructor so that it happens on every way out, an exception from a
    // query included. On a normal return it runs after the layout result has been produced, which
    // is why box 45 can still read w_DataFat.
    struct Esquece {
        TFicha_TissSolInternacao* f;
        ~Esquece()
        {
            f->emBranco = f->MudarEmpresa = false;
            f->nomecontratadosol.clear();
            f->w_CNPJ.clear();
            f->nomeprestador.clear();
            f->cnpj.clear();
            f->w_DataFat.clear();
            f->Assinatura = QImage();
        }
    } esquece{this};

    // The report object is reused, so everything the boxes read is emptied first; otherwise a row
    // not found this time would print the previous guide's data. m_linha is reset too, as it
    // pointed into the list being cleared.
    m_atendimento = atendimento;
    m_sol.clear();
    m_cps.clear();
    m_conv.clear();
    m_solicitante.clear();
    m_proc.clear();
    m_opm.clear();
    m_linha = nullptr;

    // The row is copied into m_sol and the query closed again, so the boxes never depend on an
    // open dataset. In attendance mode it is not opened, m_sol stays empty and s() returns blanks.
    Solicitacao->close();
    if (!atendimento) {
        Solicitacao->setParam(QStringLiteral("NUMERO"), numero);
        Solicitacao->open();
        if (!Solicitacao->isEmpty())
            for (int i = 0; i < Solicitacao->fieldCount(); ++i)
                m_sol.insert(Solicitacao->field(i)->fieldName().toUpper(), Solicitacao->field(i)->value());
        Solicitacao->close();
    }
    // The attendance: the request's own, else the one the workstation stands
    // on when it is the same patient's (another patient's attendance never
    // lends its diagnosis or authorisation to the request).
    db::DataSet* atual = DadosAtendimento()->CPS1;
    // In attendance mode m_sol is empty, so this is null and the current attendance is taken
    // without comparing patients. For a request with no attendance of its own, the current one is
    // accepted only if CODIGOPAC agrees. If neither applies, m_cps stays empty and the boxes fed
    // by a() print blank.
    QVariant codigoCps = m_sol.value(QStringLiteral("CODIGOCPS"));
    if (codigoCps.isNull() && atual && atual->active() && !atual->isEmpty() &&
        (atendimento || atual->fieldByName(QStringLiteral("CODIGOPAC"))->value().toInt() == m_sol.value(QStringLiteral("CODIGOPAC")).toInt()))
        codigoCps = atual->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    if (!codigoCps.isNull())
        m_cps = solIntLinha(QStringLiteral("SELECT C.CODIGOCPS, C.CONVENIO, C.PLANO, C.DATAAUTORIZA, C.AUTORIZA, C.VALIDGUIA, C.A_VALIDADE, "
                                           "C.MATRICULA, C.SOLCREMEB, C.TIPOATEND1, C.TIPODOENCA, C.TEMPODOENCA, C.TEMPODOENCAUND, "
                                           "C.INDICAACIDENTE, C.A_CID, P.A_NOME, P.CARTAO FROM CPS1 C LEFT JOIN PACIENTE P ON P.CODIGOPAC = "
                                           "C.CODIGOPAC WHERE C.CODIGOCPS = :C"),
                            {{QStringLiteral("C"), codigoCps}});
    // The request's insurer comes before the attendance's. The choice reaches beyond the ANS
    // number: the logo, the replacement codes for materials, the provider code and the tables used
    // for the procedures all follow from it.
    const QVariant convenio = atendimento || m_sol.value(QStringLiteral("CONVENIO")).isNull() ? m_cps.value(QStringLiteral("CONVENIO"))
                                                                                             : m_sol.value(QStringLiteral("CONVENIO"));
    m_conv = solIntLinha(QStringLiteral("SELECT ANS, LOGOMARCA, CODCRED, CODESP, CODORTPROT FROM CONVENIO WHERE CONVENIO = :C"),
                         {{QStringLiteral("C"), convenio}});
    const codtiss::Convenio tabelas = codtiss::leConvenio(convenio.toInt());
    m_logoConvenio = QImage::fromData(m_conv.value(QStringLiteral("LOGOMARCA")).toByteArray());
    m_logoEmpresa = QImage();
    db::Query* emp = DadosEmpresa()->Empresas;
    // The setting hides only the company's logo; the insurer's is loaded regardless. Without an
    // ini file, or without the key, the logo is shown.
    const bool oculta = Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"),
                                                                               QStringLiteral("0")) == QLatin1String("1");
    if (!oculta && emp && emp->active() && !emp->isEmpty())
        if (db::Field* f = emp->findField(QStringLiteral("LOGO")); f && !f->isNull()) m_logoEmpresa = QImage::fromData(f->value().toByteArray());

    // The requesting professional by the attendance's council number, else the request's.
    const QString crm = !a("SOLCREMEB").isEmpty() ? a("SOLCREMEB") : s("MEDRESP");
    if (!crm.isEmpty())
        m_solicitante = solIntLinha(QStringLiteral("SELECT FIRST 1 NOME, CREMEB, TIPOCONSELHO, UF, CBO FROM MEDICOSOLICITANTE WHERE CRM = :CRM "
                                                   "ORDER BY INDICE"),
                                    {{QStringLiteral("CRM"), crm}});

    // The lines: every requested procedure, or the first only.
    const bool todos = LeParametro(QStringLiteral("TodosProcedAutorizacao")) != QLatin1String("N");
    if (!atendimento) {
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        // Sorting by type first keeps equal types together for the page breaks, and INDICE keeps
        // the entered order within a type. The inner join leaves out a requested procedure whose
        // service code is not in SERVICOS.
        p.setSql(QStringLiteral("SELECT SolicitaGuia2.QUANTIDADE, SolicitaGuia2.CODIGOAMB, SolicitaGuia2.PROCEDIMENTO, servicos.a_tipo FROM "
                                "SOLICITAGUIA2 INNER JOIN SERVICOS ON SERVICOS.CODIGOSERV = SOLICITAGUIA2.CODIGOSERV WHERE "
                                "SolicitaGuia2.CODIGOCPS2 = :NUMERO ORDER BY Servicos.a_tipo, SolicitaGuia2.INDICE"));
        p.setParam(QStringLiteral("NUMERO"), numero);
        p.open();
        codtiss::TabelasTiss t;
        // When the parameter is N the loop stops after one line, which is the first in this sort
        // order and so not necessarily the first one entered.
        for (; !p.eof() && (todos || m_proc.empty()); p.next()) {
            const QString codigo = solIntCampo(&p, "CODIGOAMB");
            m_proc.push_back({solIntCampo(&p, "A_TIPO"), t.honorario(codigo, tabelas), codigo, solIntCampo(&p, "PROCEDIMENTO"),
                              solIntCampo(&p, "QUANTIDADE")});
        }
        db::Query mm(SGBD()->Fatura, SGBD()->TransFatura);
        mm.setSql(QStringLiteral("select solicitaguiamm.codigomm, solicitaguiamm.quantidade, matmed.a_nome, solicitaguiamm.valor, matmed.a_codamb "
                                 "from solicitaguiamm left join matmed on (matmed.codigomm = solicitaguiamm.codigomm) where "
                                 "solicitaguiamm.solicitaguia = :numero order by solicitaguiamm.indice"));
        mm.setParam(QStringLiteral("numero"), numero);
        mm.open();
        // Stops at six because the footer has six lines; further materials of the request are not
        // printed.
        for (; !mm.eof() && m_opm.size() < 6; mm.next()) {
            const QString classe = solIntCampo(&mm, "A_CODAMB");
            QString codigo = classe;
            // For two classes the insurer can have its own code, which replaces the class on the
            // guide. Class 72000008 prints CODORTPROT when that is filled in, and 72000008 itself
            // when it is blank; other classes print unchanged.
            if (classe == QLatin1String("72000000") && !solIntTx(m_conv.value(QStringLiteral("CODESP"))).isEmpty())
                codigo = solIntTx(m_conv.value(QStringLiteral("CODESP")));
            else if (classe == QLatin1String("72000008") && !solIntTx(m_conv.value(QStringLiteral("CODORTPROT"))).isEmpty())
                codigo = solIntTx(m_conv.value(QStringLiteral("CODORTPROT")));
            // Fixes the Brazilian number format whatever the workstation's locale, so 1234.5
            // prints as 1.234,50. A null value stays blank instead of becoming 0,00.
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            m_opm.push_back({QStringLiteral("00"), codigo, solIntCampo(&mm, "A_NOME"), solIntCampo(&mm, "QUANTIDADE"), QString(),
                             mm.fieldByName(QStringLiteral("VALOR"))->isNull()
                                 ? QString()
                                 : br.toString(mm.fieldByName(QStringLiteral("VALOR"))->asFloat(), 'f', 2)});
        }
    }
    // The attendance's print fills its one tall line by hand.
    if (atendimento) m_proc.push_back({});
    // The count is set only now that the list is complete, the attendance's single blank line
    // included. It must equal the size of m_proc: a smaller number would drop lines and a larger
    // one would print empty ones.
    m_linhasQ->close();
    m_linhasQ->setParam(QStringLiteral("QTDE"), static_cast<int>(m_proc.size()));

    // Titles, admission type, card.
    const bool prorrogacao = s("TIPOGUIA") == QLatin1String("2");
    // TIPOGUIA 2 turns the heading into an extension of the stay and adds the third title line;
    // with another value, or none, the guide is a plain admission request.
    m_titulo2 = prorrogacao ? QStringLiteral("DE PRORROGAÇÃO DE INTERNAÇÃO") : QStringLiteral("DE INTERNAÇÃO");
    m_titulo3 = prorrogacao ? QStringLiteral("OU COMPLEMENTO DO TRATAMENTO") : QString();
    // The request's own type comes first, and the conversion to a number drops leading zeros, so
    // 02 prints as 2. Otherwise it is derived from the attendance type, whose admission codes lie
    // five higher than those of the box: 6 gives 1 (Clínica) and 7 gives 2 (Cirúrgica).
    if (!s("TIPOINTERNACAO").isEmpty()) m_tipoInternacao = QString::number(s("TIPOINTERNACAO").toInt());
    else if (!a("TIPOATEND1").isEmpty()) m_tipoInternacao = QString::number(a("TIPOATEND1").toInt() - 5);
    else m_tipoInternacao.clear();
    // The parameter that limits the procedure lines also decides where the card data come from.
    // With N both number and validity are the request's and its patient's; otherwise the number
    // may fall back to the attendance and the validity is the attendance's.
    if (!todos) {
        // The request alone: its card and the patient's card validity.
        m_carteira = s("MATRICULA");
        m_validade = solIntData(m_sol.value(QStringLiteral("VALIDADE")));
    } else {
        m_carteira = !s("MATRICULA").isEmpty() ? s("MATRICULA") : a("MATRICULA");
        m_validade = solIntData(m_cps.value(QStringLiteral("A_VALIDADE")));
    }
    // The plan code belongs to the attendance, so it is looked up together with the attendance's
    // insurer and not with the one chosen for the guide above, where the same code could mean
    // another plan.
    m_plano = a("PLANO").isEmpty() ? QString()
                                   : solIntTx(solIntLinha(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CONVENIO = :C AND CODIGO = :P"),
                                                          {{QStringLiteral("C"), m_cps.value(QStringLiteral("CONVENIO"))},
                                                           {QStringLiteral("P"), a("PLANO").toInt()}})
                                                  .value(QStringLiteral("DESCRICAO")));
    // The name is taken from the request, then from the attendance, and last from the patient
    // dataset that is open in the program.
    m_nome = !s("A_NOME").isEmpty() ? s("A_NOME") : !a("A_NOME").isEmpty() ? a("A_NOME") : solIntCampo(DadosPacientes()->Paciente, "A_NOME");
    // Box 11 reads the card from m_sol, which is empty in attendance mode, so the attendance's
    // patient card is placed there under the same name.
    if (atendimento) m_sol.insert(QStringLiteral("CARTAO"), m_cps.value(QStringLiteral("CARTAO")));

    // The contractor: the company's, a text typed for this print ("*"), or another company's.
    const QString empresaNome = solIntCampo(emp, "RAZAOSOCIAL"), empresaCnpj = solIntCampo(emp, "CNPJ");
    // With another company chosen, the four texts are printed exactly as the opener gave them; no
    // company data fill in for an empty one.
    if (mudarAgora) {
        m_cnpj20 = cnpj20;
        m_nome21 = nome21;
        m_nome13 = nome13;
        m_cnpj12 = cnpj12;
    } else {
        m_cnpj20 = empresaCnpj;
        m_nome21 = empresaNome;
        // A leading asterisk marks a text typed for this print and is removed: *Clinica Norte
        // prints as Clinica Norte. A text without it is ignored in favour of the company's name.
        m_nome13 = nome13.startsWith(QLatin1Char('*')) ? nome13.mid(1) : empresaNome;
        const QString codCred = solIntTx(m_conv.value(QStringLiteral("CODCRED")));
        // Box 12 has three sources in order: the typed text marked with an asterisk, the code the
        // insurer gave the provider, and the company's CNPJ.
        m_cnpj12 = cnpj12.startsWith(QLatin1Char('*')) ? cnpj12.mid(1) : !codCred.isEmpty() ? codCred : empresaCnpj;
    }
    // Comes after the choices above so that a blank guide overrides them all. It empties boxes 12,
    // 13, 20 and 21, and the flag makes box 14 print empty as well.
    m_cnes = !emBrancoAgora;
    if (emBrancoAgora) m_cnpj12 = m_nome13 = m_cnpj20 = m_nome21 = QString();
    // Must stay the last step: the boxes' functions run during this call and read the members
    // filled above.
    return m_relatorio->layout();
}
