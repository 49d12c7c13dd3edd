/*
 * Lays out exam reports, one per row of LCPS1, with heading, patient block, text and signature.
 * The constructor builds the bands once; their lambdas read the queries and the member settings
 * during layout, so one object can print many times. A caller first selects the reports with
 * AbreAtendimento or AbreLaudo, sets the signature picture and LaudoDoExame if wanted, then calls
 * Documento. Documento reloads the settings through QuickRepBeforePrint, which also shows, hides
 * and moves the items kept in the member lists, and then runs the layout.
 */
#include "clinical_documents/ImpLaudo2.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// The value comes back trimmed. With no user file loaded the default is returned, so a key read
// without a default gives an empty text, and each comparison in QuickRepBeforePrint then decides
// what empty means.
QString laudo2Relatorios(const char* chave, const QString& padrao = {})
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("relatorios"), QLatin1String(chave), padrao).trimmed()
                                : padrao;
}

QString laudo2Cabecalho(const char* chave)
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("cabecalho"), QLatin1String(chave)).trimmed() : QString();
}

// The line that selects the headers.
constexpr int kLaudo2LinhaSelecao = 5;

// Heights (mm) of the signature block and of the footer line.
constexpr double kLaudo2Assinatura = 30;
constexpr double kLaudo2Rodape = 5;

}  // namespace

