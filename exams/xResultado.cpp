/*
 * Browses and edits the exam result texts of a single patient, chosen by codigopac, which has to
 * be set before the dialog is shown. Showing it runs FormActivate, which reads that patient's rows
 * into ResultExames. The grid, the bound controls and the author labels follow that dataset
 * through m_fonte, whose signals lead back to estadoMudou and mostraAutores. The dataset's own
 * events fill in owner, dates and users, then commit and read the rows again after a post or
 * delete.
 */
#include "exams/xResultado.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "ui_xResultado.h"

TxResultados::TxResultados(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TxResultados>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("xResultados"));
    // Its rights are those of the exam results, whoever opens it.
    setProperty("programa", QStringLiteral("Resultados de Exames"));
    TSGBD& s = *SGBD();
    ResultExames = new db::DataSet(s.Fatura, s.TransFatura, this);
    ResultExames->setObjectName(QStringLiteral("ResultExames"));
    ResultExames->setSql(QStringList{
        QStringLiteral("SELECT R.INDICE, R.RESULTADO, R.DATA, R.USER1, R.USER2, R.DATA2, R.CODIGOPAC, R.TITULO, U.A_NOME, ALTERACAO.A_NOME AS A_NOME1"),
        QStringLiteral("FROM RESULTEXAMES R"), QStringLiteral("LEFT JOIN USUARIOS U ON (R.USER1 = U.CODIGO)"),
        QStringLiteral("LEFT JOIN USUARIOS ALTERACAO ON (R.USER2 = ALTERACAO.CODIGO)"), QStringLiteral("WHERE R.CODIGOPAC = :CODIGOPAC"),
        QStringLiteral("ORDER BY R.INDICE DESC")});
    // A_NOME and A_NOME1 are left out of the written columns because they come from the joins with
    // USUARIOS, not from RESULTEXAMES.
    registro::comandos(ResultExames, QStringLiteral("RESULTEXAMES"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("CODIGOPAC"), QStringLiteral("DATA"), QStringLiteral("TITULO"),
                        QStringLiteral("RESULTADO"), QStringLiteral("USER1"), QStringLiteral("USER2"), QStringLiteral("DATA2")});
    // The key at the post, from the generator: two stations writing at
    // once never reach for the same number.
    ResultExames->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_RESULTEXAMES"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* data = ResultExames->addField(QStringLiteral("DATA"));
    data->displayFormat = QStringLiteral("dd/MM/yyyy");
    data->editMask = QStringLiteral("!99/99/9999;1;_");
    ResultExames->addField(QStringLiteral("DATA2"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    ResultExames->addField(QStringLiteral("TITULO"))->displayLabel = QStringLiteral("Título");
    // A new row needs CODIGOPAC from the start: without it the WHERE clause would leave the row
    // out at the next reopening.
    ResultExames->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOPAC", codigopac);
        regra::poe(&ds, "DATA", QDateTime::currentDateTime());
    };
    // The first post signs the row in USER1; later ones leave that alone and overwrite USER2 and
    // DATA2. If user 7 writes an entry and user 9 corrects it, USER1 stays 7 and USER2 becomes 9,
    // so only the latest change is kept.
    ResultExames->beforePost = [](db::DataSet& ds) {
        const QVariant usuario = registro::usuario();
        if (regra::tx(&ds, "USER1").isEmpty()) {
            regra::poe(&ds, "USER1", usuario);
        } else {
            regra::poe(&ds, "USER2", usuario);
            regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        }
    };
    const auto depois = [](db::DataSet& ds, bool apagou) {
        // The key has to be taken before the close below, while the row is still current. A new
        // row's number comes from insertedKey, an edited one's from INDICE. After a delete there
        // is no row to return to, so the key stays invalid and locate is skipped.
        const QVariant chave = apagou ? QVariant() : (ds.insertedKey().isEmpty() ? QVariant(regra::tx(&ds, "INDICE").toInt()) : ds.insertedKey().first());
        ds.transaction()->commitRetaining();
        // Reopening runs the joins again, which brings in the user names for the codes just
        // written by beforePost.
        ds.close();
        ds.open();
        if (chave.isValid()) ds.locate(QStringLiteral("INDICE"), {chave});
    };
    ResultExames->afterPost = [depois](db::DataSet& ds) { depois(ds, false); };
    ResultExames->afterDelete = [depois](db::DataSet& ds) { depois(ds, true); };

    m_fonte = new db::DataSource(ResultExames, this);
    registro::ligaControles(this, m_fonte);
    m_ui->w_Resultado->setPlainField(true);
    m_ui->DBGrid1->setDataSource(m_fonte);
    m_ui->DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                               {QStringLiteral("TITULO"), QStringLiteral("Título"), 200},
                               {QStringLiteral("A_NOME"), QStringLiteral("Resp."), 120}});
    m_ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*m_ui->DBGrid1);

    estado = new ui::RecordWindow(this, m_fonte);
    // Only insert, change and delete are handed over. Confirmar and NaoConfirmar are connected
    // below to this class's own handlers.
    estado->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, nullptr, nullptr);
    estado->setStatusLabel(m_ui->LabelEstado);
    LigaDireitos(*estado);
    // Handlers run inside ui::guarded because Qt does not support exceptions leaving a slot.
    const auto clique = [this](QPushButton* b, void (TxResultados::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    clique(m_ui->Primeiro, &TxResultados::PrimeiroClick);
    clique(m_ui->Anterior, &TxResultados::AnteriorClick);
    clique(m_ui->Proximo, &TxResultados::ProximoClick);
    clique(m_ui->Ultimo, &TxResultados::UltimoClick);
    clique(m_ui->Confirmar, &TxResultados::ConfirmarClick);
    clique(m_ui->NaoConfirmar, &TxResultados::NaoConfirmarClick);
    registro::figurasBotoes(m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar,
                            m_ui->NaoConfirmar, nullptr, QString());
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] { mostraAutores(); });
    // The dataset is still closed here, so this starts the dialog with navigation and Confirmar
    // disabled.
    estadoMudou();
}

