/*
 * Records to which clinic the current attendance was referred and when. FormActivate loads the
 * clinics, opens a small dataset on that one attendance and puts it in edit; BitBtn1Click checks
 * the date, posts, commits and reopens the shared attendance dataset. The edit state links the two
 * steps: without it the OK button does nothing.
 */
#include "attendance/FormEncaminhamento.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FormEncaminhamento.h"

TFormEncaminhamento::TFormEncaminhamento(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FormEncaminhamento>())
{
    ui->setupUi(this);
    // Without a database object the dataset is made with no connection, so the dialog can still be
    // constructed.
    Encaminhamento = new db::DataSet(SGBD() ? SGBD()->Fatura : nullptr, SGBD() ? SGBD()->TransFatura : nullptr, this);
    Encaminhamento->setSql(QStringList{QStringLiteral("SELECT CODIGOCPS, TIPOSAIDA, ENCAMINHADOEM"), QStringLiteral("FROM CPS1"),
                                       QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    // Only these two columns of the attendance are written; the row is found by the key it had
    // when read.
    Encaminhamento->setModifySql(QStringLiteral("UPDATE CPS1 CPS1 SET TIPOSAIDA = :TIPOSAIDA, ENCAMINHADOEM = :ENCAMINHADOEM "
                                                "WHERE CPS1.CODIGOCPS = :OLD_CODIGOCPS"));
    ui->BitBtn4->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(ui->BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->w_TipoSaida, &QComboBox::currentIndexChanged, this, [this] { mostraDestino(); });
}

TFormEncaminhamento::~TFormEncaminhamento() = default;

void TFormEncaminhamento::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ui::runGuarded([this] { FormActivate(); });
}

void TFormEncaminhamento::mostraDestino()
{
    const QVariant indice = ui->w_TipoSaida->currentData();
    // The blank first row has no key, so the box beside the list is emptied.
    ui->DBEdit19->setText(indice.isValid() ? indice.toString() : QString());
}

void TFormEncaminhamento::FormActivate()
{
    TDados* d = Dados();
    if (!d) return;
    db::Query* clinicas = DadosEmpresa()->Clinicas;
    // Closed and opened again so that clinics changed since the last show appear.
    clinicas->close();
    clinicas->open();
    ui->w_TipoSaida->blockSignals(true);
    ui->w_TipoSaida->clear();
    // An entry without a key stands for no destination and is stored as null.
    ui->w_TipoSaida->addItem(QString(), QVariant());
    for (clinicas->first(); !clinicas->eof(); clinicas->next())
        ui->w_TipoSaida->addItem(regra::tx(clinicas, "NOME") + QStringLiteral(" - ") + regra::tx(clinicas, "CNES"),
                                 clinicas->fieldByName(QStringLiteral("INDICE"))->value());
    ui->w_TipoSaida->blockSignals(false);

    // A pending edit of an earlier opening is dropped here.
    Encaminhamento->close();
    // With no current attendance the key is 0. If that finds no row, the method returns below
    // before edit, and OK then stores nothing.
    Encaminhamento->setParam(QStringLiteral("CODIGOCPS"), DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()
                                                                ? static_cast<qlonglong>(regra::num(DadosAtendimento()->CPS1, "CODIGOCPS"))
                                                                : 0);
    Encaminhamento->open();
    if (Encaminhamento->isEmpty()) return;
    Encaminhamento->edit();
    const int pos = ui->w_TipoSaida->findData(Encaminhamento->fieldByName(QStringLiteral("TIPOSAIDA"))->value());
    // A clinic that is not in the list falls back to the blank row.
    ui->w_TipoSaida->setCurrentIndex(pos < 0 ? 0 : pos);
    // After the refill row 0 may already be current, and selecting it again fires no signal, so
    // the box is updated by hand.
    mostraDestino();
    const QVariant em = Encaminhamento->fieldByName(QStringLiteral("ENCAMINHADOEM"))->value();
    ui->w_EncaminhadoEm->setText(em.isNull() ? QString() : em.toDateTime().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFormEncaminhamento::BitBtn1Click()
{
    TDados* d = Dados();
    if (!d || Encaminhamento->state() != db::State::Edit) return;
    QString digitos = ui->w_EncaminhadoEm->text();
    QVariant em;
    // Slashes are removed from a copy. If only blanks remain, as in "  /  /    ", the date counts
    // as empty and is stored as null.
    if (!digitos.remove(QLatin1Char('/')).trimmed().isEmpty()) {
        // A date outside the calendar, such as 31/02, comes back invalid.
        const QDate data = QDate::fromString(ui->w_EncaminhadoEm->text(), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid()) {
            ui::error(QStringLiteral("'") + ui->w_EncaminhadoEm->text() + QStringLiteral("' não é uma data válida"));
            // Leaves before anything is stored, so the dialog stays open with the edit still
            // pending.
            throw db::Abort();
        }
        em = QDateTime(data, QTime(0, 0));
    }
    const QVariant indice = ui->w_TipoSaida->currentData();
    regra::poe(Encaminhamento, "TIPOSAIDA", indice.isValid() ? indice : QVariant());
    regra::poe(Encaminhamento, "ENCAMINHADOEM", em);
    // The shared row is read again after the store so that it shows the new values.
    DadosAtendimento()->CPS1->close();
    Encaminhamento->post();
    // Makes the change permanent while keeping the transaction going for the other datasets that
    // use it. It has to come after the post.
    SGBD()->TransFatura->commitRetaining();
    Encaminhamento->close();
    DadosAtendimento()->CPS1->open();
    accept();
}
