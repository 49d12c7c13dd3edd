/*
 * Prints one clinical document on A5, either as one sheet or as two copies on a landscape A4 page.
 * An opener fills the options of a shared form object through PreparaOpcoesA5, sets the document
 * number, and hands the result of Documento to receita::mostra. Documento reads the document,
 * positions the shared attendance, patient and insurer data sets, settles in a ReceitaA5Metade
 * what may print, and has receitaA5Bandas build the bands before the layout runs. The data sets
 * must be positioned before the company type, the professional or the signature are looked up,
 * because those lookups read the current rows.
 */
#include "clinical_documents/ReceitaA5.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

using receita::campo;
using receita::mm;

// The document with its attendance's insurer name (CONVENIO).
void receitaA5Consulta(db::Query* q, int indice)
{
    // The document number sits in the inner join's condition, which filters as a WHERE would. The
    // left join keeps a document whose attendance has no matching insurer, with a null name.
    q->setSql(QStringList{
        QStringLiteral("select convenio.a_nome as convenio, CPSIMPRESSO.CODIGOCPS, CPSIMPRESSO.DATA, CPSIMPRESSO.INDICE, "
                       "CPSIMPRESSO.TEXTO, CPSIMPRESSO.TITULO, CPSIMPRESSO.A_MEDICOS from CPSIMPRESSO"),
        QStringLiteral("inner join cps1 on (cpsimpresso.INDICE = :INDICE and cps1.codigocps = cpsimpresso.codigocps) "
                       "left join convenio on cps1.convenio=convenio.convenio")});
    q->setParam(QStringLiteral("INDICE"), indice);
}

// What a half prints, decided before the layout.
struct ReceitaA5Metade {
    // Set for the two-copy page: taller patient box with a frame, "CPS: " before the number, place
    // and date in the box, and no return line, date or professional title in the footer.
    bool duplo = false;
    bool semCnpj = false;
    bool cid = false;            // the diagnosis (double sheet)
    bool profissional = true;    // name, council, speciality, signature line
    bool retorno = true;         // the return line (single sheet)
    bool assinatura = true;      // the signature picture
    // Null until receitaA5Profissional fills it; receitaA5Bandas dereferences it whenever
    // profissional is true.
    std::shared_ptr<receita::Profissional> prof;
    QImage imagem;
    // Empty when no return was asked for or none is booked; the label is then left out.
    QString retornoTexto;
    bool personalizada = false;
    QString persNome, persEsp, persCremeb;
};

