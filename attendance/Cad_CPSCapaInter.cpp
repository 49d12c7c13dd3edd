/*
 * Prints the admission papers of the attendance open in the window: the cover, the
 * ambulatory-surgery sheet, the AIH request and the change-of-procedure request. A print run reads
 * the current row of the shared CPS1 data set, fills a sheet dialog owned by the window, and sends
 * its document to the printer, the preview or the record's output. The SQL that writes sits in
 * GravaCapa, which the cover calls after its checks and before any page is built. The sheets are
 * kept between runs, so fields are cleared or assigned before Documento() is called. The PDF
 * target and the flags that steer the output live on the window, so BitBtn18Click sets the target
 * first and BitBtn6Click drops it on leaving.
 */
#include "attendance/Cad_CPSCapaInter.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuario.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/PainelProntuario.h"
#include "clinical_documents/FichasLaudoMudanca.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "prints/FichaInter.h"
#include "prints/FichasInterSUSPac.h"

namespace capainter {

namespace {

// Reads the text shown in a combo box found by its control name; a window without that box gives
// an empty string, so the sheet's field stays blank instead of the run failing.
QString capaInterTexto(TCad_CPS* j, const char* nome)
{
    auto* c = j->controle<QComboBox>(nome);
    return c ? c->currentText() : QString();
}

// The pending PDF target belongs to one run of the cover, finished or refused.
struct CapaInterAlvo {
    explicit CapaInterAlvo(TCad_CPS* j) : janela(j) {}
    // Runs on every way out of BitBtn6Click, early returns and exceptions included, so a refused
    // cover cannot leave its path behind for the next one.
    ~CapaInterAlvo() { janela->CaminhoPDF.clear(); }
    TCad_CPS* janela;
};

// Whether the physician's scanned signature goes on the cover: always in the
// whole record, with the general record or "Ass. Digitali."; never on the page
// "Prontuário", where that box decides; elsewhere the user says.
bool capaInterAssinatura(TCad_CPS* j)
{
    // The flags are tested before the page and the question, so a run that joins several documents
    // is not stopped by a dialog.
    if (j->prontuariototal || j->UnirRelatorio || j->Assinatura) return true;
    auto* paginas = j->controle<QTabWidget>("PageControl1");
    // A window without the tab control, or with no current page, falls through to the question
    // below.
    if (paginas && paginas->currentWidget() && paginas->currentWidget()->objectName() == QLatin1String("TabProntuario")) return false;
    return ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                           ui::Buttons::YesNo) == ui::Answer::Yes;
}

// A window without the box counts as unticked, which means preview.
bool capaInterDireto(TCad_CPS* j)
{
    auto* direto = j->controle<QCheckBox>("CheckBox5");
    return direto && direto->isChecked();
}

// Printed with "Direto p/ Impressora", else previewed.
void capaInterMostra(TCad_CPS* j, const report::Document& doc)
{
    if (capaInterDireto(j))
        receita::mostra(doc, true);
    else
        prontuariocps::Mostra(j, doc);
}

// The second AIH request model, with its procedure fields blank, when the
// company uses it (Modelo2LaudoAIH "S"); false when it does not.
bool capaInterLaudoModelo2(TCad_CPS* j)
{
    // The parameter is trimmed but compared case-sensitively: " S " selects this model, "s" does
    // not. The false result tells the caller to go on with the other layout.
    if (LeParametro(QStringLiteral("Modelo2LaudoAIH")).trimmed() != QLatin1String("S")) return false;
    auto* laudo = ui::dialogoProprio<TLaudoAIH>(j);
    // Cleared before Documento() because the dialog may still hold the procedure of an earlier
    // request.
    laudo->Procedimento.clear();
    laudo->w_CodAMB10.clear();
    capaInterMostra(j, laudo->Documento());
    return true;
}

// The public system's admission request after the cover.
void capaInterFormulariosSUS(TCad_CPS* j)
{
    // The admission sheet with the patient's consent instead of the request.
    if (LeParametro(QStringLiteral("capainternacao")).trimmed() == QLatin1String("1")) {
        // This parameter wins over the choice of AIH model: with "1" neither request layout is
        // reached.
        capaInterMostra(j, ui::dialogoProprio<TFicha_InterSUSPac1>(j)->Documento());
        return;
    }
    if (capaInterLaudoModelo2(j)) return;
    auto* laudo = ui::dialogoProprio<TFicha_InterSUSpe>(j);
    // Defaults for installations that do not ask: procedure hidden, dates shown. Both are assigned
    // on each run, so answers given for an earlier patient do not carry over.
    laudo->MostraCampo = false;
    laudo->MostraDatas = true;
    if (LeParametro(QStringLiteral("CodigoProcSolAIH")).trimmed() == QLatin1String("S")) {
        laudo->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado para o LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO?"));
        laudo->MostraDatas = ui::confirm(QStringLiteral("Preencher Datas/Horas para o LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO?"));
    }
    capaInterMostra(j, laudo->Documento());
}

// The cover and the ambulatory-surgery sheet print only with the
// attendance's specialty and CID filled.
bool capaInterEspecialidadeECid(db::DataSet* cps)
{
    // The checks stop at the first gap, so a row lacking both fields reports the specialty first
    // and the CID only on the next attempt.
    if (regra::tx(cps, "ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return false;
    }
    if (regra::tx(cps, "A_CID").isEmpty()) {
        ui::error(QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
        return false;
    }
    return true;
}

// The public system's admission request needs the requester's council
// number while the window shows the requester's box.
bool capaInterSolicitante(TCad_CPS* j)
{
    auto* solicitante = j->controle<QGroupBox>("GroupBox1");
    // isHidden() looks at the box's own hidden state, not at whether it is on screen. The number
    // is therefore still demanded while the box sits on a page that is not in front; isVisible()
    // would skip the check there.
    if (regra::tx(DadosAtendimento()->CPS1, "SOLCREMEB").isEmpty() && solicitante && !solicitante->isHidden()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem o CRM do Solicitante\r     Favor Preencher o Campo CRM do Solicitante    "));
        return false;
    }
    return true;
}

// Folds a missing column and a NULL into one invalid QVariant. GravaCapa uses that both to test
// for an admission date and to pass on empty ward, bed or physician values.
QVariant capaInterValor(db::Query& q, const char* nome)
{
    db::Field* f = q.findField(QLatin1String(nome));
    return f && !f->isNull() ? f->value() : QVariant();
}

}  // namespace

// Works in one unit on the transaction it is given and returns what this call really inserted, not
// what already existed. Running it again for the same attendance normally adds nothing: the note
// is guarded by NOT EXISTS, and the added period then starts on the admission day itself.
GravacaoCapa GravaCapa(db::Database& d, db::Transaction& t, int cps, bool naoRegulamentado, int usuario)
{
    GravacaoCapa g;
    db::TransactionUnit unidade(&t);
    // The attendance's row is claimed first: a second station printing the
    // same cover waits its turn (or is refused) and then finds the rows written.
    db::Query claim(&d, &t);
    // WITH LOCK holds the row until the transaction ends. The period below is filled from this
    // locked row and not from the window's data set, which may hold older values.
    claim.setSql(QStringLiteral("SELECT CODIGOCPS, A_DATAFAT, A_HORA, MEDRESP, A_ALA, A_LEITO FROM CPS1 WHERE CODIGOCPS = :C WITH LOCK"));
    claim.setParam(QStringLiteral("C"), cps);
    claim.open();
    // Without the attendance there is nothing to attach rows to: both flags stay false and store()
    // is not reached.
    if (claim.isEmpty()) return g;
    if (naoRegulamentado) {
        db::Query q(&d, &t);
        // RDB$DATABASE has a single row, so this SELECT yields one row or, when the note exists,
        // none. The casts are needed because Firebird cannot infer the type of a bare parameter in
        // a select list. STATUS is cast to 15 characters and "Plano não cobre" is exactly 15 long,
        // so a longer text needs a wider cast.
        q.setSql(QStringList{QStringLiteral("INSERT INTO CPSCONTROLE (CODIGOCPS, STATUS, DETALHE, DATA, USER1, DATA1)"),
                             QStringLiteral("SELECT CAST(:C AS INTEGER), CAST(:STATUS AS VARCHAR(15)), CAST(:DETALHE AS VARCHAR(500)), CURRENT_TIMESTAMP, "
                                            "CAST(:U AS INTEGER), CURRENT_TIMESTAMP FROM RDB$DATABASE"),
                             QStringLiteral("WHERE NOT EXISTS (SELECT 1 FROM CPSCONTROLE WHERE CODIGOCPS = :C AND STATUS = :STATUS)")});
        q.setParam(QStringLiteral("C"), cps);
        // This text is both the stored value and the key of the duplicate test. If it is changed,
        // attendances that carry the old wording would receive a second note.
        q.setParam(QStringLiteral("STATUS"), QStringLiteral("Plano não cobre"));
        q.setParam(QStringLiteral("DETALHE"), QStringLiteral("Plano não comtempla uma serie de itens. Favor Checar"));
        q.setParam(QStringLiteral("U"), usuario > 0 ? QVariant(usuario) : QVariant());
        q.execSQL();
        // Zero rows means the note was already there, so the flag stays false.
        g.controle = q.rowsAffected() > 0;
    }
    // The bed periods start with the admission: when the first one starts
    // on another day (or there is none) a period from the admission to the
    // start of the first one is added, in the admission's ward and bed.
    const QVariant admissao = capaInterValor(claim, "A_DATAFAT");
    // An attendance without an admission date gets no period, since there is no day to start it
    // from.
    if (admissao.isValid()) {
        db::Query primeiro(&d, &t);
        primeiro.setSql(QStringList{QStringLiteral("select first 1 data, hora"), QStringLiteral("from inter4"),
                                    QStringLiteral("where Inter4.codigoint = :C"), QStringLiteral("order by data asc, hora asc")});
        primeiro.setParam(QStringLiteral("C"), cps);
        primeiro.open();
        // No period, or one without a date, gives an invalid QDate. That differs from any real
        // day, so the test below then adds a period.
        const QDate inicio = primeiro.isEmpty() || primeiro.field(0)->isNull() ? QDate() : primeiro.field(0)->asDateTime().date();
        const QDate dia = admissao.toDateTime().date();
        // Only days are compared. With an admission on 10 March at 14:30 and a first period on 10
        // March at 16:00 nothing is added; with a first period on 12 March at 08:00 the new row
        // runs from 10 March 14:30 to 12 March 08:00.
        if (inicio != dia) {
            db::Query q(&d, &t);
            q.setSql(QStringList{QStringLiteral("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_MEDICOS, A_ALA, LEITO, DATAFIM, HORAFIM, CODIGO, DATAUSER1, DATAUSER2)"),
                                 QStringLiteral("VALUES (:C, :DATA, :HORA, :MEDICO, :ALA, :LEITO, :DATAFIM, :HORAFIM, :U, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)")});
            q.setParam(QStringLiteral("C"), cps);
            q.setParam(QStringLiteral("DATA"), dia);
            const QVariant hora = capaInterValor(claim, "A_HORA");
            q.setParam(QStringLiteral("HORA"), hora.isValid() ? QVariant(hora.toDateTime().time()) : QVariant());
            q.setParam(QStringLiteral("MEDICO"), capaInterValor(claim, "MEDRESP"));
            q.setParam(QStringLiteral("ALA"), capaInterValor(claim, "A_ALA"));
            q.setParam(QStringLiteral("LEITO"), capaInterValor(claim, "A_LEITO"));
            // Without a dated first period the end date and hour are passed as invalid values,
            // which leaves the new period open. The test also keeps field(1) from being read on an
            // empty result.
            const bool temPrimeiro = inicio.isValid();
            q.setParam(QStringLiteral("DATAFIM"), temPrimeiro ? QVariant(inicio) : QVariant());
            q.setParam(QStringLiteral("HORAFIM"),
                       temPrimeiro && !primeiro.field(1)->isNull() ? QVariant(primeiro.field(1)->asDateTime().time()) : QVariant());
            q.setParam(QStringLiteral("U"), usuario > 0 ? QVariant(usuario) : QVariant());
            q.execSQL();
            g.periodo = true;
        }
    }
    // Reached only when both inserts have run or were not needed, so the note and the period are
    // kept together.
    unidade.store();
    return g;
}

// Meant to run once per window: the box is not created twice, but each call adds another
// connection, and two connections would run the cover twice per click.
void Liga(TCad_CPS* janela)
{
    auto* botao = janela->controle<QPushButton>("BitBtn6");
    if (!botao) return;
    // If the button's parent has no grid layout the box is left out, yet the handler is still
    // connected and the cover goes to the preview.
    auto* grade = qobject_cast<QGridLayout*>(botao->parentWidget() ? botao->parentWidget()->layout() : nullptr);
    if (grade && !janela->controle<QCheckBox>("CheckBox5")) {
        auto* direto = new QCheckBox(QStringLiteral("Direto p/ Impressora"), botao->parentWidget());
        // capaInterDireto finds the box by this name; with another name the tick would have no
        // effect.
        direto->setObjectName(QStringLiteral("CheckBox5"));
        direto->setToolTip(QStringLiteral("Direto p/ Impressora"));
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        grade->getItemPosition(grade->indexOf(botao), &linha, &coluna, &linhas, &colunas);
        // rowCount() is the first row past the grid, so nothing is displaced: with rows 0 to 3 in
        // use and the button in column 2, the box lands in row 4, column 2.
        grade->addWidget(direto, grade->rowCount(), coluna);
    }
    // The window is the connection's context object, so the handler is dropped with it and the
    // captured pointer is not used after its end.
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { BitBtn6Click(janela); }));
}

