/*
 * Shows, edits, charts and imports the timed values of one attendance, whose number LoadCPS keeps
 * in CODCPS and binds to the value list. Grid edits pass through a rights check, a retaining
 * commit and a reopening on the same row; type edits also refill the three type lists. Filter and
 * title clicks rewrite single lines of the list's SQL, then go through reabreValores. The chart
 * queries and the balance query displace one another, and the balance query's open and close
 * handlers swap the chart views. An import goes file by file from BitBtn1Click to importaArquivo,
 * each file in its own transaction unit.
 */
#include "nursing/frCtrlPaciente.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "nursing/GraficoControle.h"
#include "nursing/MonitorArquivo.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"

namespace {

// Lines of the value list's select text that the frame replaces.
constexpr int kCtrlLinhaFiltro = 1;
constexpr int kCtrlLinhaOrdem = 2;

// Reads one key of the "controle" section of the user's settings; without a settings object the
// default comes back, so callers need no null test.
QString ctrlIni(const QString& chave, const QString& padrao)
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("controle"), chave, padrao) : padrao;
}

// After a post or delete: stored at once, read again and back on the same row.
void ctrlGravaEReabre(db::DataSet& ds, const QString& chave)
{
    // The key is taken before the close, while the dataset still has a current row. After the last
    // row is deleted there is no key to return to, which is why a null value skips the locate.
    const QVariant valor = ds.fieldByName(chave)->value();
    // The transaction is shared with the frame's other datasets and queries; a retaining commit
    // makes the change permanent and keeps the transaction context going for them.
    ds.transaction()->commitRetaining();
    ds.close();
    ds.open();
    if (!valor.isNull()) ds.locate(chave, {valor});
}

// Whether a value of the attendance came from a file of that name.
bool ctrlJaImportado(double cps, const QString& nome)
{
    // The name is compared without its folder and within one attendance, so the same name under
    // another attendance does not count. One row is enough to answer, hence "first 1".
    db::Query ja(SGBD()->Fatura, SGBD()->TransFatura);
    ja.setSql(QStringLiteral("select first 1 indice from cpscontrolepac where codigocps = :codigocps and arquivo = :arquivo"));
    ja.setParam(QStringLiteral("codigocps"), qint64(cps));
    ja.setParam(QStringLiteral("arquivo"), nome);
    ja.open();
    return !ja.isEmpty();
}

// The folder of the import and the file mask that may end it.
std::pair<QString, QString> ctrlPastaEMascara(const QString& texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo fi(t);
    // An existing folder is taken whole even if its name holds a wildcard character, which some
    // file systems allow.
    if (!t.isEmpty() && !fi.isDir() && (fi.fileName().contains(QLatin1Char('*')) || fi.fileName().contains(QLatin1Char('?'))))
        return {fi.path(), fi.fileName()};
    return {t, QString()};
}

}  // namespace

