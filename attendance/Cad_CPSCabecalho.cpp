// Header entry of the attendance window (patient and insurer exits), the
// delete behind its guards, the cancel, and the jump to a listed attendance.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/EscRevisao.h"
#include "attendance/EstadoCPS.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

// True when the statement finds a row for the attendance (its one parameter).
bool cadCpsExiste(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariant& valor)
{
    // The statement has to name its parameter VALOR. The query runs in the caller's transaction,
    // so the check also sees changes that transaction has made and not yet committed.
    db::Query q(banco, tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("VALOR"), valor);
    q.open();
    return !q.isEmpty();
}

int cadCpsExecuta(db::Transaction* tr, const QString& sql, const QVariantMap& params)
{
    // Runs against the Fatura database whatever the statement. The map's keys must be the
    // statement's parameter names without the colon.
    db::Query q(SGBD()->Fatura, tr);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    return q.execSQL();
}

// Names the deleting user (or no one) for the rest of the transaction.
void cadCpsUsuarioExclusao(db::Transaction* tr, const QVariant& usuario)
{
    db::Query q(SGBD()->Fatura, tr);
    q.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'TAV_USUARIO', :USUARIO) FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("USUARIO"), usuario);
    // A select calls its functions only as rows are read, so the query has to be opened for the
    // user to be set. RDB$DATABASE holds one row, which makes it a single call; nothing is read
    // from the result.
    q.open();
    q.close();
}

// Deletes the attendance the header stands on, with everything that hangs on
// it, as one unit: the reason and the deleting user go on the row (the
// database keeps the deleted row with them), the admission's beds are freed,
// its bed periods, account parts and their lines go, and so do the items of
// the outpatient account. The header's own delete rules run first; any
// refusal or failure leaves the attendance exactly as it was.
void cadCpsExclui(db::DataSet* c, const QString& motivo, int usuario)
{
    db::Transaction* tr = SGBD()->TransFatura;
    // Each statement below takes the attendance under the parameter name CPS, so this one map
    // serves them all, and the reason's update extends a copy of it.
    const QVariantMap cps{{QStringLiteral("CPS"), regra::campo(c, "CODIGOCPS")->asLargeInt()}};
    // What earlier steps stored is theirs; only these statements go together.
    tr->commitRetaining();
    // The commit just above is the point a rollback returns to: a failure from here on undoes
    // these statements and nothing the user stored before.
    try {
        cadCpsUsuarioExclusao(tr, QString::number(usuario));
        QVariantMap motivoUsuario = cps;
        motivoUsuario.insert(QStringLiteral("MOTIVO"), motivo);
        motivoUsuario.insert(QStringLiteral("USUARIO"), usuario);
        // The reason and the user have to be on the row before it is removed; after the delete
        // there is no row left to carry them.
        cadCpsExecuta(tr, QStringLiteral("UPDATE CPS1 SET MOTIVOEXCLUSAO = :MOTIVO, A_CODIGO1 = :USUARIO WHERE CODIGOCPS = :CPS"),
                      motivoUsuario);
        // The header's rules (invoice batch, insurer lock, finished
        // appointment, prescriptions) and the delete itself.
        c->remove();
        // These run only once the header's delete has been accepted, because a refusal leaves by
        // exception before the first of them. For an attendance without beds or admission rows the
        // matching statements simply touch nothing.
        for (const char* sql : {"UPDATE LEITOS SET CODIGOINT = 0 WHERE CODIGOINT = :CPS", "DELETE FROM INTER4 WHERE CODIGOINT = :CPS",
                                "DELETE FROM INTER3 WHERE CODIGOINT = :CPS", "DELETE FROM INTER32 WHERE CODIGOINT = :CPS",
                                "DELETE FROM INTER2 WHERE CODIGOINT = :CPS", "DELETE FROM CPS2 WHERE CODIGOCPS2 = :CPS",
                                "DELETE FROM CPS3 WHERE CODIGOCPS = :CPS"})
            cadCpsExecuta(tr, QLatin1String(sql), cps);
        // A retaining commit keeps the transaction's context alive, so the user is cleared by
        // hand. Otherwise later deletes in the same transaction would still carry this user's
        // name.
        cadCpsUsuarioExclusao(tr, QVariant());
        tr->commitRetaining();
    } catch (...) {
        // The clean-up has a handler of its own so that a second failure is logged and goes no
        // further. The caller then gets the error that stopped the delete, not the one from the
        // rollback.
        try {
            cadCpsUsuarioExclusao(tr, QVariant());
            tr->rollbackRetaining();
        } catch (...) {
            os::logSwallowed("TCad_CPS cadCpsExclui rollback");
        }
        throw;
    }
}

}  // namespace

