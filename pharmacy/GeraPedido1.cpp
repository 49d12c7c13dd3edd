/*
 * Lists the products of one stock whose balance has reached their resupply level, or that a
 * consumption forecast suggests buying, and hands the marked ones to the order window that opened
 * it. The three pages are different readings of PRODSTOK and share its columns QUANTOCOMPRAR and
 * MARCAPED, so a quantity or mark set on one page shows on another once that one is read again.
 * Edits, bulk marks and suggestions are written to the table and committed straight away, before
 * any order exists. GerarPedido then collects the marked lines of the page in front. The class
 * list must be open before the lists that depend on classe() are read.
 */
#include "pharmacy/GeraPedido1.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "pharmacy/Cad_PV.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// The WHERE line of the per-class list, without and with a group.
const char* const kGeraPedWhere =
    "WHERE PRODSTOK.STOK=:STOK AND PRODUTOS.TIPO=:CLASSE AND (PRODSTOK.RESUPRIMENTO<>0) AND (PRODSTOK.RESUPRIMENTO IS NOT NULL) AND "
    "(PRODSTOK.RESUPRIMENTO>=PRODSTOK.SALDO) AND (Produtos.ativo='S')";
// A product is listed when its balance is at or below RESUPRIMENTO: with a level of 20, balances
// of 20 and 15 are in and 21 is out. A level of 0 or null keeps the product off the list. The same
// condition stands in the line above and in Produtos_geral, so a change to it belongs in all
// three.
const char* const kGeraPedWhereGrupo =
    "WHERE PRODSTOK.STOK=:STOK AND PRODUTOS.TIPO=:CLASSE AND Produtos.GRUPO=:GRUPO AND (PRODSTOK.RESUPRIMENTO<>0) AND "
    "(PRODSTOK.RESUPRIMENTO IS NOT NULL) AND (PRODSTOK.RESUPRIMENTO>=PRODSTOK.SALDO) AND (Produtos.ativo='S')";

// The three stock lists write their quantity and mark back by the line's key.
void geraPedGravaEmProdStok(db::DataSet& ds)
{
    ds.keyFields = QStringLiteral("INDICE");
    // The lists join other tables, so the update is spelled out and touches only these two columns
    // of PRODSTOK. OLD_INDICE is the key as it was read.
    ds.setModifySql(QStringLiteral("update PRODSTOK set QUANTOCOMPRAR = :QUANTOCOMPRAR, MARCAPED = :MARCAPED where INDICE = :OLD_INDICE"));
}

// Runs an update whose text must name its parameters :A and :B. It does not commit: Filtrar and
// marca call it line by line and commit once after their loop.
void geraPedExecuta(const QString& sql, const QVariant& a, const QVariant& b)
{
    db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    q.setSql(sql);
    q.setParam(QStringLiteral("A"), a);
    q.setParam(QStringLiteral("B"), b);
    q.execSQL();
}

// Builds an editable grid over ds whose last column is the check box, stored as "S" or "N"; a
// caller must therefore put MARCAPED last. With seven columns the box is at index 6. Lines cannot
// be added, and the constructor afterwards locks the columns that are not to be typed in.
ui::CheckDBGrid* geraPedGrade(QWidget* pai, db::DataSet* ds, const QList<ui::GridColumn>& colunas)
{
    auto* g = new ui::CheckDBGrid(pai);
    g->setDataSource(new db::DataSource(ds, g));
    g->setColumns(colunas);
    g->setCheckColumn(static_cast<int>(colunas.size()) - 1, ui::CheckColumn{true, QStringLiteral("S"), QStringLiteral("N")});
    g->allowAppend = false;
    g->setEditable(true);
    LigaPintaLinhasGrade(*g);
    return g;
}

}  // namespace