// Builds the datasets first, then the controls, then the connections: the grids need the data
// sources, and the handlers at the end reach charts and boxes that must exist by then. Nothing is
// opened here; the data comes with LoadCPS.
TfrCtrlPaciente::TfrCtrlPaciente(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frCtrlPaciente"));
    // The names of its form repeat those of the windows that hold it.
    ui::marcaEscopoProprio(this);
    TSGBD& s = *SGBD();
    CPSCONTROLEPAC = new db::DataSet(s.Fatura, s.TransFatura, this);
    CPSCONTROLEPAC->setObjectName(QStringLiteral("CPSCONTROLEPAC"));
    // The blank second entry is the slot for the type filter and the third the slot for the order;
    // see kCtrlLinhaFiltro and kCtrlLinhaOrdem.
    CPSCONTROLEPAC->setSql(QStringList{QStringLiteral("select * from cpscontrolepac where (codigocps = :codigocps)"), QString(),
                                       QStringLiteral("order by tipo asc"), QStringLiteral(", datahora desc")});
    // INDICE is not among the inserted columns: the database assigns it and RETURNING hands it
    // back, as the row is found again by that key after the post.
    CPSCONTROLEPAC->setInsertSql(QStringLiteral(
        "INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR, OBSERVACAO, ARQUIVO) "
        "VALUES (:CODIGOCPS, :DATAHORA, :TIPO, :VALOR, :OBSERVACAO, :ARQUIVO) RETURNING INDICE"));
    // CODIGOCPS is absent from the SET list, so editing a value cannot move it to another
    // attendance. The OLD_ parameters stand for the row's values before the edit.
    CPSCONTROLEPAC->setModifySql(QStringLiteral(
        "UPDATE CPSCONTROLEPAC SET DATAHORA = :DATAHORA, TIPO = :TIPO, VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, ARQUIVO = :ARQUIVO "
        "WHERE INDICE = :OLD_INDICE AND CODIGOCPS = :OLD_CODIGOCPS"));
    CPSCONTROLEPAC->setDeleteSql(QStringLiteral("DELETE FROM CPSCONTROLEPAC WHERE INDICE = :OLD_INDICE AND CODIGOCPS = :OLD_CODIGOCPS"));
    CPSCONTROLEPAC->setRefreshSql(QStringLiteral("select * from cpscontrolepac WHERE INDICE = :INDICE AND CODIGOCPS = :CODIGOCPS"));
    CPSCONTROLEPAC->keyFields = QStringLiteral("INDICE");
    db::Field* dataHora = CPSCONTROLEPAC->addField(QStringLiteral("DATAHORA"));
    dataHora->displayLabel = QStringLiteral("Data/Hora");
    dataHora->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    dataHora->editMask = QStringLiteral("!99/99/0000 00:00;1;_");
    dataHora->required = true;
    db::Field* tipo = CPSCONTROLEPAC->addField(QStringLiteral("TIPO"));
    tipo->displayLabel = QStringLiteral("Tipo");
    tipo->required = true;
    db::Field* valor = CPSCONTROLEPAC->addField(QStringLiteral("VALOR"));
    valor->displayLabel = QStringLiteral("Valor");
    valor->required = true;
    CPSCONTROLEPAC->addField(QStringLiteral("OBSERVACAO"))->displayLabel = QStringLiteral("Observação");
    // A new row takes its attendance from the parameter the list was opened with, so it belongs to
    // the list on screen. The time starts as now and can be changed in the grid.
    CPSCONTROLEPAC->onNewRecord = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(CPSCONTROLEPAC->param(QStringLiteral("codigocps")));
        ds.fieldByName(QStringLiteral("DATAHORA"))->setValue(QDateTime::currentDateTime());
    };
    // Whatever enabled the grid, a stored or deleted value needs its right.
    CPSCONTROLEPAC->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    CPSCONTROLEPAC->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    CPSCONTROLEPAC->afterPost = [](db::DataSet& ds) { ctrlGravaEReabre(ds, QStringLiteral("INDICE")); };
    CPSCONTROLEPAC->afterDelete = [](db::DataSet& ds) { ctrlGravaEReabre(ds, QStringLiteral("INDICE")); };
    m_fonteValores = new db::DataSource(CPSCONTROLEPAC, this);

    CONTROLEPAC = new db::DataSet(s.Fatura, s.TransFatura, this);
    CONTROLEPAC->setObjectName(QStringLiteral("CONTROLEPAC"));
    CONTROLEPAC->setSql(QStringList{QStringLiteral("select * from controlepac"), QStringLiteral("order by descricao asc")});
    CONTROLEPAC->setInsertSql(QStringLiteral("INSERT INTO CONTROLEPAC (DESCRICAO, RESUMO) VALUES (:DESCRICAO, :RESUMO)"));
    // The description is both the key and an editable column, so the row has to be found by its
    // old description while the new one is written.
    CONTROLEPAC->setModifySql(QStringLiteral("UPDATE CONTROLEPAC SET DESCRICAO = :DESCRICAO, RESUMO = :RESUMO WHERE DESCRICAO = :OLD_DESCRICAO"));
    CONTROLEPAC->setDeleteSql(QStringLiteral("DELETE FROM CONTROLEPAC WHERE DESCRICAO = :OLD_DESCRICAO"));
    CONTROLEPAC->setRefreshSql(QStringLiteral("select * from controlepac WHERE DESCRICAO = :DESCRICAO"));
    CONTROLEPAC->keyFields = QStringLiteral("DESCRICAO");
    db::Field* descricao = CONTROLEPAC->addField(QStringLiteral("DESCRICAO"));
    descricao->displayLabel = QStringLiteral("Descrição");
    descricao->required = true;
    CONTROLEPAC->addField(QStringLiteral("RESUMO"))->displayLabel = QStringLiteral("Resumo");
    CONTROLEPAC->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    CONTROLEPAC->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // A type stored or deleted is offered by the lists at once.
    CONTROLEPAC->afterPost = [this](db::DataSet& ds) {
        ctrlGravaEReabre(ds, QStringLiteral("DESCRICAO"));
        listasDeTipos();
    };
    CONTROLEPAC->afterDelete = [this](db::DataSet& ds) {
        ctrlGravaEReabre(ds, QStringLiteral("DESCRICAO"));
        listasDeTipos();
    };
    m_fonteTipos = new db::DataSource(CONTROLEPAC, this);

    // Two queries with the same text let two types be charted side by side, each with its own
    // parameters. Ordering by datahora hands the points over in time order.
    const auto grafico = [&s, this](const char* nome) {
        auto* q = new db::Query(s.Fatura, s.TransFatura, this);
        q->setObjectName(QLatin1String(nome));
        q->setSql(QStringList{QStringLiteral("select datahora,valor from cpscontrolepac"),
                              QStringLiteral("where codigocps = :codigocps and tipo = :tipo"), QStringLiteral("order by datahora")});
        return q;
    };
    Grafico = grafico("Grafico");
    Grafico1 = grafico("Grafico1");
    BalHidrico = new db::Query(s.Fatura, s.TransFatura, this);
    BalHidrico->setObjectName(QStringLiteral("BalHidrico"));
    BalHidrico->setSql(QStringList{QStringLiteral("select * from balanco_hidrico(:codigocps,:flag)"), QStringLiteral("order by datahora")});

    // ---- controls
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Importar Monitorizações"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setToolTip(QStringLiteral("Filtra Tipo."));
    ComboBox3->setMinimumWidth(200);
    topo->addWidget(BitBtn1);
    topo->addWidget(ComboBox3);
    topo->addStretch(1);
    layout->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    auto* dados = new QWidget;
    dados->setObjectName(QStringLiteral("TabSheet1"));
    auto* dl = new QVBoxLayout(dados);
    DbGrid2 = new ui::DBGrid(dados);
    DbGrid2->setObjectName(QStringLiteral("DbGrid2"));
    DbGrid2->setDataSource(m_fonteValores);
    DbGrid2->setColumns({ui::GridColumn{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 130},
                         ui::GridColumn{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 180},
                         ui::GridColumn{QStringLiteral("VALOR"), QStringLiteral("Valor"), 80},
                         ui::GridColumn{QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 300}});
    DbGrid2->setEditable(true);
    dl->addWidget(DbGrid2);
    PageControl1->addTab(dados, QStringLiteral("Dados"));

    auto* graficos = new QWidget;
    graficos->setObjectName(QStringLiteral("TabSheet2"));
    auto* gl = new QVBoxLayout(graficos);
    auto* painel = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Tipo"), graficos);
    ComboBox1 = new QComboBox(graficos);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(200);
    CheckBox1 = new QCheckBox(QStringLiteral("Mais um gráfico."), graficos);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label2 = new QLabel(QStringLiteral("Tipo"), graficos);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red"));
    // Label2 and ComboBox2 start disabled to match the unchecked CheckBox1; CheckBox1Click keeps
    // them in step from then on.
    Label2->setEnabled(false);
    ComboBox2 = new QComboBox(graficos);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(200);
    ComboBox2->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("Balanço Hídrico"), graficos);
    Button2->setObjectName(QStringLiteral("Button2"));
    PopupMenu = new QMenu(Button2);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction* ultimas = PopupMenu->addAction(QStringLiteral("Última 12 horas."));
    ultimas->setObjectName(QStringLiteral("ltima12horas1"));
    QAction* total = PopupMenu->addAction(QStringLiteral("Total do Internamento."));
    total->setObjectName(QStringLiteral("otaldoInternamento1"));
    // With a menu set, pressing the button opens the menu, so Button2 has no click handler of its
    // own; the work hangs on the two actions.
    Button2->setMenu(PopupMenu);
    painel->addWidget(rotulo);
    painel->addWidget(ComboBox1);
    painel->addWidget(CheckBox1);
    painel->addWidget(Label2);
    painel->addWidget(ComboBox2);
    painel->addStretch(1);
    painel->addWidget(Button2);
    gl->addLayout(painel);
    auto* cartas = new QHBoxLayout;
    const auto vista = [graficos](const char* nome) {
        // The view takes ownership of the chart it is given, and the page owns the view, so
        // neither needs deleting by hand.
        auto* v = new QChartView(new QChart, graficos);
        v->setObjectName(QLatin1String(nome));
        v->chart()->legend()->hide();
        v->setMinimumHeight(200);
        return v;
    };
    DBChart1 = vista("DBChart1");
    DBChart2 = vista("DBChart2");
    DBChart3 = vista("DBChart3");
    DBChart3->chart()->setTitle(QStringLiteral("Balanço Hidrico"));
    // Matches the starting state: no second chart asked for and the balance query closed.
    DBChart2->hide();
    DBChart3->hide();
    cartas->addWidget(DBChart1, 1);
    cartas->addWidget(DBChart2, 1);
    cartas->addWidget(DBChart3, 1);
    gl->addLayout(cartas, 1);
    PageControl1->addTab(graficos, QStringLiteral("Gráfico"));

    auto* tipos = new QWidget;
    tipos->setObjectName(QStringLiteral("TabSheet3"));
    auto* tl = new QVBoxLayout(tipos);
    DbGrid1 = new ui::DBGrid(tipos);
    DbGrid1->setObjectName(QStringLiteral("DbGrid1"));
    DbGrid1->setDataSource(m_fonteTipos);
    DbGrid1->setColumns({ui::GridColumn{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                         ui::GridColumn{QStringLiteral("RESUMO"), QStringLiteral("Resumo"), 100}});
    DbGrid1->setEditable(true);
    tl->addWidget(DbGrid1);
    PageControl1->addTab(tipos, QStringLiteral("Tipos"));
    // The chart page is chosen before currentChanged is connected, so PageControl1Change does not
    // run for it and the type filter, which belongs to page 0, is hidden by hand on the next line.
    PageControl1->setCurrentIndex(1);
    ComboBox3->hide();

    for (ui::DBGrid* g : {DbGrid1, DbGrid2}) {
        LigaPintaLinhasGrade(*g);
        QFont f = g->horizontalHeader()->font();
        f.setBold(true);
        g->horizontalHeader()->setFont(f);
        g->setFocusPolicy(Qt::StrongFocus);
    }
    // The header reports sectionClicked only for clickable sections, and the sorting by title
    // depends on that signal.
    DbGrid2->horizontalHeader()->setSectionsClickable(true);

    // The activated signal comes from a user's choice, not from changes made by code, so
    // listasDeTipos can clear and refill the boxes without opening any query. It also comes when
    // the same entry is chosen again, which reads the data anew.
    connect(ComboBox1, &QComboBox::activated, this, ui::guarded([this] { ComboBox1Click(); }));
    connect(ComboBox2, &QComboBox::activated, this, ui::guarded([this] { ComboBox2Click(); }));
    connect(ComboBox3, &QComboBox::activated, this, ui::guarded([this] { ComboBox3Click(); }));
    connect(CheckBox1, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox1Click(); }));
    connect(ultimas, &QAction::triggered, this, ui::guarded([this] { ltima12horas1Click(); }));
    connect(total, &QAction::triggered, this, ui::guarded([this] { otaldoInternamento1Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(DbGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { DbGrid2TitleClick(coluna); }); });
    // The balance chart takes the place of the value charts while it is open.
    BalHidrico->afterOpen = [this](db::Query&) {
        DBChart1->hide();
        DBChart2->hide();
        DBChart3->show();
    };
    // Closing the balance brings the first chart back, and the second one only if its box is
    // checked at that moment; the box may have been changed while the balance was on screen.
    BalHidrico->afterClose = [this](db::Query&) {
        DBChart3->hide();
        DBChart1->show();
        DBChart2->setVisible(CheckBox1->isChecked());
    };
}

