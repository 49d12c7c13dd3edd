/*
 * Edits the period and number of the parts of one treatment, straight on the INTER2 rows, in a
 * modal-style dialog that outlives each use. The constructor wires one dataset to the five edits
 * through a data source; Abre must then run before each showing, since it supplies the query's
 * parameters and picks the row. Typing puts that row into editing, and the button stores it,
 * commits and accepts the dialog. The dataset works on the Fatura connection and TransFatura
 * transaction shared through SGBD().
 */
#include "attendance/IntervaloParcela.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QPushButton>

#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/NomesControles.h"
#include "ui_IntervaloParcela.h"

TIntervaloParcela::TIntervaloParcela(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::IntervaloParcela>())
{
    m_ui->setupUi(this);
    // Its names (w_Parcela, Button1...) repeat those of the windows above it.
    ui::marcaEscopoProprio(this);
    w_Data = m_ui->w_Data;
    w_Hora = m_ui->w_Hora;
    w_DataFim = m_ui->w_DataFim;
    w_HoraFim = m_ui->w_HoraFim;
    w_Parcela = m_ui->w_Parcela;
    Button1 = m_ui->Button1;

    Parcela = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    Parcela->setObjectName(QStringLiteral("Parcela"));
    Parcela->setSql(QStringLiteral("SELECT PARCELA, A_DATA, A_DATAFIM, A_HORA, A_HORAFIM, USER2, DATA2, IP1, VERSAO1, INTER2NO FROM INTER2 "
                                   "WHERE CODIGOINT = :CODIGOCPS AND TRATAMENTO = :TRATAMENTO ORDER BY INTER2NO"));
    // INTER2NO is matched by its old value and is not among the columns set, so an edit can
    // renumber PARCELA but never moves to another row.
    Parcela->setModifySql(QStringLiteral("UPDATE INTER2 SET A_DATA = :A_DATA, A_HORA = :A_HORA, A_DATAFIM = :A_DATAFIM, "
                                         "A_HORAFIM = :A_HORAFIM, PARCELA = :PARCELA, USER2 = :USER2, DATA2 = :DATA2, IP1 = :IP1, "
                                         "VERSAO1 = :VERSAO1 WHERE INTER2NO = :OLD_INTER2NO"));
    Parcela->keyFields = QStringLiteral("INTER2NO");
    // Only the start is mandatory; a part still open can leave its end date and hour empty.
    for (const char* campo : {"A_DATA", "A_HORA"}) Parcela->addField(QLatin1String(campo))->required = true;
    for (const char* campo : {"A_HORA", "A_HORAFIM"}) regra::soHora(Parcela, campo);
    DataSource = new db::DataSource(Parcela, this);
    DataSource->autoEdit = true;
    const struct {
        ui::DBEdit* edit;
        const char* campo;
        const char* mascara;
    } campos[] = {// Dates with the year in full, as the edit shows them: a two-digit
                  // mask would cut the year it shows and store another.
                  {w_Data, "A_DATA", "!99/99/9999;1;_"},
                  {w_Hora, "A_HORA", "!99:99;1;_"},
                  {w_DataFim, "A_DATAFIM", "!99/99/9999;1;_"},
                  {w_HoraFim, "A_HORAFIM", "!99:99;1;_"},
                  {w_Parcela, "PARCELA", ""}};
    for (const auto& c : campos) {
        c.edit->setDataSource(DataSource);
        c.edit->setDataField(QLatin1String(c.campo));
        if (*c.mascara) c.edit->setEditMask(QLatin1String(c.mascara));
    }
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button1Click(); }); });
}

TIntervaloParcela::~TIntervaloParcela() = default;

// Closes first so that the query runs again with the new parameters, even when the dialog was last
// used for another treatment.
void TIntervaloParcela::Abre(int codigoint, int tratamento, int inter2no)
{
    Parcela->close();
    Parcela->setParam(QStringLiteral("CODIGOCPS"), codigoint);
    Parcela->setParam(QStringLiteral("TRATAMENTO"), tratamento);
    Parcela->open();
    // The part the treatment window shows, among the parts of the same kind.
    Parcela->locate(QStringLiteral("INTER2NO"), {inter2no});
}

void TIntervaloParcela::Button1Click()
{
    // Text still being typed is not yet in the dataset, so it is committed before the state is
    // tested. An edit that refuses its text stops here, with the dialog open and nothing posted.
    for (ui::DBEdit* e : {w_Data, w_Hora, w_DataFim, w_HoraFim, w_Parcela})
        if (e->hasPendingText() && !e->commit()) return;
    // With no change the row keeps its USER2 and DATA2 stamp and the dialog just accepts.
    if (Parcela->state() != db::State::Browse) {
        // A user code that is not a number becomes 0 here.
        regra::poe(Parcela, "USER2", Sessao().UsuarioEmUso.trimmed().toInt());
        regra::poe(Parcela, "DATA2", QDateTime::currentDateTime());
        regra::poe(Parcela, "IP1", Arquivos::IPEstacao);
        regra::poe(Parcela, "VERSAO1", Arquivos::VersaoSistema);
        Parcela->post();
        // Commits everything pending on the shared transaction, not only this row.
        SGBD()->TransFatura->commitRetaining();
        // The key is taken before closing, then used to return to the same part once the rows are
        // read again.
        const QVariant chave = Parcela->fieldByName(QStringLiteral("INTER2NO"))->value();
        Parcela->close();
        Parcela->open();
        Parcela->locate(QStringLiteral("INTER2NO"), {chave});
    }
    accept();
}
