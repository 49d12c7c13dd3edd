// Taking an attendance from the day's lists: from the appointments (Enter,
// Ctrl+D, Ctrl+F, Ctrl+A) and from the attended list (double click).
#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <exception>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "patients/ConsultaAPac.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The first column of the first row of a statement on the main database; null when none.
QVariant cadCpsMedLe(const QString& sql, const QVariantMap& parametros)
{
    // Values are bound by name. Callers turn the null result into 0 or an empty text and read that
    // as no row found.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// Insert counts as well as Edit: an attendance not yet posted must also be saved before another is
// taken.
bool cadCpsMedEditando(db::Query* ds)
{
    return ds->state() == db::State::Edit || ds->state() == db::State::Insert;
}

// Restores the call timer's state however the take ends.
struct CadCpsMedChamadaParada {
    QTimer* timer;
    bool ativo;
    // The running state is read in the initialiser list, because after stop() isActive() would
    // answer false.
    explicit CadCpsMedChamadaParada(QTimer* t) : timer(t), ativo(t->isActive()) { timer->stop(); }
    ~CadCpsMedChamadaParada()
    {
        // A timer that was already stopped stays stopped; a running one begins a full interval
        // again.
        if (ativo) timer->start();
    }
};

}  // namespace

// ---------------------------------------------------------------- from the appointments