// Adds the same items once per left edge in xs, so one edge gives a single sheet and two give twin
// copies sharing the same bands. The expressions keep raw pointers to the queries, doc included,
// so these must outlive the report's layout.
void receitaA5Bandas(report::Report& r, const OpcoesReceitaA5& o, db::Query* doc, const ReceitaA5Metade& m,
                     double largura, const std::vector<double>& xs)
{
    using namespace report;
    db::Query* empresa = DadosEmpresa()->Empresas;
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* paciente = DadosPacientes()->Paciente;
    const Font pequena(QStringLiteral("Arial"), 7);
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    const double hCab = mm(o.alturaCabecalho);
    Band& titulo = r.addBand(BandType::PageHeader, hCab);
    // The height is captured by value because this callback runs after the function has returned.
    titulo.beforePrint = [hCab](Band&) { return hCab > 0; };
    // In millimetres: 16 holds the two rows of the double sheet's frame, 8 the single row of the
    // plain sheet.
    Band& corpo = r.addBand(BandType::Detail, o.linhaPaciente ? (m.duplo ? 16 : 8) : 0);
    corpo.beforePrint = [on = o.linhaPaciente](Band&) { return on; };
    Band& texto = corpo.addChild(8);
    // The text has no fixed length, so its band starts at 8 mm and grows with the content.
    texto.autoStretch = true;
    const double hRod = mm(o.alturaRodape);
    Band& rod = r.addBand(BandType::Summary, hRod);
    rod.beforePrint = [hRod](Band&) { return hRod > 0; };

    for (double x : xs) {
        if (hCab > 0 && o.controlesEmpresa) {
            titulo.addDbImage(x, 0, 18, 15, QStringLiteral("LOGO"), empresa).keepAspect = false;
            titulo.addExpression(x + 20, 0, largura - 20, 5, [empresa] { return campo(empresa, "RAZAOSOCIAL"); }).font =
                Font(QStringLiteral("Arial"), 10, true);
            titulo.addExpression(x + 20, 5, largura - 20, 3.5, [] { return QStringLiteral("Endereço: ") + receita::enderecoEmpresa(); }).font = pequena;
            titulo.addExpression(x + 20, 8.5, 50, 3.5, [empresa] { return QStringLiteral("Cidade: ") + campo(empresa, "CIDADE"); }).font = pequena;
            if (!m.semCnpj)
                titulo.addExpression(x + 70, 8.5, largura - 70, 3.5, [empresa] { return QStringLiteral("CNPJ: ") + campo(empresa, "CNPJ"); }).font = pequena;
            titulo.addExpression(x + 20, 12, 40, 3.5, [empresa] { return QStringLiteral("Tel: ") + campo(empresa, "TELEFONE"); }).font = pequena;
            titulo.addExpression(x + 60, 12, largura - 60, 3.5, [empresa] { return QStringLiteral("E-mail: ") + campo(empresa, "EMAIL"); }).font = pequena;
            titulo.addExpression(x + 20, 15.5, largura - 20, 3.5, [empresa] { return QStringLiteral("WhatsApp: ") + campo(empresa, "FAX"); }).font = pequena;
            titulo.addShape(x, 20, largura, 0.3, ShapeType::HorizontalLine);
            // A lower header keeps its title inside the band.
            const double yTitulo = std::min(22.0, hCab - 8);
            if (!o.titulo.isEmpty()) {
                Item& t = titulo.addLabel(x, yTitulo, largura, 7, o.titulo, Font(QStringLiteral("Arial"), 13, true));
                t.align = Align::Center;
            }
            // The rule lies 8 mm below the title's top. In a 25 mm header the title starts at
            // min(22, 17) = 17 and the rule falls on the band's lower edge at 25; from 30 mm up
            // they stay at 22 and 30.
            if (o.linhaTitulo) titulo.addShape(x, yTitulo + 8, largura, 0.3, ShapeType::HorizontalLine);
        }
        if (o.linhaPaciente) {
            if (m.duplo) corpo.addShape(x, 0.5, largura, 14.5, ShapeType::Rectangle);
            corpo.addLabel(x + 1, 1.5, 11, 5, QStringLiteral("Nome:"), normal);
            // The name runs from x + 12 to x + largura - 28, exactly where the attendance number
            // begins, so widening either one makes them overlap.
            corpo.addExpression(x + 12, 1.5, largura - 40, 5, [paciente] { return campo(paciente, "A_NOME"); }).font = negrito;
            Item& n = corpo.addExpression(x + largura - 28, 1.5, 27, 5, [cps, duplo = m.duplo] {
                return (duplo ? QStringLiteral("CPS: ") : QString()) + campo(cps, "CODIGOCPS");
            });
            n.font = normal;
            n.align = Align::Right;
            if (m.duplo) {
                if (m.cid) corpo.addExpression(x + 1, 8, 40, 5, [cps] { return QStringLiteral("Cid: ") + campo(cps, "A_CID"); }).font = normal;
                // The double sheet shows place and date here, inside the box; the single sheet
                // shows them in the footer. The text is copied into the callback because the
                // options may be a local of the caller.
                Item& d = corpo.addExpression(x + largura - 70, 8, 69, 5, [s = o.QRLabel5] { return s; });
                d.font = normal;
                d.align = Align::Right;
            }
        }
        // The stored text is RTF and is converted when the expression is evaluated, not while the
        // bands are being built.
        texto.addRichText(x, 1, largura, 6, [doc] { return receita::rtfParaHtml(campo(doc, "TEXTO")); });
        if (hRod > 0) {
            if (!m.duplo && m.retorno && !m.retornoTexto.isEmpty())
                rod.addLabel(x, 1, largura, 4.5, m.retornoTexto, Font(QStringLiteral("Arial"), 9, false, true));
            if (!m.duplo && o.dataVisivel) {
                Item& d = rod.addLabel(x, 6, largura, 4.5, o.QRLabel5, normal);
                d.align = Align::Right;
            }
            // Height of the signature line within the footer, in millimetres. The 20 reserved
            // below it hold four text rows, the last ending at base + 17. A 35 mm footer gives 15,
            // a 60 mm one is capped at 30, and a 10 mm one is raised to 4.
            const double base = std::clamp(hRod - 20, 4.0, 30.0);
            // The picture is 40 mm wide, centred on the copy, and its 12 mm height ends 1 mm above
            // the signature line.
            if (m.assinatura && !m.imagem.isNull()) rod.addImage(x + largura / 2 - 20, base - 13, 40, 12, m.imagem);
            if (m.profissional) {
                rod.addShape(x + largura / 2 - 35, base, 70, 0.3, ShapeType::HorizontalLine);
                const auto centro = [&rod, x, largura](double y, const QString& s, const Font& f) {
                    Item& i = rod.addLabel(x, y, largura, 4, s, f);
                    i.align = Align::Center;
                };
                const receita::Profissional& p = *m.prof;
                const Font pers(QStringLiteral("Arial"), m.personalizada ? 7 : 8);
                // The user's own texts take precedence over the professional's record. With
                // neither available, the signature line prints with nothing under it.
                if (m.personalizada) {
                    centro(base + 1, m.persNome, negrito);
                    centro(base + 5, m.persEsp, pers);
                    centro(base + 9, m.persCremeb, pers);
                } else if (p.achado) {
                    centro(base + 1, p.nomeImpresso(), negrito);
                    centro(base + 5, p.tipoConselho + QLatin1Char(':') + p.cremeb + QStringLiteral(" / ") + p.ufCremeb, pers);
                    // Leaving the speciality out does not move the title up: each row has a fixed
                    // offset from the line.
                    if (LeParametro(QStringLiteral("SEMESPRECEITA")) != QLatin1String("S")) centro(base + 9, p.especialidade, pers);
                    if (!m.duplo) centro(base + 13, p.titulo, pers);
                }
            }
        }
    }
}

