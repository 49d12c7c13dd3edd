// The second row of the attendance header: the attendance type (the
// insurer's release, the regime defaults, the same-day check), the start
// date (the same-day check and the offer of a return visit), the
// professional's speciality, the public-system group, the diagnosis hints and
// the respiratory-symptom mark.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/EscRevisao.h"
#include "attendance/EstadoCPS.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

// Called to wire the header row: each handler is tied to a control's enter, leave, press or key
// release. In the event hooks the returned bool decides the event's fate: true keeps the press
// from the control, false lets it go on.
void TCad_CPS::ligaTipo()
{
    connect(m_ui->w_TipoAtende, &QComboBox::activated, this, [this] { ui::runGuarded([this] { w_TipoAtendeClick(); }); });
    cadcps::aoSair(m_ui->w_TipoAtende, [this] { w_TipoAtendeExit(); });
    cadcps::aoEntrar(m_ui->w_Data, [this] { w_DataEnter(); });
    cadcps::aoSair(m_ui->w_Data, [this] { w_DataExit(); });
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Especialidade), static_cast<QWidget*>(m_ui->w_Plano),
                       static_cast<QWidget*>(m_ui->w_ProdutoPSF)})
        cadcps::aoEntrar(w, [this] { w_EspecialidadeEnter(); });
    // Without a professional the speciality list does not open.
    cadcps::aoEvento(m_ui->w_Especialidade, QEvent::MouseButtonPress, [this](QEvent*) {
        // Without a professional the press is swallowed here, after w_EspecialidadeClick has shown
        // its message; otherwise the hint is refreshed and the press passes on.
        if (!w_EspecialidadeClick()) return true;
        w_EspecialidadeMouseDown();
        return false;
    });
    // Pressing these other fields also refreshes the hint of the speciality box, and the press is
    // never held back.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_TipoSaida), static_cast<QWidget*>(m_ui->w_MotivodaAlta),
                       static_cast<QWidget*>(m_ui->w_Maquineta)})
        cadcps::aoEvento(w, QEvent::MouseButtonPress, [this](QEvent*) {
            w_EspecialidadeMouseDown();
            return false;
        });
    // This runs on top of the enter hook above: entering rereads EspMed, leaving looks the chosen
    // speciality up in it.
    cadcps::aoSair(m_ui->w_Especialidade, [this] { w_EspecialidadeExit(); });
    // The public-system group moves on by itself after its two digits.
    cadcps::aoEntrar(m_ui->w_grupoSUS, [this] { NaoTAB = m_ui->w_grupoSUS->text().trimmed().size() == 2; });
    cadcps::aoSair(m_ui->w_grupoSUS, [this] { NaoTAB = false; });
    cadcps::aoEvento(m_ui->w_grupoSUS, QEvent::KeyRelease, [this](QEvent* e) {
        w_grupoSUSKeyUp(static_cast<QKeyEvent*>(e)->key());
        return false;
    });
    cadcps::aoEvento(m_ui->w_Cid10, QEvent::MouseButtonPress, [this](QEvent*) {
        w_Cid10MouseDown();
        return false;
    });
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Cid10), static_cast<QWidget*>(m_ui->w_CidObito)})
        cadcps::aoSair(w, [this] { w_Cid10Exit(); });
    connect(m_ui->SpeedButton48, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton48Click(); }); });
    connect(m_ui->SpeedButton49, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton49Click(); }); });
    // After the group wrote the choice, so the refusal has the last word.
    connect(m_ui->CoronaConfirmado, &QAbstractButton::clicked, this, [this] { ui::runGuarded([this] { DBRadioGroup1Click(); }); },
            Qt::QueuedConnection);
    m_ui->w_CodAtend->setToolTip(QStringLiteral("Barra de Espaço para Codigo de Consulta"));
    // Each insert or edit checks its own type and insurer.
    connect(DataSource, &db::DataSource::stateChanged, this, [this] {
        // Both memories hold only for one insert or edit. An empty m_tipoConvenioVisto can match
        // no pair, because the compared key contains a slash, so m_tipoConvenioAceito needs no
        // reset of its own.
        if (cps1()->state() == db::State::Browse || cps1()->state() == db::State::Inactive) {
            m_tipoConvenioVisto.clear();
            m_mesmoDiaAceito.clear();
        }
    });
}

