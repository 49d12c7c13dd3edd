/*
 * Shows the audit trail of the current attendance and patient in a dialog with two pages. Each
 * showing clears the boxes, fills the version and address fields, then the active page, and last
 * the holder of the paper record. Moving to the patient page fills it on demand. Most values come
 * from the shared CPS1 and Paciente rows, while user names, some dates and the invoice are queried
 * from the database through the same Fatura connection and transaction.
 */
#include "attendance/Auditoria.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Auditoria.h"

namespace {

// The name of a user by code; an empty code reads as 0 and finds nobody.
QString auditoriaUsuario(const QVariant& codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
    // Blank text is turned into 0 here; text that is not a number also ends as 0, because
    // toLongLong returns 0 when it fails.
    q.setParam(QStringLiteral("CODIGO"), codigo.isNull() || codigo.toString().trimmed().isEmpty() ? 0 : codigo.toLongLong());
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("A_NOME"))->asString();
}

// A column of the attendance read again from the table (the shared row may
// not hold it, or hold it as it was when it was read).
QVariant auditoriaColunaCps(const char* coluna, double codigocps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A column name cannot be bound as a parameter, so it is placed in the statement text; callers
    // must pass fixed column names, as the ones below do.
    q.setSql(QStringList{QStringLiteral("SELECT %1 FROM CPS1").arg(QLatin1String(coluna)),
                         QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), static_cast<qlonglong>(codigocps));
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

QString auditoriaDataHora(const QVariant& v)
{
    // The null test keeps an unset moment as a blank box.
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

QString auditoriaData(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

TAuditoria::TAuditoria(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Auditoria>())
{
    ui->setupUi(this);
    // The page is chosen before currentChanged is connected, so this call does not run the page
    // handler during construction.
    ui->PageControl1->setCurrentIndex(PaginaAtendimento);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this,
            [this](int p) { ui::runGuarded([&] { PageControl1Change(p); }); });
}

TAuditoria::~TAuditoria() = default;

void TAuditoria::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Errors from the queries are handled here rather than escaping through Qt's event delivery.
    ui::runGuarded([this] { FormShow(); });
}

void TAuditoria::PageControl1Change(int pagina)
{
    if (pagina == PaginaPaciente) preenchePaciente();
}

void TAuditoria::FormShow()
{
    // Clears the line edits of both pages, so values of an earlier attendance or patient cannot
    // remain where the new one has nothing to show.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    TDados* d = Dados();
    if (!d) return;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Checked once and used twice: the patient page can be filled without an attendance, but the
    // fields above it and the protocol query below need one.
    const bool temCps = cps->active() && !cps->isEmpty();
    if (temCps) {
        ui->w_IP->setText(regra::tx(cps, "IP"));
        ui->w_IP1->setText(regra::tx(cps, "IP1"));
        ui->w_Versao->setText(regra::tx(cps, "VERSAO"));
        ui->w_Versao1->setText(regra::tx(cps, "VERSAO1"));
    }
    if (ui->PageControl1->currentIndex() == PaginaPaciente)
        preenchePaciente();
    else
        preencheAtendimento();
    if (!temCps) return;
    // Who holds the paper record: the owner of the latest protocol of the attendance.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The newest date comes first and only that row is read; tratamento = 0 leaves out protocols
    // that carry a treatment number.
    q.setSql(QStringLiteral("select first 1 proprietario from cpsprotocolo where codigocps = :CODIGOCPS and tratamento = 0 "
                            "order by data desc"));
    q.setParam(QStringLiteral("CODIGOCPS"), static_cast<qlonglong>(regra::num(cps, "CODIGOCPS")));
    q.open();
    if (q.isEmpty()) return;
    if (!DadosUsuarios()->Usuarios->active()) DadosUsuarios()->Usuarios->open();
    // The locate moves the shared Usuarios data set to the holder, and it stays there afterwards.
    // When no user matches, the box keeps the blank it got from the clearing.
    if (DadosUsuarios()->Usuarios->locate(QStringLiteral("CODIGO"), {q.field(0)->value()}))
        ui->Edit15->setText(regra::tx(DadosUsuarios()->Usuarios, "A_NOME"));
}

// Reads the two user codes from the shared patient row and resolves each with its own query;
// without an open, non-empty Paciente the boxes are left as they are.
void TAuditoria::preenchePaciente()
{
    TDados* d = Dados();
    if (!d || !DadosPacientes()->Paciente->active() || DadosPacientes()->Paciente->isEmpty()) return;
    ui->Edit7->setText(auditoriaUsuario(regra::campo(DadosPacientes()->Paciente, "USER1")->value()));
    ui->Edit8->setText(auditoriaUsuario(regra::campo(DadosPacientes()->Paciente, "USER2")->value()));
}

void TAuditoria::preencheAtendimento()
{
    TDados* d = Dados();
    db::DataSet* cps = d ? DadosAtendimento()->CPS1 : nullptr;
    if (!cps || !cps->active() || cps->isEmpty()) return;
    const double codigo = regra::num(cps, "CODIGOCPS");

    ui->Edit1->setText(auditoriaUsuario(regra::campo(cps, "CODIGO")->value()));
    ui->Edit10->setText(auditoriaDataHora(auditoriaColunaCps("DATA1", codigo)));
    const QString alterou = auditoriaUsuario(regra::campo(cps, "A_CODIGO1")->value());
    ui->Edit2->setText(alterou);
    // The date of change is shown only when the code of the last user leads to a name, so a record
    // nobody has changed shows neither.
    if (!alterou.isEmpty()) ui->Edit11->setText(auditoriaDataHora(auditoriaColunaCps("DATA2", codigo)));

    // The checker and the moment go together: with USER3 null, both boxes stay blank.
    if (!regra::nulo(cps, "USER3")) {
        ui->ConferiuUsuario->setText(auditoriaUsuario(regra::campo(cps, "USER3")->value()));
        ui->ConferiuDataHora->setText(auditoriaDataHora(regra::campo(cps, "CONFERIDODATA")->value()));
    }

    // IMPRESSO holds "N", or the code of the user who printed first.
    const QString impresso = regra::tx(cps, "IMPRESSO").trimmed();
    // For example, "N" or blank skips the block, "27" looks up user 27, and "27A" fails the
    // conversion and leaves the name empty, so nothing is shown.
    if (!impresso.isEmpty() && impresso != QLatin1String("N")) {
        bool numero = false;
        const int quem = impresso.toInt(&numero);
        const QString nome = numero ? auditoriaUsuario(quem) : QString();
        if (!nome.isEmpty()) {
            ui->Edit6->setText(nome);
            ui->Edit12->setText(regra::tx(cps, "A_CODIGO1"));
        }
    }
    ui->Edit13->setText(auditoriaDataHora(auditoriaColunaCps("DATAIMPRIMIU", codigo)));

    const double fatura = regra::num(cps, "FATURA");
    // Zero means there is no invoice, and the invoice boxes stay blank.
    if (fatura != 0) {
        // The cast to an integer matters: QString::number on a double keeps six significant
        // digits, so 1234567 would appear as 1.23457e+06.
        ui->Edit3->setText(QString::number(static_cast<qlonglong>(fatura)));
        ui->Edit14->setText(regra::tx(cps, "FATURAGLOSA"));
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT NOTAFISCAL, DATA, PAGMEDICO FROM FECHAMENTO"),
                             QStringLiteral("WHERE SEQUENCIA = :SEQUENCIA")});
        q.setParam(QStringLiteral("SEQUENCIA"), static_cast<qlonglong>(fatura));
        q.open();
        // With no closing row for the number, the invoice number above remains visible and these
        // three boxes stay blank.
        if (!q.isEmpty()) {
            ui->Edit4->setText(q.fieldByName(QStringLiteral("NOTAFISCAL"))->asString());
            ui->Edit5->setText(auditoriaData(q.fieldByName(QStringLiteral("DATA"))->value()));
            ui->Edit9->setText(auditoriaData(q.fieldByName(QStringLiteral("PAGMEDICO"))->value()));
        }
    }
}
