/*
 * Edits the shared attendance CPS1 on the emergency sheet and keeps its buttons in step with the
 * edit state. Showing or activating the window runs FormActivate, which posts the row; the CID
 * searches then write into A_CID. Confirming checks conduct and complaint, completes the row,
 * posts it with the physician's record's pending rows, commits, and reloads the set at the same
 * attendance. Printing posts first, may hand the attendance to the logged-in professional, shows
 * the document and then charges the consultation through lancaConsulta. Other windows share CPS1,
 * so the methods test its state before starting an edit.
 */
#include "physician_record/FICHAUPA.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <utility>

#include "clinical_documents/FichaCPSMedUPA.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ConsultaCID.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/text/Rtf.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FICHAUPA.h"

namespace {

db::DataSet* fichaUpaCps() { return DadosAtendimento()->CPS1; }

// Insert counts as editing, so a new row is posted or cancelled like a changed one; a closed set
// does not count.
bool fichaUpaEditando(const db::DataSet* ds) { return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

// The record's own pending rows: the anamnesis/evolution and the patient.
void fichaUpaGravaProntuario()
{
    // The physician's record may not be open, and then there is nothing to store. The posts here
    // are not committed; BotaoConfirmarClick commits them together with the attendance.
    TCad_CPSMed* r = Cad_CPSMed();
    if (!r) return;
    for (db::DataSet* ds : {r->CPSAMEV, r->RegistroPaciente})
        if (ds && fichaUpaEditando(ds)) ds->post();
}

// The discharge type of the insurer's messages for a destination; empty keeps the column.
QString fichaUpaTipoAlta(const QString& destino)
{
    // The input is the DESTINOALTA code that the conclusion dialog also offers: "1" (Domicílio)
    // gives "12", and "3" (Óbito) gives "41". An unlisted or blank destination gives an empty
    // text.
    const QString d = destino.trimmed();
    if (d == QLatin1String("1")) return QStringLiteral("12");
    if (d == QLatin1String("5")) return QStringLiteral("18");
    if (d == QLatin1String("2")) return QStringLiteral("19");
    if (d == QLatin1String("4")) return QStringLiteral("15");
    if (d == QLatin1String("3")) return QStringLiteral("41");
    return {};
}

// The pixmap is cleared first because a new QPixmap has undefined content. The circle starts one
// pixel in, leaving room for its black outline inside the 14x14 square.
QIcon fichaUpaCirculo(const QColor& cor)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::black);
    g.drawEllipse(1, 1, 12, 12);
    return QIcon(p);
}

}  // namespace

TFICHAUPA::TFICHAUPA(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TFICHAUPA>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::Window);
    // Room for the examination's lists and texts, inside a 1366x768 screen.
    resize(1100, 700);
    for (auto [botao, figura] : {std::pair{m_ui->BotaoConfirmar, "gravar.bmp"}, std::pair{m_ui->BotaoCancelar, "cancelar.bmp"},
                                 std::pair{m_ui->BotaoImprimir, "print1.bmp"}})
        if (ExisteFigura(QLatin1String(figura))) botao->setIcon(FiguraBotao(QLatin1String(figura)));
    // Each class beside a circle of its colour.
    const QColor cores[] = {Qt::red, QColor(255, 140, 0), Qt::yellow, Qt::green, Qt::blue, Qt::white};
    // Colours go by position, so the combo's entries must stay in the order of the list above. The
    // bound of 6 keeps the index inside the array if the combo has more entries.
    for (int i = 0; i < m_ui->w_GRAVIDADE->count() && i < 6; ++i) m_ui->w_GRAVIDADE->setItemIcon(i, fichaUpaCirculo(cores[i]));
    // A source of the window's own on the shared attendance: its writes
    // answer to this window's program, not to whichever window has the
    // focus when the sheet is shown or activated.
    auto* fonte = new db::DataSource(fichaUpaCps(), this);
    LigaControlesRegistro(this, fonte);
    // Follows changes of state made anywhere on the shared set, not just those started by this
    // window.
    connect(fonte, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    connect(m_ui->BotaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { BotaoConfirmarClick(); }));
    connect(m_ui->BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { BotaoCancelarClick(); }));
    connect(m_ui->BotaoImprimir, &QPushButton::clicked, this, ui::guarded([this] { BotaoImprimirClick(); }));
    connect(m_ui->BotaoBuscaCID, &QPushButton::clicked, this, ui::guarded([this] { BotaoBuscaCIDClick(); }));
    connect(m_ui->BotaoBuscaCIDPaciente, &QPushButton::clicked, this, ui::guarded([this] { BotaoBuscaCIDPacienteClick(); }));
    // A mouse press on the edit is not offered as a signal, so it is caught in eventFilter.
    m_ui->w_A_CID->installEventFilter(this);
    // The signal reports later changes only; this sets the buttons for the state the set is in
    // now.
    estadoMudou();
}

