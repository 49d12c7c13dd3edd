/*
 * Runs a modal product search on MATMED and leaves the chosen row in Query1, where CodigoMM reads
 * it after the dialog closes. Each showing goes through ativa, which links Query1 to the billing
 * database and opens a starting list. Typed text then reaches Busca through m_digitacao, and Busca
 * replaces the WHERE line and reopens the list. Sorting replaces only the ORDER BY line, so filter
 * and order change independently. The price is a calculated column, filled through CalcMatMed
 * while CheckBox1 is ticked.
 */
#include "lookups/ConsultaMatMed2.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>

#include "core/Arredonda.h"
#include "data/Arquivos.h"
#include "data/PrecoMatMed.h"
#include "data/U_SGBD.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaMatMed2.h"

namespace {
// Becomes null by itself when a parent window deletes the dialog, so the next call builds a new
// one instead of returning a dead pointer.
QPointer<TConsultaMatMed2> consultaMatMed2Instancia;
}

// The opener counts only when the dialog is created; later calls return the same dialog under its
// first parent.
TConsultaMatMed2* ConsultaMatMed2(QWidget* opener)
{
    if (!consultaMatMed2Instancia)
        consultaMatMed2Instancia = new TConsultaMatMed2(opener ? opener : QApplication::activeWindow());
    return consultaMatMed2Instancia;
}

// Gives 0 when Dados() is null, so a result of 0 does not prove that the price is zero.
double TConsultaMatMed2::CalcMatMed(int codigomm, const QDateTime& data)
{
    if (!Dados()) return 0;
    return core::Arredonda(PrecificacaoMatMed().PrecoMatMed(codigomm, data, false));
}

TConsultaMatMed2::TConsultaMatMed2(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaMatMed2>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaMatMed2"));
    w_Busca = m_ui->w_Busca;
    CheckBox1 = m_ui->CheckBox1;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    cbGenerico = m_ui->cbGenerico;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    TeclaInicial.clear();

    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setSql({QStringLiteral("SELECT FIRST 18 CODIGOMM, A_NOME, APRESENTA, A_LABO FROM MATMED"),
                    QStringLiteral("WHERE A_NOME >= 'A'  AND A_ATIVO <>  'N'"), QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});
    db::Field* preco = Query1->addCalculatedField(QStringLiteral("PRECO"), db::FieldType::Float);
    preco->displayLabel = QStringLiteral("Preço");
    preco->displayFormat = QStringLiteral("#,##0.00");
    // The price is worked out only while it is shown: two small reads a row.
    Query1->onCalcFields = [this](db::Query& q) {
        if (!CheckBox1->isChecked()) return;
        double valor = 0;
        // An Abort leaves this row at 0 and lets the list go on; other exceptions pass through.
        try {
            valor = CalcMatMed(q.fieldByName(QStringLiteral("CODIGOMM"))->asInteger(), QDateTime::currentDateTime());
        } catch (const db::Abort&) {
        }
        q.fieldByName(QStringLiteral("PRECO"))->setValue(valor);
    };
    m_fonte = new db::DataSource(Query1, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    // PRECO must stay fifth: setColumnHidden addresses it as column 4.
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 330},
                         ui::GridColumn{QStringLiteral("CODIGOMM"), QStringLiteral("Codigo"), 70},
                         ui::GridColumn{QStringLiteral("APRESENTA"), QStringLiteral("Apresentação"), 140},
                         ui::GridColumn{QStringLiteral("A_LABO"), QStringLiteral("Laboratório"), 140},
                         ui::GridColumn{QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false}});
    if (TDados* d = Dados()) {
        if (d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    }

    m_digitacao = new busca::Digitacao(this, 75, false, [this] { return w_Busca->text(); }, [this] { Busca(); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    // The result is 1 even on an empty list; CodigoMM then returns 0, which the caller has to
    // check.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([&] { ordena(coluna); }); });
    // The reopening makes onCalcFields run again, as rows read while the box was unticked have no
    // price.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool mostra) {
        DBGrid1->setColumnHidden(4, !mostra);
        ui::runGuarded([this] { reabre(); });
    });
    w_Busca->installEventFilter(this);
}

// m_fonte is a child object, deleted only after this class's own part is gone; cutting its
// connections first keeps late signals from reaching it.
TConsultaMatMed2::~TConsultaMatMed2() { m_fonte->disconnect(this); }

int TConsultaMatMed2::ShowMatMed() { return exec(); }