// The queries are only set up here and are opened by showEvent, a page change or a button. The
// signals are connected at the end, so filling the tabs and dates does not set off any reading.
// pedido is both the parent window and the receiver of the generated items.
TGeraPedido1::TGeraPedido1(TCad_PV* pedido) : QDialog(pedido), m_pedido(pedido)
{
    setObjectName(QStringLiteral("GeraPedido1"));
    setWindowTitle(QStringLiteral("Filtro de Estoque Minimo"));
    resize(1180, 640);
    // The stock number is the program's first command line argument; a missing or non-numeric one
    // gives 0.
    Estoque = QCoreApplication::arguments().value(1).trimmed().toInt();
    TSGBD& s = *SGBD();

    ListaGrupos = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    ListaGrupos->setSql(QStringList{QStringLiteral("select CLASSE, NOME "), QStringLiteral("from CLASSES where ativo = 'S' or ativo is null"),
                                    QStringLiteral("ORDER BY CLASSE"), QStringLiteral("ASC")});
    Tipos = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    Tipos->setSql(QStringList{QStringLiteral("SELECT A_GRUPO, A_NOME"), QStringLiteral("FROM GRUPO1"), QStringLiteral("ORDER BY A_NOME")});

    // The ORDER BY clauses below count into this column list. "4,2" sorts Produtos1 by CLASSEABC
    // and then product number; "5,4" sorts Produtos_geral by name and then CLASSEABC. A column put
    // in before them would silently change the order of both lists.
    const QString colunas = QStringLiteral(
        "SELECT PRODSTOK.INDICE, PRODSTOK.PRODUTO, Produtos.TIPO, Produtos.CLASSEABC, Produtos.A_NOME, PRODSTOK.RESUPRIMENTO, PRODSTOK.SALDOANTERIOR, "
        "PRODSTOK.ENTRADA, PRODSTOK.SAIDA, PRODSTOK.DEVOLUCAO, PRODSTOK.SALDO, PRODSTOK.QUANTOCOMPRAR, PRODSTOK.MARCAPED");
    Produtos1 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    Produtos1->setObjectName(QStringLiteral("Produtos1"));
    // The WHERE text must stay the fourth line, index 3, where abreClasse swaps it for the one
    // with a group.
    Produtos1->setSql(QStringList{colunas, QStringLiteral("FROM PRODSTOK ProdStok"),
                                  QStringLiteral("INNER JOIN PRODUTOS Produtos ON ( Produtos.NUMERO = ProdStok.PRODUTO )"),
                                  QLatin1String(kGeraPedWhere), QString(), QStringLiteral("order by 4,2")});
    geraPedGravaEmProdStok(*Produtos1);
    Produtos_geral = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    Produtos_geral->setObjectName(QStringLiteral("Produtos_geral"));
    Produtos_geral->setSql(QStringList{
        colunas + QStringLiteral(", classes.nome"), QStringLiteral("FROM PRODSTOK ProdStok"),
        QStringLiteral("INNER JOIN PRODUTOS Produtos ON ( Produtos.NUMERO = ProdStok.PRODUTO ) left join CLASSES on (produtos.tipo=classes.classe)"),
        QStringLiteral("WHERE PRODSTOK.STOK=:STOK AND (PRODSTOK.RESUPRIMENTO<>0) AND (PRODSTOK.RESUPRIMENTO IS NOT NULL) AND "
                       "(PRODSTOK.RESUPRIMENTO>=PRODSTOK.SALDO) AND (Produtos.ativo='S')"),
        QString(), QStringLiteral("order by 5,4 ")});
    geraPedGravaEmProdStok(*Produtos_geral);
    CompraProduto = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    CompraProduto->setObjectName(QStringLiteral("CompraProduto"));
    // The grouping goes by position over the first nine columns, so lines of the procedure that
    // differ only in consumo or comprar fold into one with the higher value of each. A new plain
    // column has to be added to the GROUP BY as well.
    CompraProduto->setSql(QStringList{
        QStringLiteral("SELECT codigomm, produto, abc, consumodia, comprapendente, saldo, indice, marcaped, quantocomprar, max(consumo) consumo, "
                       "max(comprar) comprar from COMPRAPRODUTOS(:DATA1, :DATA2,  :STOK,  :TIPO, :MARGEM, :TIPOSAIDA)"),
        QString(), QStringLiteral("GROUP BY 1,2,3,4,5,6,7,8,9")});
    geraPedGravaEmProdStok(*CompraProduto);
    CompraProduto->addCalculatedField(QStringLiteral("ESTOQUEDIA"), db::FieldType::Integer);
    // Days of stock: the balance over the daily consumption, halves away from zero.
    CompraProduto->onCalcFields = [](db::Query& q) {
        const double dia = q.fieldByName(QStringLiteral("CONSUMODIA"))->asFloat();
        // A balance of 45 at 10 a day is 4.5 and shows as 5. Without consumption the result is 0,
        // which also avoids dividing by zero.
        q.fieldByName(QStringLiteral("ESTOQUEDIA"))->setValue(dia > 0 ? static_cast<int>(std::round(q.fieldByName(QStringLiteral("SALDO"))->asFloat() / dia)) : 0);
    };
    // A change of a stock list is stored at once and the list read again on the same row.
    for (db::DataSet* ds : {Produtos1, Produtos_geral})
        ds->afterPost = [](db::DataSet& d) {
            SGBD()->TransAlmoxa->commitRetaining();
            const db::Bookmark b = d.bookmark();
            d.close();
            d.open();
            d.gotoBookmark(b);
        };
    // This list is committed but not read again, since reopening it would run COMPRAPRODUTOS once
    // more for each edited line.
    CompraProduto->afterPost = [](db::DataSet&) { SGBD()->TransAlmoxa->commitRetaining(); };

    // Left: the classes and the groups.
    auto* esquerda = new QVBoxLayout;
    DBGridClasses = new ui::DBGrid(this);
    DBGridClasses->setDataSource(new db::DataSource(ListaGrupos, this));
    DBGridClasses->setColumns({{QStringLiteral("CLASSE"), QStringLiteral("Codigo"), 50}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 170}});
    esquerda->addWidget(DBGridClasses, 2);
    auto* linhaGrupo = new QHBoxLayout;
    linhaGrupo->addWidget(new QLabel(QStringLiteral("Grupo"), this));
    SpeedButton1 = new QPushButton(QStringLiteral("Limpar"), this);
    SpeedButton1->setToolTip(QStringLiteral("Limpar Fornecedor Selecionado"));
    linhaGrupo->addWidget(SpeedButton1);
    linhaGrupo->addStretch();
    esquerda->addLayout(linhaGrupo);
    DBGridGrupos = new ui::DBGrid(this);
    DBGridGrupos->setDataSource(new db::DataSource(Tipos, this));
    DBGridGrupos->setColumns({{QStringLiteral("A_GRUPO"), QStringLiteral("Codigo"), 50}, {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 170}});
    DBGridGrupos->setToolTip(QStringLiteral("Duplo click para Selecionar"));
    esquerda->addWidget(DBGridGrupos, 1);
    for (ui::DBGrid* g : {DBGridClasses, DBGridGrupos}) {
        g->setMaximumWidth(260);
        LigaPintaLinhasGrade(*g);
    }

    // Right: the three pages.
    PageControl1 = new QTabWidget(this);
    const auto abaComGrade = [this](const QString& titulo, QWidget* conteudo) {
        auto* p = new QWidget(PageControl1);
        auto* l = new QVBoxLayout(p);
        l->addWidget(conteudo);
        PageControl1->addTab(p, titulo);
        return p;
    };
    DBGrid1 = geraPedGrade(this, Produtos1,
                           {{QStringLiteral("PRODUTO"), QStringLiteral("Número"), 60},
                            {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 330},
                            {QStringLiteral("CLASSEABC"), QStringLiteral("ABC"), 40},
                            {QStringLiteral("RESUPRIMENTO"), QStringLiteral("P.P"), 60},
                            {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 70},
                            {QStringLiteral("QUANTOCOMPRAR"), QStringLiteral("Comprar"), 70},
                            {QStringLiteral("MARCAPED"), QStringLiteral("Selecionar"), 70}});
    abaComGrade(QStringLiteral("P. Pedido"), DBGrid1);
    DBGrid2 = geraPedGrade(this, Produtos_geral,
                           {{QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 60},
                            {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 300},
                            {QStringLiteral("NOME"), QStringLiteral("Classe"), 130},
                            {QStringLiteral("RESUPRIMENTO"), QStringLiteral("P.P."), 60},
                            {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 70},
                            {QStringLiteral("QUANTOCOMPRAR"), QStringLiteral("Comprar"), 70},
                            {QStringLiteral("MARCAPED"), QStringLiteral("Selecionar"), 70}});
    abaComGrade(QStringLiteral("PP de Todas as Classes"), DBGrid2);
    DBGrid3 = geraPedGrade(this, CompraProduto,
                           {{QStringLiteral("CODIGOMM"), QStringLiteral("Cód"), 60},
                            {QStringLiteral("PRODUTO"), QStringLiteral("Descrição"), 260},
                            {QStringLiteral("ABC"), QStringLiteral("ABC"), 35},
                            {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 60},
                            {QStringLiteral("CONSUMODIA"), QStringLiteral("Cons. Dia"), 65},
                            {QStringLiteral("ESTOQUEDIA"), QStringLiteral("Estoque Dia"), 70},
                            {QStringLiteral("CONSUMO"), QStringLiteral("Consumo"), 65},
                            {QStringLiteral("COMPRAPENDENTE"), QStringLiteral("Pendente"), 60},
                            {QStringLiteral("QUANTOCOMPRAR"), QStringLiteral("Comprar"), 65},
                            {QStringLiteral("MARCAPED"), QStringLiteral("OK"), 35}});
    auto* consumo = new QWidget(this);
    auto* lc = new QVBoxLayout(consumo);
    lc->setContentsMargins(0, 0, 0, 0);
    auto* filtro = new QHBoxLayout;
    Data1 = new QDateEdit(this);
    Data2 = new QDateEdit(this);
    for (QDateEdit* d : {Data1, Data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    // The starting margin can be overtyped; Filtrar passes the trimmed text to the procedure as it
    // stands.
    Margem = new QLineEdit(QStringLiteral("30"), this);
    Margem->setMaximumWidth(60);
    Button1 = new QPushButton(QStringLiteral("&Filtrar"), this);
    filtro->addWidget(new QLabel(QStringLiteral("Ínicio"), this));
    filtro->addWidget(Data1);
    filtro->addWidget(new QLabel(QStringLiteral("Final"), this));
    filtro->addWidget(Data2);
    filtro->addWidget(new QLabel(QStringLiteral("Margem Segurança"), this));
    filtro->addWidget(Margem);
    filtro->addWidget(Button1);
    filtro->addStretch();
    lc->addLayout(filtro);
    lc->addWidget(DBGrid3);
    abaComGrade(QStringLiteral("Consumo"), consumo);
    // Only the quantity and the mark are typed; the rest is the stock's.
    for (ui::CheckDBGrid* g : {DBGrid1, DBGrid2, DBGrid3})
        for (const char* campo : {"PRODUTO", "A_NOME", "CLASSEABC", "RESUPRIMENTO", "SALDO", "NOME", "CODIGOMM", "ABC", "CONSUMODIA", "ESTOQUEDIA",
                                  "CONSUMO", "COMPRAPENDENTE"})
            g->setFieldReadOnly(QLatin1String(campo), true);

    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addWidget(PageControl1, 1);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("&Marcar Todos"), this);
    BitBtn1 = new QPushButton(QStringLiteral("&Desmarcar Todos"), this);
    BitBtn3 = new QPushButton(QStringLiteral("&Gerar Pedido"), this);
    BitBtn5 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn3->setDefault(true);
    for (QPushButton* b : {BitBtn2, BitBtn1}) botoes->addWidget(b);
    botoes->addStretch();
    for (QPushButton* b : {BitBtn3, BitBtn5}) botoes->addWidget(b);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(corpo, 1);
    tudo->addLayout(botoes);

    // The first day of the month three months back to the last day of the previous month.
    const QDate hoje = QDate::currentDate();
    // Counting from the first of the month keeps the ends right whatever the month's length: on 15
    // May the period is 1 February to 30 April, and on 10 January it is 1 October to 31 December.
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    Data1->setDate(inicioMes.addMonths(-3));
    Data2->setDate(inicioMes.addDays(-1));

    // Each change of class reads the first page again. The forecast follows only while its page is
    // in front of a visible window, because Filtrar runs the procedure and overwrites quantities
    // in PRODSTOK.
    connect(DBGridClasses->dataSource(), &db::DataSource::recordChanged, this, ui::guarded([this] {
                abreClasse();
                if (PageControl1->currentIndex() == 2 && isVisible()) Filtrar();
            }));
    // The group narrows the first page alone: neither Produtos_geral nor the forecast takes a
    // group.
    connect(DBGridGrupos, &QAbstractItemView::doubleClicked, this, ui::guarded([this] {
                if (Tipos->active() && !Tipos->isEmpty()) filtraGrupo(Tipos->field(0)->asInteger());
            }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { filtraGrupo(0); }));
    // The page of all classes is read afresh each time it comes to the front, which brings in
    // marks and quantities stored from the other pages. The forecast waits for its button or a
    // change of class.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) ui::runGuarded([this] { abreGeral(); });
    });
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Filtrar(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { MarcarTodos(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { DesmarcarTodos(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { GerarPedido(); }));
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

TGeraPedido1::~TGeraPedido1() = default;

// The class of the current row, or 0 while the class list is closed or empty. The lists are then
// read with class 0 rather than without a class filter.
int TGeraPedido1::classe() const
{
    return ListaGrupos->active() && !ListaGrupos->isEmpty() ? ListaGrupos->field(0)->asInteger() : 0;
}

// Closing before opening makes each showing read the tables again. ListaGrupos has to be open
// before abreClasse, which takes its class from the current row. The second page is read here too
// when it was left in front, as no page change will be signalled for it.
void TGeraPedido1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] {
        Tipos->close();
        Tipos->open();
        ListaGrupos->close();
        ListaGrupos->open();
        abreClasse();
        if (PageControl1->currentIndex() == 1) abreGeral();
    });
}