TFICHAUPA::~TFICHAUPA() = default;

void TFICHAUPA::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window can be hidden and shown again with its tab kept, so the front page is chosen at
    // each showing. FormActivate runs guarded so that a database error does not leave the Qt event
    // handler as an exception.
    m_ui->PageControl1->setCurrentWidget(m_ui->Frente);
    ui::runGuarded([this] { FormActivate(); });
}

void TFICHAUPA::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt sends ActivationChange on losing the focus as well, hence the test for being the active
    // window. A showing that also activates the window runs FormActivate from both handlers.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) ui::runGuarded([this] { FormActivate(); });
}

bool TFICHAUPA::eventFilter(QObject* alvo, QEvent* e)
{
    if (alvo == m_ui->w_A_CID && e->type() == QEvent::MouseButtonPress) ui::runGuarded([this] { w_A_CIDMouseDown(); });
    // The press is passed on, so the edit still places its cursor; the hint has been renewed by
    // then.
    return QWidget::eventFilter(alvo, e);
}

void TFICHAUPA::estadoMudou()
{
    const bool editando = fichaUpaEditando(fichaUpaCps());
    m_ui->BotaoConfirmar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
}

void TFICHAUPA::FormActivate()
{
    db::DataSet* c = fichaUpaCps();
    if (!c->active() || c->isEmpty()) return;
    // A user who may not change the attendance reads the sheet: the
    // activation's touch is not his to make, nor to be refused on each one.
    if (c->state() == db::State::Browse && !c->allows(db::Change::Edit, this)) return;
    // An edit already open on arrival skips this line but still reaches the post below, so
    // returning to the window stores what was pending in the attendance.
    if (c->state() == db::State::Browse) c->edit();
    if (regra::tx(c, "SD").isEmpty()) regra::poe(c, "SD", QStringLiteral(" "));
    c->post();
}

void TFICHAUPA::w_A_CIDMouseDown()
{
    const QString codigo = m_ui->w_A_CID->text().trimmed();
    if (codigo.isEmpty()) return;
    // Read at the press rather than when the code changes, so typing costs no query. A blank edit
    // keeps its former hint, and a code not found in the CID table leaves just "CID: ".
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID10"));
    q.setParam(QStringLiteral("CID10"), codigo);
    q.open();
    m_ui->w_A_CID->setToolTip(QStringLiteral("CID: ") + (q.isEmpty() ? QString() : q.field(0)->asString().trimmed()));
}

void TFICHAUPA::BotaoBuscaCIDClick()
{
    db::DataSet* c = fichaUpaCps();
    // The edit begins before the search opens, so giving up the search leaves the attendance in
    // edit with its values unchanged.
    if (c->state() == db::State::Browse) c->edit();
    TConsultaCID* consulta = ConsultaCID();
    consulta->usuario = regra::tx(DadosUsuarios()->Vendedor, "CODIGO");
    if (consulta->ShowCid10() != TConsultaCID::Escolheu) return;
    // Without a page control the choice is treated as coming from page 0. Pages 0 and 1 write the
    // code as it comes, page 3 writes a non-blank one, and a choice from another page changes
    // nothing.
    const int pagina = consulta->PageControl1 ? consulta->PageControl1->currentIndex() : 0;
    const QString cid = consulta->CID10();
    // The lists of codes always give one; the protocols only when theirs has a code.
    if (pagina == 0 || pagina == 1 || (pagina == 3 && !cid.trimmed().isEmpty())) regra::poe(c, "A_CID", cid);
}