void BitBtn18Click(TCad_CPS* janela)
{
    // The target has to be set before the call, because BitBtn6Click clears it when it finishes.
    // Without the panel the cover still runs, with no target set here.
    if (auto* painel = janela->findChild<TPainelProntuario*>()) painel->alvo(QStringLiteral("capainternamento.pdf"));
    BitBtn6Click(janela);
}

void BitBtn6Click(TCad_CPS* janela)
{
    // Declared ahead of the first return so that even a run without an attendance clears the
    // target.
    CapaInterAlvo alvo(janela);
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    const int chave = regra::inteiro(cps, "CODIGOCPS");
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // Brings the shared insurer query to this attendance's CONVENIO before the insurer type is
    // read; it may still stand on the insurer of another attendance.
    if (regra::inteiro(conv, "CONVENIO") != regra::inteiro(cps, "CONVENIO"))
        conv->locate(QStringLiteral("CONVENIO"), {regra::inteiro(cps, "CONVENIO")});
    const bool sus = TipoConvenioAtendimento() == 10;

    // The test on sus comes first, so the public system is not asked and its attendances never get
    // the note.
    const bool naoRegulamentado = !sus && ui::confirm(QStringLiteral("O Plano do paciente é do tipo PLANO NÃO REGULAMENTADO?"));
    Dados()->FixaPaciente(regra::tx(cps, "CODIGOPAC"));

    // The public system asks whether its admission wants the cover at all; its admission request follows.
    const bool capa = !sus || ui::confirm(QStringLiteral("Você gostaria gostaria de imprimir a capa de internamento?")) ||
                      ChaveInstalacao(QStringLiteral("CapaInternacaoSUSSempre"));
    // Every check before anything is written: a refusal leaves the
    // attendance as it was.
    if (capa && !capaInterEspecialidadeECid(cps)) return;
    if (sus && !capaInterSolicitante(janela)) return;

    // Called even when the cover was declined, so the bed period is still completed. The rows are
    // written before any printing: a print that fails afterwards leaves them in place, and a
    // reprint finds them.
    GravaCapa(*SGBD()->Fatura, *SGBD()->TransFatura, chave, naoRegulamentado, regrascadastro::usuarioLogado(*Dados()));
    if (naoRegulamentado) ui::information(QStringLiteral("Favor imprimir o termo de PLANO NÃO REGULAMENTADO e solicitar a assinatura do paciente"));

    if (capa) {
        auto* ficha = ui::dialogoProprio<TFicha_Inter>(janela);
        // The notice and the signature below are set only under a condition and have no else
        // branch, so they rely on this reset to be blank for the next patient.
        ficha->Limpa();
        if (naoRegulamentado) ficha->QRLabel50 = QStringLiteral("PLANO NÃO REGULAMENTADO");
        // Ward and bed come from what the window shows, not from the attendance row.
        ficha->w_Ala = capaInterTexto(janela, "w_Ala");
        ficha->w_Leito = capaInterTexto(janela, "w_Leito");
        ficha->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
        if (capaInterAssinatura(janela)) ficha->Assinatura = receita::assinatura(regra::inteiro(cps, "MEDRESP"));
        const QString dayHospital = regra::tx(cps, "DAYHOSPITAL");
        // Both "S" and "1" count as day hospital; an empty or other value does not.
        ficha->QRLabel46 = dayHospital == QLatin1String("S") || dayHospital == QLatin1String("1");

        if (janela->UnirRelatorio) {
            prontuariodocs::saida(janela, ficha->Documento());
        } else {
            // A named local, so that it lives while the document is built and sent out; an unnamed
            // temporary would be gone at the end of its own statement.
            const EmpresaConvenio empresa;
            const report::Document doc = ficha->Documento();
            // With the record's PDF target set the cover is written there.
            if (!janela->CaminhoPDF.isEmpty())
                prontuariodocs::saida(janela, doc);
            else
                capaInterMostra(janela, doc);
        }
    }
    // Comes after the cover's output and also runs when the cover was declined.
    if (sus) capaInterFormulariosSUS(janela);
}

