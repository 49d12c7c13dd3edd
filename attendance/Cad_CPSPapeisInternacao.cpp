/*
 * Connects the attendance window's buttons and print menu to handlers that build the admission
 * papers and show or print them. Liga does the wiring; a handler then checks that CPS1 stands on
 * an attendance, fills the public fields of a form object and only afterwards asks it for its
 * Documento. The result goes to prontuariocps::Mostra, or to receita::mostra when the check box
 * for that paper is ticked. The visitor notice, the paediatric rules and the surgical outpatient
 * sheet make no such check here. Where the insurer's company must head a paper, an EmpresaConvenio
 * object lives across both building and showing.
 */
#include "attendance/Cad_CPSPapeisInternacao.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <utility>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuario.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/EmpresaConvenio.h"
#include "clinical_documents/ReceitaComum.h"
#include "attendance/Cad_CPSCapaInter.h"
#include "inpatient/AvisoAlta.h"
#include "inpatient/AvisosInternacao.h"
#include "inpatient/Cad_SolInterna.h"
#include "inpatient/FichaBoletimInterna.h"
#include "inpatient/FichaTermo.h"
#include "inpatient/FormulariosInternacao.h"
#include "inpatient/TermosResponsabilidade.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/FichaCapaInterna.h"
#include "prints/FichasAtendimentoAvulsas.h"

namespace papeisinternacao {

namespace {

// The name of the record's ward ("w_Ala") or bed ("w_Leito"); the lists
// show them with their codes, the papers print the names alone.
QString papeisInternacaoTexto(TCad_CPS*, const char* nome)
{
    // Any name other than "w_Ala" is taken as the bed, so a third kind of name would need its own
    // branch here.
    const bool ala = QLatin1String(nome) == QLatin1String("w_Ala");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(ala ? QStringLiteral("SELECT A_NOME FROM ALAS WHERE A_ALA = :CODIGO") : QStringLiteral("SELECT A_NOME FROM LEITOS WHERE LEITO = :CODIGO"));
    // The code comes from the attendance row, not from the combo box, so the paper shows what the
    // record holds: A_ALA for the ward, A_LEITO for the bed.
    q.setParam(QStringLiteral("CODIGO"), regra::inteiro(DadosAtendimento()->CPS1, ala ? "A_ALA" : "A_LEITO"));
    q.open();
    // A code with no match in the table gives an empty name, and the paper still prints.
    return q.isEmpty() ? QString() : regra::tx(&q, "A_NOME").trimmed();
}

// True only when the attendance query is open and has a row. Handlers call it before they read a
// field of CPS1, and return without a message when it fails.
bool papeisInternacaoAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c->active() && !c->isEmpty();
}

// Tells the user why nothing prints, unlike the row check above. It reads CPS1 directly, so
// callers put it after papeisInternacaoAtendimento in the same condition and the short circuit
// keeps it from running without a row. A value of blanks alone counts as missing.
bool papeisInternacaoEspecialidade()
{
    if (!regra::tx(DadosAtendimento()->CPS1, "ESPECIALIDADE").trimmed().isEmpty()) return true;
    ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
    return false;
}

// Adds one entry at the end of the print menu. The menu must exist, which Liga checks before the
// first call.
void papeisInternacaoItem(TCad_CPS* j, const char* nome, const QString& texto, void (*acao)(TCad_CPS*))
{
    QAction* a = j->PopAtendimento->addAction(texto);
    // The object name lets other code find the entry in the menu with findChild; the visible text
    // can then change freely.
    a->setObjectName(QLatin1String(nome));
    // The window is the context object of the connection, so Qt drops the connection when the
    // window is destroyed and the captured pointer is not used after that.
    QObject::connect(a, &QAction::triggered, j, ui::guarded([j, acao] { acao(j); }));
}

}  // namespace

