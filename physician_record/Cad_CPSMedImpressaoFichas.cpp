// The record print menu's other items: the attendance sheet printed or
// previewed, the sheet of all the patient's attendances, the specialty
// pages' insurer annexes (the programme's provider change request among
// them) and prenatal sheet, and the attendance's
// documents of other subsystems (opened by class name when present).
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "attendance/Cad_APAC.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/FormulariosInternacao.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "physician_record/Cad_CPSMedReferencia.h"
#include "physician_record/GinecoPreNatal.h"
#include "physician_record/PaginaEndocrino.h"
#include "physician_record/PaginaNutricao.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/FichasPlanserv.h"
#include "physician_record/RelSolMudanca.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/DialogoProprio.h"

namespace {

// Adds the print menu's further items and runs them on the attendance where
// DadosAtendimento()->CPS1 stands. LigaFichas makes the actions, connects each one to its handler
// inside ui::guarded, and ends with MostraItensMenu, which shows or hides some of them by the
// attendance's insurer, the patient's sex and the registered windows. Handlers that print the
// attendance's forms return quietly when CPS1 is closed or empty; otherwise they build a
// report::Document and hand it to MostraImpressao for preview. Others open a window instead: the
// record's one APAC window, or a window found by class name in the registry.
bool impFichasTemAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c && c->active() && !c->isEmpty();
}

// The new action belongs to the menu and carries `nome` as its object name, which is how
// MostraItensMenu finds it again with findChild. Renaming an item here without renaming it there
// leaves its visibility unmanaged.
QAction* impFichasItem(QMenu* menu, QAction* antes, const char* nome, const QString& texto)
{
    auto* a = new QAction(texto, menu);
    a->setObjectName(QLatin1String(nome));
    // Repeated calls with the same `antes` keep the order of the calls: items 0, 1 and 2 inserted
    // before the consumption sheet read 0, 1, 2, then that sheet. A null `antes` appends to the
    // end.
    if (antes) menu->insertAction(antes, a);
    else menu->addAction(a);
    return a;
}

// A window of another subsystem by class name, shown modally on the
// current attendance with the caller's mark; false when it is not part of
// the program.
bool impFichasAbreJanela(TCad_CPSMed* janela, const char* classe, const char* marca)
{
    const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QLatin1String(classe));
    if (!fabrica) return false;
    QWidget* w = fabrica();
    // The flags are passed again because setParent without them would turn the window into a
    // widget embedded in the record. setParent also hides the widget, so it has to come before the
    // window is shown.
    w->setParent(janela, w->windowFlags() | Qt::Dialog);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Both marks are set before the window is shown, so they can already be read while it opens. A
    // null `marca` leaves "veiodeonde" unset.
    if (marca) w->setProperty("veiodeonde", QLatin1String(marca));
    w->setProperty("codigocps", regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS"));
    if (auto* d = qobject_cast<QDialog*>(w)) {
        // exec returns only after the dialog closes, and WA_DeleteOnClose then deletes it, so `d`
        // and `w` must not be used past this point.
        d->exec();
    } else {
        // A plain widget has no exec: it blocks the other windows by its modality, but show
        // returns at once, so the caller continues while the window is still open.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
    return true;
}

}  // namespace