// Follows the cover's path with its writes, plan question and SUS request left out. The insurer is
// positioned first because the public-system test depends on the insurer type, and that test
// returns without a message.
void FichaAmbulatorioCirurgico(TCad_CPS* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    if (regra::inteiro(conv, "CONVENIO") != regra::inteiro(cps, "CONVENIO"))
        conv->locate(QStringLiteral("CONVENIO"), {regra::inteiro(cps, "CONVENIO")});
    // The public system has its own admission papers.
    if (TipoConvenioAtendimento() == 10) return;
    if (!capaInterEspecialidadeECid(cps)) return;
    Dados()->FixaPaciente(regra::tx(cps, "CODIGOPAC"));
    // The cover's sheet without the plan's notice; nothing is written.
    auto* ficha = ui::dialogoProprio<TFicha_Inter>(janela);
    ficha->Limpa();
    ficha->w_Ala = capaInterTexto(janela, "w_Ala");
    ficha->w_Leito = capaInterTexto(janela, "w_Leito");
    ficha->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
    if (capaInterAssinatura(janela)) ficha->Assinatura = receita::assinatura(regra::inteiro(cps, "MEDRESP"));
    const QString dayHospital = regra::tx(cps, "DAYHOSPITAL");
    ficha->QRLabel46 = dayHospital == QLatin1String("S") || dayHospital == QLatin1String("1");
    const EmpresaConvenio empresa;
    // Goes straight to the window's display routine; the "Direto p/ Impressora" box is not read
    // here.
    prontuariocps::Mostra(janela, ficha->Documento());
}