// Meant to run once per window, after its controls and menu are made: a second call would add the
// menu entries again and make each click run its handler twice. A button that is not found by name
// is passed over.
void Liga(TCad_CPS* janela)
{
    if (auto* botao = janela->controle<QPushButton>("BotaoBoletimInterna"))
        QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { BotaoBoletimInternaClick(janela); }));
    // The pairs all deduce to the same type, a C string and a handler pointer, which the braced
    // list needs. The lambda copies the handler with `acao = acao` because a structured binding
    // cannot be captured by its plain name before C++20.
    for (const auto& [nome, acao] : {std::pair{"BitBtn5", &BitBtn5Click}, std::pair{"BotaoInterna", &BotaoInternaClick},
                                     std::pair{"w_TermoAcomodacaoDif", &w_TermoAcomodacaoDifClick},
                                     std::pair{"BitBtn4", &BitBtn4Click}, std::pair{"BitBtn8", &BitBtn8Click}})
        if (auto* b = janela->controle<QPushButton>(nome))
            QObject::connect(b, &QPushButton::clicked, janela, ui::guarded([janela, acao = acao] { acao(janela); }));
    if (auto* b = janela->controle<QPushButton>("BitBtn8")) b->setToolTip(QStringLiteral("Normas para acompanhamento em pediatria"));
    // Without a print menu the buttons above are still wired; only the entries below are left out.
    if (!janela->PopAtendimento) return;
    papeisInternacaoItem(janela, "FichadeInternao1", QStringLiteral("Ficha de Internação"), &FichadeInternao1Click);
    papeisInternacaoItem(janela, "FichadeInfecoHospitalar1", QStringLiteral("Ficha de Infecção Hospitalar"), &FichadeInfecoHospitalar1Click);
    papeisInternacaoItem(janela, "Folhade1", QStringLiteral("Folha de Internação e Alta em Obstetricia"), &Folhade1Click);
    papeisInternacaoItem(janela, "SolicitaodeDiria1", QStringLiteral("Solicitação de Diária de UTI"), &SolicitaodeDiria1Click);
    papeisInternacaoItem(janela, "SolicitaodeDiriadeAcompanhante1", QStringLiteral("Solicitação de Diária de Acompanhante"),
                         &SolicitaodeDiriadeAcompanhante1Click);
    papeisInternacaoItem(janela, "FichadeAmbulatrioCirurgico1", QStringLiteral("Ficha de Ambulatório Cirurgico"),
                         &FichadeAmbulatrioCirurgico1Click);
    // Shares the handler of the BitBtn5 button, so this entry also obeys the urgency check box and
    // the menu that button may carry.
    papeisInternacaoItem(janela, "N5TermodeResponsabilidade1", QStringLiteral("&4 - Termo de Responsabilidade"), &BitBtn5Click);
    papeisInternacaoItem(janela, "NFichaAtendimentoSUS1", QStringLiteral("&Ficha Atendimento SUS"), &NFichaAtendimentoSUS1Click);
    papeisInternacaoItem(janela, "LCapadePronturio1", QStringLiteral("&L - Capa de Prontuário"), &LCapadePronturio1Click);
    // This entry and the next one run the same handler and differ only in name and text.
    papeisInternacaoItem(janela, "N9GuiadeAutorizaoparaInternao1", QStringLiteral("&8 - Guia de Autorização para Internação"),
                         &GuiaAutorizacaoInternacaoClick);
    papeisInternacaoItem(janela, "N5GuiadeAutorizaodeInternao1", QStringLiteral("&5 - Guia de Autorização p/ Internação"),
                         &GuiaAutorizacaoInternacaoClick);
    papeisInternacaoItem(janela, "EAvisodeAlta1", QStringLiteral("&B - Aviso de Alta"), &EAvisodeAlta1Click);
}

void EAvisodeAlta1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // The insurer's billing company heads the notice; company 1 again afterwards.
    const EmpresaConvenio empresa;
    // The notice is both built and shown before `empresa` goes out of scope, so the insurer's
    // company holds for the whole statement.
    prontuariocps::Mostra(janela, avisoalta::Documento(regra::inteiro(cps, "CODIGOCPS"), regra::tx(cps, "PRINCIPAL").trimmed()));
}

