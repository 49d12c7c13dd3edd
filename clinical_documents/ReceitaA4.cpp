/*
 * Prints a stored document from CPSIMPRESSO on A4 with optional company header, patient box, rich
 * text and signature footer. Both print functions go through receitaA4Imprime, which turns the
 * stored header choice, the workstation options and the parameters into fields of the shared form.
 * Documento then moves the shared queries to the attendance's patient and insurer, opens the
 * document by indice, and has monta build the bands before it runs the layout. The fields must
 * therefore be set before Documento is called, and they keep their values until the next print.
 */
#include "clinical_documents/ReceitaA4.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

using receita::campo;
using receita::mm;

}  // namespace

TReceitaA4::TReceitaA4() = default;
TReceitaA4::~TReceitaA4() = default;

TReceitaA4& ReceitaA4()
{
    // A single form for all prints, never freed; a caller that goes straight to Documento gets the
    // settings left by the print before.
    static TReceitaA4* forma = new TReceitaA4;
    return *forma;
}

// ReceitaImp must be open and stay alive until the layout has run, because the text and age
// expressions read it through its pointer. Some fields are read while the bands are built and
// others only at layout, so none may change in between.
void TReceitaA4::monta(report::Report& r, db::Query* ReceitaImp)
{
    using namespace report;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(Paper::A4, Orientation::Portrait, {margemEsquerda, margemSuperior, 6, 12});
    const double largura = r.page().bodyWidth();
    db::Query* empresa = DadosEmpresa()->Empresas;
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* paciente = DadosPacientes()->Paciente;
    db::Query* doc = ReceitaImp;
    const Font pequena(QStringLiteral("Arial"), 8);
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    // Steps before printing: options of the company and of the user.
    const bool somenteNome = LeParametroUsuario(QStringLiteral("SomenteNomeTituloA4"), QStringLiteral("S")) == QLatin1String("S");
    // The insurer needs both options. SomenteNomeTituloA4 is "S" when not set, so by default the
    // box holds only the name, and the insurer is left out whatever RM_CONVENIO says.
    const bool convenio = LeParametro(QStringLiteral("RM_CONVENIO")) != QLatin1String("N") && !somenteNome;
    const bool semCnpj = LeParametro(QStringLiteral("ImpressoSemCNPJ")) == QLatin1String("S");
    // The form's height stands only when the user's option reads as blank. Otherwise that option
    // wins: unset gives 168, "200" gives 200 and "0" gives 68.
    double rodape = alturaRodape;
    const QString alturaA4 = LeParametroUsuario(QStringLiteral("AlturaRodapeA4"), QStringLiteral("168")).trimmed();
    if (!alturaA4.isEmpty()) {
        const int n = receita::inteiroDaOpcao(alturaA4, 0);
        rodape = n != 0 ? n : 68;
    }
    if (!cps->active()) cps->open();
    const bool semCaixa = LeParametro(QStringLiteral("ocultarcaixareceitaA4")) == QLatin1String("S");
    const bool data2 = LeParametro(QStringLiteral("ReceitaDataTituloA4")) == QLatin1String("S");

    Band& titulo = r.addBand(BandType::PageHeader, mm(alturaCabecalho));
    // Returning false leaves the company header out.
    titulo.beforePrint = [this](Band&) { return cabecalho; };
    titulo.addDbImage(0, 0, 22, 18, QStringLiteral("LOGO"), empresa).keepAspect = false;
    titulo.addExpression(25, 0, largura - 25, 6, [empresa] { return campo(empresa, "RAZAOSOCIAL"); }).font =
        Font(QStringLiteral("Arial"), 12, true, true);
    titulo.addExpression(25, 6, largura - 25, 4, [] { return QStringLiteral("Endereço: ") + receita::enderecoEmpresa(); }).font = pequena;
    titulo.addExpression(25, 10, 70, 4, [empresa] { return QStringLiteral("Bairro..: ") + campo(empresa, "BAIRRO"); }).font = pequena;
    titulo.addExpression(95, 10, largura - 95, 4, [empresa] { return QStringLiteral("Cidade..: ") + campo(empresa, "CIDADE"); }).font = pequena;
    // A long e-mail address takes a second line above the rule.
    titulo.addExpression(25, 14, 70, 5.5, [empresa] { return QStringLiteral("E-mail..: ") + campo(empresa, "EMAIL"); }).font = pequena;
    if (!semCnpj)
        titulo.addExpression(95, 14, 45, 4, [empresa] { return QStringLiteral("CNPJ: ") + campo(empresa, "CNPJ"); }).font = pequena;
    titulo.addExpression(140, 14, largura - 140, 4, [empresa] { return QStringLiteral("Telefone: ") + campo(empresa, "TELEFONE"); }).font = pequena;
    titulo.addShape(0, 19.5, largura, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r.addBand(BandType::Title, caixaPaciente ? 27 : 0);
    if (caixaPaciente) {
        // Hiding the box drops only the frame; the label and the patient's data still print.
        if (!semCaixa) corpo.addShape(0, 2, largura, 24, ShapeType::Rectangle);
        // The frame's top edge runs at 2, behind this label; the white background interrupts the
        // line so that the word stays readable.
        corpo.addLabel(3, 0, 20, 4, QStringLiteral(" Paciente "), pequena).background = QColor(Qt::white);
        corpo.addLabel(2, 5, 12, 5, QStringLiteral("Nome:"), normal);
        corpo.addExpression(15, 5, largura - 75, 5, [cps] { return campo(cps, "A_NOME"); }).font = negrito;
        if (data2) {
            Item& d2 = corpo.addExpression(largura - 62, 5, 60, 5, [this] { return w_data2; });
            d2.font = negrito;
            d2.align = Align::Right;
        }
        if (!somenteNome) {
            corpo.addExpression(2, 11, 45, 5, [cps] { return QStringLiteral("CPS: ") + campo(cps, "CODIGOCPS"); }).font = normal;
            corpo.addExpression(50, 11, 70, 5, [cps] { return QStringLiteral("Matricula: ") + campo(cps, "MATRICULA"); }).font = normal;
            corpo.addExpression(2, 17, 45, 5, [paciente] {
                      const QDateTime n = receita::campoData(paciente, "NASC");
                      return QStringLiteral("Nasc: ") + (n.isValid() ? n.toString(QStringLiteral("dd/MM/yyyy")) : QString());
                  }).font = normal;
            // The age is reckoned at the document's date, so a reprint repeats it; today is used
            // only when the document has no valid date. Without a birth date the label stands
            // alone.
            corpo.addExpression(50, 17, 30, 5, [paciente, doc] {
                      const QDate n = receita::campoData(paciente, "NASC").date();
                      const QDate em = receita::campoData(doc, "DATA").date();
                      return QStringLiteral("Idade: ") + (n.isValid() ? QString::number(core::CalculaIdade(n, em.isValid() ? em : QDate::currentDate())) : QString());
                  }).font = normal;
            corpo.addExpression(82, 17, 30, 5, [paciente] { return QStringLiteral("Sexo: ") + campo(paciente, "SEXO"); }).font = normal;
            if (convenio)
                corpo.addExpression(115, 17, largura - 117, 5, [] {
                          // Shows the row on which Documento placed the shared insurer query.
                          return QStringLiteral("Convênio: ") + campo(DadosConvenios()->Convenio, "A_NOME");
                      }).font = normal;
        }
    }
    corpo.beforePrint = [this](Band&) { return caixaPaciente; };

    Band& texto = corpo.addChild(8);
    // 8 is only the starting height; the band grows with the text.
    texto.autoStretch = true;
    texto.addRichText(0, 2, largura, 6, [doc] { return receita::rtfParaHtml(campo(doc, "TEXTO")); });

    Band& rod = r.addBand(BandType::Summary, mm(rodape));
    rod.beforePrint = [rodape](Band&) { return rodape > 0; };
    const double alto = mm(rodape);
    // At height 0 nothing is added and no professional is looked up, so the signature goes
    // together with the date and the return note.
    if (alto > 0) {
        rod.addExpression(0, 1, largura - 62, 5, [this, cps] {
               if (!w_Logico) return QString();
               return receita::retornoMarcado(receita::campoData(cps, "A_DATAFAT"), receita::campoInteiro(cps, "CODIGOPAC"),
                                              receita::medicoLogado());
           }).font = Font(QStringLiteral("Arial"), 9, false, true);
        // Tested while the band is built, unlike w_Logico above, which is tested at layout.
        if (w_dataVisivel) {
            Item& d = rod.addExpression(largura - 60, 1, 60, 5, [this] { return w_Data; });
            d.font = negrito;
            d.align = Align::Right;
        }
        // The signing professional: the document's, else the logged user's,
        // else the attendance's responsible professional.
        auto prof = std::make_shared<receita::Profissional>();
        // The signature image has a shorter chain than the printed name: the document's
        // professional, else the logged user. With A_MEDICOS 0, nobody logged and MEDRESP 12, the
        // name is that of 12, while the image is not looked up for 12.
        auto medicoAssinatura = std::make_shared<int>(0);
        const int codDoc = receita::campoInteiro(doc, "A_MEDICOS");
        int cod = codDoc;
        if (cod <= 0) cod = receita::medicoLogado();
        if (cod <= 0) cod = receita::campoInteiro(cps, "MEDRESP");
        *prof = receita::leProfissional(cod);
        *medicoAssinatura = codDoc > 0 ? codDoc : receita::medicoLogado();
        const QImage img = receita::assinatura(*medicoAssinatura);
        const bool semEsp = LeParametro(QStringLiteral("SEMESPRECEITA")) == QLatin1String("S");
        // The rule stands 24 above the bottom of the band, but never higher than 8. In a band of
        // 44 it is at 20, the image takes 4 to 19, and the last row ends at 39.
        const double base = std::max(8.0, alto - 24);
        if (!img.isNull()) rod.addImage(largura / 2 - 25, base - 16, 50, 15, img);
        rod.addShape(largura / 2 - 45, base, 90, 0.3, ShapeType::HorizontalLine);
        // Adds one centred row across the full width. The band is held by reference, which is
        // enough since this runs only inside monta; the text functions hold prof by shared pointer
        // because they run later.
        auto centro = [&rod, largura](double y, std::function<QString()> f, const Font& fonte) {
            Item& i = rod.addExpression(0, y, largura, 4.5, std::move(f));
            i.font = fonte;
            i.align = Align::Center;
        };
        centro(base + 1, [prof] { return prof->achado ? prof->nomeImpresso() : QString(); }, negrito);
        centro(base + 5.5, [prof] {
                   return prof->achado ? prof->tipoConselho + QLatin1Char(' ') + prof->cremeb + QStringLiteral(" / ") + prof->ufCremeb : QString();
               }, normal);
        if (!semEsp) centro(base + 10, [prof] { return prof->achado ? prof->especialidade : QString(); }, normal);
        centro(base + 14.5, [prof] { return prof->titulo; }, normal);
    }
}

report::Document TReceitaA4::Documento()
{
    // The attendance's patient and insurer, whoever opened the print.
    TDados& d = *Dados();
    // The attendance has to be open first: the patient and the insurer are both found from its
    // fields.
    if (!DadosAtendimento()->CPS1->active()) DadosAtendimento()->CPS1->open();
    d.FixaPaciente(campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value()});
    // Local to this call, so the layout must finish before returning; the bands point to this
    // query.
    db::Query ReceitaImp(SGBD()->Fatura, SGBD()->TransFatura);
    ReceitaImp.setSql(QStringList{QStringLiteral("select CODIGOCPS, DATA, INDICE, TEXTO, TITULO, A_MEDICOS from CPSIMPRESSO"),
                                  QStringLiteral("Where INDICE = :INDICE")});
    ReceitaImp.setParam(QStringLiteral("INDICE"), indice);
    ReceitaImp.open();
    report::Report r;
    monta(r, &ReceitaImp);
    return r.layout();
}

