/*
 * Runs one modal list dialog for several small stock tables, with a table of kinds supplying SQL,
 * columns and titles. Showing, searching, sorting and moving each read the kind again from Label3,
 * so the label must keep its key until the dialog closes. An opener builds Query1 and shows the
 * dialog; showing it rebuilds the query, and typing then swaps the WHERE line through Busca.
 * Query1 stays open on closing, which is how the caller can still read the chosen row's number.
 */
#include "lookups/ConsultaAlmoxa.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosMatMed.h"
#include "data/U_SGBD.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaAlmoxa.h"

namespace {
// Becomes null by itself when a parent window deletes the dialog, so the next call creates a new
// one instead of using a dead pointer.
QPointer<TConsultaAlmoxa> consultaAlmoxaInstancia;

struct AlmoxaColuna {
    const char* campo;
    const char* titulo;
    int largura;
};
}  // namespace

// One kind of list: its lines (at most 18 rows, by name), the search line
// with {V} for the typed text, the column put into the search by the arrow
// keys, the columns and captions of ShowModalParts and of its own entry
// point, and whether a title click orders it.
struct TConsultaAlmoxa::Tipo {
    const char* chave;
    const char* tituloParts;
    const char* tituloProprio;
    // Line positions matter: index 2 is the WHERE that Busca replaces, and for the kinds with
    // ordenaTitulo index 3 is the ORDER BY that ordena replaces. Other kinds may hold a condition
    // at index 3, as Grupo1 does with A_VINCULO, and it survives a search.
    QStringList linhas;
    // Takes the place of the whole WHERE line, so a condition sharing that line must be repeated
    // here, as LocalizaProd does with Stok.
    const char* busca;
    const char* campoNome;
    QList<AlmoxaColuna> colunasParts;
    QList<AlmoxaColuna> colunasProprias;
    bool ordenaTitulo = false;
};