// Needs an attendance row and a specialty. A missing CID only brings a warning and the paper goes
// on, whereas BotaoInternaClick refuses to print without it for the insurers it checks.
void BotaoBoletimInternaClick(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento() || !papeisInternacaoEspecialidade()) return;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (regra::tx(cps, "A_CID").trimmed().isEmpty()) ui::warning(QStringLiteral("Atenção\rFalta Preencher CID.!"));
    auto* boletim = ui::dialogoProprio<TFicha_BoletimInterna>(janela);
    // Limpa comes before the assignments, so whatever it resets, the values set below stand.
    boletim->Limpa();
    // Without the patient's authorisation it is the admission sheet: no authorisation text, no signatures.
    const bool termo = ui::confirm(QStringLiteral("Imprimir Termo de Autorização"));
    boletim->w_Titulo = termo ? QStringLiteral("Boletim de Internação") : QStringLiteral("Ficha de Internação");
    boletim->Autorizacao = termo;
    boletim->Resumo = termo;
    boletim->Rodape = termo;
    const QString dayHospital = regra::tx(cps, "DAYHOSPITAL").trimmed();
    // Both "S" and "1" mean yes; a blank or any other value means no.
    boletim->DayHospital = dayHospital == QLatin1String("S") || dayHospital == QLatin1String("1");
    boletim->w_Ala = papeisInternacaoTexto(janela, "w_Ala");
    boletim->w_Leito = papeisInternacaoTexto(janela, "w_Leito");
    boletim->w_CodPrincipal = regra::tx(cps, "PRINCIPAL").trimmed();
    // Made after the question and the ward and bed look-ups, so only building and showing the
    // paper run under the insurer's company.
    const EmpresaConvenio empresa;
    prontuariocps::Mostra(janela, boletim->Documento());
}

// Uses the same form as BotaoBoletimInternaClick, but asks nothing and sets neither the title nor
// the authorisation flags, which stay as Limpa leaves them. PapelConfigurado is what sets this
// paper apart.
void NFichaAtendimentoSUS1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento() || !papeisInternacaoEspecialidade()) return;
    auto* boletim = ui::dialogoProprio<TFicha_BoletimInterna>(janela);
    boletim->Limpa();
    boletim->w_Ala = papeisInternacaoTexto(janela, "w_Ala");
    boletim->w_Leito = papeisInternacaoTexto(janela, "w_Leito");
    boletim->w_CodPrincipal = regra::tx(DadosAtendimento()->CPS1, "PRINCIPAL").trimmed();
    boletim->PapelConfigurado = true;
    prontuariocps::Mostra(janela, boletim->Documento());
}

// The cover needs a row but no specialty. Ward and bed must be set before Documento is called,
// because the form is handed nothing else here.
void LCapadePronturio1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    auto* capa = ui::dialogoProprio<TFicha_CapaInterna>(janela);
    capa->w_Ala = papeisInternacaoTexto(janela, "w_Ala");
    capa->w_Leito = papeisInternacaoTexto(janela, "w_Leito");
    prontuariocps::Mostra(janela, capa->Documento());
}

