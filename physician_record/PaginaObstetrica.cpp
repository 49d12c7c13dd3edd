/*
 * Edits two records side by side: the attendance, reached through the data source given to
 * ligaAtendimento, and its CPSParto row, held by the DadosCPSMED module. abre loads that row or
 * appends a blank one, and grava posts it, or cancels the blank one if nobody touched it. The
 * lookups for diagnosis, procedure and ready phrases write to the attendance instead, which grava
 * does not post. ligaAtendimento has to come before abre, because without an attendance abre does
 * nothing.
 */
#include "physician_record/PaginaObstetrica.h"

#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ConsultaFrases2.h"
#include "clinical_documents/DadosCPSMED.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaProc.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "ui_PaginaObstetrica.h"

namespace {

// The guide values an earlier attendance with the same diagnosis may give.
const char* const paginaObstValoresANS[] = {"TIPODOENCA", "INDICAACIDENTE", "TEMPODOENCA", "TEMPODOENCAUND"};

// Null when no source is linked; the callers test for that before they use the result.
db::DataSet* paginaObstEditavel(db::DataSource* fonte)
{
    return fonte ? fonte->editable() : nullptr;
}

// Only a browsed row is switched to editing. One already in insert or edit state is left alone, so
// changes under way go on undisturbed.
void paginaObstEdita(db::DataSet* ds)
{
    if (ds && ds->active() && !ds->isEmpty() && ds->state() == db::State::Browse) ds->edit();
}

}  // namespace

TPaginaObstetrica::TPaginaObstetrica(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaObstetrica>())
{
    m_ui->setupUi(this);
    // The requested procedure: ten digits typed in its pattern, stored without the separators.
    m_ui->DBEditSolicitado->setEditMask(QStringLiteral("99.99.99.999-9;0;_"));
    // Without the module the two groups stay unbound, and abre, grava and limpaData do nothing.
    if (TDadosCPSMED* m = DadosCPSMED()) {
        LigaControlesRegistro(m_ui->GrupoGestacao, m->xCPSParto);
        LigaControlesRegistro(m_ui->GrupoConduta, m->xCPSParto);
        // Tells a row the user changed from one merely opened. Values set while abre appends the
        // row are not counted, since m_iniciando is true then.
        connect(m->xCPSParto, &db::DataSource::fieldChanged, this, [this] {
            if (!m_iniciando) m_tocado = true;
        });
    }
    // Both widgets are watched for F1, and DBEdit108 for mouse clicks too; eventFilter handles
    // them.
    m_ui->DBEdit108->installEventFilter(this);
    m_ui->DBRichEdit37->installEventFilter(this);
    connect(m_ui->SBPrincipal, &QPushButton::clicked, this, ui::guarded([this] { SBPrincipalClick(); }));
    connect(m_ui->ButaoCid, &QPushButton::clicked, this, ui::guarded([this] { DBEdit108KeyDown(); }));
    connect(m_ui->SB_PesqCidProc, &QPushButton::clicked, this, ui::guarded([this] { SB_PesqCidProcClick(); }));
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton3Click(); }));
    connect(m_ui->SpeedButtonLimpaDPP, &QPushButton::clicked, this, ui::guarded([this] { limpaData("DPP"); }));
    connect(m_ui->SpeedButton53, &QPushButton::clicked, this, ui::guarded([this] { limpaData("DPPUSG"); }));
    connect(m_ui->SpeedButton54, &QPushButton::clicked, this, ui::guarded([this] { limpaData("DUM"); }));
    connect(m_ui->SpeedButton38, &QPushButton::clicked, this, ui::guarded([this] { limpaData("ULTIMA_MENSTRUACAO"); }));
}

TPaginaObstetrica::~TPaginaObstetrica() = default;

void TPaginaObstetrica::ligaAtendimento(db::DataSource* fonte)
{
    m_atendimento = fonte;
    if (fonte) {
        LigaControlesRegistro(m_ui->GrupoAtendimentoObst, fonte);
        // The source belongs to someone else and may go first; clearing the pointer makes the
        // later handlers stop at their null test.
        connect(fonte, &QObject::destroyed, this, [this] { m_atendimento = nullptr; });
    }
}

// Gives 0 when there is no open attendance row, which abre takes as nothing to load.
double TPaginaObstetrica::atendimento() const
{
    db::Query* a = m_atendimento ? m_atendimento->dataSet() : nullptr;
    if (!a || !a->active() || a->isEmpty()) return 0;
    return regra::num(a, "CODIGOCPS");
}

