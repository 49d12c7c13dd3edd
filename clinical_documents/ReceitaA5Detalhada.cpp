/*
 * Prints the detailed A5 form of a clinical document, whose patient block adds registration, birth
 * date, age, insurer and, for some companies, the diagnosis. It also holds the physician's record
 * opener, which picks between this form, the double sheet and the single sheet by company
 * parameters. Documento opens the document, moves the shared attendance, patient, insurer and
 * company data sets to the matching rows, resolves the signature, then builds the bands and lays
 * them out. The rows must be in place before the bands are built, since some texts are fixed at
 * that point and others are read during the layout.
 */
#include "clinical_documents/ReceitaA5Detalhada.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <algorithm>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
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
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

using receita::campo;
using receita::mm;

// What the signature band prints, decided before the layout.
struct ReceitaDetalhadaAssina {
    // Documento overwrites this after the lookup; it does not affect the picture.
    bool linhas = true;         // name, council, speciality and the rule
    // Stay empty when no professional record is found and no personal texts apply.
    QString nome, conselho, especialidade;
    bool personalizada = false;
    // Null unless the user's setting asks for the picture.
    QImage imagem;
};

// Gathers the signature texts and picture before any band exists. The attendance must already be
// open, since its physician, billing date and patient are read here.
ReceitaDetalhadaAssina receitaDetalhadaAssinatura(db::Query* doc, bool retorno)
{
    ReceitaDetalhadaAssina a;
    db::Query* cps = DadosAtendimento()->CPS1;
    const int codDoc = receita::campoInteiro(doc, "A_MEDICOS");
    int cod = codDoc;
    // The first positive code wins: the document's physician, then the logged-in one, then the
    // attendance's MEDRESP. For 0, 7 and 12, professional 7 signs.
    if (cod <= 0) cod = receita::medicoLogado();
    if (cod <= 0) cod = receita::campoInteiro(cps, "MEDRESP");
    const receita::Profissional p = receita::leProfissional(cod);
    if (p.achado) {
        a.nome = p.nomeImpresso();
        a.conselho = p.tipoConselho + QLatin1Char(':') + p.cremeb + QStringLiteral(" / ") + p.ufCremeb;
        if (LeParametro(QStringLiteral("SEMESPRECEITA")) != QLatin1String("S")) a.especialidade = p.especialidade;
    }
    // The personal texts sign only a print that carries a booked return.
    if (retorno &&
        !receita::retornoMarcado(receita::campoData(cps, "A_DATAFAT"), receita::campoInteiro(cps, "CODIGOPAC"), receita::medicoLogado())
             .isEmpty() &&
        LeParametroUsuario(QStringLiteral("AssinaturaRecA5Personalizada"), QString()) == QLatin1String("S")) {
        a.personalizada = true;
        // These replace the texts of the professional's record even when a personal text is empty.
        a.nome = LeParametroUsuario(QStringLiteral("AssinaturaRecA5"), QString());
        a.especialidade = LeParametroUsuario(QStringLiteral("Titulo1RecA5"), QString());
        a.conselho = LeParametroUsuario(QStringLiteral("Titulo2RecA5"), QString());
    }
    // The picture depends on the user's parameter being "N"; its default is "S". It ignores
    // MEDRESP, so it can be looked up under another code than the printed name.
    if (LeParametroUsuario(QStringLiteral("SemRodapeA5Duplo"), QStringLiteral("S")) == QLatin1String("N"))
        a.imagem = receita::assinatura(codDoc > 0 ? codDoc : receita::medicoLogado());
    return a;
}

}  // namespace

TReceitaA5_DETALHADA::TReceitaA5_DETALHADA() = default;
TReceitaA5_DETALHADA::~TReceitaA5_DETALHADA() = default;

TReceitaA5_DETALHADA& ReceitaA5Detalhada()
{
    // One instance for the life of the program, so options stay set until the next opener rewrites
    // them.
    static TReceitaA5_DETALHADA* forma = new TReceitaA5_DETALHADA;
    return *forma;
}

