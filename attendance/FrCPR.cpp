/*
 * Lets the user edit the instalments of one receivable in a grid and stores each change at once.
 * LoadCPR() binds the receivable's number to the CPR2 query, and that same parameter later
 * supplies the parent number of new rows. The data set's events do the rest: defaults on a new
 * record, checks and user stamps before a post, then a commit and a reopening after a post or
 * delete. The frame owns the data set and its source, while the grid only points to them.
 */
#include "attendance/FrCPR.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "platform/db/DataSource.h"

TFrCPR::TFrCPR(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(3, 3, 3, 3);
    lay->setSpacing(3);
    Titulo = new QLabel(QStringLiteral("Forma de Pagamento"), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setAlignment(Qt::AlignCenter);
    lay->addWidget(Titulo);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMinimumSize(200, 120);
    lay->addWidget(DBGrid1);

    TSGBD* s = SGBD();
    // Without a database module the data set is still constructed, with null connections, so the
    // frame itself can be created.
    m_cpr2 = std::make_unique<db::DataSet>(s ? s->Financeiro : nullptr, s ? s->TransFinanceiro : nullptr);
    CPR2 = m_cpr2.get();
    CPR2->setObjectName(QStringLiteral("CPR2"));
    CPR2->setSql(QStringList{QStringLiteral("select NUMERO,NUMEROCPR,PREVISAO, DOCUMENTO, PARCELA, VENCIMENTO, FORMAPAG,NUMERODOC,USER1, "
                                            "USER2, DATAUSER1, DATAUSER2, TIPODOC from cpr2"),
                             QStringLiteral("where NUMEROCPR = :CPR1"), QStringLiteral("order by VENCIMENTO, NUMERO")});
    CPR2->setInsertSql(QStringLiteral(
        "INSERT INTO CPR2 (NUMERO, NUMEROCPR, PREVISAO, DOCUMENTO, PARCELA, VENCIMENTO, FORMAPAG, NUMERODOC, USER1, USER2, DATAUSER1, "
        "DATAUSER2, TIPODOC) VALUES (:NUMERO, :NUMEROCPR, :PREVISAO, :DOCUMENTO, :PARCELA, :VENCIMENTO, :FORMAPAG, :NUMERODOC, :USER1, "
        ":USER2, :DATAUSER1, :DATAUSER2, :TIPODOC)"));
    CPR2->setModifySql(QStringLiteral(
        "UPDATE CPR2 SET NUMEROCPR = :NUMEROCPR, PREVISAO = :PREVISAO, DOCUMENTO = :DOCUMENTO, PARCELA = :PARCELA, VENCIMENTO = :VENCIMENTO, "
        "FORMAPAG = :FORMAPAG, NUMERODOC = :NUMERODOC, USER1 = :USER1, USER2 = :USER2, DATAUSER1 = :DATAUSER1, DATAUSER2 = :DATAUSER2, "
        "TIPODOC = :TIPODOC WHERE NUMERO = :OLD_NUMERO"));
    CPR2->setDeleteSql(QStringLiteral("DELETE FROM CPR2 WHERE NUMERO = :OLD_NUMERO"));
    CPR2->keyFields = QStringLiteral("NUMERO");
    // The key is drawn from the financial database's generator when the
    // instalment is begun, so two workstations never share it.
    CPR2->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_CPR2"), 1, db::DataSet::GeneratorField::Apply::OnNewRecord};
    // A comparison with NULL matches no row in SQL, so an opening before LoadCPR() would list no
    // instalments.
    CPR2->setParam(QStringLiteral("CPR1"), QVariant());
    CPR2->onNewRecord = [this](db::DataSet&) { CPR2NewRecord(); };
    CPR2->beforePost = [this](db::DataSet&) { CPR2BeforePost(); };
    // The commit comes first, then the list is read again because it is sorted by VENCIMENTO. With
    // instalments due on the 10th and the 20th, moving the first to the 25th puts it last, and the
    // cursor follows it by NUMERO.
    CPR2->afterPost = [this](db::DataSet& d) {
        d.transaction()->commitRetaining();
        reabreEm(d.fieldByName(QStringLiteral("NUMERO"))->value());
    };
    CPR2->afterDelete = [this](db::DataSet& d) {
        d.transaction()->commitRetaining();
        // The deleted row can't be found again, so a null key leaves the cursor where the
        // reopening puts it.
        reabreEm(QVariant());
    };
    // Set in the open event so that the rules and formats are applied again each time LoadCPR() or
    // reabreEm() reopens the query.
    CPR2->afterOpen = [](db::Query& q) {
        for (const char* c : {"NUMEROCPR", "PARCELA", "VENCIMENTO", "PREVISAO"})
            if (db::Field* f = q.findField(QLatin1String(c))) f->required = true;
        if (db::Field* f = q.findField(QStringLiteral("PARCELA"))) f->displayFormat = QStringLiteral("#,##0.00");
        for (const char* c : {"VENCIMENTO", "PREVISAO"})
            if (db::Field* f = q.findField(QLatin1String(c))) f->displayFormat = QStringLiteral("dd/MM/yyyy");
    };
    m_fonte = std::make_unique<db::DataSource>(CPR2);
    DBGrid1->setDataSource(m_fonte.get());
    DBGrid1->setColumns({{QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 110},
                         {QStringLiteral("FORMAPAG"), QStringLiteral("Pagamento"), 140},
                         {QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 90},
                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85},
                         {QStringLiteral("TIPODOC"), QStringLiteral("Tipo Documento"), 100},
                         {QStringLiteral("NUMERODOC"), QStringLiteral("Nª Doc."), 80}});
    ui::GridEditor forma;
    forma.pickList = formasPagamento();
    DBGrid1->setFieldEditor(QStringLiteral("FORMAPAG"), forma);
    ui::GridEditor tipoDoc;
    tipoDoc.pickList = tiposDocumento();
    DBGrid1->setFieldEditor(QStringLiteral("TIPODOC"), tipoDoc);
    DBGrid1->setEditable(true);
}

