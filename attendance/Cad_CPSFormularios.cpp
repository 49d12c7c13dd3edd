#include "attendance/Cad_CPSFormularios.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Transfusao.h"
#include "clinical_documents/xFormulariosEmBranco.h"
#include "nursing/RelHistoriaEnfer.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/DialogoProprio.h"

namespace formularioscps {

namespace {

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
    auto* b = qobject_cast<QCheckBox*>(ui::controlePorNome(j, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    return b && b->isChecked();
}

QString formulariosCpsTexto(TCad_CPS* j, const char* nome)
{
    auto* c = qobject_cast<QComboBox*>(ui::controlePorNome(j, QLatin1String(nome), QComboBox::staticMetaObject));
    return c ? c->currentText() : QString();
}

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
    QObject::connect(a, &QAction::triggered, j, ui::guarded([j, acao] { acao(j); }));
}

}  // namespace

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
}

}  // namespace formularioscps