// Exact, case-sensitive lookup: "CCUSTO" matches and "ccusto" gives null. The table is a function
// static, so the returned pointer stays valid for the rest of the run.
const TConsultaAlmoxa::Tipo* TConsultaAlmoxa::tipo(const QString& chave)
{
    static const QList<Tipo> tipos{
        {"SUBSTANCIAS", "Selecione uma Substância", "Selecione uma Substancia",
         {"SELECT FIRST 18 SUB_CODIX, SUB_DESC", "FROM SUBSTANCIAS", "WHERE SUB_DESC >='A'", "ORDER BY SUB_DESC", "ASC"},
         "WHERE SUB_DESC >= upper({V})", "SUB_DESC",
         {{"SUB_CODIX", "Codigo", 80}, {"SUB_DESC", "Nome da Substancia", 360}},
         {{"SUB_CODIX", "Codigo", 80}, {"SUB_DESC", "Nome do Principio Ativo", 360}}, true},
        {"Grupo", "Selecione uma Grupo", "Selecione uma Grupo",
         {"SELECT FIRST 18 A_GRUPO, A_NOME", "FROM GRUPO1", "WHERE A_NOME >='A'", "ORDER BY A_NOME", "ASC"},
         "WHERE A_NOME >= upper({V})", "A_NOME",
         {{"A_GRUPO", "Codigo", 80}, {"A_NOME", "Nome do Grupo", 360}},
         {{"A_GRUPO", "Codigo", 80}, {"A_NOME", "Nome do Grupo", 360}, {"", "", 40}}},
        {"Grupo1", "Selecione uma Grupo", "Selecione uma Sub-Grupo",
         {"SELECT FIRST 18 CODIGOANT, A_NOME", "FROM GRUPO2", "WHERE A_NOME >='A'", " AND A_VINCULO = :VINCULO", "ORDER BY A_NOME", "ASC"},
         "WHERE A_NOME >= upper({V})", "A_NOME",
         {{"CODIGOANT", "Codigo", 80}, {"A_NOME", "Nome do Sub-Grupo", 360}},
         {{"CODIGOANT", "Codigo", 80}, {"A_NOME", "Nome do Sub-Grupo", 360}, {"", "", 40}}},
        // Active cost centres: "N" is inactive, an empty flag is active.
        {"CCUSTO", "Selecione um Centro de Custo", "Selecione um Centro de Custo",
         {"SELECT FIRST 18 CCUSTO, A_NOME", "FROM CCUSTO", "WHERE A_NOME>='A' AND (ATIVO IS NULL OR ATIVO<>'N')", "ORDER BY A_NOME", "ASC"},
         "WHERE ((ATIVO IS NULL ) OR (ATIVO='S')) AND UPPER( A_NOME )>=UPPER({V})", "A_NOME",
         {{"CCUSTO", "Codigo", 80}, {"A_NOME", "Descrição", 360}},
         {{"CCUSTO", "Codigo", 80}, {"A_NOME", "Descrição", 360}}, true},
        {"MEDIDAS", "Selecione uma Medida", "Selecione uma Medida",
         {"SELECT FIRST 18 NOME, FATOR, UNIDADE", "FROM MEDIDAS", "WHERE NOME>='A'", "ORDER by NOME", "ASC"},
         "WHERE UPPER( NOME ) >= upper({V})", "NOME",
         {{"NOME", "Descrição", 300}, {"FATOR", "Fator", 80}, {"UNIDADE", "Cód.Medida", 90}},
         {{"NOME", "Descrição", 300}, {"FATOR", "Fator", 80}, {"UNIDADE", "Cod.Medida", 90}}},
        {"LocalizaProd", "Selecione a Localização do Produto", "Selecione a Localização do Produto",
         {"SELECT FIRST 18 SEQUENCIA, RESUMO, DESCRICAO ", "FROM LOCALIZAPROD", "WHERE RESUMO >= 'A' AND Stok =:STOK", "ORDER BY RESUMO", "ASC"},
         "WHERE UPPER( Resumo ) >= upper({V}) AND Stok =:STOK", "RESUMO",
         {{"SEQUENCIA", "Codigo", 80}, {"RESUMO", "Resumo", 160}, {"DESCRICAO", "Descrição", 300}},
         {{"SEQUENCIA", "Codigo", 80}, {"RESUMO", "Resumo", 160}, {"DESCRICAO", "Descrição", 300}}},
        {"ProdutoPadrao", "", "Selecione uma Produto Padrão",
         {"SELECT FIRST 18 a.NUMERO, a.A_NOME", "FROM PRODUTOS a", "WHERE a.A_NOME >= 'A'", "AND (a.ATIVO = 'S') AND (a.PADRAO = 'S')",
          "ORDER BY a.A_NOME", "ASC"},
         "WHERE UPPER( a.A_NOME ) >= upper({V})", "A_NOME",
         {},
         {{"NUMERO", "Codigo", 80}, {"A_NOME", "Produto Padronizado", 400}}},
    };
    for (const Tipo& t : tipos)
        if (chave == QLatin1String(t.chave)) return &t;
    return nullptr;
}

TConsultaAlmoxa* ConsultaAlmoxa(QWidget* opener)
{
    if (!consultaAlmoxaInstancia) consultaAlmoxaInstancia = new TConsultaAlmoxa(opener ? opener : QApplication::activeWindow());
    return consultaAlmoxaInstancia;
}