// Goes through the patient's consequences in order: the bed check on insertion or the change lock
// on edit, then the card number, then the earlier attendances. Each stage can end the method, so a
// new step has to go after the tests it depends on.
void TCad_CPS::w_PacienteExit()
{
    db::DataSet* c = cps1();
    if (!c->active()) return;
    const QString paciente = cps("CODIGOPAC");
    if (inserindo()) {
        // An admission for a patient who already occupies a bed: offer that admission.
        if (tipo() > 2 && !paciente.isEmpty()) {
            // The query may still be open from an earlier patient, so it is closed and each of its
            // parameters set again before it opens. The three ranges all run from 1 to 1000; the
            // patient's code is what picks the person.
            db::Query* q = ConsultaPacInternado;
            q->close();
            q->setParam(QStringLiteral("convenioinicio"), 1);
            q->setParam(QStringLiteral("conveniofim"), 1000);
            q->setParam(QStringLiteral("alainicio"), 1);
            q->setParam(QStringLiteral("alafim"), 1000);
            q->setParam(QStringLiteral("perminicio"), 1);
            q->setParam(QStringLiteral("permfim"), 1000);
            q->setParam(QStringLiteral("CodigoPAC"), paciente.toInt());
            q->open();
            if (!q->isEmpty()) {
                // The admission's number is copied before the query closes, since the row can't be
                // read afterwards and the number is needed for both the question and the filter.
                const qint64 internacao = regra::campo(q, "CODIGOCPS")->asLargeInt();
                q->close();
                if (ui::confirm(QStringLiteral("Paciente Já Está Internado \rCPS: %1\rDeseja ir para a CPS ").arg(internacao))) {
                    // The new record is cancelled before the form moves to the existing admission,
                    // and the return keeps the later steps off a record that is gone. A user who
                    // declines goes on with the insertion.
                    c->cancel();
                    filtraCPS1(QStringLiteral("WHERE CODIGOCPS = %1").arg(internacao));
                    return;
                }
            }
        }
        if (!paciente.isEmpty()) ValidaLancMarcEmg();
    } else if (editando()) {
        // The change is refused only when the general parameter is S and the user's own reads N.
        // With S and S, or with anything but S in the general one, the edit goes on.
        if (LeParametro(QStringLiteral("TrocaPacAtendimento")) == QLatin1String("S") &&
            LeParametroUsuario(QStringLiteral("TrocaPacAtendimento"), QStringLiteral("N")) == QLatin1String("N")) {
            ui::information(QStringLiteral("Não é possivel modificar o Atendimento (Paciente). Parametro: TrocaPacAtendimento"));
            // Cancelling drops the whole edit, so other unsaved changes to the attendance go
            // together with the patient.
            c->cancel();
            db::abort();
        }
    }
    if (paciente.isEmpty() || navegando()) return;
    // The patient's card number when the attendance has none.
    Dados()->FixaPaciente(paciente);
    // The number is read after FixaPaciente has been given this patient. It is filled in on
    // insertion only and never over a number already there, so an edited attendance keeps its own.
    const QString matricula = regra::txAberto(DadosPacientes()->Paciente, "MATRICULA").trimmed();
    if (inserindo() && cps("MATRICULA").isEmpty() && !matricula.isEmpty()) regra::poe(c, "MATRICULA", matricula);
    // Earlier attendances inside the insurer's revision period.
    if (!EstadoCPS::RevisaoPendente) return;
    // The insurer has to be stood on before its kind is asked. Kinds 8 and 10 skip the search, and
    // so does a CODIGOPLA of 3 or more; an empty one converts to 0 and goes on.
    posicionaConvenio();
    const int kind = tipoConvenio();
    if (kind == 8 || kind == 10 || cps("CODIGOPLA").toInt() >= 3) return;
    // The window is looked up by name among the form's children and created when none is found.
    // The form is its parent and therefore deletes it.
    TEscRevisao* revisao = findChild<TEscRevisao*>(QStringLiteral("TEscRevisao"));
    if (!revisao) revisao = new TEscRevisao(this);
    db::Query* arq = revisao->ArqRevisao;
    arq->close();
    arq->setSql(QStringList{QStringLiteral("SELECT * from CONSULTAREVISAO(:CODIGOCPS, :CONVENIO, :DATA, :MEDRESP)"),
                            QStringLiteral("WHERE A_DATAFAT <= :DATA1 AND A_DATAFAT<>CURRENT_DATE"), QStringLiteral("ORDER BY A_DATAFAT")});
    revisao->vemdaonde = QStringLiteral("CPS");
    const QDate dia = regra::data(c, "A_DATAFAT").date();
    // The procedure's first parameter is called CODIGOCPS, but what it receives here is the
    // patient's code, not the attendance's.
    arq->setParam(QStringLiteral("CODIGOCPS"), paciente.toInt());
    arq->setParam(QStringLiteral("CONVENIO"), cps("CONVENIO").toInt());
    arq->setParam(QStringLiteral("DATA"), dia.isValid() ? dia : QDate::currentDate());
    arq->setParam(QStringLiteral("MEDRESP"), 0);
    // The limit is the last second of the day: a row stored at 15:30 on the attendance's own day
    // still passes, where midnight would have cut it off. Without a valid date both limits fall
    // back to today.
    arq->setParam(QStringLiteral("DATA1"), QDateTime(dia.isValid() ? dia : QDate::currentDate(), QTime(23, 59, 59)));
    arq->open();
    if (arq->isEmpty()) return;
    // The flag is cleared only when there is something to show, so an empty result leaves the
    // search pending for the next exit. Clearing it before the window opens keeps an exit raised
    // meanwhile from searching again.
    EstadoCPS::RevisaoPendente = false;
    if (mostraRevisao)
        mostraRevisao(revisao);
    else
        revisao->exec();
}