void TFICHAUPA::BotaoBuscaCIDPacienteClick()
{
    TListaCIDPac lista(this);
    if (lista.exec() != QDialog::Accepted) return;
    db::DataSet* c = fichaUpaCps();
    if (c->state() == db::State::Browse) c->edit();
    const QString cid = lista.cid();
    regra::poe(c, "A_CID", cid);
    bool falta = false;
    // One blank column among the four is enough to offer the import; when they are complete,
    // choosing the CID ends the work here.
    for (const char* coluna : {"TIPODOENCA", "INDICAACIDENTE", "TEMPODOENCA", "TEMPODOENCAUND"}) falta = falta || regra::tx(c, coluna).isEmpty();
    if (!falta) return;
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Takes the most recent attendance of the same patient with the same CID. The current one is
    // excluded by its code, and rows without a disease type are passed over.
    q.setSql(QStringLiteral("select first 1 tipodoenca, tempodoencaund, indicaacidente, tempodoenca from cps1 where codigopac = :PACIENTE "
                            "and A_CID = :CID and codigocps <> :CPS and tipodoenca is not null order by a_datafat desc"));
    q.setParam(QStringLiteral("PACIENTE"), regra::inteiro(c, "CODIGOPAC"));
    q.setParam(QStringLiteral("CID"), cid);
    q.setParam(QStringLiteral("CPS"), regra::inteiro(c, "CODIGOCPS"));
    q.open();
    if (q.isEmpty()) return;
    for (const char* coluna : {"TIPODOENCA", "TEMPODOENCAUND", "INDICAACIDENTE", "TEMPODOENCA"}) {
        db::Field* f = q.fieldByName(QLatin1String(coluna));
        // A blank in the earlier attendance does not erase what this one has, but a filled value
        // replaces the present one. For example, an earlier TEMPODOENCA of 3 is written even when
        // this attendance already holds 2.
        if (!f->isNull() && !f->asString().trimmed().isEmpty()) regra::poe(c, coluna, f->value());
    }
}

void TFICHAUPA::BotaoConfirmarClick()
{
    db::DataSet* c = fichaUpaCps();
    if (regra::tx(c, "CONDUTA").isEmpty()) {
        ui::warning(QStringLiteral("Favor Preencher o campo Conduta"));
        return;
    }
    // The complaint can be rich text, so it is reduced to plain text before the test; formatting
    // with no words counts as blank.
    if (text::plainTextOf(regra::txAberto(c, "ATENDIMENTO")).trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Favor Preencher o campo Queixa do Paciente"));
        return;
    }
    // Kept before the reload, because closing the set loses the current row.
    const QVariant codigo = regra::campo(c, "CODIGOCPS")->value();
    // An attendance in an invoice batch keeps what it had: the reload drops the changes.
    if (regra::num(c, "FATURA") == 0) {
        // Stamped on the first confirmation; later ones find it filled and keep the first time.
        if (regra::nulo(c, "DATAHORAMED2")) {
            if (c->state() == db::State::Browse) c->edit();
            regra::poe(c, "DATAHORAMED2", QDateTime::currentDateTime());
        }
        // Conduct 4 is "Alta", the one conduct that has a discharge type to derive. With
        // DESTINOALTA "2", TIPOALTATISS becomes "19"; with no known destination it keeps its
        // value.
        if (regra::tx(c, "CONDUTA") == QLatin1String("4")) {
            const QString tipo = fichaUpaTipoAlta(regra::tx(c, "DESTINOALTA"));
            if (!tipo.isEmpty()) {
                if (c->state() == db::State::Browse) c->edit();
                regra::poe(c, "TIPOALTATISS", tipo);
            }
        }
        // A confirmation that found nothing to change has no open edit, so the attendance is not
        // posted; the record's rows and the commit still follow.
        if (fichaUpaEditando(c)) {
            if (regra::txAberto(c, "TRATAMENTO").isEmpty()) regra::poe(c, "TRATAMENTO", QStringLiteral(" "));
            c->post();
        }
        fichaUpaGravaProntuario();
        // Commits the attendance and the record's rows as one unit while keeping the transaction
        // context, so the sets open on it can go on being used.
        SGBD()->TransFatura->commitRetaining();
    } else if (fichaUpaEditando(c)) {
        c->cancel();
    }
    // Both branches have ended the edit by this point, so the reload meets no pending change.
    c->close();
    c->open();
    // The reopened set stands on its first row; the search is needed only when that is a different
    // attendance.
    if (regra::campo(c, "CODIGOCPS")->value() != codigo) c->locate(QStringLiteral("CODIGOCPS"), {codigo});
}

void TFICHAUPA::BotaoCancelarClick()
{
    // An answer other than Yes keeps the changes. On Yes, the pending anamnesis and evolution row
    // goes back together with the attendance.
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    db::DataSet* c = fichaUpaCps();
    if (fichaUpaEditando(c)) c->cancel();
    if (TCad_CPSMed* r = Cad_CPSMed())
        if (r->CPSAMEV && fichaUpaEditando(r->CPSAMEV)) r->CPSAMEV->cancel();
}

