/*
 * Searches the CONVENIO table in a modal dialog: the typed text becomes a condition on one line of
 * a long-lived query, and the grid paints its rows with logo, codes and situation. A keystroke
 * only marks a search as pending; Timer1 starts it through tique() and Busca() once typing pauses.
 * Showing the dialog runs prepara(), which forgets the earlier choice and reloads the list.
 * done(1) copies the chosen code, so CodigoConv() can still return it after closing the query.
 */
#include "lookups/ConsultaConvenio.h"

#include <algorithm>

#include <QtCore/QByteArray>
#include <QtWidgets/QStyle>
#include <QtGui/QPalette>
#include <QtGui/QFont>
#include <QtGui/QColor>
#include <QtCore/QSignalBlocker>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolButton>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/Like.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaConvenio.h"

namespace {

QPointer<TConsultaConvenio> convInstancia;

// With the 75 ms interval of Timer1, a search starts on the eleventh tick after the last key,
// roughly 750 to 825 ms later.
constexpr int kConvTiques = 10;
// Starts with AND because it is appended to a line that already holds a WHERE. A null situation
// counts as active.
const char* const kConvAtivos = " AND ((LIBERADO='N') OR (LIBERADO IS NULL))";

}  // namespace

TConsultaConvenio* ConsultaConvenio()
{
    if (!convInstancia) convInstancia = new TConsultaConvenio;
    return convInstancia;
}

// Makes either a LIKE for text found anywhere in the name or a >= that starts the alphabetical
// list at the typed text. BETA without the partial box lists BETA and the names after it; %BETA,
// or BETA with the box ticked, lists the names that contain BETA. The text travels in busca as a
// parameter and does not enter linha.
TConsultaConvenio::Condicao TConsultaConvenio::montaCondicao(const QString& texto, bool parcial, bool soAtivos)
{
    Condicao c;
    const QString t = texto.trimmed();
    QString semFim = texto;
    while (semFim.endsWith(QLatin1Char(' '))) semFim.chop(1);
    const QString ativos = soAtivos ? QLatin1String(kConvAtivos) : QString();
    if (parcial) {
        // The first blank stands for anything between two words; the
        // user's own % and _ are literal.
        QString p = db::escapeLike(t);
        // The text is already escaped, so the % put in here stays a wildcard. Only the first blank
        // changes: A B C gives %A%B C%.
        const qsizetype i = p.indexOf(QLatin1Char(' '));
        if (i >= 0) p.replace(i, 1, QStringLiteral("%"));
        c.linha = QStringLiteral("WHERE UPPER(A_NOME) LIKE :BUSCA ESCAPE '\\'") + ativos;
        c.busca = QStringLiteral("%") + p + QStringLiteral("%");
    } else if (semFim.startsWith(QLatin1Char('%'))) {
        c.linha = QStringLiteral("WHERE UPPER(A_NOME) LIKE :BUSCA ESCAPE '\\'") + ativos;
        c.busca = QStringLiteral("%") + db::escapeLike(t.mid(1)) + QStringLiteral("%");
    } else {
        c.linha = QStringLiteral("WHERE UPPER(A_NOME) >= :BUSCA") + ativos;
        c.busca = t;
    }
    return c;
}

