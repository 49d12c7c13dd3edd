// The appointment book's WhatsApp messages (the day's reminder with the
// confirmation link, the confirmation request of one appointment, the
// greeting of the "SMS/WHATSAPP" button), its further-procedures window,
// the reader's protocol search and the way to the patient's account.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "data/Arquivos.h"
#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/Email.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Smtp.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/LembretesMarcacao.h"
#include "scheduling/RegMarcacaoProcedimentos.h"
#include "scheduling/WhatsMarcacao.h"
#include "ui_RegMarcacao.h"

namespace {

// A column of the current company; the first company when none is open.
QString regWhatsEmpresa(const char* campo)
{
    // Either the data module or its company dataset may be absent; both cases end in the query
    // below.
    db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    // An open company's blank column is returned blank; the first company is not consulted to fill
    // it.
    if (e && e->active() && !e->isEmpty()) return e->fieldByName(QLatin1String(campo))->asString().trimmed();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The column name comes from the program.
    q.setSql(QStringLiteral("SELECT FIRST 1 %1 FROM EMPRESAS ORDER BY CODIGO").arg(QLatin1String(campo)));
    q.open();
    // No row and a null column both come back as an empty string, so callers test only for empty.
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed();
}

// The professional's name and sex, and the patient's sex, as stored.
QString regWhatsLe(const QString& sql, const QVariant& chave)
{
    // The statement must name its parameter :C and select the wanted value first, because only
    // field 0 is read. A null key matches no row in SQL and so gives an empty string.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("C"), chave);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace

// Adds the message buttons and the extra popup entries. The popup menu, the left column and the
// prints group must already exist, as the new group is placed by the position of that one.
void TRegMarcacao::montaWhats()
{
    // Beside the prints in the left column: the top bar is full.
    auto* grupo = new QGroupBox(QStringLiteral("Mensagens e procedimentos"), this);
    grupo->setObjectName(QStringLiteral("GroupMensagens"));
    grupo->setMaximumWidth(300);
    auto* l = new QGridLayout(grupo);
    l->setContentsMargins(4, 2, 4, 2);
    m_ui->layoutEsquerda->insertWidget(m_ui->layoutEsquerda->indexOf(findChild<QGroupBox*>(QStringLiteral("GroupImpressao"))) + 1, grupo);
    // Counts the buttons through the reference captured below and gives each its cell, two per
    // row: the third button has n = 2 and lands in row 1, column 0.
    int n = 0;
    const auto botao = [grupo, l, &n](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, grupo);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        l->addWidget(b, n / 2, n % 2);
        ++n;
        return b;
    };
    SpeedButton7 = botao("SpeedButton7", QStringLiteral("Zap Agenda"), QStringLiteral("Envio de mensagem de confirmação  para todos a agenda"));
    SpeedButton8 = botao("SpeedButton8", QStringLiteral("Zap Confirmação"), QStringLiteral("WHATSAPP CONFIRMAÇÃO"));
    SpeedButton22 = botao("SpeedButton22", QStringLiteral("Procedimentos"), QStringLiteral("Busca Procedimento"));
    SpeedButton23 = botao("SpeedButton23", QStringLiteral("Leitor"), QStringLiteral("Buscar Marcação pelo leitor de código de barras"));
    // Connected like the others but hidden from the start, so it takes its grid cell without being
    // seen.
    SpeedButton23->hide();
    connect(SpeedButton7, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton8Click(); }));
    connect(SpeedButton22, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton22Click(); }));
    connect(SpeedButton23, &QPushButton::clicked, this, ui::guarded([this] {
        // The special prompt holds only for this one search. The local guard clears it in its
        // destructor, so it is gone even if the search leaves by an exception, and a search
        // started elsewhere does not inherit it.
        m_promptProtocolo = QStringLiteral("Passe o leitor ou Digite o número do protocolo de marcação");
        struct Volta {
            QString& p;
            ~Volta() { p.clear(); }
        } volta{m_promptProtocolo};
        BuscarMarcaoporCdigo1Click();
    }));
    IrparaaContadoPaciente1 = PopupMenu2->addAction(QStringLiteral("Ir para a Conta do Paciente"));
    IrparaaContadoPaciente1->setObjectName(QStringLiteral("IrparaaContadoPaciente1"));
    connect(IrparaaContadoPaciente1, &QAction::triggered, this, ui::guarded([this] { RegistraroAtendimento1Click(); }));
    // The submenu is found by its visible text, so renaming it sends the e-mail entry to the top
    // level of the menu through the fallback below.
    for (QAction* a : PopupMenu2->actions())
        if (a->menu() && a->text() == QStringLiteral("Outras Opções")) mandaremail = a->menu()->addAction(QStringLiteral("Enviar Email para lista de Pacientes"));
    if (!mandaremail) mandaremail = PopupMenu2->addAction(QStringLiteral("Enviar Email para lista de Pacientes"));
    mandaremail->setObjectName(QStringLiteral("mandaremail"));
    connect(mandaremail, &QAction::triggered, this, ui::guarded([this] { mandaremailClick(); }));
    EnviarSMSsomenteparaestepaciente1 = PopupMenu2->addAction(QStringLiteral("Enviar SMS somente para este paciente"));
    EnviarSMSsomenteparaestepaciente1->setObjectName(QStringLiteral("EnviarSMSsomenteparaestepaciente1"));
    connect(EnviarSMSsomenteparaestepaciente1, &QAction::triggered, this, ui::guarded([this] { EnviarSMSsomenteparaestepaciente1Click(); }));
    // Worked out each time the menu opens, because the current row may have changed. The number is
    // tested first, so no field is read when there is no appointment.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        const bool comNome = numeroAtual() && !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty();
        IrparaaContadoPaciente1->setEnabled(comNome);
        EnviarSMSsomenteparaestepaciente1->setEnabled(comNome);
    });
}

