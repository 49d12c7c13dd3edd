/*
 * Modal product lookup with three pages: products by name with their stock balances, products by
 * substance, and leaflets. The constructor makes one query and one data source per grid; each
 * showing runs ativa, which reconnects the queries, reads the settings and rebuilds the two
 * product statements. From then on Busca and ordena replace single statement lines by number, so
 * those numbers depend on how montaProdutos, montaSubstancias and the constructor lay the lines
 * out. Moving to another product reloads its batches when the pharmacy's stock tracks them. After
 * done(1) the query stays on its row and CodigoMM gives the product number.
 */
#include "lookups/ConsultaMatMed.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosMatMed.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaMatMed.h"

namespace {

// Becomes null when the window dies with its parent, so the next ConsultaMatMed call creates
// another.
QPointer<TConsultaMatMed> consultaMatMedInstancia;

// The window's names of the main window's top label that change its lists.
const QString cmmSolicitacao = QStringLiteral("Solicitação de Produtos");
const QString cmmDevolucao = QStringLiteral("Solicitação de Devolução");
const QString cmmPedidoFarmacia = QStringLiteral("Pedido da Farmácia");

// The display format of a stock's decimal places ("1" to "5").
QString cmmFormatoCasas(const QString& casas)
{
    bool ok = false;
    const int n = casas.trimmed().toInt(&ok);
    // Text that is no number, or a number outside 1 to 5, gives an empty format.
    if (!ok || n < 1 || n > 5) return {};
    // One optional digit per decimal place: "3" gives "0.###".
    return QStringLiteral("0.") + QString(n, u'#');
}

// The balance of a product in one stock, summed on the server.
QString cmmSaldo(int estoque)
{
    // The subquery refers to P.NUMERO, so a statement that uses it must give the products table
    // the alias P. A product without rows in that stock gets a null balance, not zero.
    return QStringLiteral("(SELECT CAST(SUM(SALDO) AS NUMERIC(12,4)) AS SALDO FROM PRODSTOK WHERE PRODUTO=P.NUMERO AND STOK=%1)")
        .arg(estoque);
}

QString cmmTopo()
{
    // The title comes from a callback that may not be set; the empty text then matches none of the
    // window names above.
    return Sessao().TituloPrincipal ? Sessao().TituloPrincipal() : QString();
}

bool cmmEmpresaTipo4()
{
    return Dados() && DadosEmpresa() && regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4");
}

}  // namespace

TConsultaMatMed* ConsultaMatMed(QWidget* opener)
{
    // The opener serves as parent only when the window is created; later calls return the same
    // one.
    if (!consultaMatMedInstancia)
        consultaMatMedInstancia = new TConsultaMatMed(opener ? opener : QApplication::activeWindow());
    return consultaMatMedInstancia;
}

