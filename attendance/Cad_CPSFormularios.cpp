/*
 * Prints the forms of the current attendance and puts their items in the attendance menu. Liga
 * creates the submenus and items and connects each to a handler that receives the window. A
 * handler first calls formulariosCpsAtendimento, which sets the patient the forms rely on, then
 * has a form object build its document and hands it to the output. Some handlers call
 * receita::mostra directly; others go through formulariosCpsPrevia or formulariosCpsImprime, where
 * the window's mostraImpressao hook takes the document if it is set.
 */
#include "attendance/Cad_CPSFormularios.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtCore/QStringList>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Transfusao.h"
#include "clinical_documents/xFormulariosEmBranco.h"
#include "nursing/RelHistoriaEnfer.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/EmpresaConvenio.h"
#include "data/U_SGBD.h"
#include "inpatient/RelatoriosMapaLeitos.h"
#include "platform/db/Query.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/DialogoProprio.h"

namespace formularioscps {

namespace {

// The first step of each form: returns false, with no message, when no attendance is open.
// Otherwise it fixes the patient of the row, so it must run before anything reads patient data.
bool formulariosCpsAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return false;
    Dados()->FixaPaciente(c->fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    return true;
}

// "Enviar para Impressora" of the window prints; without it, a preview.
bool formulariosCpsDireto(TCad_CPS* j)
{
    // A window without this check box counts as not checked, which means a preview.
    auto* b = qobject_cast<QCheckBox*>(ui::controlePorNome(j, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    return b && b->isChecked();
}

QString formulariosCpsTexto(TCad_CPS* j, const char* nome)
{
    auto* c = qobject_cast<QComboBox*>(ui::controlePorNome(j, QLatin1String(nome), QComboBox::staticMetaObject));
    return c ? c->currentText() : QString();
}

// Returns the submenu that already bears this object name, or creates it. An action with the right
// name but no submenu is passed over. The name is set on the menu's action because that is where
// the search looks.
QMenu* formulariosCpsSubmenu(TCad_CPS* j, const char* nome, const QString& texto)
{
    for (QAction* a : j->PopAtendimento->actions())
        if (a->objectName() == QLatin1String(nome) && a->menu()) return a->menu();
    auto* m = new QMenu(texto, j->PopAtendimento);
    m->menuAction()->setObjectName(QLatin1String(nome));
    j->PopAtendimento->addMenu(m);
    return m;
}

void formulariosCpsItem(TCad_CPS* j, QMenu* m, const char* nome, const QString& texto, void (*acao)(TCad_CPS*))
{
    QAction* a = m->addAction(texto);
    a->setObjectName(QLatin1String(nome));
    // The window is the context object, so Qt drops the connection when the window is destroyed
    // and the captured pointer is not used after that.
    QObject::connect(a, &QAction::triggered, j, ui::guarded([j, acao] { acao(j); }));
}

}  // namespace

// Front and back are joined into one document. It is previewed whatever the state of the print
// check box.
void SolicitaoTransfusodeSangue1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    auto* frente = ui::dialogoProprio<TFicha_Transfusao>(j);
    auto* verso = ui::dialogoProprio<TFicha_TransfusaoVerso>(j);
    receita::mostra(transfusao::documento(*frente, *verso), false);
}

void FichaObsttrica1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    receita::mostra(ui::dialogoProprio<TFichaObstetrica1>(j)->Documento(), false);
    receita::mostra(ui::dialogoProprio<TFichaObstetrica2>(j)->Documento(), false);
}

// A blank form leaves ward and bed empty to be filled in by hand; otherwise they are the texts now
// in the window's two lists. Both fields are set in either case, so an earlier bed cannot stay on
// a blank form.
void RelatrioPrescrioMdica1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    auto* f = ui::dialogoProprio<TRPME>(j);
    f->EmBranco = ui::confirm(QStringLiteral("Imprimir Formulário em Branco?"));
    f->w_Ala = f->EmBranco ? QString() : formulariosCpsTexto(j, "w_Ala");
    f->w_Leito = f->EmBranco ? QString() : formulariosCpsTexto(j, "w_Leito");
    receita::mostra(f->Documento(), formulariosCpsDireto(j));
}

