/*
 * Builds the printed form of one antimicrobial request and hands it on for preview, printing or
 * PDF export. The caller sets Indice and varcps first; monta() then reads the request by the one
 * and the patient by the other, and writes every value into the page as finished text. Preview(),
 * Print() and exportaPdf() each build the form anew, so each reads the database again. The first
 * two pass the laid-out document through the replaceable mostra function, while the export
 * bypasses it. The small helpers above monta() turn codes, flags, dates and professionals into
 * text that is blank when there is nothing to show.
 */
#include "prescription/Ficha_CCIH.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "prescription/CCIHRegras.h"

namespace fichaccih {

// Compares the trimmed code with each entry in turn, so " 2 " gives "ITU". The comparison is
// case-sensitive: "a" finds nothing although "A" does.
QString Infeccao(const QString& codigo)
{
    static const char* const sitios[][2] = {{"1", "ITR"}, {"2", "ITU"}, {"3", "INF. DO SÍTIO CIRRURGICO"}, {"4", "SEPSE"},
                                            {"5", "SEPSE SEVERA"}, {"6", "PELE"}, {"7", "OSTEOMIELITE"}, {"8", "TRATO GASTRO-INTESTINAL"},
                                            {"9", "MENINGITE"}, {"A", "CONDUTOR AUDITIVO"}, {"B", "IVAS"}, {"C", "LEPTOSPIROSE"}};
    for (const auto& s : sitios)
        if (codigo.trimmed() == QLatin1String(s[0])) return QString::fromUtf8(s[1]);
    return QString();
}

QString Comorbidades(bool dm, bool has, bool quimio, bool irenal, bool corticoide, bool outra)
{
    // Each label but the last brings its own separator, so DM and OUTROS give "DM, OUTROS". OUTROS
    // must therefore stay the final one, and a new label belongs before it, ending in a comma and
    // a blank.
    QString r;
    if (dm) r += QStringLiteral("DM, ");
    if (has) r += QStringLiteral("HAS, ");
    if (quimio) r += QStringLiteral("QUIMOTERAPIA, ");
    if (irenal) r += QStringLiteral("IRENAL, ");
    if (corticoide) r += QStringLiteral("CORTICOIDES, ");
    if (outra) r += QStringLiteral("OUTROS");
    return r;
}

}  // namespace fichaccih

