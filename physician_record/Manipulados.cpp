/*
 * Keeps the compounded products prescribed in an attendance and prints them as a prescription. One
 * dataset holds the attendance's rows, shown in the left grid and the rich text editor; a second
 * query lists the active products of the stock database, and a double click there fills a row.
 * Load must give the attendance before rows are added, because new rows take its code from m_cps.
 * Every post or deletion is stored at once by the dataset's handlers, and each change of state
 * passes through estado, which switches the buttons. The prescription is laid out from the same
 * dataset, one detail band per product.
 */
#include "physician_record/Manipulados.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/db/Error.h"

namespace {

// A row being inserted counts as editing too; the buttons, Load and the click handlers all rely on
// this one test.
bool manipuladoEditando(const db::Query* ds) { return ds->state() == db::State::Edit || ds->state() == db::State::Insert; }
}  // namespace

TfrManipulado::TfrManipulado(QWidget* parent) : QWidget(parent)
{
    TSGBD& s = *SGBD();
    CPSManipulado = new db::DataSet(s.Fatura, s.TransFatura, this);
    CPSManipulado->setObjectName(QStringLiteral("CPSManipulado"));
    CPSManipulado->setSql(QStringList{QStringLiteral("select * from cpsmanipulado"), QStringLiteral("where codigocps = :codigocps"),
                                      QStringLiteral("ORDER BY INDICE")});
    // INDICE is not among the inserted columns: the database supplies it, and RETURNING brings it
    // back for the update, delete and refresh statements, which find the row by it.
    CPSManipulado->setInsertSql(QStringLiteral(
        "INSERT INTO CPSMANIPULADO (CODIGOCPS, MANIPULADO, DESCRICAO, DATA, OBS, QTDE, TEXTO) "
        "VALUES (:CODIGOCPS, :MANIPULADO, :DESCRICAO, :DATA, :OBS, :QTDE, :TEXTO) RETURNING INDICE"));
    CPSManipulado->setModifySql(QStringLiteral(
        "UPDATE CPSMANIPULADO SET MANIPULADO = :MANIPULADO, DESCRICAO = :DESCRICAO, DATA = :DATA, OBS = :OBS, QTDE = :QTDE, "
        "TEXTO = :TEXTO WHERE INDICE = :OLD_INDICE"));
    CPSManipulado->setDeleteSql(QStringLiteral("DELETE FROM CPSMANIPULADO WHERE INDICE = :OLD_INDICE"));
    CPSManipulado->setRefreshSql(QStringLiteral("select * from cpsmanipulado WHERE INDICE = :INDICE"));
    CPSManipulado->keyFields = QStringLiteral("INDICE");
    // Runs for each appended row, whether begun by the button or by the catalogue. m_cps has to
    // hold the attendance by then, or the row would be tied to another code.
    CPSManipulado->onNewRecord = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("DATA"))->setValue(QDate::currentDate());
        ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(m_cps);
        ds.fieldByName(QStringLiteral("QTDE"))->setValue(1);
    };
    // Refuses a row without a catalogue product. In this widget only CatalogoDblClick fills
    // MANIPULADO, so a row begun with "Incluir" still needs a double click in the catalogue before
    // it can be stored. Abort ends the post after the user has been told why.
    CPSManipulado->beforePost = [](db::DataSet& ds) {
        if (receita::campo(&ds, "DESCRICAO").isEmpty() || ds.fieldByName(QStringLiteral("MANIPULADO"))->isNull()) {
            ui::warning(QStringLiteral("Escolha o produto manipulado no catálogo."));
            throw db::Abort();
        }
    };
    // Each product is stored at once: a post left in the open transaction would be
    // lost when the program ends.
    CPSManipulado->afterPost = [](db::DataSet& ds) { receita::gravaEReabre(ds); };
    CPSManipulado->afterDelete = [](db::DataSet& ds) { receita::gravaEReabre(ds); };
    m_fonte = new db::DataSource(CPSManipulado, this);

    // The catalogue lives in the stock database with its own transaction, apart from the
    // attendance's rows. It is only prepared here; Load opens it.
    Manipulado = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    Manipulado->setObjectName(QStringLiteral("Manipulado"));
    Manipulado->setSql(QStringList{QStringLiteral("select indice, descricao, observacao from manipulado"),
                                   QStringLiteral("where ativo = 'S' and indice >= 0"), QStringLiteral("order by descricao")});
    m_fonteCatalogo = new db::DataSource(Manipulado, this);

    auto* layout = new QVBoxLayout(this);
    auto* listas = new QHBoxLayout;
    DBGridManipulados = new ui::DBGrid(this);
    DBGridManipulados->setObjectName(QStringLiteral("DBGridManipulados"));
    DBGridManipulados->setDataSource(m_fonte);
    DBGridManipulados->setColumns({ui::GridColumn{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                                   ui::GridColumn{QStringLiteral("QTDE"), QStringLiteral("Qtde"), 45},
                                   ui::GridColumn{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260}});
    DBGridCatalogo = new ui::DBGrid(this);
    DBGridCatalogo->setObjectName(QStringLiteral("DBGridCatalogo"));
    DBGridCatalogo->setDataSource(m_fonteCatalogo);
    DBGridCatalogo->setColumns({ui::GridColumn{QStringLiteral("DESCRICAO"), QStringLiteral("Prod. Manipulado"), 260}});
    for (ui::DBGrid* g : {DBGridManipulados, DBGridCatalogo}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    listas->addWidget(DBGridManipulados, 3);
    listas->addWidget(DBGridCatalogo, 2);
    layout->addLayout(listas, 1);
    DBRichEditManipulado = new ui::DBRichEdit(this);
    DBRichEditManipulado->setObjectName(QStringLiteral("DBRichEditManipulado"));
    DBRichEditManipulado->setDataSource(m_fonte);
    DBRichEditManipulado->setDataField(QStringLiteral("TEXTO"));
    layout->addWidget(DBRichEditManipulado, 1);
    auto* botoes = new QHBoxLayout;
    // Adds each button to the row as it is created, so the order of the calls is the order on
    // screen; the stretch between them pushes the prescription button and the check box to the
    // right.
    const auto botao = [this, botoes](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    BotaoIncluir = botao("BotaoIncluirManipulado", QStringLiteral("Incluir"));
    BotaoExcluir = botao("BotaoExcluirManipulado", QStringLiteral("Excluir"));
    BotaoGravar = botao("BotaoGravarManipulado", QStringLiteral("Gravar"));
    BotaoCancelar = botao("BotaoCancelarManipulado", QStringLiteral("Cancelar"));
    botoes->addStretch(1);
    BotaoReceita = botao("BotaoReceitaManipulado", QStringLiteral("Receita Médica"));
    CheckBox8 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), this);
    CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
    CheckBox8->setChecked(true);
    botoes->addWidget(CheckBox8);
    layout->addLayout(botoes);

    connect(DBGridCatalogo, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { CatalogoDblClick(); }));
    connect(BotaoIncluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    connect(BotaoExcluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(BotaoReceita, &QPushButton::clicked, this, ui::guarded([this] { ReceitaMedicaClick(); }));
    // The state signal keeps the buttons right whichever way an edit begins or ends; the direct
    // call after it sets them before any signal has come.
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { estado(); });
    estado();
}

