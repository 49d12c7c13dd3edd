/*
 * Looks up postal-code rows in the postal-code database and lets the user add, change or delete
 * them in a dialog. One dataset holds the rows of a single CEP, given as its :cep parameter; the
 * edit boxes follow it through a data source, while the state combo is kept in step by hand in
 * both directions. The data source's signals decide which buttons are enabled, and the button
 * handlers move the dataset between browsing, editing and inserting. Saving and deleting commit at
 * once, and after a save the list is reopened on the CEP just stored.
 */
#include "patients/CEP.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <optional>

#include "data/U_SGBD.h"
#include "lookups/ListasEndereco.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_CEP.h"

namespace {

// A CEP is kept as its eight digits; what the user types may carry the mask.
QString cepDigitos(const QString& texto)
{
    // Keeps the digits and drops dots, dash and blanks: "30.130-010" becomes "30130010". Text
    // without a digit gives an empty string, and the length is not checked here.
    QString r;
    for (const QChar c : texto)
        if (c.isDigit()) r += c;
    return r;
}

}  // namespace

TCEP::TCEP(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCEP>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CEP"));
    DBEdit1 = m_ui->DBEdit1;
    w_UF = m_ui->w_UF;
    DBEdit3 = m_ui->DBEdit3;
    DBEdit4 = m_ui->DBEdit4;
    DBEdit5 = m_ui->DBEdit5;
    DBEdit6 = m_ui->DBEdit6;
    BotaoCodigo = m_ui->BotaoCodigo;
    Incluir = m_ui->Incluir;
    Alterar = m_ui->Alterar;
    Excluir = m_ui->Excluir;
    Confirmar = m_ui->Confirmar;
    NaoConfirmar = m_ui->NaoConfirmar;
    Button1 = m_ui->Button1;
    Button2 = m_ui->Button2;
    Button3 = m_ui->Button3;
    Button4 = m_ui->Button4;
    Estado = m_ui->Estado;
    BotaoCodigo->setShortcut(QKeySequence(Qt::Key_F6));

    CEP = new db::DataSet(this);
    CEP->setObjectName(QStringLiteral("CEP"));
    CEP->setSql(QStringList{QStringLiteral("select * from CEP"), QStringLiteral("where cep.cep = :cep")});
    CEP->setInsertSql(QStringLiteral("INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) "
                                     "VALUES (:ID_CEP, :UFE_SG, :LOC_NO, :BAI_NO, :LOG_NO, :CEP, :LOG_COMPLEMENTO)"));
    CEP->setModifySql(QStringLiteral("UPDATE CEP SET UFE_SG = :UFE_SG, LOC_NO = :LOC_NO, BAI_NO = :BAI_NO, "
                                     "LOG_NO = :LOG_NO, CEP = :CEP, LOG_COMPLEMENTO = :LOG_COMPLEMENTO "
                                     "WHERE ID_CEP = :OLD_ID_CEP"));
    CEP->setDeleteSql(QStringLiteral("DELETE FROM CEP WHERE ID_CEP = :OLD_ID_CEP"));
    CEP->setRefreshSql(QStringLiteral("select * from CEP where ID_CEP = :ID_CEP"));
    // The key is drawn before the insert, so the row can be found again after it.
    CEP->generatorField = {QStringLiteral("ID_CEP"), QStringLiteral("GEN_CEP_ID"), 1,
                           db::DataSet::GeneratorField::Apply::OnPost};
    CEP->keyFields = QStringLiteral("ID_CEP");
    db::Field* uf = CEP->addField(QStringLiteral("UFE_SG"));
    // The combo's entries look like "MG - MINAS GERAIS" while the column holds the sigla, so text
    // set on the field is cut to its first two characters, "MG".
    uf->onSetText = [](db::Field& f, const QString& texto) { f.setValue(texto.left(2)); };
    CEP->addField(QStringLiteral("CEP"))->editMask = QStringLiteral("99\\.999\\-999;0;_");

    DataSource = new db::DataSource(CEP, this);
    DataSource->autoEdit = true;
    const std::pair<ui::DBEdit*, const char*> edits[] = {
        {DBEdit1, "ID_CEP"}, {DBEdit3, "LOC_NO"}, {DBEdit4, "BAI_NO"}, {DBEdit5, "LOG_NO"}, {DBEdit6, "CEP"}};
    for (const auto& [e, campo] : edits) {
        e->setDataSource(DataSource);
        e->setDataField(QString::fromLatin1(campo));
    }
    DBEdit1->setReadOnly(true);

    // Without SGBD() the dataset stays without a database; showEvent tests for that and leaves the
    // lookup disabled.
    if (TSGBD* s = SGBD()) setBanco(s->CEP, s->TransCEP);
    preencheUFs();

    connect(DataSource, &db::DataSource::stateChanged, this, [this] { atualizaEstado(); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { mostraUF(); });
    connect(DataSource, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        // Changes of other columns do not redraw the state combo; the field name is compared
        // without regard to case.
        if (f && f->fieldName().compare(QLatin1String("UFE_SG"), Qt::CaseInsensitive) == 0) mostraUF();
    });
    connect(w_UF, qOverload<int>(&QComboBox::activated), this, [this](int i) { ui::runGuarded([this, i] { escolheUF(i); }); });
    connect(BotaoCodigo, &QToolButton::clicked, this, ui::guarded([this] { BotaoCodigoClick(); }));
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(Alterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    atualizaEstado();
}

TCEP::~TCEP()
{
    // The dataset goes after the controls: its last signals must not reach them.
    disconnect(DataSource, nullptr, this, nullptr);
}

void TCEP::setBanco(db::Database* banco, db::Transaction* transacao)
{
    // The dataset is closed before it changes database and transaction; showEvent opens it again
    // if it is still closed when the window appears.
    CEP->close();
    CEP->setDatabase(banco);
    CEP->setTransaction(transacao);
}

void TCEP::preencheUFs()
{
    // The states of the main database, "MG - MINAS GERAIS"; the row keeps the sigla.
    QSignalBlocker b(w_UF);
    // Item 0 is the blank entry that mostraUF and escolheUF treat as "no state". It is added
    // before the database is tested, so it is there even when no states can be read.
    w_UF->clear();
    w_UF->addItem(QString());
    TSGBD* s = SGBD();
    if (!s || !s->Fatura) return;
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT UFSIGLA, UFNOME FROM CADUF"), QStringLiteral("ORDER BY UFSIGLA")});
    q.open();
    for (; !q.eof(); q.next())
        w_UF->addItem(q.field(0)->asString().trimmed() + QStringLiteral(" - ") + q.field(1)->asString().trimmed());
    q.close();
}

void TCEP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Without a postal-code base there is nothing to look up nor register.
    if (!CEP->database()) {
        BotaoCodigo->setEnabled(false);
        atualizaEstado();
        listasendereco::temBancoCEP(CEP);
        return;
    }
    ui::runGuarded([this] {
        if (!CEP->active()) CEP->open();
        atualizaEstado();
        mostraUF();
    });
}