TxResultados::~TxResultados()
{
    // The source is a child object and outlives m_ui during destruction. A late signal from it
    // would otherwise reach lambdas that use the freed controls.
    if (m_fonte) m_fonte->disconnect(this);
}

void TxResultados::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TxResultados::FormActivate()
{
    // An edit left pending from an earlier showing is dropped before the dataset moves to the
    // current patient.
    if (ResultExames->active() && ResultExames->state() != db::State::Browse) ResultExames->cancel();
    ResultExames->close();
    ResultExames->setParam(QStringLiteral("CODIGOPAC"), codigopac);
    ResultExames->open();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :P"));
    q.setParam(QStringLiteral("P"), codigopac);
    q.open();
    m_ui->w_Paciente->setText(q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
    estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
    estadoMudou();
}

void TxResultados::estadoMudou()
{
    const bool navegando = ResultExames->active() && ResultExames->state() == db::State::Browse;
    for (QPushButton* b : {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo}) b->setEnabled(navegando);
    // A closed dataset is neither browsing nor editing, so both groups of buttons go off.
    const bool editando = ResultExames->active() && !navegando;
    m_ui->Confirmar->setEnabled(editando);
    // Stays enabled in every state because it also closes the dialog.
    m_ui->NaoConfirmar->setEnabled(true);
    mostraAutores();
}

void TxResultados::mostraAutores()
{
    // An insert into an empty list counts as a row too, even though nothing has been posted yet.
    const bool linha = ResultExames->active() && (!ResultExames->isEmpty() || ResultExames->state() == db::State::Insert);
    m_ui->w_Resp->setText(linha ? regra::tx(ResultExames, "A_NOME") : QString());
    m_ui->w_Resp2->setText(linha ? regra::tx(ResultExames, "A_NOME1") : QString());
    m_ui->w_Data2->setText(linha && !regra::tx(ResultExames, "DATA2").isEmpty()
                               ? regra::data(ResultExames, "DATA2").toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                               : QString());
}

// The query sorts by INDICE descending, so the four moves are reversed to run from oldest to
// newest. With rows 12, 11, 10, Primeiro lands on 10 and Proximo then goes to 11.
void TxResultados::PrimeiroClick() { ResultExames->last(); }
void TxResultados::AnteriorClick() { ResultExames->next(); }
void TxResultados::ProximoClick() { ResultExames->prior(); }
void TxResultados::UltimoClick() { ResultExames->first(); }

void TxResultados::ConfirmarClick()
{
    if (!ResultExames->active() || ResultExames->state() == db::State::Browse) return;
    ExigeDireitoDeGravar(this, *ResultExames);
    // Must come before the post; a false result stops here, leaving the row unposted.
    if (!registro::gravaDigitacao(this, m_fonte)) db::abort();
    // The afterPost event has already committed and located the saved row when this returns. The
    // reopening below gives up that position: after changing entry 10 among 12, 11, 10, the cursor
    // ends on 12.
    ResultExames->post();
    // The newest entry current.
    ResultExames->close();
    ResultExames->open();
}

void TxResultados::NaoConfirmarClick()
{
    // Cancelling first keeps the hidden dialog from holding a half-typed row; entries already
    // posted are committed and stay.
    if (ResultExames->active() && ResultExames->state() != db::State::Browse) ResultExames->cancel();
    reject();
}