TConsultaMatMed::TConsultaMatMed(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaMatMed>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaMatMed"));
    w_Busca = m_ui->w_Busca;
    CB_Ativo = m_ui->CB_Ativo;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    w_TextoBusca = m_ui->w_TextoBusca;
    PageControl1 = m_ui->PageControl1;
    DBGrid1 = m_ui->DBGrid1;
    GridProdutos = m_ui->GridProdutos;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid3 = m_ui->DBGrid3;
    w_Bula = m_ui->w_Bula;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn3 = m_ui->BitBtn3;
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    PageControl1->tabBar()->setMinimumHeight(40);

    const auto novaLista = [this](const char* nome) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        return q;
    };
    Query1 = novaLista("Query1");
    Query2 = novaLista("Query2");
    Query3 = novaLista("Query3");
    LoteValidade = novaLista("LoteValidade");
    Query3->setSql({QStringLiteral("SELECT DESCRICAO, FABRICANTE, BULA"), QStringLiteral("FROM DEF"), QStringLiteral("WHERE (1=1)"),
                    QStringLiteral("ORDER BY DESCRICAO"), QStringLiteral("ASC")});
    // Entries are summed by batch and expiry date, and a batch whose quantities cancel out, such
    // as 10 and -10, drops from the list. The order is by column position: expiry first, then
    // batch.
    LoteValidade->setSql({QStringLiteral("select lote,validade, sum(qtde) qtde from lotevalidade(:NUMERO,:STOK)"),
                          QStringLiteral("group by 1,2"), QStringLiteral("having sum(qtde) > 0"), QStringLiteral("order by 2,1")});
    // Balances take their stock's decimal places whenever the lists are read.
    Query1->afterOpen = [this](db::Query&) { formataSaldos(); };
    Query2->afterOpen = [this](db::Query&) { formataSaldos(); };

    const auto fonte = [this](db::Query* q, ui::DBGrid* g) {
        auto* f = new db::DataSource(q, this);
        f->autoEdit = false;
        g->setDataSource(f);
        return f;
    };
    m_fonte1 = fonte(Query1, DBGrid1);
    m_fonte2 = fonte(Query2, DBGrid2);
    m_fonte3 = fonte(Query3, DBGrid3);
    m_fonteLotes = fonte(LoteValidade, GridProdutos);
    GridProdutos->setColumns({ui::GridColumn{QStringLiteral("LOTE"), QStringLiteral("Lote"), 140},
                              ui::GridColumn{QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 100},
                              ui::GridColumn{QStringLiteral("QTDE"), QStringLiteral("Qtde"), 90}});
    GridProdutos->hide();
    DBGrid3->setColumns({ui::GridColumn{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 404},
                         ui::GridColumn{QStringLiteral("FABRICANTE"), QStringLiteral("Fabricante"), 144}});

    if (TDados* d = Dados()) {
        if (d->CorTitulo.isValid()) {
            QPalette p = m_ui->PanelTopo->palette();
            p.setColor(QPalette::Window, d->CorTitulo);
            // Its captions and boxes read on the title colour.
            p.setColor(QPalette::WindowText, Qt::white);
            m_ui->PanelTopo->setPalette(p);
        }
        for (ui::DBGrid* g : {DBGrid1, GridProdutos, DBGrid2, DBGrid3}) {
            if (d->CorDBGridTit.isValid()) g->setTitleColor(d->CorDBGridTit);
            if (d->CorDBGrid.isValid()) g->setOddRowColor(d->CorDBGrid);
        }
    }

    m_digitacao = new busca::Digitacao(this, 100, true, [this] { return w_Busca->text(); }, [this] { Busca(); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    // The boxes change the condition but not the text, so textChanged does not fire and the search
    // has to be forced.
    connect(w_BuscaParcial, &QCheckBox::clicked, this, [this] { m_digitacao->forca(); });
    connect(CB_Ativo, &QCheckBox::clicked, this, [this] { m_digitacao->forcaMudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        w_Bula->selectAll();
        // The clipboard gets plain text, so the formatting of an RTF leaflet is not copied; the
        // selection just shows what was taken.
        QGuiApplication::clipboard()->setText(w_Bula->toPlainText());
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([&] { mudaPagina(p); }); });
    // Unlike the grids below, this one confirms conditionally: once batches have been shown, ativa
    // has turned the flag off.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_duploCliqueProdutos) done(1);
    });
    for (ui::DBGrid* g : {GridProdutos, DBGrid2, DBGrid3})
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3})
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, g](int coluna) { ui::runGuarded([&] { ordena(g, coluna); }); });
    connect(m_fonte1, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { abreLotes(); }); });
    connect(m_fonte3, &db::DataSource::recordChanged, this, [this] {
        // With no current leaflet the text is empty, which clears the one shown before.
        const QString bula = Query3->active() && !Query3->isEmpty() ? Query3->fieldByName(QStringLiteral("BULA"))->asString() : QString();
        if (bula.trimmed().startsWith(QLatin1String("{\\rtf")))
            text::rtfToDocument(bula, w_Bula->document());
        else
            w_Bula->setPlainText(bula);
    });
    w_Busca->installEventFilter(this);

    // First load, guarded so that a database error does not leave the constructor. Without a
    // database it stops after ligaBanco. The substance list is opened with no rows, and its
    // columns are set here once, while ativa sets the product columns again at each showing.
    ui::runGuarded([this] {
        ligaBanco();
        if (!almoxa()) return;
        xSaldoCasaDecimal = LeParametro(QStringLiteral("SaldoCasaDecimal"));
        PageControl1->setCurrentIndex(0);
        TeclaInicial.clear();
        leTipos();
        m_estoques = estoquesAtivos();
        montaProdutos(m_estoques, QStringLiteral("A"));
        Query1->open();
        montaSubstancias(QString(), true);
        Query2->open();
        colunasProdutos(m_estoques);
        colunasSubstancias();
    });
}

