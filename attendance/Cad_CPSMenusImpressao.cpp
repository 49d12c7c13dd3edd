/*
 * Builds the print menus of the attendance window and runs what their items print: attendance
 * sheets, TISS guides, public-system forms and account papers. Liga lays the items on the menus
 * and connects the handlers. A handler checks the current attendance row, sets patient or company
 * where needed, fills a form object and passes its document to menusImpMostraDoc, whose result
 * tells the handlers that stamp the attendance whether it was printed. They share the data
 * modules' current rows, so a switched company has to go back to 1 afterwards. A refusal shows a
 * message and leaves the whole call through db::abort.
 */
#include "attendance/Cad_CPSMenusImpressao.h"

#include <QtCore/QDate>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "attendance/Cad_APACFichas.h"
#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSCapaInter.h"
#include "attendance/Cad_CPSProntuarioCirurgia.h"
#include "attendance/ContaImpressoes.h"
#include "attendance/FrCPR.h"
#include "attendance/NumeraTiss.h"
#include "billing_reports/Ficha_TissSolInternacao.h"
#include "clinical_documents/FichaCPSMedUPA.h"
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasAtendimentoAvulsas.h"
#include "prints/FichasAtendimentoVariantes.h"
#include "prints/FichasMemo.h"
#include "prints/FichasEvolucao.h"
#include "prints/RascunhoAIH.h"
#include "tiss_guides/GuiaConsulta.h"
#include "tiss_guides/GuiaDespesas.h"
#include "tiss_guides/GuiaHonorario.h"
#include "tiss_guides/GuiasMenores.h"
#include "tiss_guides/GuiaSADT.h"

namespace menusimpcps {

namespace {

// A static local is built on the first call, so setSaida can be used at any moment without
// depending on the order in which globals are set up. Until something is set the function is
// empty, and menusImpMostraDoc tests for that.
std::function<void(const report::Document&, bool)>& menusImpSaida()
{
    static std::function<void(const report::Document&, bool)> s;
    return s;
}

// Name of the dynamic property that marks an item as having no print. marcaSemImpressao writes it
// and menusImpMostra reads it, so a marked item stays hidden even when its display rule becomes
// true.
const char* const kMenusImpSemImpressao = "semImpressao";

// Reads a column of the current attendance as trimmed text. Callers rely on the trimming: a field
// holding only spaces tests as empty, and numeric codes go through toInt, where blank text gives
// 0.
QString menusImpC(const char* nome) { return regra::txAberto(DadosAtendimento()->CPS1, nome).trimmed(); }

// A parameter counts as on only when its trimmed value is exactly "S". Any other text, a
// lower-case "s" included, is off.
bool menusImpPar(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// The entry test of the handlers: without an open dataset and a current row they return before any
// column is read, with no message to the user.
bool menusImpAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c->active() && !c->isEmpty();
}

// What the menus read of the attendance's insurer, from the database.
struct ConvenioMenus {
    // 0 when the insurer was not found. The menus compare it as a code: 10 shows the AIH item and
    // hides the TISS guides, other groups do the reverse.
    int grupo = 0;       // FROMCONVENIO
    // Above 0, the company switched to before a print; 0 leaves the current company in place.
    int empresa = 0;     // EMPRESA
    bool particular = false;
    // Both are flags kept as text. "1" in kcans makes PopConta2Popup demand the four TISS disease
    // fields; "1" in tipoAtendTiss makes BitBtn3Click demand TIPOATENDIMENTOTISS.
    QString kcans, tipoAtendTiss;
};

// Does two things: it moves the shared insurer list to the attendance's insurer and returns a few
// settings read by its own query. Some callers want only the first effect and drop the result.
// When no insurer row matches, the defaults come back: group 0, company 0, not private.
ConvenioMenus menusImpConvenio()
{
    // The shared insurer list stands on the attendance's insurer, as the prints read it there.
    db::Query* lista = DadosConvenios()->Convenio;
    const QString codigo = menusImpC("CONVENIO");
    if (!lista->active()) lista->open();
    // The list is moved only when it stands on another insurer, so a repeated call leaves the row
    // where it is. An attendance without an insurer leaves the list alone as well.
    if (!codigo.isEmpty() && regra::txAberto(lista, "CONVENIO").trimmed() != codigo)
        lista->locate(QStringLiteral("CONVENIO"), {codigo.toInt()});
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FROMCONVENIO, EMPRESA, PARTICULAR, KCANS, KCTPATENDTISS FROM CONVENIO WHERE CONVENIO = :C"));
    q.setParam(QStringLiteral("C"), codigo.toInt());
    q.open();
    ConvenioMenus c;
    if (q.isEmpty()) return c;
    c.grupo = regra::inteiro(&q, "FROMCONVENIO");
    c.empresa = regra::inteiro(&q, "EMPRESA");
    c.particular = regra::tx(&q, "PARTICULAR").trimmed() == QLatin1String("S");
    c.kcans = regra::tx(&q, "KCANS").trimmed();
    c.tipoAtendTiss = regra::tx(&q, "KCTPATENDTISS").trimmed();
    return c;
}

// The search goes through all descendants of the window, so an item is found whichever menu or
// module owns it. The result is null when nobody made the item, and callers must test for that.
QAction* menusImpItem(TCad_CPS* j, const char* nome)
{
    return j->findChild<QAction*>(QLatin1String(nome));
}

// Shown when its rule says so and its print exists.
void menusImpMostra(QAction* a, bool regra)
{
    // Both conditions must hold. A rule that is true cannot bring back an item marked as having no
    // print, and a null item is ignored so that callers can pass a lookup straight in.
    if (a) a->setVisible(regra && !a->property(kMenusImpSemImpressao).toBool());
}

// Ends the caller as well as itself: db::abort leaves by exception, so code after a refusal can
// rely on the checked condition. N12RascunhoAIH1Click, for instance, uses its optional right after
// the test. Anything the user should see, such as a page change or the focus, must be done before
// this call.
void menusImpRecusa(const QString& texto)
{
    ui::error(texto);
    db::abort();
}

// Checked means straight to the printer, unchecked means preview. A window without that check box
// counts as unchecked.
bool menusImpDireto(TCad_CPS* j)
{
    auto* b = j->controle<QCheckBox>("CheckBox1");
    return b && b->isChecked();
}

// Whether the document reached the printer (a preview counts when printed
// from it; an output set by the caller counts as printed).
bool menusImpMostraDoc(TCad_CPS* j, const report::Document& doc, bool direto)
{
    // The outputs are tried in a fixed order: the function given to setSaida, then the window's
    // own hook, then the printer or the preview. The first one set takes the document, and both
    // hooks report it as printed, so the stamping that follows a print also happens under them.
    if (menusImpSaida()) {
        menusImpSaida()(doc, direto);
        return true;
    }
    if (j->mostraImpressao) {
        j->mostraImpressao(doc);
        return true;
    }
    if (direto) {
        // The printer's reason is filled in by report::print and shown to the user. Returning
        // false keeps the caller from stamping an attendance whose paper never came out.
        QString erro;
        if (report::print(doc, report::PrintOptions{}, &erro)) return true;
        ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return false;
    }
    return report::preview(doc, j);
}

// A print form of the window, made on first use and kept for the run.
template <class T>
T* menusImpForm(TCad_CPS* j)
{
    // The window is passed as parent, which is what lets the next call find the same form. Because
    // the form is reused, fields set for one print are still there at the next, so a caller must
    // set every field that varies each time it prints.
    if (auto* f = j->findChild<T*>(QString(), Qt::FindDirectChildrenOnly)) return f;
    return new T(j);
}

// The item of that name (made when no module made it), on `menu` in order.
QAction* menusImpPoe(TCad_CPS* j, QMenu* menu, const char* nome, const QString& texto, bool semImpressao = false)
{
    // An item that already exists is reused, not replaced, so the connections made by its module
    // keep working; only its text and place change. The semImpressao argument acts only on an item
    // created here and leaves the mark of an existing one untouched.
    QAction* a = menusImpItem(j, nome);
    if (!a) {
        a = new QAction(texto, menu);
        a->setObjectName(QLatin1String(nome));
        if (semImpressao) {
            marcaSemImpressao(a);
            a->setVisible(false);
        }
    }
    a->setText(texto);
    // Off whichever menu showed it, onto this one.
    for (QObject* o : a->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o)) w->removeAction(a);
    // addAction appends at the end, so the order of the calls in Liga is the order the user sees
    // on screen.
    menu->addAction(a);
    return a;
}

QMenu* menusImpSubmenu(TCad_CPS* j, QMenu* menu, const char* nome, const QString& texto)
{
    // A submenu that already hangs on the named item is kept together with its entries. Otherwise
    // a new menu is made and its own action takes the name before menusImpPoe runs, because that
    // function looks the item up by name and must lay the submenu's action, not a plain new one.
    QAction* a = menusImpItem(j, nome);
    QMenu* sub = a ? a->menu() : nullptr;
    if (!sub) {
        sub = new QMenu(texto, menu);
        sub->menuAction()->setObjectName(QLatin1String(nome));
    }
    menusImpPoe(j, menu, nome, texto);
    return sub;
}

void menusImpSeparador(QMenu* menu, const char* nome)
{
    QAction* s = menu->addSeparator();
    s->setObjectName(QLatin1String(nome));
}

// A print reads what is stored: the lines and pages of the attendance still
// being typed (a newborn, a secondary CID, a new AIH, an account line) are
// saved first, through their own saves; a refusal stops the print.
void menusImpGuardaPendentes() { DadosAtendimento()->CPS1->settleDetails(); }

void menusImpLiga(TCad_CPS* j, QAction* a, void (*acao)(TCad_CPS*))
{
    // The window is the context object of the connection, so the link ends when the window is
    // destroyed. Pending rows are saved before the action starts; when that save refuses, the
    // action is never reached.
    if (a) QObject::connect(a, &QAction::triggered, j, ui::guarded([j, acao] {
                                menusImpGuardaPendentes();
                                acao(j);
                            }));
}

// A submenu shows while one of its items does.
void menusImpSubmenuVisivel(QAction* a)
{
    if (!a || !a->menu()) return;
    // Separators do not count, so a submenu holding two hidden items and a separator is hidden.
    // The items must have received their own visibility before this runs, or the result reflects
    // the previous patient or insurer.
    bool algum = false;
    for (QAction* i : a->menu()->actions()) algum = algum || (i->isVisible() && !i->isSeparator());
    a->setVisible(algum);
}

// Gives the screen point where a menu opens: the left edge of the button and the top edge of the
// bottom panel. Without the panel the button's own top is used, and without the button the
// window's top left corner.
QPoint menusImpPonto(TCad_CPS* j, const char* botao)
{
    QWidget* b = j->controle<QWidget>(botao);
    QWidget* painel = j->controle<QWidget>("PanelBottom");
    if (!b) return j->mapToGlobal(QPoint(0, 0));
    const int y = painel ? painel->mapToGlobal(QPoint(0, 0)).y() : b->mapToGlobal(QPoint(0, 0)).y();
    return QPoint(b->mapToGlobal(QPoint(0, 0)).x(), y);
}

// Items still being typed on the account: asked, posted on Yes.
void menusImpItensPendentes()
{
    const std::pair<db::DataSet*, QString> linhas[] = {
        {DadosConta()->CPS2, QStringLiteral("Existe(m) item de Procedimento(s) em Edição.\r%1\rDeseja Gravar?")},
        {DadosConta()->CPS3, QStringLiteral("Existe item de Material/Medicamento em Edição.\r%1\rDeseja Gravar?")}};
    for (const auto& [ds, texto] : linhas) {
        // Only a row in edit or insert state raises the question. Answering No does not cancel the
        // row: it stays open with what was typed, and the caller goes on.
        if (!ds || (ds->state() != db::State::Edit && ds->state() != db::State::Insert)) continue;
        // The two datasets name the item in different columns, so the text shown in the question
        // depends on which one is being edited.
        const char* nome = ds == DadosConta()->CPS2 ? "NOMEPROCEDIMENTO" : "A_NOME";
        if (ui::showMessage(ui::MsgKind::Confirmation, texto.arg(regra::txAberto(ds, nome).trimmed()), ui::Buttons::YesNo) == ui::Answer::Yes)
            ds->post();
    }
}

// Company 1 heads the prints again.
void menusImpEmpresa1()
{
    // Guarded because destructors call this function: an exception leaving a destructor would end
    // the program. It is also used on the refusal path of the account menu.
    ui::runGuarded([] { DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1}); });
}

// The page is selected only when it is at present one of the control's tabs; indexOf gives -1 for
// a page that was taken out, and then nothing changes.
void menusImpPagina(TCad_CPS* j, const char* controle, const char* pagina)
{
    auto* pc = j->controle<QTabWidget>(controle);
    QWidget* p = j->controle<QWidget>(pagina);
    if (pc && p && pc->indexOf(p) >= 0) pc->setCurrentWidget(p);
}

}  // namespace