void FormulriodeAudiometria1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    auto* f = ui::dialogoProprio<TFormAudiometria>(j);
    f->EmBranco = ui::confirm(QStringLiteral("Imprimir Formulário em Branco?"));
    receita::mostra(f->Documento(), formulariosCpsDireto(j));
}

// The blank nursing admission forms of the attendance on the record, with
// the company of its insurer and its patient.
static void formulariosCpsAdmissao(TCad_CPS* j, bool verso)
{
    if (!formulariosCpsAtendimento()) return;
    const qint64 cps = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asString().toLongLong();
    if (verso) receita::mostra(ui::dialogoProprio<TFicha_admissao_verso>(j)->Documento(cps), false);
    else receita::mostra(ui::dialogoProprio<TFicha_admissao_frente>(j)->Documento(cps), false);
}

void FichaAdminissoFrente1Click(TCad_CPS* j) { formulariosCpsAdmissao(j, false); }
void FichaAdmissoVerso1Click(TCad_CPS* j) { formulariosCpsAdmissao(j, true); }

namespace {

// Previewed, or whatever the window's hook puts in place.
void formulariosCpsPrevia(TCad_CPS* j, const report::Document& doc)
{
    if (j->mostraImpressao)
        j->mostraImpressao(doc);
    else
        receita::mostra(doc, false);
}

// Differs from formulariosCpsPrevia only without the hook: the print check box then decides
// between printer and preview. With the hook set, the check box is not consulted.
void formulariosCpsImprime(TCad_CPS* j, const report::Document& doc)
{
    if (j->mostraImpressao)
        j->mostraImpressao(doc);
    else
        receita::mostra(doc, formulariosCpsDireto(j));
}

// The obstetric forms are a woman's: refused (with the message) for anyone else.
bool formulariosCpsFeminino()
{
    // Reads the patient dataset, so formulariosCpsAtendimento must have run first. Anything but
    // "F" after trimming, an empty field included, is refused.
    if (DadosPacientes()->Paciente->fieldByName(QStringLiteral("SEXO"))->asString().trimmed() == QLatin1String("F")) return true;
    ui::error(QStringLiteral("Ficha só pode ser emitida p/ pacientes do sexo Feminino"));
    return false;
}

}  // namespace

void FolhadeInternaoeAltaemObstetriciaVerso1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    formulariosCpsPrevia(j, ui::dialogoProprio<TFlInternacao2>(j)->Documento());
}

void EvoluoMedicaInternao1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    auto* f = ui::dialogoProprio<TRPMEE>(j);
    f->EmBranco = ui::confirm(QStringLiteral("Imprimir Formulário em Branco?"));
    f->LeLeito();
    formulariosCpsPrevia(j, f->Documento());
}

// The two sides are separate documents, so one click gives two previews or print jobs, or two
// calls of the hook.
void FichaBerarioFrente1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    formulariosCpsImprime(j, ui::dialogoProprio<TFichaBercarioFrente>(j)->Documento());
    formulariosCpsImprime(j, ui::dialogoProprio<TFichaBercarioVerso>(j)->Documento());
}

void PrNatal1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    // Nothing reads this object, but it is not idle: it lives until the handler returns, so the
    // document is built within its lifetime. The sex check follows the attendance check, which
    // sets the patient.
    const EmpresaConvenio empresa;
    if (!formulariosCpsFeminino()) return;
    formulariosCpsPrevia(j, ui::dialogoProprio<TPreNatal1>(j)->Documento());
}

void PrNatalVerso1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    const EmpresaConvenio empresa;
    if (!formulariosCpsFeminino()) return;
    formulariosCpsPrevia(j, ui::dialogoProprio<TRegPreNatal2>(j)->Documento());
}

void NFICHAAUTPRONTClick(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    formulariosCpsPrevia(j, ui::dialogoProprio<TFichaAutPront>(j)->Documento());
}