void TCad_CPSMed::AtendeMarcacao()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    m->checkBrowseMode();
    const int paciente = regra::inteiro(m, "CODIGOPAC");
    // A slot without a registered patient cannot be attended. If a rebooking is armed, the same
    // action drops the copied appointment here instead.
    if (paciente == 0) {
        if (MarcacaoARemarcar.armada) PanelRemarcarClick();
        else ui::warning(QStringLiteral("Paciente ainda não Cadastrado. Impossível realizar atendimento."));
        return;
    }
    posicionaMedicoLogado();
    // The status on entry is kept in s, since the steps below may change STATUS to 3; the later
    // choices of start time and page depend on the old value.
    const int s = regra::inteiro(m, "STATUS");
    const int numero = regra::inteiro(m, "NUMERO");
    NumeroMarcacaoAtendida = numero;

    if (s != 4) {
        const QString podeIncluir =
            Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("podeincluircps")) : QString();
        const bool semInclusao = podeIncluir.trimmed().toUpper() == QLatin1String("N") ||
                                 LeParametro(QStringLiteral("PodeIncluirCPSGeral")) == QLatin1String("N");
        // With inclusion forbidden, statuses 0, 1, 5 and 9 are refused while 2 goes on. FATURISTA
        // equal to N refuses 0 and 9 even where inclusion is allowed, but lets 1 pass.
        bool recusa = semInclusao && (s == 0 || s == 1 || s == 5 || s == 9);
        if (medicoPagina("FATURISTA") == QLatin1String("N") && (s == 0 || s == 9)) recusa = true;
        if (recusa) {
            ui::error(QStringLiteral("Profissional não pode Abrir CPS. Deve esperar que a Recepção Abra o Atendimento"));
            return;
        }
        // The attendance is opened and linked before the appointment moves to status 3.
        AbreAtendimentoMarcacao();
        Registrarsomentenamarcao1Click();
    }

    db::DataSet* c = DadosAtendimento()->CPS1;
    const double achado = LocalizaAtendimentoMarcacao();
    // Nothing found for this appointment is tolerated while CPS1 already stands on the same
    // patient, as it may when the patient's attendances were loaded by QuelvardicoSpd.
    if (achado == 0 && regra::inteiro(c, "CODIGOPAC") != paciente) {
        if (LeParametro(QStringLiteral("QuelvardicoSpd")) == QLatin1String("S")) {
            m->edit();
            // An appointment that arrived with status 2 was raised to 3 above and goes back to 1
            // here, since no record is opened.
            regra::poe(m, "STATUS", 1);
            m->post();
            return;
        }
        ui::warning(QStringLiteral("Atendimento não encontrado."));
    }
    // This search goes by appointment number alone, without the patient, unlike
    // LocalizaAtendimentoMarcacao.
    const double daMarcacao =
        cadCpsMedLe(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1 WHERE MARCACAO = :MARCACAO"), {{QStringLiteral("MARCACAO"), numero}})
            .toDouble();

    // Reopened only when closed or holding another patient; the parameter has to be set between
    // close and open to take effect.
    if (regra::inteiro(RegistroPaciente, "CODIGOPAC") != paciente || !RegistroPaciente->active()) {
        RegistroPaciente->close();
        RegistroPaciente->setParam(QStringLiteral("CODIGOPAC"), paciente);
        RegistroPaciente->open();
    }
    // The running record needs its row before its pages can be written.
    if (xDuzedized == QLatin1String("S") || !medicoPagina("MOSTRAANAMNESE").isEmpty()) abreCPSAMEV(paciente, true);

    // Read after the opening step, which may have just written this code. If the appointment names
    // 50 and CPS1 stands on 48, the attendance is moved to 50; if no attendance points back to the
    // appointment, the user is offered a search.
    const int cpsMarcacao = regra::inteiro(m, "CODIGOCPS");
    if (cpsMarcacao != 0) {
        if (daMarcacao == 0) {
            if (ui::showMessage(ui::MsgKind::Warning,
                                QStringLiteral("Nenhum atendimento registrado para essa marcação\rDeseja Consultar todos os atendimentos "
                                               "para esse paciente?"),
                                ui::Buttons::YesNo) == ui::Answer::Yes) {
                TConsultaAPac* consulta = ConsultaAPac();
                consulta->Resultado->setText(QStringLiteral("0"));
                consulta->w_Busca->setText(regra::tx(m, "PACIENTE"));
                consulta->w_Tempo = 10;
                consulta->w_Stado = true;
                consulta->Timer1Timer();
                mostraPagina(nullptr);
                // When the mostraConsultaAPac hook is set it replaces the modal exec().
                if (mostraConsultaAPac) mostraConsultaAPac(*consulta);
                else consulta->exec();
                // Zero means no choice was made, and the current attendance stays.
                if (const double escolhido = consulta->CodigoCPSno(); escolhido > 0) fixaAtendimento(escolhido);
            }
        } else if (regra::inteiro(c, "CODIGOCPS") != cpsMarcacao) {
            fixaAtendimento(cpsMarcacao);
        }
    }
    // The physician's start, on the appointment's attendance (the first take only).
    if (s != 4 && c->active() && !c->isEmpty() && regra::inteiro(c, "CODIGOPAC") == paciente) registraInicio(regra::num(c, "CODIGOCPS"));

    const bool faturista = medicoPagina("FATURISTA") == QLatin1String("S");
    QWidget* sub = nullptr;
    // Examples: entry status 4 gives Tela3 to a FATURISTA physician and TabSheet3 to others;
    // status 6 gives a FATURISTA physician TabExames, and status 3 gives Tela2.
    if (s == 4) sub = faturista ? m_ui->Tela3 : m_ui->TabSheet3;
    else if (!faturista) sub = m_ui->TabSheet3;
    else if (s == 6 || s == 8) sub = m_ui->TabExames;
    else sub = m_ui->Tela2;
    // A page hidden on this workstation falls back to Tela2.
    if (!m_ui->PageControl1->isTabVisible(m_ui->PageControl1->indexOf(sub))) sub = m_ui->Tela2;
    mostraPagina(sub);
    idade();
}