// Sends the reminder to each listed row that has a name and a phone, then reports the totals. It
// walks the book's own dataset, so it settles a pending edit first and returns to the starting row
// at the end.
void TRegMarcacao::SpeedButton7Click()
{
    // Without the gateway's key the button does nothing and gives no message.
    if (LeParametro(QStringLiteral("tokenwhatappgw")).trimmed().isEmpty()) return;
    if (!Marcacao || !Marcacao->active()) return;
    // An edit in progress has to be settled before the loop moves the cursor off its row.
    if (Marcacao->state() != db::State::Browse) ActGravar();
    const int medico = medicoEscolhido();
    whatsmarc::Dados base;
    // An installation with its own texts names the clinic and its address its own way.
    const bool proprio = ChaveInstalacao(QStringLiteral("MensagemMarcPersonalizada"));
    // What is the same for all rows is read once here; each row then works on a copy of base and
    // adds only the patient and the time.
    base.clinica = proprio ? lembrete::clinicaMarcacao(regWhatsEmpresa("APELIDO")) : regWhatsEmpresa("APELIDO");
    base.local = proprio ? lembrete::localMarcacao(regWhatsEmpresa("RAZAOSOCIAL")) : QStringLiteral("Local: ") + regWhatsEmpresa("RAZAOSOCIAL");
    base.telefoneEmpresa = regWhatsEmpresa("TELEFONE");
    base.link = LeParametro(QStringLiteral("linkconfirmamarcacao")).trimmed();
    base.profissional = regWhatsLe(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :C"), medico);
    base.sexoProfissional = regWhatsLe(QStringLiteral("SELECT SEXO FROM MEDICOS WHERE A_MEDICOS = :C"), medico);
    const QString remetente = LeParametro(QStringLiteral("numerowhatappgw")).trimmed();
    // Remembered because the loop ends past the last row; zero means there was no appointment to
    // return to.
    const int volta = numeroAtual();
    int enviados = 0, falhas = 0;
    // The rows as the book shows them; the gateway's sender reads the
    // confirmation link of the row it stands on.
    const db::ControlsHeld reata(*Marcacao);
    for (Marcacao->first(); !Marcacao->eof(); Marcacao->next()) {
        const auto campo = [this](const char* c) { return Marcacao->fieldByName(QLatin1String(c))->asString().trimmed(); };
        // Rows without a name or phone, such as free slots, are passed over and appear in neither
        // total.
        if (campo("PACIENTE").isEmpty() || campo("TELEFONEAUX").isEmpty()) continue;
        whatsmarc::Dados d = base;
        d.numero = Marcacao->fieldByName(QStringLiteral("NUMERO"))->asInteger();
        d.paciente = Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString();
        // A row without a patient code finds no patient, and the sex stays empty.
        d.sexoPaciente = regWhatsLe(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :C"),
                                    Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->value());
        d.data = Marcacao->fieldByName(QStringLiteral("DATA"))->asDateTime().date();
        d.hora = Marcacao->fieldByName(QStringLiteral("HORA"))->value().toTime();
        // Each message carries its appointment in its identifier: number 512 goes out as
        // "mar+512".
        const ResultadoWhatsapp r = Dados()->SendToWhatsappEnquete(remetente, QStringLiteral("55") + campo("TELEFONEAUX"),
                                                                   QStringLiteral("mar+") + QString::number(d.numero),
                                                                   QStringLiteral("text"), whatsmarc::textoLista(d), QStringLiteral("N"));
        // Only a message the gateway took counts as sent.
        if (!r.configurado) break;
        // A gateway reported as not configured leaves the loop before this line, so that row
        // counts neither as sent nor as failed.
        r.enviado() ? ++enviados : ++falhas;
        // Sending blocks between rows; handling pending events here keeps the window painted
        // during a long list.
        QCoreApplication::processEvents();
    }
    // Ten sent and two failed give both lines in a warning; with no failures only the first line
    // appears, as plain information.
    QString texto = QStringLiteral("Agenda enviada por WhatsApp\rForam enviadas %1 mensagens").arg(enviados);
    if (falhas) texto += QStringLiteral("\r%1 mensagens não enviadas").arg(falhas);
    falhas ? ui::warning(texto) : ui::information(texto);
    if (volta) Marcacao->locate(QStringLiteral("NUMERO"), {volta});
}

// Asks one patient to confirm, by the installation's instance if one is set and otherwise by the
// gateway. The checks run from appointment to channel to phone, and the message is composed only
// after all of them pass.
void TRegMarcacao::SpeedButton8Click()
{
    // The query below reads the database, so an edit still open in the book would be missing from
    // the message.
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    // The stored appointment, not the grid's copy.
    db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOINs keep the appointment even when its patient or professional has no record;
    // those fields then come back null. Both tables have a SEXO column, hence the alias for the
    // professional's.
    m.setSql(QStringLiteral("SELECT M.PACIENTE, M.TELEFONEAUX, M.DATA, M.HORA, P.SEXO, MD.A_NOME, MD.SEXO AS SEXOMED, "
                            "(SELECT NOME FROM UNIDADENEGOCIO U WHERE U.CODIGO = M.UNIDADENEGOCIO) AS UND_NOME FROM MARCACAO M "
                            "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC) LEFT JOIN MEDICOS MD ON (MD.A_MEDICOS = M.A_MEDICOS) "
                            "WHERE M.NUMERO = :N"));
    m.setParam(QStringLiteral("N"), numero);
    m.open();
    // A slot with no patient name ends here without a message, as does a number no longer stored.
    if (m.isEmpty() || m.fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty()) return;
    const QString instancia = LeParametro(QStringLiteral("instanciawpp_bv")).trimmed();
    const QString chave = LeParametro(QStringLiteral("tokenwhatappgw")).trimmed();
    // Either channel is enough, so the warning comes only when both are missing.
    if (instancia.isEmpty() && chave.isEmpty()) {
        ui::warning(QString::fromUtf8(whatsmarc::SemToken));
        return;
    }
    const QString contato = m.fieldByName(QStringLiteral("TELEFONEAUX"))->asString().trimmed();
    if (contato.isEmpty()) {
        ui::warning(QString::fromUtf8(whatsmarc::SemNumeroPaciente));
        return;
    }
    whatsmarc::Dados d;
    d.clinica = regWhatsEmpresa("APELIDO");
    const QString unidade = m.fieldByName(QStringLiteral("UND_NOME"))->asString().trimmed();
    // The appointment's own business unit names the place; the company's RAZAOSOCIAL stands in
    // when the unit is missing or unnamed.
    d.local = QStringLiteral("Local: ") + (unidade.isEmpty() ? regWhatsEmpresa("RAZAOSOCIAL") : unidade);
    d.telefoneEmpresa = regWhatsEmpresa("TELEFONE");
    d.link = LeParametro(QStringLiteral("linkconfirmamarcacao")).trimmed();
    d.numero = numero;
    d.paciente = m.fieldByName(QStringLiteral("PACIENTE"))->asString();
    d.sexoPaciente = m.fieldByName(QStringLiteral("SEXO"))->asString();
    d.profissional = m.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    d.sexoProfissional = m.fieldByName(QStringLiteral("SEXOMED"))->asString();
    d.data = m.fieldByName(QStringLiteral("DATA"))->asDateTime().date();
    d.hora = m.fieldByName(QStringLiteral("HORA"))->value().toTime();
    // The instance takes precedence when both channels are set. Its answer is final: a failure is
    // shown and the gateway is not tried.
    if (!instancia.isEmpty()) {
        // Through the installation's WhatsApp instance, the two links in the text.
        const whatsmarc::Resposta r = whatsmarc::enviaInstancia(LeParametro(QLatin1String(whatsmarc::ParametroEnderecoInstancia)), instancia,
                                                                whatsmarc::corpoInstancia(contato, whatsmarc::textoInstancia(d)), tempoLimiteWhats);
        r.enviado ? ui::information(r.mensagem) : ui::error(r.mensagem);
        return;
    }
    // On this path the link and the number are passed to the body beside the text, not only
    // through the data the text is made from.
    const QByteArray corpo = whatsmarc::corpoConfirmacao(LeParametro(QStringLiteral("numerowhatappgw")), contato,
                                                         whatsmarc::textoConfirmacao(d), d.link, numero);
    // The key cannot be empty here: the instance is, and the case of both being empty has already
    // returned.
    const whatsmarc::Resposta r =
        whatsmarc::enviaConfirmacao(LeParametro(QLatin1String(whatsapp::ParametroEndereco)), chave, corpo, tempoLimiteWhats);
    r.enviado ? ui::information(r.mensagem) : ui::error(r.mensagem);
}

// "SMS/WHATSAPP" with the gateway's key: the greeting of the current appointment.
void TRegMarcacao::whatsAtual()
{
    // Settling the edit first makes the row's fields read below the ones the book keeps.
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    // The number is tested first, so the patient field is read only on a real appointment.
    if (!numero || Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty()) return;
    const QString contato = Marcacao->fieldByName(QStringLiteral("TELEFONEAUX"))->asString().trimmed();
    if (contato.isEmpty()) {
        ui::warning(QStringLiteral("Número WhatsApp no Paciente não está\rpreenchido. Impossivel enviar mensagem"));
        return;
    }
    // Built from the row on screen, unlike the confirmation request, which queries the stored
    // appointment. The professional is the one chosen in the book, and the time has two digits on
    // each side, so five past nine reads "09:05".
    const QString corpo = QStringLiteral("😄") + regWhatsEmpresa("APELIDO") + QStringLiteral("¿Bom dia!¿") + QStringLiteral("Sr(a) ") +
                          Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed() +
                          QStringLiteral(". Podemos confirmar seu agendamento com ") +
                          regWhatsLe(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :C"), medicoEscolhido()) +
                          QStringLiteral(" em ") +
                          Marcacao->fieldByName(QStringLiteral("DATA"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" às ") + Marcacao->fieldByName(QStringLiteral("HORA"))->value().toTime().toString(QStringLiteral("hh:mm")) +
                          QStringLiteral(" no ") + regWhatsEmpresa("RAZAOSOCIAL");
    Dados()->SendToWhatsapp(LeParametro(QStringLiteral("numerowhatappgw")).trimmed(), QStringLiteral("55") + contato,
                            QStringLiteral("zovudideziid"), QStringLiteral("text"), corpo, QStringLiteral("S"));
}

// Opens the further procedures of the current appointment, after settling any edit so that the
// window works on a stored row.
void TRegMarcacao::SpeedButton22Click()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    // One window is created on first use and found again by its type. As a child of the book it is
    // destroyed with it, and the book is the parent it asks for rights.
    auto* janela = findChild<TRegMarcacaoProcedimentos*>();
    if (!janela) janela = new TRegMarcacaoProcedimentos(this);
    // Must come before exec on each opening, since a reused window still holds the previous
    // appointment. The name shown now goes along, so a change can be refused if the slot has since
    // gone to someone else.
    janela->FormActivate(numero, opmarc::exibidoPaciente(Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString()));
    janela->exec();
}

// Sends the day's SMS reminder to the current patient alone. It passes the user's permission and
// the day, then the gateway settings, and only then gathers the lines to send.
void TRegMarcacao::EnviarSMSsomenteparaestepaciente1Click()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    bool pergunta = false;
    // The user's SMS parameter blocks only when it is exactly "N". The call answers in two ways: a
    // text that refuses outright, or the flag that asks for the user's agreement below.
    const QString recusa = lembrete::recusaSms(LeParametroUsuario(QStringLiteral("SMS"), QString()) == QLatin1String("N"), diaEscolhido(),
                                               QDate::currentDate(), &pergunta);
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return;
    }
    if (pergunta && !ui::confirm(QString::fromUtf8(lembrete::SoDiaSeguinte))) return;
    const bool proprio = ChaveInstalacao(QStringLiteral("MensagemMarcPersonalizada"));
    // The installation's own gateway is read only when it uses its own texts; otherwise an empty
    // value stands here and is not looked at again.
    const lembrete::GatewayProprio gateway = proprio ? lembrete::gatewayProprio() : lembrete::GatewayProprio{};
    const QString servidor = LeParametro(QStringLiteral("enderecosms")).trimmed();
    // Each route is checked on its own settings, so an installation with its own gateway needs no
    // server address in "enderecosms".
    const QString semGateway = proprio ? lembrete::recusaGateway(gateway) : (servidor.isEmpty() ? QString::fromUtf8(lembrete::SemServidor) : QString());
    if (!semGateway.isEmpty()) {
        ui::warning(semGateway);
        return;
    }
    QVector<lembrete::Linha> linhas;
    // Taken from the same list as the whole day's reminders and cut down to this number. If the
    // day's list lacks the appointment, nothing remains to send.
    for (const lembrete::Linha& l : lembrete::linhasDoDia(medicoEscolhido(), diaEscolhido()))
        if (l.numero == numero) linhas << l;
    const lembrete::Relatorio r =
        proprio ? lembrete::enviaSmsProprio(gateway, linhas, regWhatsEmpresa("APELIDO"), regWhatsEmpresa("TELEFONE"), true, tempoLimiteSms)
                : lembrete::enviaSms(servidor, linhas, regWhatsEmpresa("APELIDO"), regWhatsEmpresa("TELEFONE"), tempoLimiteSms);
    // An empty report gets a fixed sentence, so the user is never shown a blank box; when nothing
    // was sent it appears as a warning.
    const QString texto = r.memo.isEmpty() ? QStringLiteral("Nenhuma mensagem enviada.") : r.memo.join(QLatin1Char('\n'));
    r.enviados ? ui::information(texto) : ui::warning(texto);
    // Uses the number taken at the start, before the sending.
    recarregaEm(numero);
}