namespace {

// A company parameter that is a whole number; no value when it is not set.
std::optional<int> receitaA4Inteiro(const QString& nome)
{
    bool ok = false;
    // An empty or non-numeric text gives no value, while "0" gives 0, so callers can tell a margin
    // of zero from one not set.
    const int v = LeParametro(nome).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

void receitaA4Imprime(int indice, bool retorno, bool direto, bool prontuario)
{
    TReceitaA4& f = ReceitaA4();
    TDados& d = *Dados();
    const QString empresaRel = LeParametroUsuario(QStringLiteral("CodEmpresaRel"), QString()).trimmed();
    // Switched before anything is read, so that header, city and options are taken with the chosen
    // company current.
    if (!empresaRel.isEmpty()) d.MudaEmpresa(empresaRel.toInt());
    // Sets company 1 again on leaving, by return or by exception, even if no switch was made. It
    // acts after the document has been shown.
    struct Volta {
        ~Volta() { Dados()->MudaEmpresa(1); }
    } volta;
    // The document's own header choice, else the workstation's.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CABECALHO, DATA FROM CPSIMPRESSO WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    const QString cab = receita::campo(&q, "CABECALHO");
    const QDateTime data = receita::campoData(&q, "DATA");
    const int mgsup = receita::opcaoRelatorioInteira(QStringLiteral("mgsupreceita"), 0);
    const int mgesq = receita::opcaoRelatorioInteira(QStringLiteral("mgesqreceita"), 0);
    // A stored choice wins, and only "N" hides the header. When it is empty the workstation
    // decides, and there the header is off unless the option is set to something other than "NAO".
    if (!cab.isEmpty()) f.cabecalho = cab != QLatin1String("N");
    else f.cabecalho = receita::opcaoRelatorio(QStringLiteral("imprimetituloreceita"), QStringLiteral("NAO")) != QLatin1String("NAO");
    // The workstation's top margin counts twice: 5 gives a header height of 85 and a page margin
    // of 15. The height still passes through mm() in monta, while the margins go to the page as
    // they are.
    f.alturaCabecalho = mgsup + 80;
    f.margemEsquerda = mgesq + 25;
    f.margemSuperior = mgsup + 10;
    f.indice = indice;
    f.caixaPaciente = receita::opcaoRelatorio(QStringLiteral("nomepacientereceita")).toUpper() != QLatin1String("NAO");
    // A provisional height: the record's settings below may replace it, and monta does so when the
    // user's AlturaRodapeA4 is not blank.
    f.alturaRodape = receita::opcaoRelatorio(QStringLiteral("rodapedatareceita")).toUpper() == QLatin1String("NAO") ? 0 : 160;
    f.rodapeEmbaixo = receita::opcaoRelatorio(QStringLiteral("assinaturaembaixo")).toUpper() == QLatin1String("SIM");
    // City of the company now current and the document's own date, not today's; without a valid
    // date the text ends after the comma.
    f.w_data2 = f.w_Data = receita::campo(DadosEmpresa()->Empresas, "CIDADE") + QStringLiteral(", ") +
                           (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    f.w_dataVisivel = LeParametro(QStringLiteral("exibirCidReceitaA4")) == QLatin1String("S");
    // With this option the user is asked at every print, direct ones included, and the answer
    // replaces the setting above.
    if (LeParametro(QStringLiteral("imprimedatareceita")) == QLatin1String("S"))
        f.w_dataVisivel = ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja imprimir a Data"), ui::Buttons::YesNo) ==
                          ui::Answer::Yes;
    f.w_Logico = retorno;
    // Comes after the common settings because it overrides them. The left margin stays the
    // workstation's.
    if (prontuario) {
        // The physician's record keeps margins and a footer of its own.
        f.alturaCabecalho = 103;
        // RM_MARGEM_SUP 5 gives a margin of 15; when it is not set, the margin from mgsup stays.
        if (const std::optional<int> sup = receitaA4Inteiro(QStringLiteral("RM_MARGEM_SUP"))) f.margemSuperior = *sup + 10;
        const std::optional<int> rodape = receitaA4Inteiro(QStringLiteral("RM_MARGEM_RDPE"));
        // A stored 0 is kept as 0; only an unset value gives 160.
        f.alturaRodape = rodape ? *rodape : 160;
        const QString embaixo = LeParametro(QStringLiteral("RM_RDEP_BAIXO")).trimmed();
        if (!embaixo.isEmpty()) f.rodapeEmbaixo = embaixo.toUpper() != QLatin1String("S");
    }
    // Laid out while the chosen company is still current; what is shown afterwards is the finished
    // document.
    const report::Document doc = f.Documento();
    receita::mostra(doc, direto);
}

}  // namespace

void ImprimeReceitaA4(int indice, bool retorno, bool direto) { receitaA4Imprime(indice, retorno, direto, false); }

// Same print with the last flag on, which brings in the RM_ margins and the fixed header height.
void ImprimeReceitaA4Prontuario(int indice, bool retorno, bool direto) { receitaA4Imprime(indice, retorno, direto, true); }