TConsultaAlmoxa::TConsultaAlmoxa(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaAlmoxa>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaAlmoxa"));
    Label3 = m_ui->Label3;
    NumEstoque = m_ui->NumEstoque;
    w_Busca = m_ui->w_Busca;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;

    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    m_fonte = new db::DataSource(Query1, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    if (TDados* d = Dados()) {
        if (d->CorTitulo.isValid()) {
            QPalette p = m_ui->PanelTopo->palette();
            p.setColor(QPalette::Window, d->CorTitulo);
            // Its captions and boxes read on the title colour.
            p.setColor(QPalette::WindowText, Qt::white);
            m_ui->PanelTopo->setPalette(p);
        }
        if (d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    }

    // Has to exist before the textChanged connection and the event filter below, which both use
    // it.
    m_digitacao = new busca::Digitacao(this, 75, false, [this] { return w_Busca->text(); }, [this] { Busca(); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([&] { ordena(coluna); }); });
    w_Busca->installEventFilter(this);
}

// Child objects are deleted by the QObject destructor, after this class's own part is gone, so the
// data source's signals to the dialog are cut first.
TConsultaAlmoxa::~TConsultaAlmoxa() { m_fonte->disconnect(this); }

// Reads the current row of Query1, also after the dialog has closed. A closed or empty query and a
// missing field give 0, the same as a stored zero.
int TConsultaAlmoxa::inteiro(const char* campo) const
{
    if (!Query1->active() || Query1->isEmpty()) return 0;
    db::Field* f = Query1->findField(QLatin1String(campo));
    return f ? f->asInteger() : 0;
}

// The kind's list as it opens: its lines, the sub-group's group (the row on
// which the shared group list stands) and the location's stock.
void TConsultaAlmoxa::monta(const Tipo& t)
{
    TSGBD* s = SGBD();
    // Setting the kind's lines again also undoes the WHERE and ORDER BY left by an earlier search
    // or title click. The query stays closed here; the callers open it.
    Query1->close();
    Query1->setDatabase(s ? s->Almoxa : nullptr);
    Query1->setTransaction(s ? s->TransAlmoxa : nullptr);
    Query1->setSql(t.linhas);
    Query1->clearParams();
    if (QLatin1String(t.chave) == QLatin1String("Grupo1")) {
        db::Query* grupos = Dados() && DadosMatMed() ? DadosMatMed()->Grupo1 : nullptr;
        // Without a current group the sub-group list is bound to 0 rather than left without a
        // value.
        Query1->setParam(QStringLiteral("VINCULO"), grupos && grupos->active() && !grupos->isEmpty() ? regra::inteiro(grupos, "A_GRUPO") : 0);
    }
    if (QLatin1String(t.chave) == QLatin1String("LocalizaProd")) Query1->setParam(QStringLiteral("STOK"), NumEstoque->text().trimmed());
}

void TConsultaAlmoxa::colunas(const Tipo& t, bool proprio)
{
    QList<ui::GridColumn> c;
    for (const AlmoxaColuna& a : proprio ? t.colunasProprias : t.colunasParts)
        c.append({QLatin1String(a.campo), QString::fromUtf8(a.titulo), a.largura});
    DBGrid1->setColumns(c);
    setWindowTitle(QString::fromUtf8(proprio ? t.tituloProprio : t.tituloParts));
}

int TConsultaAlmoxa::ShowModalParts()
{
    const Tipo* t = tipo(Label3->text());
    ui::runGuarded([&] {
        // Standard products have no list of their own here.
        if (!t || t->colunasParts.isEmpty()) {
            DBGrid1->setColumns({ui::GridColumn{QString(), QString(), 120}});
            return;
        }
        monta(*t);
        colunas(*t, false);
        Query1->open();
    });
    return exec();
}

// Label3 must already hold the same key. With another one the grid gets a single untitled column,
// and the dialog is shown all the same. The keys passed by the Show methods below are in the
// table, which is why t is not tested before use.
int TConsultaAlmoxa::mostraProprio(const char* chave)
{
    const Tipo* t = tipo(QLatin1String(chave));
    ui::runGuarded([&] {
        if (Label3->text() != QLatin1String(chave)) {
            DBGrid1->setColumns({ui::GridColumn{QString(), QString(), 120}});
            return;
        }
        monta(*t);
        colunas(*t, true);
        Query1->open();
    });
    return exec();
}

int TConsultaAlmoxa::ShowSUBSTANCIAS() { return mostraProprio("SUBSTANCIAS"); }
int TConsultaAlmoxa::ShowGrupo() { return mostraProprio("Grupo"); }
int TConsultaAlmoxa::ShowGrupo1() { return mostraProprio("Grupo1"); }
int TConsultaAlmoxa::ShowCCusto() { return mostraProprio("CCUSTO"); }
int TConsultaAlmoxa::ShowMedidas() { return mostraProprio("MEDIDAS"); }
int TConsultaAlmoxa::ShowLocalizaProd() { return mostraProprio("LocalizaProd"); }
int TConsultaAlmoxa::ShowProdPadrao() { return mostraProprio("ProdutoPadrao"); }

void TConsultaAlmoxa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { ativa(); });
    // Queued to run once control returns to the event loop; the cursor then stands at the end with
    // nothing selected, so typing adds to the initial text instead of replacing it.
    QMetaObject::invokeMethod(this, [this] { w_Busca->end(false); }, Qt::QueuedConnection);
}

