// The dialogs the attendance window opens around the attendance shown:
// audit, filter, priority, referral, discharge at request and the newborn's
// account. Each dialog is created once and keeps its state for the run.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/AltaaPedido.h"
#include "attendance/Auditoria.h"
#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/ContaRN.h"
#include "attendance/EscolhaPrioridade.h"
#include "attendance/FiltroCPS.h"
#include "attendance/FormEncaminhamento.h"
#include "attendance/xClasseRisco.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCPS1.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_CPS.h"
#include "ui_FiltroCPS.h"
#include "ui_Auditoria.h"

// Every button passes through the one lambda, so its handler runs inside ui::runGuarded, while
// w_Motivo is hooked through cadcps::aoSair because it reacts to leaving the field. Call it once
// per window: connections to lambdas add up, and a second call would run each handler twice per
// click.
void TCad_CPS::ligaDialogos()
{
    const auto clique = [this](QAbstractButton* b, void (TCad_CPS::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    clique(m_ui->BotaoAuditoria, &TCad_CPS::BotaoAuditoriaClick);
    clique(m_ui->SpeedButton14, &TCad_CPS::SpeedButton14Click);
    clique(m_ui->SpeedButton65, &TCad_CPS::SpeedButton65Click);
    clique(m_ui->SpeedButton10, &TCad_CPS::SpeedButton10Click);
    clique(m_ui->CriarContaRN, &TCad_CPS::CriarContaRNClick);
    clique(m_ui->wDa_Alta, &TCad_CPS::wDa_AltaClick);
    clique(m_ui->SpeedButton2, &TCad_CPS::SpeedButton2Click);
    clique(m_ui->SpeedButton53, &TCad_CPS::SpeedButton53Click);
    clique(m_ui->SpeedButton54, &TCad_CPS::SpeedButton54Click);
    clique(m_ui->BitBtn12, &TCad_CPS::BitBtn12Click);
    clique(m_ui->BotaoClasseRisco, &TCad_CPS::BotaoClasseRiscoClick);
    cadcps::aoSair(m_ui->w_Motivo, [this] { w_MotivoExit(); });
}

void TCad_CPS::BotaoAuditoriaClick()
{
    // The patient is set on every click, not only when the dialog is created, because the same
    // dialog serves whichever attendance is current.
    Dados()->FixaPaciente(cps("CODIGOPAC"));
    if (!m_auditoria) m_auditoria = new TAuditoria(this);
    // The dialog outlives each opening, so its page is chosen again; otherwise it would reopen on
    // the tab last used.
    m_auditoria->ui->PageControl1->setCurrentIndex(TAuditoria::PaginaAtendimento);
    m_auditoria->exec();
}

// The answer of Executa() is kept only as the text of lbFiltro, which filtroAtivo() reads back.
// The list panel follows its check box while the filter is on and is hidden when it goes off.
void TCad_CPS::SpeedButton14Click()
{
    if (!m_filtro) m_filtro = new TFiltroCPS(this);
    if (m_filtro->Executa()) {
        m_ui->lbFiltro->setText(QStringLiteral("Filtro Ativado"));
        m_ui->pnListaCPS->setVisible(m_filtro->ui->cbListaCPS->isChecked());
    } else {
        m_ui->lbFiltro->clear();
        m_ui->pnListaCPS->hide();
        Navega(4);
    }
}

// The label is the flag itself, so this text must match the one SpeedButton14Click writes, letter
// for letter. Rewording only one of them would make the filter look inactive for good.
bool TCad_CPS::filtroAtivo() const { return m_ui->lbFiltro->text() == QLatin1String("Filtro Ativado"); }

// Moves through the rows found by the filter: 1 goes to the first, 2 back, 3 forward and any other
// number to the last. With the search closed or empty nothing moves and the attendance shown
// stays.
void TCad_CPS::NavegaFiltro(int tipoMovimento)
{
    db::Query* pesquisa = DadosAtendimento()->CPSPesquisa;
    if (!pesquisa->active() || pesquisa->isEmpty()) return;
    switch (tipoMovimento) {
    case 1: pesquisa->first(); break;
    case 2: pesquisa->prior(); break;
    case 3: pesquisa->next(); break;
    default: pesquisa->last(); break;
    }
    TFiltroCPS::MostraAtendimentoPesquisa();
}

void TCad_CPS::SpeedButton65Click()
{
    if (!m_prioridade) m_prioridade = new TEscolhaPrioridade(this);
    // A group is suggested only while the attendance has no priority, so a priority already
    // recorded is never overridden by the age rule.
    if (cps("PRIORIDADE").isEmpty()) {
        const QDate nasc = regra::data(cps1(), "NASC").date();
        // Age is counted on the attendance's own date, not today's, so an old attendance opened
        // years later still gets the group that fitted the patient then. If either date is
        // missing, the dialog opens without a suggestion.
        const QDate dia = regra::data(cps1(), "A_DATAFAT").date();
        if (nasc.isValid() && dia.isValid()) m_prioridade->escolhe(TEscolhaPrioridade::grupoPorIdade(cadcps::idade(nasc, dia)));
    }
    m_prioridade->exec();
}

void TCad_CPS::SpeedButton10Click()
{
    if (!m_encaminhamento) m_encaminhamento = new TFormEncaminhamento(this);
    m_encaminhamento->exec();
}

void TCad_CPS::w_MotivoExit()
{
    // The test goes by position, counted from zero, so it means the sixth entry of the list.
    // Reordering the combo's items would tie the dialog to another reason. It opens each time the
    // field is left with that entry selected.
    if (m_ui->w_Motivo->currentIndex() != 5) return;
    if (!m_altaPedido) m_altaPedido = new TAltaaPedido(this);
    m_altaPedido->exec();
}

void TCad_CPS::CriarContaRNClick() { CriarContaRN(); }

void TCad_CPS::BotaoClasseRiscoClick()
{
    db::DataSet* c = cps1();
    // The grading is kept on the stored attendance's notes.
    if (!ui::requireSaved(c, QStringLiteral("o atendimento"), QStringLiteral("abrir a sua classificação de risco"))) return;
    if (!c->active() || c->isEmpty()) {
        ui::information(QStringLiteral("Não há atendimento para abrir a classificação de risco."));
        return;
    }
    TDados* d = Dados();
    d->FixaPaciente(cps("CODIGOPAC"));
    // Closed and opened again so the notes are read afresh, after the patient has been set,
    // instead of showing rows fetched at an earlier opening.
    DadosAtendimento()->CPSOBS->close();
    DadosAtendimento()->CPSOBS->open();
    if (!m_classeRisco) m_classeRisco = new TClasseRisco(this);
    // From the attendance record only the professional's grading and the allergies change.
    for (QWidget* w : {static_cast<QWidget*>(m_classeRisco->Panel1), static_cast<QWidget*>(m_classeRisco->Panel7),
                       static_cast<QWidget*>(m_classeRisco->Panel10), static_cast<QWidget*>(m_classeRisco->Panel12),
                       static_cast<QWidget*>(m_classeRisco->DBMemo4)})
        w->setEnabled(false);
    // When this hook is set it receives the dialog fully prepared and decides how to show it;
    // without it the dialog runs modally.
    if (mostraClasseRisco)
        mostraClasseRisco(m_classeRisco);
    else
        m_classeRisco->exec();
}

// ---------------------------------------------------------------- discharge

namespace {

// The row goes to edit when it is being browsed: the discharge aids write
// straight into the attendance.
db::DataSet* cadCpsEmEdicao(db::DataSet* c)
{
    // Callers write fields straight after this call and need a current row, so with none the
    // action ends here.
    if (!c->active() || c->isEmpty()) db::abort();
    // A row already being edited or inserted keeps its state and its pending changes. Nothing here
    // posts, so what the callers write stays pending in the row.
    if (c->state() == db::State::Browse) c->edit();
    return c;
}

}  // namespace

// Fills in the discharge from the clock. DATASAIDA holds the day at midnight and HORASAIDA the day
// with its time; types above 1 take the current moment, the others are tied to the day the visit
// began.
void TCad_CPS::wDa_AltaClick()
{
    db::DataSet* c = cadCpsEmEdicao(cps1());
    const QDateTime agora = QDateTime::currentDateTime();
    if (tipo() > 1) {
        regra::poe(c, "DATASAIDA", QDateTime(agora.date(), QTime(0, 0)));
        regra::poe(c, "HORASAIDA", agora);
    } else {
        // An outpatient visit ends on its own day, never before it began.
        const QDate inicio = regra::data(c, "A_DATAFAT").date();
        const QDateTime horaInicio = regra::data(c, "A_HORA");
        const QDate dia = inicio.isValid() ? inicio : agora.date();
        // Only the times of day are compared. For a visit begun on 10 May at 14:30, a click on 12
        // May at 09:00 records 10 May 14:30, and a click at 16:00 records 10 May 16:00. Without a
        // start date, today is used.
        const QTime hora = horaInicio.isValid() && horaInicio.time() > agora.time() ? horaInicio.time() : agora.time();
        regra::poe(c, "DATASAIDA", QDateTime(dia, QTime(0, 0)));
        regra::poe(c, "HORASAIDA", QDateTime(dia, hora));
    }
    // PRAVEL is written only if the dataset has it, and the value "E" is left alone.
    // SpeedButton2Click follows the same rule when it puts "N" back.
    if (c->findField(QStringLiteral("PRAVEL")) && cps("PRAVEL") != QLatin1String("E")) regra::poe(c, "PRAVEL", QStringLiteral("P"));
}

// Takes the discharge back. The checks run in order (age of the discharge, user's access, bed) and
// the row goes to edit only after them, so a refusal leaves the attendance untouched.
void TCad_CPS::SpeedButton2Click()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    const QDateTime saida = regra::data(c, "DATASAIDA");
    if (saida.isValid()) {
        const QString texto = LeParametro(QStringLiteral("limitediasalta")).trimmed();
        bool ok = true;
        // An empty parameter means 60 days, but text that is not a whole number is refused rather
        // than replaced by the default. With 60 on 31 March 2024 the limit falls on 31 January: a
        // discharge of that day can still be withdrawn, one of 30 January cannot.
        const int limite = texto.isEmpty() ? 60 : texto.toInt(&ok);
        if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
        if (saida.date() < QDate::currentDate().addDays(-limite))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de %1 dias!").arg(limite));
    }
    // This access is worded as a prohibition, so holding it is what blocks the user.
    if (TemAcessoSistema(QStringLiteral("Não pode Retirar data de Alta de Atendimento")))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("CPS já está com data de alta impossível alteração.\rUsuário não tem acesso a \"RETIRA "
                                                       "DATA DE ALTA DE ATENDIMENTO\rEsse acesso se encontra em Controle de Acesso"));
    const int t = tipo();
    // The occupant query below filters CODIGOPLA by the same 3 and 7; keep both places in step.
    if (t == 3 || t == 7) {
        // The bed the admission last held may have another occupant now.
        db::Query ultimo(SGBD()->Fatura, SGBD()->TransFatura);
        ultimo.setSql(QStringList{QStringLiteral("SELECT FIRST 1 Inter4.LEITO FROM INTER4 Inter4"), QStringLiteral("WHERE Inter4.CODIGOINT = :CPS"),
                                  QStringLiteral("ORDER BY Inter4.DATA DESC, Inter4.HORA DESC")});
        ultimo.setParam(QStringLiteral("CPS"), cps("CODIGOCPS").toInt());
        ultimo.open();
        // Zero stands for no bed on record, and the occupant check is then skipped.
        const int leito = ultimo.isEmpty() ? 0 : regra::inteiro(&ultimo, "LEITO");
        ultimo.close();
        if (leito != 0) {
            db::Query ocupante(SGBD()->Fatura, SGBD()->TransFatura);
            // Looks for another attendance in the same bed whose stay has no end date. The
            // attendance itself is excluded, since its own row could match, and the fixed date
            // keeps old stays never closed from counting as occupants.
            ocupante.setSql(QStringList{QStringLiteral("SELECT FIRST 1 INTER4.DATA, INTER4.HORA, CPS1.CODIGOCPS, CPS1.CODIGOPAC, Paciente.A_NOME"),
                                        QStringLiteral("FROM INTER4"), QStringLiteral("INNER JOIN CPS1 ON (CPS1.CODIGOCPS = INTER4.CODIGOINT)"),
                                        QStringLiteral("INNER JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = CPS1.CODIGOPAC)"),
                                        QStringLiteral("WHERE (CPS1.CODIGOPLA = 3 OR CPS1.CODIGOPLA = 7) AND (CPS1.A_DATAFAT > '2013-01-01') AND "
                                                       "INTER4.LEITO = :LEITO AND CPS1.CODIGOCPS <> :CPS AND INTER4.DATAFIM IS NULL"),
                                        QStringLiteral("ORDER BY INTER4.DATA DESC")});
            ocupante.setParam(QStringLiteral("LEITO"), leito);
            ocupante.setParam(QStringLiteral("CPS"), cps("CODIGOCPS").toInt());
            ocupante.open();
            // An occupied bed only warns. Any answer other than Yes leaves before the row is
            // edited; with no occupant the question is not asked.
            if (!ocupante.isEmpty() &&
                ui::showMessage(ui::MsgKind::Warning,
                                QStringLiteral("Atenção se trata de um internamento!\rFavor depois de abrir efetuar uma mudanca de leito\rPois o "
                                               "ultimo leito ocupado atualmente se encontra\rocupado por ") +
                                    regra::tx(&ocupante, "A_NOME").trimmed() + QStringLiteral("\rCodigo do Atendimento:") +
                                    regra::tx(&ocupante, "CODIGOCPS").trimmed() + QStringLiteral(" Prontuário:") +
                                    regra::tx(&ocupante, "CODIGOPAC").trimmed() +
                                    QStringLiteral("\r\rDeseja retirar a alta do paciente assim mesmo ?"),
                                ui::Buttons::YesNo) != ui::Answer::Yes)
                return;
        }
    }
    cadCpsEmEdicao(c);
    // The reason, the types and the remaining details are emptied along with the dates, so none of
    // them outlives the discharge. Fields the dataset lacks are skipped.
    for (const char* nome : {"DATASAIDA", "HORASAIDA", "MOTIVO", "TIPOALTATISS", "TIPOSAIDA", "CIDOBITO", "NUMEROOBITO"})
        if (c->findField(QLatin1String(nome))) regra::poe(c, nome, QVariant());
    if (c->findField(QStringLiteral("PRAVEL")) && cps("PRAVEL") != QLatin1String("E")) regra::poe(c, "PRAVEL", QStringLiteral("N"));
}

// Stores today at midnight, without the time; SpeedButton54Click empties the same field. Both need
// a current row, as cadCpsEmEdicao demands.
void TCad_CPS::SpeedButton53Click() { regra::poe(cadCpsEmEdicao(cps1()), "TRAVADIA", QDateTime(QDate::currentDate(), QTime(0, 0))); }

void TCad_CPS::SpeedButton54Click() { regra::poe(cadCpsEmEdicao(cps1()), "TRAVADIA", QVariant()); }

void TCad_CPS::BitBtn12Click() { RegrasCPS1().MostraAltaCPS(); }