TImpLaudo2::TImpLaudo2(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    LCPS1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Adjacent literals join into one list entry, so counted from 0 the WHERE clause is entry 5,
    // the one kLaudo2LinhaSelecao names. A line added above it has to change that constant too, or
    // AbreAtendimento and AbreLaudo would overwrite the wrong line. The inner join drops a report
    // without a patient row; the left join keeps one without a CONVENIO row.
    LCPS1->setSql(QStringList{
        QStringLiteral("SELECT L.CODIGOCPS, L.CODIGOPAC, L.CONVENIO, L.A_DATAFAT, L.DATASAIDA, L.NUMEROORIGEM, L.NOMEMEDICO, L.SOLCREMEB, "
                       "L.MEDRESP, L.LAUDO,"),
        QStringLiteral("P.A_NOME, P.NASC, P.IDENTIDADE, P.RGORGAO, P.RGUF, C.A_NOME AS NOMECONVENIO"),
        QStringLiteral("FROM CPSLAUDO1 L"), QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = L.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN CONVENIO C ON (C.CONVENIO = L.CONVENIO)"), QStringLiteral("WHERE L.NUMEROORIGEM = :CHAVE"),
        QStringLiteral("ORDER BY L.A_DATAFAT, L.CODIGOCPS")});
    LCPS2 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    LCPS2->setSql(QStringList{QStringLiteral("select laudo, procedimento, indice, chapa, filme from cpslaudo2"),
                              QStringLiteral("where codigocps2 = :cod_cpslaudo1"), QStringLiteral("order by indice")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Relatório Médico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(LCPS1);
    // A4 is 210 mm wide, so with 10 mm margins on both sides L is 190. The positions below are
    // worked out from it.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* l1 = LCPS1;
    db::Query* l2 = LCPS2;

    // The heading: the company row, or the texts of config.ini [cabecalho].
    Band& cab = r.addBand(BandType::PageHeader, 30);
    // Returning false leaves the heading out: with m_tituloUmaVez on, page 1 prints it and page 2
    // onwards does not.
    cab.beforePrint = [this](Band&) { return !(m_tituloUmaVez && m_relatorio->pageNumber() > 1); };
    m_logo = &cab.addDbImage(0, 0, 30, 20, QStringLiteral("LOGO"), emp);
    // Each heading text goes through this helper so that it lands in m_textosCabecalho;
    // QuickRepBeforePrint moves that whole list when the logo is off. A text added directly to the
    // band would stay at 33 mm, which is 3 mm right of the 30 mm logo.
    const auto texto = [&](double y, double h, const Font& f, std::function<QString()> e) {
        Item& i = cab.addExpression(33, y, L - 33, h, std::move(e));
        i.font = f;
        m_textosCabecalho.push_back(&i);
    };
    texto(0, 6, Font(QStringLiteral("Arial"), 11, true), [this, emp] { return m_cabecalhoConfig ? m_razao : receita::campo(emp, "RAZAOSOCIAL"); });
    texto(6, 4, normal, [this, emp] {
        return m_cabecalhoConfig ? QStringLiteral("Matriz..: ") + m_matriz : QStringLiteral("Endereço: ") + receita::campo(emp, "ENDERECO");
    });
    texto(10, 4, normal, [this, emp] {
        return m_cabecalhoConfig ? QStringLiteral("Filial..: ") + m_filial
                                 : QStringLiteral("Cidade..: ") + receita::campo(emp, "CIDADE") + QStringLiteral("  CNPJ: ") +
                                       receita::campo(emp, "CNPJ") + QStringLiteral("  Telefone: ") + receita::campo(emp, "TELEFONE");
    });
    texto(14, 4, normal, [this, emp] {
        // The config.ini text is known to be filled in here, since m_cabecalhoConfig requires it.
        // The company field may be empty, and then the label is left out as well.
        if (m_cabecalhoConfig) return QStringLiteral("Internet: ") + m_internet;
        const QString html = receita::campo(emp, "HTML1");
        return html.isEmpty() ? QString() : QStringLiteral("Internet: ") + html;
    });
    // The e-mail prints only with the config.ini heading, where it is the one text that may be
    // empty.
    texto(18, 4, normal, [this] { return m_cabecalhoConfig ? QStringLiteral("E-Mail: ") + m_email : QString(); });
    // Switching the title off blanks its text but keeps its space, so the rule at 29 mm and the
    // patient block stay where they are.
    cab.addExpression(0, 22, L, 6, [this] { return m_semTitulo ? QString() : QStringLiteral("Relatório Médico"); })
        .setFont(Font(QStringLiteral("Arial"), 12, true))
        .align = Align::Center;
    cab.addShape(0, 29, L, 0.3, ShapeType::HorizontalLine);

    // The patient block under the heading.
    Band& pac = cab.addChild(34);
    // The block has its own test because m_pacienteSoInicio can drop it from page 2 onwards while
    // the heading goes on repeating. With m_tituloUmaVez both go.
    pac.beforePrint = [this](Band&) {
        const int pagina = m_relatorio->pageNumber();
        return !((m_pacienteSoInicio || m_tituloUmaVez) && pagina > 1);
    };
    // Both rules of the block are kept in m_linhasPaciente so that the "semlinha" setting can hide
    // them together.
    m_linhasPaciente.push_back(&pac.addShape(0, 0.5, L, 0.3, ShapeType::HorizontalLine));
    const auto linha = [&](double x, double y, double w, std::function<QString()> e, const Font& f) {
        pac.addExpression(x, y, w, 4, std::move(e)).font = f;
    };
    // Start of the right-hand column. Left values begin at 35 and are d - 37 = 83 mm wide, ending
    // at 118, which leaves 2 mm free; right values begin at 142 and have 190 - 142 = 48 mm.
    const double d = 120;
    linha(0, 2, 35, [] { return QStringLiteral("Paciente...........:"); }, negrito);
    linha(35, 2, d - 37, [l1] { return receita::campo(l1, "A_NOME"); }, normal);
    linha(d, 2, 22, [] { return QStringLiteral("Cód. Laudo:"); }, negrito);
    linha(d + 22, 2, L - d - 22, [l1] { return receita::campo(l1, "CODIGOCPS"); }, normal);
    linha(0, 6, 35, [] { return QStringLiteral("Convênio.........:"); }, negrito);
    linha(35, 6, d - 37, [l1] { return receita::campo(l1, "NOMECONVENIO"); }, normal);
    linha(d, 6, 22, [] { return QStringLiteral("CPS:"); }, negrito);
    linha(d + 22, 6, L - d - 22, [l1] { return receita::campo(l1, "NUMEROORIGEM"); }, normal);
    linha(0, 10, 35, [] { return QStringLiteral("Data do Exame:"); }, negrito);
    linha(35, 10, d - 37, [this, l1] {
        QDateTime data = l1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();
        const QString origem = receita::campo(l1, "NUMEROORIGEM");
        // An inpatient exam is dated by the day the patient left.
        if (m_dataSaida && !origem.isEmpty()) {
            // The existence of a row is the whole test: the query finds the attendance only if its
            // codigopla is 3. It runs again each time the date is evaluated, as the current report
            // may have changed.
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT cps1.codigopla from cps1 where codigocps = :CODIGOCPS and codigopla = 3"));
            q.setParam(QStringLiteral("CODIGOCPS"), origem.toInt());
            q.open();
            if (!q.isEmpty()) data = l1->fieldByName(QStringLiteral("DATASAIDA"))->asDateTime();
        }
        // A date that is not valid prints as blank.
        return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }, normal);
    linha(d, 10, 22, [l1] { return receita::campo(l1, "NASC").isEmpty() ? QString() : QStringLiteral("Idade:"); }, negrito);
    // The age is counted up to the day of printing, not the exam date. Without a valid birth date
    // it is blank.
    linha(d + 22, 10, L - d - 22, [l1] {
        const QDate nasc = l1->fieldByName(QStringLiteral("NASC"))->asDateTime().date();
        return nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, QDate::currentDate())) : QString();
    }, normal);
    linha(0, 14, 35, [] { return QStringLiteral("RG...................:"); }, negrito);
    linha(35, 14, d - 37, [l1] {
        return receita::campo(l1, "IDENTIDADE") + QStringLiteral(" - ") + receita::campo(l1, "RGORGAO") + QStringLiteral(" ") + receita::campo(l1, "RGUF");
    }, normal);
    // The register number depends on the logo setting as well as on CHAPA, and is read from the
    // current exam line in LCPS2, not from the header.
    linha(d, 14, 22, [this, l2] { return m_comLogo && !receita::campo(l2, "CHAPA").isEmpty() ? QStringLiteral("Registro:") : QString(); }, negrito);
    linha(d + 22, 14, L - d - 22, [this, l2] { return m_comLogo ? receita::campo(l2, "CHAPA") : QString(); }, normal);
    // The whole requesting row hangs on NOMEMEDICO: without a name the labels and the CRM stay
    // blank, even if SOLCREMEB is filled.
    linha(0, 18, 35, [l1] { return receita::campo(l1, "NOMEMEDICO").isEmpty() ? QString() : QStringLiteral("Solicitante:"); }, negrito);
    linha(35, 18, 14, [l1] { return receita::campo(l1, "NOMEMEDICO").isEmpty() ? QString() : QStringLiteral("Dr(a):"); }, negrito);
    linha(49, 18, d - 51, [l1] { return receita::campo(l1, "NOMEMEDICO"); }, normal);
    linha(d, 18, 22, [l1] { return receita::campo(l1, "NOMEMEDICO").isEmpty() ? QString() : QStringLiteral("CRM:"); }, negrito);
    linha(d + 22, 18, L - d - 22, [l1] { return receita::campo(l1, "NOMEMEDICO").isEmpty() ? QString() : receita::campo(l1, "SOLCREMEB"); }, normal);
    // The ward and bed where the originating stay last was.
    auto leito = std::make_shared<QString>();
    // This label also does the lookup and leaves the result in leito for the value item added
    // after it, so it must be evaluated first. The text is cleared at the start, otherwise a
    // report without a bed would print the bed of the one before. The pointer is shared because
    // both lambdas outlive the constructor.
    pac.addExpression(0, 22, d - 2, 4, [leito, l1] {
        leito->clear();
        const QString origem = receita::campo(l1, "NUMEROORIGEM");
        if (origem.isEmpty()) return QString();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Only the first row is read, so the order picks the bed: NULLS FIRST puts a stay without
        // an end date ahead, and otherwise the latest end date and time win.
        q.setSql(QStringList{QStringLiteral("SELECT Inter4.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO FROM INTER4 Inter4"),
                             QStringLiteral("LEFT JOIN ALAS Alas ON (Alas.A_ALA = Inter4.A_ALA)"),
                             QStringLiteral("LEFT JOIN LEITOS Leitos ON (Leitos.LEITO = Inter4.LEITO)"),
                             QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS"),
                             QStringLiteral("ORDER BY Inter4.DATAFIM DESC NULLS FIRST, Inter4.HORAFIM DESC NULLS FIRST")});
        q.setParam(QStringLiteral("CODIGOCPS"), origem.toInt());
        q.open();
        // A null or zero bed number leaves both the label and the value blank.
        if (q.isEmpty() || q.field(0)->isNull() || q.field(0)->asInteger() == 0) return QString();
        *leito = receita::campo(&q, "ALA") + QStringLiteral(",") + receita::campo(&q, "NOMELEITO");
        return QStringLiteral("Ala/Leito.........:");
    }).font = negrito;
    // Long ward and bed names take a second line above the block's rule.
    pac.addExpression(35, 22, d - 37, 8, [leito] { return *leito; }).font = normal;
    linha(d, 22, L - d, [l2] {
        const QString filmes = receita::campo(l2, "FILME");
        return filmes.isEmpty() ? QString() : QStringLiteral("N° DE FILMES: ") + filmes;
    }, normal);
    pac.addLabel(L - 30, 27, 30, 3, QStringLiteral("ImpLaudo2"), Font(QStringLiteral("Arial"), 6)).align = Align::Right;
    m_linhasPaciente.push_back(&pac.addShape(0, 31, L, 0.3, ShapeType::HorizontalLine));

    // The report text.
    Band& det = r.addBand(BandType::Detail, 10);
    // Lets the band grow beyond its 10 mm to hold a long report text.
    det.autoStretch = true;
    // LaudoDoExame is read during layout, so a caller can change it between two prints without
    // building the report again.
    det.addRichText(0, 2, L, 6, [this, l1, l2] {
        return receita::rtfParaHtml(LaudoDoExame ? receita::campo(l2, "LAUDO") : receita::campo(l1, "LAUDO"));
    });

    // The signature block once after the text.
    const auto bloco = [this, L, normal, negrito](Band& b, double y, bool porPagina, std::vector<Item*>* itens) {
        // The items are centred by hand: with L = 190 the 60 mm picture runs from 65 to 125 and
        // the 80 mm line under it from 55 to 135.
        ImageItem& img = b.addImage(L / 2 - 30, y, 60, 14, QImage());
        Item& traco = b.addShape(L / 2 - 40, y + 15, 80, 0.3, ShapeType::HorizontalLine);
        Item& nome = b.addExpression(0, y + 16, L, 4, [this] { return medico().nome; });
        nome.font = negrito;
        nome.align = Align::Center;
        Item& titulo = b.addExpression(0, y + 20, L, 4, [this] { return medico().titulo; });
        titulo.font = normal;
        titulo.align = Align::Center;
        Item& conselho = b.addExpression(0, y + 24, L, 4, [this, porPagina] { return porPagina ? medico().conselhoPagina : medico().conselho; });
        conselho.font = normal;
        conselho.align = Align::Center;
        // The picture must stay first in this list, because QuickRepBeforePrint casts the front
        // item to ImageItem.
        if (itens) *itens = {&img, &traco, &nome, &titulo, &conselho};
        return &img;
    };
    Band& resumo = r.addBand(BandType::Summary, kLaudo2Assinatura);
    // Left out when the block goes on every page, or the last page would carry two signatures.
    resumo.beforePrint = [this](Band&) { return !m_todaPagina; };
    m_assinatura = bloco(resumo, 1, false, nullptr);

    // The foot of each page: the signature block when it goes on every page, and the print line.
    Band& rod = r.addBand(BandType::PageFooter, kLaudo2Assinatura + kLaudo2Rodape);
    // Kept because the foot's height is worked out again for each run.
    m_rodape = &rod;
    bloco(rod, 0, true, &m_assinaturaPagina);
    const Font pequena(QStringLiteral("Arial"), 7);
    // The rule has to be the first entry: QuickRepBeforePrint recognises it by its place at the
    // front and sets the other items 0.5 mm lower.
    m_linhaRodape.push_back(&rod.addShape(0, kLaudo2Assinatura, L, 0.3, ShapeType::HorizontalLine));
    m_linhaRodape.push_back(&rod.addSystemData(0, kLaudo2Assinatura + 0.5, 30, 4, SystemData::Time, QStringLiteral("'Hora: 'hh:mm")));
    m_linhaRodape.push_back(&rod.addSystemData(32, kLaudo2Assinatura + 0.5, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")));
    m_linhaRodape.push_back(&rod.addSystemData(70, kLaudo2Assinatura + 0.5, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")));
    m_linhaRodape.push_back(&rod.addExpression(98, kLaudo2Assinatura + 0.5, 60, 4, [] { return receita::campo(DadosUsuarios()->Vendedor, "A_NOME"); }));
    m_linhaRodape.push_back(&rod.addLabel(L - 30, kLaudo2Assinatura + 0.5, 30, 4, QStringLiteral("ImpLaudo2")));
    for (Item* i : m_linhaRodape) i->font = pequena;
    // Works on the label pushed last; an item added after it would take the right alignment
    // instead.
    m_linhaRodape.back()->align = Align::Right;
}

TImpLaudo2::~TImpLaudo2() = default;

// An attendance can have several reports, which then print in order of A_DATAFAT and CODIGOCPS.
void TImpLaudo2::AbreAtendimento(int numeroorigem)
{
    LCPS1->close();
    // Both opening methods rewrite this line and share the parameter CHAVE, so either can follow
    // the other on the same query.
    LCPS1->setSqlLine(kLaudo2LinhaSelecao, QStringLiteral("WHERE L.NUMEROORIGEM = :CHAVE"));
    LCPS1->setParam(QStringLiteral("CHAVE"), numeroorigem);
    LCPS1->open();
    AbreExames();
}

void TImpLaudo2::AbreLaudo(int codigocps)
{
    LCPS1->close();
    LCPS1->setSqlLine(kLaudo2LinhaSelecao, QStringLiteral("WHERE L.CODIGOCPS = :CHAVE"));
    LCPS1->setParam(QStringLiteral("CHAVE"), codigocps);
    LCPS1->open();
    AbreExames();
}

void TImpLaudo2::AbreExames()
{
    LCPS2->close();
    // Without a report the key is null. In SQL a comparison with null is never true, so LCPS2
    // opens with no rows instead of keeping the lines of an earlier report.
    LCPS2->setParam(QStringLiteral("cod_cpslaudo1"), LCPS1->isEmpty() ? QVariant() : LCPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    LCPS2->open();
}

// Looks the professional up again on each call, so the result follows the current row of LCPS1.
// The name, title and council items each call it. If MEDRESP is empty or finds no row, the
// returned texts are empty and the items print blank.
TImpLaudo2::Medico TImpLaudo2::medico() const
{
    Medico m;
    const QString medresp = receita::campo(LCPS1, "MEDRESP");
    // A report without its professional signs with nobody's name.
    if (medresp.isEmpty()) return m;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME, TIPOCONSELHO, A_CREMEB, UFCREMEB, TITULO FROM MEDICOS"),
                         QStringLiteral("WHERE A_MEDICOS = :MEDRESP")});
    q.setParam(QStringLiteral("MEDRESP"), medresp.toInt());
    q.open();
    if (q.isEmpty()) return m;
    m.nome = QStringLiteral("Dr(a). ") + receita::campo(&q, "A_NOME");
    m.titulo = receita::campo(&q, "TITULO");
    const QString conselho = receita::campo(&q, "TIPOCONSELHO") + QStringLiteral("-") + receita::campo(&q, "UFCREMEB");
    // With TIPOCONSELHO "CRM", UFCREMEB "BA" and A_CREMEB "1234" this gives "CRM-BA:1234", and the
    // form for the foot of each page "CRM-BA: 1234".
    m.conselho = conselho + QStringLiteral(":") + receita::campo(&q, "A_CREMEB");
    m.conselhoPagina = conselho + QStringLiteral(": ") + receita::campo(&q, "A_CREMEB");
    return m;
}

// Runs before each layout and sets every adjustable item both ways, on and off, because the report
// object is reused and would otherwise keep the state of the previous print.
void TImpLaudo2::QuickRepBeforePrint()
{
    m_rodapeLigado = laudo2Relatorios("ImprimeRodape", QStringLiteral("SIM")).toUpper() == QLatin1String("SIM");
    m_todaPagina = laudo2Relatorios("todapag", QStringLiteral("0")) == QLatin1String("1");
    // A missing "semlinha" is empty, not "0", so the rules are hidden by default. The logo works
    // the other way: only "NAO" turns it off.
    const bool linhas = laudo2Relatorios("semlinha") == QLatin1String("0");
    m_comLogo = laudo2Relatorios("logomarca").toUpper() != QLatin1String("NAO");
    m_dataSaida = laudo2Relatorios("dataexame") == QLatin1String("exame");
    m_pacienteSoInicio = laudo2Relatorios("dadospacientesoinicio", QStringLiteral("0")) == QLatin1String("1");
    m_semTitulo = laudo2Relatorios("titulo", QStringLiteral("1")) == QLatin1String("0");
    m_tituloUmaVez = laudo2Relatorios("tituloumavez", QStringLiteral("0")) == QLatin1String("1");
    m_razao = laudo2Cabecalho("razao");
    m_matriz = laudo2Cabecalho("matriz");
    m_filial = laudo2Cabecalho("filial");
    m_internet = laudo2Cabecalho("internet");
    m_email = laudo2Cabecalho("email");
    // All four texts are needed. If one is empty the whole heading comes from the company row, so
    // the two sources are not mixed.
    m_cabecalhoConfig = !m_razao.isEmpty() && !m_matriz.isEmpty() && !m_filial.isEmpty() && !m_internet.isEmpty();

    for (report::Item* i : m_linhasPaciente) i->visible = linhas;
    m_logo->visible = m_comLogo;
    // Without the logo the texts start at the margin, their right edge where it was.
    for (report::Item* i : m_textosCabecalho) i->rect.setLeft(m_comLogo ? 33 : 0);
    // The foot holds what this run prints in it, the print line under the signature.
    for (report::Item* i : m_assinaturaPagina) i->visible = m_todaPagina;
    // Space taken by the signature, which the print line has to clear: its texts sit at 30 + 0.5
    // mm with the signature on each page and at 0.5 mm without it.
    const double assinatura = m_todaPagina ? kLaudo2Assinatura : 0;
    for (report::Item* i : m_linhaRodape) {
        i->visible = m_rodapeLigado;
        i->rect.moveTop(assinatura + (i == m_linhaRodape.front() ? 0 : 0.5));
    }
    // Gives 35 mm with signature and print line, 30 with the signature alone, 5 with the print
    // line alone and 0 with neither, so that unused space goes back to the report text.
    m_rodape->height = assinatura + (m_rodapeLigado ? kLaudo2Rodape : 0);
    // The picture is handed over on each run, since a caller may have replaced or disabled it
    // since the last one.
    for (report::ImageItem* img : {m_assinatura, static_cast<report::ImageItem*>(m_assinaturaPagina.front())}) {
        img->image = AssinaturaHabilitada ? Assinatura : QImage();
        img->keepAspect = true;
    }
    // Only the picture depends on this; the line, name, title and council still print without it,
    // leaving room to sign by hand.
    m_assinatura->visible = AssinaturaHabilitada && !Assinatura.isNull();
    // Uses the visibility just set on the other picture, so it must come after it.
    static_cast<report::ImageItem*>(m_assinaturaPagina.front())->visible = m_todaPagina && m_assinatura->visible;
}

report::Document TImpLaudo2::Documento()
{
    // With no open query or no report the result is empty, and neither the settings nor the layout
    // are touched.
    if (!LCPS1->active() || LCPS1->isEmpty()) return {};
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