namespace {

// A 10-character SUS code as it is printed, "99.99.99.999-9".
QString capaInterMascaraSUS(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() != 10) return c;
    return c.left(2) + QLatin1Char('.') + c.mid(2, 2) + QLatin1Char('.') + c.mid(4, 2) + QLatin1Char('.') + c.mid(6, 3) + QLatin1Char('-') +
           c.mid(9, 1);
}

}  // namespace

void LaudoAIH1Click(TCad_CPS* j)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    const EmpresaConvenio empresa;
    // The second model prints by itself and ends the request here, before any of the fields below
    // are filled.
    if (capaInterLaudoModelo2(j)) return;
    auto* laudo = ui::dialogoProprio<TFicha_InterSUSpe>(j);
    // The request as the attendance row keeps it.
    laudo->usaVinculos = true;
    // These three columns hold RTF, so they are turned into plain text before going on the form.
    laudo->vSinais = core::TextoDoRTF(regra::tx(c, "AIH20"), false).trimmed();
    laudo->vCondicoes = core::TextoDoRTF(regra::tx(c, "AIH21"), false).trimmed();
    laudo->vResultados = core::TextoDoRTF(regra::tx(c, "AIH22"), false).trimmed();
    laudo->vCidPrincipal = regra::tx(c, "A_CID");
    laudo->vCidSecundario = regra::tx(c, "CID1");
    // A NULL date leaves the field blank; a filled one prints with the day first, as in
    // 05/03/2024.
    laudo->vDataSolicitacao = regra::nulo(c, "SOLDATA") ? QString() : regra::data(c, "SOLDATA").date().toString(QStringLiteral("dd/MM/yyyy"));
    laudo->vDataInternacao = regra::nulo(c, "A_DATAFAT") ? QString() : regra::data(c, "A_DATAFAT").date().toString(QStringLiteral("dd/MM/yyyy"));
    laudo->TipoGuia.clear();
    laudo->MostraCampo = false;
    laudo->MostraDatas = true;
    if (LeParametro(QStringLiteral("CodigoProcSolAIH")).trimmed() == QLatin1String("S")) {
        laudo->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
        laudo->MostraDatas = ui::confirm(QStringLiteral("Preencher Datas/Horas?"));
    }
    // Cleared even when the procedure is to be shown, because the lookup below fills them only if
    // it finds the service.
    laudo->Procedimento.clear();
    laudo->w_CodAMB10.clear();
    const QString principal = regra::tx(c, "PRINCIPAL").trimmed();
    if (laudo->MostraCampo && !principal.isEmpty()) {
        const QString grupo = regra::tx(c, "GRUPOSUS").trimmed();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE GRUPOSUS = :GRUPO AND A_CODAMB = :CODIGO"));
        q.setParam(QStringLiteral("GRUPO"), grupo);
        q.setParam(QStringLiteral("CODIGO"), principal);
        q.cutLongTextParams = true;
        q.open();
        // If the group and code match no service, both fields stay blank and the account's other
        // acts are not listed either.
        if (!q.isEmpty()) {
            laudo->w_CodAMB10 = capaInterMascaraSUS(grupo + principal);
            laudo->Procedimento = regra::tx(&q, "A_NOME").trimmed();
            // The account's other surgical acts of the main surgeon follow.
            db::Query itens(SGBD()->Fatura, SGBD()->TransFatura);
            // The inner join drops account items whose service is not registered, and INDICE fixes
            // the order in which they print.
            itens.setSql(QStringList{QStringLiteral("SELECT C.GRUPOSUS, C.CODIGOAMB, S.A_NOME FROM CPS2 C"),
                                     QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = C.CODIGOSERV)"),
                                     QStringLiteral("WHERE C.CODIGOCPS2 = :CODIGOCPS AND S.A_TIPO = 'C' AND C.GRAUPARTICIPACAO = '00'"),
                                     QStringLiteral("ORDER BY C.INDICE")});
            itens.setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(c, "CODIGOCPS"));
            itens.open();
            for (; !itens.eof(); itens.next()) {
                // Codes and names grow in step, so the third code belongs to the third name. The
                // leading comma is right because the principal procedure is already in both
                // strings.
                laudo->w_CodAMB10 += QStringLiteral(", ") + capaInterMascaraSUS(regra::tx(&itens, "GRUPOSUS").trimmed() + regra::tx(&itens, "CODIGOAMB").trimmed());
                laudo->Procedimento += QStringLiteral(", ") + regra::tx(&itens, "A_NOME").trimmed();
            }
        }
    }
    capaInterMostra(j, laudo->Documento());
}