// With the class list closed, classe() gives 0 until the next showing. The chosen group is not
// cleared and still applies when the window returns.
void TGeraPedido1::hideEvent(QHideEvent* e)
{
    ListaGrupos->close();
    Produtos1->close();
    QDialog::hideEvent(e);
}

// The WHERE line is exchanged while the query is closed, and a m_grupo of 0 means no group. GRUPO
// is set only when the chosen text contains that parameter; STOK and CLASSE are in both texts.
void TGeraPedido1::abreClasse()
{
    Produtos1->close();
    Produtos1->sql()[3] = QLatin1String(m_grupo > 0 ? kGeraPedWhereGrupo : kGeraPedWhere);
    Produtos1->setParam(QStringLiteral("STOK"), Estoque);
    Produtos1->setParam(QStringLiteral("CLASSE"), classe());
    if (m_grupo > 0) Produtos1->setParam(QStringLiteral("GRUPO"), m_grupo);
    Produtos1->open();
}

void TGeraPedido1::abreGeral()
{
    Produtos_geral->close();
    Produtos_geral->setParam(QStringLiteral("STOK"), Estoque);
    Produtos_geral->open();
}

// Keeps the group for later readings as well, so a change of class stays within it; 0, sent by
// "Limpar", lifts the filter.
void TGeraPedido1::filtraGrupo(int grupo)
{
    m_grupo = grupo;
    abreClasse();
}