TfrManipulado::~TfrManipulado()
{
    // The datasets go before the controls that they would tell of their closing.
    DBGridManipulados->setDataSource(nullptr);
    DBGridCatalogo->setDataSource(nullptr);
    DBRichEditManipulado->setDataSource(nullptr);
    // Child objects are destroyed after this body, when the TfrManipulado part is already gone; a
    // state signal from the closing dataset must not run estado then.
    disconnect(m_fonte, nullptr, this, nullptr);
}

void TfrManipulado::estado()
{
    const bool editando = manipuladoEditando(CPSManipulado);
    BotaoIncluir->setEnabled(!editando);
    BotaoExcluir->setEnabled(!editando);
    BotaoGravar->setEnabled(editando);
    BotaoCancelar->setEnabled(editando);
}

// A repeated call for the same attendance during an edit changes nothing, so the unsaved row
// survives. Otherwise the rows are read again, even for the same code, while the catalogue is
// opened once and then kept.
void TfrManipulado::Load(int codigoCps)
{
    if (manipuladoEditando(CPSManipulado) && m_cps == codigoCps) return;
    m_cps = codigoCps;
    CPSManipulado->close();
    CPSManipulado->setParam(QStringLiteral("codigocps"), codigoCps);
    CPSManipulado->open();
    TSGBD* s = SGBD();
    // Without a stock database the catalogue stays empty, unasked.
    if (!Manipulado->active() && s->Almoxa && !s->Almoxa->databaseName().trimmed().isEmpty()) Manipulado->open();
}

// Copies the chosen product into the row being edited, or into a new row when there is none.
// Picking another product during an edit therefore replaces name, text and product code of that
// same row, but keeps its date and quantity. The row is not stored until it is posted.
void TfrManipulado::CatalogoDblClick()
{
    if (!Manipulado->active() || Manipulado->isEmpty()) return;
    // The right to include is asked for only when the double click would start a new row, and
    // before anything is appended.
    if (!manipuladoEditando(CPSManipulado)) ExigeDireito(this, "INCLUIR");
    if (!CPSManipulado->active()) Load(m_cps);
    if (!manipuladoEditando(CPSManipulado)) CPSManipulado->append();
    // Only the first 50 characters of the name are taken: one of 60 loses its last 10.
    CPSManipulado->fieldByName(QStringLiteral("DESCRICAO"))->setValue(receita::campo(Manipulado, "DESCRICAO").left(50));
    CPSManipulado->fieldByName(QStringLiteral("TEXTO"))->setValue(Manipulado->fieldByName(QStringLiteral("OBSERVACAO"))->value());
    // The catalogue's key ties the row to its product and is also what beforePost requires.
    CPSManipulado->fieldByName(QStringLiteral("MANIPULADO"))->setValue(receita::campoInteiro(Manipulado, "INDICE"));
    DBRichEditManipulado->reset();
}