void TCad_CPS::w_TipoAtendeClick()
{
    // The item chosen, before the combo writes it into the row.
    const QString t = m_ui->w_TipoAtende->currentData().toString().trimmed();
    // Types 1 and 2 bring up Tela1 as soon as they are picked; 3 and above leave the page as it is
    // until the field is left, when TipoComConvenio may change it.
    if (!t.isEmpty() && t.toInt() < 3) m_ui->PageControl1->setCurrentWidget(m_ui->Tela1);
}

// Runs the numbered checks in order, and a refused step ends the chain. The release by the insurer
// comes before the same-day question, so nobody is asked about a second attendance of a type that
// is refused anyway.
void TCad_CPS::w_TipoAtendeExit()
{
    db::DataSet* c = cps1();
    if (!c->active() || m_ui->w_TipoAtende->currentText().trimmed().isEmpty()) return;
    const int t = tipo();
    const bool internacao = t == 3 || t == 7 || t == 9;
    // 1-2.
    cadcps::pintaCabecalho(m_ui->PanelTop, t);
    // The discharge group is hidden only while a new record of type 3, 7 or 9 is being typed;
    // editing an existing one of these types shows it.
    m_ui->GrupoAlta->setVisible(!(inserindo() && internacao));
    // 3.
    if (!TipoComConvenio()) return;
    // 4. Leaving for "Confirmar", the save asks it: a question here would
    // take the click the user gave.
    if (!internacao && QApplication::focusWidget() != m_ui->Confirmar && !ChecaMesmoDia()) return;
    // 5.
    marcaObrigatorio(m_ui->w_Origem, convenioCampo("KCPORIGEM") == QLatin1String("1") && internacao);
    if (t == 7) mostra("TelaInternamento", true);
}

// Returns the refusal text, or an empty string when the type may go on. It only reads and shows
// nothing, so both TipoComConvenio and the save in ActGravarExecute can call it and decide how to
// react. Without an insurer there is nothing to refuse.
QString TCad_CPS::RecusaLiberacao() const
{
    const int convenio = cps("CONVENIO").toInt();
    if (convenio == 0) return {};
    static const struct {
        int tipo;
        const char* sql;
        const char* texto;
    } liberacoes[] = {{1, "SELECT AMBULATORIO FROM CONVENIO WHERE CONVENIO = :CONVENIO", "Não Liberado atendimento do Convênio para o ambulatório"},
                      {2, "SELECT EMERGENCIA FROM CONVENIO WHERE CONVENIO = :CONVENIO", "Não Liberado atendimento do Convênio para o Emergência"},
                      {3, "SELECT INTERNAMENTO FROM CONVENIO WHERE CONVENIO = :CONVENIO", "Não Liberado atendimento do Convênio para Internamento"}};
    // Only types 1, 2 and 3 have a release column; 4, 7 or 9 match no row of the table and are
    // accepted without a query.
    const int t = tipo();
    for (const auto& l : liberacoes) {
        if (t != l.tipo) continue;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QString::fromLatin1(l.sql));
        q.setParam(QStringLiteral("CONVENIO"), convenio);
        q.open();
        // A missing insurer row and a blank column both refuse. The test is for blank alone, so
        // whatever other text the column holds counts as a release.
        if (q.isEmpty() || q.field(0)->asString().trimmed().isEmpty()) return QString::fromUtf8(l.texto);
    }
    return {};
}