// The leading " and" means this can only be appended to a WHERE that already has a condition.
QString TConsultaMatMed2::generico() const { return cbGenerico->isChecked() ? QStringLiteral(" and generico = 'S'") : QString(); }

void TConsultaMatMed2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { ativa(); });
    // Queued so that it runs after the show and focus handling; a selected first letter would be
    // replaced by the next key.
    QMetaObject::invokeMethod(this, [this] { w_Busca->end(false); }, Qt::QueuedConnection);
}

void TConsultaMatMed2::ativa()
{
    m_digitacao->inicia();
    w_Busca->setFocus();
    // An opening without a letter starts from an empty search.
    w_Busca->setText(TeclaInicial);
    w_Busca->end(false);
    TSGBD* s = SGBD();
    Query1->close();
    Query1->setDatabase(s ? s->Fatura : nullptr);
    Query1->setTransaction(s ? s->TransFatura : nullptr);
    // A text that starts with "%" waits for its search with an empty list.
    const bool contem = busca::semBrancosAoFim(w_Busca->text()).startsWith(u'%');
    // With "%SORO" typed, LIKE 'A' has no wildcard and matches only a name that is exactly A. Rows
    // with NULL in A_ATIVO or A_CODAMB fail the <> tests and stay out.
    Query1->setSqlLine(1, (contem ? QStringLiteral("WHERE A_NOME like 'A' AND A_ATIVO <> 'N' AND A_CODAMB <> '99999999'")
                                  : QStringLiteral("WHERE A_NOME >= 'A' AND A_ATIVO <> 'N' AND A_CODAMB <> '99999999'")) +
                              generico());
    // This WHERE has no BUSCA parameter, so one left by an earlier search is dropped.
    Query1->clearParams();
    DBGrid1->setColumnHidden(4, !CheckBox1->isChecked());
    reabre();
}

void TConsultaMatMed2::reabre() { busca::reabre(*Query1, *m_fonte); }

void TConsultaMatMed2::Busca()
{
    m_digitacao->feita();
    busca::Padrao p = busca::padrao(w_Busca->text(), w_BuscaParcial->isChecked());
    // Typing "dip" searches for "DIP", so names are expected in capitals.
    p.valor = p.valor.toUpper();
    try {
        Query1->setSqlLine(1, QStringLiteral("WHERE ") + busca::condicao(QStringLiteral("A_NOME"), p, 50) +
                                  QStringLiteral(" AND A_CODAMB <> '99999999' and a_ativo <> 'N'") + generico());
        Query1->clearParams();
        Query1->setParam(QStringLiteral("BUSCA"), p.valor);
        reabre();
    } catch (...) {
        ui::handleException(std::current_exception());
    }
    // Emitted after a failed search too, once the error has been handled.
    Q_EMIT buscaFeita();
}

// The price is not a column of the list: its title orders nothing.
void TConsultaMatMed2::ordena(int coluna)
{
    const QList<ui::GridColumn>& colunas = DBGrid1->dataModel()->effectiveColumns();
    if (coluna < 0 || coluna >= colunas.size() || colunas[coluna].fieldName == QLatin1String("PRECO")) return;
    // The ASC line stays, so a second click does not reverse the order. FIRST 18 applies after
    // sorting: ordering by CODIGOMM fetches the 18 lowest matching codes rather than rearranging
    // the rows on screen.
    Query1->setSqlLine(2, QStringLiteral("ORDER BY ") + colunas[coluna].fieldName);
    reabre();
}

void TConsultaMatMed2::moveLista(int passo)
{
    if (!Query1->active()) return;
    passo > 0 ? Query1->next() : Query1->prior();
    // A text such as "%SORO" is kept while moving, since a product name would overwrite the
    // pattern.
    if (busca::semBrancosAoFim(w_Busca->text()).startsWith(u'%') || Query1->isEmpty()) return;
    w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
}

bool TConsultaMatMed2::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca) {
        if (m_digitacao->tecla(e, *this, [this](int passo) { moveLista(passo); })) return true;
        if (e->type() == QEvent::MouseButtonDblClick) {
            w_Busca->clear();
            // Consuming the event keeps QLineEdit from also selecting a word.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

int TConsultaMatMed2::CodigoMM() const
{
    if (!Query1->active() || Query1->isEmpty()) return 0;
    return Query1->fieldByName(QStringLiteral("CODIGOMM"))->asInteger();
}

void TConsultaMatMed2::done(int r)
{
    // Halted before closing, so that a late search does not change the row CodigoMM is about to
    // read.
    m_digitacao->para();
    QDialog::done(r);
}