TfrCtrlPaciente::~TfrCtrlPaciente()
{
    // The datasets go before the grids that they would tell of their closing.
    DbGrid1->setDataSource(nullptr);
    DbGrid2->setDataSource(nullptr);
    // These handlers capture the frame and reach its charts, boxes and methods. They are detached
    // so that a dataset closing during the destruction of the children cannot call into widgets
    // that are already gone.
    BalHidrico->afterOpen = nullptr;
    BalHidrico->afterClose = nullptr;
    CONTROLEPAC->afterPost = nullptr;
    CONTROLEPAC->afterDelete = nullptr;
}

// Hosts may call this again for another attendance: the value list is closed, bound to the new
// number and reopened. The number travels as a double and is cut to a 64-bit integer for the
// parameter.
void TfrCtrlPaciente::LoadCPS(double codigoCps)
{
    CODCPS = codigoCps;
    CPSCONTROLEPAC->close();
    CPSCONTROLEPAC->setParam(QStringLiteral("codigocps"), qint64(codigoCps));
    CPSCONTROLEPAC->open();
    // The type registry does not depend on the attendance, so it is opened once and its grid keeps
    // its row on later calls.
    if (!CONTROLEPAC->active()) CONTROLEPAC->open();
    listasDeTipos();
    cores();
}