// Replaces the output for all later prints. Setting an empty function gives the normal outputs
// back, since menusImpMostraDoc tests it before use.
void setSaida(std::function<void(const report::Document&, bool)> saida) { menusImpSaida() = std::move(saida); }

void mostraSe(QAction* item, bool regra) { menusImpMostra(item, regra); }

// The printed or not printed result is dropped here, so a caller that has to stamp a record after
// printing cannot learn it through this function.
void mostraDocumento(TCad_CPS* janela, const report::Document& doc, bool direto) { menusImpMostraDoc(janela, doc, direto); }

// Marking hides the item at once. Unmarking does not show it: it only lets a later display rule do
// so, so an item hidden here stays hidden until something makes it visible.
void marcaSemImpressao(QAction* item, bool semImpressao)
{
    if (!item) return;
    item->setProperty(kMenusImpSemImpressao, semImpressao);
    if (semImpressao) item->setVisible(false);
}

// ---------------------------------------------------------------- checks

void ChecaFinanceiroObrigatorio(TCad_CPS* j)
{
    // Stops the print of a private attendance that has no payment rows, or has one without a
    // payment form. It applies only when the parameter is on and the insurer is marked PARTICULAR;
    // in every other case it returns without touching the financial rows.
    if (!menusImpAtendimento() || !menusImpPar("ObrigPreencherFinanceiro")) return;
    if (!menusImpConvenio().particular) return;
    auto* frame = j->controle<TFrCPR>("FrCPR1");
    db::DataSet* cpr2 = frame ? frame->CPR2 : nullptr;
    // The financial dataset may still be closed at this point. TabSheet10Show is run and the
    // dataset looked at again before the missing rows are held against the user.
    if (!cpr2 || !cpr2->active()) {
        j->TabSheet10Show();
        cpr2 = frame ? frame->CPR2 : nullptr;
    }
    const QString parametro = QStringLiteral("Definido nos Parametros do Sistema \"ObrigPreencherFinanceiro\"");
    if (!cpr2 || !cpr2->active() || cpr2->isEmpty())
        menusImpRecusa(QStringLiteral("Necessário preencher as informações financeiras para atendimentos particulares.\r"
                                      "Aba \"Outras Informações\" >> Financeiro\r") +
                       parametro);
    // The scan moves the cursor of a dataset the window also uses. The bookmark is restored before
    // the refusal, because menusImpRecusa does not return and the user would be left on another
    // row.
    const db::Bookmark marca = cpr2->bookmark();
    bool semForma = false;
    // One blank form is enough and ends the scan: with the forms "A", blank and "B", the third row
    // is not examined and the print is refused.
    for (cpr2->first(); !cpr2->eof() && !semForma; cpr2->next()) semForma = regra::tx(cpr2, "FORMAPAG").trimmed().isEmpty();
    cpr2->gotoBookmark(marca);
    if (semForma) menusImpRecusa(QStringLiteral("Necessário Preencher a Forma de Pagamento\r") + parametro);
}

// Prepares the account menu and tells whether it may open. The flag starts as refused and is
// cleared only by the last statement of the guarded block, so an abort or error at any step leaves
// it set; company 1 is then restored and false returned. On success the insurer's company stays
// current until the menu closes, which Liga arranges through the menu's aboutToHide signal.
bool PopConta2Popup(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return false;
    bool recusou = true;
    ui::runGuarded([&] {
        // 1. The insurer; its own company heads what the menu prints (company 1
        // is current again once the menu has gone, printed or not).
        const ConvenioMenus conv = menusImpConvenio();
        if (conv.empresa > 0) Dados()->MudaEmpresa(conv.empresa);
        // 2.
        ChecaFinanceiroObrigatorio(j);
        // 3. Guides by attendance type.
        const int tipo = menusImpC("CODIGOPLA").toInt();
        // Both states are written each time, since the menu items live on between openings: an
        // item disabled for attendance type 3 must come back for the next attendance of type 1.
        const bool semGuias = tipo == 3 || tipo == 9;
        for (const char* nome : {"N7ContaSomenteCobranaPrpria1", "GuiaConsulta1", "GuiaProcedimento1", "AGuiaProcedimentoSADTFrenteTISS1",
                                 "N7GuiaProcedimentoSADTVersoTISS1", "GuiadeOutrasDespesas1", "GuiadeHonorrioIndividual1"})
            if (QAction* a = menusImpItem(j, nome)) a->setEnabled(!semGuias);
        if (!semGuias && tipo == 2)
            if (QAction* a = menusImpItem(j, "GuiaConsulta1")) a->setEnabled(menusImpPar("habfichaconsulta"));
        // 4-6. Hospital charges, and the authorisation an item's code requires.
        const QString cps = menusImpC("CODIGOCPS");
        // Becomes true when the account holds something the hospital charges: a procedure whose
        // COBRAR is not "N", or any row in CPS3. Insurer groups 10 and 13 skip the procedure loop
        // and its authorisation check, but their CPS3 rows still count.
        bool hospital = false;
        if (conv.grupo != 10 && conv.grupo != 13) {
            db::Query itens(SGBD()->Fatura, SGBD()->TransFatura);
            itens.setSql(QStringLiteral("SELECT COBRAR, CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = :CPS ORDER BY INDICE"));
            itens.setParam(QStringLiteral("CPS"), cps.toLongLong());
            itens.open();
            const bool semAutorizacao = menusImpC("AUTORIZA").isEmpty();
            for (; !itens.eof(); itens.next()) {
                // A blank mark counts as charged; only an explicit "N" leaves the item out.
                if (regra::tx(&itens, "COBRAR").trimmed() != QLatin1String("N")) hospital = true;
                // The rule lookup runs for each item, so it is skipped altogether once the
                // attendance has an authorisation.
                if (!semAutorizacao) continue;
                db::Query regraAut(SGBD()->Fatura, SGBD()->TransFatura);
                // An item needs authorisation when its code lies between the two bounds of a rule,
                // both included, and that rule carries 'O'. A rule from 10101000 to 10101999
                // catches item 10101012 but not 10102019.
                regraAut.setSql(QStringLiteral("select first 1 empresa from servconvenio where convenio = :CONVENIO and codigoamb1 <= :CODIGO "
                                               "and codigoamb2 >= :CODIGO and autoriza = 'O'"));
                regraAut.setParam(QStringLiteral("CONVENIO"), menusImpC("CONVENIO").toInt());
                regraAut.setParam(QStringLiteral("CODIGO"), regra::tx(&itens, "CODIGOAMB").trimmed());
                regraAut.open();
                if (regraAut.isEmpty()) continue;
                // The second tab is brought to the front and the field focused before the refusal,
                // since nothing after the refusal runs. Focus is given only when the field is
                // visible.
                auto* pc = j->controle<QTabWidget>("PageControl1");
                if (pc && pc->count() > 1) pc->setCurrentIndex(1);
                if (QWidget* w = j->controle<QWidget>("w_Autorizacao"); w && w->isVisible()) w->setFocus();
                menusImpRecusa(QStringLiteral("É obrigatório o preenchimento do campo Autorização na aba \"Outras Informações\""));
            }
        }
        {
            // Materials are tested without looking at their charge mark: one CPS3 row of any kind
            // makes the account a hospital one.
            db::Query mat(SGBD()->Fatura, SGBD()->TransFatura);
            mat.setSql(QStringLiteral("SELECT FIRST 1 1 FROM CPS3 WHERE CODIGOCPS = :CPS"));
            mat.setParam(QStringLiteral("CPS"), cps.toLongLong());
            mat.open();
            if (!mat.isEmpty()) hospital = true;
        }
        // 7-8. Who charges the account, decided now, corrected after every check passed.
        const bool aberta = menusImpC("FATURA").toInt() == 0 && menusImpC("CONFERIDO") != QLatin1String("S");
        const QString situacao = menusImpC("A_SITUACAO");
        const bool tipo4 = regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4");
        QString novaSituacao, pergunta;
        // The two cases are opposites. An open account of group 5 with no charged procedure, no
        // material and situation "0" gets the proposal "4"; once a material is added, situation
        // "4" gets the proposal "0". Here the value is only noted, because a later check can still
        // refuse the print and must leave the attendance unchanged.
        if (!tipo4 && conv.grupo != 10 && aberta && !hospital && situacao != QLatin1String("4")) {
            novaSituacao = QStringLiteral("4");
            pergunta = QStringLiteral("CPS contem somente cobranças do próprio profissional. Coloca como Cobrança do CREDENCIADO?");
        } else if (conv.grupo != 10 && aberta && hospital && situacao == QLatin1String("4")) {
            novaSituacao = QStringLiteral("0");
            pergunta = QStringLiteral("CPS contem tambem cobranças do Hospital. Coloca como Cobrança do Hospital?");
        }
        // 9. Items by insurer group.
        menusImpMostra(menusImpItem(j, "N12RascunhoAIH1"), conv.grupo == 10);
        // The reverse of the AIH item's rule. Visibility is separate from the enabling done in
        // step 3: with an attendance of type 3 and an insurer outside group 10, the guides are
        // shown but greyed out.
        for (const char* nome : {"GuiaConsulta1", "GuiaProcedimento1", "AGuiaProcedimentoSADTFrenteTISS1", "N7GuiaProcedimentoSADTVersoTISS1",
                                 "GuiadeOutrasDespesas1", "GuiadeHonorrioIndividual1", "N9GuiasTISSGeral1"})
            menusImpMostra(menusImpItem(j, nome), conv.grupo != 10);
        // 10. The prints sign as the user logged in on this workstation,
        // whatever row another window left the user list on.
        if (const QString& usuario = Sessao().UsuarioEmUso;
            !usuario.isEmpty() && regra::txAberto(DadosUsuarios()->Vendedor, "CODIGO").trimmed() != usuario) {
            if (!DadosUsuarios()->Vendedor->active()) DadosUsuarios()->Vendedor->open();
            DadosUsuarios()->Vendedor->locate(QStringLiteral("CODIGO"), {usuario.toInt()});
        }
        // 11. Business units of the account lines.
        const QString unidade =
            Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("unidadenegocio")).trimmed() : QString();
        // The check applies only when this workstation's settings name a business unit and at
        // least one of the two parameters is on. One row without a unit, in either account table,
        // is enough to refuse.
        if (!unidade.isEmpty() && (menusImpPar("unidadenegocioamb") || menusImpPar("unidadenegocioeme"))) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM CPS2 WHERE CODIGOCPS2 = :CPS AND UNIDADENEGOCIO IS NULL UNION ALL "
                                    "SELECT FIRST 1 1 FROM CPS3 WHERE CODIGOCPS = :CPS AND UNIDADENEGOCIO IS NULL"));
            q.setParam(QStringLiteral("CPS"), cps.toLongLong());
            q.open();
            if (!q.isEmpty())
                menusImpRecusa(QStringLiteral("Existem itens lançados na conta sem determinar a unidade de negócio. Favor informar a unidade "
                                              "de negócio"));
        }
        // 12. The TISS disease fields the insurer demands.
        if (conv.kcans == QLatin1String("1")) {
            // Each pair is the column tested and the label shown to the user. The first empty
            // column in this order is the one reported, so with several missing the user is told
            // about them one at a time.
            const std::pair<const char*, const char*> campos[] = {{"TIPODOENCA", "Tipo de Doença (Tiss)"},
                                                                  {"TEMPODOENCA", "Tempo da Doença (Tiss)"},
                                                                  {"TEMPODOENCAUND", "Unid. Tempo (Tiss)"},
                                                                  {"TIPOATENDIMENTOTISS", "Tipo Atendimento Tiss"}};
            for (const auto& [coluna, nome] : campos)
                if (menusImpC(coluna).isEmpty())
                    menusImpRecusa(QStringLiteral("Você tem que preencher o campo ") + QString::fromUtf8(nome) +
                                   QStringLiteral(" para esse convênio.\rFoi definido no Cadastro de Convênio->Aba->Observação->Campo ANS "
                                                  "como obrigatório.\rO Preenchimento desse campo é Obrigatório conf. definição de "
                                                  "faturamento."));
        }
        // The correction of 7-8, once every check passed; a user who may
        // only look at attendances prints without it.
        if (!novaSituacao.isEmpty() && j->DireitoCPS(TCad_CPS::Direito::Alterar) &&
            (menusImpPar("AlteraTipoCPSAuto") ||
             ui::showMessage(ui::MsgKind::Information, pergunta, ui::Buttons::YesNo) == ui::Answer::Yes)) {
            db::DataSet* c = DadosAtendimento()->CPS1;
            // When the attendance is already being edited, the new value joins that edit and is
            // stored by the user's own save. Only a row that was merely displayed is opened and
            // posted here.
            const bool navegando = c->state() == db::State::Browse;
            if (navegando) c->edit();
            regra::poe(c, "A_SITUACAO", novaSituacao);
            if (navegando) c->post();
        }
        // 13. What was requested for the patient today.
        if (db::columnDateTime(DadosAtendimento()->CPS1, "A_DATAFAT").date() == QDate::currentDate()) {
            // This list informs and does not block: the warning is shown and the menu still opens.
            // The names are distinct, so a service requested twice appears once.
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("select distinct servicos.a_nome from solicitaguia inner join solicitaguia2 on "
                                    "(solicitaguia.numero=solicitaguia2.codigocps2) inner join servicos on "
                                    "(solicitaguia2.codigoserv=servicos.codigoserv) where solicitaguia.a_data=cast('now' as date) and "
                                    "solicitaguia.codigopac = :PACIENTE order by 1"));
            q.setParam(QStringLiteral("PACIENTE"), menusImpC("CODIGOPAC").toLongLong());
            q.open();
            QString nomes;
            for (; !q.eof(); q.next()) nomes += QStringLiteral("\r") + q.field(0)->asString().trimmed();
            if (!nomes.isEmpty()) ui::warning(QStringLiteral("Os seguintes procedimentos foram solicitados para o paciente:\r") + nomes);
        }
        // Must remain the last statement of the block, because reaching it is what proves that no
        // step refused.
        recusou = false;
    });
    if (recusou) menusImpEmpresa1();
    return !recusou;
}