// Checks the type against the insurer once per pair, then sets the defaults that follow from the
// type. Returns false only when the insurer refuses the type; with either field still empty it
// returns true and remembers nothing.
bool TCad_CPS::TipoComConvenio()
{
    db::DataSet* c = cps1();
    if (!c->active() || cps("CONVENIO").isEmpty() || cps("CODIGOPLA").isEmpty()) return true;
    // Leaving either field again, or the window taking the focus for a
    // message or the cancel question, repeats nothing.
    const QString par = cps("CODIGOPLA") + QLatin1Char('/') + cps("CONVENIO");
    // The key is type and insurer, so type 1 with insurer 7 gives "1/7". The same pair gets the
    // earlier verdict back, a refusal included, without a second message or new defaults.
    if (par == m_tipoConvenioVisto) return m_tipoConvenioAceito;
    // The pair is stored, as refused, before the error box opens: the box takes the focus, and a
    // leave event raised by that must find the verdict already there.
    m_tipoConvenioVisto = par;
    m_tipoConvenioAceito = false;
    const int t = tipo();
    const bool internacao = t == 3 || t == 7 || t == 9;
    posicionaConvenio();
    if (const QString recusa = RecusaLiberacao(); !recusa.isEmpty()) {
        ui::error(recusa);
        ui::focusLater(m_ui->w_TipoAtende);
        return false;
    }
    m_tipoConvenioAceito = true;
    // Only a new record receives the defaults; in an edit the stored regime stays. Type 1 writes
    // "5" to TIPOATEND, type 2 writes "E" or "5" depending on the installation key, and 3, 4, 7
    // and 9 write "6" to TIPOATEND1 instead.
    if (inserindo()) {
        if (!(internacao || t == 4)) {
            regra::poe(c, "TIPOATEND",
                       t == 2 && ChaveInstalacao(QStringLiteral("RegimeAmbulatorialNaEmergencia")) ? QStringLiteral("E") : QStringLiteral("5"));
        } else {
            // Type 4 shares the regime of the admissions but stays on the page it is on.
            if (t != 4) m_ui->PageControl1->setCurrentWidget(m_ui->Tela2);
            regra::poe(c, "TIPOATEND1", QStringLiteral("6"));
        }
    }
    // Each parameter covers its own types: amb covers 1, eme covers 2 and 4, int covers 3 and 9.
    // Type 7 belongs to none of them, so its business unit columns are hidden.
    const bool unidade = (xunidadenegocioamb == QLatin1String("S") && t == 1) ||
                         (xunidadenegocioeme == QLatin1String("S") && (t == 2 || t == 4)) ||
                         (xunidadenegocioint == QLatin1String("S") && (t == 3 || t == 9));
    if (!unidade) {
        mostraColunaGrade(m_ui->DBGridInter3, QStringLiteral("UNIDADENEGOCIO"), false);
        mostraColunaGrade(m_ui->DBGrid32, QStringLiteral("UNIDADENEGOCIO"), false);
    } else if (!(t == 1 || t == 2 || t == 4)) {
        // Reached by types 3 and 9 only. For 1, 2 and 4 with their parameter on, the two inpatient
        // grids keep whatever columns they had.
        mostraColunaGrade(m_ui->DBGridInter3, QStringLiteral("UNIDADENEGOCIO"), true);
        mostraColunaGrade(m_ui->DBGrid32, QStringLiteral("UNIDADENEGOCIO"), true);
    }
    ValidaLancMarcEmg();
    return true;
}

