/*
 * Common window for assessment scales: it lists a patient's assessments, edits one, shows its
 * result and can draw the results as a chart. The configuration supplies table, columns, texts and
 * options, and hooks such as novaLinha, calculaResultado and linhaMudou add what is special to one
 * scale. The constructor settles the configuration and the pages, monta() then builds the dataset
 * and connections and must run before the window is shown, and each showing loads the rows through
 * FormActivate. Rules on rights and authorship sit in the dataset events, so they hold for buttons
 * and grid alike.
 */
#include "nursing/JanelaEscala.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <initializer_list>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_JanelaEscala.h"

namespace janelaescala {
namespace {

// The line colour of the scale charts ($00A36744).
const QColor kCorLinha(0x44, 0x67, 0xA3);

// A column the query lacks reads as empty text, the same as a blank one.
QString textoCampo(db::Query* q, const QString& nome)
{
    db::Field* f = q->findField(nome);
    return f ? f->asString().trimmed() : QString();
}

}  // namespace
}  // namespace janelaescala

TJanelaEscala::TJanelaEscala(ConfigEscala config, QWidget* parent)
    : QDialog(parent), form(std::make_unique<Ui::TJanelaEscala>()), m_config(std::move(config))
{
    form->setupUi(this);
    setWindowTitle(m_config.legenda);
    form->TituloCadastro->setText(m_config.cabecalho);
    form->BtnControleDispositivos->setText(m_config.textoExportacao);
    // Fills the gaps in the configuration. With prefix "E." and type 3 the condition becomes
    // "WHERE (E.TIPO = 3) ".
    if (m_config.selecao.isEmpty()) m_config.selecao = QStringLiteral("SELECT * FROM ") + m_config.tabela;
    if (m_config.condicao.isEmpty() && m_config.tipo > 0)
        m_config.condicao = QStringLiteral("WHERE (%1TIPO = %2) ").arg(m_config.prefixo).arg(m_config.tipo);
    // The condition may never stay empty, because the SQL line that follows it begins with AND.
    if (m_config.condicao.isEmpty()) m_config.condicao = QStringLiteral("WHERE (1=1) ");
    if (m_config.grafico) {
        // The chart view exists only for scales with a chart; elsewhere a null m_grafico is the
        // sign that there is nothing to draw or export.
        auto* grafico = new QChartView(form->PainelGrafico);
        grafico->setObjectName(QStringLiteral("DBChart1"));
        grafico->setRenderHint(QPainter::Antialiasing);
        grafico->setMinimumSize(600, 320);
        form->LayoutPainelGrafico->addWidget(grafico);
        m_grafico = grafico;
        if (!m_config.abaGrafico.isEmpty()) form->PageControl1->setTabText(form->PageControl1->indexOf(form->TabSheet3), m_config.abaGrafico);
    } else {
        form->PageControl1->removeTab(form->PageControl1->indexOf(form->TabSheet3));
        form->BtnControleDispositivos->hide();
    }
    // The compact form drops the second page and the tab bar, and hides moving and deleting.
    // ExcluirClick refuses in this mode as well, since a key in the grid could still reach it.
    if (m_config.compacto) {
        form->PageControl1->removeTab(form->PageControl1->indexOf(form->TabSheet2));
        form->PageControl1->tabBar()->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{form->Button1, form->Button2, form->Button3, form->Button4, form->Estado,
                                                          form->Excluir})
            w->hide();
    }
}

// The data source is a child and is deleted by the base class, after this class's members. Without
// the disconnect, a late signal could call a handler that uses the form already gone.
TJanelaEscala::~TJanelaEscala()
{
    if (XProtocolosMedicos) XProtocolosMedicos->disconnect(this);
}

QVBoxLayout* TJanelaEscala::itens() const { return form->LayoutItens; }

QVBoxLayout* TJanelaEscala::rodapeLista() const { return form->LayoutListaRodape; }

bool TJanelaEscala::editando() const { return registro::editando(ProtocolosMedicos); }

QList<ui::GridColumn> TJanelaEscala::colunasGrade() const
{
    return {{m_config.colunaData, QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320}};
}