// Adapts the header to the insurer in two passes: first a common state that makes the controls
// visible again, then the branch of the insurer's kind, which hides or adds its own. The order
// matters because the same form goes from one insurer to the next.
void TCad_CPS::w_ConvenioExit()
{
    db::DataSet* c = cps1();
    if (!c->active() || cps("CONVENIO").isEmpty()) return;
    posicionaConvenio();
    const int kind = tipoConvenio();
    const int t = tipo();
    const bool sus = kind == 10;
    // These flags work the other way round from their names: "1" hides the control, and any other
    // value, empty included, shows it.
    m_ui->w_Plano->setVisible(convenioCampo("MOSTRAPLANO") != QLatin1String("1"));
    m_ui->Label63->setVisible(convenioCampo("MOSTRAPLANO") != QLatin1String("1"));
    m_ui->w_Produto->setVisible(convenioCampo("MOSTRAPRODUTO") != QLatin1String("1"));
    // The label serves two controls, so it stays while either w_Produto or w_ProdutoPSF shows.
    m_ui->Label34->setVisible(convenioCampo("MOSTRAPRODUTO") != QLatin1String("1") || m_ui->w_ProdutoPSF->isVisible());
    m_ui->Label83->setText(QStringLiteral("Protocolo"));
    // An earlier insurer of kind 10 or 13 may have hidden these. Without this reset they would
    // stay hidden for an insurer of kind 99, whose branch changes a caption and nothing else.
    for (const char* n : {"DBEdit22", "Label79", "Label26", "w_DataAutoriza", "SpeedButton55", "Label30", "w_ValidadeGuia", "SpeedButton3",
                          "DBEdit27", "Label98", "webServiceAutorizacao", "webserviceCancela"})
        mostra(n, true);
    mostra("w_MordadordeRua", false);
    mostra("BotaoBuscarAIH", false);
    const char* const autorizacao[] = {"Label22", "w_Autorizacao", "SpeedButton59", "Label26", "w_DataAutoriza", "SpeedButton55", "DBEdit22", "Label79"};
    const char* const auditoriaRel[] = {"x_Rat", "w_Rat", "x_Rat1", "w_Rat1", "w_DataRat", "x_DataRat"};
    if (kind == 99) {
        m_ui->Label7->setText(QStringLiteral("ASO"));
    } else if (kind == 13) {
        for (const char* n : autorizacao) mostra(n, false);
        for (const char* n : auditoriaRel) mostra(n, false);
        for (const char* n : {"webServiceAutorizacao", "webserviceCancela", "DBEdit27", "Label98", "Label30", "w_ValidadeGuia", "SpeedButton3", "SpeedButtonGuia"})
            mostra(n, false);
        mostra("Orcamento", true);
        mostra("SpeedButton13", true);
        m_ui->Label7->setText(QStringLiteral("NF"));
    } else if (sus) {
        for (const char* n : autorizacao) mostra(n, false);
        for (const char* n : auditoriaRel) mostra(n, false);
        for (const char* n : {"webServiceAutorizacao", "webserviceCancela", "DBEdit27", "Label98", "SpeedButtonGuia"}) mostra(n, false);
        for (const char* n : {"BotaoBuscarAIH", "w_MordadordeRua", "w_corrigiresp", "MudaTratamento", "FichaApac", "SpeedButton13"}) mostra(n, true);
        m_ui->Label83->setText(QStringLiteral("SisReg"));
    } else {
        for (const char* n : autorizacao) mostra(n, true);
        for (const char* n : auditoriaRel) mostra(n, false);
        m_ui->Label7->setText(QStringLiteral("Guia"));
        // Either the insurer's flag or a company of type 3 hides both guide buttons. When neither
        // applies, an attendance of type 2 gets SpeedButton13 alone, while types 3 and 9 get
        // SpeedButtonGuia as well.
        const bool guiaOculta = convenioCampo("MOSTRAGUIA") == QLatin1String("1") ||
                                regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("3");
        mostra("SpeedButton13", !guiaOculta);
        mostra("SpeedButtonGuia", !guiaOculta && (t == 3 || t == 9));
    }
    m_ui->GroupBox1->setVisible(convenioCampo("MOSTRAMEDSOL") != QLatin1String("1"));
    MudaCorObrigatorio();
    // An empty default converts to 0 and sets nobody. On insertion the default replaces whatever
    // MEDRESP held; an attendance being edited keeps its doctor.
    const int medico = convenioCampo("MEDICOPADRAO").toInt();
    if (medico > 0 && inserindo()) regra::poe(c, "MEDRESP", medico);
    if (convenioCampo("A_NOME") == QLatin1String("SUS") || sus) GrupoSUS1Click();
    m_ui->w_grupoSUS->setVisible(sus);
    tipoPlanserv();
    // The type typed before the insurer is checked against it now.
    TipoComConvenio();
}

