/*
 * Prints the professional's sheets of the attendance current in CPS1: the attendance sheet, the
 * follow-up sheet and the therapy control sheet. Each handler checks that an attendance is open,
 * fixes its patient in the shared data module, holds an EmpresaConvenio while the sheet is built,
 * and passes the finished document to an output helper. The patient must be fixed before the sheet
 * is built. The follow-up sheet also stamps the attendance, and does so after the output helper
 * reports success. Liga connects the handlers to the window's print menu.
 */
#include "attendance/Cad_CPSProntuarioProf.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <optional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuario.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/NumeraTiss.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"
#include "data/RegrasCadastro.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichaCPSFisio.h"
#include "prints/FichasInterSUSPac.h"
#include "platform/ui/Messages.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/EmpresaConvenio.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/NomesControles.h"

namespace prontprofcps {

namespace {

// The insurer's own company heads the sheet; company 1 again afterwards, whatever happens.

void prontProfMostra(TCad_CPS* janela, const report::Document& doc)
{
    // While the whole record is being collected the sheet goes to the record's own output, and the
    // printer tick is not consulted.
    if (janela->prontuariototal) {
        prontuariocps::Mostra(janela, doc);
        return;
    }
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    receita::mostra(doc, direto && direto->isChecked());
}

}  // namespace

namespace {

// The attendance's text columns the sheet shows get a blank when empty, as
// the stored sheet expects; an attendance being typed keeps its edit, and
// whoever may not change the attendance prints it as it stands.
void prontProfPreencheTextos(TCad_CPS* janela, db::DataSet* c)
{
    // Outside Browse the row has an edit under way, which the refresh at the end would disturb.
    if (c->state() != db::State::Browse || !janela->DireitoCPS(TCad_CPS::Direito::Alterar)) return;
    bool mudou = false;
    for (const char* coluna : {"ATENDIMENTO", "RESULTADO"}) {
        if (!regra::tx(c, coluna).isEmpty()) continue;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // A column name cannot be a bound parameter, so it is put into the text; it comes from the
        // fixed list above, not from input.
        q.setSql(QStringLiteral("UPDATE CPS1 SET %1 = ' ' WHERE CODIGOCPS = :C").arg(QLatin1String(coluna)));
        q.setParam(QStringLiteral("C"), regra::inteiro(c, "CODIGOCPS"));
        q.execSQL();
        SGBD()->TransFatura->commitRetaining();
        mudou = true;
    }
    // The refresh is needed just when a column was written: the update went past the dataset,
    // which still holds the empty values.
    if (!mudou) return;
    const db::ControlsHeld reabilita(*c);
    c->refresh();
}

bool prontProfCaixa(TCad_CPS* janela, const char* nome)
{
    auto* b = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QLatin1String(nome), QCheckBox::staticMetaObject));
    return b && b->isChecked();
}

// Whether the sheet reached the printer.
bool prontProfSaida(TCad_CPS* janela, const report::Document& doc, bool direto)
{
    // An installed output function counts as a successful print, so the follow-up sheet is stamped
    // on this path too.
    if (janela->mostraImpressao) {
        janela->mostraImpressao(doc);
        return true;
    }
    return receita::mostra(doc, direto);
}

// The first print stamps the attendance; the condition keeps the first stamp of two stations.
void prontProfCarimba(db::DataSet* c)
{
    MarcaGuiaImpressa(*SGBD()->Fatura, *SGBD()->TransFatura, regra::inteiro(c, "CODIGOCPS"), regrascadastro::usuarioLogado(*Dados()),
                      false);
    SGBD()->TransFatura->commitRetaining();
}

}  // namespace

void N3PronturioMdico1Click(TCad_CPS* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    // The emergency sheet leaves here, before the blank filling and the reopening of the images
    // page.
    if (ChaveInstalacao(QStringLiteral("ProntuarioProfissionalUPA"))) {
        const EmpresaConvenio empresa;
        prontProfMostra(janela, ui::dialogoProprio<TFicha_CPSMed_TUPAa>(janela)->Documento());
        return;
    }
    // Runs before the sheet is built, so the sheet reads the refreshed row.
    prontProfPreencheTextos(janela, c);
    {
        // The block ends the insurer's company before the images page is loaded again.
        const EmpresaConvenio empresa;
        prontProfMostra(janela, ui::dialogoProprio<TFicha_CPSMed2>(janela)->Documento());
    }
    // The images page shows the attendance's bank again.
    auto* paginas = qobject_cast<QTabWidget*>(ui::controlePorNome(janela, QStringLiteral("PageControl1"), QTabWidget::staticMetaObject));
    if (paginas && paginas->currentWidget() && paginas->currentWidget()->objectName() == QLatin1String("Imagens"))
        prontuariodocs::AbreImagensAtendimento(janela);
}