namespace impressaomed {

void FichadeTodososAtendimento1Click(TCad_CPSMed* janela)
{
    if (!impFichasTemAtendimento()) return;
    auto* ficha = ui::dialogoProprio<TFicha_CPSMed3>(janela);
    MostraImpressao(janela, ficha->Documento(), false);
}

void N7FichaPlanservAnexoI1Click(TCad_CPSMed* janela)
{
    if (!impFichasTemAtendimento()) return;
    // RelSolMudanca is given no argument, so the attendance's patient is fixed in Dados() before
    // the document is built.
    Dados()->FixaPaciente(regra::tx(DadosAtendimento()->CPS1, "CODIGOPAC"));
    MostraImpressao(janela, fichasesp::RelSolMudanca(), false);
}

// Items 8 to 10: the programme's forms of the attendance's patient and
// professional with their data boxes empty, to be filled by hand (the
// pages' own "Imprimir" prints them filled).
void impFichasProgramaEmBranco(TCad_CPSMed* janela, int item)
{
    if (!impFichasTemAtendimento()) return;
    Dados()->FixaPaciente(regra::tx(DadosAtendimento()->CPS1, "CODIGOPAC"));
    // The attendance is read once into `a`, which supplies both the form's data and the
    // professional whose signature picture is fetched.
    const fichasesp::Atendimento a = fichasesp::leAtendimento(regra::num(DadosAtendimento()->CPS1, "CODIGOCPS"));
    const QImage assinatura = receita::assinatura(a.responsavel);
    // The null first argument stands in for the specialty page, which is what leaves the data
    // boxes empty. Item 8 takes the first form, 9 the second, and any other number, 10 in
    // practice, the endocrinologist's.
    const report::Document doc = item == 8   ? fichasesp::RelConsultaIniNutri(nullptr, a, assinatura)
                                 : item == 9 ? fichasesp::FichaNutriSub(nullptr, a, assinatura)
                                             : fichasesp::FichaEndocInicial(nullptr, a, assinatura);
    MostraImpressao(janela, doc, false);
}

void N7FichaPlanservAnexoII1Click(TCad_CPSMed* janela)
{
    impFichasProgramaEmBranco(janela, 8);
}

void N9FichaPlanservConsultaSubsequenteNutricionista1Click(TCad_CPSMed* janela)
{
    impFichasProgramaEmBranco(janela, 9);
}

void N7FichaPlanservAnexoIV1Click(TCad_CPSMed* janela)
{
    impFichasProgramaEmBranco(janela, 10);
}

// Has to run after the items exist, since it looks them up by object name; a name that is not in
// the menu is passed over. Without an attendance both the insurer annexes and the prenatal sheet
// are hidden.
void MostraItensMenu(TCad_CPSMed* janela, QMenu* menu)
{
    Q_UNUSED(janela);
    const auto item = [menu](const char* nome) { return menu->findChild<QAction*>(QLatin1String(nome)); };
    // The insurer annexes are for insurers of kind 1, the prenatal sheet for women.
    int tipoConvenio = -1;
    // The kind stays -1 when there is no attendance, no such insurer or a null FROMCONVENIO, so an
    // unknown insurer hides the annexes just as kind 2 would.
    if (impFichasTemAtendimento()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
        q.setParam(QStringLiteral("CONVENIO"), regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO"));
        q.open();
        if (!q.isEmpty() && !regra::nulo(&q, "FROMCONVENIO")) tipoConvenio = regra::inteiro(&q, "FROMCONVENIO");
    }
    for (const char* nome : {"N7FichaPlanservAnexoI1", "N7FichaPlanservAnexoII1", "N9FichaPlanservConsultaSubsequenteNutricionista1",
                             "N7FichaPlanservAnexoIV1", "N7FichaPlanservAnexoII2"})
        if (QAction* a = item(nome)) a->setVisible(tipoConvenio == 1);
    bool mulher = false;
    if (impFichasTemAtendimento()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
        q.setParam(QStringLiteral("CODIGOPAC"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC"));
        q.open();
        mulher = !q.isEmpty() && regra::tx(&q, "SEXO") == QLatin1String("F");
    }
    if (QAction* a = item("N12FichaGinecologica1")) a->setVisible(mulher);
    // Documents of other subsystems show when the program has them.
    if (QAction* a = item("LaudoAIHPreenchido1")) a->setVisible(ui::windowRegistry().contains(QStringLiteral("TAihpROC")));
}

void BitBtn9Click(TCad_CPSMed* janela)
{
    if (!impFichasTemAtendimento()) return;
    const int cps = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS");
    // One APAC window for the record: shown again as it was while it holds
    // an APAC of this attendance, else opened on this attendance's last one.
    TCad_APAC* w = nullptr;
    // Only direct children of the record window are searched, and the first APAC window found is
    // the one kept.
    for (QObject* o : janela->children())
        if (!w) w = dynamic_cast<TCad_APAC*>(o);
    if (!w) {
        w = new TCad_APAC(janela);
        // A window that already shows an APAC of attendance `cps` is not reloaded, so what the
        // user has open in it stays. If it holds attendance 500 and the record has moved to 501,
        // it is opened again on 501.
        w->abre(cps);
    } else if (!w->APAC->active() || w->APAC->isEmpty() || regra::inteiro(w->APAC, "CODIGOCPS") != cps) {
        w->abre(cps);
    }
    w->show();
    w->raise();
}

void LigaFichas(TCad_CPSMed* janela, QMenu* menu)
{
    // The consumption sheet's item must already be in the menu; if it is not found, items 0 to 2
    // are appended at the end instead of placed before it.
    QAction* consumo = menu->findChild<QAction*>(QStringLiteral("N3FichadeConsumo1"));
    QAction* impressora = impFichasItem(menu, consumo, "N0FichadoAtendimentoImpressora1", QStringLiteral("&0 - Ficha do Atendimento (Impressora)"));
    impressora->setData(1);
    QAction* tela = impFichasItem(menu, consumo, "FichadoAtendimento1", QStringLiteral("&1 - Ficha do Atendimento (Tela)"));
    menu->setDefaultAction(tela);
    QAction* todos = impFichasItem(menu, consumo, "FichadeTodososAtendimento1", QStringLiteral("&2 - Ficha de Todos os Atendimento"));
    QObject::connect(impressora, &QAction::triggered, janela, ui::guarded([janela] { FichadoAtendimento1Click(janela, 1); }));
    QObject::connect(tela, &QAction::triggered, janela, ui::guarded([janela] { FichadoAtendimento1Click(janela, 0); }));
    QObject::connect(todos, &QAction::triggered, janela, ui::guarded([janela] { FichadeTodososAtendimento1Click(janela); }));

    // The specialty pages' prints, after item 5.
    QAction* depois5 = nullptr;
    // The list is taken before the specialty items are inserted. The anchor is the action that
    // follows the A5 report; if that report is last or absent, the anchor stays null and the items
    // go to the end.
    const QList<QAction*> acoes = menu->actions();
    for (int i = 0; i < acoes.size(); ++i)
        if (acoes[i]->objectName() == QLatin1String("N4FichadoAtendimentoA51") && i + 1 < acoes.size()) depois5 = acoes[i + 1];
    QAction* mudanca = impFichasItem(menu, depois5, "N7FichaPlanservAnexoI1", QStringLiteral("7 - Solicitação de Mudança de Prestador"));
    QAction* nutriIni = impFichasItem(menu, depois5, "N7FichaPlanservAnexoII1", QStringLiteral("8 - Ficha Planserv Consulta Inicial Nutricionista"));
    QAction* nutriSub = impFichasItem(menu, depois5, "N9FichaPlanservConsultaSubsequenteNutricionista1",
                                      QStringLiteral("9 - Ficha Planserv Consulta Subsequente Nutricionista"));
    QAction* endoIni = impFichasItem(menu, depois5, "N7FichaPlanservAnexoIV1", QStringLiteral("10 - Ficha Planserv Consulta Inicial Endocrinologista"));
    QAction* endoSub = impFichasItem(menu, depois5, "N7FichaPlanservAnexoII2", QStringLiteral("11 - Ficha Planserv Consulta Endocrino Subsequente"));
    QAction* gineco = impFichasItem(menu, depois5, "N12FichaGinecologica1", QStringLiteral("12-Ficha Ginecologica de Pre-Natal"));
    QObject::connect(mudanca, &QAction::triggered, janela, ui::guarded([janela] { N7FichaPlanservAnexoI1Click(janela); }));
    QObject::connect(nutriIni, &QAction::triggered, janela, ui::guarded([janela] { N7FichaPlanservAnexoII1Click(janela); }));
    QObject::connect(nutriSub, &QAction::triggered, janela, ui::guarded([janela] { N9FichaPlanservConsultaSubsequenteNutricionista1Click(janela); }));
    QObject::connect(endoIni, &QAction::triggered, janela, ui::guarded([janela] { N7FichaPlanservAnexoIV1Click(janela); }));
    // This item prints through the endocrinology page itself, so it does nothing when the record
    // has no such page.
    QObject::connect(endoSub, &QAction::triggered, janela, ui::guarded([janela] {
                         if (janela->tsEndocrinologia) janela->tsEndocrinologia->ConsultaSubSequentes1Click();
                     }));
    // The blank prenatal card, front then back: it reads no attendance data.
    QObject::connect(gineco, &QAction::triggered, janela, ui::guarded([janela] {
                         MostraImpressao(janela, TGinecoPreNatalFrente().Documento(), false);
                         MostraImpressao(janela, TGinecoVersoPreNatal().Documento(), false);
                     }));

    // The attendance's other documents, at the end.
    QAction* preenchido = impFichasItem(menu, nullptr, "LaudoAIHPreenchido1", QStringLiteral("Laudo AIH Preenchido"));
    QAction* internacao = impFichasItem(menu, nullptr, "FichadeInternaoFormInternacao1", QStringLiteral("Ficha de Internação"));
    QAction* apac = impFichasItem(menu, nullptr, "FichaAPAC1", QStringLiteral("Ficha APAC"));
    QAction* referencia = impFichasItem(menu, nullptr, "FichadeEncaminhamentoReferncia1", QStringLiteral("Ficha de Encaminhamento Referência"));
    QObject::connect(preenchido, &QAction::triggered, janela, ui::guarded([janela] {
                         // The result is not looked at: with no window registered under this class
                         // nothing opens, and MostraItensMenu hides the item in that case.
                         if (impFichasTemAtendimento()) impFichasAbreJanela(janela, "TAihpROC", "M");
                     }));
    QObject::connect(internacao, &QAction::triggered, janela, ui::guarded([janela] {
                         if (impFichasTemAtendimento()) MostraImpressao(janela, ui::dialogoProprio<TFormInternacao>(janela)->Documento(), false);
                     }));
    QObject::connect(apac, &QAction::triggered, janela, ui::guarded([janela] { BitBtn9Click(janela); }));
    QObject::connect(referencia, &QAction::triggered, janela, ui::guarded([janela] { referenciamed::Abre(janela); }));
    // Comes last because it sets the visibility of items made above.
    MostraItensMenu(janela, menu);
}

}  // namespace impressaomed