// Looks for another attendance of the same patient, type and day, and asks whether to go on. False
// means the insert has already been cancelled, so callers must stop and not touch the row as if it
// were still being typed. It applies to inserts only, and not to types 3, 7 and 9 or situation
// "5".
bool TCad_CPS::ChecaMesmoDia()
{
    db::DataSet* c = cps1();
    const int t = tipo();
    if (!inserindo() || t == 3 || t == 7 || t == 9 || cps("A_SITUACAO") == QLatin1String("5")) return true;
    const QString paciente = cps("CODIGOPAC");
    const QDate dia = regra::data(c, "A_DATAFAT").date();
    if (paciente.isEmpty() || paciente == QLatin1String("0") || !dia.isValid()) return true;
    posicionaConvenio();
    // In this mode the search narrows to the same insurer, and the answer no longer matters: Yes
    // is not remembered and the record is cancelled either way.
    const bool soNoConvenio = tipoConvenio() == 1 && LeParametro(QStringLiteral("NaoPermitirAtendPlanservMesmoDia")) == QLatin1String("S");
    QString outro;
    try {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        QStringList sql{QStringLiteral("SELECT CODIGOCPS FROM CPS1"),
                        QStringLiteral("WHERE CAST(A_DATAFAT AS DATE) = :DIA AND CODIGOPLA = :TIPO AND CODIGOPAC = :PACIENTE")};
        if (soNoConvenio) sql << QStringLiteral("AND CONVENIO = :CONVENIO");
        // The CONVENIO parameter is bound below under the same condition that adds its clause; the
        // two must change together.
        q.setSql(sql);
        q.setParam(QStringLiteral("DIA"), dia);
        q.setParam(QStringLiteral("TIPO"), t);
        q.setParam(QStringLiteral("PACIENTE"), paciente.toLongLong());
        if (soNoConvenio) q.setParam(QStringLiteral("CONVENIO"), cps("CONVENIO").toInt());
        q.open();
        if (!q.isEmpty()) outro = q.field(0)->asString().trimmed();
    } catch (const db::Error&) {
        // The check only warns: a failure of its read lets the attendance go on.
        os::logSwallowed("TCad_CPS ChecaMesmoDia");
        update();
        return true;
    }
    if (outro.isEmpty()) return true;
    // Answered Yes for this patient, type and day: not asked again.
    const QString chave = paciente + QLatin1Char('/') + QString::number(t) + QLatin1Char('/') + dia.toString(Qt::ISODate) +
                          QLatin1Char('/') + cps("CONVENIO");
    // The insurer is part of the key, so changing it after a Yes brings the question back, as does
    // another patient, type or day.
    if (!soNoConvenio && chave == m_mesmoDiaAceito) return true;
    const ui::Answer resposta =
        ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Paciente já está com um atendimento nesse dia. CPS: ") + outro + QStringLiteral("\r") +
                            QStringLiteral("Deseja registrar outro atendimento?"),
                        ui::Buttons::YesNo);
    if (!soNoConvenio && resposta == ui::Answer::Yes) {
        m_mesmoDiaAceito = chave;
        return true;
    }
    c->cancel();
    return false;
}

// Offers a return visit from the patient's earlier attendances, at most once per new record.
// ActIncluirExecute raises RevisaoPendente and this method drops it. The date field passes 0 as
// the professional, the speciality field passes the chosen one.
void TCad_CPS::OfereceRevisao(int medico)
{
    db::DataSet* c = cps1();
    if (!inserindo() || !EstadoCPS::RevisaoPendente) return;
    posicionaConvenio();
    const int kind = tipoConvenio();
    // Insurers of kind 8 or 10 get no offer, and the pending flag stays up in case the insurer is
    // changed.
    if (kind == 8 || kind == 10) return;
    TEscRevisao* revisao = findChild<TEscRevisao*>(QStringLiteral("TEscRevisao"));
    if (!revisao) revisao = new TEscRevisao(this);
    db::Query* arq = revisao->ArqRevisao;
    arq->close();
    arq->setSql(QStringList{QStringLiteral("SELECT * from CONSULTAREVISAO(:CODIGOPAC, :CONVENIO, :DIA, :MEDRESP)"),
                            QStringLiteral("WHERE A_DATAFAT<:DATA"), QStringLiteral("ORDER BY A_DATAFAT")});
    revisao->vemdaonde = QStringLiteral("CPS");
    // An empty or invalid start date falls back to today, so the query always has a day to work
    // with.
    const QDate dia = regra::data(c, "A_DATAFAT").date().isValid() ? regra::data(c, "A_DATAFAT").date() : QDate::currentDate();
    arq->setParam(QStringLiteral("CODIGOPAC"), cps("CODIGOPAC").toLongLong());
    arq->setParam(QStringLiteral("CONVENIO"), cps("CONVENIO").toInt());
    arq->setParam(QStringLiteral("DIA"), dia);
    arq->setParam(QStringLiteral("MEDRESP"), medico);
    // The limit is midnight at the start of the day: an attendance of the day before at 23:00 is
    // listed, one of the same day at 08:00 is not.
    arq->setParam(QStringLiteral("DATA"), QDateTime(dia, QTime(0, 0)));
    arq->open();
    // An empty result leaves the offer pending, so leaving the speciality with a professional set
    // can still find something that the date field, with 0, did not.
    if (arq->isEmpty()) return;
    // Dropped before the dialog opens, because the dialog moves the focus and a leave handler
    // running meanwhile would otherwise offer it again.
    EstadoCPS::RevisaoPendente = false;
    // When mostraRevisao is set it takes the place of the modal dialog.
    if (mostraRevisao)
        mostraRevisao(revisao);
    else
        revisao->exec();
}