TConsultaConvenio::TConsultaConvenio(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaConvenio>())
{
    m_ui->setupUi(this);
    w_Busca = m_ui->w_Busca;
    SpeedButton2 = m_ui->SpeedButton2;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    w_Ativos = m_ui->w_Ativos;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    ui::paintEditField(w_Busca);
    w_Busca->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    TeclaInicial.clear();

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Query1->setSql(QStringList{QStringLiteral("SELECT CONVENIO, A_NOME, LIBERADO, ANS, LOGOMARCA FROM CONVENIO"), QStringLiteral("WHERE (1=1)"),
                               QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});
    DataSource = new db::DataSource(Query1, this);
    DBGrid1->setDataSource(DataSource);
    // The name over its codes and its situation: the grid composes the
    // lines, so that the column and the rows are as wide and tall as they
    // need; a blocked insurer reads in red, a cancelled one in purple.
    DBGrid1->setColumns({{QStringLiteral("LIBERADO"), QStringLiteral("Logo"), 74},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome do Convênio"), 551, true, {}, {}, [this](int row) {
                              const QString lib = DBGrid1->valueAt(row, QStringLiteral("LIBERADO")).toString();
                              return QStringList{DBGrid1->valueAt(row, QStringLiteral("A_NOME")).toString(),
                                                 QStringLiteral("Codigo:") + DBGrid1->valueAt(row, QStringLiteral("CONVENIO")).toString() +
                                                     QStringLiteral("  / Codigo ANS:") + DBGrid1->valueAt(row, QStringLiteral("ANS")).toString(),
                                                 // An insurer without a situation is active, as the list of the active ones takes it.
                                                 lib == QLatin1String("B")   ? QStringLiteral("Situação: BLOQUEADO TEMPORARIAMENTE")
                                                 : lib == QLatin1String("C") ? QStringLiteral("Situação: NÃO TEM MAIS VINCULO (CANCELADO)")
                                                                             : QStringLiteral("Situação: NORMAL")};
                          }}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (Dados()) {
        DBGrid1->setOddRowColor(Dados()->CorDBGrid);
        DBGrid1->setTitleColor(Dados()->CorDBGridTit);
        ui::paintTitle(m_ui->PanelTopo, Dados()->CorTitulo);
    }
    DBGrid1->rowTextColor = [this](int row) {
        const QString lib = DBGrid1->valueAt(row, QStringLiteral("LIBERADO")).toString();
        return lib == QLatin1String("B") ? QColor(Qt::red) : lib == QLatin1String("C") ? QColor(128, 0, 128) : QColor();
    };
    alturas();
    // The logo, when the insurer has one.
    DBGrid1->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opt, int row, db::Field* f) {
        if (!f || f->fieldName() != QLatin1String("LIBERADO")) return false;
        const QByteArray logo = DBGrid1->valueAt(row, QStringLiteral("LOGOMARCA")).toByteArray();
        QImage img;
        // Missing bytes and bytes that QImage cannot read end the same way, with the situation's
        // letter drawn instead of a logo.
        if (logo.isEmpty() || !img.loadFromData(logo)) {
            const bool sel = opt.state & QStyle::State_Selected;
            p->fillRect(opt.rect, sel ? opt.palette.highlight().color() : (row % 2 == 0 && Dados()) ? Dados()->CorDBGrid : QColor(Qt::white));
            p->setPen(Qt::white);
            p->drawText(opt.rect, Qt::AlignCenter, DBGrid1->valueAt(row, QStringLiteral("LIBERADO")).toString());
            return true;
        }
        p->drawImage(opt.rect, img);
        return true;
    };

    Timer1 = new QTimer(this);
    Timer1->setInterval(75);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { tique(); }); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) return;
        m_tiques = 0;
        m_pendente = true;
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        const QSignalBlocker b(w_Busca);
        w_Busca->clear();
        w_Busca->setFocus();
    });
    connect(w_Ativos, &QCheckBox::clicked, this, [this] {
        ui::runGuarded([this] {
            listaInicial();
            const QSignalBlocker b(w_Busca);
            w_Busca->clear();
        });
    });
    // Moving through the grid copies the row's name into the search field, which schedules a
    // search, so after the pause the list begins at that name. Setting the same text again emits
    // no textChanged, which stops the cycle. With the partial box ticked, the copy would narrow
    // the list, so it is skipped.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] {
        if (w_BuscaParcial->isChecked() || !DBGrid1->hasFocus() || !Query1->active() || Query1->isEmpty()) return;
        w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
    });
}

// Cuts the recordChanged handler first, because it reads Query1 and must not run while that is
// being deleted. Deleting Query1 also removes it from the dialog's children, so Qt does not delete
// it twice.
TConsultaConvenio::~TConsultaConvenio()
{
    disconnect(DataSource, nullptr, this, nullptr);
    delete Query1;
}

void TConsultaConvenio::alturas()
{
    // The three lines of an insurer whole, in the workstation's font.
    DBGrid1->verticalHeader()->setDefaultSectionSize(std::max(48, DBGrid1->linesRowHeight(3)));
    DBGrid1->horizontalHeader()->setFixedHeight(20);
}

// Loads the list without a typed text. Its condition has no :BUSCA, so the old parameter is
// cleared; and as its line differs from those of montaCondicao(), the next Busca() reads again.
// Null names and names sorting before A stay out.
void TConsultaConvenio::listaInicial()
{
    Query1->close();
    Query1->clearParams();
    Query1->setSqlLine(1, QStringLiteral("WHERE A_NOME>='A'") + (w_Ativos->isChecked() ? QLatin1String(kConvAtivos) : QString()));
    Query1->open();
    m_busca.clear();
    alturas();
}