void PopAtendimentoPopup(TCad_CPS* j)
{
    // Sets the items that depend on insurer and patient each time the menu is about to open. The
    // patient record must already be the attendance's own, which BitBtn1Click ensures by calling
    // FixaPaciente first.
    const ConvenioMenus conv = menusImpConvenio();
    menusImpMostra(menusImpItem(j, "JGuiadeEncaminhamentoPlanserv"), conv.grupo == 1);
    const bool feminino = regra::txAberto(DadosPacientes()->Paciente, "SEXO").trimmed() == QLatin1String("F");
    for (const char* nome : {"PrNatal1", "PrNatalVerso1", "FichaObsttrica1"}) menusImpMostra(menusImpItem(j, nome), feminino);
    // The same parameter decides in FichaEvolucao which sheets this item prints, so text and print
    // change together.
    if (QAction* i1 = menusImpItem(j, "I1"))
        i1->setText(menusImpPar("FichaEmergZOKR") ? QStringLiteral("I - Ficha de Emergencia") : QStringLiteral("I - Evolução Médica"));
    menusImpMostra(menusImpItem(j, "BSolicitacaodeInternaaoTISS1"), conv.grupo != 10);
    // Must come after the rules above: a submenu is hidden when none of its items shows, for
    // example when the sex rule has just hidden them.
    for (const char* nome : {"N7personalizado1", "LFichasEnfermagem1", "HOutrosFormulrios1"}) menusImpSubmenuVisivel(menusImpItem(j, nome));
}

// ---------------------------------------------------------------- buttons and menus

void BitBtn1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // Half-typed account items are dealt with first, then the financial check can stop everything
    // before any menu item or patient record is touched.
    menusImpItensPendentes();
    ChecaFinanceiroObrigatorio(j);
    const ConvenioMenus conv = menusImpConvenio();
    // For insurers outside group 10 the entry is disabled and reduced to a dash. Both branches are
    // set each time because the item is kept between openings.
    if (QAction* sus = menusImpItem(j, "N8LaudoAIH1")) {
        sus->setEnabled(conv.grupo == 10);
        sus->setText(conv.grupo == 10 ? QStringLiteral("&8 - Laudos SUS") : QStringLiteral("-"));
    }
    // Needed before PopAtendimentoPopup, which reads the patient's sex to choose the obstetric
    // items.
    Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    PopAtendimentoPopup(j);
    j->PopAtendimento->popup(menusImpPonto(j, "BitBtn1"));
}

void BitBtn3Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    const ConvenioMenus conv = menusImpConvenio();
    // The field is demanded only when the insurer's flag is "1" and the situation is not "5". The
    // page changes and the focus come before the refusal, which ends the handler.
    if (conv.tipoAtendTiss == QLatin1String("1") && menusImpC("A_SITUACAO") != QLatin1String("5") && menusImpC("TIPOATENDIMENTOTISS").isEmpty()) {
        menusImpPagina(j, "PageControl1", "Tela2");
        menusImpPagina(j, "PageControl3", "tsGeral");
        if (QWidget* w = j->controle<QWidget>("DBLookupComboBox3")) w->setFocus();
        menusImpRecusa(QStringLiteral("É obrigatório o Prenchimento do Campo \"Tipo Atendimento TISS\"!"));
    }
    // Company type "4" prints its account straight from here.
    if (regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4")) {
        // This path skips the account menu and the checks of PopConta2Popup.
        contaimp::ContaDireta(j);
        return;
    }
    // The menu is looked up before the checks run. PopConta2Popup may switch the company, and it
    // is the closing of this menu that switches it back, so without a menu the switch must not
    // happen.
    auto* pop = j->findChild<QMenu*>(QStringLiteral("PopConta2"));
    if (!pop || !PopConta2Popup(j)) return;
    pop->popup(menusImpPonto(j, "BitBtn3"));
}

void PopupMenu2Popup(TCad_CPS* j)
{
    // The caller reaches this without passing through menusImpLiga, so pending rows are saved
    // here, before the financial check reads the account.
    menusImpGuardaPendentes();
    ChecaFinanceiroObrigatorio(j);
    j->PopupMenu2->popup(j->mapToGlobal(QPoint(400, 300)));
}

// ---------------------------------------------------------------- the attendance sheet

namespace {

// The attendance sheet the installation prints; whether it was printed.
bool menusImpFichaAtendimento(TCad_CPS* j)
{
    // Picks the sheet from the parameters and the attendance type. Cases that print return their
    // own result; those that break out of the switch end in the plain sheet at the bottom, which
    // is also the default when a composite has no pages.
    db::DataSet* c = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    // Tested before the company is switched, so a refusal here has nothing to put back.
    if (menusImpC("ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return false;
    }
    // The insurer's company heads the sheet; company 1 again on every way out.
    const EmpresaConvenio empresa;
    const db::ControlsHeld reabilita(*c);
    const bool direto = menusImpDireto(j);
    const int tipo = menusImpC("CODIGOPLA").toInt();
    const qint64 medresp = menusImpC("MEDRESP").toLongLong();
    switch (fichaatend::Escolhe(fichaatend::LeParametros(), tipo)) {
    case fichaatend::Ficha::Composta: {
        // Always previewed; parameters that gather no layout print the plain sheet.
        report::Document doc = CompositeSUSAtend(j);
        if (doc.pages.empty()) break;
        return menusImpMostraDoc(j, doc, false);
    }
    case fichaatend::Ficha::DervickFrenteVerso: {
        // The front with its closing band, made for this print and released after it.
        TFichaAtdDervick frente;
        // The closing band is turned on for this temporary form only; the form kept by the window,
        // used in the simple case below, is told explicitly to leave it off.
        frente.QRSubDetail1 = true;
        report::Document doc = frente.Documento();
        // The back is appended after the front into one document, so that with duplex set both end
        // up on the two sides of one sheet.
        doc.append(menusImpForm<TFichaAtdDervickVerso>(j)->Documento());
        doc.duplex = true;
        return menusImpMostraDoc(j, doc, false);
    }
    case fichaatend::Ficha::Dervick: {
        auto* f = menusImpForm<TFichaAtdDervick>(j);
        f->QRSubDetail1 = false;
        return menusImpMostraDoc(j, f->Documento(), direto);
    }
    case fichaatend::Ficha::Tolv1Tipo1: {
        TFichaATDTolv1 f;
        f.AbreEspec(medresp);
        // The question is asked only when the patient has observation text, because the second
        // half of the condition is not evaluated otherwise.
        const bool observacao = !regra::txAberto(DadosPacientes()->Paciente, "OBSERVACAO").trimmed().isEmpty() &&
                                ui::confirm(QStringLiteral("Gostaria de imprimir OBSERVAÇÕES do paciente?"));
        f.QRDBObservacao = f.qrlQueixaPac = observacao;
        // The document is built between AbreEspec and FechaEspec and printed after the close, so
        // the printing itself does not need what AbreEspec opened.
        const report::Document doc = f.Documento();
        f.FechaEspec();
        return menusImpMostraDoc(j, doc, direto);
    }
    case fichaatend::Ficha::EmergenciaRisco:
        return menusImpMostraDoc(j, menusImpForm<TFicha_CPSMed_TUPAa>(j)->Documento(), direto);
    case fichaatend::Ficha::Tolv1FrenteVerso: {
        report::Document doc = CompositeSUSAtend(j);
        if (doc.pages.empty()) break;
        return menusImpMostraDoc(j, doc, false);
    }
    case fichaatend::Ficha::XVD: {
        auto* f = menusImpForm<TFichaATDXVD>(j);
        f->AbreEspec(medresp);
        const report::Document doc = f->Documento();
        f->FechaEspec();
        return menusImpMostraDoc(j, doc, direto);
    }
    case fichaatend::Ficha::ZJT:
        // Two documents: the front, then the back.
    {
        // The two sides go out as separate jobs. The sheet counts as printed when either came out,
        // so cancelling the front and printing the back still stamps the attendance.
        const bool frente = menusImpMostraDoc(j, menusImpForm<TFicha_CPSZJT>(j)->Documento(), direto);
        const bool verso = menusImpMostraDoc(j, menusImpForm<TVersoZJT>(j)->Documento(), direto);
        return frente || verso;
    }
    case fichaatend::Ficha::ZARNEL: {
        auto* f = menusImpForm<TFicha_CPS_ZARNEL>(j);
        f->QRMemo1 = fichasvariantes::LinhasVisitas(fichasvariantes::VisitasAnteriores(
            menusImpC("CODIGOPAC").toLongLong(), menusImpC("CODIGOCPS").toLongLong(),
            db::columnDateTime(DadosAtendimento()->CPS1, "A_DATAFAT").date()));
        return menusImpMostraDoc(j, f->Documento(), direto);
    }
    case fichaatend::Ficha::Simples:
        break;
    }
    auto* ficha = menusImpForm<TFicha_CPS>(j);
    // Set on every print because the form is kept by the window and may hold another title.
    ficha->w_Titulo = QStringLiteral("Ficha de Atendimento");
    return menusImpMostraDoc(j, ficha->Documento(), direto);
}

}  // namespace

void N1FichadeAtendimento2Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // Taken before printing, so the stamp goes to the attendance the sheet was made for.
    const qint64 cps = menusImpC("CODIGOCPS").toLongLong();
    // A cancelled preview, a printer failure or a missing specialty ends here and leaves the
    // attendance without a stamp.
    if (!menusImpFichaAtendimento(j)) return;
    // The first print stamps the attendance with the user who printed it,
    // once printed; the condition keeps the first stamp when two stations
    // print at once.
    MarcaGuiaImpressa(*SGBD()->Fatura, *SGBD()->TransFatura, cps, regrascadastro::usuarioLogado(*Dados()), false);
    // Commits the stamp while keeping the transaction open, so the datasets that read through it
    // are not closed under the window.
    SGBD()->TransFatura->commitRetaining();
}

report::Document CompositeSUSAtend(TCad_CPS* j)
{
    // postoSaude2 wins when both parameters are on. With neither, the document stays without pages
    // and duplex is off; callers test for that and print the plain sheet instead.
    const fichaatend::Parametros p = fichaatend::LeParametros();
    report::Document doc;
    if (p.postoSaude2) {
        doc = menusImpForm<TFichaAtdDervick>(j)->Documento();
        doc.append(menusImpForm<TFichaAtdDervickVerso>(j)->Documento());
    } else if (p.postoSaude) {
        auto* f = menusImpForm<TFichaATDTolv1>(j);
        f->AbreEspec(menusImpC("MEDRESP").toLongLong());
        doc = f->Documento();
        doc.append(menusImpForm<TFichaATDTolv1Verso>(j)->Documento());
    }
    doc.duplex = !doc.pages.empty();
    return doc;
}

void ImprimeModelo(TCad_CPS* j, QAction* item)
{
    if (!item) return;
    bool ok = false;
    // The menu item carries the index of its model in the tool tip. Text that is not a number is
    // looked up as -1 and not as 0, the value toInt gives on failure.
    const int indice = item->toolTip().trimmed().toInt(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT LAYOUT FROM MEMORANDO WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), ok ? indice : -1);
    q.open();
    if (q.isEmpty()) {
        ui::information(QStringLiteral("Modelo não encontrado"));
        return;
    }
    if (!menusImpAtendimento()) return;
    Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    // Layout "H" takes the TFicha_Memo3 form, and any other value, blank included, takes
    // TFicha_Memo2. The cast gives both branches the common base type.
    TFichaMemo* f = regra::tx(&q, "LAYOUT").trimmed() == QLatin1String("H") ? static_cast<TFichaMemo*>(menusImpForm<TFicha_Memo3>(j))
                                                                             : menusImpForm<TFicha_Memo2>(j);
    // The ampersand in a menu text marks its shortcut key and must not appear in the printed
    // title: "&Termo" becomes "Termo".
    f->w_Titulo = item->text().remove(QLatin1Char('&'));
    f->TipoMemo = QString::number(indice);
    menusImpMostraDoc(j, f->Documento(), menusImpDireto(j));
}