void N2FichadeAcompanhamento1Click(TCad_CPS* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // The specialty is checked before the patient or the company is touched, so a refusal changes
    // nothing.
    if (regra::tx(c, "ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return;
    }
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    // The insurer's company heads the sheet; company 1 again on every way out.
    const EmpresaConvenio empresa;
    const db::ControlsHeld reabilita(*c);
    if (ChaveInstalacao(QStringLiteral("FichaAcompanhamentoInterSUS"))) {
        // This sheet takes its direct-print choice from CheckBox5; the follow-up sheet further
        // down takes it from CheckBox1.
        if (prontProfSaida(janela, ui::dialogoProprio<TFicha_InterSUSPac>(janela)->Documento(), prontProfCaixa(janela, "CheckBox5")))
            prontProfCarimba(c);
        return;
    }
    // The plain sheet as the follow-up sheet: its areas without their titles
    // and the CID frame; the kept sheet is the attendance sheet again after.
    auto* ficha = ui::dialogoProprio<TFicha_CPS>(janela);
    // The sheet object outlives this call, so its changed flags would show in the next attendance
    // sheet. The destructor puts them back on every way out, including an exception while the
    // document is built.
    struct Restaura {
        TFicha_CPS* f;
        void poe(bool v)
        {
            f->qrAtendimento = f->qrCID = f->qrSolicitacao = f->qrExame = f->qrDiagnostico = f->qrShapeCID1 = f->qrShapeCID2 = v;
            f->w_Titulo = v ? QStringLiteral("Ficha de Atendimento") : QStringLiteral("Ficha de Acompanhamento");
        }
        ~Restaura() { poe(true); }
    } restaura{ficha};
    restaura.poe(false);
    if (prontProfSaida(janela, ficha->Documento(), prontProfCaixa(janela, "CheckBox1"))) prontProfCarimba(c);
}

void N4ControledaFisioterapia1Click(TCad_CPS* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // "10" is offered as the default. "abc" or "0" ends the command silently, "256" gets the
    // warning, and cancelling ends it without a message.
    const std::optional<QString> quantidade = ui::inputBox(QStringLiteral("Quantidade de Sessões"), QStringLiteral("Quantidade"), QStringLiteral("10"));
    if (!quantidade) return;
    bool ok = false;
    const int sessoes = quantidade->trimmed().toInt(&ok);
    // The sheet holds 1 to 255 sessions; no number, or none, prints nothing.
    if (!ok || sessoes <= 0) return;
    if (sessoes > 255) {
        ui::warning(QStringLiteral("A ficha comporta até 255 sessões."));
        return;
    }
    const std::optional<QString> profissional = ui::inputBox(QStringLiteral("Profissional"), QStringLiteral("Codigo"), regra::tx(c, "MEDRESP"));
    if (!profissional || profissional->trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Atenção!. é necessário definir o profissional"));
        return;
    }
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    const EmpresaConvenio empresa;
    // The times are optional: a cancelled question gives an empty text and the sheet is still
    // printed.
    const std::optional<QString> entrada = ui::inputBox(QStringLiteral("Hora de Entrada"), QStringLiteral("Informar hh:mm"), QString());
    const std::optional<QString> saida = ui::inputBox(QStringLiteral("Hora de Saida"), QStringLiteral("Informar hh:mm"), QString());
    auto* ficha = ui::dialogoProprio<TFicha_CPSFisio>(janela);
    ficha->x_medico = profissional->trimmed();
    ficha->QRMemo1 = fisio::Linhas(sessoes, entrada ? entrada->trimmed() : QString(), saida ? saida->trimmed() : QString());
    // A professional code that is not a number still prints the sheet, with an empty image as the
    // signature.
    bool codigoOk = false;
    const int medico = ficha->x_medico.toInt(&codigoOk);
    ficha->Assinatura = codigoOk ? receita::assinatura(medico) : QImage();
    // The result is ignored because this sheet does not stamp the attendance.
    prontProfSaida(janela, ficha->Documento(), prontProfCaixa(janela, "CheckBox1"));
}

void Liga(TCad_CPS* janela)
{
    if (!janela->PopAtendimento) return;
    // This item is looked up because the window made it; the two below are created here.
    if (QAction* a = janela->PopAtendimento->findChild<QAction*>(QStringLiteral("N3PronturioMdico1")))
        QObject::connect(a, &QAction::triggered, janela, ui::guarded([janela] { N3PronturioMdico1Click(janela); }));
    // The follow-up and therapy sheets; the menus put them in their places.
    const auto item = [janela](const char* nome, const QString& texto, void (*acao)(TCad_CPS*)) {
        QAction* a = janela->PopAtendimento->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        // The function pointer is captured by value because the lambda's parameters are gone when
        // the item is triggered. With the window as context object, the connection ends with it.
        QObject::connect(a, &QAction::triggered, janela, ui::guarded([janela, acao] { acao(janela); }));
    };
    item("N2FichadeAcompanhamento1", QStringLiteral("&2 - Ficha de Acompanhamento"), &N2FichadeAcompanhamento1Click);
    item("N4ControledaFisioterapia1", QStringLiteral("&4 - Controle de Terapia"), &N4ControledaFisioterapia1Click);
}

}  // namespace prontprofcps
