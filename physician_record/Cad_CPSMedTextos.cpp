// The clinical texts of the record: the running record of the patient
// (anamnesis and evolution, CPSAMEV), the texts of the attendance on the
// emergency page, its observations, the phrase lookup, and the print and
// signing of the running record.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "clinical_documents/ConsultaFrases2.h"
#include "clinical_documents/Ficha_CPSMed4.h"
#include "clinical_documents/QuelvardCampo.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/UtilJanelas.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextRuler.h"
#include "ui_Cad_CPSMed.h"

namespace {

// Tells whether a row is being written. The state is asked only of an open set, and the posts and
// cancels here are mostly made under this test.
bool cadCpsMedTxEditando(db::Query* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// The code that goes into USER1 and USER2: from the Vendedor row when that set is open, otherwise
// from the session, where a text that is not a number gives 0.
int cadCpsMedTxUsuario()
{
    TDados* d = Dados();
    return d && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : Sessao().UsuarioEmUso.toInt();
}

}  // namespace

// Binds the editors to their columns and the buttons to their methods. Three sources feed the
// page: xCPSAMEV for the running record, DataSource for the attendance and xObservacoes for its
// observations. They must exist before this runs.
void TCad_CPSMed::ligaTextos()
{
    Ui::TCad_CPSMed* u = m_ui.get();
    // The source is set last, so the editor is bound only once its format and column are in place.
    const auto liga = [](ui::DBRichEdit* e, db::DataSource* fonte, const char* campo, bool plano = false) {
        e->setPlainField(plano);
        e->setDataField(QLatin1String(campo));
        e->setDataSource(fonte);
    };
    liga(u->DBMemo1, xCPSAMEV, "ANAMENESE");
    liga(u->DBMemo2, xCPSAMEV, "EVOLUCAO");
    u->w_DataAMEV->setDataField(QStringLiteral("DATA"));
    u->w_DataAMEV->setDataSource(xCPSAMEV);
    u->w_CidAMEV->setDataField(QStringLiteral("CID"));
    u->w_CidAMEV->setDataSource(xCPSAMEV);
    u->DBGridAMEV->setDataSource(xCPSAMEV);
    u->DBGridAMEV->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 120}, {QStringLiteral("CID"), QStringLiteral("CID"), 60}});
    // Panel32 serves the evolution text only, not the anamnesis in DBMemo1.
    u->Panel32->setEditor(u->DBMemo2);

    // Each of these texts has two editors on the same source and column: ATENDIMENTO, for
    // instance, is shown by both QueixadoPaciente and QueixaK.
    for (ui::DBRichEdit* e : {u->QueixadoPaciente, u->QueixaK}) liga(e, DataSource, "ATENDIMENTO");
    for (ui::DBRichEdit* e : {u->w_ExameFisico, u->ExameFisicoK}) liga(e, DataSource, "EXAME");
    for (ui::DBRichEdit* e : {u->CampoConclusaoDiagnostico, u->ConclusaoK}) liga(e, DataSource, "DIAGNOSTICO");
    for (ui::DBRichEdit* e : {u->DBRichEdit5b, u->DBRichEdit3}) liga(e, DataSource, "TRATAMENTO");
    // RESULTADO is bound as a plain field here and in SpeedButton57Click; the two must agree,
    // since both write the same column.
    for (ui::DBRichEdit* e : {u->DBRichEdit2, u->DBRichEdit5}) liga(e, DataSource, "RESULTADO", true);
    liga(u->DBRichEdit9b, DataSource, "REALTORIOALTA");
    const struct {
        ui::DBEdit* edit;
        const char* campo;
    } sinais[] = {{u->w_TA2, "TA2"}, {u->w_PA, "PA"}, {u->w_FC, "FC"},     {u->w_FR, "FR"},
                  {u->w_SPO2, "SPO2"}, {u->w_Peso, "PESO"}, {u->w_HGT, "HGT"}, {u->w_Total, "TOTAL"}};
    // These values are only displayed here; each edit is made read-only before it is bound.
    for (const auto& s : sinais) {
        s.edit->setReadOnly(true);
        s.edit->setDataField(QLatin1String(s.campo));
        s.edit->setDataSource(DataSource);
    }

    u->DBGridObs->setDataSource(xObservacoes);
    u->DBGridObs->setColumns({{QStringLiteral("DATAUSER1"), QStringLiteral("Data Inclusão"), 130},
                              {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70},
                              {QStringLiteral("DATAUSER2"), QStringLiteral("Alteração"), 130},
                              {QStringLiteral("VERSAO"), QStringLiteral("Versão"), 90}});
    liga(u->DBMemo25, xObservacoes, "DESCRICAO", true);

    for (QWidget* w : {static_cast<QWidget*>(u->QueixadoPaciente), static_cast<QWidget*>(u->QueixaK),
                       static_cast<QWidget*>(u->DBMemo1), static_cast<QWidget*>(u->DBMemo25)})
        w->installEventFilter(this);

    // Qt does not support exceptions thrown out of a slot, so the handlers are wrapped in
    // ui::guarded.
    const auto clique = [this](QAbstractButton* b, void (TCad_CPSMed::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    clique(u->SpeedButton50, &TCad_CPSMed::SpeedButton50Click);
    clique(u->SpeedButton52, &TCad_CPSMed::SpeedButton52Click);
    clique(u->BotaoAdicionarAMEV, &TCad_CPSMed::BotaoAdicionarAMEVClick);
    clique(u->SpeedButton60, &TCad_CPSMed::SpeedButton60Click);
    clique(u->SpeedButton62, &TCad_CPSMed::SpeedButton62Click);
    clique(u->SpeedButton63, &TCad_CPSMed::SpeedButton63Click);
    clique(u->SpeedButton25, &TCad_CPSMed::SpeedButton25Click);
    clique(u->SpeedButton57, &TCad_CPSMed::SpeedButton57Click);
    clique(u->SpeedButton59, &TCad_CPSMed::SpeedButton59Click);
    clique(u->BotaoIncluirObs, &TCad_CPSMed::BotaoIncluirObsClick);
    clique(u->ImprimeEvolucao, &TCad_CPSMed::ImprimeEvolucaoClick);
    clique(u->c, &TCad_CPSMed::cClick);
    // The editors' text is carried into the row first; a post alone would store the row without
    // what is still only in the editors.
    connect(u->BotaoGravarAMEV, &QPushButton::clicked, this, ui::guarded([this] {
        gravaEditores(xCPSAMEV);
        if (cadCpsMedTxEditando(CPSAMEV)) CPSAMEV->post();
    }));
    // The editors are reset before the cancel, so that their dropped text is not carried into the
    // row later.
    connect(u->BotaoCancelarAMEV, &QPushButton::clicked, this, ui::guarded([this] {
        for (ui::DBRichEdit* e : {m_ui->DBMemo1, m_ui->DBMemo2}) e->reset();
        if (cadCpsMedTxEditando(CPSAMEV)) CPSAMEV->cancel();
    }));
    // Asks first, then drops any pending text and change, and only then removes the row, so that
    // nothing is posted on the way to the deletion.
    connect(u->BotaoExcluirAMEV, &QPushButton::clicked, this, ui::guarded([this] {
        if (!CPSAMEV->active() || CPSAMEV->isEmpty()) return;
        if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
        for (ui::DBRichEdit* e : {m_ui->DBMemo1, m_ui->DBMemo2}) e->reset();
        if (cadCpsMedTxEditando(CPSAMEV)) CPSAMEV->cancel();
        CPSAMEV->remove();
    }));
    // Saving an observation by button takes the same path as DBMemo25Exit, which does nothing to a
    // row that is not being written.
    connect(u->BotaoGravarObs, &QPushButton::clicked, this, ui::guarded([this] { DBMemo25Exit(); }));
    connect(xCPSAMEV, &db::DataSource::stateChanged, this, [this] { XCPSAMEVStateChange(); });
}

// ---------------------------------------------------------------- running record (CPSAMEV)

void TCad_CPSMed::CPSAMEVAfterInsert(db::DataSet& ds)
{
    // Prepares a new row: checks who may write it, then fills patient, physician, date and the
    // stamp of user, time, station and version.
    TDados& d = *Dados();
    // The logged physician's code is a text, so dono is compared as text: 12 becomes "12".
    const QString logado = d.medicoatualsistema.trimmed();
    const int dono = regra::inteiro(Medicos, "A_MEDICOS");
    // For a physician marked MEDEMERGENCIA only the owner may write. The new row is cancelled
    // before the abort, so the set is not left in Insert with a half-filled row.
    if (regra::tx(Medicos, "MEDEMERGENCIA") == QLatin1String("S") && QString::number(dono) != logado) {
        ui::error(QStringLiteral("Só pode Alterar Dados do Proprio Profissional"));
        ds.cancel();
        db::abort();
    }
    regra::poe(&ds, "CODIGOPAC", m_amevPaciente);
    regra::poe(&ds, "MEDICO", dono);
    // Without a loaded attendance DATA stays unset here, and CPSAMEVBeforePost tries again.
    if (DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()) regra::poe(&ds, "DATA", regra::campo(DadosAtendimento()->CPS1, "A_DATAFAT")->value());
    regra::poe(&ds, "USER1", cadCpsMedTxUsuario());
    regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    // The physician's own model text starts the anamnesis, but only in his own record and only
    // when the field is still blank. The column is ANAMENESE in the record and ANAMNESE in
    // Medicos.
    if (QString::number(dono) == logado && regra::tx(&ds, "ANAMENESE").trimmed().isEmpty() &&
        !regra::tx(Medicos, "ANAMNESE").trimmed().isEmpty())
        regra::poe(&ds, "ANAMENESE", regra::tx(Medicos, "ANAMNESE"));
}

// Applies the same owner rule as the insert, then stamps the change in USER2, DATAUSER2, IP1 and
// VERSAO1. The fields stamped at insertion are not touched, so the row keeps both its creation and
// its last change.
void TCad_CPSMed::CPSAMEVAfterEdit(db::DataSet& ds)
{
    const int dono = regra::inteiro(Medicos, "A_MEDICOS");
    if (regra::tx(Medicos, "MEDEMERGENCIA") == QLatin1String("S") && QString::number(dono) != Dados()->medicoatualsistema.trimmed()) {
        ui::warning(QStringLiteral("Só pode Alterar Dados do Proprio Profissional"));
        ds.cancel();
        db::abort();
    }
    regra::poe(&ds, "USER2", cadCpsMedTxUsuario());
    regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

// A date already in the row is kept; only a null one is taken from the attendance, and it stays
// null if none is loaded.
void TCad_CPSMed::CPSAMEVBeforePost(db::DataSet& ds)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (regra::nulo(&ds, "DATA") && c->active() && !c->isEmpty()) regra::poe(&ds, "DATA", regra::campo(c, "A_DATAFAT")->value());
}

void TCad_CPSMed::CPSAMEVBeforeClose()
{
    // A row left being written is saved when the record closes.
    if (!cadCpsMedTxEditando(CPSAMEV)) return;
    // The text must reach the row while the set is still open; after the close there is no row
    // left to post.
    gravaEditores(xCPSAMEV);
    CPSAMEV->post();
}

// Sets the controls from the state of the running record. Browse enables moving, adding and
// deleting; Edit and Insert enable saving and cancelling and show the two bars. A closed set is
// neither, so everything is off.
void TCad_CPSMed::XCPSAMEVStateChange()
{
    const db::State st = CPSAMEV->state();
    const bool navegando = st == db::State::Browse;
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    for (QWidget* w : {static_cast<QWidget*>(m_ui->SpeedButton50), static_cast<QWidget*>(m_ui->SpeedButton52),
                       static_cast<QWidget*>(m_ui->BotaoAdicionarAMEV)})
        w->setEnabled(navegando);
    for (QWidget* w : {m_ui->BotaoGravarAMEV, m_ui->BotaoCancelarAMEV}) w->setEnabled(editando);
    // Deleting also needs a row, as an empty set can be in Browse too.
    m_ui->BotaoExcluirAMEV->setEnabled(navegando && !CPSAMEV->isEmpty());
    m_ui->ToolBar2->setVisible(editando);
    m_ui->Panel32->setVisible(editando);
}

// Asks about a row still being written when the page is left. It acts only when xDuzedized is "S".
void TCad_CPSMed::TabSheet3Hide()
{
    if (xDuzedized != QLatin1String("S") || !cadCpsMedTxEditando(CPSAMEV)) return;
    // Carried over before the question, so that Yes posts the text as typed.
    gravaEditores(xCPSAMEV);
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja salvar Prontuario?"), ui::Buttons::YesNo) == ui::Answer::Yes) {
        CPSAMEV->post();
        return;
    }
    // No is no: the change is dropped, so that closing the record later
    // does not save what the physician declined.
    for (ui::DBRichEdit* e : {m_ui->DBMemo1, m_ui->DBMemo2}) e->reset();
    CPSAMEV->cancel();
}