void TCEP::mostraUF()
{
    QSignalBlocker b(w_UF);
    // A row being inserted counts as a row even if the dataset reports itself empty, so a state
    // already set on it is shown.
    const bool temLinha = CEP->active() && (!CEP->isEmpty() || CEP->state() == db::State::Insert);
    db::Field* f = temLinha ? CEP->findField(QStringLiteral("UFE_SG")) : nullptr;
    const QString sigla = f ? f->asString().trimmed().toUpper() : QString();
    // An empty sigla goes straight to the blank item 0. With "MG" the search starts at -1 and the
    // loop stops at the first entry that begins with "MG"; a -1 left over means the list lacks
    // that state.
    int achado = sigla.isEmpty() ? 0 : -1;
    for (int i = 1; achado < 0 && i < w_UF->count(); ++i)
        if (w_UF->itemText(i).left(2).toUpper() == sigla) achado = i;
    if (achado >= 0) {
        w_UF->setCurrentIndex(achado);
    } else {
        // A state missing from the list still shows.
        w_UF->setCurrentIndex(-1);
        w_UF->setPlaceholderText(sigla);
    }
}

void TCEP::escolheUF(int indice)
{
    // Choosing a state while browsing starts an edit by itself, provided there is a row to edit.
    // The blank entry, index 0, empties the column.
    if (!CEP->active()) return;
    if (CEP->state() == db::State::Browse) {
        if (CEP->isEmpty()) return;
        CEP->edit();
    }
    CEP->fieldByName(QStringLiteral("UFE_SG"))->setAsString(indice > 0 ? w_UF->itemText(indice).toUpper() : QString());
}