// Reads the forecast for the period, class and margin, then stores each rounded suggestion as the
// line's QUANTOCOMPRAR and returns how many lines were written. A quantity typed by hand is
// replaced: 10 typed where the procedure suggests 6 goes back to 6. With the default rounding mode
// 2.5 becomes 2 and 3.5 becomes 4.
int TGeraPedido1::Filtrar()
{
    CompraProduto->close();
    CompraProduto->setParam(QStringLiteral("DATA1"), Data1->date());
    CompraProduto->setParam(QStringLiteral("DATA2"), Data2->date());
    CompraProduto->setParam(QStringLiteral("STOK"), Estoque);
    CompraProduto->setParam(QStringLiteral("TIPO"), classe());
    CompraProduto->setParam(QStringLiteral("MARGEM"), Margem->text().trimmed());
    CompraProduto->setParam(QStringLiteral("TIPOSAIDA"), QStringLiteral("1"));
    CompraProduto->open();
    int mudou = 0;
    for (CompraProduto->first(); !CompraProduto->eof(); CompraProduto->next()) {
        // Halves to the even number, as the suggestion is rounded.
        const double sugerido = std::nearbyint(CompraProduto->fieldByName(QStringLiteral("COMPRAR"))->asFloat());
        db::Field* q = CompraProduto->fieldByName(QStringLiteral("QUANTOCOMPRAR"));
        // Lines that already hold the suggestion are left alone. A null quantity is written even
        // when the suggestion is 0, so that it becomes a real 0.
        if (!q->isNull() && q->asFloat() == sugerido) continue;
        geraPedExecuta(QStringLiteral("UPDATE PRODSTOK SET QUANTOCOMPRAR = :A WHERE INDICE = :B"), sugerido,
                       CompraProduto->fieldByName(QStringLiteral("INDICE"))->value());
        ++mudou;
    }
    // The updates bypass the open list, so it is read again to show them. When nothing changed it
    // is enough to return to the first row, as the loop ended past the last.
    if (mudou > 0) {
        SGBD()->TransAlmoxa->commitRetaining();
        CompraProduto->close();
        CompraProduto->open();
    } else {
        CompraProduto->first();
    }
    return mudou;
}