// Before printing, both forms: the document, the attendance, its patient and insurer.
void receitaA5Prepara(db::Query* doc)
{
    TDados& d = *Dados();
    // Closing first makes the query run again with the current document number, even if it was
    // already open.
    doc->close();
    doc->open();
    // An attendance data set that is already open is left on its current row, which is taken as
    // the document's attendance. The patient and the insurer below are both derived from that row,
    // so this step comes first.
    if (!DadosAtendimento()->CPS1->active()) DadosAtendimento()->CPS1->open();
    d.FixaPaciente(campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value()});
}

// Resolves who signs and returns a copy of m with the result, leaving the caller's flags
// untouched. The first positive code wins: the document's physician, the logged-in one, then the
// attendance's MEDRESP. With 0, 0 and 12, record 12 is read. The document and the attendance must
// already be open.
ReceitaA5Metade receitaA5Profissional(db::Query* doc, ReceitaA5Metade m)
{
    const int codDoc = receita::campoInteiro(doc, "A_MEDICOS");
    int cod = codDoc;
    if (cod <= 0) cod = receita::medicoLogado();
    if (cod <= 0) cod = receita::campoInteiro(DadosAtendimento()->CPS1, "MEDRESP");
    m.prof = std::make_shared<receita::Profissional>(receita::leProfissional(cod));
    // A user setting, unlike the company ones read through LeParametro: the three replacement
    // texts are loaded just for users who have it at "S".
    if (LeParametroUsuario(QStringLiteral("AssinaturaRecA5Personalizada"), QString()) == QLatin1String("S")) {
        m.personalizada = true;
        m.persNome = LeParametroUsuario(QStringLiteral("AssinaturaRecA5"), QString());
        m.persEsp = LeParametroUsuario(QStringLiteral("Titulo1RecA5"), QString());
        m.persCremeb = LeParametroUsuario(QStringLiteral("Titulo2RecA5"), QString());
    }
    return m;
}

}  // namespace

TReceita2::TReceita2() = default;
TReceita2::~TReceita2() = default;
TReceitaA5_2::TReceitaA5_2() = default;
TReceitaA5_2::~TReceitaA5_2() = default;

TReceita2& Receita2()
{
    // Created on first use and never destroyed, so the options and the document number survive
    // from one print to the next.
    static TReceita2* forma = new TReceita2;
    return *forma;
}

TReceitaA5_2& ReceitaA5_2()
{
    static TReceitaA5_2* forma = new TReceitaA5_2;
    return *forma;
}