// Makes sure the current appointment has an attendance: one already linked is reused, otherwise a
// row is appended to CPS1 and its code written back to the appointment. Under QuelvardicoSpd it
// only loads the patient's attendances. It returns nothing, so AtendeMarcacao looks the result up
// afterwards.
void TCad_CPSMed::AbreAtendimentoMarcacao()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The previous attendance's details, their pending changes saved.
    for (db::DataSet* detalhe : {DadosConta()->CPS6, DadosConta()->CPS2, DadosConta()->CPS3, DadosConta()->CPS7, DadosAtendimento()->CPSOBS}) {
        if (!detalhe->active()) continue;
        detalhe->checkBrowseMode();
        detalhe->close();
    }
    if (CPSAMEV->active()) CPSAMEV->close();
    // Unlike the details above, an attendance still being inserted is discarded, not saved;
    // callers that want it kept must save first.
    if (c->state() == db::State::Insert) c->cancel();
    const int paciente = regra::inteiro(m, "CODIGOPAC");
    if (paciente == 0) return;

    if (LeParametro(QStringLiteral("QuelvardicoSpd")) == QLatin1String("S")) {
        c->checkBrowseMode();
        c->close();
        // Replaces one line of the CPS1 statement by position, so a change to that SQL's line
        // layout must be matched here. Patient 42 gives "CODIGOPAC = 042", which still reads as
        // 42.
        c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOPAC = 0%1").arg(paciente));
        c->open();
        if (c->isEmpty()) ui::warning(QStringLiteral("Paciente não possui ainda nenhum atendimento"));
        return;
    }
    if (regra::inteiro(m, "CODIGOCPS") != 0) return;

    const int numero = regra::inteiro(m, "NUMERO");
    // The appointment's row is held until the new attendance is committed, so
    // two workstations taking it at once do not make two attendances: the
    // second waits for none and finds the first one's.
    const QVariant jaTem = cadCpsMedLe(QStringLiteral("SELECT CODIGOCPS FROM MARCACAO WHERE NUMERO = :NUMERO WITH LOCK"),
                                       {{QStringLiteral("NUMERO"), numero}});
    // A null CODIGOCPS becomes 0, meaning not linked yet.
    double codigo = jaTem.toDouble();
    // The attendance may point to the appointment without the appointment pointing back. Finding
    // it here avoids a second one, and the link is completed below.
    if (codigo == 0)
        codigo = cadCpsMedLe(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1 WHERE MARCACAO = :MARCACAO AND CODIGOPAC = :CODIGOPAC"),
                             {{QStringLiteral("MARCACAO"), numero}, {QStringLiteral("CODIGOPAC"), paciente}})
                     .toDouble();
    if (codigo == 0) {
        // The search above found no attendance with both this appointment and this patient, so
        // rows still holding the number belong to someone else; they let go of it before the new
        // attendance claims it.
        db::Query solta(SGBD()->Fatura, SGBD()->TransFatura);
        solta.setSql(QStringLiteral("UPDATE CPS1 SET MARCACAO = NULL WHERE MARCACAO = :MARCACAO"));
        solta.setParam(QStringLiteral("MARCACAO"), numero);
        solta.execSQL();
        if (!c->active()) c->open();
        c->checkBrowseMode();
        c->append();
        regra::poe(c, "MARCACAO", numero);
        regra::poe(c, "CODIGOPAC", paciente);
        regra::poe(c, "CONVENIO", regra::campo(m, "CONVENIO")->value());
        regra::poe(c, "CODIGOPLA", 1);
        // The appointment's physician comes first: 12 there gives MEDRESP 12, while 0 gives the
        // page's physician.
        regra::poe(c, "MEDRESP", regra::inteiro(m, "A_MEDICOS") ? regra::inteiro(m, "A_MEDICOS") : codigoMedicoPagina());
        if (!regra::tx(m, "CODIGOAMB").trimmed().isEmpty()) regra::poe(c, "PRINCIPAL", regra::tx(m, "CODIGOAMB").trimmed());
        // Filled only when blank, and after MEDRESP, because the specialty is looked up by the
        // physician just assigned.
        if (regra::tx(c, "ESPECIALIDADE").trimmed().isEmpty()) {
            const QString especialidade =
                cadCpsMedLe(QStringLiteral("SELECT ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :A_MEDICOS"),
                            {{QStringLiteral("A_MEDICOS"), regra::inteiro(c, "MEDRESP")}})
                    .toString()
                    .trimmed();
            if (!especialidade.isEmpty()) regra::poe(c, "ESPECIALIDADE", especialidade);
        }
        c->post();
        // CODIGOCPS is not set by the assignments above, so it is read back once the row is
        // posted.
        codigo = regra::num(c, "CODIGOCPS");
    }
    // Posts the appointment only when its link differs, both for a new attendance and for one
    // found by the second search.
    if (codigo != 0 && regra::num(m, "CODIGOCPS") != codigo) {
        m->edit();
        regra::poe(m, "CODIGOCPS", qlonglong(codigo));
        m->post();
    }
    const QString tempo = LeParametro(QStringLiteral("TempoAtend")).trimmed();
    if (!tempo.isEmpty()) {
        m_ui->w_TempoAtend->setValue(tempo.toInt());
        // Setting the value in code does not leave the field, so its exit handler is called
        // directly.
        w_TempoAtendExit();
    }
}