void TCEP::atualizaEstado()
{
    const db::State st = CEP->active() ? CEP->state() : db::State::Inactive;
    const bool navegando = st == db::State::Browse;
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    // The group is enabled as a whole first; Alterar and Excluir are then narrowed to a list that
    // has a row, so this loop must come before those two lines.
    for (QPushButton* b : {Incluir, Alterar, Excluir, Button1, Button2, Button3, Button4}) b->setEnabled(navegando);
    Alterar->setEnabled(navegando && !CEP->isEmpty());
    Excluir->setEnabled(navegando && !CEP->isEmpty());
    Confirmar->setEnabled(editando);
    NaoConfirmar->setEnabled(editando);
    w_UF->setEnabled(navegando || editando);
    Estado->setText(ui::RecordWindow::statusText(st));
}

void TCEP::BotaoCodigoClick()
{
    const std::optional<QString> resposta =
        ui::inputBox(QStringLiteral("CEP"), QStringLiteral("Digite o CEP que deseja buscar"), QString());
    if (!resposta || resposta->trimmed().isEmpty()) return;
    const QString cep = cepDigitos(*resposta);
    // An edit or insert in progress is given up before the dataset closes for the new search.
    if (CEP->active() && CEP->state() != db::State::Browse) CEP->cancel();
    CEP->close();
    CEP->setParam(QStringLiteral("cep"), cep);
    CEP->open();
    if (CEP->isEmpty() &&
        ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("CEP não encontrado!\nGostaria de cadastrá-lo?"),
                        ui::Buttons::YesNo) == ui::Answer::Yes) {
        // The dataset stays in insert after this, with the searched digits filled in; the user
        // then saves or drops the row with Confirmar or NaoConfirmar.
        CEP->append();
        CEP->fieldByName(QStringLiteral("CEP"))->setValue(cep);
    }
    mostraUF();
}

void TCEP::IncluirClick()
{
    if (!CEP->active()) CEP->open();
    CEP->append();
}

void TCEP::AlterarClick()
{
    if (CEP->active() && !CEP->isEmpty()) CEP->edit();
}

void TCEP::ExcluirClick()
{
    if (!CEP->active() || CEP->isEmpty()) return;
    CEP->remove();
    // Stored at once: a deleted row must not come back when nothing else is saved.
    CEP->transaction()->commitRetaining();
}

void TCEP::ConfirmarClick()
{
    if (!CEP->active()) return;
    // The boxes hand over their typed text before the post, and the first one that refuses stops
    // the save with the row still being edited. DBEdit1 is left out because it is read-only: the
    // key comes from the generator.
    for (ui::DBEdit* e : {DBEdit3, DBEdit4, DBEdit5, DBEdit6})
        if (!e->commit()) return;
    CEP->post();
    gravado();
}

void TCEP::NaoConfirmarClick()
{
    if (CEP->active() && CEP->state() != db::State::Browse) CEP->cancel();
    mostraUF();
}

void TCEP::gravado()
{
    CEP->transaction()->commitRetaining();
    // The list shows the rows of one CEP: after a save it shows the saved
    // row's, which may be a CEP just typed.
    const QVariant id = CEP->fieldByName(QStringLiteral("ID_CEP"))->value();
    // Key and CEP are read before the close, while the saved row is still current; the key then
    // finds that row again among the others of the same CEP.
    const QString cep = CEP->fieldByName(QStringLiteral("CEP"))->asString();
    CEP->close();
    CEP->setParam(QStringLiteral("cep"), cep);
    CEP->open();
    CEP->locate(QStringLiteral("ID_CEP"), {id});
    mostraUF();
}