report::Document TReceita2::Documento()
{
    // A local query, still alive when r.layout() runs at the end; the text expression reads its
    // TEXTO field through a pointer.
    db::Query consulta(SGBD()->Fatura, SGBD()->TransFatura);
    db::Query* ReceitaImp = &consulta;
    receitaA5Consulta(ReceitaImp, indice);
    receitaA5Prepara(ReceitaImp);
    ReceitaA5Metade m;
    m.semCnpj = LeParametro(QStringLiteral("ImpressoSemCNPJ")) == QLatin1String("S");
    m.profissional = campo(DadosEmpresa()->Empresas, "TIPOEMPRESA") != QLatin1String("4");
    m = receitaA5Profissional(ReceitaImp, m);
    const int codDoc = receita::campoInteiro(ReceitaImp, "A_MEDICOS");
    // The picture falls back from the document's physician to the logged-in one and stops there,
    // while the printed name can also come from MEDRESP.
    m.imagem = receita::assinatura(codDoc > 0 ? codDoc : receita::medicoLogado());
    m.assinatura = m.profissional;
    db::Query* cps = DadosAtendimento()->CPS1;
    // The booked return is searched from the attendance's billing date, patient and logged-in
    // physician, and just when the opener asked for it.
    if (opcoes.w_Logico)
        m.retornoTexto = receita::retornoMarcado(receita::campoData(cps, "A_DATAFAT"), receita::campoInteiro(cps, "CODIGOPAC"),
                                                 receita::medicoLogado());
    report::Report r;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(report::Paper::A5, report::Orientation::Portrait, {opcoes.margemEsquerda, opcoes.margemSuperior, 6, 10});
    // A single copy starting at the left margin and using the whole body width.
    receitaA5Bandas(r, opcoes, ReceitaImp, m, r.page().bodyWidth(), {0.0});
    return r.layout();
}

