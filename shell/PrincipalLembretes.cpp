// The reminders the session set-up of the main window shows after a login.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "shell/xPrincipal.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

QString lembreteCampo(db::Query& q, const char* nome) { return q.fieldByName(QLatin1String(nome))->asString(); }

// The first value of a one-row statement with one parameter; empty when no row.
QString lembreteValor(const QString& sql, const QString& parametro, const QVariant& valor)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    q.setParam(parametro, valor);
    q.open();
    // A missing row and an empty first field both come back as an empty string, so callers treat
    // the two alike.
    return q.isEmpty() ? QString() : q.field(0)->asString();
}

bool lembreteLigado(const char* parametro)
{
    // Just the exact text "S" switches a reminder on. Nothing is trimmed or folded here, so "s" or
    // "S " leaves it off.
    return LeParametroUsuario(QLatin1String(parametro), QString()) == QLatin1String("S");
}

const QChar lembreteCR(u'\r');

}  // namespace

// Shown just to a user whose department is the one in the "deptofisio" parameter. The
// prescriptions come from one query, and the patient's name is then looked up row by row in two
// steps: CODIGOCPS gives CODIGOPAC, and that gives A_NOME.
void TPrincipal::LembreteFisioterapia()
{
    const QString depto = LeParametro(QStringLiteral("deptofisio")).trimmed();
    // Leaving here on an empty setting also keeps a user with an empty DEPTO from matching it in
    // the comparison below.
    if (depto.isEmpty() || depto == QLatin1String("0")) return;
    db::DataSet& usuario = *DadosUsuarios()->Vendedor;
    // The order of the tests matters: the field is read from the current row of the shared user
    // dataset just when that dataset is open and has rows.
    if (!usuario.active() || usuario.isEmpty() || usuario.fieldByName(QStringLiteral("DEPTO"))->asString().trimmed() != depto)
        return;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT NOTAMED.CODIGOCPS, NOTAMED.DATAHORA, Notamed6.FISIOTERAPIA, Notamed6.INTERVALO"),
                         QStringLiteral("FROM NOTAMED6"),
                         QStringLiteral("INNER JOIN NOTAMED ON (NOTAMED.A_NOTAMED=NOTAMED6.PRESCRICAO)"),
                         QStringLiteral("WHERE NOTAMED.DATAHORA >= :ONTEM"), QStringLiteral("ORDER BY DATAHORA")});
    // The limit is midnight at the start of yesterday, not 24 hours ago. Run at 15:00 on the 10th,
    // it takes everything from 00:00 on the 9th, and since there is no upper limit, later dates
    // come in as well.
    q.setParam(QStringLiteral("ONTEM"), QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    q.open();
    if (q.isEmpty()) return;
    QString linhas;
    for (; !q.eof(); q.next()) {
        const QString cps = lembreteCampo(q, "CODIGOCPS");
        // Each row costs up to two more statements, so 10 prescriptions can mean 21 in total. A
        // code that is not a number turns into 0 through toInt and is searched as 0.
        const QString paciente = lembreteValor(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CODIGO"),
                                               QStringLiteral("CODIGO"), cps.toInt());
        // A row whose patient code or name cannot be found is left out of the list; the others are
        // still shown.
        if (paciente.isEmpty()) continue;
        const QString nome = lembreteValor(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGO"),
                                           QStringLiteral("CODIGO"), paciente.toInt());
        if (nome.isEmpty()) continue;
        linhas += QStringLiteral("CPS:") + cps + QLatin1Char('-') + nome + QStringLiteral(", ")
                  + lembreteCampo(q, "FISIOTERAPIA") + QLatin1Char(',') + lembreteCampo(q, "INTERVALO") + lembreteCR;
    }
    ui::warning(QStringLiteral("Lembrete! Pacientes com Fisioterapia para Hoje!") + lembreteCR + linhas);
}

void TPrincipal::LembreteProrrogacao()
{
    if (!lembreteLigado("LembreteProrrogacao")) return;
    QString linhas;
    int quantos = 0;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT * from prorrogamensagem where vencimento <= 'now'"));
    // The try covers just the opening of the query. An error while moving through the rows below
    // is not caught here and reaches the caller.
    try {
        q.open();
    } catch (const db::Error&) {
        // An installation without the stay-extension view has nothing to remind.
        os::logSwallowed("TPrincipal::LembreteProrrogacao");
        return;
    }
    // quantos goes up once per row read, and with no rows due the message is not shown at all.
    for (; !q.eof(); q.next(), ++quantos)
        linhas += QStringLiteral(" Cps: ") + lembreteCampo(q, "CPS") + QStringLiteral(" Paciente: ")
                  + lembreteCampo(q, "PACIENTE") + QStringLiteral(" Convênio:") + lembreteCampo(q, "CODCONVENIO")
                  + QStringLiteral(" Vencimento:") + lembreteCampo(q, "VENCIMENTO") + lembreteCR;
    if (quantos > 0) ui::warning(QStringLiteral("Pacientes Para verificar Prorrogação!") + lembreteCR + linhas);
}