void FichadeProntoAtendimentoParte11Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    auto* f = menusImpForm<TFicha_ZJT_UPA_V11>(j);
    menusImpMostraDoc(j, f->Documento(), false);
}

void AtestadodeCompra1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    auto* f = menusImpForm<TFicha_AtestadoComparecimento>(j);
    menusImpMostraDoc(j, f->Documento(), false);
}

void FichadeSultura1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // Made for this print and released after it.
    TFicha_Sutura f;
    menusImpMostraDoc(j, f.Documento(), false);
}

void FichaApacClick(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // The insurer's company heads the report; company 1 is current again
    // afterwards, also when the print fails.
    struct Empresa1 {
        // Runs on every way out of the function, including an exception from building the
        // document. It is harmless when no switch was made, as it only selects company 1 again.
        ~Empresa1() { menusImpEmpresa1(); }
    } volta;
    if (const int empresa = menusImpConvenio().empresa; empresa > 0) Dados()->MudaEmpresa(empresa);
    auto* f = menusImpForm<TFicha_ApacSus>(j);
    menusImpMostraDoc(j, f->Documento(), menusImpDireto(j));
}

void AutorizacaoProcedimentoAmbulatorial1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    auto* f = menusImpForm<TFicha_AtendAmbulatorial>(j);
    // The answer is assigned on each print, Yes or No, because the form is reused and would
    // otherwise remember the previous choice.
    f->EmBranco = ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Buttons::YesNo) == ui::Answer::Yes;
    menusImpMostraDoc(j, f->Documento(), false);
}

namespace {

// The insurer's TISS version, which chooses the guide's layout.
QString menusImpVersaoTiss()
{
    // Read from the database at each print. An insurer that is not found gives empty text, which
    // layoutDaVersao then receives.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT VERSAO_SCHEMA FROM CONVENIO WHERE CONVENIO = :C"));
    q.setParam(QStringLiteral("C"), menusImpC("CONVENIO").toInt());
    q.open();
    return q.isEmpty() ? QString() : regra::tx(&q, "VERSAO_SCHEMA").trimmed();
}

}  // namespace

namespace {

// Selects the differences inside menusImpChecaGuia: Sadt adds the discharge check, may skip the
// single-item check by parameter and sets the patient later in the sequence.
enum class MenusImpGuia { Sadt, Consulta };

// The checks before the SP/SADT and consultation guides, in their order.
// The specialty and the card end the print quietly (false); the others abort.
bool menusImpChecaGuia(TCad_CPS* j, MenusImpGuia guia)
{
    const bool sadt = guia == MenusImpGuia::Sadt;
    // Applies to attendance type 2 with the parameter on, when either the discharge date or its
    // hour is missing. The message comes first, then the page and focus, and the abort last.
    if (sadt && menusImpC("CODIGOPLA") == QLatin1String("2") && menusImpPar("TravaEmergSemAlta") &&
        (menusImpC("DATASAIDA").isEmpty() || menusImpC("HORASAIDA").isEmpty())) {
        ui::information(QStringLiteral("Não é possivél Imprimir Sem dar Alta ao Paciente!"));
        menusImpPagina(j, "PageControl1", "Tela2");
        if (QWidget* w = j->controle<QWidget>("w_DataSaida")) w->setFocus();
        db::abort();
    }
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    if (!(sadt && menusImpPar("LancaAux&PortAMBEMG"))) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Two rows are enough to tell a single item from several. With one item 10101012 and main
        // procedure 10101039 the guide is refused; with two items, or none, this check passes.
        q.setSql(QStringLiteral("SELECT FIRST 2 CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = :C"));
        q.setParam(QStringLiteral("C"), menusImpC("CODIGOCPS").toInt());
        q.open();
        QStringList codigos;
        for (; !q.eof(); q.next()) codigos << regra::tx(&q, "CODIGOAMB").trimmed();
        if (codigos.size() == 1 && codigos.front() != menusImpC("PRINCIPAL"))
            menusImpRecusa(QStringLiteral("Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado"));
    }
    if (!sadt) Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    const ConvenioMenus conv = menusImpConvenio();
    db::Query cv(SGBD()->Fatura, SGBD()->TransFatura);
    cv.setSql(QStringLiteral("SELECT KCA_CID, PC_IDENTIDADE FROM CONVENIO WHERE CONVENIO = :C"));
    cv.setParam(QStringLiteral("C"), menusImpC("CONVENIO").toInt());
    cv.open();
    if (regra::tx(&cv, "KCA_CID").trimmed() == QLatin1String("1") && menusImpC("A_CID").isEmpty())
        menusImpRecusa(QStringLiteral("Você tem que preencheer o CID-10 para esse convênio\rPreenchimento Obrigatório"));
    // Insurer groups 2 and 18 need the MAQUINETA number when the parameter is on. The two guides
    // differ only in the kind of message shown; both then abort.
    if ((conv.grupo == 2 || conv.grupo == 18) && menusImpPar("BradescoImpMaq") && menusImpC("MAQUINETA").isEmpty()) {
        const QString texto = QStringLiteral("Não é possivél Imprimir Sem Numero da Maquineta!");
        if (sadt)
            ui::information(texto);
        else
            ui::error(texto);
        menusImpPagina(j, "PageControl1", "Tela2");
        db::abort();
    }
    // The patient has to be current before the identity test below reads IDENTIDADE. The
    // consultation guide did this earlier, ahead of the insurer checks.
    if (sadt) Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    if (regra::tx(&cv, "PC_IDENTIDADE").trimmed() == QLatin1String("1") &&
        regra::txAberto(DadosPacientes()->Paciente, "IDENTIDADE").trimmed().isEmpty())
        menusImpRecusa(QStringLiteral("Você tem que preencheer o documento de identidade do paciente\rpara esse convênio Preenchimento "
                                      "Obrigatório"));
    // This and the card test return false in place of aborting, so the caller must test the result
    // and leave; it has switched no company yet.
    if (menusImpC("ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return false;
    }
    if (menusImpC("MATRICULA").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Matricula\rFavor Preencher o Campo Matricula"));
        return false;
    }
    return true;
}

// The company whose data heads a guide: the insurer's own; below 1, the
// company of the insurer's procedure range holding the attendance's main
// procedure; none set, the current one stays. Company 1 is current again
// when the guard goes, whatever ended the print.
class EmpresaGuia {
public:
    EmpresaGuia() { aplica(); }
    ~EmpresaGuia()
    {
        // Company 1 is restored only when this guard made a switch, so a guide that left the
        // current company alone does not change it on the way out.
        if (m_mudou) menusImpEmpresa1();
    }
    // Not copyable, because a copy would restore company 1 when it went away, possibly while the
    // guide was still being built.
    EmpresaGuia(const EmpresaGuia&) = delete;
    EmpresaGuia& operator=(const EmpresaGuia&) = delete;

    void aplica()
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT EMPRESA FROM CONVENIO WHERE CONVENIO = :C"));
        q.setParam(QStringLiteral("C"), menusImpC("CONVENIO").toInt());
        q.open();
        if (q.isEmpty() || regra::nulo(&q, "EMPRESA")) return;
        int empresa = regra::inteiro(&q, "EMPRESA");
        // With EMPRESA 0, main procedure 10101012 and a range from 10101000 to 10101999 belonging
        // to company 3, the guide is headed by company 3. Without a matching range the function
        // returns and nothing is switched.
        if (empresa < 1) {
            db::Query f(SGBD()->Fatura, SGBD()->TransFatura);
            f.setSql(QStringLiteral("SELECT FIRST 1 EMPRESA FROM SERVCONVENIO WHERE EMPRESA > 0 AND CONVENIO = :C AND CODIGOAMB1 <= :P AND "
                                    "CODIGOAMB2 >= :P"));
            f.setParam(QStringLiteral("C"), menusImpC("CONVENIO").toInt());
            f.setParam(QStringLiteral("P"), menusImpC("PRINCIPAL"));
            f.open();
            if (f.isEmpty()) return;
            empresa = regra::inteiro(&f, "EMPRESA");
        }
        m_mudou = true;
        Dados()->MudaEmpresa(empresa);
    }
    // Other expenses: a company that is a natural person (an 11-digit CPF
    // for CNPJ) gives way to company 1 when OutrasDespEmpresa2 says so.
    void pessoaFisica()
    {
        // Looks at whichever company is current, so it has to run after the constructor has
        // applied the insurer's company. The test is on the length of the trimmed text, 11
        // characters.
        if (regra::txAberto(DadosEmpresa()->Empresas, "CNPJ").trimmed().size() == 11 && menusImpPar("OutrasDespEmpresa2")) {
            m_mudou = true;
            menusImpEmpresa1();
        }
    }

private:
    bool m_mudou = false;
};

// The attendance the window stands on when a guide starts: the discharge
// save at the guide's end reopens the attendance by the window's line, which
// by then may find another station's newer attendance. It comes back when
// the guard goes, whatever ended the guide; an edit left open stays as it is.
class MenusImpPosicao {
public:
    MenusImpPosicao()
    {
        db::DataSet* c = DadosAtendimento()->CPS1;
        // The code stays 0 when no row is current, and volta then has nothing to bring back.
        if (c->active() && !c->isEmpty()) m_cps = c->fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
    }
    ~MenusImpPosicao()
    {
        // Reopening the dataset can fail, and an exception must not leave a destructor, so it is
        // logged and dropped here.
        try {
            volta();
        } catch (...) {
            os::logSwallowed("menusimpcps::MenusImpPosicao");
        }
    }
    MenusImpPosicao(const MenusImpPosicao&) = delete;
    MenusImpPosicao& operator=(const MenusImpPosicao&) = delete;

private:
    void volta()
    {
        db::DataSet* c = DadosAtendimento()->CPS1;
        if (m_cps <= 0 || c->state() == db::State::Edit || c->state() == db::State::Insert) return;
        // A dataset already standing on the right attendance is left as it is, which saves a
        // reopening and keeps the window's row undisturbed.
        if (!c->active() || c->isEmpty() || c->fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt() != m_cps) {
            c->close();
            // Replaces one line of the dataset's SQL with a filter on the remembered attendance.
            // For code 1234 the text reads CODIGOCPS=01234, which is the same number. The dataset
            // is closed first and opened again with the new filter.
            c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(m_cps));
            c->open();
        }
    }

    qint64 m_cps = 0;
};

// The first guide printed stamps the user on the attendance once it was
// printed; a stamp already there stays (the update itself holds the
// condition, so two stations printing together leave the first one's).
void menusImpMarcaImpresso(bool vazioConta)
{
    // True when the update placed a stamp; when one was already there it has nothing to show and
    // the refresh below is skipped.
    const bool marcou = MarcaGuiaImpressa(*SGBD()->Fatura, *SGBD()->TransFatura, menusImpC("CODIGOCPS").toLongLong(),
                                          regrascadastro::usuarioLogado(*Dados()), vazioConta);
    SGBD()->TransFatura->commitRetaining();
    // The window shows the stamp (and a later save keeps it).
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Refreshed only while browsing, so a row the user is editing is not reloaded under the typed
    // values.
    if (marcou && c->state() == db::State::Browse) c->refresh();
}
// The professional the guide is narrowed to: asked when the account has
// more than one item (not under the complete-record print). The answer as
// typed; a code only when it is made of digits.
QString menusImpProfissional(TCad_CPS* j)
{
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    if (j->prontuariototal || itens->recordCount() <= 1) return QStringLiteral("Todos");
    const std::optional<QString> r = ui::inputBox(QStringLiteral("Médico"), QStringLiteral("Código"), QStringLiteral("Todos"));
    if (!r) db::abort();
    return *r;
}

int menusImpCodigoProfissional(const QString& resposta)
{
    const QString t = resposta.trimmed();
    if (t.isEmpty() || t == QLatin1String("Todos")) return 0;
    for (const QChar c : t)
        if (!c.isDigit()) return 0;
    return t.toInt();
}

// Tells whether the query returns a row. The SQL must contain the parameter :C, which receives the
// current attendance's code.
bool menusImpTemItem(const char* sql)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QLatin1String(sql));
    q.setParam(QStringLiteral("C"), menusImpC("CODIGOCPS").toInt());
    q.open();
    return !q.isEmpty();
}