void TPaginaObstetrica::abre()
{
    TDadosCPSMED* m = DadosCPSMED();
    if (!m || atendimento() <= 0) return;
    m->abre(atendimento());
    // An attendance that already has its row keeps it; only a missing one is appended.
    if (!m->CPSParto->isEmpty()) return;
    m_iniciando = true;
    m_tocado = false;
    // The flag must fall even when append fails. Left at true, it would hide every later change
    // from m_tocado, and grava would then cancel a new row with the user's data in it.
    try {
        m->CPSParto->append();
    } catch (...) {
        m_iniciando = false;
        throw;
    }
    m_iniciando = false;
}

// Returns true only when a row was really posted; an untouched new row, a browsed one or a closed
// set gives false. An error from post goes on to the caller.
bool TPaginaObstetrica::grava()
{
    // Text still in a control is written to its field first. This has to precede the test below,
    // because such a write can be the very change that sets m_tocado.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    TDadosCPSMED* m = DadosCPSMED();
    if (!m || !m->CPSParto->active()) return false;
    db::DataSet* p = m->CPSParto;
    // The blank row from abre is dropped, so just looking at the page stores nothing.
    if (p->state() == db::State::Insert && !m_tocado) {
        p->cancel();
        return false;
    }
    if (p->state() == db::State::Browse) return false;
    p->post();
    return true;
}

void TPaginaObstetrica::fecha()
{
    grava();
}

void TPaginaObstetrica::SpeedButton3Click()
{
    db::DataSet* c = paginaObstEditavel(m_atendimento);
    if (!c || !c->active() || c->isEmpty()) return;
    QString cid;
    if (escolheCidPaciente) cid = escolheCidPaciente();
    else {
        // Created once and shown again for each search.
        auto* lista = ui::dialogoProprio<TListaCIDPac>(this);
        if (lista->exec() != QDialog::Accepted) return;
        cid = lista->cid();
    }
    paginaObstEdita(c);
    regra::poe(c, "A_CID", cid);
    // One blank value among the four is enough to offer the import: with three filled in and
    // TEMPODOENCA empty, the question is still asked.
    bool falta = false;
    for (const char* v : paginaObstValoresANS)
        if (regra::tx(c, v).trimmed().isEmpty()) falta = true;
    if (!falta) return;
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    // Looks for the same patient and diagnosis in another attendance, excluding the current one.
    // Of those with a tipodoenca, the descending order and "first 1" take the one with the latest
    // a_datafat.
    db::Query q(c->database(), c->transaction());
    q.setSql(QStringList{QStringLiteral("select first 1 tipodoenca, tempodoencaund, indicaacidente, tempodoenca from cps1"),
                         QStringLiteral("where codigopac = :CODIGOPAC and A_CID = :CID and codigocps <> :CODIGOCPS"),
                         QStringLiteral("and tipodoenca is not null order by a_datafat desc")});
    q.setParam(QStringLiteral("CODIGOPAC"), regra::inteiro(c, "CODIGOPAC"));
    q.setParam(QStringLiteral("CID"), cid);
    q.setParam(QStringLiteral("CODIGOCPS"), regra::num(c, "CODIGOCPS"));
    q.open();
    if (q.isEmpty()) return;
    for (const char* v : paginaObstValoresANS) {
        // A blank value from the earlier attendance is skipped, so it does not wipe what is here;
        // a filled one replaces the present value.
        const QString valor = q.fieldByName(QString::fromLatin1(v))->asString();
        if (!valor.trimmed().isEmpty()) regra::poe(c, v, q.fieldByName(QString::fromLatin1(v))->value());
    }
}

void TPaginaObstetrica::DBEdit108KeyDown()
{
    db::DataSet* c = paginaObstEditavel(m_atendimento);
    if (!c || !c->active() || c->isEmpty()) return;
    QString cid;
    if (escolheCid) cid = escolheCid();
    else if (TConsulta* consulta = Consulta()) {
        consulta->TeclaInicial.clear();
        if (consulta->ShowCid10() == TConsulta::Escolheu) cid = consulta->CID10().trimmed();
    }
    // An empty code means nothing was chosen, and the attendance is then not even put into
    // editing.
    if (cid.isEmpty()) return;
    // The code goes into the field the physician sees, the attendance's CID.
    paginaObstEdita(c);
    regra::poe(c, "A_CID", cid);
    m_ui->DBEdit108->reset();
}

void TPaginaObstetrica::SBPrincipalClick()
{
    db::DataSet* c = paginaObstEditavel(m_atendimento);
    if (!c || !c->active() || c->isEmpty()) return;
    QString codigo;
    if (escolheProcedimento) codigo = escolheProcedimento();
    else if (TConsultaProc* p = ConsultaProc()) {
        p->TeclaInicial.clear();
        if (p->ShowModalParts() == TConsultaProc::Escolheu && !p->CodigoAMB().trimmed().isEmpty())
            codigo = p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed();
    }
    if (codigo.isEmpty()) return;
    paginaObstEdita(c);
    regra::poe(c, "SOLICITADO1", codigo);
    m_ui->DBEditSolicitado->reset();
}