// Builds one message from two queries over today's appointments. They split on the appointment's
// ESTADO: the first takes the rows whose state differs from the marker, the second those whose
// state equals it.
void TPrincipal::MedicosDoDia()
{
    if (!lembreteLigado("ExibirProfAgendaAbreSistema")) return;
    // Both queries bind this same value, so their conditions stay complementary. It has to match
    // the character stored in ESTADO exactly.
    const QString desmarcada = QStringLiteral("Ï");
    QString atendem;
    {
        db::Query q;
        NaPrincipal(q);
        // The IS NULL test is needed because in SQL a null state compared with <> is not true, and
        // those appointments would drop out. Grouping by professional with MIN leaves one row each
        // with the earliest time: appointments at 08:30 and 14:00 show 08:30.
        q.setSql(QStringList{
            QStringLiteral("SELECT DISTINCT(m.A_MEDICOS) AS a_medicos, m.A_NOME, e.NOME, MIN(CAST(mc.hora AS time)) AS hora FROM medicos m "),
            QStringLiteral("INNER JOIN marcacao mc ON (mc.A_MEDICOS=m.A_MEDICOS)"),
            QStringLiteral("INNER JOIN especialidade e ON (e.CODESP = m.ESPECIAL)"),
            QStringLiteral("WHERE mc.DATA=CURRENT_DATE AND ((mc.ESTADO<>:DESMARCADA) OR (mc.ESTADO IS NULL) OR (mc.ESTADO=''))"),
            QStringLiteral("GROUP BY m.a_medicos, m.a_nome, e.nome")});
        q.setParam(QStringLiteral("DESMARCADA"), desmarcada);
        q.open();
        for (; !q.eof(); q.next())
            atendem += lembreteCampo(q, "A_MEDICOS") + QStringLiteral(" - ") + lembreteCampo(q, "A_NOME") + QStringLiteral(" (")
                       + lembreteCampo(q, "NOME") + QStringLiteral(") ")
                       + q.fieldByName(QStringLiteral("HORA"))->asDateTime().time().toString(QStringLiteral("hh:mm"))
                       + QStringLiteral(" hrs") + lembreteCR;
    }
    // With nobody in the first list the method ends before the second query runs, and no message
    // appears.
    if (atendem.trimmed().isEmpty()) return;
    QString naoAtendem;
    {
        // Each query lives in its own block, so the first one is destroyed before this one is
        // created.
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringList{QStringLiteral("SELECT DISTINCT(m.A_MEDICOS) AS a_medicos, m.A_NOME, e.NOME FROM medicos m"),
                             QStringLiteral("INNER JOIN marcacao mc ON (mc.A_MEDICOS=m.A_MEDICOS)"),
                             QStringLiteral("INNER JOIN especialidade e ON (e.CODESP=m.ESPECIAL)"),
                             QStringLiteral("WHERE mc.DATA=current_date AND mc.ESTADO=:DESMARCADA"),
                             QStringLiteral("GROUP BY m.a_medicos, m.a_nome, e.nome")});
        q.setParam(QStringLiteral("DESMARCADA"), desmarcada);
        q.open();
        for (; !q.eof(); q.next())
            naoAtendem += lembreteCampo(q, "A_MEDICOS") + QStringLiteral(" - ") + lembreteCampo(q, "A_NOME")
                          + QStringLiteral(" (") + lembreteCampo(q, "NOME") + QStringLiteral(") ") + lembreteCR;
    }
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString quebra2 = QString(lembreteCR) + lembreteCR;
    // The last line names the user parameter that controls the message, so it must change together
    // with the name tested at the top of the method.
    ui::information(QStringLiteral("MÉDICOS QUE ATENDERÃO HOJE ") + hoje + quebra2 + atendem + quebra2
                    + QStringLiteral("MÉDICOS QUE NÃO ATENDERÃO HOJE ") + hoje + quebra2 + naoAtendem + lembreteCR
                    + QStringLiteral("Exibição da mensagem conf. parametro do usuário:ExibirProfAgendaAbreSistema"));
}

void TPrincipal::AvisoCCIH()
{
    if (!lembreteLigado("AvisoCCIH")) return;
    // The notice stays on the screen until the user closes it; the window is
    // kept for the menu's "Medicamentos Utilizados" too.
    mostraDialogo(QStringLiteral("TAvisoCCIH"), false, QString());
}