TFrCPR::~TFrCPR()
{
    // The grid is a child widget, deleted by the base class after this class's members are gone.
    // Detaching it here keeps it from pointing at a destroyed m_fonte.
    DBGrid1->setDataSource(nullptr);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& TFrCPR::formasPagamento()
{
    static const QStringList formas{QStringLiteral("1-Dinheiro"),          QStringLiteral("2-Cheque"),
                                    QStringLiteral("3-Debito Visa"),       QStringLiteral("4-Credito Visa"),
                                    QStringLiteral("5-Debito MasterCard"), QStringLiteral("6-Credito MasterCard"),
                                    QStringLiteral("7-Debito American"),   QStringLiteral("8-Credito American"),
                                    QStringLiteral("9-Debito Hipercard"),  QStringLiteral("10-Credito Hipercard"),
                                    QStringLiteral("11-Boleto")};
    return formas;
}

const QStringList& TFrCPR::tiposDocumento()
{
    static const QStringList tipos{QStringLiteral("N.Fiscal"), QStringLiteral("Recibo"), QStringLiteral("Boleto"), QStringLiteral("Outros")};
    return tipos;
}

// Switches the frame to another receivable. The query is closed before its parameter changes, so
// the rows shown belong to the number kept in m_numeroCpr.
void TFrCPR::LoadCPR(int numeroCpr)
{
    m_numeroCpr = numeroCpr;
    CPR2->close();
    CPR2->setParam(QStringLiteral("CPR1"), numeroCpr);
    CPR2->open();
}

// Rereads the rows of the receivable already bound to CPR1. A non-null key puts the cursor back on
// that instalment.
void TFrCPR::reabreEm(const QVariant& numero)
{
    CPR2->close();
    CPR2->open();
    if (!numero.isNull()) CPR2->locate(QStringLiteral("NUMERO"), QVariantList{numero});
}

void TFrCPR::CPR2NewRecord()
{
    // Takes the parent from the query's parameter, so a new instalment belongs to the receivable
    // on screen. Before LoadCPR() this is null, and NUMEROCPR is a required field.
    const QVariant cpr = CPR2->param(QStringLiteral("CPR1"));
    CPR2->fieldByName(QStringLiteral("NUMEROCPR"))->setValue(cpr);
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    CPR2->fieldByName(QStringLiteral("VENCIMENTO"))->setValue(hoje);
    CPR2->fieldByName(QStringLiteral("PREVISAO"))->setValue(hoje);
    // An empty user is stored as null, since converting the empty text would record user 0.
    const QVariant usuario = Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt());
    const QDateTime agora = QDateTime::currentDateTime();
    // A new row starts with both stamp pairs alike. Later edits replace only USER2 and DATAUSER2,
    // so the first pair keeps who created it and when.
    for (const char* c : {"USER1", "USER2"}) CPR2->fieldByName(QLatin1String(c))->setValue(usuario);
    for (const char* c : {"DATAUSER1", "DATAUSER2"}) CPR2->fieldByName(QLatin1String(c))->setValue(agora);
}

void TFrCPR::CPR2BeforePost()
{
    // Inserted rows skip this because CPR2NewRecord() has already stamped them.
    if (CPR2->state() == db::State::Edit) {
        CPR2->fieldByName(QStringLiteral("USER2"))->setValue(Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()));
        CPR2->fieldByName(QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
    }
    // The payment form is demanded only when the parameter is exactly "S", and a value of blanks
    // counts as missing.
    if (LeParametro(QStringLiteral("ObrigPreencherFormPag")) == QLatin1String("S") &&
        CPR2->fieldByName(QStringLiteral("FORMAPAG"))->asString().trimmed().isEmpty()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Favor preencher a forma de pagamento."));
        // Leaves the post by an exception after the message, so the row is not stored and
        // afterPost does not run.
        db::abort();
    }
}