// Builds the dataset, its rules and the button connections. It creates the objects anew without
// looking for earlier ones, so it is meant to run once, after the configuration is settled.
void TJanelaEscala::monta()
{
    TSGBD& s = *SGBD();
    const ConfigEscala& c = m_config;
    ProtocolosMedicos = new db::DataSet(s.Fatura, s.TransFatura, this);
    ProtocolosMedicos->setObjectName(QStringLiteral("ProtocolosMedicos"));
    // The SQL is kept as four lines: selection, condition, key filter and order. FormActivate
    // replaces the third, index 2, and until then "1=0" makes the query return no rows.
    ProtocolosMedicos->setSql(QStringList{c.selecao, c.condicao, QStringLiteral("AND (1=0)"),
                                          QStringLiteral("ORDER BY %1%2 DESC").arg(c.prefixo, c.colunaData)});
    registro::comandos(ProtocolosMedicos, c.tabela, c.chave, c.colunas);
    // Reads a single row again by its key: with prefix "E." and key INDICE it ends in "WHERE
    // E.INDICE = :INDICE".
    ProtocolosMedicos->setRefreshSql(c.selecao + QStringLiteral(" WHERE %1%2 = :%2").arg(c.prefixo, c.chave));
    // The key is drawn at the post, so a new row that is cancelled uses no number. It is also why
    // ConfirmarClick must ask for the inserted key afterwards.
    ProtocolosMedicos->generatorField = {c.chave, c.gerador, 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* data = ProtocolosMedicos->addField(c.colunaData);
    data->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    data->editMask = QStringLiteral("!99/99/9900 90:00;1;_");
    declaraCampos(*ProtocolosMedicos);

    ProtocolosMedicos->afterInsert = [this](db::DataSet& ds) {
        // One clock reading serves both the assessment's moment and the creation stamp. novaLinha
        // runs last, so a scale can replace any of these starting values.
        const QDateTime agora = QDateTime::currentDateTime();
        if (m_config.tipo > 0) regra::poe(&ds, "TIPO", m_config.tipo);
        regra::poe(&ds, "CODIGOCPS", CodigoCPS);
        if (m_config.temPaciente) regra::poe(&ds, "CODIGOPAC", CodigoPAC);
        if (m_config.gravaAvaliacao) regra::poe(&ds, "AVALIACAOENF_ID", AvaliacaoEnf);
        ds.fieldByName(m_config.colunaData)->setValue(agora);
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
        novaLinha(ds);
    };
    ProtocolosMedicos->afterEdit = [](db::DataSet& ds) {
        // A change is stamped in its own columns. USER1 and DATA1 stay as they were, and the
        // author check depends on USER1 still naming the creator.
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    // However a row comes into editing (the change button, the moment cell of
    // the list), the right and the author are asked first.
    ProtocolosMedicos->beforeEdit = [this](db::DataSet&) {
        ExigeDireito(this, "ALTERAR");
        if (autorGuardaAlteracao()) verificaAutor(false);
    };
    ProtocolosMedicos->beforeDelete = [this](db::DataSet&) { verificaAutor(true); };
    // And again at the save: the author as stored now, not as read before.
    ProtocolosMedicos->beforePost = [this](db::DataSet& ds) {
        // The right and the author come first, then the result is computed from the final values,
        // so the stored total agrees with the items saved beside it.
        ExigeDireitoDeGravar(this, ds);
        if (ds.state() == db::State::Edit && autorGuardaAlteracao()) verificaAutor(false, true);
        calculaResultado(ds);
    };
    ProtocolosMedicos->onCalcFields = [this](db::Query& q) { calculaCampos(q); };
    // Every save and every deletion is stored at once, for the other workstations too.
    ProtocolosMedicos->afterPost = [this](db::DataSet& ds) {
        ds.transaction()->commitRetaining();
        // A moment corrected in the list moves its point on the chart.
        desenhaGrafico();
    };
    ProtocolosMedicos->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };

    XProtocolosMedicos = new db::DataSource(ProtocolosMedicos, this);
    // The items change only between including (or changing) and confirming.
    XProtocolosMedicos->autoEdit = false;
    registro::ligaControles(form->TabSheet1, XProtocolosMedicos);
    registro::ligaControles(form->TabSheet2, XProtocolosMedicos);
    form->DBGrid1->setDataSource(XProtocolosMedicos);
    form->DBGrid1->setColumns(colunasGrade());
    form->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The moment of an assessment is corrected in place in the list; the
    // totals and classes stay as the scale computed them.
    form->DBGrid1->setEditable(true);
    // Every column except the moment is locked; the comparison ignores case because database
    // column names may come in either.
    for (const ui::GridColumn& c : colunasGrade())
        if (c.fieldName.compare(m_config.colunaData, Qt::CaseInsensitive) != 0) form->DBGrid1->setFieldReadOnly(c.fieldName, true);
    form->DBGrid1->onKeyDown = [this](QKeyEvent* e) {
        // The keypad flag is removed so that Insert and Delete on the numeric keypad count like
        // the main keys.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        // New rows and deletions go through the window's own actions.
        // (Taken even when refused: the grid's own handling would go on otherwise.)
        if (e->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            ui::runGuarded([this] { IncluirClick(); });
            return true;
        }
        if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
            ui::runGuarded([this] { ExcluirClick(); });
            return true;
        }
        // An empty list has no moment to correct: typing starts no row.
        const QString texto = e->text();
        return ProtocolosMedicos->active() && ProtocolosMedicos->isEmpty() && !editando() && !texto.isEmpty() && texto.at(0).isPrint();
    };

    estado = new ui::RecordWindow(this, XProtocolosMedicos);
    estado->setButtons(form->Incluir, form->Alterar, form->Excluir, form->Confirmar, form->NaoConfirmar);
    // setButtons() joins the buttons to the record window's own actions. Those links are cut
    // because the actions below take over; with both in place one click would act twice.
    for (QPushButton* b : {form->Incluir, form->Alterar, form->Excluir, form->Confirmar, form->NaoConfirmar}) b->disconnect(estado);
    estado->setStatusLabel(form->Estado);
    LigaDireitos(*estado);
    // Connects a button to a method of this window, with errors caught at the click.
    const auto liga = [this](QPushButton* b, void (TJanelaEscala::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(form->Incluir, &TJanelaEscala::IncluirClick);
    liga(form->Alterar, &TJanelaEscala::AlterarClick);
    liga(form->Excluir, &TJanelaEscala::ExcluirClick);
    liga(form->Confirmar, &TJanelaEscala::ConfirmarClick);
    liga(form->NaoConfirmar, &TJanelaEscala::NaoConfirmarClick);
    liga(form->Button1, &TJanelaEscala::Button1Click);
    liga(form->Button2, &TJanelaEscala::Button2Click);
    liga(form->Button3, &TJanelaEscala::Button3Click);
    liga(form->Button4, &TJanelaEscala::Button4Click);
    form->BtnControleDispositivos->setVisible(m_config.grafico && m_config.exporta);
    if (m_config.grafico) liga(form->BtnControleDispositivos, &TJanelaEscala::BtnControleDispositivosClick);
    registro::figurasBotoes(form->Button1, form->Button2, form->Button3, form->Button4, form->Incluir, form->Alterar, form->Excluir,
                            form->Confirmar, form->NaoConfirmar, nullptr, QString());
    connect(XProtocolosMedicos, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // Used for a change of row and a change of field, so the result line follows the items while
    // they are being filled in.
    const auto mudou = [this] {
        ui::runGuarded([this] {
            mostraResultado();
            linhaMudou();
        });
    };
    connect(XProtocolosMedicos, &db::DataSource::recordChanged, this, mudou);
    connect(XProtocolosMedicos, &db::DataSource::fieldChanged, this, mudou);
    form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->TabSheet1), m_config.cadastroSempreVisivel);
    form->PageControl1->setCurrentIndex(0);
    estadoMudou();
    mostraResultado();
}

// Returns 0 when the attendance does not exist, which the rest of the window treats as no patient.
int TJanelaEscala::PacienteDoAtendimento(int codigoCps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

QString TJanelaEscala::NomePaciente(int codigoPac)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

void TJanelaEscala::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example when the window is restored from
    // its icon. They do not reload the list.
    if (!e->spontaneous()) ui::runGuarded([this] { FormActivate(); });
}

void TJanelaEscala::FormActivate()
{
    // A row still being written stays as it is (the window was not closed).
    if (editando()) return;
    db::DataSet* ds = ProtocolosMedicos;
    ds->close();
    if (CodigoCPS > 0) {
        ds->setSqlLine(2, QStringLiteral("AND (%1CODIGOCPS = :CODIGOCPS)").arg(m_config.prefixo));
        ds->setParam(QStringLiteral("CODIGOCPS"), CodigoCPS);
        CodigoPAC = PacienteDoAtendimento(CodigoCPS);
        // Called while the query is still closed, with the filter already set, so a scale can
        // adjust the query before it runs.
        antesDeAbrir();
    } else if (CodigoPAC <= 0 || !m_config.temPaciente) {
        ui::error(m_config.mensagemSemPaciente);
        // The closing is queued because the window is still being shown at this point. It calls
        // the base reject() directly, as there is no edit to ask about.
        QMetaObject::invokeMethod(this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
        return;
    } else {
        ds->setSqlLine(2, QStringLiteral("AND (%1CODIGOPAC = :CODIGOPAC)").arg(m_config.prefixo));
        ds->setParam(QStringLiteral("CODIGOPAC"), CodigoPAC);
        antesDeAbrir();
    }
    ds->open();
    // The buttons offer what the user may do; each action asks again when it runs.
    estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
    // The moment can be corrected in the list only by users who may change records; the right can
    // differ from one showing to the next.
    form->DBGrid1->setFieldReadOnly(m_config.colunaData, !DireitoNaJanela(this, "ALTERAR"));
    form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->TabSheet1), m_config.cadastroSempreVisivel);
    form->PageControl1->setCurrentIndex(0);
    desenhaGrafico();
    estadoMudou();
    mostraResultado();
    linhaMudou();
}