void TConsultaConvenio::prepara()
{
    m_escolhido = false;
    m_codigo.clear();
    {
        const QSignalBlocker b(w_Busca);
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    }
    listaInicial();
    m_tiques = 0;
    m_pendente = false;
}

int TConsultaConvenio::Show()
{
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    return exec();
}

// exec() raises showEvent() here as well, so prepara() runs and the list is read again.
int TConsultaConvenio::ShowModalParts() { return exec(); }

void TConsultaConvenio::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { prepara(); });
    w_Busca->setFocus();
    Timer1->start();
}

void TConsultaConvenio::done(int r)
{
    Timer1->stop();
    TeclaInicial.clear();
    if (r == 1) {
        // Accepting an empty list still closes the dialog with 1 but keeps no code, and
        // CodigoConv() then returns 0.
        m_escolhido = Query1->active() && !Query1->isEmpty();
        m_codigo = m_escolhido ? Query1->fieldByName(QStringLiteral("CONVENIO"))->value() : QVariant();
    }
    QDialog::done(r);
}

// Prefers the code kept by done(1); when no choice was recorded, it takes the row the list stands
// on before closing it.
int TConsultaConvenio::CodigoConv()
{
    if (Query1->active() && !Query1->isEmpty() && !m_escolhido) m_codigo = Query1->fieldByName(QStringLiteral("CONVENIO"))->value();
    Query1->close();
    const int codigo = m_codigo.isValid() ? m_codigo.toInt() : 0;
    return codigo;
}

void TConsultaConvenio::Busca()
{
    const Condicao c = montaCondicao(w_Busca->text(), w_BuscaParcial->isChecked(), w_Ativos->isChecked());
    // The same search again reads nothing.
    if (Query1->active() && c.linha == Query1->sql().value(1) && c.busca == m_busca) return;
    // Keeps the grid from painting the closed query between two lists. Success and exception must
    // both turn updates on again, or the grid would stay frozen.
    DBGrid1->setUpdatesEnabled(false);
    Query1->close();
    Query1->clearParams();
    Query1->setSqlLine(1, c.linha);
    Query1->setParam(QStringLiteral("BUSCA"), c.busca);
    m_busca = c.busca;
    // Cleared before the opening, so a search that fails is not tried again at each tick.
    m_tiques = 0;
    m_pendente = false;
    try {
        Query1->open();
    } catch (...) {
        DBGrid1->setUpdatesEnabled(true);
        throw;
    }
    DBGrid1->setUpdatesEnabled(true);
    alturas();
    Q_EMIT buscaFeita();
}

void TConsultaConvenio::tique()
{
    ++m_tiques;
    if (m_tiques > kConvTiques && m_pendente && !w_Busca->text().trimmed().isEmpty()) Busca();
}

// Lets Up go above the first row. A list that starts at the typed text holds nothing earlier, so a
// separate descending query finds the nearest smaller name. With ALFA, BETA and GAMA stored and
// BETA in the field, ALFA replaces it, and that change schedules the search that moves the list.
void TConsultaConvenio::nomeAnterior()
{
    db::Query tabQ(SGBD()->Fatura, SGBD()->TransFatura);
    tabQ.setSql(QStringList{QStringLiteral("SELECT FIRST 1 A_NOME FROM CONVENIO"),
                            QStringLiteral("WHERE A_NOME < :BUSCA") + (w_Ativos->isChecked() ? QLatin1String(kConvAtivos) : QString()),
                            QStringLiteral("ORDER BY A_NOME DESC ")});
    tabQ.setParam(QStringLiteral("BUSCA"), w_Busca->text());
    tabQ.open();
    if (!tabQ.isEmpty()) w_Busca->setText(tabQ.fieldByName(QStringLiteral("A_NOME"))->asString());
}

bool TConsultaConvenio::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == w_Busca && k->key() == Qt::Key_Escape) {
            done(2);
            return true;
        }
        if (o == w_Busca && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            m_tiques = 0;
            m_pendente = true;
        }
        // A grid without a current row reports -1 and is treated like the first row. The key is
        // consumed, so the grid does not handle it too.
        if (o == DBGrid1 && k->key() == Qt::Key_Up && DBGrid1->currentIndex().row() <= 0) {
            ui::runGuarded([this] { nomeAnterior(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
