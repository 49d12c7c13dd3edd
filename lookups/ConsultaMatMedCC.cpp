/*
 * Runs a modal product picker whose grid crosses products with cost centres and shows a stock
 * balance in each crossing. Query2 supplies the centre columns once, at construction; Query1 holds
 * up to 15 products and is reopened by each search; Saldos is run again for each cell. Typing goes
 * through m_digitacao to Busca, which moves the start of the product range and calls preenche to
 * rebuild the rows. The answer is read back from the grid's current row, not from Query1, because
 * Up and Down move the query without moving the selection.
 */
#include "lookups/ConsultaMatMedCC.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <exception>

#include "data/U_SGBD.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaMatMedCC.h"

namespace {
// Becomes null by itself when the window is destroyed, for instance along with its parent, so the
// next call makes a fresh one instead of using a dead pointer.
QPointer<TConsultaMatMedCC> consultaMatMedCCInstancia;
}

// The opener counts only when the window is made: later callers get the same window, still
// parented to the first opener, with its last search in the grid.
TConsultaMatMedCC* ConsultaMatMedCC(QWidget* opener)
{
    if (!consultaMatMedCCInstancia)
        consultaMatMedCCInstancia = new TConsultaMatMedCC(opener ? opener : QApplication::activeWindow());
    return consultaMatMedCCInstancia;
}

TConsultaMatMedCC::TConsultaMatMedCC(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaMatMedCC>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaMatMedCC"));
    w_Busca = m_ui->w_Busca;
    Grid = m_ui->Grid;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    Grid->verticalHeader()->setVisible(false);
    Grid->verticalHeader()->setDefaultSectionSize(20);

    TSGBD* s = SGBD();
    for (db::Query** q : {&Query1, &Query2, &Saldos}) {
        *q = new db::Query(s ? s->Almoxa : nullptr, s ? s->TransAlmoxa : nullptr);
        (*q)->setParent(this);
    }
    Query1->setObjectName(QStringLiteral("Query1"));
    Query2->setObjectName(QStringLiteral("Query2"));
    Saldos->setObjectName(QStringLiteral("Saldos"));
    // One string per SQL line, because Busca replaces the WHERE by its index, 2. A product whose
    // ATIVO is null fails the <> test and is not listed.
    Query1->setSql({QStringLiteral("SELECT FIRST 15 NUMERO, A_NOME"), QStringLiteral("FROM PRODUTOS"),
                    QStringLiteral("WHERE A_NOME >= 'A' AND ATIVO <> 'N'"), QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});
    Query2->setSql({QStringLiteral("SELECT CCUSTO, A_NOME"), QStringLiteral("FROM CCUSTO"),
                    QStringLiteral("WHERE A_NOME >= 'A' AND ( MOVIMENTAESTOQUE = 'S' OR MOVIMENTAESTOQUE IS NULL )"),
                    QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});
    Saldos->setSql(QStringLiteral("select SALDO from PRODUTOCENTRODECUSTO( :PRODUTO, :CCUSTO )"));

    m_digitacao = new busca::Digitacao(this, 75, false, [this] { return w_Busca->text(); }, [this] { Busca(); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { done(1); });
    w_Busca->installEventFilter(this);
    TeclaInicial.clear();
    ui::runGuarded([this] { cria(); });
}

TConsultaMatMedCC::~TConsultaMatMedCC() = default;

// The cost-centre columns are made once: centres added later show in a
// new window.
void TConsultaMatMedCC::cria()
{
    // These two titles are columns 0 and 1; each centre then adds its code to m_centros and its
    // title here in the same pass, so centre c belongs to column 2 + c.
    QStringList titulos{QStringLiteral("Descrição do Produto"), QStringLiteral("Codigo")};
    Query1->open();
    Query2->open();
    for (; !Query2->eof(); Query2->next()) {
        m_centros.append(Query2->fieldByName(QStringLiteral("CCUSTO"))->asInteger());
        titulos << Query2->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    }
    // The count has to come first, since header labels are applied to existing columns only.
    Grid->setColumnCount(titulos.size());
    Grid->setHorizontalHeaderLabels(titulos);
    Grid->setColumnWidth(0, 350);
    Grid->setColumnWidth(1, 52);
    for (int c = 2; c < titulos.size(); ++c) Grid->setColumnWidth(c, 90);
}

// Walks Query1 twice, first to size the grid and then to fill it. Balances cost one query per
// product and centre: 15 products with 4 centres run Saldos 60 times.
void TConsultaMatMedCC::preenche()
{
    Grid->clearContents();
    int linhas = 0;
    if (Query1->active()) {
        Query1->first();
        for (; !Query1->eof(); Query1->next()) ++linhas;
    }
    Grid->setRowCount(linhas);
    // With no rows the grid has no current cell either, so Numero gives 0.
    if (linhas == 0) return;
    int linha = 0;
    for (Query1->first(); !Query1->eof(); Query1->next(), ++linha) {
        const int produto = Query1->fieldByName(QStringLiteral("NUMERO"))->asInteger();
        Grid->setItem(linha, 0, new QTableWidgetItem(Query1->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed()));
        Grid->setItem(linha, 1, new QTableWidgetItem(QString::number(produto)));
        for (int c = 0; c < m_centros.size(); ++c) {
            Saldos->close();
            Saldos->setParam(QStringLiteral("PRODUTO"), QString::number(produto));
            Saldos->setParam(QStringLiteral("CCUSTO"), QString::number(m_centros.at(c)));
            Saldos->open();
            const QString saldo = Saldos->isEmpty() ? QString() : Saldos->field(0)->asString();
            auto* item = new QTableWidgetItem(saldo);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(linha, 2 + c, item);
        }
    }
    Saldos->close();
    // The counting and filling left the query at its end; it goes back to the first product so
    // that Up and Down start from the row selected below.
    Query1->first();
    Grid->setCurrentCell(0, 0);
}

void TConsultaMatMedCC::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_digitacao->inicia();
    w_Busca->setFocus();
    // A text different from the one in the field fires textChanged, so the initial letter is
    // reported to m_digitacao as if typed; the grid filled below still shows the previous product
    // list.
    w_Busca->setText(TeclaInicial);
    w_Busca->end(false);
    ui::runGuarded([this] { preenche(); });
    // Repeated once control is back in the event loop: end(false) also drops a selection, which
    // the next key typed would otherwise replace.
    QMetaObject::invokeMethod(this, [this] { w_Busca->end(false); }, Qt::QueuedConnection);
}