void TCad_CPSMed::DBMemo1Exit()
{
    if (xDuzedized != QLatin1String("S") || !cadCpsMedTxEditando(CPSAMEV)) return;
    // Only a move within the page saves here; leaving the page asks (TabSheet3Hide).
    const QWidget* destino = QApplication::focusWidget();
    // The focus widget is null when, for example, the application has lost the focus. The row then
    // stays in edit and nothing is stored.
    if (!destino || !m_ui->TabSheet3->isAncestorOf(destino)) return;
    gravaEditores(xCPSAMEV);
    CPSAMEV->post();
}

// Opens the running record on first entry. An open set is left where it stands, and a patient code
// of 0 means there is nobody to open it for.
void TCad_CPSMed::TabEvolucaoEnter()
{
    if (xDuzedized != QLatin1String("S") || CPSAMEV->active() || m_amevPaciente == 0) return;
    CPSAMEV->open();
    // Called directly, so the buttons match the opened set without depending on the signal.
    XCPSAMEVStateChange();
}

// Moves to the previous row. Without "S" in xDuzedized, the physician needs a non-empty
// MOSTRAANAMNESE to move through the record.
void TCad_CPSMed::SpeedButton50Click()
{
    if (xDuzedized != QLatin1String("S") && medicoPagina("MOSTRAANAMNESE").isEmpty()) return;
    if (!CPSAMEV->active()) return;
    // The editors will show another row after the move, so their text is handed over first.
    gravaEditores(xCPSAMEV);
    CPSAMEV->prior();
}

