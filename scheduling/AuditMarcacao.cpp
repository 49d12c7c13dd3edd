/*
 * Shows the audit trail of the current appointment: a grid with one row per movement read and a
 * memo with the texts of what changed. Each time the dialog is shown, FormActivate takes the
 * number from the shared appointment dataset, has historico read MARCACAO_AUDITORIA, keeps the
 * result in LogMarcacao and fills both controls from it. A click on either panel takes another
 * path, through the event filter, and shows the user name held in the database session.
 */
#include "scheduling/AuditMarcacao.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>

#include "data/DadosAgenda.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_AuditMarcacao.h"

namespace auditmarc {

// Runs on the connection and transaction the caller passes and copies the rows out, so the result
// outlives the query. A number without movements gives an empty vector.
QVector<Movimento> historico(db::Database* bd, db::Transaction* tr, int numero)
{
    db::Query q(bd, tr);
    // A movement whose user is not (or no longer) registered is still listed.
    q.setSql(QStringList{
        QStringLiteral("SELECT A.NUMERO, A.DATA, A.HORA, U.A_NOME, A.DATAUSER2, A.PACIENTE, A.CONVENIO,"),
        QStringLiteral("(SELECT FIRST 1 ME.A_NOME FROM MEDICOS ME WHERE ME.A_MEDICOS = A.A_MEDICOS) AS MEDICOS, A.STATUS,"),
        QStringLiteral("CASE A.TIPO_MOV WHEN 'A' THEN 'ALTEROU' WHEN 'I' THEN 'INCLUIU' WHEN 'D' THEN 'DELETOU' END AS TIPO_MOV,"),
        QStringLiteral("CAST(A.ALTEROU AS VARCHAR(2000)) AS MUDOU"),
        QStringLiteral("FROM MARCACAO_AUDITORIA A"),
        QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = A.USER2 OR U.CODIGO = A.USER1)"),
        QStringLiteral("WHERE A.NUMERO = :NUMERO"),
        QStringLiteral("ORDER BY A.DATAUSER2, A.ID, U.CODIGO")});
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    QVector<Movimento> r;
    for (; !q.eof(); q.next()) {
        Movimento m;
        // Fields are read by position, from 0 for NUMERO to 10 for MUDOU; a column inserted in the
        // select list shifts those after it, and these indexes must follow.
        m.numero = q.field(0)->asInteger();
        m.data = q.field(1)->asDate();
        m.hora = q.field(2)->value().toTime();
        m.usuario = q.field(3)->asString().trimmed();
        m.momento = q.field(4)->asDateTime();
        m.paciente = q.field(5)->asString().trimmed();
        m.convenio = q.field(6)->asInteger();
        m.medico = q.field(7)->asString().trimmed();
        // A null status becomes -1 so that it stays distinct from a real 0; the grid leaves
        // negative values blank.
        m.status = q.field(8)->isNull() ? -1 : q.field(8)->asInteger();
        m.oQueFez = q.field(9)->asString().trimmed();
        // Left untrimmed, unlike the other texts, so the blanks and line breaks of the change text
        // reach the memo.
        m.mudou = q.field(10)->asString();
        r.push_back(m);
    }
    return r;
}

}  // namespace auditmarc