void TfrManipulado::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!CPSManipulado->active()) Load(m_cps);
    CPSManipulado->append();
}

void TfrManipulado::GravarClick()
{
    ExigeDireitoDeGravar(this, *CPSManipulado);
    if (!manipuladoEditando(CPSManipulado)) return;
    // The editor's text has to reach the TEXTO field while the row is still being edited; after
    // the post it would miss the stored record.
    DBRichEditManipulado->commit();
    CPSManipulado->post();
}

void TfrManipulado::CancelarClick()
{
    if (!manipuladoEditando(CPSManipulado)) return;
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    DBRichEditManipulado->reset();
    CPSManipulado->cancel();
}

// Since afterDelete stores the removal at once, "Cancelar" cannot bring the row back; the question
// is the last chance to keep it.
void TfrManipulado::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!CPSManipulado->active() || CPSManipulado->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja apagar o item selecionado?"), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    CPSManipulado->remove();
}

// Describes the prescription but does not lay it out. The bands read CPSManipulado through a plain
// pointer when the layout runs, so the dataset must still exist and be open then. Patient, date
// and return come from the attendance, while the signature is that of the logged-in professional.
std::unique_ptr<report::Report> TfrManipulado::montaReceita()
{
    using namespace report;
    TDados& d = *Dados();
    // The patient is fixed from the attendance's code before the header label below reads the name
    // from DadosPacientes.
    d.FixaPaciente(receita::campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    const int medico = receita::medicoLogado();
    const receita::Profissional p = receita::leProfissional(medico);
    const QString data = receita::campo(DadosEmpresa()->Empresas, "CIDADE") + QStringLiteral(", ") +
                         receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT").toString(QStringLiteral("dd/MM/yyyy"));
    const QString retorno = receita::retornoMarcado(receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT"), receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOPAC"), medico);
    const double esquerda = receita::mm(receita::opcaoRelatorioInteira(QStringLiteral("mgesqreceita"), 0)) + 25;
    // Here 163 is added before the conversion by receita::mm, whereas the 25 of the left margin is
    // added after it; the two constants are not in the same unit.
    const double cabecalho = receita::mm(receita::opcaoRelatorioInteira(QStringLiteral("mgsupreceita"), 0) + 163);

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Receita de Manipulados");
    r->setPage(Paper::A5, Orientation::Portrait, {esquerda, 10, 6, 12});
    r->setDataSet(CPSManipulado);
    const double largura = r->page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 10);
    const Font negrito(QStringLiteral("Arial"), 10, true);
    Band& topo = r->addBand(BandType::PageHeader, cabecalho);
    // Placed from the bottom of the header, so it follows the configured height: with a header of
    // 50 it runs from 43 to 49, leaving 1 free above the first product.
    topo.addLabel(0, cabecalho - 7, largura, 6, QStringLiteral("Paciente: ") + receita::campo(DadosPacientes()->Paciente, "A_NOME"), negrito);
    Band& item = r->addBand(BandType::Detail, 16);
    // The text of a product has no fixed length, so the band may grow beyond its 16.
    item.autoStretch = true;
    db::DataSet* ds = CPSManipulado;
    item.addExpression(0, 0, largura, 5, [ds] {
        return receita::campo(ds, "QTDE") + QStringLiteral(" - ") + receita::campo(ds, "DESCRICAO");
    }).font = negrito;
    item.addRichText(0, 6, largura, 5, [ds] { return receita::rtfParaHtml(ds->fieldByName(QStringLiteral("TEXTO"))->asString()); });
    item.addLabel(0, 11, largura, 5, data, normal).align = Align::Right;
    Band& fim = r->addBand(BandType::Summary, 30);
    // Indented by 20 on both sides, which keeps it centred above the name: with a body width of
    // 120 it runs from 20 to 100.
    fim.addShape(20, 8, largura - 40, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(0, 9, largura, 5, p.nome, negrito).align = Align::Center;
    // The registration line appears only when the professional was found; the name label above it
    // is added in either case.
    if (p.achado) fim.addLabel(0, 14, largura, 5, QStringLiteral("CRM: ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb, normal).align = Align::Center;
    fim.addLabel(0, 21, largura, 5, retorno, normal);
    return r;
}

void TfrManipulado::ReceitaMedicaClick()
{
    // A row still being edited is stored first so that it appears on the paper, provided a product
    // was chosen; without a description no save is attempted.
    if (manipuladoEditando(CPSManipulado) && !receita::campo(CPSManipulado, "DESCRICAO").isEmpty()) GravarClick();
    if (!CPSManipulado->active() || CPSManipulado->isEmpty()) return;
    // Taken after the save, because storing reopens the dataset. The layout walks through all the
    // rows, and the bookmark then returns the grid to the product the user had selected, before
    // the result is shown.
    const db::Bookmark marca = CPSManipulado->bookmark();
    auto r = montaReceita();
    const report::Document doc = r->layout();
    CPSManipulado->gotoBookmark(marca);
    receita::mostra(doc, CheckBox8->isChecked());
}
