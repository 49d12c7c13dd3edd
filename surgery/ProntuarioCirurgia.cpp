/*
 * Makes the surgery documents of the attendance window and sends each to the place that shows it.
 * registraProntuarioCirurgia stores the handlers in a shared action table, and the window later
 * runs them with itself as argument. Each handler takes the attendance from the current row of
 * CPS1 and gives up silently when there is no stored one. The OPME request and the two medical
 * reports go out through the window's panel, which is also asked about the signature, while the
 * anaesthesia sheet and the surgery report go straight to prontuariocps::Mostra.
 */
#include "surgery/ProntuarioCirurgia.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <functional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuarioCirurgia.h"
#include "attendance/PainelProntuario.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "attendance/Cad_CPSProntuario.h"
#include "platform/ui/Messages.h"
#include "surgery/FichaAnestesiaPE.h"
#include "surgery/Ficha_RelatorioAnestesico.h"
#include "surgery/Ficha_RelatorioMedico.h"
#include "surgery/RelCirurgiaPe.h"
#include "surgery/RelatorioOPME.h"

namespace {

// The panel of the window, when the attendance shown is a stored one.
TPainelProntuario* prontCirurgiaPainel(TCad_CPS* j)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // The order of the tests matters: CODIGOCPS is read only once the dataset is known to be open
    // and to hold a row. A null result tells the callers to do nothing.
    if (!cps->active() || cps->isEmpty() || regra::nulo(cps, "CODIGOCPS")) return nullptr;
    return j->findChild<TPainelProntuario*>();
}

// A report over the attendance's surgery notes: nothing, and nothing said,
// without one; else its file name, the signature question and the output.
void prontCirurgiaBoletins(TCad_CPS* j, db::Query* notaSala, const QString& arquivo,
                           const std::function<report::Document(bool assinatura)>& documento)
{
    TPainelProntuario* painel = prontCirurgiaPainel(j);
    if (!painel) return;
    // The caller must have chosen the attendance on this query beforehand, because it is opened
    // here with whatever parameter it holds.
    notaSala->open();
    if (notaSala->isEmpty()) {
        notaSala->close();
        return;
    }
    painel->alvo(arquivo);
    // The callback runs while notaSala is still open on its row, so the close has to stay below
    // this call.
    const report::Document doc = documento(painel->incluiAssinatura());
    notaSala->close();
    painel->saida(doc);
    j->CaminhoPDF.clear();
}

void prontCirurgiaOpme(TCad_CPS* j)
{
    TPainelProntuario* painel = prontCirurgiaPainel(j);
    if (!painel) return;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // The special-implant request of the attendance's appointment.
    int numero = 0;
    if (!regra::nulo(cps, "MARCACAO")) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // An appointment can have several request items, so the lowest INDICE whose request has an
        // OPME text decides. Without an appointment or such an item, numero stays 0 and the
        // handler only beeps.
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 SolicitaGuia2.CODIGOCPS2 FROM SOLICITAGUIA2 SolicitaGuia2"),
                             QStringLiteral("INNER JOIN SOLICITAGUIA SolicitaGuia ON (SolicitaGuia.NUMERO = SolicitaGuia2.CODIGOCPS2)"),
                             QStringLiteral("WHERE SolicitaGuia2.MARCACAO = :MARCACAO AND SolicitaGuia.OPME IS NOT NULL"),
                             QStringLiteral("ORDER BY SolicitaGuia2.INDICE")});
        q.setParam(QStringLiteral("MARCACAO"), regra::inteiro(cps, "MARCACAO"));
        q.open();
        if (!q.isEmpty()) numero = regra::inteiro(&q, "CODIGOCPS2");
    }
    if (numero == 0) {
        QApplication::beep();
        return;
    }
    painel->alvo(QStringLiteral("opme.pdf"));
    auto* form = ui::dialogoProprio<TRelatorioOPME>(j);
    // The requesting physician of the attendance, by council number.
    int medico = 0;
    if (const QString cremeb = regra::tx(cps, "SOLCREMEB"); !cremeb.isEmpty()) {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :CREMEB ORDER BY A_MEDICOS"));
        m.setParam(QStringLiteral("CREMEB"), cremeb);
        m.open();
        if (!m.isEmpty()) medico = regra::inteiro(&m, "A_MEDICOS");
    }
    form->AssinaturaHabilitada = painel->incluiAssinatura();
    // medico is still 0 here when SOLCREMEB is empty or matches no row of MEDICOS, and the picture
    // is then asked for with that 0.
    form->Assinatura = receita::assinatura(medico);
    painel->saida(form->Documento(numero));
    j->CaminhoPDF.clear();
}