void TPaginaObstetrica::SB_PesqCidProcClick()
{
    db::DataSet* c = paginaObstEditavel(m_atendimento);
    if (!c || !c->active() || c->isEmpty()) return;
    // The lookup is given the attendance's main procedure to work from.
    const QString principal = regra::tx(c, "PRINCIPAL");
    QString cid;
    if (escolheCidProcedimento) cid = escolheCidProcedimento(principal);
    else if (TConsulta* consulta = Consulta()) {
        consulta->CodigoAMB = principal;
        if (consulta->ShowCid10Proc() == TConsulta::Escolheu) cid = consulta->texto(QStringLiteral("CID10Proc")).trimmed();
    }
    // Only an attendance being edited takes the code.
    if (cid.isEmpty() || c->state() == db::State::Browse) return;
    regra::poe(c, "A_CID", cid);
    m_ui->DBEdit108->reset();
}

void TPaginaObstetrica::DBRichEdit37KeyUp()
{
    db::DataSet* c = paginaObstEditavel(m_atendimento);
    if (!c || !c->active()) return;
    // Created at the first use and kept for the next ones; as a child of the page it is deleted
    // with it.
    if (!m_frases) m_frases = new TConsultaFrases2(this);
    const int r = mostraFrases ? mostraFrases(*m_frases) : m_frases->exec();
    if (r != QDialog::Accepted || !m_frases->Query1->active() || m_frases->Query1->isEmpty()) return;
    db::Query* frase = m_frases->Query1;
    // Each part the phrase holds goes to its column; the phrase's text itself does not.
    const auto parte = [frase](const char* coluna) { return regra::tx(frase, coluna); };
    // Pairs each phrase column with the attendance column it fills. Blank parts are passed over,
    // so a phrase with only a diagnosis leaves the examination text as it was.
    const struct {
        const char* origem;
        const char* destino;
    } partes[] = {{"PRINCIPAISSINAIS", "ATENDIMENTO"}, {"EXAMEFISICO", "EXAME"}, {"DIAGNOSTICO", "DIAGNOSTICO"}, {"CID", "A_CID"}};
    for (const auto& p : partes)
        if (!parte(p.origem).trimmed().isEmpty()) regra::poe(c, p.destino, parte(p.origem));
    // The full code is split the opposite way to SBPrincipalClick: "1234567890" puts "12" in
    // GRUPOSUS and "34567890" in PRINCIPAL.
    const QString codigo = parte("CODIGO");
    if (!codigo.trimmed().isEmpty()) {
        regra::poe(c, "GRUPOSUS", codigo.left(2));
        regra::poe(c, "PRINCIPAL", codigo.mid(2, 10));
    }
    // The fields were written directly and not through the controls, so the controls are reset
    // afterwards.
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->reset();
    m_ui->DBEdit108->reset();
}

void TPaginaObstetrica::limpaData(const char* campo)
{
    TDadosCPSMED* m = DadosCPSMED();
    if (!m || !m->CPSParto->active() || m->CPSParto->isEmpty()) return;
    paginaObstEdita(m->CPSParto);
    // The invalid QVariant stands for no value, so the column is emptied rather than given some
    // date.
    regra::poe(m->CPSParto, campo, QVariant());
    // TEMPO_GRAVIDEZ goes together with this date, so no length of pregnancy is left behind
    // without it; the other dates are cleared alone.
    if (QLatin1String(campo) == QLatin1String("ULTIMA_MENSTRUACAO")) regra::poe(m->CPSParto, "TEMPO_GRAVIDEZ", QVariant());
}

// Returning true for F1 keeps the key from the widget and from further handling. The handlers run
// through runGuarded because Qt does not support exceptions thrown out of event delivery.
bool TPaginaObstetrica::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_ui->DBRichEdit37 && e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] { DBRichEdit37KeyUp(); });
        return true;
    }
    if (o == m_ui->DBEdit108) {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
            ui::runGuarded([this] { DBEdit108KeyDown(); });
            return true;
        }
        // A click on the CID box looks up the code's description for the tooltip. The event is not
        // consumed, so the click still places the cursor.
        if (e->type() == QEvent::MouseButtonPress) {
            const QString cid = m_ui->DBEdit108->text().trimmed();
            if (!cid.isEmpty()) {
                ui::runGuarded([this, cid] {
                    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                    q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"));
                    q.setParam(QStringLiteral("CID"), cid);
                    q.open();
                    if (!q.isEmpty()) m_ui->DBEdit108->setToolTip(QStringLiteral("CID: ") + q.field(0)->asString().trimmed());
                });
            }
        }
    }
    return QWidget::eventFilter(o, e);
}