// Moves the appointment from status 1 or 2 to 3. Other statuses are left alone, so a repeated take
// changes neither the status nor the entry time.
void TCad_CPSMed::Registrarsomentenamarcao1Click()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    const int s = regra::inteiro(m, "STATUS");
    if (s != 1 && s != 2) return;
    m->edit();
    regra::poe(m, "STATUS", 3);
    // The moment the patient came to the physician: the first one only.
    if (LeParametro(QStringLiteral("RegHoraChegadaPainel")) != QLatin1String("S") && regra::nulo(m, "ENTROUEM"))
        regra::poe(m, "ENTROUEM", QDateTime::currentDateTime());
    regra::campo(m, "HORA2")->clear();
    m->post();
}

// Finds the attendance matching both patient and appointment and makes it current in CPS1. On 0
// the current attendance is not moved, which lets AtendeMarcacao compare its patient afterwards.
double TCad_CPSMed::LocalizaAtendimentoMarcacao()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    const double codigo = cadCpsMedLe(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1 WHERE CODIGOPAC = :CODIGOPAC AND MARCACAO = :MARCACAO"),
                                      {{QStringLiteral("CODIGOPAC"), regra::inteiro(m, "CODIGOPAC")},
                                       {QStringLiteral("MARCACAO"), regra::inteiro(m, "NUMERO")}})
                              .toDouble();
    if (codigo != 0) fixaAtendimento(codigo);
    return codigo;
}

// Works in two clicks: the first copies the selected appointment and turns the panel red, the
// second writes the copy into a free slot. AtendeMarcacao also comes here for the second step.
void TCad_CPSMed::PanelRemarcarClick()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    // One list serves copying and writing, so a field added here is carried over by both. NUMERO
    // and STATUS are absent, and the destination keeps its own.
    static const char* const campos[] = {"CODIGOPAC", "CONVENIO", "PACIENTE", "TIPO", "OBSERVACAO", "TELEFONEAUX", "TELEFONE", "CODIGOAMB",
                                         "CODIGOPROC"};
    if (!MarcacaoARemarcar.armada) {
        if (regra::inteiro(m, "CODIGOPAC") == 0) return;
        MarcacaoARemarcar.armada = true;
        MarcacaoARemarcar.numero = regra::inteiro(m, "NUMERO");
        MarcacaoARemarcar.campos.clear();
        for (const char* campo : campos) MarcacaoARemarcar.campos.insert(QLatin1String(campo), regra::campo(m, campo)->value());
        m_ui->PanelRemarcar->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
        m_ui->PanelRemarcar->setToolTip(regra::tx(m, "PACIENTE"));
        return;
    }
    // Disarmed before the slot is checked, so a refused destination also ends the rebooking and
    // the source must be picked again.
    MarcacaoARemarcar.armada = false;
    m_ui->PanelRemarcar->setStyleSheet(QString());
    m_ui->PanelRemarcar->setToolTip(QString());
    // A name without a patient code also counts as a filled slot.
    if (regra::inteiro(m, "CODIGOPAC") != 0 || !regra::tx(m, "PACIENTE").trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Horario já preenchido. Impossivel Remarcar"));
        return;
    }
    m->edit();
    for (const char* campo : campos) regra::poe(m, campo, MarcacaoARemarcar.campos.value(QLatin1String(campo)));
    m->post();
    if (ui::confirm(QStringLiteral("Deseja retornar ao prontuário?"))) mostraPagina(nullptr);
}

// ---------------------------------------------------------------- from the attended list