void TCad_CPS::w_DataEnter()
{
    if (!cps1()->active() || navegando()) return;
    // The same-day check needs the type, so entering the date without one sends the focus back to
    // the type.
    if (cps("CODIGOPLA").isEmpty()) ui::focusLater(m_ui->w_TipoAtende);
}

void TCad_CPS::w_DataExit()
{
    if (!cps1()->active()) return;
    const int t = tipo();
    // A false answer means the record was cancelled, so no return visit is offered for it.
    if (!(t == 3 || t == 7 || t == 9) && !ChecaMesmoDia()) {
        tipoPlanserv();
        return;
    }
    const QString paciente = cps("CODIGOPAC");
    if (inserindo() && cps("A_SITUACAO") != QLatin1String("5") && !paciente.isEmpty() && paciente != QLatin1String("0")) OfereceRevisao(0);
    tipoPlanserv();
}

void TCad_CPS::w_EspecialidadeEnter()
{
    if (!cps1()->active()) return;
    // Closed and reopened on each entry so that the list is read afresh, not left over from an
    // earlier entry.
    EspMed->close();
    EspMed->open();
    EspMed->last();
}

bool TCad_CPS::w_EspecialidadeClick()
{
    if (!cps1()->active() || !cps("MEDRESP").isEmpty()) return true;
    ui::error(QStringLiteral("Favor escolher primeiro um Profissional Responsável pelo Atendimento"));
    return false;
}

void TCad_CPS::w_EspecialidadeMouseDown()
{
    const QString especialidade = cps1()->active() ? cps("ESPECIALIDADE") : QString();
    if (especialidade.isEmpty() || !EspMed->active()) {
        m_ui->w_Especialidade->setToolTip(QString());
        return;
    }
    EspMed->locate(QStringLiteral("ESPECIALIDADE"), {especialidade});
    m_ui->w_Especialidade->setToolTip(QStringLiteral("Codigo da Especialidade: ") + regra::tx(EspMed, "CODESP").trimmed());
}

void TCad_CPS::w_EspecialidadeExit()
{
    if (!cps1()->active()) return;
    const QString especialidade = cps("ESPECIALIDADE");
    // The return visit is offered for types below 3 only. CODIGOPLA is tested first so that a
    // record without a type is not taken for one of them.
    if (!especialidade.isEmpty() && !cps("CODIGOPLA").isEmpty() && tipo() < 3)
        OfereceRevisao(cps("MEDRESP").toInt());
    if (especialidade.isEmpty()) return;
    if (!EspMed->active()) EspMed->open();
    if (!EspMed->locate(QStringLiteral("ESPECIALIDADE"), {especialidade})) return;
    // An inactive speciality only raises a warning; the value stays in the row.
    if (regra::tx(EspMed, "ATIVO").trimmed() == QLatin1String("N")) ui::warning(QStringLiteral("Favor escolher outra especialidade para profissional"));
}