// Compares the user in session with the author in USER1, both trimmed. An empty author matches
// nobody, so such a row is refused to everyone. Callers go on after a normal return, so a refusal
// has to leave through regra::recusa.
void TJanelaEscala::verificaAutor(bool exclusao, bool gravado)
{
    // With gravado set, the author is taken from the stored row instead of the copy loaded
    // earlier.
    const QString autor = gravado ? ProtocolosMedicos->storedValue(QStringLiteral("USER1")).toString().trimmed()
                                  : janelaescala::textoCampo(ProtocolosMedicos, QStringLiteral("USER1"));
    if (Sessao().UsuarioEmUso.trimmed() == autor && !autor.isEmpty()) return;
    // A deletion uses its own text when one is configured and otherwise falls back to the text for
    // changes.
    const QString texto = exclusao && !m_config.mensagemAutorExclusao.isEmpty() ? m_config.mensagemAutorExclusao : m_config.mensagemAutor;
    regra::recusa(ui::MsgKind::Warning, texto);
}

void TJanelaEscala::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    if (editando()) return;
    // Tries to load the list if it is closed. FormActivate can leave it closed when there is no
    // patient, hence the second check before the append.
    if (!ProtocolosMedicos->active()) FormActivate();
    if (!ProtocolosMedicos->active()) return;
    ProtocolosMedicos->append();
    // The page is shown and chosen after append(), because the change of state runs estadoMudou,
    // which may bring the first page to the front.
    form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->TabSheet1), true);
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    entrouEmEdicao();
    repaint();
    if (QWidget* w = focoInicial()) w->setFocus();
}