void MFichaBeiraLeito1Click(TCad_CPS* j)
{
    if (!formulariosCpsAtendimento()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The attendance code serves both the bed query and the label's own document.
    const qint64 cps = c->fieldByName(QStringLiteral("CODIGOCPS"))->asString().toLongLong();
    TEtiquetaLeito etiqueta;
    // An admission names its latest bed; outpatients and emergencies are the emergency's.
    if (c->fieldByName(QStringLiteral("CODIGOPLA"))->asString().toInt() > 2) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Sorted newest first and cut to one row: of two moves on the same day, at 08:00 and
        // 15:00, the 15:00 bed is named. The inner join passes over a move whose bed is not in
        // LEITOS.
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 L.A_NOME AS NOMELEITO"), QStringLiteral("FROM INTER4 I4"),
                             QStringLiteral("INNER JOIN LEITOS L ON (I4.LEITO=L.LEITO)"), QStringLiteral("WHERE I4.CODIGOINT = :C"),
                             QStringLiteral("ORDER BY I4.DATA DESC, I4.HORA DESC")});
        q.setParam(QStringLiteral("C"), cps);
        q.open();
        // An admission with no bed found gets a label with an empty bed name, not the emergency
        // text.
        etiqueta.w_Leito = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NOMELEITO"))->asString().trimmed();
    } else {
        // An empty CODIGOPLA converts to 0 and so ends here as well.
        etiqueta.w_Leito = QStringLiteral("Emergência");
    }
    formulariosCpsPrevia(j, etiqueta.Documento(cps));
}

// Needs PopAtendimento to exist; without it nothing is added. Call it once for each window:
// submenus are found again by name, but formulariosCpsItem adds a new item at each call.
void Liga(TCad_CPS* j)
{
    if (!j->PopAtendimento) return;
    QMenu* enfermagem = formulariosCpsSubmenu(j, "LFichasEnfermagem1", QStringLiteral("&D - Fichas Enfermagem"));
    formulariosCpsItem(j, enfermagem, "FichaObsttrica1", QStringLiteral("Ficha Obstétrica"), FichaObsttrica1Click);
    formulariosCpsItem(j, enfermagem, "FichaAdminissoFrente1", QStringLiteral("Ficha Adminissão Frente"), FichaAdminissoFrente1Click);
    formulariosCpsItem(j, enfermagem, "FichaAdmissoVerso1", QStringLiteral("Ficha Admissão Verso"), FichaAdmissoVerso1Click);
    QMenu* outros = formulariosCpsSubmenu(j, "HOutrosFormulrios1", QStringLiteral("F - Outros Formulários"));
    formulariosCpsItem(j, outros, "FormulriodeAudiometria1", QStringLiteral("Formulário de Audiometria"), FormulriodeAudiometria1Click);
    formulariosCpsItem(j, outros, "RelatrioPrescrioMdica1", QStringLiteral("Relatório Prescrição Médica"), RelatrioPrescrioMdica1Click);
    formulariosCpsItem(j, outros, "SolicitaoTransfusodeSangue1", QStringLiteral("Solicitação de Transfusão de Sangue"),
                       SolicitaoTransfusodeSangue1Click);
    formulariosCpsItem(j, outros, "FolhadeInternaoeAltaemObstetriciaVerso1", QStringLiteral("Folha de Internação e Alta em Obstetricia(Verso)"),
                       FolhadeInternaoeAltaemObstetriciaVerso1Click);
    formulariosCpsItem(j, outros, "EvoluoMedicaInternao1", QStringLiteral("Evolução Medica/Internação"), EvoluoMedicaInternao1Click);
    formulariosCpsItem(j, outros, "FichaBerarioFrente1", QStringLiteral("Ficha Berçario Frente/Verso"), FichaBerarioFrente1Click);
    // Made here; the print menus put them in their places.
    formulariosCpsItem(j, j->PopAtendimento, "PrNatal1", QStringLiteral("Avaliação Obstétrica"), PrNatal1Click);
    formulariosCpsItem(j, j->PopAtendimento, "PrNatalVerso1", QStringLiteral("Avaliação Obstétrica Verso"), PrNatalVerso1Click);
    formulariosCpsItem(j, j->PopAtendimento, "NFICHAAUTPRONT", QStringLiteral("N - Ficha de Autorização de Prontuário"), NFICHAAUTPRONTClick);
    // Unlike the others, this item is only looked up, not created. It must already be a child of
    // the menu when Liga runs, or it stays unconnected.
    if (QAction* leito = j->PopAtendimento->findChild<QAction*>(QStringLiteral("MFichaBeiraLeito1")))
        QObject::connect(leito, &QAction::triggered, j, ui::guarded([j] { MFichaBeiraLeito1Click(j); }));
}

}  // namespace formularioscps