void TConsultaAlmoxa::ativa()
{
    m_digitacao->inicia();
    w_Busca->setText(texto);
    w_Busca->end(false);
    // Serves one showing: the next starts with an empty box unless the caller sets texto again.
    texto.clear();
    w_Busca->setFocus();
    const Tipo* t = tipo(Label3->text());
    if (!t) return;
    // The list opens with its own WHERE, from 'A' on; the initial text affects the rows only when
    // Busca runs.
    monta(*t);
    reabre();
}

void TConsultaAlmoxa::reabre() { busca::reabre(*Query1, *m_fonte); }

// A search always lists from the first name at or after the typed text.
void TConsultaAlmoxa::Busca()
{
    m_digitacao->feita();
    const Tipo* t = tipo(Label3->text());
    if (!t) return;
    try {
        Query1->setSqlLine(2, QString::fromUtf8(t->busca).replace(QLatin1String("{V}"), QLatin1String("CAST(:BUSCA AS VARCHAR(200))")));
        Query1->setParam(QStringLiteral("BUSCA"), busca::semBrancosAoFim(w_Busca->text()));
        reabre();
    } catch (...) {
        ui::handleException(std::current_exception());
    }
    // Sent after a failed search too, once the error has been handled, but not for an unknown
    // kind, which returns above.
    Q_EMIT buscaFeita();
}

// For kinds without ordenaTitulo a click just reopens the list as it stands. FIRST 18 applies
// after sorting, so ordering substances by SUB_CODIX can bring in different rows: the 18 lowest
// codes that pass the WHERE line. The order lasts through searches until monta runs again.
void TConsultaAlmoxa::ordena(int coluna)
{
    const Tipo* t = tipo(Label3->text());
    const QList<ui::GridColumn>& c = DBGrid1->dataModel()->effectiveColumns();
    if (t && t->ordenaTitulo && coluna >= 0 && coluna < c.size() && !c[coluna].fieldName.isEmpty())
        Query1->setSqlLine(3, QStringLiteral("ORDER BY ") + c[coluna].fieldName);
    if (Query1->database()) reabre();
}

void TConsultaAlmoxa::moveLista(int passo)
{
    const Tipo* t = tipo(Label3->text());
    if (!t || !Query1->active()) return;
    passo > 0 ? Query1->next() : Query1->prior();
    if (Query1->isEmpty()) return;
    // Changing the text fires textChanged, so a move reaches Digitacao in the same way as typing.
    if (db::Field* f = Query1->findField(QLatin1String(t->campoNome))) w_Busca->setText(f->asString());
}

bool TConsultaAlmoxa::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && m_digitacao->tecla(e, *this, [this](int passo) { moveLista(passo); })) return true;
    return QDialog::eventFilter(o, e);
}

void TConsultaAlmoxa::done(int r)
{
    // Typing is stopped before the dialog closes, so that no delayed search changes the row the
    // caller is about to read.
    m_digitacao->para();
    QDialog::done(r);
}