void TJanelaEscala::AlterarClick()
{
    // The right is asked before anything else; edit() then runs beforeEdit, which asks again and
    // also checks the author where the scale demands it.
    ExigeDireito(this, "ALTERAR");
    if (editando() || !registro::temLinha(ProtocolosMedicos)) return;
    ProtocolosMedicos->edit();
    form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->TabSheet1), true);
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    entrouEmEdicao();
    repaint();
    if (QWidget* w = focoInicial()) w->setFocus();
}

void TJanelaEscala::ExcluirClick()
{
    if (m_config.compacto) return;
    ExigeDireito(this, "EXCLUIR");
    if (editando() || !registro::temLinha(ProtocolosMedicos)) return;
    // The author first: nobody is asked to confirm a deletion he may not make.
    verificaAutor(true);
    if (!ui::confirm(m_config.perguntaExclusao)) return;
    // The position is noted before the row disappears, so that the list can come back near the
    // same place.
    const int linha = ProtocolosMedicos->recNo();
    ProtocolosMedicos->remove();
    reabre(QVariant(), linha);
}

void TJanelaEscala::ConfirmarClick()
{
    if (!editando()) return;
    ExigeDireitoDeGravar(this, *ProtocolosMedicos);
    // If the typed values cannot be taken over, the save stops here: nothing is posted, and the
    // row stays in editing.
    if (!registro::gravaDigitacao(this, XProtocolosMedicos)) db::abort();
    // State and key are read before the post, because afterwards the row no longer counts as new.
    // For a new row the key generated at the post replaces the value read here.
    const bool novo = ProtocolosMedicos->state() == db::State::Insert;
    QVariant chave = ProtocolosMedicos->fieldByName(m_config.chave)->value();
    ProtocolosMedicos->post();
    if (novo && !ProtocolosMedicos->insertedKey().isEmpty()) chave = ProtocolosMedicos->insertedKey().first();
    // Loading the list again puts the row where its moment belongs in the newest-first order and
    // then returns to it by key.
    reabre(chave, 0);
    if (!m_config.cadastroSempreVisivel)
        form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->TabSheet1), false);
    form->PageControl1->setCurrentIndex(0);
}