TConsultaMatMed::~TConsultaMatMed()
{
    // The recordChanged handlers use this window's members, and the sources are children destroyed
    // after those members are gone; disconnecting first keeps a late signal away from them.
    for (db::DataSource* f : {m_fonte1, m_fonte2, m_fonte3, m_fonteLotes}) f->disconnect(this);
}

db::Database* TConsultaMatMed::almoxa() const
{
    // A database given through setBanco takes precedence over the shared one.
    if (m_banco) return m_banco;
    TSGBD* s = SGBD();
    return s ? s->Almoxa : nullptr;
}

db::Transaction* TConsultaMatMed::transAlmoxa() const
{
    // The test is on m_banco, not on m_transacao, so a database given by the caller is never
    // paired with the shared transaction.
    if (m_banco) return m_transacao;
    TSGBD* s = SGBD();
    return s ? s->TransAlmoxa : nullptr;
}

void TConsultaMatMed::setBanco(db::Database* banco, db::Transaction* transacao)
{
    // Just stored: the queries move to the new database at the next ligaBanco, which each showing
    // runs. A null banco goes back to the shared connection.
    m_banco = banco;
    m_transacao = transacao;
}

void TConsultaMatMed::ligaBanco()
{
    for (db::Query* q : {Query1, Query2, Query3, LoteValidade}) {
        // Closed before its connection changes. This also closes Query3, so mudaPagina has to
        // connect and open it again on the next visit.
        q->close();
        q->setDatabase(almoxa());
        q->setTransaction(transAlmoxa());
    }
    m_farmacia = Dados() ? Dados()->w_NumFarmacia : 0;
}

// The product types of the workstation (user.ini [main] tipo): whole
// numbers separated by commas; anything else is refused, never put into
// the statement.
void TConsultaMatMed::leTipos()
{
    m_tipos.clear();
    const QString lista = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("tipo")).trimmed()
                                               : QString();
    // No entry means no restriction by type.
    if (lista.isEmpty()) return;
    for (const QString& parte : lista.split(u',')) {
        bool ok = false;
        const int tipo = parte.trimmed().toInt(&ok);
        // "1, 4" gives 1 and 4, but an empty part, as in "1,,4", is refused too. The exception
        // ends the step that called leTipos, so ativa does not go on to build its lists.
        if (!ok) {
            throw db::Error(QStringLiteral("A lista de tipos de produto do user.ini ([main] tipo) não é válida: \"%1\".\r"
                                           "Informe os tipos em números separados por vírgula.")
                                .arg(lista));
        }
        m_tipos.append(tipo);
    }
}

QString TConsultaMatMed::condicaoTipos() const
{
    QStringList n;
    for (int t : m_tipos) n << QString::number(t);
    // Types 1 and 4 give "(P.TIPO in (1,4))". An empty list would give "in ()", which is not valid
    // SQL, so callers ask restringeTipos first.
    return QStringLiteral("(P.TIPO in (") + n.join(u',') + QStringLiteral("))");
}