TAuditMarcacao::TAuditMarcacao(QWidget* owner) : QDialog(owner), form(std::make_unique<Ui::TAuditMarcacao>())
{
    form->setupUi(this);
    for (QLabel* p : {form->Panel1, form->Panel2}) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, ui::colorFromNumber(0x00800000));   // navy
        pal.setColor(QPalette::WindowText, Qt::white);
        p->setPalette(pal);
        QFont f = p->font();
        f.setBold(true);
        p->setFont(f);
        // QLabel has no clicked signal, so the dialog watches the events of both panels itself.
        p->installEventFilter(this);
    }
    const QStringList titulos{QStringLiteral("Número"),  QStringLiteral("Data"),     QStringLiteral("Hora"),
                              QStringLiteral("Usuário"), QStringLiteral("Movimento"), QStringLiteral("Paciente"),
                              QStringLiteral("Convênio"), QStringLiteral("Médico"),  QStringLiteral("Status"),
                              QStringLiteral("O que fez")};
    form->DBGrid1->setColumnCount(titulos.size());
    form->DBGrid1->setHorizontalHeaderLabels(titulos);
    form->DBGrid1->verticalHeader()->hide();
    // One width per title, in the same order; the loop runs over the titles, so a new title needs
    // a width here too.
    const int larguras[] = {60, 80, 50, 150, 140, 210, 70, 170, 50, 80};
    for (int c = 0; c < titulos.size(); ++c) form->DBGrid1->setColumnWidth(c, larguras[c]);
    // Centred on the screen, within it.
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        // The available area leaves out taskbars. With 1024 by 728 available, the dialog is held
        // to 984 by 668; the resize comes before the move because centring uses the final size.
        const QRect a = tela->availableGeometry();
        resize(qMin(width(), a.width() - 40), qMin(height(), a.height() - 60));
        move(a.center() - rect().center());
    }
}

TAuditMarcacao::~TAuditMarcacao() = default;

// Loading here rather than in the constructor makes a reused dialog read the trail again for the
// appointment that is current at that moment.
void TAuditMarcacao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

bool TAuditMarcacao::eventFilter(QObject* o, QEvent* e)
{
    if ((o == form->Panel1 || o == form->Panel2) && e->type() == QEvent::MouseButtonRelease) {
        // The release of any mouse button counts as a click, and returning true keeps the event
        // from the label.
        ui::runGuarded([this] { Panel1Click(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TAuditMarcacao::FormActivate()
{
    db::DataSet* m = DadosAgenda() ? DadosAgenda()->Marcacao : nullptr;
    // Without the data module, or with its dataset closed or empty, the number is 0 and the query
    // still runs with it.
    const int numero = m && m->active() && !m->isEmpty() ? m->fieldByName(QStringLiteral("NUMERO"))->asInteger() : 0;
    LogMarcacao = auditmarc::historico(SGBD()->Fatura, SGBD()->TransFatura, numero);
    QTableWidget* g = form->DBGrid1;
    // Going down to no rows first deletes the items of the previous showing.
    g->setRowCount(0);
    g->setRowCount(static_cast<int>(LogMarcacao.size()));
    form->Memo1->clear();
    QStringList memo;
    for (int r = 0; r < LogMarcacao.size(); ++r) {
        const auditmarc::Movimento& v = LogMarcacao[r];
        // The cells follow the order of the constructor's titles, and the loop below counts the
        // same ten. An insurer of 0 is shown blank, whereas a status of 0 is shown.
        const QString celulas[] = {QString::number(v.numero),
                                   v.data.toString(QStringLiteral("dd/MM/yyyy")),
                                   v.hora.toString(QStringLiteral("hh:mm")),
                                   v.usuario,
                                   v.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                   v.paciente,
                                   v.convenio ? QString::number(v.convenio) : QString(),
                                   v.medico,
                                   v.status >= 0 ? QString::number(v.status) : QString(),
                                   v.oQueFez};
        // The grid takes ownership of each item and deletes it with its row.
        for (int c = 0; c < 10; ++c) g->setItem(r, c, new QTableWidgetItem(celulas[c]));
        // Added even when empty, so each movement keeps its place in the memo, in grid order.
        memo << v.mudou;
    }
    if (!memo.isEmpty()) form->Memo1->setPlainText(memo.join(QLatin1Char('\n')));
}

void TAuditMarcacao::Panel1Click()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Session variables in Firebird belong to the connection, so this must run on the one where
    // USUARIO was set; a variable never set reads as null. The table rdb$database holds a single
    // row, which gives exactly one result.
    q.setSql(QStringLiteral("select RDB$GET_CONTEXT ('USER_SESSION', 'USUARIO') usuario  from rdb$database"));
    q.open();
    ui::information(QStringLiteral("usuário da Sessão do banco: ") + q.field(0)->asString());
}
