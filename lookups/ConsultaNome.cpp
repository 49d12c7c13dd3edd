/*
 * Drives a modal name picker whose SQL, columns and key field come from a Definicao, while the
 * subclass supplies the database and what happens on activation. Typing or Up/Down changes the
 * search text, which restarts a tick count; after the pause Busca swaps in the search condition
 * and reopens the list. The query has no database of its own, so ligaBanco comes before each open.
 * On a choice, done stores the key, and chave hands it out afterwards.
 */
#include "lookups/ConsultaNome.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>

#include "data/Arquivos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaNome.h"

namespace {
// 75 ms ticks; the search runs after more than 10 quiet ticks.
constexpr int kConsultaNomeIntervalo = 75;
constexpr int kConsultaNomeTiques = 10;
// Positions in Definicao::linhas, which must keep one SQL clause per entry for setSqlLine to
// replace the right one.
constexpr int kConsultaNomeLinhaCondicao = 2;
constexpr int kConsultaNomeLinhaOrdem = 3;

// Trims the end only: "  AB C  " becomes "  AB C", as blanks in front are part of the name
// searched.
QString consultaNomeSemBrancosAoFim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}
}  // namespace

TConsultaNome::TConsultaNome(const Definicao& def, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaNome>()), m_def(def)
{
    m_ui->setupUi(this);
    PanelTopo = m_ui->PanelTopo;
    w_Busca = m_ui->w_Busca;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    Label3 = m_ui->Label3;
    NumEstoque = m_ui->NumEstoque;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kConsultaNomeIntervalo);
    // Made without a database: ligaBanco is pure virtual and cannot be called from this
    // constructor, so the binding waits until the list is opened.
    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setSql(m_def.linhas);
    DataSource = new db::DataSource(Query1, this);
    DataSource->autoEdit = false;
    DBGrid1->setDataSource(DataSource);
    QList<ui::GridColumn> colunas;
    // The grid columns follow the order of m_def.colunas, which lets ordena use the clicked
    // section as an index into it.
    for (const auto& [campo, titulo] : m_def.colunas) colunas.append(ui::GridColumn{campo, titulo, 0});
    DBGrid1->setColumns(colunas);

    ui::paintEditField(w_Busca);
    if (TDados* d = Dados()) {
        if (d->CorTitulo.isValid()) {
            QPalette pt = PanelTopo->palette();
            pt.setColor(QPalette::Window, d->CorTitulo);
            PanelTopo->setPalette(pt);
            QPalette pl = m_ui->Label1->palette();
            pl.setColor(QPalette::WindowText, Qt::white);
            m_ui->Label1->setPalette(pl);
        }
        if (d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    }

    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Escolheu); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Abandonou); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(Escolheu); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([&] { ordena(coluna); }); });
    w_Busca->installEventFilter(this);
}

TConsultaNome::~TConsultaNome() = default;

// Keeps whatever condition and order were set last; it is there for the subclasses' ativaLista.
void TConsultaNome::reabre()
{
    Query1->close();
    ligaBanco();
    Query1->open();
}

void TConsultaNome::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Forgets the key of the previous opening, which chave would otherwise prefer to the current
    // row.
    m_escolhida.clear();
    m_tiques = 0;
    // Reset before the text is set below, so that a preset Texto marks itself as pending again
    // through textChanged.
    m_pendente = false;
    Timer1->start();
    if (!Texto.isEmpty()) {
        w_Busca->setText(Texto);   // a preset text is searched after the pause
        Texto.clear();
    } else {
        // Clearing with signals blocked leaves no search pending for an empty field.
        const QSignalBlocker mudo(w_Busca);
        w_Busca->clear();
    }
    w_Busca->setFocus();
    ui::runGuarded([this] { ativaLista(); });
}

void TConsultaNome::tique()
{
    ++m_tiques;
    // Runs on the 11th tick after the last change, about 825 ms. Text of blanks alone is not
    // searched here, though calling Busca directly does search it.
    if (m_tiques > kConsultaNomeTiques && m_pendente && !w_Busca->text().trimmed().isEmpty()) Busca();
}

void TConsultaNome::Busca()
{
    m_tiques = 0;
    m_pendente = false;
    // The controls are held while the query closes and reopens, so both ways out below have to
    // enable them again, and both emit buscaFeita.
    Query1->disableControls();
    try {
        Query1->close();
        ligaBanco();
        // The line containing :BUSCA goes in before the parameter is bound.
        Query1->setSqlLine(kConsultaNomeLinhaCondicao, m_def.condicaoBusca);
        Query1->setParam(QStringLiteral("BUSCA"), consultaNomeSemBrancosAoFim(w_Busca->text()));
        Query1->open();
    } catch (...) {
        Query1->enableControls();
        DataSource->emitLayoutChanged();
        ui::handleException(std::current_exception());
        Q_EMIT buscaFeita();
        return;
    }
    Query1->enableControls();
    DataSource->emitLayoutChanged();
    Q_EMIT buscaFeita();
}

// Replaces just the order line, so the current condition and the direction line stay: a click on
// column 1 orders by the field of the second pair in colunas.
void TConsultaNome::ordena(int coluna)
{
    if (coluna < 0 || coluna >= m_def.colunas.size()) return;
    Query1->close();
    // The column name comes from the definition, never from typing.
    Query1->setSqlLine(kConsultaNomeLinhaOrdem, QStringLiteral("ORDER BY ") + m_def.colunas[coluna].first);
    ligaBanco();
    Query1->open();
}

// Setting the text fires textChanged, so after the pause the list reopens from the name reached.
void TConsultaNome::moveLista(int passo)
{
    if (!Query1->active()) return;
    passo > 0 ? Query1->next() : Query1->prior();
    if (Query1->isEmpty()) return;
    w_Busca->setText(Query1->fieldByName(m_def.campoNome)->asString());
}

bool TConsultaNome::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            const int passo = k->key() == Qt::Key_Down ? 1 : -1;
            ui::runGuarded([&] { moveLista(passo); });
            // Swallowed, so the edit does not act on the arrow as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Without a stored key it falls back to the current row, even after a cancel, so a caller has to
// check the result first.
int TConsultaNome::chave() const
{
    if (m_escolhida.isValid()) return m_escolhida.toInt();
    if (!Query1->active() || Query1->isEmpty()) return 0;
    return Query1->fieldByName(m_def.campoChave)->asInteger();
}

void TConsultaNome::done(int r)
{
    Timer1->stop();
    m_escolhida.clear();
    // The key is taken at the moment of choice, so later moves or reopenings of the list do not
    // alter it. With no current record nothing is stored and chave gives 0.
    if (r == Escolheu && Query1->active() && !Query1->isEmpty())
        m_escolhida = Query1->fieldByName(m_def.campoChave)->value();
    QDialog::done(r);
}