// The opening leaves the type list out under the order and return windows;
// a search only under the order window.
bool TConsultaMatMed::restringeTipos(bool naBusca) const
{
    if (m_tipos.isEmpty()) return false;
    const QString topo = cmmTopo();
    if (topo == cmmSolicitacao) return false;
    return naBusca || topo != cmmDevolucao;
}

QList<TConsultaMatMed::Estoque> TConsultaMatMed::estoquesAtivos() const
{
    QList<Estoque> r;
    if (!almoxa()) return r;
    db::Query q(almoxa(), transAlmoxa());
    // A null ATIVO counts as active. The order by number is the order in which the balance columns
    // later appear after the pharmacy's.
    q.setSql(QStringLiteral("SELECT ESTOQUE, A_NOME, CASADECIMAL FROM ESTOQUE WHERE (ATIVO='S' OR ATIVO IS NULL) ORDER BY ESTOQUE"));
    q.open();
    for (; !q.eof(); q.next())
        r.append({q.field(0)->asInteger(), q.field(1)->asString().trimmed(), q.field(2)->asString()});
    return r;
}

void TConsultaMatMed::montaProdutos(const QList<Estoque>& estoques, const QString& texto)
{
    QString linha0 = QStringLiteral("SELECT FIRST 50 P.A_NOME, P.NUMERO, M.NOME AS UNDMEDIDAS, ");
    // Each balance is named after its stock number: stocks 1 and 3 give SALDO1 and SALDO3.
    // colunasProdutos and formataSaldos build the same names, so the three must change together.
    for (const Estoque& e : estoques) linha0 += cmmSaldo(e.numero) + QStringLiteral(" AS SALDO") + QString::number(e.numero) + QStringLiteral(", ");
    linha0 += QStringLiteral("P.CODPUBLICO, P.PADRAO FROM produtos p INNER join medidas m ON (m.UNIDADE=p.COD_EMBALAGEM)");
    const QString nome = QStringLiteral("UPPER(P.A_NOME)>=CAST(:BUSCA AS VARCHAR(200)) AND P.ATIVO<>'N'");
    Query1->close();
    Query1->setSql({linha0,
                    restringeTipos(false) ? QStringLiteral("WHERE ") + condicaoTipos() + QStringLiteral(" and ") + nome
                                          : QStringLiteral("WHERE ") + nome,
                    QStringLiteral("ORDER BY P.A_NOME"), QStringLiteral("ASC")});
    Query1->setParam(QStringLiteral("BUSCA"), texto);
}

// The substance page numbers the stocks 1 to config.ini's numtotal.
void TConsultaMatMed::montaSubstancias(const QString& texto, bool vazia)
{
    const int total = Arquivos::IniConfig ? Arquivos::IniConfig->readInteger(QStringLiteral("main"), QStringLiteral("numtotal"), 1) : 1;
    QString linha0 = QStringLiteral("SELECT FIRST 50 Substancias.SUB_DESC, P.A_NOME, P.NUMERO, M.NOME AS UNDMEDIDAS, ") + cmmSaldo(1) +
                     QStringLiteral(" SALDO");
    // The numbering differs from the product page: stock 1 is SALDO and stock k is SALDO(k-1), so
    // a total of 3 gives SALDO, SALDO1 and SALDO2. Here SALDO1 is stock 2, while in Query1 it is
    // stock 1.
    for (int k = 2; k <= total; ++k) linha0 += QStringLiteral(", ") + cmmSaldo(k) + QStringLiteral(" SALDO") + QString::number(k - 1);
    linha0 += QStringLiteral(", P.CODPUBLICO, P.PADRAO FROM produtos p INNER JOIN medidas m ON (m.unidade=p.COD_EMBALAGEM)");
    const QString nome = QStringLiteral("UPPER(P.A_NOME)>=CAST(:BUSCA AS VARCHAR(200)) AND P.ATIVO<>'N'");
    Query2->close();
    // The join takes a line of its own, which moves the condition to 2, ORDER BY to 3 and the
    // direction to 4. The LEFT JOIN keeps products that have no substance.
    Query2->setSql({linha0, QStringLiteral("LEFT JOIN SUBSTANCIAS Substancias ON (Substancias.SUB_CODIX=P.SUB_CODI)"),
                    vazia                  ? QStringLiteral("WHERE (1=2)")
                    : restringeTipos(false) ? QStringLiteral("WHERE ") + condicaoTipos() + QStringLiteral(" and  ") + nome
                                           : QStringLiteral("WHERE ") + nome,
                    QStringLiteral("ORDER BY Substancias.SUB_DESC"), QStringLiteral("ASC")});
    Query2->clearParams();
    // The (1=2) form has no :BUSCA marker, so there is nothing to bind.
    if (!vazia) Query2->setParam(QStringLiteral("BUSCA"), texto);
}