// Assumes the opener has already filled opcoes and indice. The query is a local whose address goes
// into the expressions, so the layout has to be produced before this method returns.
report::Document TReceitaA5_DETALHADA::Documento()
{
    using namespace report;
    db::Query consulta(SGBD()->Fatura, SGBD()->TransFatura);
    db::Query* ReceitaImp = &consulta;
    // The alias makes CONVENIO in this query the insurer's name, while CONVENIO in the attendance
    // data set is the code used to locate it. The left join still returns the document when no
    // insurer matches.
    ReceitaImp->setSql(QStringList{
        QStringLiteral("select convenio.a_nome as convenio, CPSIMPRESSO.CODIGOCPS, CPSIMPRESSO.DATA, CPSIMPRESSO.INDICE, "
                       "CPSIMPRESSO.TEXTO, CPSIMPRESSO.TITULO, CPSIMPRESSO.A_MEDICOS from CPSIMPRESSO"),
        QStringLiteral("inner join cps1 on (cpsimpresso.INDICE = :INDICE and cps1.codigocps = cpsimpresso.codigocps) "
                       "left join convenio on cps1.convenio=convenio.convenio")});
    ReceitaImp->setParam(QStringLiteral("INDICE"), indice);
    ReceitaImp->open();

    // The attendance, its patient and insurer; the insurer's company heads the sheet.
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Opened just when closed, so that an attendance already selected keeps its row.
    if (!cps->active()) cps->open();
    Dados()->FixaPaciente(campo(cps, "CODIGOPAC"));
    db::Query* convenio = DadosConvenios()->Convenio;
    if (!convenio->active()) convenio->open();
    convenio->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
    const QString empresaConv = campo(convenio, "EMPRESA");
    db::Query* empresa = DadosEmpresa()->Empresas;
    // Done before TIPOEMPRESA is read, because the type must be that of the company heading the
    // sheet. Without a company on the insurer, the current row stays.
    if (!empresaConv.isEmpty()) empresa->locate(QStringLiteral("CODIGO"), {empresaConv.toInt()});
    db::Query* paciente = DadosPacientes()->Paciente;

    // Either setting is enough to remove the frame: "1" in the report option or "S" in the company
    // parameter. With the option at its default "0" and the parameter unset, the frame is drawn.
    const bool contorno = receita::opcaoRelatorio(QStringLiteral("contornopac"), QStringLiteral("0")) != QLatin1String("1") &&
                          LeParametro(QStringLiteral("ocultarcaixareceita2")) != QLatin1String("S");
    const bool tipo4 = campo(empresa, "TIPOEMPRESA") == QLatin1String("4");
    const bool semRodape = LeParametro(QStringLiteral("SemRodapeA5Duplo")) == QLatin1String("S");
    ReceitaDetalhadaAssina assina = receitaDetalhadaAssinatura(ReceitaImp, opcoes.w_Logico);
    // A company of type 4 prints the diagnosis and no professional lines.
    assina.linhas = !tipo4 && !semRodape;
    const QDateTime dataDoc = receita::campoData(ReceitaImp, "DATA");
    const QDateTime nasc = receita::campoData(paciente, "NASC");
    // Age is counted at the document's date, so a reprint years later shows the same age. Today's
    // date stands in when the document has no valid one, and an invalid birth date leaves the age
    // blank.
    const QString idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc.date(), dataDoc.isValid() ? dataDoc.date()
                                                                                                          : QDate::currentDate()))
                                         : QString();

    Report r;
    r.title = QStringLiteral("Relatório do Morquin");
    // Margins in millimetres; the right one is fixed at 6, and the body width read next depends on
    // them.
    r.setPage(Paper::A5, Orientation::Portrait, {opcoes.margemEsquerda, opcoes.margemSuperior, 6, 10});
    const double largura = r.page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 7);
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    const double hCab = mm(opcoes.alturaCabecalho);
    Band& titulo = r.addBand(BandType::PageHeader, hCab);
    // Captures a copy of the height, as the callback is run by the report and not here.
    titulo.beforePrint = [hCab](Band&) { return hCab > 0; };
    if (hCab > 0 && opcoes.controlesEmpresa) {
        titulo.addDbImage(0, 0, 18, 15, QStringLiteral("LOGO"), empresa).keepAspect = false;
        titulo.addExpression(20, 0, largura - 20, 5, [empresa] { return campo(empresa, "RAZAOSOCIAL"); }).font =
            Font(QStringLiteral("Arial"), 10, true);
        titulo.addExpression(20, 5, largura - 20, 3.5, [] { return QStringLiteral("Endereço: ") + receita::enderecoEmpresa(); }).font =
            pequena;
        // The city takes the full width because this header has no CNPJ beside it.
        titulo.addExpression(20, 8.5, largura - 20, 3.5, [empresa] { return QStringLiteral("Cidade: ") + campo(empresa, "CIDADE"); })
            .font = pequena;
        titulo.addExpression(20, 12, 40, 3.5, [empresa] { return QStringLiteral("Tel: ") + campo(empresa, "TELEFONE"); }).font = pequena;
        titulo.addExpression(60, 12, largura - 60, 3.5, [empresa] { return QStringLiteral("E-mail: ") + campo(empresa, "EMAIL"); }).font =
            pequena;
        titulo.addExpression(20, 15.5, largura - 20, 3.5, [empresa] { return QStringLiteral("WhatsApp: ") + campo(empresa, "FAX"); })
            .font = pequena;
        // Keeps the title inside a low header: at 25 mm it starts at 17 and the rule falls at
        // 24.5, while from 28 mm up they stay at 20 and 27.5.
        const double yTitulo = std::min(20.0, hCab - 8);
        if (!opcoes.titulo.isEmpty()) {
            Item& t = titulo.addLabel(0, yTitulo, largura, 7, opcoes.titulo, Font(QStringLiteral("Arial"), 13, true));
            t.align = Align::Center;
        }
        if (opcoes.linhaTitulo) titulo.addShape(0, yTitulo + 7.5, largura, 0.3, ShapeType::HorizontalLine);
    }

    // The patient block: name and attendance, registration, birth and age,
    // insurer, diagnosis, place and date.
    Band& corpo = r.addBand(BandType::Detail, opcoes.linhaPaciente ? 22 : 0);
    corpo.beforePrint = [on = opcoes.linhaPaciente](Band&) { return on; };
    if (opcoes.linhaPaciente) {
        if (contorno) corpo.addShape(0, 0.5, largura, 20.5, ShapeType::Rectangle);
        corpo.addLabel(1, 1.5, 11, 4.5, QStringLiteral("Nome:"), normal);
        // Ends at largura - 30, where the attendance number starts.
        corpo.addExpression(12, 1.5, largura - 42, 4.5, [paciente] { return campo(paciente, "A_NOME"); }).font = negrito;
        Item& n = corpo.addExpression(largura - 30, 1.5, 29, 4.5, [cps] { return QStringLiteral("CPS: ") + campo(cps, "CODIGOCPS"); });
        n.font = normal;
        n.align = Align::Right;
        corpo.addExpression(1, 6.5, 45, 4.5, [cps] { return QStringLiteral("Matricula: ") + campo(cps, "MATRICULA"); }).font = normal;
        // Birth date and age are plain labels because both were computed above; the neighbouring
        // fields are expressions read from the data sets later.
        corpo.addLabel(47, 6.5, 35, 4.5,
                       QStringLiteral("Nasc: ") + (nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()), normal);
        corpo.addLabel(83, 6.5, largura - 84, 4.5, QStringLiteral("Idade: ") + idade, normal);
        // Read from the document's own query, where CONVENIO is the insurer's name and not its
        // code.
        corpo.addExpression(1, 11.5, largura - 2, 4.5, [ReceitaImp] { return QStringLiteral("Convênio: ") + campo(ReceitaImp, "CONVENIO"); })
            .font = normal;
        if (tipo4) corpo.addExpression(1, 16, 40, 4.5, [cps] { return QStringLiteral("Cid: ") + campo(cps, "A_CID"); }).font = normal;
        // Starts at 42, clear of the diagnosis, which ends at 41 when it prints.
        Item& d = corpo.addLabel(42, 16, largura - 43, 4.5, opcoes.QRLabel5, normal);
        d.align = Align::Right;
    }
    Band& texto = corpo.addChild(8);
    // Lets the band grow past its initial 8 mm to fit the document's text.
    texto.autoStretch = true;
    texto.addRichText(0, 1, largura, 6, [ReceitaImp] { return receita::rtfParaHtml(campo(ReceitaImp, "TEXTO")); });

    // The signature band: 48 units when the company prints no footer.
    const double hRod = mm(semRodape ? 48 : opcoes.alturaRodape);
    Band& rod = r.addBand(BandType::Summary, hRod);
    rod.beforePrint = [hRod](Band&) { return hRod > 0; };
    if (hRod > 0) {
        // The signature line sits 20 mm above the footer's end, held between 4 and 30: a 40 mm
        // footer gives 20 and a 12 mm one gives 4.
        const double base = std::clamp(hRod - 20, 4.0, 30.0);
        // In a low footer base - 13 turns negative; at base 4 it would be -9, so the picture is
        // kept at the band's top instead.
        if (!assina.imagem.isNull()) rod.addImage(largura / 2 - 20, std::max(0.0, base - 13), 40, 12, assina.imagem);
        if (assina.linhas) {
            rod.addShape(largura / 2 - 35, base, 70, 0.3, ShapeType::HorizontalLine);
            const Font linha(QStringLiteral("Arial"), assina.personalizada ? 7 : 8);
            // Holds the band by reference, which is fine because it is called just within this
            // block and never stored.
            const auto centro = [&rod, largura](double y, const QString& s, const Font& f) {
                Item& i = rod.addLabel(0, y, largura, 4, s, f);
                i.align = Align::Center;
            };
            centro(base + 1, assina.nome, negrito);
            centro(base + 5, assina.conselho, linha);
            centro(base + 9, assina.especialidade, linha);
        }
    }
    if (!semRodape) {
        Band& pe = r.addBand(BandType::PageFooter, 6);
        pe.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
        pe.addSystemData(0, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
        pe.addSystemData(32, 1, 26, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
        pe.addExpression(60, 1, largura - 60, 4, [] { return campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    }
    return r.layout();
}

// The opener for the physician's record: company parameters choose the form, and the shared steps
// then run on whichever was chosen.
void ImprimeReceitaA5Prontuario(int indice, bool retorno, bool direto)
{
    const bool semTitulo = LeParametro(QStringLiteral("semtituloreceita")) == QLatin1String("S");
    // The single sheet keeps the document's title and the date question; the
    // double sheet and the detailed form take a fixed title, or none.
    const auto imprime = [&](auto& forma, bool simples) {
        // The flag simples also serves as perguntaData, so the date question is asked for the
        // single sheet alone. This call resets the title and its rule, so the overrides below have
        // to follow it.
        PreparaOpcoesA5(forma.opcoes, indice, retorno, true, simples);
        if (!simples) {
            forma.opcoes.titulo = semTitulo ? QStringLiteral("Receituário") : QString();
            forma.opcoes.linhaTitulo = semTitulo;
        }
        forma.indice = indice;
        receita::mostra(forma.Documento(), direto);
    };
    // The detailed form is tested first and wins when both parameters are "S"; the single sheet is
    // the fallback. The lambda takes its form as auto because the three classes share no base.
    if (LeParametro(QStringLiteral("RECEITAA5DETALHADA")) == QLatin1String("S")) imprime(ReceitaA5Detalhada(), false);
    else if (LeParametro(QStringLiteral("ReceitaA5Dupla")) == QLatin1String("S")) imprime(ReceitaA5_2(), false);
    else imprime(Receita2(), true);
}