// Which procedure items the SP/SADT guide takes: by the layout, the
// professional, whether fee items go on it and the charge answer of the
// current layout ("S", "N", anything else all).
FiltroGuiaSADT menusImpFiltroSadt(TFichaTissSADT::Layout layout, int medico, int tipo, const QString& resposta)
{
    FiltroGuiaSADT f;
    f.medico = medico;
    const bool tipo3ou27 = tipo == 3 || tipo == 27;
    // Fee items join the guide only for types 3 and 27. A guide for all professionals accepts
    // either profile parameter, while a guide for one professional needs PerfilGuiasB.
    const bool honorarios = tipo3ou27 && (medico == 0 ? (menusImpPar("PerfilGuiasA") || menusImpPar("PerfilGuiasB")) : menusImpPar("PerfilGuiasB"));
    // Fills the filter in one go: the charge marks accepted, whether items without a mark are
    // taken too, and the minimum-value flag. The list is cleared first, so a later call replaces
    // an earlier one.
    const auto marcas = [&f](std::initializer_list<const char*> m, bool semMarca, bool minimo) {
        f.cobrar.clear();
        for (const char* c : m) f.cobrar << QLatin1String(c);
        f.semMarca = semMarca;
        f.valorMinimo = minimo;
    };
    // This layout asks the user nothing. For type 27, all professionals and PerfilGuiasA on, the
    // result is marks S and H with the minimum on; for type 3 with both profiles off it is only S
    // with the minimum off.
    if (layout == TFichaTissSADT::Layout::v3_00_01) {
        if (honorarios)
            marcas({"S", "H"}, true, medico != 0 || tipo == 27);
        else
            marcas({"S"}, true, medico != 0 || tipo != 3);
        return f;
    }
    // The current layout: the user's answer.
    const QString r = resposta == QLatin1String("S") || resposta == QLatin1String("N") ? resposta : QStringLiteral("T");
    // "T", an empty answer and any other text mean all items, so no charge marks are set on the
    // filter.
    if (r == QLatin1String("T")) {
        f.todosItens = true;
        f.valorMinimo = honorarios && (medico != 0 || tipo == 27);
        return f;
    }
    const bool s = r == QLatin1String("S");
    if (honorarios) {
        // Type 27 for all professionals with answer "N" is singled out because unmarked items must
        // stay out. Type 3 with the same answer goes to the other branch and takes N, H and
        // unmarked items, without the minimum.
        if (medico == 0 && tipo == 27 && !s)
            marcas({"N", "H"}, false, true);
        else
            marcas({s ? "S" : "N", "H"}, true, medico != 0 || tipo == 27);
    } else if (s) {
        marcas({"S"}, true, medico != 0 || tipo != 3);
    } else {
        // Without fee items, the answer "N" for all professionals takes just the items marked N.
        // For one professional, unmarked items and the minimum value come in as well.
        marcas({"N"}, medico != 0, medico != 0);
    }
    return f;
}

// The responsible professional's scanned initials are in the image bank.
bool menusImpTemRubrica()
{
    TSGBD* s = SGBD();
    const QString medico = menusImpC("MEDRESP");
    // The image bank is a separate connection that may be absent or down. The guide is then
    // printed without the signature and the user is not asked about it.
    if (medico.isEmpty() || !s->Imagens || !s->Imagens->connected()) return false;
    db::Query q(s->Imagens, s->TransImagens);
    q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM IMAGENS WHERE TIPO = :T AND NOME = 'RUBRICA'"));
    // The images are filed by a text key made of a prefix and the professional's code, so code 45
    // is looked up as "medicos45".
    q.setParam(QStringLiteral("T"), QStringLiteral("medicos") + medico);
    q.open();
    return !q.isEmpty();
}

bool menusImpPerguntaRubrica()
{
    // The question is asked only when there is an image to add, since the lookup comes first in
    // the condition.
    return menusImpTemRubrica() &&
           ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                           ui::Buttons::YesNo) == ui::Answer::Yes;
}

}  // namespace

void GuiaConsulta1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // Declared before the company guard, so it is destroyed after it. It must outlive
    // PerguntaAltaPaciente at the end, whose save can move the attendance dataset to another row.
    const MenusImpPosicao posicao;
    if (!menusImpChecaGuia(j, MenusImpGuia::Consulta)) return;
    EmpresaGuia empresa;
    const QString resposta = menusImpProfissional(j);
    // Made for this print, a child of the window while it lives.
    TFichaTissConsulta guia(TFichaTissConsulta::layoutDaVersao(menusImpVersaoTiss()), j);
    guia.atendimento = menusImpC("CODIGOCPS").toInt();
    guia.medico = menusImpCodigoProfissional(resposta);
    // Both branches make sure the guide will have at least one item. They stand before numeratiss,
    // so a guide refused for lack of items does not get that far.
    if (guia.medico != 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM CPS2 WHERE CODIGOCPS2 = :C AND A_MEDICOS = :M"));
        q.setParam(QStringLiteral("C"), guia.atendimento);
        q.setParam(QStringLiteral("M"), guia.medico);
        q.open();
        if (q.isEmpty()) menusImpRecusa(QStringLiteral("Nenhum dado encontrado. Impossível imprimir"));
    } else if (!menusImpTemItem("SELECT FIRST 1 1 FROM CPS2 WHERE CODIGOCPS2 = :C")) {
        menusImpRecusa(QStringLiteral("Nenhum dado encontrado. Impossível imprimir"));
    }
    numeratiss(1);
    // The row is read again so that the guide is built from what numeratiss left in the database.
    DadosAtendimento()->CPS1->refresh();
    // Under the complete-record print a stored signature is added without asking; otherwise the
    // user decides. With the parameter off, neither the image nor the question is looked at.
    if (menusImpPar("AssinaturaDigitalizada")) guia.assinatura = j->prontuariototal ? menusImpTemRubrica() : menusImpPerguntaRubrica();
    // The stamp depends on the paper having come out. The focus change and the discharge question
    // below run in either case.
    if (menusImpMostraDoc(j, guia.Documento(), menusImpDireto(j))) menusImpMarcaImpresso(true);
    if (QWidget* w = j->controle<QWidget>("w_Guia"); w && w->isVisible()) w->setFocus();
    j->PerguntaAltaPaciente();
}

void GuiaProcedimento1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    const MenusImpPosicao posicao;
    if (!menusImpChecaGuia(j, MenusImpGuia::Sadt)) return;
    EmpresaGuia empresa;
    // Kept in a variable and given to the guide later, after questions and a possible transfer of
    // items have run.
    const int cps = menusImpC("CODIGOCPS").toInt();
    // Requested procedures: the account's items become the requests of a
    // requesting professional's attendance that has none yet.
    if (!j->prontuariototal && menusImpC("DATASAIDA").isEmpty() && !menusImpC("SOLCREMEB").isEmpty() &&
        !menusImpTemItem("SELECT FIRST 1 1 FROM CPSAUTSOL WHERE CODIGOCPS = :C")) {
        if (menusImpPar("AutoInclusaoProcedimentoSolicitado") ||
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja incluir os procedimentos/serviços solicitados na aba de Solicitações?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes)
            j->sp_TransferProcedimentoClick();
    }
    const QString resposta = menusImpProfissional(j);
    const int medico = menusImpCodigoProfissional(resposta);
    TFichaTissSADT guia(TFichaTissSADT::layoutDaVersao(menusImpVersaoTiss()), j);
    guia.atendimento = cps;
    // A guide for all professionals, medico 0, names the attendance's responsible one instead.
    guia.w_MedResp = medico != 0 ? medico : menusImpC("MEDRESP").toInt();
    // Despite its name this is the insurer's group, not the attendance type. The 3 and 27 tested
    // in menusImpFiltroSadt are therefore insurer groups.
    const int tipo = menusImpConvenio().grupo;
    QString cobrar;
    if (guia.layout() == TFichaTissSADT::Layout::v4_01_00) {
        // Only this layout asks which items to print. The suggested answer is "T" when
        // PerfilGuiasA is on and "S" otherwise; cancelling ends the print.
        const std::optional<QString> r = ui::inputBox(QStringLiteral("Cobrar (S-SIM/N-Não/T-Imprimir Tudo"), QStringLiteral("S/N/T"),
                                                      menusImpPar("PerfilGuiasA") ? QStringLiteral("T") : QStringLiteral("S"));
        if (!r) db::abort();
        cobrar = r->trimmed().toUpper();
    }
    if (guia.layout() == TFichaTissSADT::Layout::Tiss2) {
        guia.filtro.medico = medico;
        guia.filtro.cobrar = {QStringLiteral("S")};
        guia.filtro.semMarca = true;
        guia.filtro.valorMinimo = true;
        // Asked only when the account has an item marked N. Yes takes all items and also lifts the
        // minimum value, so that uncharged items are not held back by it.
        if (menusImpTemItem("SELECT FIRST 1 1 FROM CPS2 WHERE CODIGOCPS2 = :C AND COBRAR = 'N'") &&
            ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja imprimir também os itens marcados para nao cobrar?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes) {
            guia.filtro.todosItens = true;
            guia.filtro.valorMinimo = false;
        }
    } else {
        guia.filtro = menusImpFiltroSadt(guia.layout(), medico, tipo, cobrar);
    }
    // Materials: none when the attendance has none, or when one professional's
    // guide leaves them off (perguntatmatmed "N", whatever was typed).
    DadosAtendimento()->CPS1->refresh();
    const bool semMat = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("TOTALMATMED"))->asFloat() <= 0 ||
                        (LeParametro(QStringLiteral("perguntatmatmed")).trimmed() == QLatin1String("N") && !resposta.isEmpty() &&
                         resposta != QLatin1String("Todos"));
    guia.filtro.matMed = semMat ? FiltroGuiaSADT::MatMed::Nenhum : FiltroGuiaSADT::MatMed::Cobrados;
    // Offers uncharged materials only after the line above chose none. An attendance whose
    // TOTALMATMED is 0 but which has a CPS3 row marked N gets the question, and Yes prints all
    // materials.
    if (semMat && menusImpPar("ImprimirMatMedNaoCobrado") && menusImpTemItem("SELECT FIRST 1 1 FROM CPS3 WHERE CODIGOCPS = :C AND COBRAR = 'N'") &&
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja imprimir também os itens de Mat/Med marcados para nao cobrar?"),
                        ui::Buttons::YesNo) == ui::Answer::Yes)
        guia.filtro.matMed = FiltroGuiaSADT::MatMed::Todos;
    numeratiss(2);
    DadosAtendimento()->CPS1->refresh();
    // The Tiss2 layout gets no signature value. The v3_00_01 layout adds a stored one without
    // asking when the complete record is printed; in the remaining cases the user is asked.
    if (guia.layout() != TFichaTissSADT::Layout::Tiss2)
        guia.assinatura = guia.layout() == TFichaTissSADT::Layout::v3_00_01 && j->prontuariototal ? menusImpTemRubrica() : menusImpPerguntaRubrica();
    if (menusImpMostraDoc(j, guia.Documento(), menusImpDireto(j))) menusImpMarcaImpresso(false);
    if (QWidget* w = j->controle<QWidget>("w_Guia"); w && w->isVisible()) w->setFocus();
    j->PerguntaAltaPaciente();
    // The insurer named by ImprimeTermo has an emergency guide followed by
    // the term at the TermoConv-th custom print of the attendance.
    if (menusImpC("CODIGOPLA") == QLatin1String("2") && menusImpC("CONVENIO") == LeParametro(QStringLiteral("ImprimeTermo")).trimmed()) {
        // TermoConv is a position counted from 0 in the custom print menu, so 0 is its first
        // entry, and separators or hidden entries count too. A value that is not a number or lies
        // outside the menu prints nothing. trigger runs the entry as if the user had chosen it.
        bool ok = false;
        const int indice = LeParametro(QStringLiteral("TermoConv")).trimmed().toInt(&ok);
        QMenu* modelos = j->N6Personalizado1 ? j->N6Personalizado1->menu() : nullptr;
        if (ok && modelos && indice >= 0 && indice < modelos->actions().size()) modelos->actions().at(indice)->trigger();
    }
}