void TCad_CPSMed::DBGrid14DblClick()
{
    TDados& d = *Dados();
    if (codigoMedicoPagina() == 0 || !ListaPaciente->active() || ListaPaciente->isEmpty()) return;
    // Physician, code and state are copied before the list is closed, as the reopened list may
    // stand on another row.
    medicoantigo = regra::inteiro(ListaPaciente, "MEDRESP");
    const double codigo = regra::num(ListaPaciente, "CODIGOCPS");
    const QString estadoVisto = regra::tx(ListaPaciente, "ESTADO");
    const CadCpsMedChamadaParada chamada(TimerChamada);

    // Another workstation may have taken or paused the patient meanwhile.
    ListaPaciente->close();
    ListaPaciente->open();
    // The locate must succeed first, otherwise ESTADO would be read from a different row. A row
    // seen in state 1 and now in state 3 stops the take.
    if (!ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {qlonglong(codigo)}) || regra::tx(ListaPaciente, "ESTADO") != estadoVisto) {
        ui::information(QStringLiteral("Atendimento modificou o estado enquanto estava sendo escolhido\rFavor escolher novamente outro "
                                       "paciente ou o mesmo"));
        return;
    }
    const int tipo = regra::inteiro(ListaPaciente, "CODIGOPLA");
    if (LeParametro(QStringLiteral("SOATENDERPACIENTECLASSIF")) == QLatin1String("S") &&
        regra::tx(ListaPaciente, "GRAVIDADE").trimmed().isEmpty() && tipo == 2) {
        ui::information(QStringLiteral("Não é possivel iniciar atendimento\rPaciente ainda nao passou pela classificação de risco"));
        return;
    }
    // The outside triage first, so the record opens with its risk class.
    if (xToLife == QLatin1String("S")) pegatolife();
    else if (xSalus == QLatin1String("S")) pegaSalus(QStringLiteral("N"));
    // An import walks and reopens the list: the take goes on with the row chosen.
    if (!ListaPaciente->active() || regra::num(ListaPaciente, "CODIGOCPS") != codigo) {
        if (!ListaPaciente->active()) ListaPaciente->open();
        // If the row left the list during the import, the take ends here without a message.
        if (!ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {qlonglong(codigo)})) return;
    }
    // Situations 1, 6 and 7 stop the take with their name; for example 7 shows CANCELADO. Other
    // values leave the name empty and go on.
    const QString situacao = regra::tx(ListaPaciente, "A_SITUACAO").trimmed();
    const QString nomeSituacao = situacao == QLatin1String("1")   ? QStringLiteral("PENDENTE")
                                 : situacao == QLatin1String("6") ? QStringLiteral("PERDA")
                                 : situacao == QLatin1String("7") ? QStringLiteral("CANCELADO")
                                                                  : QString();
    if (!nomeSituacao.isEmpty()) {
        ui::information(QStringLiteral("Status do Atendimento encontra-se \r\r") + nomeSituacao + QStringLiteral("\r") +
                        QStringLiteral("\r") + QStringLiteral("Caso deseje atender o paciente mesmo assim") + QStringLiteral("\r") +
                        QStringLiteral("favor entrar em contato com a recepção para") + QStringLiteral("\r") +
                        QStringLiteral("modificar o status par NORMAL do atendimento ") + QString::number(qlonglong(codigo)));
        return;
    }
    const int paciente = regra::inteiro(ListaPaciente, "CODIGOPAC");

    posicionaMedicoLogado();
    // The attendance must be current before the billing buttons are decided, since they read its
    // insurer from CPS1.
    fixaAtendimento(codigo);
    mostraPagina(nullptr);
    registraInicio(codigo);
    mostraBotoesCobranca();

    db::DataSet* c = DadosAtendimento()->CPS1;

    // Assignment to the taking physician: the risk-classification queue, or
    // the on-duty placeholder under its installation switch.
    const bool logadoMedico = d.medicoatualsistema.trimmed() != QLatin1String("0") && !d.medicoatualsistema.trimmed().isEmpty();
    const bool assume = ChaveInstalacao(QStringLiteral("AssumeProfissionalPlantao"));
    // Under risk classification a logged physician takes over from whoever is responsible; under
    // the on-duty switch alone, only from professional 133. Responsible 20 is thus replaced in the
    // first case and kept in the second.
    if ((xClassificacaoRisco == QLatin1String("S") && logadoMedico) || (assume && regra::inteiro(c, "MEDRESP") == 133 && logadoMedico)) {
        const int medicoPagina = codigoMedicoPagina();
        // An attendance already assigned to the page's physician is not edited, so its ESTADO is
        // left as it is.
        if (regra::inteiro(c, "MEDRESP") != medicoPagina) {
            c->checkBrowseMode();
            c->edit();
            if (ChaveInstalacao(QStringLiteral("ConsultaViraUrgenciaSUS")) && regra::tx(c, "GRUPOSUS") == QLatin1String("03") &&
                regra::tx(c, "PRINCIPAL") == QLatin1String("01010048"))
                regra::poe(c, "PRINCIPAL", QStringLiteral("01060061"));
            // A paused attendance keeps its professional.
            if (regra::inteiro(c, "ESTADO") != 6) regra::poe(c, "MEDRESP", medicoPagina);
            // Written after the test for 6: set earlier, it would hide the pause that protects
            // MEDRESP.
            regra::poe(c, "ESTADO", 3);
            c->post();
        }
        // The account items of professional 133 pass to the logged physician even when the
        // attendance itself needed no change.
        if (assume) {
            db::DataSet* itens = DadosConta()->CPS2;
            if (!itens->active()) itens->open();
            for (itens->first(); !itens->eof(); itens->next()) {
                if (regra::inteiro(itens, "A_MEDICOS") != 133) continue;
                itens->edit();
                regra::poe(itens, "A_MEDICOS", d.medicoatualsistema.trimmed().toInt());
                itens->post();
            }
        }
        if (!ChaveInstalacao(QStringLiteral("SemConsultaSUSAutomatica"))) lancaConsultaSUS();
    }
    fixaAtendimento(codigo);

    if (xDuzedized == QLatin1String("S") || !medicoPagina("MOSTRAANAMNESE").isEmpty()) abreCPSAMEV(paciente, true);
    if (regra::inteiro(RegistroPaciente, "CODIGOPAC") != paciente || !RegistroPaciente->active()) {
        RegistroPaciente->close();
        RegistroPaciente->setParam(QStringLiteral("CODIGOPAC"), paciente);
        RegistroPaciente->open();
    }
    // The appointment is linked only where the appointments tab is visible.
    if (m_ui->PageControl2->isTabVisible(m_ui->PageControl2->indexOf(m_ui->TabMarcados)))
        MarcaAgendamentoEmAtendimento(int(codigo), paciente);

    // The sub-page: the emergency record, or the last attendances for the
    // ophthalmologist; the anamnesis where the workstation hides the emergency page.
    mostraPagina(m_ui->Tela3);
    const QString oftalmo = LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S"));
    if (oftalmo == QLatin1String("S") || medicoPagina("OFTALMO") == QLatin1String("S")) {
        // Overrides the emergency page shown just above.
        mostraPagina(m_ui->Tela2);
    } else if (Arquivos::IniUsuario &&
               Arquivos::IniUsuario->readString(QStringLiteral("quelvardico"), QStringLiteral("mostrartelaemergencia")).toUpper() ==
                   QLatin1String("NAO")) {
        m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->Tela3), false);
        mostraPagina(m_ui->TabSheet3);
        m_ui->DBMemo1->setFocus();
        // The patient's stored anamnesis is copied only into a blank running record, so text
        // already written there is kept. CPSAMEV was opened earlier in this method.
        if (xDuzedized == QLatin1String("S") && CPSAMEV->active() && !CPSAMEV->isEmpty() &&
            regra::tx(CPSAMEV, "ANAMENESE").trimmed().isEmpty()) {
            d.FixaPaciente(QString::number(paciente));
            const QString anamnese = regra::tx(DadosPacientes()->Paciente, "ANAMNESE");
            if (!anamnese.trimmed().isEmpty()) {
                CPSAMEV->edit();
                regra::poe(CPSAMEV, "ANAMENESE", anamnese);
                CPSAMEV->post();
            }
        }
    }
    // Comes after the other page choices and so prevails over them.
    if (LeParametroUsuario(QStringLiteral("IrParaAbaF11"), QStringLiteral("main")) == QLatin1String("S")) {
        mostraPagina(m_ui->Tela2);
        m_ui->w_ObsTotal->setFocus();
    }
    m_ui->PageControl2->setCurrentWidget(m_ui->TabAtendidos);
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != regra::inteiro(c, "CONVENIO"))
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {regra::inteiro(c, "CONVENIO")});

    // The clinical notes of the attendance and the age at its date.
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    obs->checkBrowseMode();
    obs->close();
    obs->open();
    // Without notes the label is cleared, so the previous patient's NEWS value does not stay on
    // screen.
    m_ui->w_CorNews->setText(obs->isEmpty() ? QString() : QStringLiteral("NEWS: ") + regra::tx(obs, "NEWS"));
    idade();
}