void TJanelaEscala::NaoConfirmarClick()
{
    // Outside editing there is nothing to discard, and the page stays where it is.
    if (!editando()) return;
    ProtocolosMedicos->cancel();
    if (m_config.cadastroSempreVisivel) {
        form->PageControl1->setCurrentWidget(form->TabSheet1);
    } else {
        form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->TabSheet1), false);
        form->PageControl1->setCurrentIndex(0);
    }
    // The cancelled values are gone, so the scale gets the chance to refresh what it shows for the
    // current row.
    linhaMudou();
}

// The four moves test the same condition that enables their buttons in estadoMudou, so a call made
// by other code cannot leave a row in the middle of an edit.
void TJanelaEscala::Button1Click()
{
    if (registro::navegando(ProtocolosMedicos)) ProtocolosMedicos->first();
}

void TJanelaEscala::Button2Click()
{
    if (registro::navegando(ProtocolosMedicos)) ProtocolosMedicos->prior();
}

void TJanelaEscala::Button3Click()
{
    if (registro::navegando(ProtocolosMedicos)) ProtocolosMedicos->next();
}

void TJanelaEscala::Button4Click()
{
    if (registro::navegando(ProtocolosMedicos)) ProtocolosMedicos->last();
}

// Loads the list again and restores the place: first by key, otherwise by walking linha rows from
// the top and stopping at the end. With linha 2 and no key it stops on the third row; with neither
// it stays where open() left it. The chart and the result line are renewed in every case.
void TJanelaEscala::reabre(const QVariant& chave, int linha)
{
    db::DataSet* ds = ProtocolosMedicos;
    ds->close();
    ds->open();
    if (chave.isValid() && !chave.isNull() && ds->locate(m_config.chave, {chave})) {
        // found
    } else if (linha > 0 && !ds->isEmpty()) {
        ds->first();
        for (int i = 0; i < linha && !ds->eof(); ++i) ds->next();
    }
    desenhaGrafico();
    mostraResultado();
    linhaMudou();
}

// Runs at each change of dataset state. For scales that ask for it, the first page comes forward,
// except while m_abrindo is set or the entry page is always visible.
void TJanelaEscala::estadoMudou()
{
    const bool nav = registro::navegando(ProtocolosMedicos);
    for (QPushButton* b : {form->Button1, form->Button2, form->Button3, form->Button4}) b->setEnabled(nav);
    if (m_config.estadoMostraLista && !m_config.cadastroSempreVisivel && !m_abrindo) form->PageControl1->setCurrentIndex(0);
    estado->update();
}

QString TJanelaEscala::textoResultado() const
{
    db::Query* q = ProtocolosMedicos;
    // The test for editing covers the first row typed into an empty list; a closed query gives
    // just the label.
    const QString r = q && q->active() && (!q->isEmpty() || editando()) ? janelaescala::textoCampo(q, QStringLiteral("RESULTADO")) : QString();
    return QStringLiteral("Resultado: ") + r;
}

void TJanelaEscala::mostraResultado() { form->LabelResultado->setText(textoResultado()); }