report::Document TReceitaA5_2::Documento()
{
    db::Query consulta(SGBD()->Fatura, SGBD()->TransFatura);
    db::Query* ReceitaImp = &consulta;
    receitaA5Consulta(ReceitaImp, indice);
    receitaA5Prepara(ReceitaImp);
    // The insurer's company heads the sheet.
    const QString empresaConv = campo(DadosConvenios()->Convenio, "EMPRESA");
    // This moves the shared company data set, so it has to happen before TIPOEMPRESA is read and
    // before the header is built. An insurer without a company leaves the current one in place.
    if (!empresaConv.isEmpty()) DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {empresaConv.toInt()});
    ReceitaA5Metade m;
    m.duplo = true;
    m.semCnpj = LeParametro(QStringLiteral("ImpressoSemCNPJ")) == QLatin1String("S");
    const bool tipo4 = campo(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("4");
    m.cid = tipo4;
    m.profissional = tipo4;
    const bool comRodape = LeParametro(QStringLiteral("SemRodapeA5Duplo")) == QLatin1String("S");
    if (!comRodape) m.profissional = false;
    m.retorno = false;
    m = receitaA5Profissional(ReceitaImp, m);
    // This is the user's parameter, distinct from the company parameter of the same name read
    // above. It governs the signature picture alone, and its default of "S" means no picture.
    m.assinatura = LeParametroUsuario(QStringLiteral("SemRodapeA5Duplo"), QStringLiteral("S")) == QLatin1String("N");
    if (m.assinatura) {
        const int codDoc = receita::campoInteiro(ReceitaImp, "A_MEDICOS");
        m.imagem = receita::assinatura(codDoc > 0 ? codDoc : receita::medicoLogado());
    }
    // Works on a copy because opcoes is kept between prints; a height changed here must not stay
    // in the form.
    OpcoesReceitaA5 o = opcoes;
    if (!comRodape) o.alturaRodape = 48;

    report::Report r;
    r.title = QStringLiteral("Relatório do Morquin");
    const double margemDir = 6;
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {opcoes.margemEsquerda - 15, opcoes.margemSuperior, margemDir, 10});
    // Each half is a sheet of A5 laid on its half of the A4 sheet.
    const double meia = 297.0 / 2;
    // With the usual 25 mm option the left margin is 10, so each copy is 148.5 - 10 - 6 = 132.5 mm
    // wide. The second one starts at 10 + 148.5 = 158.5 and ends at 291, leaving the 6 mm right
    // margin.
    const double largura = meia - r.page().margins.left - margemDir;
    receitaA5Bandas(r, o, ReceitaImp, m, largura, {0.0, meia});
    if (comRodape) {
        using namespace report;
        Band& pe = r.addBand(BandType::PageFooter, 6);
        const Font pequena(QStringLiteral("Arial"), 7);
        for (double x : {0.0, meia}) {
            pe.addShape(x, 0, largura, 0.3, ShapeType::HorizontalLine);
            // In the format, the text between single quotes is literal; without them its letters
            // could be read as date codes.
            pe.addSystemData(x, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
            pe.addSystemData(x + 32, 1, 26, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
            pe.addExpression(x + 60, 1, largura - 60, 4, [] { return campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
        }
    }
    return r.layout();
}

// Rewrites every option on each call, so nothing set for an earlier print leaks into this one. It
// must run before the form's Documento, and callers that want a different title have to set it
// afterwards.
void PreparaOpcoesA5(OpcoesReceitaA5& o, int indice, bool retorno, bool prontuario, bool perguntaData)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CABECALHO, DATA, TITULO FROM CPSIMPRESSO WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    const QString cab = campo(&q, "CABECALHO");
    const QDateTime data = receita::campoData(&q, "DATA");
    const int mgsup = receita::opcaoRelatorioInteira(QStringLiteral("mgsupreceita"), 0);
    const int mgesq = receita::opcaoRelatorioInteira(QStringLiteral("mgesqreceita"), 0);
    const QString escolha = !cab.isEmpty() ? cab : receita::opcaoRelatorio(QStringLiteral("imprimetituloreceita"), QStringLiteral("NAO"));
    // A CABECALHO stored with the document wins and hides the header just when it is "N". When it
    // is empty the report option decides, and its default "NAO" hides the header.
    const bool mostra = !cab.isEmpty() ? cab != QLatin1String("N") : escolha != QLatin1String("NAO");
    // With mgsup at 10, the record gets a header height of 120 when shown and 10 when not, under a
    // fixed 9 mm margin. The ordinary print gets 173 or 0, and a margin of 20 mm.
    if (prontuario) {
        // The record keeps the top space of a header it does not print, blank.
        o.alturaCabecalho = mostra ? mgsup + 110 : mgsup;
        o.margemSuperior = 9;
        o.titulo = campo(&q, "TITULO");
    } else {
        o.alturaCabecalho = mostra ? mgsup + 163 : 0;
        o.margemSuperior = mgsup + 10;
        o.titulo = QStringLiteral("Receita Médica");
    }
    // The title and its rule are drawn inside the company block, so hiding the header hides them
    // too.
    o.controlesEmpresa = mostra;
    o.linhaTitulo = true;
    o.margemEsquerda = mgesq + 25;
    o.rodapeEmbaixo = receita::opcaoRelatorio(QStringLiteral("assinaturaembaixo")).toUpper() == QLatin1String("SIM");
    o.linhaPaciente = receita::opcaoRelatorio(QStringLiteral("nomepacientereceita")).toUpper() != QLatin1String("NAO");
    const int altura = receita::opcaoRelatorioInteira(QStringLiteral("rodapealtura"), 147);
    // Zero drops the whole footer band, signature included, and not just the date, unless the form
    // puts its own height in place of this one.
    o.alturaRodape = receita::opcaoRelatorio(QStringLiteral("rodapedatareceita")).toUpper() == QLatin1String("NAO") ? 0 : altura;
    // The city comes from the company row current at this moment, before a form moves to the
    // insurer's company. An invalid date leaves the city and the comma.
    o.QRLabel5 = campo(DadosEmpresa()->Empresas, "CIDADE") + QStringLiteral(", ") +
                 (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    o.dataVisivel = true;
    // The option was set to true just above, so a "no" given for an earlier print does not carry
    // over.
    if (perguntaData && LeParametro(QStringLiteral("imprimedatareceita")) == QLatin1String("S"))
        o.dataVisivel = ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja imprimir a Data"), ui::Buttons::YesNo) ==
                        ui::Answer::Yes;
    o.w_Logico = retorno;
}

void ImprimeReceitaA5(int indice, bool retorno, bool direto)
{
    // The form is a reference to the shared instance, so these assignments change it for later
    // callers as well.
    TReceita2& f = Receita2();
    PreparaOpcoesA5(f.opcoes, indice, retorno, false, true);
    f.indice = indice;
    receita::mostra(f.Documento(), direto);
}

void ImprimeReceitaA5Duplo(int indice, bool retorno, bool direto)
{
    TReceitaA5_2& f = ReceitaA5_2();
    PreparaOpcoesA5(f.opcoes, indice, retorno, false, true);
    f.indice = indice;
    receita::mostra(f.Documento(), direto);
}