namespace {

// The insurer of the shared attendance: its kind and its own consultation code.
struct CadCpsMedConvenio {
    int tipo = 0;
    QString consulta;
};

// An insurer not found returns kind 0, which differs from 10, so it gets neither the billing
// buttons nor an automatic consultation.
CadCpsMedConvenio cadCpsMedConvenio(int convenio)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FROMCONVENIO, CODCRED1 FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    if (q.isEmpty()) return {};
    return {q.fieldByName(QStringLiteral("FROMCONVENIO"))->asInteger(), q.fieldByName(QStringLiteral("CODCRED1"))->asString().trimmed()};
}

constexpr int cadCpsMedSistemaPublico = 10;

}  // namespace

// Both buttons require an insurer of the public kind; each then depends on its own parameter. A
// blank CodigoSuturaMed hides the suture button.
void TCad_CPSMed::mostraBotoesCobranca()
{
    const bool publico = cadCpsMedConvenio(regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO")).tipo == cadCpsMedSistemaPublico;
    m_ui->lancaobservacao->setVisible(publico && LeParametro(QStringLiteral("CobraObsMed")) == QLatin1String("S"));
    m_ui->sutura->setVisible(publico && !LeParametro(QStringLiteral("CodigoSuturaMed")).trimmed().isEmpty());
}

// Goes through the account once, passing on-duty items to the logged physician and looking for the
// consultation, then adds the consultation if it is absent and the attendance qualifies.
void TCad_CPSMed::lancaConsultaSUS()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const CadCpsMedConvenio convenio = cadCpsMedConvenio(regra::inteiro(c, "CONVENIO"));
    // Ten digits: the group, then the procedure.
    QString codigo = LeParametro(QStringLiteral("CodigoConsultaMed")).trimmed();
    // The insurer's own code replaces the configured one only when that one is filled; with it
    // blank, one of the two defaults below is used.
    if (!codigo.isEmpty() && !convenio.consulta.isEmpty()) codigo = convenio.consulta;
    if (codigo.isEmpty())
        codigo = ChaveInstalacao(QStringLiteral("ConsultaUrgenciaObservacao")) ? QStringLiteral("0301060029") : QStringLiteral("0301060096");
    // 0301060096 splits into group 03 and procedure 01060096.
    const QString grupo = codigo.left(2);
    const QString procedimento = codigo.mid(2, 8);
    const int plantonista = medicoplantonista.trimmed().toInt();
    const int logado = d.medicoatualsistema.trimmed().toInt();

    // The account as it is now: another workstation may have charged it meanwhile.
    db::DataSet* itens = DadosConta()->CPS2;
    itens->checkBrowseMode();
    itens->close();
    itens->open();
    bool temConsulta = false;
    for (itens->first(); !itens->eof(); itens->next()) {
        const QString grupoItem = regra::tx(itens, "GRUPOSUS").trimmed();
        const QString procedimentoItem = regra::tx(itens, "CODIGOAMB").trimmed();
        // What the on-duty station charged passes to the physician who takes the patient.
        if (regra::inteiro(itens, "A_MEDICOS") == plantonista && grupoItem == grupo && procedimentoItem != procedimento) {
            // Only other procedures of the same group are passed on; an item equal to the
            // consultation keeps its professional.
            itens->edit();
            regra::poe(itens, "A_MEDICOS", logado);
            itens->post();
        }
        if (grupoItem == QLatin1String("03") && procedimentoItem == procedimento) temConsulta = true;
    }
    // The reassignment above applies to any insurer, but a new consultation needs the public kind,
    // CODIGOPLA 2 and none charged yet, so taking the patient again does not add another.
    if (temConsulta || convenio.tipo != cadCpsMedSistemaPublico || regra::inteiro(c, "CODIGOPLA") != 2) return;
    itens->append();
    try {
        regra::poe(itens, "A_CODMOE", 1);
        regra::poe(itens, "GRUPOSUS", grupo);
        regra::poe(itens, "CODIGOAMB", procedimento);
        regra::poe(itens, "A_MEDICOS", codigoMedicoPagina());
        itens->post();
    } catch (const std::exception&) {
        // The account stays as it was; the reception charges the consultation.
        itens->cancel();
    }
}