// Tries three ways in a fixed order: the urgency paper when CheckBox2 is ticked, then the button's
// own menu when it has one, and last the responsibility term. A ticked CheckBox2 therefore wins
// even when the button carries a menu.
void BitBtn5Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    // "Ficha Urg/Emerg 2 páginas": the urgency authorisation instead of the term.
    if (auto* urgencia = janela->controle<QCheckBox>("CheckBox2"); urgencia && urgencia->isChecked()) {
        auto* f = ui::dialogoProprio<TRelUrgEmerg>(janela);
        // The urgency paper has its own direct-print box, CheckBox6; the term further down looks
        // at CheckBox1.
        auto* direto = janela->controle<QCheckBox>("CheckBox6");
        const report::Document doc = f->Documento();
        if (direto && direto->isChecked())
            receita::mostra(doc, true);
        else
            prontuariocps::Mostra(janela, doc);
        return;
    }
    auto* botao = janela->controle<QPushButton>("BitBtn5");
    // With a menu on the button this click prints nothing itself: the choice is left to the menu's
    // entries.
    if (botao && botao->menu()) {
        botao->showMenu();
        return;
    }
    // The record's controls stay still while the term prints, whatever happens.
    QWidget* paginas = janela->controle<QWidget>("PageControl1");
    // The destructor enables the pages again on a normal return and when an exception passes
    // through. The guard is made before the pages are disabled, so no way out can leave them
    // locked, and it lasts until the term has been shown. A window without PageControl1 gives a
    // null pointer, which both ends test.
    struct Trava {
        QWidget* w;
        ~Trava()
        {
            if (w) w->setEnabled(true);
        }
    } trava{paginas};
    if (paginas) paginas->setEnabled(false);
    auto* termo = ui::dialogoProprio<TTermo_Resp>(janela);
    const report::Document doc = termo->Documento();
    auto* direto = janela->controle<QCheckBox>("CheckBox1");
    if (direto && direto->isChecked())
        receita::mostra(doc, true);
    else
        prontuariocps::Mostra(janela, doc);
}

// Chooses between two admission terms by insurer type. Type 10 is tested before the CID, so those
// attendances print without one; for other types a blank CID stops the paper with an error.
void BotaoInternaClick(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento() || !papeisInternacaoEspecialidade()) return;
    if (TipoConvenioAtendimento() == 10) {
        auto* termo = ui::dialogoProprio<TFicha_BoletimInterna3>(janela);
        termo->w_Ala = papeisInternacaoTexto(janela, "w_Ala");
        termo->w_Leito = papeisInternacaoTexto(janela, "w_Leito");
        prontuariocps::Mostra(janela, termo->Documento());
        return;
    }
    if (regra::tx(DadosAtendimento()->CPS1, "A_CID").trimmed().isEmpty()) {
        ui::error(QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
        return;
    }
    auto* termo = ui::dialogoProprio<TFicha_BoletimInterna2>(janela);
    termo->w_Ala = papeisInternacaoTexto(janela, "w_Ala");
    termo->w_Leito = papeisInternacaoTexto(janela, "w_Leito");
    prontuariocps::Mostra(janela, termo->Documento());
}

// Only an attendance row is required; specialty and CID are not looked at.
void w_TermoAcomodacaoDifClick(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    prontuariocps::Mostra(janela, ui::dialogoProprio<TTermo_AcomDiferenciada>(janela)->Documento());
}

// Makes no row check, so the notice can be printed with no attendance open.
void BitBtn4Click(TCad_CPS* janela)
{
    TAosVisitantesBase* aviso = nullptr;
    // The pointer starts null and is used right after the switch, so a layout added to the enum
    // needs a case here. Mind that the class numbers do not follow the layout names: Normas gives
    // TAosVisitantes1 and Normas2 gives TAosVisitantes2.
    switch (avisos::LayoutVisitantes()) {
    case avisos::Layout::Layout3: aviso = ui::dialogoProprio<TAosVisitantes3>(janela); break;
    case avisos::Layout::Normas2: aviso = ui::dialogoProprio<TAosVisitantes2>(janela); break;
    case avisos::Layout::Padrao: aviso = ui::dialogoProprio<TAosVisitantes>(janela); break;
    case avisos::Layout::Normas: aviso = ui::dialogoProprio<TAosVisitantes1>(janela); break;
    }
    const report::Document doc = aviso->Documento();
    auto* direto = janela->controle<QCheckBox>("CheckBox5");
    if (direto && direto->isChecked())
        receita::mostra(doc, true);
    else
        prontuariocps::Mostra(janela, doc);
}