void TConsultaMatMed::colunasProdutos(const QList<Estoque>& estoques)
{
    QList<ui::GridColumn> c{{QStringLiteral("NUMERO"), QStringLiteral("Codigo"), 80},
                            {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 300},
                            {QStringLiteral("UNDMEDIDAS"), QStringLiteral("Unidade"), 60}};
    if (cmmEmpresaTipo4()) c.append({QStringLiteral("CODPUBLICO"), QStringLiteral("NEB"), 75});
    const QString topo = cmmTopo();
    // Hides the balances under the order and pharmacy order windows when the parameter is "S".
    // Just the grid columns go; the statement still computes the sums.
    const bool semSaldos = LeParametro(QStringLiteral("NaoExibirSaldoSolicitacao")) == QLatin1String("S") &&
                           (topo == cmmSolicitacao || topo == cmmPedidoFarmacia);
    if (!semSaldos) {
        // The pharmacy's stock first, then the other active ones in order.
        for (const Estoque& e : estoques)
            if (e.numero == m_farmacia) c.append({QStringLiteral("SALDO") + QString::number(e.numero), e.nome, 120});
        for (const Estoque& e : estoques)
            if (e.numero != m_farmacia) c.append({QStringLiteral("SALDO") + QString::number(e.numero), e.nome, 120});
    }
    DBGrid1->setColumns(c);
}

void TConsultaMatMed::colunasSubstancias()
{
    QList<ui::GridColumn> c{{QStringLiteral("SUB_DESC"), QStringLiteral("Substâncias"), 200},
                            {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 260},
                            {QStringLiteral("NUMERO"), QStringLiteral("Codigo"), 70},
                            {QStringLiteral("UNDMEDIDAS"), QStringLiteral("Unidade"), 60}};
    if (cmmEmpresaTipo4()) c.append({QStringLiteral("CODPUBLICO"), QStringLiteral("NEB"), 75});
    const int total = Arquivos::IniConfig ? Arquivos::IniConfig->readInteger(QStringLiteral("main"), QStringLiteral("numtotal"), 1) : 1;
    // The workstation's stock is the program's first argument. Without one the value is 0, which
    // matches no stock, since the loop starts at 1.
    const int daEstacao = QCoreApplication::arguments().value(1).trimmed().toInt();
    for (int i = 1; i <= total; ++i) {
        QString titulo = QStringLiteral("Saldo ") + QString::number(i);
        if (almoxa()) {
            db::Query q(almoxa(), transAlmoxa());
            q.setSql(QStringLiteral("SELECT A_NOME, CASADECIMAL FROM estoque WHERE estoque=:ESTOQUE"));
            q.setParam(QStringLiteral("ESTOQUE"), i);
            q.open();
            // A stock without a row keeps the title made from its number, such as "Saldo 2".
            if (!q.isEmpty()) titulo = q.field(0)->asString().trimmed();
        }
        // Must follow the naming in montaSubstancias: column i shows stock i under the name
        // SALDO(i-1), and plain SALDO for the first.
        const ui::GridColumn coluna{i == 1 ? QStringLiteral("SALDO") : QStringLiteral("SALDO") + QString::number(i - 1), titulo, 120};
        // The workstation's own stock comes third.
        if (i == daEstacao && c.size() >= 2)
            c.insert(2, coluna);
        else
            c.append(coluna);
    }
    DBGrid2->setColumns(c);
}