// Keeps the same conditions and order as SpeedButton50Click, in the other direction.
void TCad_CPSMed::SpeedButton52Click()
{
    if (xDuzedized != QLatin1String("S") && medicoPagina("MOSTRAANAMNESE").isEmpty()) return;
    if (!CPSAMEV->active()) return;
    gravaEditores(xCPSAMEV);
    CPSAMEV->next();
}

void TCad_CPSMed::BotaoAdicionarAMEVClick()
{
    if (!CPSAMEV->active() && m_amevPaciente != 0) CPSAMEV->open();
    // A row is added only from Browse, so a second call while one is being written leaves that row
    // alone.
    if (!CPSAMEV->active() || CPSAMEV->state() != db::State::Browse) return;
    CPSAMEV->append();
    m_ui->DBMemo2->setFocus();
}

// ---------------------------------------------------------------- the attendance's texts

void TCad_CPSMed::QueixadoPacienteEnter()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The set is opened if needed; the edit that follows starts only from Browse and only on a
    // row, so an attendance already being written is not disturbed.
    if (!c->active()) c->open();
    // A concluded attendance is not put into edit here.
    if (c->state() == db::State::Browse && !c->isEmpty() && regra::tx(c, "ESTADO").trimmed() != QLatin1String("4")) c->edit();
}