// Refills the three type boxes and the pick list of the grid's TIPO column from the registry. It
// runs on each LoadCPS and after a type is posted or deleted; clearing the boxes drops what was
// chosen in them.
void TfrCtrlPaciente::listasDeTipos()
{
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->clear();
    // Added before the names so that it is the first entry; ComboBox3Click recognises it by this
    // exact text, so both places must change together.
    ComboBox3->addItem(QStringLiteral("Todos"));
    QStringList nomes;
    // Read apart from the registry's grid, whose row stays where the user left it.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select descricao from controlepac order by descricao asc"));
    q.open();
    for (; !q.eof(); q.next()) nomes << q.field(0)->asString().trimmed();
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->addItems(nomes);
    // The grid chooses a type from the registry and stores its description.
    ui::GridEditor escolha;
    escolha.pickList = nomes;
    DbGrid2->setFieldEditor(QStringLiteral("TIPO"), escolha);
}

// Applies the configured colours. Without the configuration object, or where a colour is not
// valid, the widgets keep their default look.
void TfrCtrlPaciente::cores()
{
    TDados* d = Dados();
    if (!d) return;
    for (ui::DBGrid* g : {DbGrid1, DbGrid2})
        if (d->CorDBGridTit.isValid()) g->setTitleColor(d->CorDBGridTit);
    if (d->CorDBGrid.isValid())
        for (QChartView* v : {DBChart1, DBChart2, DBChart3}) v->chart()->setBackgroundBrush(d->CorDBGrid);
}