// Needs no attendance row and goes straight to Mostra, with no direct-print box consulted.
void BitBtn8Click(TCad_CPS* janela) { prontuariocps::Mostra(janela, ui::dialogoProprio<TRelPediatria>(janela)->Documento()); }

void FichadeAmbulatrioCirurgico1Click(TCad_CPS* janela) { capainter::FichaAmbulatorioCirurgico(janela); }

namespace {

// "Enviar para Impressora" prints; else the preview.
void papeisInternacaoMostra(TCad_CPS* j, const report::Document& doc)
{
    // A window without this check box gets the preview. The hand-filled admission form and
    // infection sheet below share this choice.
    auto* direto = j->controle<QCheckBox>("CheckBox1");
    if (direto && direto->isChecked())
        receita::mostra(doc, true);
    else
        prontuariocps::Mostra(j, doc);
}

}  // namespace

void FichadeInternao1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    papeisInternacaoMostra(janela, ui::dialogoProprio<TFormInternacao>(janela)->Documento());
}

void FichadeInfecoHospitalar1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    papeisInternacaoMostra(janela, ui::dialogoProprio<TFichaInfeccao>(janela)->Documento());
}

// The blank form also needs an attendance row, since the check comes before the question. The
// answer must reach EmBranco before Documento builds the sheet.
void Folhade1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    auto* folha = ui::dialogoProprio<TFIAO>(janela);
    folha->EmBranco = ui::confirm(QStringLiteral("Imprimir Formulário em Branco?"));
    prontuariocps::Mostra(janela, folha->Documento());
}

// Goes through Mostra directly, as the companion request below does, so the direct-print check box
// has no effect on either.
void SolicitaodeDiria1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    prontuariocps::Mostra(janela, ui::dialogoProprio<TFicha_SolicDiaria>(janela)->Documento());
}

void SolicitaodeDiriadeAcompanhante1Click(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    prontuariocps::Mostra(janela, ui::dialogoProprio<TFicha_SolicDiariaAcompanhante>(janela)->Documento());
}

// exec returns only when the dialog closes, and `empresa` is made before it, so the insurer's
// company stays in force for all that is done inside the dialog.
void GuiaAutorizacaoInternacaoClick(TCad_CPS* janela)
{
    if (!papeisInternacaoAtendimento()) return;
    const EmpresaConvenio empresa;
    auto* dialogo = ui::dialogoProprio<TCad_SolInterna>(janela);
    dialogo->exec();
}

// Liga does not connect this one: the caller passes the menu entry chosen, or null for none.
void ImprimeTermo(TCad_CPS* janela, QAction* item)
{
    if (!papeisInternacaoAtendimento()) return;
    bool ok = false;
    // A tooltip of " 12 " gives template 12. Text that is not a number, or a null entry, leaves
    // `ok` false and TipoMemo becomes -1 below. An entry with no tooltip of its own returns its
    // text here, as Qt does by default, and that normally fails the conversion too.
    const int indice = item ? item->toolTip().trimmed().toInt(&ok) : 0;
    auto* termo = ui::dialogoProprio<TFicha_Termo>(janela);
    // The copy is there because remove changes the string in place. "&4 - Termo" becomes "4 -
    // Termo", so the shortcut mark does not reach the printed title.
    termo->w_Titulo = item ? QString(item->text()).remove(QLatin1Char('&')) : QString();
    termo->TipoMemo = ok ? indice : -1;
    const report::Document doc = termo->Documento();
    // A document without pages is taken as a missing template, and the user is told instead of
    // being shown an empty preview.
    if (doc.pages.empty()) {
        ui::information(QStringLiteral("Modelo não encontrado"));
        return;
    }
    auto* direto = janela->controle<QCheckBox>("CheckBox1");
    if (direto && direto->isChecked())
        receita::mostra(doc, true);
    else
        prontuariocps::Mostra(janela, doc);
}

}  // namespace papeisinternacao