// Moves on once two characters are in the box. A released Tab is ignored, since the Tab that
// brought the focus here is released in this box. NaoTAB is set on entry when the box already
// holds two, so a filled group can be corrected without being thrown out of it.
void TCad_CPS::w_grupoSUSKeyUp(int tecla)
{
    if (m_ui->w_grupoSUS->text().trimmed().size() != 2 || tecla == Qt::Key_Tab || NaoTAB) return;
    // Once: the next field's own keys are its own.
    NaoTAB = true;
    // The text is written to the row before the focus leaves the box.
    m_ui->w_grupoSUS->commit();
    focusNextChild();
}

// Looks the diagnosis up at each press and shows its description as the hint; an empty or unknown
// code clears the hint, so that of an earlier code does not linger.
void TCad_CPS::w_Cid10MouseDown()
{
    const QString cid = m_ui->w_Cid10->text().trimmed();
    QString dica;
    if (!cid.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"));
        q.setParam(QStringLiteral("CID"), cid);
        q.open();
        if (!q.isEmpty()) dica = QStringLiteral("CID: ") + q.field(0)->asString().trimmed();
    }
    m_ui->w_Cid10->setToolTip(dica);
}

// Leaving either diagnosis box of a new record leads on to the procedures grid, provided insurer
// and patient are filled in and the grid's own page and tab are in front.
void TCad_CPS::w_Cid10Exit()
{
    if (!cps1()->active() || !inserindo() || cps("CONVENIO").isEmpty()) return;
    // A code refused as the box was left waits for its correction: the
    // procedures grid (which stores the header) is not entered meanwhile.
    for (ui::DBEdit* e : {m_ui->w_Cid10, m_ui->w_CidObito})
        if (e->hasPendingText()) return;
    const QString paciente = cps("CODIGOPAC");
    if (paciente.isEmpty() || paciente == QLatin1String("0")) return;
    if (m_ui->PageControl1->currentWidget() != m_ui->Tela1 || m_ui->PageControl4->currentWidget() != m_ui->TabSheet4) return;
    ui::focusLater(m_ui->GridProcedimento);
}

void TCad_CPS::SpeedButton48Click()
{
    if (navegando() || !cps1()->active()) return;
    TConsulta* c = Consulta();
    if (!c) return;
    c->TeclaInicial.clear();
    const int resposta = c->ShowCid10();
    const QString cid = c->CID10().trimmed();
    // navegando is asked again because the record may have left insert or edit while the search
    // window was open; writing then would hit a row no longer being typed.
    if (resposta != TConsulta::Escolheu || cid.isEmpty() || navegando()) return;
    regra::poe(cps1(), "CIDOBITO", cid);
    m_ui->w_CidObito->reset();
}

void TCad_CPS::SpeedButton49Click()
{
    if (navegando() || !cps1()->active()) return;
    TConsulta* c = Consulta();
    if (!c) return;
    // The main procedure is handed over before the search opens, so the list can be the one for
    // that procedure. The choice goes to CIDOBITO, as with SpeedButton48Click.
    c->CodigoAMB = cps("PRINCIPAL");
    const int resposta = c->ShowCid10Proc();
    const QString cid = c->texto(QStringLiteral("CID10Proc")).trimmed();
    if (resposta != TConsulta::Escolheu || cid.isEmpty() || navegando()) return;
    regra::poe(cps1(), "CIDOBITO", cid);
    m_ui->w_CidObito->reset();
}

// Choosing CoronaConfirmado is not accepted: after the warning CoronaSim is clicked in code, which
// moves the choice there just as a click by the user would.
void TCad_CPS::DBRadioGroup1Click()
{
    ui::warning(QStringLiteral("Neste modulo só são permitidos valores Sintomatico Respiratório Sim ou Não"));
    m_ui->CoronaSim->click();
}