// Mails the company's stored message to each patient of the chosen professional and day, one
// message per patient, from the account of the logged-in user.
void TRegMarcacao::mandaremailClick()
{
    // Checked before the question, so the user is not asked to confirm a mailing that has no text.
    const QString mensagem = regWhatsEmpresa("MENSAGEM_MARCA");
    if (mensagem.isEmpty()) {
        ui::error(QStringLiteral("Atenção!\rNecessário digitar a mensagem."));
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja enviar e-mail para lista de marcação"))) return;
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringList{QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL"), QStringLiteral("FROM USUARIOS"),
                         QStringLiteral("WHERE CODIGO = :U")});
    // The account belongs to the user in session, so two users may send the same list from
    // different servers and addresses.
    u.setParam(QStringLiteral("U"), Sessao().UsuarioEmUso.toInt());
    u.open();
    // No user row, a null and a blank column all give an empty string, so each setting below needs
    // a single test.
    const auto deU = [&u](const char* c) { return u.isEmpty() || u.fieldByName(QLatin1String(c))->isNull() ? QString() : u.fieldByName(QLatin1String(c))->asString().trimmed(); };
    if (deU("SMTP").isEmpty()) {
        ui::error(QStringLiteral("Atenção!\rAs configurações necessárias para o envio de e-mail do seu cadastro de usuário estão fazias.\r"
                                 "Por favor procurar o Suporte Técnico."));
        return;
    }
    // The sender of the system: TLS from the first byte (STARTTLS required on
    // the submission ports), the password never in clear.
    net::SmtpSettings conta;
    conta.host = deU("SMTP");
    // A missing, zero or non-numeric port becomes 465. The next line then picks the encryption
    // from the port: 465 gives TLS from the start, while 587 or any other port gives STARTTLS.
    conta.port = deU("PORTAEMAIL").toInt() > 0 ? deU("PORTAEMAIL").toInt() : 465;
    conta.security = conta.port == 465 ? net::SmtpSecurity::ImplicitTls : net::SmtpSecurity::StartTls;
    // A server that needs no login is served by leaving the user name blank.
    conta.authenticate = !deU("SMTPUSERID").isEmpty();
    conta.user = deU("SMTPUSERID");
    // Read without deU on purpose of its value: trimming would alter a password that begins or
    // ends with a space.
    conta.password = u.isEmpty() ? QString() : u.fieldByName(QStringLiteral("SMTPSENHA"))->asString();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Free slots drop out through the null test on the name. The LEFT JOIN keeps named patients
    // without a record, whose address is then null. The loop reads these columns by position, so
    // their order matters.
    q.setSql(QStringLiteral("SELECT M.PACIENTE, P.EMAIL FROM MARCACAO M LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC) "
                            "WHERE M.A_MEDICOS = :M AND M.DATA = :D AND M.PACIENTE IS NOT NULL ORDER BY M.HORA, M.NUMERO"));
    q.setParam(QStringLiteral("M"), medicoEscolhido());
    q.setParam(QStringLiteral("D"), diaEscolhido());
    int enviados = 0;
    for (q.open(); !q.eof(); q.next()) {
        const QString paciente = q.field(0)->asString().trimmed();
        const QString para = q.field(1)->isNull() ? QString() : q.field(1)->asString().trimmed();
        // Each patient without an address is announced by name and passed over; the rest of the
        // list goes on.
        if (para.isEmpty()) {
            ui::warning(QStringLiteral("O paciente ") + paciente + QStringLiteral("\r") + QStringLiteral("não tem e-mail cadastrado"));
            continue;
        }
        // A fresh message for each patient, so no recipient sees another's address.
        net::SmtpMessage m;
        m.from = deU("EMAIL");
        m.to = QStringList{para};
        m.subject = QStringLiteral("AVISO SETOR DE MARCAÇÃO - ") + regWhatsEmpresa("RAZAOSOCIAL");
        // Each entry is one line of the body and the empty ones are blank lines; the company's
        // text goes in as a single entry, and the user's A_NOME signs it.
        m.body = QStringList{QStringLiteral("Prezado Sr(s). "), QString(), QString(), mensagem, QString(), QString(),
                             QStringLiteral("Atenciosamente,"), QString(), QString(), deU("A_NOME"), QString()};
        const net::SmtpResult r = net::sendMail(conta, m);
        // The first failure ends the run without the closing total. Messages sent before it have
        // already gone out, so starting again writes to those patients once more.
        if (!r.ok()) {
            ui::error(QStringLiteral("Erro no Envio do Email\r") + MotivoFalhaEmail(conta, r));
            return;
        }
        ++enviados;
        QCoreApplication::processEvents();
    }
    // Counts only the messages sent; patients without an address are left out of the total.
    ui::information(QStringLiteral("%1 e-mails enviados.").arg(enviados));
}