// The lookup is created on the first F1 and kept for the next ones. When mostraFrases is set it
// replaces the modal run, and its result is treated in the same way.
void TCad_CPSMed::QueixadoPacienteF1()
{
    if (!m_frases) m_frases = new TConsultaFrases2(this);
    const int r = mostraFrases ? mostraFrases(*m_frases) : m_frases->exec();
    // The chosen phrase is on the clipboard; it goes into the complaint of
    // "Todos", also when F1 was pressed in the complaint of "Queixa".
    if (r == QDialog::Accepted) m_ui->QueixadoPaciente->paste();
}

// Saves the attendance when the emergency page is left, unless the user works with the ophthalmic
// record.
void TCad_CPSMed::Tela3Exit()
{
    // The ophthalmologist's page saves his ophthalmic record instead.
    if (LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S")) == QLatin1String("S")) {
        especialidadesGrava();
        return;
    }
    // The editors hand over their text before the state is tested, and ActGravarExecute runs only
    // if the attendance is being written.
    gravaEditores(DataSource);
    if (cadCpsMedTxEditando(DadosAtendimento()->CPS1)) ActGravarExecute();
}

namespace {

// The one-field editor over a text of the record (the shared attendance's, or the patient's).
void cadCpsMedUmCampo(TCad_CPSMed* janela, TQuelvardCampo*& campo, db::DataSet* conjunto, const char* coluna, bool plano,
                      const QString& titulo)
{
    // campo is a reference to the caller's pointer, so the window created here is kept and serves
    // all the one-field buttons.
    if (!campo) campo = new TQuelvardCampo(janela);
    // The memo is detached while set and column change. Going from HPP of the attendance to
    // OBSERVACAOMED of the patient, it would otherwise look for HPP in the patient's row for a
    // moment. It is attached again once both are in place.
    campo->DbMemo1->setDataSource(nullptr);
    campo->DataSource->setDataSet(conjunto);
    campo->DbMemo1->setPlainField(plano);
    campo->DbMemo1->setDataField(QLatin1String(coluna));
    campo->DbMemo1->setDataSource(campo->DataSource);
    campo->Panel1->setText(titulo);
    // The editor is shown without waiting, so the call returns while it is still open.
    campo->show();
}

}  // namespace