namespace {

QString fccCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }
// A flag counts as set for a capital "S" alone, blanks around it aside; an empty field is read as
// not set.
bool fccSim(db::Query* q, const char* nome) { return receita::campo(q, nome).trimmed() == QLatin1String("S"); }
QString fccData(db::Query* q, const char* nome)
{
    const QDateTime d = receita::campoData(q, nome);
    // An invalid date becomes empty text, so the form shows the label with nothing after it.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A signature block: name, council line, council type and the scanned
// signature of the image bank.
struct FccProfissional {
    QString nome, conselho, tipo;
    // Stays a null image when the professional is not found; monta() tests for that before
    // drawing.
    QImage assinatura;
};
FccProfissional fccProfissional(int medico)
{
    FccProfissional p;
    // A professional who is not found comes back with every field empty, without even the "nº "
    // prefix, so the signature block prints its line and caption with blanks below.
    const receita::Profissional m = receita::leProfissional(medico);
    if (!m.achado) return p;
    p.nome = m.nome;
    p.conselho = QStringLiteral("nº ") + m.cremeb;
    p.tipo = m.tipoConselho;
    p.assinatura = receita::assinatura(medico);
    return p;
}

// The ward and bed of the attendance's latest bed period ("ward,bed"); the
// period still open counts as the latest.
QString fccLeito(int cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Ascending order with NULLS LAST puts a period without an end date after all the closed ones,
    // and INTER4NO settles ties. That is why the last row is the one wanted. The LEFT JOINs keep
    // the period even when its bed or ward has no row of its own.
    q.setSql(QStringLiteral("SELECT I4.LEITO, A.A_NOME, L.A_NOME FROM INTER4 I4 LEFT JOIN LEITOS L ON (L.LEITO = I4.LEITO) "
                            "LEFT JOIN ALAS A ON (A.A_ALA = L.A_GRUPO) WHERE I4.CODIGOINT = :CPS "
                            "ORDER BY I4.DATAFIM ASC NULLS LAST, I4.HORAFIM ASC NULLS LAST, I4.INTER4NO ASC"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    if (q.isEmpty()) return QString();
    q.last();
    // A period without a bed gives empty text rather than a lone comma.
    if (q.field(0)->isNull()) return QString();
    return q.field(1)->asString().trimmed() + QLatin1Char(',') + q.field(2)->asString().trimmed();
}

// The insurer's logo of the attendance; null when it has none.
QImage fccLogoConvenio(int convenio)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT LOGOMARCA FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    // The emptiness test has to come first, as there is no field value to look at without a row.
    // Bytes that Qt cannot decode also end up as a null image, which the caller treats like a
    // missing logo.
    if (q.isEmpty() || q.field(0)->isNull()) return QImage();
    return QImage::fromData(q.field(0)->asBytes());
}

}  // namespace

TFicha_CCIH::TFicha_CCIH()
{
    // The shared way of showing prints, which tests can capture.
    mostra = [](const report::Document& doc, bool direto) { receita::mostra(doc, direto); };
}

TFicha_CCIH::~TFicha_CCIH() = default;

// Reads the two queries, then fills the bands from top to bottom. In the detail band y is the
// running vertical position: each block writes at y and then advances it by its own height, so
// inserting a line means adding its step too.
std::unique_ptr<report::Report> TFicha_CCIH::monta()
{
    using namespace report;
    // Both queries are replaced on each call. Nothing in the finished report refers back to them,
    // because the labels receive their text here and not during layout.
    m_ccih = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    // The CID table is joined with LEFT JOIN so that a request whose code is empty or not in the
    // table is still found.
    m_ccih->setSql(QStringLiteral("SELECT C.*, D1.DESCR AS DESCRCID1 FROM CCIH C LEFT JOIN CID D1 ON (D1.CID10 = C.CID1) WHERE C.INDICE = :INDICE"));
    m_ccih->setParam(QStringLiteral("INDICE"), Indice);
    m_ccih->open();
    m_paciente = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    m_paciente->setSql(QStringLiteral("SELECT P.A_NOME, C.CODIGOCPS, C.A_DATA, P.NASC, P.SEXO, C.TIPOINTERNAOBSTR, C.CONVENIO FROM CPS1 C "
                                      "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    // Text that is not a number becomes 0 here, whereas the REGISTRO line prints varcps just as it
    // was given.
    m_paciente->setParam(QStringLiteral("CPS"), varcps.trimmed().toInt());
    m_paciente->open();
    db::Query* c = m_ccih.get();
    db::Query* p = m_paciente.get();

    QString clearance;
    // The estimate needs both weight and creatinine; when either is empty the line prints with its
    // label alone.
    if (!fccCampo(c, "PESO").isEmpty() && !fccCampo(c, "CREATININA1").isEmpty()) {
        const QDate nasc = receita::campoData(p, "NASC").date();
        const QDateTime data = receita::campoData(c, "DATA");
        // The age is taken at the date of the request, so a reprint made years later shows the
        // same estimate. Today's date stands in when the request has none, and an invalid birth
        // date gives 0.
        const int idade = nasc.isValid() ? core::CalculaIdade(nasc, data.isValid() ? data.date() : QDate::currentDate()) : 0;
        const ccih::Clearance cl = ccih::ClearanceEstimado(idade, c->fieldByName(QStringLiteral("PESO"))->asFloat(),
                                                           c->fieldByName(QStringLiteral("CREATININA1"))->asFloat(), fccCampo(p, "SEXO"));
        // The result may hold no value, and then the text stays empty; otherwise it is shown with
        // one decimal, 87.26 as "87.3".
        if (cl.valor) clearance = QString::number(*cl.valor, 'f', 1);
    }
    // Just "T" means therapeutic. Any other content, an empty field included, marks the
    // prophylactic box and changes the heading above PROCEDIMENTO further down.
    const bool terapeutico = fccCampo(c, "USOTERAPEUTICO").trimmed() == QLatin1String("T");

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Ficha CCIH");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // No dataset: the one request prints once, found or not.
    const double L = r->page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 8);
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& titulo = r->addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresa(titulo, L);
    // A title set in the parameters replaces the built-in one and starts at 40 instead of at the
    // left edge.
    const QString tituloCCIH = LeParametro(QStringLiteral("TituloCCIH")).trimmed();
    titulo.addLabel(tituloCCIH.isEmpty() ? 0 : 40, 24, L, 6,
                    tituloCCIH.isEmpty() ? QString::fromUtf8("COMISSÃO DE FARMÁCIA E TERAPÊUTICA - CCIH") : tituloCCIH,
                    Font(QStringLiteral("Arial"), 12, true));
    titulo.addLabel(0, 30, L, 6, QString::fromUtf8("FICHA DE SOLICITAÇÃO DE ANTIBIÓTICO DE USO RESERVADO"), negrito);
    // The logo is 30 wide and starts at L - 30, so it ends flush with the right edge. Without a
    // logo no item is added.
    if (const QImage logo = fccLogoConvenio(receita::campoInteiro(p, "CONVENIO")); !logo.isNull())
        titulo.addImage(L - 30, 0, 30, 18, logo).keepAspect = true;

    Band& d = r->addBand(BandType::Detail, 230);
    // A long diagnosis, antimicrobial or text takes the lines it needs; what is below moves down.
    d.autoStretch = true;
    double y = 0;
    // Writes one line at the current y, which is captured by reference. It does not move y itself,
    // so several calls in a row share the same line until the next y +=.
    const auto linha = [&](double x, double w, const QString& t, const Font& f = Font(QStringLiteral("Arial"), 9)) -> Item& {
        return d.addLabel(x, y, w, 5, t, f);
    };
    linha(0, 80, QStringLiteral("REGISTRO: ") + varcps, negrito);
    linha(80, L - 80, QString::fromUtf8("nº da Guia de Solicitação: ") + fccCampo(c, "INDICE"), negrito);
    y += 6;
    linha(0, 110, QStringLiteral("NOME: ") + fccCampo(p, "A_NOME"));
    linha(110, L - 110, QString::fromUtf8("Admissão: ") + fccData(p, "A_DATA"));
    y += 5;
    linha(0, 30, QStringLiteral("Sexo: ") + fccCampo(p, "SEXO"));
    linha(30, 40, QStringLiteral("Nasc: ") + fccData(p, "NASC"));
    // Only the value "1" prints "Sim"; an empty or different value prints "Não".
    linha(70, 30, QStringLiteral("Gestante: ") + (fccCampo(p, "TIPOINTERNAOBSTR") == QLatin1String("1") ? QStringLiteral("Sim") : QString::fromUtf8("Não")));
    linha(100, 25, QStringLiteral("Peso: ") + fccCampo(c, "PESO"));
    linha(125, L - 125, QStringLiteral("Leito: ") + fccLeito(varcps.trimmed().toInt()));
    y += 5;
    linha(0, L, QStringLiteral("Clereance de Creatina (se houver): ") + clearance);
    y += 6;
    linha(0, L, QStringLiteral("Diagnostico: ") + fccCampo(c, "DIAGNOSTICO"));
    y += 5;
    // The " - " and the description are added only when there is a code, so that an empty code
    // does not leave a lone dash.
    linha(0, L, QStringLiteral("CID: ") + (fccCampo(c, "CID1").isEmpty() ? QString() : fccCampo(c, "CID1") + QStringLiteral(" - ") + fccCampo(c, "DESCRCID1")));
    y += 6;
    linha(0, 60, QStringLiteral("(") + (terapeutico ? QStringLiteral("X") : QStringLiteral(" ")) + QString::fromUtf8(") USO TERAPÊUTICO"));
    linha(60, 60, QStringLiteral("(") + (terapeutico ? QStringLiteral(" ") : QStringLiteral("X")) + QStringLiteral(") USO PROFILATICO"));
    y += 5;
    // A line of its own: beside the kinds of use it ran past the page's edge.
    linha(0, L, QStringLiteral("Cultura(s) realizada(s)  ( ) Sim  ( ) Não  ( ) Aguardando Resultado"));
    y += 6;
    // "H" and "C" are the kinds with a label; another value leaves the text after "Tipo Infecção:
    // " blank.
    const QString tipo = fccCampo(c, "TIPOINFECCAO").trimmed();
    linha(0, 50, QString::fromUtf8("Tipo Infecção: ") +
                     (tipo == QLatin1String("H") ? QStringLiteral("Hospitalar") : tipo == QLatin1String("C") ? QString::fromUtf8("Comunitária") : QString()));
    // The code of the infection site is stored in USOPROFILATICO, despite that field's name.
    linha(50, 70, QString::fromUtf8("Infecção: ") + fichaccih::Infeccao(fccCampo(c, "USOPROFILATICO")));
    linha(120, L - 120, QStringLiteral("Cormobidades: ") + fichaccih::Comorbidades(fccSim(c, "DM"), fccSim(c, "HAS"), fccSim(c, "QUIMOTERAPIA"),
                                                                                  fccSim(c, "IRENAL"), fccSim(c, "CORTICOIDE"), fccSim(c, "OUTRA")));
    y += 6;
    // Pairs each flag field of the request with the label printed beside its box. The field names
    // must match the columns of CCIH exactly, and the order here is the order on the form.
    const struct {
        const char* campo;
        const char* rotulo;
    } culturas[] = {{"NENHUMA", "NENHUMA"}, {"URINA", "URINA"}, {"SANGUE", "SANGUE"}, {"FERIDACIRURGICA", "FERIDA CIRÚRGICA"},
                    {"LIQUOR", "LIQUOR"}, {"SECRETRAQUEAL", "SECRE. TRAQUEAL"}, {"LAVADOBRONCOALVEOLAR", "LAVADO BRONCO ALVEOLAR"},
                    {"OUTROS", "OUTROS ESPECIFICAR"}, {"PONTACATETER", "PONTA DE CATETER"}};
    int k = 0;
    for (const auto& cu : culturas) {
        // Fills a grid of three columns, row by row: entry k = 4 falls in column 4 % 3 = 1 and row
        // 4 / 3 = 1, that is at L / 3 and y + 5.
        d.addLabel((k % 3) * (L / 3), y + (k / 3) * 5, L / 3, 5,
                   QStringLiteral("(") + (fccSim(c, cu.campo) ? QStringLiteral("X") : QStringLiteral(" ")) + QStringLiteral(") ") + QString::fromUtf8(cu.rotulo),
                   normal);
        ++k;
    }
    // Nine entries make three rows of 5, which is 15, plus 1 of space. A tenth entry would open a
    // fourth row and need a larger step here.
    y += 16;
    linha(0, L, QStringLiteral("Microorganismo(s) Isolado(s)  ( ) Sim  ( ) Não     Data / Material / Microorganismos / Sensibilidade"));
    y += 7;
    linha(0, L, QStringLiteral("ANTIMICROBIANO(S) SOLICITADOS(S)"), negrito);
    y += 5;
    // Left edges of the six columns, shared by the headings and the five rows below; cab must keep
    // the same number of entries, as one loop runs over both.
    const double col[] = {0, 70, 95, 120, 145, 165};
    const char* cab[] = {"", "DOSE DIÁRIA", "VIA", "INICIO", "TEMPO", "FINAL"};
    for (int i = 0; i < 6; ++i) d.addLabel(col[i], y, 25, 5, QString::fromUtf8(cab[i]), negrito);
    y += 5;
    for (int i = 1; i <= 5; ++i) {
        // The columns are numbered in two ways. ANTIMICROBIANO, DOSEDIARIA and VIA have no suffix
        // for the first row and count from 1 for the second, while INICIO, TEMPO and FINAL use the
        // row number itself. Row 3 thus reads ANTIMICROBIANO2 together with INICIO3.
        const QString suf = i == 1 ? QString() : QString::number(i - 1);
        // The pointer from constData() is valid only until the end of this full expression,
        // because the byte array behind it is a temporary. The name must not be kept in a variable
        // as a const char*.
        const QString nome = fccCampo(c, (QStringLiteral("ANTIMICROBIANO") + suf).toLatin1().constData());
        const QString n = QString::number(i);
        d.addLabel(col[0], y, 70, 5, nome, normal);
        d.addLabel(col[1], y, 25, 5, fccCampo(c, (QStringLiteral("DOSEDIARIA") + suf).toLatin1().constData()), normal);
        d.addLabel(col[2], y, 25, 5, fccCampo(c, (QStringLiteral("VIA") + suf).toLatin1().constData()), normal);
        d.addLabel(col[3], y, 25, 5, fccData(c, (QStringLiteral("INICIO") + n).toLatin1().constData()), normal);
        // From the second row on, the duration is printed only beside a named antimicrobial; the
        // first row prints it regardless. The width is 20, since the next column starts at 165.
        d.addLabel(col[4], y, 20, 5, i == 1 || !nome.isEmpty() ? fccCampo(c, (QStringLiteral("TEMPO") + n).toLatin1().constData()) : QString(), normal);
        d.addLabel(col[5], y, 25, 5, fccData(c, (QStringLiteral("FINAL") + n).toLatin1().constData()), normal);
        y += 5;
    }
    y += 2;
    linha(0, L, QString::fromUtf8("ANTIBIOTICOS PREVIAMENTE UTILIZADOS NESTA INTERNAÇÃO"), negrito);
    // The larger step leaves blank space under this heading; no field of the request is printed
    // there.
    y += 14;
    linha(0, L, terapeutico ? QStringLiteral("Justificativa") : QStringLiteral("Procedimento Cirurgia"), negrito);
    y += 5;
    // The box is 10 high and y moves on by 11, which suits short text; wrapping together with the
    // stretching band makes room for more.
    d.addLabel(0, y, L, 10, fccCampo(c, "PROCEDIMENTO"), normal).wordWrap = true;
    y += 11;
    linha(0, L, QStringLiteral("RESULTADO DA CULTURA"), negrito);
    y += 5;
    d.addLabel(0, y, L, 10, fccCampo(c, "PATOGENO1"), normal).wordWrap = true;
    y += 11;
    linha(0, 90, QString::fromUtf8("MÉDICO: ") + fccCampo(c, "MEDICOCCIH"));
    linha(90, 50, QStringLiteral("CRM: ") + fccCampo(c, "CRMCCIH"));
    linha(140, L - 140, QStringLiteral("DATA: ") + fccData(c, "DATA"));
    y += 6;
    linha(0, L, QString::fromUtf8("Relatório CCIH"), negrito);
    y += 5;
    // PARECER2 holds rich text in RTF and is converted to HTML for the report item. The same field
    // also decides below whether the second signature block is filled.
    d.addRichText(0, y, L, 20, receita::rtfParaHtml(fccCampo(c, "PARECER2")));
    y += 26;
    // Signatures: the requesting physician (the creator's professional) and,
    // once the committee gave its opinion, its infectious-disease physician.
    int solicitante = 0;
    {
        // MEDICORESP holds a user code, not a professional's code, so it is first translated
        // through USUARIOS. When no user matches, solicitante stays 0.
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        u.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
        u.setParam(QStringLiteral("CODIGO"), fccCampo(c, "MEDICORESP").toInt());
        u.open();
        if (!u.isEmpty()) solicitante = u.field(0)->asInteger();
    }
    const QString codigoCCIH = LeParametro(QStringLiteral("CCIH_Codigo")).trimmed();
    const FccProfissional a = fccProfissional(solicitante);
    // Both conditions are needed: an opinion in PARECER2 and a professional set in the CCIH_Codigo
    // parameter. Otherwise the block keeps its line and caption but shows no name, council or
    // image.
    const FccProfissional b = !fccCampo(c, "PARECER2").isEmpty() && !codigoCCIH.isEmpty() ? fccProfissional(codigoCCIH.toInt()) : FccProfissional();
    // The images are 11 high and the rules lie at y + 12, so each signature stands just above its
    // line. The right-hand block is placed from L so that it ends at the right edge.
    if (!a.assinatura.isNull()) d.addImage(10, y, 65, 11, a.assinatura).keepAspect = true;
    if (!b.assinatura.isNull()) d.addImage(L - 75, y, 65, 11, b.assinatura).keepAspect = true;
    d.addShape(0, y + 12, 85, 0.3, ShapeType::HorizontalLine);
    d.addShape(L - 85, y + 12, 85, 0.3, ShapeType::HorizontalLine);
    d.addLabel(0, y + 13, 85, 5, QString::fromUtf8("MÉDICO SOLICITANTE (Asssinatura e carimbo):"), pequena);
    d.addLabel(L - 85, y + 13, 85, 5, QStringLiteral("Médico Infectologista (CCIH)"), pequena);
    d.addLabel(0, y + 18, 85, 5, a.nome, normal);
    d.addLabel(L - 85, y + 18, 85, 5, b.nome, normal);
    // Trimming removes the separating blank when type and council are both empty.
    d.addLabel(0, y + 23, 85, 5, (a.tipo + QLatin1Char(' ') + a.conselho).trimmed(), normal);
    d.addLabel(L - 85, y + 23, 85, 5, (b.tipo + QLatin1Char(' ') + b.conselho).trimmed(), normal);

    Band& rodape = r->addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // Time and date are fixed as text when the form is built, while the page number is left for
    // the report to fill in.
    rodape.addLabel(0, 1, 35, 4, QStringLiteral("Horário: ") + QTime::currentTime().toString(QStringLiteral("hh:mm")), pequena);
    rodape.addLabel(35, 1, 35, 4, QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), pequena);
    rodape.addSystemData(70, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(100, 1, 60, 4, regra::txAberto(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    rodape.addLabel(160, 1, L - 160, 4, QStringLiteral("Ficha_CCIH"), pequena).align = Align::Right;
    return r;
}

// Hands the laid-out document to mostra with direto false. mostra must hold a function, since
// calling an empty std::function throws.
void TFicha_CCIH::Preview()
{
    auto r = monta();
    mostra(r->layout(), false);
}

// Same path as Preview(), with direto true to ask for printing.
void TFicha_CCIH::Print()
{
    auto r = monta();
    mostra(r->layout(), true);
}

// Does not go through mostra, so replacing that function has no effect on exports. The result and
// the error text come from the report's own export.
bool TFicha_CCIH::exportaPdf(const QString& arquivo, QString* erro)
{
    auto r = monta();
    return r->exportPdf(arquivo, erro);
}