// Gathers the points, builds a new chart and puts it in place of the old one. The points are
// cleared before the test for a view, so pontosGrafico() is empty for scales without a chart.
void TJanelaEscala::desenhaGrafico()
{
    m_pontos.clear();
    if (!m_grafico) return;
    db::Query* q = ProtocolosMedicos;
    // The indexes let valueAt() read any row without moving the cursor. Walking the query instead
    // would change the user's current row.
    const int iData = q->findField(m_config.colunaData) ? q->findField(m_config.colunaData)->index() : -1;
    const int iRes = q->findField(QStringLiteral("RESULTADO")) ? q->findField(QStringLiteral("RESULTADO"))->index() : -1;
    if (q->active() && iData >= 0 && iRes >= 0) {
        const int n = q->recordCount();
        // The query delivers newest first, so reading backwards gives rising time. The sort below
        // still matters after a moment was corrected in the list without loading it again.
        for (int i = n - 1; i >= 0; --i) {
            const QDateTime d = q->valueAt(i, iData).toDateTime();
            const QVariant r = q->valueAt(i, iRes);
            // A row without a moment or a result has no place on the chart; a result of zero is
            // kept.
            if (!d.isValid() || r.isNull() || !r.isValid()) continue;
            m_pontos << QPointF(double(d.toMSecsSinceEpoch()), r.toDouble());
        }
    }
    std::sort(m_pontos.begin(), m_pontos.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    auto* grafico = new QChart;
    grafico->legend()->hide();
    auto* eixoY = new QValueAxis;
    eixoY->setLabelFormat(QStringLiteral("%d"));
    // Both limits start at 0, so zero is in the range whatever the results are.
    double menor = 0, maior = 0;
    for (const QPointF& p : m_pontos) {
        menor = std::min(menor, p.y());
        maior = std::max(maior, p.y());
    }
    if (m_config.barras) {
        // One bar per assessment, labelled with its moment.
        auto* conjunto = new QBarSet(m_config.tituloGrafico);
        conjunto->setColor(janelaescala::kCorLinha);
        QStringList momentos;
        for (const QPointF& p : m_pontos) {
            *conjunto << p.y();
            // Two assessments of one minute keep a bar each (the axis merges equal labels).
            const QString base = QDateTime::fromMSecsSinceEpoch(qint64(p.x())).toString(QStringLiteral("dd/MM/yy HH:mm"));
            QString rotulo = base;
            // Two assessments at 10:30 get labels ending in "10:30" and "10:30 (2)", and a third
            // gets "(3)".
            for (int n = 2; momentos.contains(rotulo); ++n) rotulo = base + QStringLiteral(" (%1)").arg(n);
            momentos << rotulo;
        }
        auto* serie = new QBarSeries;
        serie->append(conjunto);
        serie->setLabelsVisible(true);
        grafico->addSeries(serie);
        auto* eixoX = new QBarCategoryAxis;
        eixoX->append(momentos);
        grafico->addAxis(eixoX, Qt::AlignBottom);
        serie->attachAxis(eixoX);
        grafico->addAxis(eixoY, Qt::AlignLeft);
        serie->attachAxis(eixoY);
    } else {
        auto* serie = new QLineSeries;
        serie->setPen(QPen(janelaescala::kCorLinha, m_config.larguraLinha));
        serie->setPointsVisible(true);
        serie->setPointLabelsVisible(true);
        serie->setPointLabelsFormat(QStringLiteral("@yPoint"));
        for (const QPointF& p : m_pontos) serie->append(p);
        grafico->addSeries(serie);
        auto* eixoX = new QDateTimeAxis;
        eixoX->setFormat(QStringLiteral("dd/MM/yy HH:mm"));
        grafico->addAxis(eixoX, Qt::AlignBottom);
        serie->attachAxis(eixoX);
        grafico->addAxis(eixoY, Qt::AlignLeft);
        serie->attachAxis(eixoY);
        if (!m_pontos.isEmpty()) {
            const qint64 ini = qint64(m_pontos.first().x()), fim = qint64(m_pontos.last().x());
            // Leaves a tenth of the span free on each side, and at least one hour (3600000 ms).
            // Twenty hours of data get two hours each side, and a single point gets one hour,
            // without which the axis would have no width.
            const qint64 folga = std::max<qint64>(3600000, (fim - ini) / 10);
            eixoX->setRange(QDateTime::fromMSecsSinceEpoch(ini - folga), QDateTime::fromMSecsSinceEpoch(fim + folga));
        }
    }
    if (!m_pontos.isEmpty()) {
        // Room above the highest value for its label: results up to 10 with a lowest limit of 0
        // give 10 + 1.5 = 11.5. When all are 0 the top is 1, so the axis keeps a height.
        eixoY->setRange(std::min(0.0, menor), maior + std::max(1.0, (maior - menor) * 0.15));
        // Whole-number ticks: the labels are integers.
        eixoY->applyNiceNumbers();
    }
    m_tituloGrafico = m_config.tituloGrafico + (m_config.subtituloGrafico.isEmpty() ? QString() : QStringLiteral("\n") + m_config.subtituloGrafico);
    grafico->setTitle(m_tituloGrafico);
    auto* vista = static_cast<QChartView*>(m_grafico);
    QChart* antigo = vista->chart();
    // setChart() returns ownership of the earlier chart to the caller, so it is deleted, and only
    // after the view has let go of it.
    vista->setChart(grafico);
    delete antigo;
}

QList<QPointF> TJanelaEscala::pontosGrafico() const { return m_pontos; }

QString TJanelaEscala::tituloGrafico() const { return m_tituloGrafico; }

// Saves the chart as a picture under a title that identifies the patient. That title stays on the
// chart until desenhaGrafico builds the next one.
void TJanelaEscala::BtnControleDispositivosClick()
{
    if (!m_grafico) return;
    auto* vista = static_cast<QChartView*>(m_grafico);
    // The title names the window's own patient and attendance.
    m_tituloGrafico = m_config.rotuloExportacao + NomePaciente(CodigoPAC) + QStringLiteral(" - Atendimento:") + QString::number(CodigoCPS);
    vista->chart()->setTitle(m_tituloGrafico);
    const QString sugestao = QDir(QDir::homePath()).filePath(m_config.prefixoArquivo + QString::number(CodigoCPS) + QStringLiteral(".png"));
    // When escolheArquivo is set it supplies the path in place of the file dialog. An empty path
    // means the choice was cancelled.
    const QString arquivo = escolheArquivo ? escolheArquivo(sugestao)
                                           : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar Gráfico"), sugestao,
                                                                          QStringLiteral("Imagens (*.png *.bmp *.jpg)"));
    if (arquivo.isEmpty()) return;
    // A view on a page not in front may never have been given its full size, so it is enlarged to
    // at least 900 by 500 before the picture is taken.
    if (!vista->isVisible()) vista->resize(std::max(vista->width(), 900), std::max(vista->height(), 500));
    const QPixmap figura = vista->grab();
    if (figura.isNull() || !figura.save(arquivo)) {
        ui::error(QStringLiteral("Não foi possível gravar o gráfico em ") + QDir::toNativeSeparators(arquivo));
        return;
    }
    ui::information(QStringLiteral("Exportado com sucesso na pasta ") + QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()));
}