void N9GuiasTISSGeral1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    const int cps = menusImpC("CODIGOCPS").toInt();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // What the account charges: its procedures and its materials.
    q.setSql(QStringLiteral("SELECT SUM(VALOR) VALOR FROM (SELECT VALOR FROM CPS2 WHERE CODIGOCPS2 = :C AND (COBRAR = 'S' OR COBRAR IS NULL) "
                            "UNION ALL SELECT TOTAL FROM CPS3 WHERE CODIGOCPS = :C AND (COBRAR = 'S' OR COBRAR IS NULL))"));
    q.setParam(QStringLiteral("C"), cps);
    q.open();
    // SUM over no rows still returns one row, holding null, so the null test is what detects an
    // account with nothing charged.
    if (q.isEmpty() || q.field(0)->isNull()) {
        ui::error(QStringLiteral("Nenhum item a ser cobrado lançado na conta"));
        db::abort();
    }
    const double soma = q.field(0)->asFloat();
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    // The current item of the account decides, which is the row the user stands on and not
    // necessarily the first one.
    const QString codigo = itens->isEmpty() ? QString() : regra::tx(itens, "CODIGOAMB").trimmed();
    QString tipoServ;
    if (!itens->isEmpty()) {
        db::Query t(SGBD()->Fatura, SGBD()->TransFatura);
        t.setSql(QStringLiteral("SELECT A_TIPO FROM SERVICOS WHERE CODIGOSERV = :S"));
        t.setParam(QStringLiteral("S"), regra::inteiro(itens, "CODIGOSERV"));
        t.open();
        if (!t.isEmpty()) tipoServ = regra::tx(&t, "A_TIPO").trimmed();
    }
    // An item is a consultation by its code, 00010014 or anything beginning with 10101, or by its
    // service type "B".
    const bool consulta = !itens->isEmpty() && (codigo == QLatin1String("00010014") || codigo.startsWith(QLatin1String("10101")) ||
                                                tipoServ == QLatin1String("B"));
    // Money is compared in whole cents, because sums of doubles carry tiny errors: 0.1 + 0.2
    // differs from 0.3 as a double, but both become 30 here.
    const auto centavos = [](double v) { return qRound64(v * 100.0); };
    // The consultation guide is used only when that one item is the whole charge. A consultation
    // of 100.00 with a sum of 100.00 takes it; adding a material of 5.00 makes the sum 105.00 and
    // leads to the procedure guide.
    if (consulta && menusImpC("CODIGOPLA") == QLatin1String("1") &&
        centavos(itens->fieldByName(QStringLiteral("VALOR"))->asFloat()) == centavos(soma)) {
        GuiaConsulta1Click(j);
        return;
    }
    // An abort inside this guide also ends the general print, so the other-expenses guide after it
    // is not reached.
    GuiaProcedimento1Click(j);
    if (menusImpTemItem("SELECT FIRST 1 1 FROM CPS3 WHERE CODIGOCPS = :C") ||
        menusImpTemItem("SELECT FIRST 1 1 FROM CPS2 C JOIN SERVICOS S ON S.CODIGOSERV = C.CODIGOSERV WHERE C.CODIGOCPS2 = :C AND "
                        "S.A_TIPO IN ('T', 'N', 'A', 'G', 'D')"))
        GuiadeOutrasDespesas1Click(j);
}

void N12RascunhoAIH1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    const qint64 cps = menusImpC("CODIGOCPS").toLongLong();
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    // The answers start from the current account item; a cancelled box keeps its default.
    const QString apres = itens->isEmpty() ? QString() : regra::tx(itens, "APRESENTACAO").trimmed();
    // Shows the stored digits with a slash after the first two, so "0125" is offered as "01/25".
    const QString apresPadrao = apres.isEmpty() ? QString() : apres.left(2) + QStringLiteral("/") + apres.mid(2);
    const QString tratPadrao = itens->isEmpty() ? QString() : regra::tx(itens, "TRATAMENTO").trimmed();
    // Cancelling does not stop this print: value_or puts the default back, and the draft goes on
    // with the values of the current item.
    const QString apresentacao = ui::inputBox(QStringLiteral("Apresentação da AIH"), QStringLiteral("nº"), apresPadrao).value_or(apresPadrao);
    const QString tratamento =
        ui::inputBox(QStringLiteral("Tratamento"), QStringLiteral("nº Tratamento (*para todos)"), tratPadrao).value_or(tratPadrao).trimmed();
    // Empty when the typed answers cannot be used; the refusal then leaves the function, so f is
    // valid in everything below.
    const std::optional<espelho::Filtro> f = espelho::filtro(apresentacao, tratamento);
    if (!f) menusImpRecusa(QStringLiteral("Informe o número do tratamento, ou * para todos."));
    espelho::marcaPrincipal(cps);
    // The account items are read again after marcaPrincipal has worked on the attendance, and the
    // cursor returns to the row the user was on.
    db::reopenOnSameRow(*itens);
    TRascunho_AIH espelhoAIH;
    espelhoAIH.codigoCps = cps;
    espelhoAIH.apresentacao = f->apresentacao;
    espelhoAIH.tratamento = f->tratamento;
    espelhoAIH.w_Ala = j->controle<QComboBox>("w_Ala") ? j->controle<QComboBox>("w_Ala")->currentText() : QString();
    espelhoAIH.w_Leito = j->controle<QComboBox>("w_Leito") ? j->controle<QComboBox>("w_Leito")->currentText() : QString();
    const report::Document doc = espelhoAIH.Documento();
    // semAIH can be trusted only after Documento has run. The message informs the user, and the
    // document is still shown.
    if (espelhoAIH.semAIH) ui::information(QStringLiteral("Digitação AIH não encontrado, verifique a apresentação ou o tratamento."));
    menusImpMostraDoc(j, doc, menusImpDireto(j));
}

void AGuiaProcedimentoSADTFrenteTISS1Click(TCad_CPS* j)
{
    // Each guide as its own item, with its own checks and questions.
    GuiaProcedimento1Click(j);
    // Reached only when the first guide did not abort. Its company and position guards have
    // already been released, so this guide starts from company 1 or the company that was current.
    GuiadeOutrasDespesas1Click(j);
}

namespace {

// The checks before the other-expenses and fee guides: the only item of
// the account must be the main procedure, the insurer's mandatory CID and
// identity document, the specialty and the card. Each refusal shows its
// message and stops the print.
void menusImpChecaGuiaTiss()
{
    // Unlike menusImpChecaGuia, every failure here aborts, the missing specialty and card
    // included, so the callers have no result to test.
    const QString cps = menusImpC("CODIGOCPS");
    db::Query itens(SGBD()->Fatura, SGBD()->TransFatura);
    itens.setSql(QStringLiteral("SELECT CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = :C"));
    itens.setParam(QStringLiteral("C"), cps.toInt());
    itens.open();
    QStringList codigos;
    for (; !itens.eof(); itens.next()) codigos << regra::tx(&itens, "CODIGOAMB").trimmed();
    if (codigos.size() == 1 && codigos.front() != menusImpC("PRINCIPAL"))
        menusImpRecusa(QStringLiteral("Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado"));
    db::Query cv(SGBD()->Fatura, SGBD()->TransFatura);
    cv.setSql(QStringLiteral("SELECT KCA_CID, PC_IDENTIDADE FROM CONVENIO WHERE CONVENIO = :C"));
    cv.setParam(QStringLiteral("C"), menusImpC("CONVENIO").toInt());
    cv.open();
    // Called only to place the shared insurer list on this attendance's insurer; the settings it
    // returns are not used.
    menusImpConvenio();
    if (regra::tx(&cv, "KCA_CID").trimmed() == QLatin1String("1") && menusImpC("A_CID").isEmpty())
        menusImpRecusa(QStringLiteral("Você tem que preencheer o CID-10 para esse convênio\rPreenchimento Obrigatório"));
    if (regra::tx(&cv, "PC_IDENTIDADE").trimmed() == QLatin1String("1") &&
        regra::txAberto(DadosPacientes()->Paciente, "IDENTIDADE").trimmed().isEmpty())
        menusImpRecusa(QStringLiteral("Você tem que preencheer o documento de identidade do paciente\rpara esse convênio Preenchimento "
                                      "Obrigatório"));
    if (menusImpC("ESPECIALIDADE").isEmpty())
        menusImpRecusa(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
    if (menusImpC("MATRICULA").isEmpty())
        menusImpRecusa(QStringLiteral("Não é possivel a Impressão sem a Matricula\rFavor Preencher o Campo Matricula"));
}

}  // namespace

void GuiadeOutrasDespesas1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    menusImpChecaGuiaTiss();
    EmpresaGuia empresa;
    // Must follow the guard's construction, because it judges the company that has just been
    // applied.
    empresa.pessoaFisica();
    const int cps = menusImpC("CODIGOCPS").toInt();
    // The guide of one professional, or of all: its first item names the
    // professional whose items not to charge the user may print.
    const int medico = menusImpCodigoProfissional(menusImpProfissional(j));
    db::Query primeiro(SGBD()->Fatura, SGBD()->TransFatura);
    primeiro.setSql(medico != 0 ? QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM CPS2 WHERE CODIGOCPS2 = :C AND A_MEDICOS = :M ORDER BY INDICE")
                                : QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM CPS2 WHERE CODIGOCPS2 = :C ORDER BY INDICE"));
    primeiro.setParam(QStringLiteral("C"), cps);
    if (medico != 0) primeiro.setParam(QStringLiteral("M"), medico);
    primeiro.open();
    // Stops a guide without procedure items, including one narrowed to a professional who has none
    // on this account.
    if (primeiro.isEmpty()) menusImpRecusa(QStringLiteral("Nenhum dado encontrado. Impossível imprimir"));
    const int medicoDoItem = regra::inteiro(&primeiro, "A_MEDICOS");
    // The insurer's company once more, natural person or not.
    if (menusImpPar("MudarGuiaUnimedPF")) empresa.aplica();
    // One form of each layout, made on first use and kept.
    const TFicha_TISS_Despesas::Layout layout = TFicha_TISS_Despesas::layoutDaVersao(menusImpVersaoTiss());
    TFicha_TISS_Despesas* g = nullptr;
    // menusImpForm would return the first form of this class whatever its layout. The layout is
    // therefore compared here, and a new form is made only for a layout not used before.
    for (auto* f : j->findChildren<TFicha_TISS_Despesas*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->layout() == layout) g = f;
    if (!g) g = new TFicha_TISS_Despesas(layout, j);
    // The form is kept between prints, so the choices of the previous one are cleared before the
    // question below may set them again.
    g->atendimento = cps;
    g->medicoNaoCobrado = 0;
    g->todosMatMed = false;
    // Items the account does not charge: printed on their own when the user asks.
    db::Query nc(SGBD()->Fatura, SGBD()->TransFatura);
    // One row from either table is enough to ask: an uncharged procedure of service type T, or an
    // uncharged CPS3 row.
    nc.setSql(QStringLiteral("SELECT FIRST 1 1 FROM CPS2 C JOIN SERVICOS S ON S.CODIGOSERV = C.CODIGOSERV WHERE C.CODIGOCPS2 = :C AND "
                             "C.COBRAR = 'N' AND S.A_TIPO = 'T' UNION ALL SELECT FIRST 1 1 FROM CPS3 WHERE CODIGOCPS = :C AND COBRAR = 'N'"));
    nc.setParam(QStringLiteral("C"), cps);
    nc.open();
    if (!nc.isEmpty() && ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja imprimir o item de cobrança desativada para o médico?"),
                                         ui::Buttons::YesNo) == ui::Answer::Yes) {
        // When the first item names no professional, the responsible one of the attendance is
        // used. Uncharged materials come along only if the parameter allows it.
        g->medicoNaoCobrado = medicoDoItem != 0 ? medicoDoItem : menusImpC("MEDRESP").toInt();
        g->todosMatMed = menusImpPar("ImprimirMatMedNaoCobrado");
    }
    const report::Document doc = g->Documento();
    // The refusal is known only after the document has been built, so this test cannot move above
    // that call. Returning here shows nothing and stamps nothing.
    if (g->recusado()) return;
    if (!menusImpMostraDoc(j, doc, menusImpDireto(j))) return;
    // The stamps are changes of the account, which whoever may only look
    // does not make.
    if (layout == TFicha_TISS_Despesas::Layout::v3_00_01 && DireitoNaJanela(j, "ALTERAR")) {
        // The first print stamps the attendance and the first day it was
        // printed; what is there already stays.
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        // The two columns are filled independently. IMPRESSO 'N' with no date gets both values;
        // IMPRESSO '45' with no date gets only the date; a row that has both is excluded by the
        // WHERE and is not written at all.
        u.setSql(QStringLiteral("UPDATE CPS1 SET IMPRESSO = CASE WHEN IMPRESSO = 'N' THEN :U ELSE IMPRESSO END, "
                                "DATAIMPRIMIU = COALESCE(DATAIMPRIMIU, CURRENT_TIMESTAMP) WHERE CODIGOCPS = :C AND "
                                "(IMPRESSO = 'N' OR DATAIMPRIMIU IS NULL)"));
        u.setParam(QStringLiteral("U"), QString::number(regrascadastro::usuarioLogado(*Dados())));
        u.setParam(QStringLiteral("C"), cps);
        u.execSQL();
        SGBD()->TransFatura->commitRetaining();
    }
}