void TConsultaMatMed::formataSaldos()
{
    // Runs from afterOpen, so m_estoques and xSaldoCasaDecimal must be set before a list is
    // opened, as ativa does. In the product list each balance takes the places of its own stock;
    // in the substance list all balances share the one from the company parameter.
    if (Query1->active())
        for (const Estoque& e : m_estoques)
            if (db::Field* f = Query1->findField(QStringLiteral("SALDO") + QString::number(e.numero)))
                f->displayFormat = cmmFormatoCasas(e.casas);
    if (Query2->active()) {
        const QString formato = cmmFormatoCasas(xSaldoCasaDecimal);
        for (int i = 0; i < Query2->fieldCount(); ++i)
            if (Query2->field(i)->fieldName().startsWith(QLatin1String("SALDO"))) Query2->field(i)->displayFormat = formato;
    }
}

int TConsultaMatMed::ShowModalParts()
{
    ui::runGuarded([this] {
        if (db::Query* q = listaAtiva(); q && !q->active()) q->open();
    });
    return exec();
}

// Returns the dialog result, 1 when confirmed, as a double; it is not the product's number, which
// CodigoMM gives.
double TConsultaMatMed::ShowProcedimento() { return exec(); }

void TConsultaMatMed::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { ativa(); });
    // Showing focuses the first control as if by Tab, selecting its text:
    // the caret goes back after the caller's character.
    QMetaObject::invokeMethod(this, [this] { w_Busca->end(false); }, Qt::QueuedConnection);
}