// Sets the mark of each line of ds to what valor returns for it, an empty string meaning that the
// line is left as it is. The updates go straight to PRODSTOK instead of through ds, so its
// afterPost does not commit and reread on every line; one commit and one rereading follow the
// loop. The bookmark is taken first because the loop moves the current row. A closed list is
// ignored.
void TGeraPedido1::marca(db::DataSet* ds, const std::function<QString(db::DataSet&)>& valor)
{
    if (!ds->active()) return;
    const db::Bookmark b = ds->bookmark();
    bool algum = false;
    for (ds->first(); !ds->eof(); ds->next()) {
        const QString v = valor(*ds);
        if (v.isEmpty() || ds->fieldByName(QStringLiteral("MARCAPED"))->asString().trimmed() == v) continue;
        geraPedExecuta(QStringLiteral("UPDATE PRODSTOK SET MARCAPED = :A WHERE INDICE = :B"), v, ds->fieldByName(QStringLiteral("INDICE"))->value());
        algum = true;
    }
    if (!algum) return;
    SGBD()->TransAlmoxa->commitRetaining();
    ds->close();
    ds->open();
    ds->gotoBookmark(b);
}

// Marks the lines of the page in front. From the second page the first page's list is marked as
// well: it shows some of the same stock lines and is not read again on a page change. The reverse
// is not needed, since the second page is read whenever it is opened.
void TGeraPedido1::MarcarTodos()
{
    switch (PageControl1->currentIndex()) {
    case 2:
        // Only what there is something to buy of.
        marca(CompraProduto, [](db::DataSet& d) {
            if (d.fieldByName(QStringLiteral("QUANTOCOMPRAR"))->asFloat() > 0) return QStringLiteral("S");
            // With nothing to buy, a line marked "S" is turned to "N", while an unmarked one
            // returns the empty string and is not written.
            return d.fieldByName(QStringLiteral("MARCAPED"))->asString().trimmed() == QLatin1String("S") ? QStringLiteral("N") : QString();
        });
        break;
    case 1:
        marca(Produtos1, [](db::DataSet&) { return QStringLiteral("S"); });
        marca(Produtos_geral, [](db::DataSet&) { return QStringLiteral("S"); });
        break;
    default:
        marca(Produtos1, [](db::DataSet&) { return QStringLiteral("S"); });
    }
}