// The common end of a filter or order change: it binds CODCPS again and opens the list. Callers
// close the dataset themselves before they touch its SQL lines.
void TfrCtrlPaciente::reabreValores()
{
    CPSCONTROLEPAC->close();
    CPSCONTROLEPAC->setParam(QStringLiteral("codigocps"), qint64(CODCPS));
    CPSCONTROLEPAC->open();
}

void TfrCtrlPaciente::ComboBox3Click()
{
    CPSCONTROLEPAC->close();
    const QString escolha = ComboBox3->currentText();
    if (escolha != QLatin1String("Todos")) {
        // Choosing a type yields: select ... where (codigocps = :codigocps) and (tipo =
        // :TIPOFILTRO) order by datahora asc , datahora desc. The type goes in as a parameter, so
        // quotes in a description do no harm to the statement.
        CPSCONTROLEPAC->setSqlLine(kCtrlLinhaFiltro, QStringLiteral("and (tipo = :TIPOFILTRO)"));
        CPSCONTROLEPAC->setParam(QStringLiteral("TIPOFILTRO"), escolha);
    } else {
        CPSCONTROLEPAC->setSqlLine(kCtrlLinhaFiltro, QStringLiteral("and (tipo <> '')"));
    }
    // A new filter also replaces an order chosen by a title click; the list goes back to oldest
    // first.
    CPSCONTROLEPAC->setSqlLine(kCtrlLinhaOrdem, QStringLiteral("order by datahora asc"));
    reabreValores();
}