void TFICHAUPA::BotaoImprimirClick()
{
    db::DataSet* c = fichaUpaCps();
    if (regra::tx(c, "CONDUTA").isEmpty()) {
        ui::warning(QStringLiteral("Favor Preencher o campo Conduta"));
        return;
    }
    // A professional printing another's attendance takes it over.
    const int medico = regra::inteiro(DadosUsuarios()->Vendedor, "MEDICO");
    // Runs only with the risk classification list in use and a user who has a professional's code.
    // If the user's MEDICO is 12 and MEDRESP is 7, MEDRESP becomes 12 and ESTADO "3", posted
    // before the document is built so the sheet can show the new professional.
    if (LeParametro(QStringLiteral("ListaClassificacaoRisco")) == QLatin1String("S") && medico > 0 && medico != regra::inteiro(c, "MEDRESP")) {
        if (c->state() == db::State::Browse) c->edit();
        regra::poe(c, "MEDRESP", medico);
        regra::poe(c, "ESTADO", QStringLiteral("3"));
        c->post();
    }
    // Covers edits left open when there was no takeover, so that nothing typed is still pending
    // when the sheet is made.
    if (fichaUpaEditando(c)) c->post();
    // Created at the first print and reused afterwards; as a child of this window it is destroyed
    // with it.
    if (!m_ficha) m_ficha = new TFicha_ZJT_UPA_V11(this);
    const report::Document doc = m_ficha->Documento();
    if (mostraImpressao)
        mostraImpressao(doc);
    else
        report::preview(doc, this);
    // Comes after the sheet has been shown, so trouble with the account does not keep the user
    // from printing.
    lancaConsulta();
}

// Charges the consultation of the attendance's specialty unless the account already has it. A
// specialty that is not found ends it without a message.
void TFICHAUPA::lancaConsulta()
{
    db::DataSet* c = fichaUpaCps();
    db::Query esp(SGBD()->Fatura, SGBD()->TransFatura);
    esp.setSql(QStringLiteral("SELECT CODESP, CODIGOSUS FROM ESPECIALIDADE WHERE TRIM(TRAILING FROM CODESP) = :CODESP"));
    esp.setParam(QStringLiteral("CODESP"), regra::tx(c, "ESPECIALIDADE"));
    esp.open();
    if (esp.isEmpty()) return;
    // The first two characters are the group and the next eight the procedure: "0301010072" splits
    // into "03" and "01010072".
    const QString sus = esp.fieldByName(QStringLiteral("CODIGOSUS"))->asString().trimmed();
    const QString grupo = sus.left(2);
    const QString codigo = sus.mid(2, 8);
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    if (regra::inteiro(conv, "CONVENIO") != regra::inteiro(c, "CONVENIO")) conv->locate(QStringLiteral("CONVENIO"), {regra::campo(c, "CONVENIO")->value()});
    // This check is what makes a second print harmless: an item with the same group and code in
    // this attendance ends the method before the append.
    db::Query tem(SGBD()->Fatura, SGBD()->TransFatura);
    tem.setSql(QStringLiteral("SELECT A_MEDICOS FROM CPS2 WHERE GRUPOSUS = :GRUPO AND CODIGOAMB = :CODIGO AND CODIGOCPS2 = :CPS"));
    tem.setParam(QStringLiteral("GRUPO"), grupo);
    tem.setParam(QStringLiteral("CODIGO"), codigo);
    tem.setParam(QStringLiteral("CPS"), regra::inteiro(c, "CODIGOCPS"));
    tem.open();
    if (!tem.isEmpty()) return;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    itens->append();
    try {
        regra::poe(itens, "GRUPOSUS", grupo);
        regra::poe(itens, "CODIGOAMB", codigo);
        regra::poe(itens, "A_MEDICOS", regra::inteiro(DadosUsuarios()->Vendedor, "MEDICO"));
        itens->post();
        SGBD()->TransFatura->commitRetaining();
    } catch (...) {
        // The sheet was shown; an item the account refuses is left out.
        if (fichaUpaEditando(itens)) itens->cancel();
    }
    // Closes the items on success and on refusal alike, even if they were open on entry, so their
    // next use reads the account afresh.
    itens->close();
}