// Ties the attendance to the patient's appointment in the loaded agenda, in both directions. The
// locate moves the agenda to that row, and CPS1 must already stand on codigoCps; a patient without
// an appointment there changes nothing.
void TCad_CPSMed::MarcaAgendamentoEmAtendimento(int codigoCps, int codigoPac)
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || !m->locate(QStringLiteral("CODIGOPAC"), {codigoPac})) return;
    NumeroMarcacaoAtendida = regra::inteiro(m, "NUMERO");
    // An entry time already recorded is kept.
    if (regra::nulo(m, "ENTROUEM")) {
        m->edit();
        regra::poe(m, "ENTROUEM", QDateTime::currentDateTime());
        m->post();
    }
    const QString status = regra::tx(m, "STATUS").trimmed();
    // Only a blank status or 2 receives the code and moves to 3. With status 4 the appointment
    // keeps both, yet the attendance below still receives its number.
    if (status.isEmpty() || status == QLatin1String("2")) {
        m->edit();
        regra::poe(m, "CODIGOCPS", codigoCps);
        regra::poe(m, "STATUS", 3);
        m->post();
    }
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (regra::inteiro(c, "MARCACAO") != NumeroMarcacaoAtendida) {
        c->checkBrowseMode();
        c->edit();
        regra::poe(c, "MARCACAO", NumeroMarcacaoAtendida);
        c->post();
    }
}