void TfrCtrlPaciente::DbGrid2TitleClick(int coluna)
{
    db::Field* f = DbGrid2->dataModel()->columnField(coluna);
    if (!f) return;
    // Each click turns the order the other way, whatever the column.
    m_ordemAsc = !m_ordemAsc;
    const QString direcao = m_ordemAsc ? QStringLiteral("asc") : QStringLiteral("desc");
    CPSCONTROLEPAC->close();
    // A column name cannot be a parameter, so it is joined into the text; it comes from the
    // dataset's field, not from typed input. A first click on Valor gives "ORDER BY
    // CPSCONTROLEPAC.VALOR asc", and the untouched last line, ", datahora desc", orders equal
    // values newest first.
    CPSCONTROLEPAC->setSqlLine(kCtrlLinhaOrdem, QStringLiteral("ORDER BY CPSCONTROLEPAC.") + f->fieldName() + QLatin1Char(' ') + direcao);
    reabreValores();
}

// Page 0 is "Dados", the one whose list the box filters; reordering the tabs means changing this
// index.
void TfrCtrlPaciente::PageControl1Change() { ComboBox3->setVisible(PageControl1->currentIndex() == 0); }

// Closes the balance first, so that its close handler puts the value charts back before one is
// drawn. The view follows from the query: Grafico draws on DBChart1, the other query on DBChart2.
void TfrCtrlPaciente::abreGrafico(db::Query* consulta, QComboBox* combo)
{
    BalHidrico->close();
    consulta->close();
    consulta->setParam(QStringLiteral("codigocps"), qint64(CODCPS));
    consulta->setParam(QStringLiteral("tipo"), combo->currentText());
    consulta->open();
    desenha(consulta, consulta == Grafico ? DBChart1 : DBChart2, combo->currentText());
}

void TfrCtrlPaciente::ComboBox1Click() { abreGrafico(Grafico, ComboBox1); }

void TfrCtrlPaciente::ComboBox2Click() { abreGrafico(Grafico1, ComboBox2); }

void TfrCtrlPaciente::CheckBox1Click()
{
    const bool mais = CheckBox1->isChecked();
    ComboBox2->setEnabled(mais);
    Label2->setEnabled(mais);
    // While the balance is open the second chart stays hidden even if the box is checked; the
    // balance's close handler shows it later.
    DBChart2->setVisible(mais && !BalHidrico->active());
    // Turning the second chart off closes its query and redraws its view from the closed query
    // with no title. Turning it on draws nothing yet: that waits for a choice in ComboBox2.
    if (!mais) {
        Grafico1->close();
        desenha(Grafico1, DBChart2, QString());
    }
}

// Closes both value queries, then opens the balance with the given flag. The open handler changes
// the views, so DBChart3 is already on show when it is drawn.
void TfrCtrlPaciente::abreBalanco(const QString& flag)
{
    Grafico->close();
    Grafico1->close();
    BalHidrico->close();
    BalHidrico->setParam(QStringLiteral("codigocps"), qint64(CODCPS));
    BalHidrico->setParam(QStringLiteral("flag"), flag);
    BalHidrico->open();
    desenha(BalHidrico, DBChart3, QStringLiteral("Balanço Hidrico"));
}

// The flag goes straight to the procedure balanco_hidrico: "2" belongs to the menu entry for the
// last 12 hours, "1" to the one for the whole stay.
void TfrCtrlPaciente::ltima12horas1Click() { abreBalanco(QStringLiteral("2")); }

void TfrCtrlPaciente::otaldoInternamento1Click() { abreBalanco(QStringLiteral("1")); }