// Goes over the same lists per page as MarcarTodos, but here the quantity plays no part: every
// line of the forecast becomes "N".
void TGeraPedido1::DesmarcarTodos()
{
    const auto nao = [](db::DataSet&) { return QStringLiteral("N"); };
    switch (PageControl1->currentIndex()) {
    case 2:
        marca(CompraProduto, nao);
        break;
    case 1:
        marca(Produtos1, nao);
        marca(Produtos_geral, nao);
        break;
    default:
        marca(Produtos1, nao);
    }
}

// Takes the marked lines of the page in front, each with its product number and stored
// QUANTOCOMPRAR, and passes them to the order window. Marks outside that page's list are not
// collected, even though they are stored in the same column. A quantity of 0 does not exclude a
// marked line.
void TGeraPedido1::GerarPedido()
{
    const int pagina = PageControl1->currentIndex();
    db::DataSet* ds = pagina == 2 ? CompraProduto : pagina == 1 ? Produtos_geral : Produtos1;
    QList<TCad_PV::ItemGerado> itens;
    if (ds->active())
        for (ds->first(); !ds->eof(); ds->next()) {
            if (ds->fieldByName(QStringLiteral("MARCAPED"))->asString().trimmed() != QLatin1String("S")) continue;
            int codigo = 0;
            if (pagina == 2) {
                // The suggestion names the product by its code: the stock line tells its number.
                db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
                q.setSql(QStringLiteral("SELECT PRODUTO FROM PRODSTOK WHERE INDICE = :I"));
                q.setParam(QStringLiteral("I"), ds->fieldByName(QStringLiteral("INDICE"))->value());
                q.open();
                // A stock line that no longer exists gives product number 0, and the item is still
                // passed on.
                codigo = q.eof() ? 0 : q.field(0)->asInteger();
            } else {
                codigo = ds->fieldByName(QStringLiteral("PRODUTO"))->asInteger();
            }
            itens << TCad_PV::ItemGerado{codigo, ds->fieldByName(QStringLiteral("QUANTOCOMPRAR"))->asFloat()};
        }
    // A negative result leaves this window open with its marks, so the selection can be changed
    // and tried again. Any other result closes it as accepted. The marks in PRODSTOK are not
    // cleared here.
    if (m_pedido->IncluiItensGerados(itens) < 0) return;
    accept();
}