// This text belongs to the patient's row, not to the attendance as with the other one-field
// buttons.
void TCad_CPSMed::SpeedButton60Click()
{
    cadCpsMedUmCampo(this, m_campo, RegistroPaciente, "OBSERVACAOMED", false, QStringLiteral("Observação"));
}

void TCad_CPSMed::SpeedButton62Click() { cadCpsMedUmCampo(this, m_campo, DadosAtendimento()->CPS1, "HPP", false, QStringLiteral("HPP")); }

void TCad_CPSMed::SpeedButton63Click() { cadCpsMedUmCampo(this, m_campo, DadosAtendimento()->CPS1, "HFAN", false, QStringLiteral("HFAN")); }

void TCad_CPSMed::SpeedButton25Click()
{
    cadCpsMedUmCampo(this, m_campo, DadosAtendimento()->CPS1, "MEDICACAOEMUSO", false, QStringLiteral("Medicações em uso"));
}

void TCad_CPSMed::SpeedButton57Click()
{
    // The true marks a plain field, matching the binding of RESULTADO in ligaTextos.
    cadCpsMedUmCampo(this, m_campo, DadosAtendimento()->CPS1, "RESULTADO", true, QStringLiteral("Exames Complementares"));
}

void TCad_CPSMed::SpeedButton59Click()
{
    cadCpsMedUmCampo(this, m_campo, DadosAtendimento()->CPS1, "HIPOTESEDEFINITIVA", false, QStringLiteral("Hipotese definitiva"));
}