void TfrCtrlPaciente::desenha(db::Query* consulta, QChartView* vista, const QString& titulo)
{
    graficocontrole::desenha(vista->chart(), consulta, titulo);
}

// Asks for a folder, then takes its files in name order. Files that are already imported or do not
// fit are passed over; an unreadable file or a false from importaArquivo ends the run. Files
// stored before that stay stored, since each one is its own unit.
void TfrCtrlPaciente::BitBtn1Click()
{
    if (!CPSCONTROLEPAC->active()) {
        ui::information(QStringLiteral("Escolha o atendimento antes de importar as monitorizações."));
        return;
    }
    // Importing includes values: the host's include right.
    ExigeDireito(this, "INCLUIR");
    // A row still being edited is settled first, because the list is closed and read again after
    // the import.
    CPSCONTROLEPAC->checkBrowseMode();
    const std::optional<QString> resposta =
        ui::inputBox(QStringLiteral("Local"), QStringLiteral("Pasta"), ctrlIni(QStringLiteral("pasta"), QDir::homePath()));
    if (!resposta) return;
    const auto [pasta, mascara] = ctrlPastaEMascara(*resposta);
    const QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists()) {
        ui::error(QStringLiteral("A pasta ") + *resposta + QStringLiteral(" não existe."));
        return;
    }
    // Without a mask the name filter is empty and every readable file of the folder is listed.
    const QStringList arquivos =
        dir.entryList(mascara.isEmpty() ? QStringList() : QStringList{mascara}, QDir::Files | QDir::Readable, QDir::Name);
    const QString id = ctrlIni(QStringLiteral("id"), QString());
    // The grids are drawn again once, at the end, whatever happened.
    DbGrid1->setUpdatesEnabled(false);
    DbGrid2->setUpdatesEnabled(false);
    // The destructor turns drawing back on at every way out, early returns and exceptions
    // included; without it the grids would stay frozen.
    struct Redesenha {
        TfrCtrlPaciente* f;
        ~Redesenha()
        {
            f->DbGrid1->setUpdatesEnabled(true);
            f->DbGrid2->setUpdatesEnabled(true);
        }
    } redesenha{this};
    bool algum = false;
    // Reads the list again only if some file was gone through, and returns to the earlier
    // position. The index is tested against the new row count because the reopened list may differ
    // from the one the bookmark was taken on.
    const auto reabre = [this, &algum] {
        if (!algum) return;
        const db::Bookmark marca = CPSCONTROLEPAC->bookmark();
        reabreValores();
        if (CPSCONTROLEPAC->bookmarkValid(marca) && marca.index < CPSCONTROLEPAC->recordCount()) CPSCONTROLEPAC->gotoBookmark(marca);
    };
    for (const QString& nome : arquivos) {
        const QString caminho = dir.filePath(nome);
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            reabre();
            ui::error(QStringLiteral("Não foi possível ler o arquivo ") + caminho);
            return;
        }
        const QStringList linhas = monitor::linhas(arquivo.readAll());
        // Whatever list the grid shows, the attendance's stored rows say what was imported.
        if (ctrlJaImportado(CODCPS, nome)) {
            ui::warning(QStringLiteral("Arquivo já importado: ") + nome);
            continue;
        }
        // The first line must equal the "id" of the user's settings; other files are skipped
        // without a message. The size test has to stand first, as linhas[0] does not exist in an
        // empty list.
        if (linhas.size() < 7 || linhas[0] != id) continue;
        // True means that the run may go on, not that values were stored: a file of another
        // attendance also returns true.
        if (!importaArquivo(caminho, nome, linhas)) break;
        algum = true;
    }
    reabre();
}