void TConsultaMatMed::ativa()
{
    // Must come first: it sets m_farmacia, which the stock lookup, the column order and the batch
    // query below depend on.
    ligaBanco();
    // The pharmacy stock decides whether its batches are shown.
    m_rastroManual = false;
    if (Dados() && DadosMatMed() && DadosMatMed()->Estoque) {
        db::Query* est = DadosMatMed()->Estoque;
        est->close();
        // Reopened so that the tracking flag is read afresh at each showing. If the pharmacy's
        // stock is not found, batches stay hidden.
        est->open();
        if (est->locate(QStringLiteral("ESTOQUE"), {m_farmacia}))
            m_rastroManual = regra::tx(est, "RASTROMANUAL").trimmed() == QLatin1String("S");
    }
    GridProdutos->setVisible(m_rastroManual);
    // From then on only a double click on a batch confirms.
    if (m_rastroManual) m_duploCliqueProdutos = false;

    m_digitacao->inicia();
    w_Busca->setFocus();
    if (!TeclaInicial.isEmpty()) {
        // Muted because the lists are built from this same text further down; a search armed here
        // would just repeat the work.
        const QSignalBlocker mudo(w_Busca);
        w_Busca->setText(TeclaInicial.toUpper());
        w_Busca->end(false);
    }
    xSaldoCasaDecimal = LeParametro(QStringLiteral("SaldoCasaDecimal"));
    {
        // Muted so that mudaPagina does not run, which is why the confirm button, disabled on the
        // leaflet page, is enabled by hand below.
        const QSignalBlocker mudo(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    BitBtn1->setEnabled(true);
    // Used up: the next opener starts without it unless it sets its own.
    TeclaInicial.clear();
    leTipos();
    m_estoques = estoquesAtivos();
    // Without a starting text the box still holds what was there at the last closing, and the
    // lists open from that point.
    const QString texto = w_Busca->text();
    montaProdutos(m_estoques, texto);
    Query1->open();
    montaSubstancias(texto, false);
    Query2->open();
    colunasProdutos(m_estoques);
    // Loads the batches of the current product now that the tracking flag and the list are both
    // settled.
    abreLotes();
}

db::Query* TConsultaMatMed::listaAtiva() const
{
    switch (PageControl1->currentIndex()) {
    case 1: return Query2;
    case 2: return Query3;
    default: return Query1;
    }
}

void TConsultaMatMed::reabre(db::Query* q)
{
    // Pairs a list with the source that feeds its grid. Anything other than Query1 and Query2 gets
    // the leaflet source, so LoteValidade must not be passed here.
    busca::reabre(*q, *(q == Query1 ? m_fonte1 : q == Query2 ? m_fonte2 : m_fonte3));
}

void TConsultaMatMed::Busca()
{
    m_digitacao->feita();
    const int pagina = PageControl1->currentIndex();
    const busca::Padrao p = busca::padrao(w_Busca->text(), w_BuscaParcial->isChecked());
    // The leaflet table has no alias P, so that page gets the neutral (1=1), which also keeps the
    // preceding AND valid. The same text lets inactive products in when the box is unchecked.
    const QString ativo = CB_Ativo->isChecked() && pagina != 2 ? QStringLiteral(" P.ATIVO<>'N' ") : QStringLiteral(" (1=1) ");
    try {
        db::Query* q = listaAtiva();
        if (pagina == 0) {
            Query1->setSqlLine(1, restringeTipos(true) ? QStringLiteral("WHERE ") + condicaoTipos() + QStringLiteral(" and ") +
                                                             busca::condicao(QStringLiteral("UPPER(P.A_NOME)"), p, 200) +
                                                             QStringLiteral(" AND ") + ativo
                                                       : QStringLiteral("WHERE ") + busca::condicao(QStringLiteral("upper(P.A_NOME)"), p, 200) +
                                                             QStringLiteral(" AND ") + ativo);
            // A new search goes back to ascending order but keeps the column last chosen by a
            // title click.
            Query1->setSqlLine(3, QStringLiteral("ASC"));
        } else if (pagina == 1) {
            // This page searches by substance, so a product without one, kept by the LEFT JOIN,
            // matches no typed text and drops out.
            Query2->setSqlLine(2, restringeTipos(true) ? QStringLiteral("WHERE ") + condicaoTipos() +
                                                             QStringLiteral(" AND ") +
                                                             busca::condicao(QStringLiteral("UPPER(Substancias.SUB_DESC)"), p, 60) +
                                                             QStringLiteral(" AND ") + ativo
                                                       : QStringLiteral("WHERE ") +
                                                             busca::condicao(QStringLiteral("UPPER(Substancias.SUB_DESC)"), p, 60) +
                                                             QStringLiteral(" AND ") + ativo);
            Query2->setSqlLine(4, QStringLiteral("ASC"));
        } else {
            Query3->setSqlLine(2, QStringLiteral("WHERE ") + busca::condicao(QStringLiteral("UPPER(DESCRICAO)"), p, 200) +
                                      QStringLiteral(" AND ") + ativo);
            Query3->setSqlLine(4, QStringLiteral("ASC"));
        }
        // The rewritten statement has :BUSCA as its one marker, so whatever was bound before can
        // go.
        q->clearParams();
        q->setParam(QStringLiteral("BUSCA"), p.valor);
        reabre(q);
    } catch (...) {
        // A failed query is handled here; buscaFeita is emitted all the same, so it marks the end
        // of a search, not its success.
        ui::handleException(std::current_exception());
    }
    Q_EMIT buscaFeita();
}

void TConsultaMatMed::abreLotes()
{
    // Without batch tracking, or with the product list closed, the grid is emptied and told to
    // redraw.
    if (!m_rastroManual || !Query1->active()) {
        LoteValidade->close();
        m_fonteLotes->emitLayoutChanged();
        return;
    }
    LoteValidade->close();
    // An empty product list asks for product 0, since there is no current row to read NUMERO from.
    LoteValidade->setParam(QStringLiteral("NUMERO"), Query1->isEmpty() ? 0 : Query1->fieldByName(QStringLiteral("NUMERO"))->asInteger());
    LoteValidade->setParam(QStringLiteral("STOK"), m_farmacia);
    LoteValidade->open();
    m_fonteLotes->emitLayoutChanged();
}

void TConsultaMatMed::mudaPagina(int pagina)
{
    QTabBar* barra = PageControl1->tabBar();
    // An invalid QColor puts the tab's default colour back, so the dark blue stays on the current
    // page.
    for (int i = 0; i < barra->count(); ++i) barra->setTabTextColor(i, i == pagina ? QColor(Qt::darkBlue) : QColor());
    if (pagina == 2) {
        // Leaflets are read on the first visit after a showing, not when the window opens; later
        // visits find the query active and keep its row.
        if (!Query3->active()) {
            Query3->setDatabase(almoxa());
            Query3->setTransaction(transAlmoxa());
            Query3->open();
            m_fonte3->emitLayoutChanged();
        }
        // A leaflet row carries no product number, so there is nothing to confirm from this page.
        BitBtn1->setEnabled(false);
    } else {
        BitBtn1->setEnabled(true);
    }
}

// A title click orders the page's list by that column (the column names
// are the program's own) and turns the direction.
void TConsultaMatMed::ordena(ui::DBGrid* grade, int coluna)
{
    db::Query* q = grade == DBGrid1 ? Query1 : grade == DBGrid2 ? Query2 : Query3;
    const QList<ui::GridColumn>& colunas = grade->dataModel()->effectiveColumns();
    if (coluna < 0 || coluna >= colunas.size()) return;
    w_TextoBusca->setText(QStringLiteral("Buscar por ") + colunas[coluna].title);
    // The product statement has no separate join or FROM line, so its ORDER BY comes one line
    // earlier than in the other two.
    const int linhaOrdem = q == Query1 ? 2 : 3;
    q->setSqlLine(linhaOrdem, QStringLiteral("ORDER BY ") + colunas[coluna].fieldName);
    // The direction turns whichever column was clicked: after a search leaves "ASC", the first
    // click gives "DESC" and the next gives "ASC".
    q->setSqlLine(linhaOrdem + 1, q->sql().value(linhaOrdem + 1).trimmed() == QLatin1String("ASC") ? QStringLiteral("DESC")
                                                                                                  : QStringLiteral("ASC"));
    reabre(q);
}

void TConsultaMatMed::moveLista(int passo)
{
    db::Query* q = listaAtiva();
    if (!q || !q->active()) return;
    passo > 0 ? q->next() : q->prior();
    // A text starting with % is the user's pattern and is kept while the row moves.
    if (busca::semBrancosAoFim(w_Busca->text()).startsWith(u'%') || q->isEmpty()) return;
    // Field 0 is the first selected column of each statement: the product name, the substance or
    // the leaflet description.
    w_Busca->setText(q->field(0)->asString().toUpper());
}

bool TConsultaMatMed::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca) {
        // A key the typing helper uses stops here and does not reach the box.
        if (m_digitacao->tecla(e, *this, [this](int passo) { moveLista(passo); })) return true;
        // Any other key arms the search again.
        if (e->type() == QEvent::KeyPress) m_digitacao->mudou();
        // A double click empties the box; returning true keeps the line edit from also selecting a
        // word.
        if (e->type() == QEvent::MouseButtonDblClick) {
            w_Busca->clear();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

int TConsultaMatMed::CodigoMM() const
{
    db::Query* q = PageControl1->currentIndex() == 0 ? Query1 : Query2;
    // 0 tells the caller that no product is selected.
    if (!q->active() || q->isEmpty()) return 0;
    return q->fieldByName(QStringLiteral("NUMERO"))->asInteger();
}

void TConsultaMatMed::done(int r)
{
    // Confirming and cancelling both pass here. The pending search is stopped so that it cannot
    // reopen the list and move it off the chosen row before the caller reads CodigoMM.
    m_digitacao->para();
    QDialog::done(r);
}