// All the refusals come before the question and before anything is written: the row's own fields
// first, then the lookups in the billing and financial databases. A new guard belongs among them,
// ahead of the confirmation.
void TCad_CPS::ExcluirClick()
{
    MudaCorObrigatorio();
    ExigeDireito(Direito::Excluir);
    db::DataSet* c = cps1();
    if (!c->active()) return;
    // With no row there is no field to read, so the lookups run with code 0; the empty dataset
    // ends the click further down, before the question.
    const QVariant codigo = c->isEmpty() ? QVariant(0) : QVariant(regra::campo(c, "CODIGOCPS")->asLargeInt());
    // The calls to this have no return after them: they count on db::abort not coming back.
    const auto recusa = [](const QString& texto) {
        ui::information(texto);
        db::abort();
    };
    if (SituacaoBloqueada && cps("A_SITUACAO") == QLatin1String("3")) recusa(QStringLiteral("C.P.S. Bloqueado!\rContacte com o Faturamento"));
    if (!cps("ATENDIMENTO").isEmpty() || !cps("DIAGNOSTICO").isEmpty())
        recusa(QStringLiteral("IMPOSSIVEL EXCLUIR ATENDIMENTO\rProfissional já iniciou atendimento escrito.\rCaso o Atendimento não seja mais "
                              "cobrado favor colocar como perda"));
    db::Database* banco = SGBD()->Fatura;
    db::Transaction* tr = SGBD()->TransFatura;
    if (cadCpsExiste(banco, tr, QStringLiteral("SELECT CODIGOCPS from CPSIMPRESSO WHERE CODIGOCPS = :VALOR"), codigo))
        recusa(QStringLiteral("IMPOSSIVEL EXCLUIR ATENDIMENTO\rExistem impresso feitos pelo Profissional, tal como receitas,\rlaudos, etc. Caso o "
                              "Atendimento não seja mais cobrado favor colocar como perda"));
    // The financial check is left out when the installation's switch says so or when there is no
    // financial database to ask.
    if (!ChaveInstalacao(QStringLiteral("ExcluirSemChecarFinanceiro")) && SGBD()->Financeiro) {
        db::Query q(SGBD()->Financeiro, SGBD()->TransFinanceiro);
        q.setSql(QStringLiteral("SELECT NUMEROCPR from CPR1 WHERE DOCUMENTO = :VALOR"));
        // Receivables point to an attendance by text, the prefix CPS followed by its number:
        // attendance 4512 is searched as "CPS4512".
        q.setParam(QStringLiteral("VALOR"), QStringLiteral("CPS") + codigo.toString());
        q.open();
        if (!q.isEmpty())
            recusa(QStringLiteral("IMPOSSIVEL EXCLUIR ATENDIMENTO EXPORTADO PARA O FINANCEIRO\rExistem Contas a Receber nº %1 vinculado a este atendimento")
                       .arg(regra::tx(&q, "NUMEROCPR").trimmed()));
    }
    if (cadCpsExiste(banco, tr, QStringLiteral("SELECT CODIGOCPS6 from CPS6 WHERE CODIGOCPS6 = :VALOR"), codigo))
        recusa(QStringLiteral("IMPOSSIVEL EXCLUIR ATENDIMENTO\rExistem impresso feitos pelo Profissional, solicitação,\rCaso o Atendimento não seja mais "
                              "cobrado favor colocar como perda"));
    if (cadCpsExiste(banco, tr, QStringLiteral("SELECT CODIGOCPS from NOTAMED WHERE CODIGOCPS = :VALOR"), codigo))
        recusa(QStringLiteral("IMPOSSIVEL EXCLUIR ATENDIMENTO\rExiste Prescrição para este atendimento\rCaso o Atendimento não seja mais cobrado favor "
                              "colocar como perda"));
    if (c->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    const std::optional<QString> motivo = ui::inputBox(QStringLiteral("Exclusão CPS"), QStringLiteral("Motivo"));
    // A cancelled box and a reason made of blanks both end up empty here and are refused alike.
    // Only trailing blanks are cut; leading ones stay in the text.
    QString texto = motivo.value_or(QString());
    while (!texto.isEmpty() && texto.back().isSpace()) texto.chop(1);
    if (texto.isEmpty()) {
        ui::error(QStringLiteral("Não é possível excluir a guia sem um motivo"));
        db::abort();
    }
    bool excluiu = false;
    // The key is kept aside because after a failed delete the dataset may no longer stand on this
    // row, and then only the key can find it again.
    const QVariant chave = regra::campo(c, "CODIGOCPS")->value();
    // The controls stay still while rows come and go. Both the failure path and the normal one
    // have to enable them again, or the form would stop following its data.
    c->disableControls();
    try {
        // No more than the first 200 characters of the reason are stored.
        cadCpsExclui(c, texto.left(200), regrascadastro::usuarioLogado(*Dados()));
        excluiu = true;
    } catch (...) {
        c->enableControls();
        // The delete was undone, but the dataset may already have let the
        // row go: read it again and stand on it.
        if (c->active() && !c->isEmpty() && regra::campo(c, "CODIGOCPS")->value() == chave) {
            c->refresh();
        } else if (c->active()) {
            // Reached when the dataset is empty or stands on another row. Refreshing would then
            // reread the wrong row, so the whole set is read again and searched by key.
            c->close();
            c->open();
            c->locate(QStringLiteral("CODIGOCPS"), {chave});
        }
        throw;
    }
    c->enableControls();
    if (c->active() && !c->isEmpty()) c->refresh();
    if (excluiu) Navega(4);
}

void TCad_CPS::NaoConfirmarClick()
{
    TGravaCPS::PosicionaUsuario();
    // The access check is called only when the open program row isn't already the one for this
    // window; PosicionaUsuario has to run before that row is looked at.
    if (DadosUsuarios()->Programa && DadosUsuarios()->Programa->active() && regra::tx(DadosUsuarios()->Programa, "PROGRAMA").trimmed() != QStringLiteral("Atendimentos Convênios"))
        ChecaAcessoPrograma(QStringLiteral("Atendimentos Convênios"), 2, 0, -1, QStringLiteral("F"));
    // With the focus in either of these grids the header isn't cancelled at all, and the click
    // only repaints the mandatory fields.
    if (!m_ui->DBGridInter3->hasFocus() && !m_ui->DBGrid32->hasFocus()) {
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Buttons::YesNo) != ui::Answer::No) {
            Arquivos::OrigemAtendimento = QStringLiteral("CPS");
            db::DataSet* c = cps1();
            // The state is taken before the cancel, which changes it. An insertion has no stored
            // row to return to, so it navigates and resets the photo; an edited or merely viewed
            // attendance is read again.
            const db::State antes = c->state();
            if (antes == db::State::Edit || antes == db::State::Insert) c->cancel();
            if (antes == db::State::Insert) {
                Navega(4);
                Foto->setParam(QStringLiteral("TIPO"), QStringLiteral("paciente0"));
                CarregaFotoPaciente(m_ui->Foto1);
            } else if (c->active() && !c->isEmpty()) {
                c->refresh();
            }
        }
    }
    MudaCorObrigatorio();
}

void TCad_CPS::DbAltGrid1DblClick()
{
    TDados* d = Dados();
    db::Query* p = DadosAtendimento()->CPSPesquisa;
    if (!p || !p->active() || p->isEmpty()) return;
    filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS=%1").arg(regra::campo(p, "CODIGOCPS")->asLargeInt()));
    // Asked after the filter, so it concerns the attendance just reached. For kind 10 with
    // CODIGOPLA 7 the form works with CPS3, and CPS2 is closed.
    if (tipoConvenio() == 10 && cps("CODIGOPLA") == QLatin1String("7")) {
        DadosConta()->CPS2->close();
        if (!DadosConta()->CPS3->active()) DadosConta()->CPS3->open();
    }
    // With the box ticked the jump also writes: the attendance's CODIGO becomes the logged user
    // and is saved at once. The test for an empty set covers a listed attendance that the filter
    // no longer finds.
    if (m_ui->cbApropriar->isChecked() && !cps1()->isEmpty()) {
        cps1()->edit();
        regra::poe(cps1(), "CODIGO", regrascadastro::usuarioLogado(*d));
        cps1()->post();
    }
}