void GuiadeHonorrioIndividual1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    menusImpChecaGuiaTiss();
    Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    // Runs before the statement below, which gives the attendance's own code to a guide number
    // that is still blank.
    numeratiss(5);
    const int cps = menusImpC("CODIGOCPS").toInt();
    {
        // Without a number from the insurer's range the attendance's own code is the guide's.
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        // For attendance 1234 with a blank A_GUIA, the guide number becomes "1234". A number
        // already there is kept, because the condition matches only null or blank values.
        u.setSql(QStringLiteral("UPDATE CPS1 SET A_GUIA = CAST(CODIGOCPS AS VARCHAR(20)) WHERE CODIGOCPS = :C AND "
                                "(A_GUIA IS NULL OR TRIM(A_GUIA) = '')"));
        u.setParam(QStringLiteral("C"), cps);
        u.execSQL();
        SGBD()->TransFatura->commitRetaining();
        DadosAtendimento()->CPS1->refresh();
    }
    auto* g = menusImpForm<TFicha_TISS_HonoIndividual>(j);
    db::Query* emp = DadosEmpresa()->Empresas;
    // Takes the contracted party from the company that is current now, before EmpresaGuia below
    // may switch to the insurer's. Moving the guard above this line would change whose data is
    // passed.
    g->Contratado(regra::txAberto(emp, "CNPJ").trimmed(), regra::txAberto(emp, "RAZAOSOCIAL").trimmed(), regra::txAberto(emp, "CNES").trimmed());
    EmpresaGuia empresa;
    // The professional: the current item's, which the user may change when the account has more than one item.
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    QString medico = !itens->isEmpty() ? regra::tx(itens, "A_MEDICOS").trimmed() : menusImpC("MEDRESP");
    if (itens->recordCount() > 1 && !j->prontuariototal) {
        const std::optional<QString> r = ui::inputBox(QStringLiteral("Médico"), QStringLiteral("Código"), medico);
        // Cancelling ends the handler without a message. The guide number was committed earlier
        // and stays; the guard puts the company back.
        if (!r) return;
        medico = *r;
    }
    // Prepara decides whether the account has items for this guide and must run before Documento.
    // The message tells the user which charge mark those items need.
    if (!g->Prepara(cps, medico)) {
        ui::error(QStringLiteral("A conta deve conter itens com a opção cobra igual a N"));
        return;
    }
    if (!menusImpMostraDoc(j, g->Documento(), menusImpDireto(j))) return;
    MarcaGuiaImpressa(*SGBD()->Fatura, *SGBD()->TransFatura, cps, regrascadastro::usuarioLogado(*Dados()), false);
    SGBD()->TransFatura->commitRetaining();
}

void N7GuiaProcedimentoSADTVersoTISS1Click(TCad_CPS* j)
{
    // The back of the guide is printed without testing for a current attendance, and is always
    // previewed, whatever the check box says.
    menusImpMostraDoc(j, menusImpForm<TFicha_TISS_SADT_Verso>(j)->Documento(), false);
}

void JGuiadeEncaminhamentoPlanservClick(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    auto* g = menusImpForm<TGuiaSolPlanserv>(j);
    // Assigned on every print, since the form is kept and would still point at the previous
    // attendance.
    g->atendimento = menusImpC("CODIGOCPS").toInt();
    menusImpMostraDoc(j, g->Documento(), false);
}

void N11ContaOdonto1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    auto* g = menusImpForm<TFicha_TISSODONTO>(j);
    g->atendimento = menusImpC("CODIGOCPS").toInt();
    menusImpMostraDoc(j, g->Documento(), menusImpDireto(j));
}

void BSolicitacaodeInternaaoTISS1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    db::Query cv(SGBD()->Fatura, SGBD()->TransFatura);
    cv.setSql(QStringLiteral("SELECT KCA_CID FROM CONVENIO WHERE CONVENIO = :C"));
    cv.setParam(QStringLiteral("C"), menusImpC("CONVENIO").toInt());
    cv.open();
    // Called for its effect on the shared insurer list; the result is not needed here.
    menusImpConvenio();
    if (regra::tx(&cv, "KCA_CID").trimmed() == QLatin1String("1") && menusImpC("A_CID").isEmpty())
        menusImpRecusa(QStringLiteral("Você tem que preencheer o CID-10 para esse convênio\rPreenchimento Obrigatório"));
    if (menusImpC("ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return;
    }
    const EmpresaConvenio empresa;
    // An attendance without a date opens the box empty. Otherwise the stored date is suggested as
    // day, month and year.
    const QString data = regra::txAberto(DadosAtendimento()->CPS1, "A_DATAFAT").isEmpty()
                             ? QString()
                             : DadosAtendimento()->CPS1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    const std::optional<QString> r = ui::inputBox(QStringLiteral("Informe a Data da Internação"), QStringLiteral("Data"), data);
    if (!r) return;
    auto* g = menusImpForm<TFicha_TissSolInternacao>(j);
    // The text is handed over as typed; only cancelling the box stops the print.
    g->w_DataFat = *r;
    menusImpMostraDoc(j, g->DocumentoAtendimento(), menusImpDireto(j));
}

report::Document FichaGTAComp(TCad_CPS* j)
{
    // The outpatient treatment guide and the special-procedures sheet: the
    // two sides of one sheet.
    auto* gta = menusImpForm<TFicha_GTA>(j);
    gta->atendimento = menusImpC("CODIGOCPS").toInt();
    report::Document doc = gta->Documento();
    doc.append(menusImpForm<TFicha_ProcedimentosEspeciais>(j)->Documento());
    doc.title = QStringLiteral("Ficha GTA");
    doc.duplex = true;
    return doc;
}

void GuiadeTratamentoAmbulatorialGTA1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    menusImpMostraDoc(j, FichaGTAComp(j), false);
}

void FichadeAtendimentoAmbulatrial1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    auto* f = menusImpForm<TFichaAtendPe>(j);
    f->EmBranco = ui::confirm(QStringLiteral("Imprimir Formulário em Branco?"));
    menusImpMostraDoc(j, f->Documento(), menusImpDireto(j));
}

void FichaPrAtendimento1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // The insurer's company heads the sheet; company 1 again on every way out.
    const EmpresaConvenio empresa;
    menusImpMostraDoc(j, menusImpForm<TFicha_preatendimento>(j)->Documento(), false);
}

void FichaPerscrio1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    // The two pages gathered anew on every print, as one job, previewed.
    report::Document doc = menusImpForm<TFicha_ZJT_UPA_Prescricao_V1>(j)->Documento();
    doc.append(menusImpForm<TFicha_ZJT_UPA_Prescricao_V2>(j)->Documento());
    doc.duplex = true;
    menusImpMostraDoc(j, doc, false);
}

// "Boletim AIH": the attendance sheet of a public-system admission, always
// previewed, under the insurer's company.
void BoletimAIH1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    Dados()->FixaPaciente(menusImpC("CODIGOPAC"));
    const EmpresaConvenio empresa;
    menusImpMostraDoc(j, menusImpForm<TFicha_BoletimAIH>(j)->Documento(), false);
}

void KFichadeObito1Click(TCad_CPS* j)
{
    if (!menusImpAtendimento()) return;
    menusImpMostraDoc(j, menusImpForm<TFicha_Obito>(j)->Documento(), false);
}

void FichaEvolucao(TCad_CPS* j, const QString& tipo)
{
    if (!menusImpAtendimento()) return;
    // The window keeps the kind of the last evolution asked for.
    j->setProperty("tipoEvolucao", tipo);
    report::Document doc;
    // With this parameter on, the emergency sheets are printed and the kind is only remembered on
    // the window. Otherwise the kind goes to both sheets of the pair.
    if (menusImpPar("FichaEmergZOKR")) {
        doc = menusImpForm<TFicha_EmergZOKR>(j)->Documento();
        doc.append(menusImpForm<TFicha_EmergZOKR2>(j)->Documento());
    } else {
        auto* ficha = menusImpForm<TFicha_CPSZJT3>(j);
        auto* continuacao = menusImpForm<TFicha_CPSZJT4>(j);
        // Both forms receive the kind before either builds its pages, so front and continuation
        // agree, also when the previous print was of the other kind: "E" from the nursing item,
        // "M" from the medical one.
        ficha->Tipo = continuacao->Tipo = tipo;
        doc = ficha->Documento();
        doc.append(continuacao->Documento());
    }
    doc.duplex = true;
    // One job of two pages: previewed first.
    menusImpMostraDoc(j, doc, false);
}

// ---------------------------------------------------------------- the menus