// Commits the memo first and then posts the row if it is being written. With nothing pending no
// post is made, so BotaoIncluirObsClick can call it freely.
void TCad_CPSMed::DBMemo25Exit()
{
    db::DataSet* obs = DadosAtendimento()->ATENDIMENTOOBS;
    m_ui->DBMemo25->commit();
    if (cadCpsMedTxEditando(obs)) obs->post();
}

// Starts a new observation, only when an attendance is loaded for it to belong to.
void TCad_CPSMed::BotaoIncluirObsClick()
{
    db::DataSet* obs = DadosAtendimento()->ATENDIMENTOOBS;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    if (!obs->active()) obs->open();
    // An observation still being written is stored before the append moves to a new row.
    DBMemo25Exit();
    obs->append();
    m_ui->DBMemo25->setFocus();
}

// ---------------------------------------------------------------- print and signing

void TCad_CPSMed::ImprimeEvolucaoClick()
{
    imprimeEvolucao();
}

// Prints the current row of the running record, and for the signing also writes it to a PDF. True
// is returned only after the document was shown, and cClick goes on to the signing page only then.
bool TCad_CPSMed::imprimeEvolucao()
{
    QPushButton* botao = m_ui->ImprimeEvolucao;
    // A second click cannot start another print while this one runs; the guard enables the button
    // again on every return.
    botao->setEnabled(false);
    const auto reabilita = qScopeGuard([botao] { botao->setEnabled(true); });
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!CPSAMEV->active() || CPSAMEV->isEmpty() || !c->active() || c->isEmpty()) return false;
    // The print reads the row as stored.
    if (cadCpsMedTxEditando(CPSAMEV)) {
        gravaEditores(xCPSAMEV);
        CPSAMEV->post();
    }
    if (!m_ficha4) m_ficha4 = new TFicha_CPSMed4(this);
    // Read after the post above, so a row just inserted is already stored when its number is
    // taken.
    m_ficha4->Query1->setParam(QStringLiteral("NUMERO"), regra::inteiro(CPSAMEV, "NUMERO"));
    // cClick sets this value around its call, so an ordinary print skips the file and goes
    // straight to showing the document.
    if (TagImprimeEvolucao == 7) {
        const QString base = PastaProntuario();
        if (base.isEmpty()) return false;
        const QString cps = regra::tx(c, "CODIGOCPS");
        const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        // The attendance's folder for signed files is prepared in advance. mkpath also creates
        // missing parents and accepts a folder that exists.
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
        // For attendance 512 this is prontuario_512/evolucaoprontuario_512.pdf under the base
        // folder. cClick builds the same name again for the signing page, so the two must change
        // together.
        const QString arquivo =
            QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/evolucaoprontuario_") + cps + QStringLiteral(".pdf"));
        // Prepara and Termina enclose the export. Termina comes before the result is tested, so it
        // also runs when the export returns false.
        m_ficha4->Prepara();
        QString erro;
        const bool gravou = ExportaPDF(m_ficha4->QuickRep1(), arquivo, &erro);
        m_ficha4->Termina();
        // The signing page works on this file: without it nothing goes on.
        if (!gravou) {
            ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo +
                      (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
            return false;
        }
    }
    mostra(m_ficha4->Documento(), m_ui->CheckBox15->isChecked());
    return true;
}

// Signs the running record: prints it with the PDF written, then opens the signing page on that
// file. Nothing happens when cloud signing is not configured.
void TCad_CPSMed::cClick()
{
    if (!AssinaturaNuvemConfigurada()) return;
    TagImprimeEvolucao = 7;
    // The tag goes back to 0 on every way out, otherwise the next ordinary print would write the
    // PDF too.
    const auto volta = qScopeGuard([this] { TagImprimeEvolucao = 0; });
    if (!imprimeEvolucao()) return;
    const QString cps = regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS");
    // The name is relative, with backslashes and no extension: attendance 512 gives
    // \prontuario_512\evolucaoprontuario_512.
    abrePaginaAssinatura(QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\evolucaoprontuario_") + cps);
}

void TCad_CPSMed::abrePaginaAssinatura(const QString& nome) { AbrePaginaAssinatura(nome); }