void TConsultaMatMedCC::Busca()
{
    m_digitacao->feita();
    try {
        Query1->close();
        // The database upper-cases the text, so "dip" lists the first 15 active products whose
        // name sorts at or after "DIP", not just those beginning with it.
        Query1->setSqlLine(2, QStringLiteral("WHERE A_NOME >= upper(CAST(:BUSCA AS VARCHAR(200))) AND ATIVO <> 'N'"));
        Query1->setParam(QStringLiteral("BUSCA"), busca::semBrancosAoFim(w_Busca->text()));
        Query1->open();
        preenche();
    } catch (...) {
        // The error is handled here so that buscaFeita is emitted after a failed search too.
        ui::handleException(std::current_exception());
    }
    Q_EMIT buscaFeita();
}

bool TConsultaMatMedCC::eventFilter(QObject* o, QEvent* e)
{
    // Up and Down move the product list; the grid's selection stays until
    // the next search starts it at that product.
    if (o == w_Busca && m_digitacao->tecla(e, *this, [this](int passo) {
            if (!Query1->active()) return;
            passo > 0 ? Query1->next() : Query1->prior();
            if (!Query1->isEmpty()) w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
        }))
        return true;
    return QDialog::eventFilter(o, e);
}

// An empty grid (or a row without a code) chooses nothing.
int TConsultaMatMedCC::Numero() const
{
    const int linha = Grid->currentRow();
    if (linha < 0 || linha >= Grid->rowCount()) return 0;
    const QTableWidgetItem* item = Grid->item(linha, 1);
    return item ? item->text().toInt() : 0;
}

// Cancelling passes through here as well, since QDialog::reject calls done, so m_digitacao is told
// to stop on either way out.
void TConsultaMatMedCC::done(int r)
{
    m_digitacao->para();
    QDialog::done(r);
}