// "Laudo Sol./Aut. Mudança Procedimento.": the change-of-procedure request
// and its continuation sheet, under the insurer's company.
void LaudoMudanca1Click(TCad_CPS* j)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    // Stays in scope for both sheets, so the request and its continuation are built under the same
    // company.
    const EmpresaConvenio empresa;
    const bool pergunta = LeParametro(QStringLiteral("CodigoProcSolAIH")).trimmed() == QLatin1String("S");
    auto* folha = ui::dialogoProprio<TFicha_InterSUSLaudo>(j);
    folha->PreencheMudanca(regra::tx(c, "CID1"), regra::tx(c, "SOLICITADO1"), regra::tx(c, "MUDANCACODIGO"));
    folha->MostraCampo = false;
    if (pergunta) {
        folha->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
        folha->MostraData = ui::confirm(QStringLiteral("Preencher Datas/Horas?"));
    }
    // The request is sent out before the continuation is built, making two separate outputs;
    // RelatoriosSUS joins the same two into one document.
    capaInterMostra(j, folha->Documento());
    auto* continuacao = ui::dialogoProprio<TFicha_InterSUSLaudo1>(j);
    continuacao->MostraData = pergunta;
    capaInterMostra(j, continuacao->Documento());
}

// Asks nothing and shows nothing. Unlike LaudoMudanca1Click it does not fix the patient or create
// an EmpresaConvenio, so that context is left to the caller.
report::Document RelatoriosSUS(TCad_CPS* j)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    auto* folha = ui::dialogoProprio<TFicha_InterSUSLaudo>(j);
    folha->PreencheMudanca(regra::tx(c, "CID1"), regra::tx(c, "SOLICITADO1"), regra::tx(c, "MUDANCACODIGO"));
    folha->Papel = QString();
    auto* continuacao = ui::dialogoProprio<TFicha_InterSUSLaudo1>(j);
    continuacao->Papel = QString();
    report::Document doc = folha->Documento();
    // Appending keeps the request's pages ahead of the continuation's.
    doc.append(continuacao->Documento());
    return doc;
}

}  // namespace capainter