void Liga(TCad_CPS* j)
{
    // Run once for each window, after the other modules have made their items. A second run would
    // find the reused items and connect their handlers again, so that one click printed twice.
    QMenu* pa = j->PopAtendimento;
    if (!pa) return;
    // PopAtendimento in the order of its items; each module made its own
    // items, the ones whose prints are not built yet stay hidden.
    const QList<QAction*> antes = pa->actions();
    // Taking an action off a menu does not delete it. The items are laid again below in a new
    // order, and one that is not laid again still exists but shows on no menu.
    for (QAction* a : antes) pa->removeAction(a);
    auto* ficha = menusImpPoe(j, pa, "N1FichadeAtendimento2", QStringLiteral("&1 - Ficha de Atendimento"));
    menusImpLiga(j, ficha, &N1FichadeAtendimento2Click);
    // Items laid without menusImpLiga keep the connections their own modules gave them; here only
    // their text and position are set.
    menusImpPoe(j, pa, "N2FichadeAcompanhamento1", QStringLiteral("&2 - Ficha de Acompanhamento"));
    menusImpPoe(j, pa, "N3PronturioMdico1", QStringLiteral("&3 - Prontuário Profissional "));
    menusImpPoe(j, pa, "N4ControledaFisioterapia1", QStringLiteral("&4 - Controle de Terapia"));
    menusImpPoe(j, pa, "N5GuiadeAutorizaodeInternao1", QStringLiteral("&5 - Guia de Autorização p/ Internação"));
    menusImpPoe(j, pa, "N6Personalizado1", QStringLiteral("&6 - Personalizado"));
    QMenu* exames = menusImpSubmenu(j, pa, "N7personalizado1", QStringLiteral("&7 - Requisição de Exames"));
    menusImpLiga(j, menusImpPoe(j, exames, "FichaApac", QStringLiteral("Ficha da Apac SUS")), &FichaApacClick);
    menusImpPoe(j, exames, "PrNatal1", QStringLiteral("Avaliação Obstétrica"), true);
    menusImpPoe(j, exames, "PrNatalVerso1", QStringLiteral("Avaliação Obstétrica Verso"), true);
    menusImpLiga(j, menusImpPoe(j, exames, "FichadeSultura1", QStringLiteral("Ficha de Sutura/Curativo")), &FichadeSultura1Click);
    // The public system's paper forms, in the menu's order; the items the
    // other modules made are laid here under their texts.
    QMenu* sus = menusImpSubmenu(j, pa, "N8LaudoAIH1", QStringLiteral("&8 - Formulários do SUS"));
    // Lays an item only if some module made it and keeps its own text, so a form missing from the
    // program leaves no dead entry.
    const auto susItem = [j, sus](const char* nome) {
        if (QAction* a = menusImpItem(j, nome)) menusImpPoe(j, sus, nome, a->text());
    };
    if (menusImpItem(j, "NFichaAtendimentoSUS1")) menusImpPoe(j, sus, "NFichaAtendimentoSUS1", QStringLiteral("&Ficha Atendimento SUS"));
    menusImpLiga(j, menusImpPoe(j, sus, "LaudoAIH1", QStringLiteral("Laudo AIH")), &capainter::LaudoAIH1Click);
    menusImpLiga(j, menusImpPoe(j, sus, "LaudoSolAutMudancaProcedimento1", QStringLiteral("Laudo Sol./Aut. Mudança Procedimento.")),
                 &capainter::LaudoMudanca1Click);
    susItem("RequisicaoMamografia");
    susItem("RequisicaoResultadoMamo");
    menusImpLiga(j, menusImpPoe(j, sus, "AutorizaodeProcedimentoAmbulatorial1", QStringLiteral("Autorização de Procedimento Ambulatorial")),
                 &AutorizacaoProcedimentoAmbulatorial1Click);
    susItem("RequisicaoExameCitopatologico");
    susItem("RequisicaoHistopatologico");
    // The same print is offered again under "Outros Formulários" with another name. Two items are
    // needed because menusImpPoe takes an item off every other menu before laying it.
    menusImpLiga(j, menusImpPoe(j, sus, "GuiadeTratamentoAmbulatorialGTASUS1", QStringLiteral("Guia de Tratamento Ambulatorial (GTA)")),
                 &GuiadeTratamentoAmbulatorialGTA1Click);
    if (menusImpItem(j, "SolicitaodeDiria1")) menusImpPoe(j, sus, "SolicitaodeDiria1", QStringLiteral("Solicitação de Diária de UTI"));
    if (menusImpItem(j, "SolicitaodeDiriadeAcompanhante1"))
        menusImpPoe(j, sus, "SolicitaodeDiriadeAcompanhante1", QStringLiteral("Solicitação de Diária de Acompanhante"));
    susItem("SolExameProcedimento");
    menusImpPoe(j, pa, "N9ImpressosMdicos1", QStringLiteral("&9 - Impressos do Atendimento Profissional"));
    menusImpLiga(j, menusImpPoe(j, pa, "BSolicitacaodeInternaaoTISS1", QStringLiteral("&A - Solicitacao de Internaçao (TISS)")),
                 &BSolicitacaodeInternaaoTISS1Click);
    menusImpPoe(j, pa, "EAvisodeAlta1", QStringLiteral("&B - Aviso de Alta"));
    menusImpLiga(j, menusImpPoe(j, pa, "JGuiadeEncaminhamentoPlanserv", QStringLiteral("C - Guia de Encaminhamento e Solicitação - Planserv")),
                 &JGuiadeEncaminhamentoPlanservClick);
    QMenu* enfermagem = menusImpSubmenu(j, pa, "LFichasEnfermagem1", QStringLiteral("&D - Fichas Enfermagem"));
    menusImpLiga(j, menusImpPoe(j, enfermagem, "FichaPrAtendimento1", QStringLiteral("Ficha Pré-Atendimento")), &FichaPrAtendimento1Click);
    for (const auto& [nome, texto] : {std::pair{"FichaAdminissoFrente1", "Ficha Adminissão Frente"},
                                      std::pair{"FichaAdmissoVerso1", "Ficha Admissão Verso"}, std::pair{"FichaObsttrica1", "Ficha Obstétrica"}})
        if (menusImpItem(j, nome)) menusImpPoe(j, enfermagem, nome, QString::fromUtf8(texto));
    // The cytopathology pair, front and back as one job.
    if (QAction* a = menusImpItem(j, "RequisicaoCitopatologico")) menusImpPoe(j, enfermagem, "RequisicaoCitopatologico", a->text());
    // Connected directly because FichaEvolucao needs the kind as a second argument, which the
    // plain function pointer taken by menusImpLiga cannot carry.
    QObject::connect(menusImpPoe(j, enfermagem, "EvolucaodeEnfermagem1", QStringLiteral("Evolução de Enfermagem")), &QAction::triggered, j,
                     ui::guarded([j] { FichaEvolucao(j, QStringLiteral("E")); }));
    menusImpPoe(j, pa, "Etiquetas1", QStringLiteral("&E - Etiquetas"), true);
    QMenu* outros = menusImpSubmenu(j, pa, "HOutrosFormulrios1", QStringLiteral("F - Outros Formulários"));
    for (const char* nome : {"FichadeInternao1", "FichadeInfecoHospitalar1", "Folhade1", "FolhadeInternaoeAltaemObstetriciaVerso1", "FichadeAmbulatrioCirurgico1"})
        if (QAction* a = menusImpItem(j, nome)) menusImpPoe(j, outros, nome, a->text());
    menusImpLiga(j, menusImpPoe(j, outros, "FichadeAtendimentoAmbulatrial1", QStringLiteral("Ficha de Atendimento Ambulatórial")),
                 &FichadeAtendimentoAmbulatrial1Click);
    menusImpLiga(j, menusImpPoe(j, outros, "GuiadeTratamentoAmbulatorialGTA1", QStringLiteral("Guia de Tratamento Ambulatorial (GTA)")),
                 &GuiadeTratamentoAmbulatorialGTA1Click);
    menusImpLiga(j, menusImpPoe(j, outros, "BoletimAIH1", QStringLiteral("Boletim AIH")), &BoletimAIH1Click);
    // The surgery papers, where the program has the surgical records.
    QAction* anestesia = menusImpPoe(j, outros, "FichaAnestesia1", QStringLiteral("Ficha Anestesia"));
    menusImpLiga(j, anestesia, &prontuariocirurgia::FichaAnestesia1Click);
    // Whether the surgical module offers this print is read once, here, so it has to be registered
    // before Liga runs. The same holds for the surgery item below.
    marcaSemImpressao(anestesia, !prontuariocirurgia::acoes().fichaAnestesia);
    QAction* cirurgia = menusImpPoe(j, outros, "Cirurgica1", QStringLiteral("Cirurgia"));
    menusImpLiga(j, cirurgia, &prontuariocirurgia::Cirurgica1Click);
    marcaSemImpressao(cirurgia, !prontuariocirurgia::acoes().cirurgia);
    QObject::connect(menusImpPoe(j, pa, "I1", QStringLiteral("G - Evolução Médica")), &QAction::triggered, j,
                     ui::guarded([j] { FichaEvolucao(j, QStringLiteral("M")); }));
    QAction* parte1 = menusImpPoe(j, pa, "FichadeProntoAtendimentoParte11", QStringLiteral("&H - Ficha de Pronto Atendimento (Parte 1)"));
    menusImpLiga(j, parte1, &FichadeProntoAtendimentoParte11Click);
    menusImpLiga(j, menusImpPoe(j, pa, "FichaPerscrio1", QStringLiteral("&I - Ficha de Pronto Atendimento (Parte 2)")), &FichaPerscrio1Click);
    menusImpLiga(j, menusImpPoe(j, pa, "AtestadodeCompra1", QStringLiteral("&J - Atestado de Comparecimento")), &AtestadodeCompra1Click);
    // The death notice is enabled by the row's discharge reason; its print is not built yet.
    // Enabled by the row's discharge reason (a death).
    menusImpLiga(j, menusImpPoe(j, pa, "KFichadeObito1", QStringLiteral("&K-Ficha de Óbito")), &KFichadeObito1Click);
    menusImpPoe(j, pa, "LCapadePronturio1", QStringLiteral("&L - Capa de Prontuário"));
    menusImpPoe(j, pa, "MFichaBeiraLeito1", QStringLiteral("M - Ficha Beira Leito"));
    menusImpPoe(j, pa, "NFICHAAUTPRONT", QStringLiteral("N - Ficha de Autorização de Prontuário"), true);

    // PopConta2, the account and TISS menu of "Conta Médica".
    if (QMenu* conta = j->findChild<QMenu*>(QStringLiteral("PopConta2"))) {
        // actions returns its own list, so removing entries from the menu does not disturb the
        // loop.
        for (QAction* a : conta->actions()) conta->removeAction(a);
        menusImpPoe(j, conta, "N1ContaPadro1", QStringLiteral("&1 - Conta Padrão"), true);
        menusImpPoe(j, conta, "N7ContaSomenteCobranaPrpria1", QStringLiteral("&2 - Somente Cobrança Própria"), true);
        menusImpLiga(j, menusImpPoe(j, conta, "GuiaConsulta1", QStringLiteral("&3 - Guia Consulta (TISS)")), &GuiaConsulta1Click);
        menusImpLiga(j, menusImpPoe(j, conta, "GuiaProcedimento1", QStringLiteral("&4 - Guia Procedimento, SADT, Frente  (TISS)")),
                     &GuiaProcedimento1Click);
        menusImpLiga(j, menusImpPoe(j, conta, "N7GuiaProcedimentoSADTVersoTISS1", QStringLiteral("&5 - Guia Procedimento, SADT, Verso (TISS)")),
                     &N7GuiaProcedimentoSADTVersoTISS1Click);
        menusImpLiga(j, menusImpPoe(j, conta, "GuiadeOutrasDespesas1", QStringLiteral("&6 - Guia de Outras Despesas (TISS)")),
                     &GuiadeOutrasDespesas1Click);
        menusImpLiga(j, menusImpPoe(j, conta, "GuiadeHonorrioIndividual1", QStringLiteral("&7 - Guia de Honorário Individual (TISS)")),
                     &GuiadeHonorrioIndividual1Click);
        menusImpLiga(j, menusImpPoe(j, conta, "N9GuiasTISSGeral1", QStringLiteral("&8- Guias TISS Geral")), &N9GuiasTISSGeral1Click);
        menusImpPoe(j, conta, "N10ContaMedicaII1", QStringLiteral("&9 - Laudo de Autor.  p/ Diagnose"));
        // The dental guide's item stays hidden in this window's layout.
        QAction* odonto = menusImpPoe(j, conta, "N11ContaOdonto1", QStringLiteral("1&0 -  Conta Odonto"));
        menusImpLiga(j, odonto, &N11ContaOdonto1Click);
        odonto->setVisible(false);
        menusImpSeparador(conta, "N3");
        menusImpLiga(j, menusImpPoe(j, conta, "N12RascunhoAIH1", QStringLiteral("11 - Espelho AIH")), &N12RascunhoAIH1Click);
        menusImpLiga(j, menusImpPoe(j, conta, "AGuiaProcedimentoSADTFrenteTISS1", QStringLiteral("&A - Guia Procedimento, SADT + Outras Despesas")),
                     &AGuiaProcedimentoSADTFrenteTISS1Click);
        for (const char* nome : {"Pronturio1", "PronturioPravel1"})
            if (QAction* a = menusImpItem(j, nome)) menusImpPoe(j, conta, nome, a->text());
        // A menu hides before it triggers the chosen item. The zero timer lets the handler of that
        // click start first, under the insurer's company; restoring at once would have it start
        // under company 1.
        QObject::connect(conta, &QMenu::aboutToHide, j, [] {
            // After the item's print has run (or the menu was left).
            QTimer::singleShot(0, [] { menusImpEmpresa1(); });
        });
    }

    // PopupMenu2, the general print menu of Ctrl+I.
    QMenu* geral = j->PopupMenu2;
    if (geral) {
        // Clearing deletes the actions this menu owns and shows alone, while those owned elsewhere
        // only leave it. That is why the entries below are either made anew or looked up again
        // before they are laid.
        geral->clear();
        auto* f = new QAction(QStringLiteral("&1 - Ficha de Atendimento"), geral);
        f->setObjectName(QStringLiteral("N1FichadeAtendimento1"));
        geral->addAction(f);
        // This entry opens the attendance menu, with the checks of BitBtn1Click, and does not
        // print a sheet directly.
        menusImpLiga(j, f, &BitBtn1Click);
        auto* c2 = new QAction(QStringLiteral("&2 - Conta Médica II"), geral);
        c2->setObjectName(QStringLiteral("N3ContaMdicaII1"));
        geral->addAction(c2);
        // The button, so that the patient's pending surveys come first as they do there.
        QObject::connect(c2, &QAction::triggered, j, ui::guarded([j] {
                             if (auto* b = j->controle<QAbstractButton>("BitBtn3")) b->click();
                         }));
        if (menusImpItem(j, "N3ContaMdicaRX1")) menusImpPoe(j, geral, "N3ContaMdicaRX1", QStringLiteral("&3 - Conta Médica RX"));
        if (menusImpItem(j, "N5TermodeResponsabilidade1"))
            menusImpPoe(j, geral, "N5TermodeResponsabilidade1", QStringLiteral("&4 - Termo de Responsabilidade"));
        auto* lab = new QAction(QStringLiteral("&5 - Laboratório"), geral);
        lab->setObjectName(QStringLiteral("N6Laboratrio1"));
        geral->addAction(lab);
        QObject::connect(lab, &QAction::triggered, j, ui::guarded([j] {
                             // The menu is looked up again at the moment of the click, so the
                             // handler does nothing if it has gone since Liga ran.
                             if (auto* m = j->findChild<QMenu*>(QStringLiteral("TipoProcedimento"))) m->popup(menusImpPonto(j, "w_FichaExame"));
                         }));
        // The entry is shown only when the laboratory menu already exists at this point, which is
        // another reason for Liga to run after the modules that make menus.
        lab->setVisible(j->findChild<QMenu*>(QStringLiteral("TipoProcedimento")) != nullptr);
        if (menusImpItem(j, "N7Recibo1")) menusImpPoe(j, geral, "N7Recibo1", QStringLiteral("&6 - Recibo"));
        menusImpPoe(j, geral, "N8Etiqueta1", QStringLiteral("&7 - Etiqueta"), true);
        if (menusImpItem(j, "N9GuiadeAutorizaoparaInternao1"))
            menusImpPoe(j, geral, "N9GuiadeAutorizaoparaInternao1", QStringLiteral("&8 - Guia de Autorização para Internação"));
        menusImpPoe(j, geral, "N10Etiqueta2", QStringLiteral("9 - &Etiqueta Simples"), true);
        // Items the menu has always offered without a print behind them.
        menusImpPoe(j, geral, "Diversos1", QStringLiteral("10 - &Diversos"), true);
        menusImpPoe(j, geral, "Etiqueta1Coluna", QStringLiteral("11 - Etiqueta 1 Coluna"), true);
        menusImpPoe(j, geral, "N14EtiquetaCompleta1", QStringLiteral("12 - Etiqueta Completa"), true);
    }

    // The buttons: their handlers, not a menu of their own.
    if (auto* b = j->controle<QAbstractButton>("BitBtn1")) {
        // A push button with a menu of its own opens it when pressed. Removing it lets the click
        // reach BitBtn1Click, which saves pending items, checks and sets the patient before
        // showing the menu.
        if (auto* pb = qobject_cast<QPushButton*>(b)) pb->setMenu(nullptr);
        QObject::connect(b, &QAbstractButton::clicked, j, ui::guarded([j] { BitBtn1Click(j); }));
    }
}

}  // namespace menusimpcps
