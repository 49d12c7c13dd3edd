// The prints of the AIH request window: the request of the main page in the
// layout the company parameter Modelo2LaudoAIH chooses, and the
// complementary request of the second page.
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include "clinical_documents/DadosCPSMED.h"
#include "clinical_documents/FichasLaudoMudanca.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/Messages.h"
#include "sus/xAihpROC.h"
#include "ui_xAihpROC.h"

namespace {

// Trimmed so that the one-letter comparisons made with it hold when the stored value carries
// padding; a blank parameter matches no letter and falls to the default branch.
QString aihImpParametro(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed(); }

QString aihImpPlano(const QString& rtf) { return core::TextoDoRTF(rtf, false).trimmed(); }

// The name (first 70 characters) of the SUS procedure of a group and a code.
QString aihImpServico(const QString& grupo, const QString& codigo)
{
    // A blank code skips the query. The empty name matters to the callers: they also blank the
    // printed code when no name comes back, so a code is not printed beside a missing name.
    if (codigo.trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT SUBSTRING(A_NOME FROM 1 FOR 70) AS A_NOME FROM SERVICOS"),
                         QStringLiteral("WHERE GRUPOSUS = :GRUPO AND A_CODAMB = :CODIGO")});
    q.setParam(QStringLiteral("GRUPO"), grupo.trimmed());
    q.setParam(QStringLiteral("CODIGO"), codigo.trimmed());
    q.cutLongTextParams = true;
    q.open();
    // An unknown code and a row with a null name both come back as empty text, which callers treat
    // as "no procedure".
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

// The birth record's line (DUM, IG, ...) when any of its values is filled.
QString aihImpTextoParto()
{
    // Reads whatever birth record is open, so posicionaCompartilhados() must have run first to
    // open the one of this window's attendance. Without an open row the result is empty and the
    // caller falls back to its memo text.
    TDadosCPSMED* m = DadosCPSMED();
    db::DataSet* p = m ? m->CPSParto : nullptr;
    if (!p || !p->active() || p->isEmpty()) return {};
    const auto v = [p](const char* c) { return regra::tx(p, c).trimmed(); };
    bool algum = false;
    // findField() comes first so that a column absent from the dataset is passed over in this
    // test.
    for (const char* c : {"DUM", "IG", "DPP", "DPPUSG", "CAMPOG", "PN", "PC", "CAMPOA", "TA", "TEMPERATURA"})
        if (p->findField(QLatin1String(c)) && !v(c).isEmpty()) algum = true;
    if (!algum) return {};
    // One filled value is enough to print the whole line, with the other labels left bare: with
    // only IG at 39 it starts "DUM:, IG:39, DPP:".
    return QStringLiteral("DUM:") + v("DUM") + QStringLiteral(", IG:") + v("IG") + QStringLiteral(", DPP:") + v("DPP") + QStringLiteral(", DPPUSG: ") +
           v("DPPUSG") + QStringLiteral(", G:") + v("CAMPOG") + QStringLiteral(", PN: ") + v("PN") + QStringLiteral(", PC:") + v("PC") +
           QStringLiteral(", A: ") + v("CAMPOA") + QStringLiteral(", TA:") + v("TA") + QStringLiteral(", TEMPERATURA: ") + v("TEMPERATURA");
}

// "Exibir Procedimento Solicitado?" and "Preencher Datas/Horas?" of
// CodigoProcSolAIH "S"; "X" (state layout of the main request only) shows
// both without asking; other values show the dates and not the procedure.
void aihImpPerguntas(TFichaLaudoAIH& f, bool conheceX)
{
    // The answers go into the form's fields, so this has to run before Documento() builds the
    // page. When `conheceX` is false, "X" is handled like any other unknown value.
    const QString p = aihImpParametro("CodigoProcSolAIH");
    f.MostraCampo = false;
    f.MostraDatas = true;
    if (p == QLatin1String("S")) {
        f.MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
        f.MostraDatas = ui::confirm(QStringLiteral("Preencher Datas/Horas?"));
    } else if (conheceX && p == QLatin1String("X")) {
        f.MostraCampo = true;
    }
}

// A null date becomes empty text, so the form receives a blank instead of a formatted invalid
// date.
QString aihImpData(db::Query* ds, const char* campo) { return regra::nulo(ds, campo) ? QString() : regra::data(ds, campo).date().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Needed before anything is read from CPS1 or the birth record, since the shared row may have
// moved to another attendance while this window was open.
void TAihpROC::posicionaCompartilhados()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QString cps = QString::number(m_cps);
    if (c->active() && !c->isEmpty() && regra::inteiro(c, "CODIGOCPS") == m_cps) {
        // Read again: this window wrote the row through its own dataset.
        if (c->state() == db::State::Browse) db::reopenOnSameRow(*c);
    } else {
        // The shared dataset is about to leave its row, so an unfinished edit there is cancelled,
        // not posted, before FixaCPS() moves it to this attendance.
        if (c->active() && c->state() != db::State::Browse) c->cancel();
        Dados()->FixaCPS(cps);
    }
    // Must follow the positioning above: the patient code is taken from the row CPS1 stands on
    // now.
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    if (TDadosCPSMED* m = DadosCPSMED()) m->abre(m_cps);
}

// Reads the clinic from the shared CPS1, so it gives the right answer only after
// posicionaCompartilhados().
QString TAihpROC::riscoPrincipal() const
{
    // An obstetric request (clinic 2, or without a clinic the guide type 8) prints its risk.
    bool ok = false;
    const int clinica = regra::tx(DadosAtendimento()->CPS1, "AIHESPECIALIDADE").trimmed().toInt(&ok);
    // A clinic from 1 to 9 decides alone, and the guide type counts only otherwise. So "02" is
    // obstetric whatever the guide type, "3" is not even with guide type 8, and a blank or "12"
    // leaves the decision to the guide type.
    const bool obstetrica = ok && clinica >= 1 && clinica <= 9 ? clinica == 2 : regra::tx(Atendimento, "TIPOATEND1").trimmed() == QLatin1String("8");
    // The stored value only tells whether a risk was recorded; the printed text is the one shown
    // in the combo. A null column prints nothing even if the combo displays an entry.
    return obstetrica && !regra::nulo(Atendimento, "GESTACAOALTORISCO") ? m_ui->ComboRisco->currentText().trimmed() : QString();
}

bool TAihpROC::riscoFalta(const QString& tipo, const QString& risco) const
{
    if (aihImpParametro("RiscoGestacaoObrigatorioAIH") != QLatin1String("S")) return false;
    // Taken from the main request for both pages, so CODIGOPLA 2 also makes the risk compulsory on
    // complementary requests. Type "1" with CODIGOPLA 2 and a blank risk is refused; type "8" with
    // any risk filled passes.
    const bool urgencia = regra::inteiro(Atendimento, "CODIGOPLA") == 2;
    return (tipo.trimmed() == QLatin1String("8") || urgencia) && risco.trimmed().isEmpty();
}

void TAihpROC::ImprimirAIHClick()
{
    if (!Atendimento->active() || Atendimento->isEmpty()) return;
    // Checked before the post, so a refusal here leaves a pending edit open. The later refusals
    // come after the post, when the row is already stored.
    if (riscoFalta(regra::tx(Atendimento, "TIPOATEND1"), regra::tx(Atendimento, "GESTACAOALTORISCO"))) {
        ui::information(QStringLiteral("Por favor informe o Risco"));
        return;
    }
    // What the window holds is stored before the forms read it.
    if (Atendimento->state() != db::State::Browse) Atendimento->post();
    if (aihImpParametro("ObrigatorioDataSolAIH") == QLatin1String("S") && regra::nulo(Atendimento, "SOLDATA")) {
        ui::information(QStringLiteral("Por favor, preencher a data de Solicitação"));
        return;
    }
    // After the post, so that the reread of CPS1 picks up what this window has just written; the
    // layouts below take most of their texts from that row.
    posicionaCompartilhados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const EmpresaConvenio empresa;
    const QString solicitado = regra::tx(Atendimento, "SOLICITADO1").trimmed();
    if (aihImpParametro("Procaihobrigatorio") == QLatin1String("S") && solicitado.isEmpty()) {
        ui::information(QStringLiteral("Por favor, preencher o procedimento solicitado"));
        return;
    }
    const bool impressora = m_ui->Imprimir->isChecked();
    const QString modelo = aihImpParametro("Modelo2LaudoAIH");
    if (modelo == QLatin1String("S")) {
        auto* f = ui::dialogoProprio<TLaudoAIH>(this);
        const QString parto = aihImpTextoParto();
        // Sources in rising priority: RESULTADO, then the birth line if there is one, then
        // DIAGNOSTICO when filled, which replaces both.
        QString resultados = !parto.isEmpty() ? parto : regra::tx(c, "RESULTADO");
        if (!regra::tx(c, "DIAGNOSTICO").trimmed().isEmpty()) resultados = aihImpPlano(regra::tx(c, "DIAGNOSTICO"));
        f->usaVinculos = true;
        f->aihComplementar = false;
        f->TipoGuia.clear();
        f->vSinais = QString();
        f->vCondicoes = aihImpPlano(regra::tx(c, "EXAME"));
        f->vResultados = resultados;
        f->vCidPrincipal = regra::tx(c, "A_CID");
        f->vCidSecundario = regra::tx(c, "CID1");
        f->vDataSolicitacao = aihImpData(c, "SOLDATA");
        // This layout prints the attendance's own GRUPOSUS and PRINCIPAL, where the other two
        // print SOLICITADO1. Group "04" and code "11010034" give the printed code "0411010034".
        const QString principal = regra::tx(c, "PRINCIPAL").trimmed();
        const QString nome = aihImpServico(regra::tx(c, "GRUPOSUS"), principal);
        // No question is asked in this layout: the procedure shows exactly when its name was
        // found.
        f->MostraCampo = !nome.isEmpty();
        f->Procedimento = nome;
        f->w_CodAMB10 = nome.isEmpty() ? QString() : regra::tx(c, "GRUPOSUS").trimmed() + principal;
        // An outpatient attendance was not admitted: no admission date and hour.
        f->MostraDatas = regra::inteiro(c, "CODIGOPLA") > 1;
        f->veiodeonde = veiodeonde;
        imprime(f->Documento(), impressora);
        return;
    }
    if (modelo == QLatin1String("A")) {
        auto* f = ui::dialogoProprio<TFicha_InterSUS>(this);
        const QString parto = aihImpTextoParto();
        // DIAGNOSTICO has a memo of its own here, so it does not replace the birth line or
        // RESULTADO as it does in layout "S".
        f->w_Memo1 = !parto.isEmpty() ? parto : aihImpPlano(regra::tx(c, "RESULTADO"));
        f->QRMemo1 = aihImpPlano(regra::tx(c, "ATENDIMENTO")) + QLatin1Char('\r') + aihImpPlano(regra::tx(c, "EXAME"));
        f->QRMemo2 = aihImpPlano(regra::tx(c, "DIAGNOSTICO"));
        f->usaVinculos = false;
        f->aihComplementar = false;
        f->TipoGuia.clear();
        f->admissao = QStringLiteral("C");
        f->veiodeonde = veiodeonde;
        f->xcid = regra::tx(c, "A_CID");
        f->w_GestacaoAltoRisco = riscoPrincipal();
        f->x_Medico = regra::tx(c, "MEDRESP");
        // Single blanks stand in for name and code until the user agrees to show them, PRINCIPAL
        // is filled and the requested code is found in SERVICOS.
        f->Procedimento = QStringLiteral(" ");
        f->w_CodAMB10 = QStringLiteral(" ");
        f->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
        if (f->MostraCampo && !regra::tx(c, "PRINCIPAL").trimmed().isEmpty()) {
            // SOLICITADO1 holds group and code together: "0411010034" splits into group "04" and
            // code "11010034".
            const QString nome = aihImpServico(solicitado.left(2), solicitado.mid(2, 8));
            if (!nome.isEmpty()) {
                f->Procedimento = nome;
                f->w_CodAMB10 = solicitado;
            }
        }
        imprime(f->Documento(), impressora);
        return;
    }
    // The state layout.
    if (regra::tx(Atendimento, "TIPOATEND1").trimmed() == QLatin1String("0")) {
        ui::information(QStringLiteral("Por favor preencher o campo Tipo de Guia"));
        return;
    }
    // The attendance's MEDRESP is printed unless the admission note window is there to name the
    // physician.
    QString medico = regra::tx(c, "MEDRESP");
    if (veiodeonde == QLatin1String("A")) {
        db::DataSet* nota = admissao ? admissao->findChild<db::DataSet*>(QStringLiteral("ADMISSAOMEDICA")) : nullptr;
        // `admissao` is a QPointer and reads as null once that window is destroyed; the print then
        // goes on with MEDRESP instead of refusing.
        if (admissao) {
            if (!nota || !nota->active() || nota->isEmpty() || regra::nulo(nota, "USER1")) {
                ui::information(QStringLiteral("Crie uma admissão para continuar!"));
                return;
            }
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
            q.setParam(QStringLiteral("CODIGO"), regra::inteiro(nota, "USER1"));
            q.open();
            // A user missing from USUARIOS prints a blank physician; MEDRESP is not used as a
            // fallback here.
            medico = q.isEmpty() ? QString() : regra::tx(&q, "MEDICO");
        }
    }
    auto* f = ui::dialogoProprio<TFicha_InterSUSpe>(this);
    f->veiodeonde = veiodeonde;
    f->aihComplementar = false;
    f->TipoGuia.clear();
    f->admissao.clear();
    f->usaVinculos = true;
    f->vSinais = aihImpPlano(regra::tx(c, "AIH20"));
    f->vCondicoes = aihImpPlano(regra::tx(c, "AIH21"));
    f->vResultados = aihImpPlano(regra::tx(c, "AIH22"));
    f->vCidPrincipal = regra::tx(c, "A_CID");
    f->vCidSecundario = regra::tx(c, "CID1");
    f->vDataSolicitacao = aihImpData(c, "SOLDATA");
    f->vDataInternacao = aihImpData(c, "A_DATAFAT");
    f->xcid = regra::tx(c, "A_CID");
    f->w_GestacaoAltoRisco = riscoPrincipal();
    f->x_Medico = medico;
    aihImpPerguntas(*f, true);
    const QString nome = aihImpServico(solicitado.left(2), solicitado.mid(2, 8));
    f->Procedimento = nome;
    // The code is filled even when MostraCampo is false; that flag is passed separately to the
    // form.
    f->w_CodAMB10 = nome.isEmpty() ? QString() : solicitado;
    imprime(f->Documento(), impressora);
}

void TAihpROC::ImprimirAIHComplementarClick()
{
    // Unlike the main request, a complementary one being edited is not posted by printing: the
    // click does nothing until the row is confirmed or cancelled.
    if (!AIH->active() || AIH->isEmpty() || AIH->state() != db::State::Browse) return;
    if (riscoFalta(regra::tx(AIH, "NOVOTIPOATEND"), regra::tx(AIH, "GESTACAOALTORISCO"))) {
        ui::information(QStringLiteral("Por favor informe o Risco"));
        return;
    }
    // The main request is still posted, because posicionaCompartilhados() rereads the attendance
    // row and the risk check above has used its CODIGOPLA.
    if (Atendimento->state() != db::State::Browse) Atendimento->post();
    posicionaCompartilhados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const EmpresaConvenio empresa;
    const bool impressora = m_ui->ImprimirComp->isChecked();
    const QString procedimento = regra::tx(AIH, "PROCEDIMENTO").trimmed();
    const QString nome = aihImpServico(procedimento.left(2), procedimento.mid(2, 8));
    // Takes the base form by reference so that both layouts below are filled by the same steps.
    // Most values come from the AIH row; the secondary CID comes from the attendance.
    const auto preenche = [&](TFichaLaudoAIH& f) {
        f.veiodeonde = veiodeonde;
        f.aihComplementar = true;
        f.TipoGuia = regra::tx(AIH, "NOVOTIPOATEND").trimmed().left(1);
        f.admissao = QStringLiteral("C");
        f.usaVinculos = true;
        f.vSinais = aihImpPlano(regra::tx(AIH, "QUEIXA"));
        f.vCondicoes = aihImpPlano(regra::tx(AIH, "CONDICOES"));
        f.vResultados = aihImpPlano(regra::tx(AIH, "DIAGNOSTICO"));
        f.vCidPrincipal = regra::tx(AIH, "CID");
        f.vCidSecundario = regra::tx(c, "CID2");
        f.vDataSolicitacao = aihImpData(AIH, "SOLICITADO");
        // The request's own date stands as admission date too, not the attendance's A_DATAFAT used
        // by the main print.
        f.vDataInternacao = f.vDataSolicitacao;
        f.xcid = regra::tx(AIH, "CID");
        // The complementary page's risk, for an obstetric request.
        f.w_GestacaoAltoRisco = f.TipoGuia == QLatin1String("8") ? m_ui->ComboRiscoComp->currentText().trimmed() : QString();
        f.x_Medico = regra::tx(AIH, "MEDICO");
        aihImpPerguntas(f, false);
        // Without the questions the header's date and hour stay blank too.
        if (aihImpParametro("CodigoProcSolAIH") != QLatin1String("S")) f.MostraDatas = false;
        f.Procedimento = nome;
        f.w_CodAMB10 = nome.isEmpty() ? QString() : procedimento;
    };
    // Only "A" is told apart here; "S" has no complementary layout of its own and prints in the
    // state one.
    if (aihImpParametro("Modelo2LaudoAIH") == QLatin1String("A")) {
        auto* f = ui::dialogoProprio<TFicha_InterSUS>(this);
        preenche(*f);
        // The memos are the main request's: a complementary one prints its own texts alone.
        f->QRMemo1.clear();
        f->QRMemo2.clear();
        f->w_Memo1.clear();
        imprime(f->Documento(), impressora);
        return;
    }
    auto* f = ui::dialogoProprio<TFicha_InterSUSpe>(this);
    preenche(*f);
    imprime(f->Documento(), impressora);
}

void TAihpROC::MudancaProcedimentoClick(bool complementar)
{
    db::DataSet* linha = complementar ? AIH : Atendimento;
    if (!linha->active() || linha->isEmpty()) return;
    // What the window holds is stored before the sheet reads it.
    if (Atendimento->state() != db::State::Browse) Atendimento->post();
    // Comes after the post above, so the main request is stored even when an unfinished
    // complementary row stops the print.
    if (complementar && AIH->state() != db::State::Browse) return;
    posicionaCompartilhados();
    const EmpresaConvenio empresa;
    auto* f = ui::dialogoProprio<TFicha_InterSUSLaudo>(this);
    f->MostraCampo = false;
    // Without "S" no question is asked: the procedure stays hidden and MostraData keeps the value
    // the form was created with.
    if (aihImpParametro("CodigoProcSolAIH") == QLatin1String("S")) {
        f->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
        f->MostraData = ui::confirm(QStringLiteral("Preencher Datas/Horas?"));
    }
    // Both rows supply the same three values in the same order, diagnosis, requested procedure and
    // MUDANCACODIGO, but the first two sit in differently named columns.
    if (complementar)
        f->PreencheMudanca(regra::tx(AIH, "CID"), regra::tx(AIH, "PROCEDIMENTO"), regra::tx(AIH, "MUDANCACODIGO"));
    else
        f->PreencheMudanca(regra::tx(Atendimento, "CID1"), regra::tx(Atendimento, "SOLICITADO1"), regra::tx(Atendimento, "MUDANCACODIGO"));
    // Each page has its own printer checkbox for this sheet, separate from the one used for its
    // request print.
    imprime(f->Documento(), complementar ? m_ui->ImprimirMudancaComp->isChecked() : m_ui->ImprimirMudanca->isChecked());
}