// Decides whether the window may close. Cancel keeps it open, No discards the edit, and Yes saves
// through ConfirmarClick. A failed save is reported by the guard and leaves the row in editing, so
// the final test returns false and nothing typed is lost.
bool TJanelaEscala::podeFechar()
{
    if (!editando()) return true;
    const ui::Answer r = ui::showMessage(ui::MsgKind::Confirmation,
                                         QStringLiteral("A avaliação em edição ainda não foi gravada.\rDeseja gravá-la antes de fechar?"),
                                         ui::Buttons::YesNoCancel);
    if (r == ui::Answer::Cancel) return false;
    if (r == ui::Answer::No) {
        ProtocolosMedicos->cancel();
        return true;
    }
    ui::runGuarded([this] { ConfirmarClick(); });
    return !editando();
}

void TJanelaEscala::reject()
{
    if (podeFechar()) QDialog::reject();
}

// The base class may go on to call reject(), which asks podeFechar() again. By then the edit is
// over, so the user sees the question once.
void TJanelaEscala::closeEvent(QCloseEvent* e)
{
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

namespace escalas {

// Builds a group of radio buttons for one scale item. The group carries its column in "campo" and
// each button its score as text in "valor", so code reading them must use these property names.
// With nome "Dor" the buttons are called Dor_1, Dor_2 and so on, in list order, whatever their
// scores are.
QGroupBox* grupoOpcoes(QWidget* pai, const QString& nome, const QString& titulo, const char* coluna, const QList<Opcao>& opcoes)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(nome);
    grupo->setProperty("campo", QString::fromLatin1(coluna));
    auto* layout = new QVBoxLayout(grupo);
    int n = 0;
    for (const Opcao& o : opcoes) {
        auto* r = new QRadioButton(QString::fromUtf8(o.texto), grupo);
        r->setObjectName(nome + QStringLiteral("_") + QString::number(++n));
        r->setProperty("valor", QString::number(o.valor));
        layout->addWidget(r);
    }
    // Takes up the spare height, so the options stay together at the top of the group.
    layout->addStretch(1);
    return grupo;
}

}  // namespace escalas