// Checks the file's attendance, converts its values, maps their headings to registered types and
// stores them under a lock. A file that cannot be interpreted by monitor::le is passed over
// silently with true; false comes back, after a message, for an invalid attendance number or a
// value that fails to convert.
bool TfrCtrlPaciente::importaArquivo(const QString& caminho, const QString& nome, const QStringList& linhas)
{
    const std::optional<monitor::Arquivo> a = monitor::le(linhas);
    if (!a) return true;
    const std::optional<double> cps = monitor::numeroAtendimento(*a);
    if (!cps) {
        ui::error(QStringLiteral("O Arquivo: ") + nome + QStringLiteral(" não traz um atendimento válido: ") + a->atendimento);
        return false;
    }
    // Only files of the attendance on screen are stored; others are named to the user and left for
    // when their own attendance is open.
    if (*cps != CODCPS) {
        ui::information(QStringLiteral("O Arquivo: ") + nome + QStringLiteral(" pertence a CPS: ") + a->atendimento);
        return true;
    }
    QString erro;
    // Conversion is finished before the transaction unit begins, so an error refuses the whole
    // file with nothing written and no lock taken.
    const QList<monitor::Valor> valores = monitor::valores(*a, QLocale(), &erro);
    if (!erro.isEmpty()) {
        ui::error(QStringLiteral("Arquivo não importado: ") + caminho + QStringLiteral("\r") + erro);
        return false;
    }
    // The types by the heading their monitor gives them.
    QHash<QString, QString> tipos;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("select descricao, resumo from controlepac where resumo is not null"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString resumo = q.field(1)->asString().trimmed();
            // Maps Resumo to Descrição: a type "Temperatura" with Resumo "TEMP" receives the
            // values headed TEMP. If two types share a Resumo, the first row read keeps it.
            if (!tipos.contains(resumo)) tipos.insert(resumo, q.field(0)->asString().trimmed());
        }
    }
    // The file's values are stored together or not at all; another
    // workstation importing the same attendance meanwhile is refused by the
    // lock on the attendance, and the file is looked for again under it.
    int gravados = 0;
    {
        db::TransactionUnit unidade(SGBD()->TransFatura);
        db::Query trava(SGBD()->Fatura, SGBD()->TransFatura);
        trava.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS WITH LOCK"));
        trava.setParam(QStringLiteral("CODIGOCPS"), qint64(CODCPS));
        trava.open();
        // The row lock belongs to the transaction, not to the cursor, so closing the query does
        // not release it; it lasts until the unit ends.
        trava.close();
        if (ctrlJaImportado(CODCPS, nome)) {
            // Stored to end the lock at once.
            unidade.store();
            ui::warning(QStringLiteral("Arquivo já importado: ") + nome);
            return true;
        }
        db::Query grava(SGBD()->Fatura, SGBD()->TransFatura);
        grava.setSql(QStringLiteral("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR, ARQUIVO) "
                                    "VALUES (:CODIGOCPS, :DATAHORA, :TIPO, :VALOR, :ARQUIVO)"));
        for (const monitor::Valor& v : valores) {
            const auto tipo = tipos.constFind(v.resumo);
            // Values under an unregistered heading are left out and not counted. With 30 values of
            // which 10 have no type, 20 are stored and the file counts as imported, so a later run
            // passes it over and does not add the other 10.
            if (tipo == tipos.constEnd()) continue;
            grava.setParam(QStringLiteral("CODIGOCPS"), qint64(CODCPS));
            grava.setParam(QStringLiteral("DATAHORA"), v.dataHora);
            grava.setParam(QStringLiteral("TIPO"), *tipo);
            grava.setParam(QStringLiteral("VALOR"), v.valor);
            // The bare file name is the mark that ctrlJaImportado looks for; it must be written in
            // the same form that is searched.
            grava.setParam(QStringLiteral("ARQUIVO"), nome);
            grava.execSQL();
            ++gravados;
        }
        // Reached even when no value was written, which ends the unit and its lock before any
        // message waits for the user. An exception from an insert leaves the block without getting
        // here.
        unidade.store();
    }
    // A file none of whose columns is a registered type is not taken as
    // imported: once the types are registered it can be imported.
    if (gravados == 0) {
        ui::warning(QStringLiteral("Nenhum valor do arquivo ") + nome +
                    QStringLiteral(" tem um tipo cadastrado (Resumo): nada foi importado."));
        return true;
    }
    ui::warning(QStringLiteral("Arquivo importado: ") + nome);
    return true;
}