// ---------------------------------------------------------------- outside triage

void TCad_CPSMed::pegatolife()
{
    if (xToLife != QLatin1String("S")) return;
    // With no import hook installed the call does nothing, and the take continues with the data
    // already present.
    if (importaToLife) importaToLife();
}

void TCad_CPSMed::pegaSalus(const QString& mostraMensagem)
{
    if (xSalus != QLatin1String("S")) return;
    if (importaSalus) importaSalus(mostraMensagem);
}

// ---------------------------------------------------------------- keys

namespace {

// Ctrl+D, Ctrl+F and Ctrl+A need a patient in the selected appointment.
bool cadCpsMedTemPacienteNaAgenda()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    // Stopping at patient 0 also keeps these keys from reaching the rebooking step in
    // AtendeMarcacao.
    if (m->active() && !m->isEmpty() && regra::inteiro(m, "CODIGOPAC") != 0) return true;
    ui::information(QStringLiteral("Selecione Primeiro um Paciente na Agenda"));
    return false;
}

}  // namespace

// Pending edits are saved first because the take cancels an attendance still being inserted. The
// exams page is chosen last, since AtendeMarcacao shows a page of its own.
void TCad_CPSMed::Action1Execute()
{
    if (!cadCpsMedTemPacienteNaAgenda()) return;
    if (cadCpsMedEditando(DadosAtendimento()->CPS1)) ActGravarExecute();
    AtendeMarcacao();
    mostraPagina(m_ui->TabExames);
}

// Same order as Action1Execute, ending on the consumption page.
void TCad_CPSMed::Action2Execute()
{
    if (!cadCpsMedTemPacienteNaAgenda()) return;
    if (cadCpsMedEditando(DadosAtendimento()->CPS1)) ActGravarExecute();
    AtendeMarcacao();
    mostraPagina(m_ui->TabConsumo);
}

void TCad_CPSMed::Action3Execute()
{
    if (m_ui->PageControl5->currentWidget() == m_ui->TabSheet12) SpeedButton4Click();
}

// Takes the appointment and goes straight on to conclude it, so the attendance must be current in
// CPS1 before the conclusion runs.
void TCad_CPSMed::Action4Execute()
{
    if (!cadCpsMedTemPacienteNaAgenda()) return;
    if (cadCpsMedEditando(DadosAtendimento()->CPS1)) ActGravarExecute();
    AtendeMarcacao();
    mostraPagina(nullptr);
    BotaoConcluirAtendimentoClick();
}