void prontCirurgiaRelMedico(TCad_CPS* j)
{
    // Checked here as well as in prontCirurgiaBoletins, because the form below is created and
    // reads CODIGOCPS before that function gets its turn.
    if (!prontCirurgiaPainel(j)) return;
    auto* form = ui::dialogoProprio<TFicha_RelatorioMedico>(j);
    form->PorAtendimento(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    prontCirurgiaBoletins(j, form->NotaSala1, QStringLiteral("relmedico.pdf"), [form](bool assinatura) {
        // The report looks the surgeon's picture of this name up itself.
        form->AssinaturaDig = assinatura ? QStringLiteral("ASSINATURA") : QString();
        return form->Documento();
    });
}

void prontCirurgiaRelAnestesia(TCad_CPS* j)
{
    if (!prontCirurgiaPainel(j)) return;
    auto* form = ui::dialogoProprio<TFicha_RelatorioAnestesico>(j);
    // Has to come before prontCirurgiaBoletins, which opens NotaSala1 and decides from its rows
    // whether there is anything to print.
    form->PorAtendimento(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    prontCirurgiaBoletins(j, form->NotaSala1, QStringLiteral("relanestesia.pdf"), [form](bool assinatura) {
        form->Assinatura = assinatura;
        return form->Documento();
    });
}

// The attendance the window shows; 0 without one.
int prontCirurgiaAtendimento()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty() || regra::nulo(cps, "CODIGOCPS")) return 0;
    return regra::inteiro(cps, "CODIGOCPS");
}

void prontCirurgiaFichaAnestesia(TCad_CPS* j)
{
    const int cps = prontCirurgiaAtendimento();
    if (cps <= 0) return;
    prontuariocps::Mostra(j, ui::dialogoProprio<TFichaAnestesiaPE>(j)->Documento(cps));
}

void prontCirurgiaCirurgia(TCad_CPS* j)
{
    const int cps = prontCirurgiaAtendimento();
    if (cps <= 0) return;
    auto* relatorio = ui::dialogoProprio<TRelCirurgiaPe>(j);
    // Yes leaves the patient's name and the attendance number out. No
    // surgery is named from here: the form's surgical part stays empty.
    relatorio->QRDBText1 = !ui::confirm(QStringLiteral("Imprimir Formulário em Branco?"));
    // PorBoletim is not called on this form, so its query runs with the NUMERO of 0 set by the
    // constructor.
    prontuariocps::Mostra(j, relatorio->Documento(cps));
}

}  // namespace

namespace surgery {

void registraProntuarioCirurgia()
{
    // Must stay a reference: the assignments below have to reach the shared table, and a copy
    // would be lost on return.
    prontuariocirurgia::Acoes& a = prontuariocirurgia::acoes();
    a.opme = prontCirurgiaOpme;
    a.relMedico = prontCirurgiaRelMedico;
    a.relAnestesia = prontCirurgiaRelAnestesia;
    a.fichaAnestesia = prontCirurgiaFichaAnestesia;
    a.cirurgia = prontCirurgiaCirurgia;
}

}  // namespace surgery
