/*
 * Lists the bulletin models of one professional from NOTAMODELO and lets the user add, retitle and
 * inspect them. Showing the window leads to abre, which sets the professional as the query's
 * parameter and opens the dataset. An append or an edit in the grid changes the dataset's state,
 * xModelos reports it, and botoes switches the buttons to match. Confirming posts the row, commits
 * it through afterPost and reads the list again, while closing the window cancels a pending row.
 */
#include "surgery/NotaModelo.h"

#include <QtCore/QDate>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <utility>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "surgery/BoletimRegras.h"
#include "ui_NotaModelo.h"

TNotaModelo::TNotaModelo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TNotaModelo>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Modelos = new db::DataSet(s.Fatura, s.TransFatura, this);
    Modelos->setObjectName(QStringLiteral("NotaModelo"));
    Modelos->setSql(QStringList{QStringLiteral("SELECT INDICE, NOTA, A_MEDICOS, TITULO, USER1, DATA1, IP, VERSAO, USER2, DATA2, IP1, VERSAO1"),
                                QStringLiteral("FROM NOTAMODELO"), QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS"),
                                QStringLiteral("ORDER BY TITULO ASC")});
    registro::comandos(Modelos, QStringLiteral("NOTAMODELO"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("NOTA"), QStringLiteral("A_MEDICOS"), QStringLiteral("TITULO"),
                        QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("IP"), QStringLiteral("VERSAO"), QStringLiteral("USER2"),
                        QStringLiteral("DATA2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")});
    // The key is drawn at the post, not at the append, so a new row that is cancelled uses up no
    // number. ConfirmarClick therefore has to ask for the key after posting.
    Modelos->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_NOTAMODELO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* titulo = Modelos->addField(QStringLiteral("TITULO"));
    titulo->required = true;
    titulo->displayLabel = QStringLiteral("Titulo do Boletim Médico");
    // w_Prescricao is read when the row is created, so the opener may set it after construction
    // but must do so before the append.
    Modelos->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", boletim::medicoDoUsuario());
        regra::poe(&ds, "NOTA", w_Prescricao);
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATA1", QDate::currentDate());
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
    };
    // These stamps are set as the edit begins and are dropped with it on a cancel. The creation
    // stamps of USER1 and its companions stay untouched.
    Modelos->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATA2", QDate::currentDate());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    // commitRetaining makes the change permanent while the transaction stays open for the list. It
    // is the shared TransFatura, so other work pending on it is committed too.
    Modelos->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Modelos->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xModelos = new db::DataSource(Modelos, this);
    m_ui->DBGrid1->setDataSource(xModelos);
    m_ui->DBGrid1->setColumns({{QStringLiteral("TITULO"), QStringLiteral("Titulo do Boletim Médico"), 380},
                               {QStringLiteral("NOTA"), QStringLiteral("Nota"), 90}});
    // Titles are typed straight into the grid. NOTA is locked there because it is a pointer to a
    // bulletin, filled by onNewRecord.
    m_ui->DBGrid1->setEditable(true);
    m_ui->DBGrid1->setFieldReadOnly(QStringLiteral("NOTA"), true);
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    if (TDados* d = Dados()) m_ui->DBGrid1->setTitleColor(d->CorDBGridTit);
    for (const auto& [figura, botao] : {std::pair{"gravar.bmp", m_ui->Confirmar}, std::pair{"cancelar.bmp", m_ui->NaoConfirmar}})
        if (ExisteFigura(QLatin1String(figura))) botao->setIcon(FiguraBotao(QLatin1String(figura)));
    connect(xModelos, &db::DataSource::stateChanged, this, [this] { botoes(); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { Modelos->cancel(); }));
    connect(m_ui->SpeedButton20, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton20Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TNotaModelo::~TNotaModelo()
{
    // The form goes before the dataset: its data source may not reach it then.
    if (xModelos) xModelos->disconnect(this);
}

// Qt also sends a show event when a minimised window comes back, so abre must bear being called in
// the middle of an edit. The guard is there because an exception must not leave a Qt event
// handler.
void TNotaModelo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { abre(); });
}

void TNotaModelo::abre()
{
    // Closing the dataset would lose a row not yet posted, so the reading is skipped while one is
    // being edited.
    if (registro::editando(Modelos)) return;
    Modelos->close();
    Modelos->setParam(QStringLiteral("A_MEDICOS"), boletim::medicoDoUsuario());
    Modelos->open();
    botoes();
}

void TNotaModelo::BitBtn1Click()
{
    if (!Modelos->active()) abre();
    Modelos->append();
    m_ui->DBGrid1->setFocus();
}

void TNotaModelo::ConfirmarClick()
{
    if (!registro::editando(Modelos)) return;
    // The state has to be read before the post, which ends the insert.
    const bool novo = Modelos->state() == db::State::Insert;
    Modelos->post();
    const QVariant chave = novo && !Modelos->insertedKey().isEmpty() ? Modelos->insertedKey().first()
                                                                     : Modelos->fieldByName(QStringLiteral("INDICE"))->value();
    // Reading again sorts by TITULO, so a retitled model may change place; the key, kept from
    // before, brings the cursor back to it.
    abre();
    Modelos->locate(QStringLiteral("INDICE"), {chave});
}

void TNotaModelo::SpeedButton20Click()
{
    if (!registro::temLinha(Modelos)) return;
    // A model never edited has no DATA2, and an invalid date becomes an empty text.
    const auto dia = [this](const char* c) {
        const QDateTime d = regra::data(Modelos, c);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    MostraAuditoria(NomeDoUsuario(regra::tx(Modelos, "USER1")), NomeDoUsuario(regra::tx(Modelos, "USER2")), dia("DATA1"), dia("DATA2"),
                    regra::tx(Modelos, "IP"), regra::tx(Modelos, "VERSAO"), regra::tx(Modelos, "IP1"), regra::tx(Modelos, "VERSAO1"));
}

void TNotaModelo::botoes()
{
    const bool editando = registro::editando(Modelos);
    // Adding and confirming exclude each other: a new model can start only from an open list with
    // no edit pending.
    m_ui->BitBtn1->setEnabled(Modelos->active() && !editando);
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
    m_ui->Estado->setText(ui::RecordWindow::statusText(Modelos->active() ? Modelos->state() : db::State::Inactive));
}

// Accepting, rejecting and the window's close button all end in done, so cancelling here covers
// each way out.
void TNotaModelo::done(int r)
{
    if (registro::editando(Modelos)) ui::runGuarded([this] { Modelos->cancel(); });
    QDialog::done(r);
}
