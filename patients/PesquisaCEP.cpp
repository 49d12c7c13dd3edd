/*
 * Turns the typed texts into one query on the CEP table and shows its rows in a grid. A change
 * goes through mudou(), which resets a tick counter and marks a search as due; tique() counts
 * timer ticks and calls Busca() once the texts have rested long enough. Busca() clears the mark,
 * rewrites the last three lines of qPesquisa's SQL and reopens it. Choosing a state refills the
 * towns but starts no search. showEvent() starts the timer and done() stops it, while qPesquisa
 * stays open so that the chosen row can still be read after closing.
 */
#include "patients/PesquisaCEP.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>
#include <initializer_list>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "lookups/ListasEndereco.h"
#include "platform/db/Like.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_PesquisaCEP.h"

namespace {

// 75 ms ticks; the search runs after more than 10 quiet ticks.
constexpr int kPesquisaCEPIntervalo = 75;
// The counter has to pass this value, so the search starts on the 11th tick after the last change:
// between about 750 and 825 ms, as the first tick may come right after the key.
constexpr int kPesquisaCEPTiques = 10;

// A LIKE pattern holding the text anywhere; the user's % and _ are literal.
QString pesquisaCEPContem(const QString& texto)
{
    return QStringLiteral("%") + db::escapeLike(texto.trimmed().toUpper()) + QStringLiteral("%");
}

}  // namespace

TPesquisaCEP::TPesquisaCEP(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TPesquisaCEP>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PesquisaCEP"));
    ComboBox1 = m_ui->ComboBox1;
    ComboBox2 = m_ui->ComboBox2;
    w_Endereco = m_ui->w_Endereco;
    w_Bairro = m_ui->w_Bairro;
    SpeedButton1 = m_ui->SpeedButton1;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    w_Endereco->setValidator(new ui::UpperCaseValidator(w_Endereco));
    w_Bairro->setValidator(new ui::UpperCaseValidator(w_Bairro));

    Tempo = new QTimer(this);
    Tempo->setObjectName(QStringLiteral("Tempo"));
    Tempo->setInterval(kPesquisaCEPIntervalo);
    UF = new db::Query(this);
    UF->setSql({QStringLiteral("SELECT a.UFE_SG, a.UFE_NO"), QStringLiteral("FROM LOG_FAIXA_UF a"),
                QStringLiteral("ORDER BY a.UFE_SG")});
    Cidade = new db::Query(this);
    Cidade->setSql({QStringLiteral("SELECT a.LOC_NO FROM LOG_LOCALIDADE a"), QStringLiteral("WHERE a.UFE_SG =:UFE_SG"),
                    QStringLiteral("ORDER BY LOC_NO")});
    qPesquisa = new db::Query(this);
    qPesquisa->setObjectName(QStringLiteral("qPesquisa"));
    qPesquisa->setSql({QStringLiteral("SELECT UFE_SG AS UF, LOG_NO AS Logradouro, BAI_NO AS Bairro, LOC_NO Cidade, CEP"),
                       QStringLiteral("FROM CEP"), QStringLiteral("WHERE (1=1)"), QString(), QString()});
    // The three queries must exist by now, since setBanco() hands the database to them. With no
    // SGBD() they stay without one until setBanco() is called from outside.
    if (TSGBD* s = SGBD()) setBanco(s->CEP, s->TransCEP);
    DataSource = new db::DataSource(qPesquisa, this);
    DataSource->autoEdit = false;
    DBGrid1->setDataSource(DataSource);
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("UF"), QStringLiteral("UF"), 32},
                         ui::GridColumn{QStringLiteral("LOGRADOURO"), QStringLiteral("Logradouro"), 230},
                         ui::GridColumn{QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 110},
                         ui::GridColumn{QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 110},
                         ui::GridColumn{QStringLiteral("CEP"), QStringLiteral("CEP"), 94}});
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);

    connect(Tempo, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
    connect(w_Endereco, &QLineEdit::textChanged, this, [this] { mudou(); });
    connect(w_Bairro, &QLineEdit::textChanged, this, [this] { mudou(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { Busca(true); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Rejected); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(Accepted); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, ui::guarded([this] { preencheCidades(); }));
    w_Endereco->installEventFilter(this);
    w_Bairro->installEventFilter(this);
}

TPesquisaCEP::~TPesquisaCEP() = default;

void TPesquisaCEP::setBanco(db::Database* banco, db::Transaction* transacao)
{
    m_banco = banco;
    m_transacao = transacao;
    for (db::Query* q : {UF, Cidade, qPesquisa}) {
        if (!q) continue;
        q->close();
        q->setDatabase(banco);
        q->setTransaction(transacao);
    }
}

void TPesquisaCEP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    w_Tempo = 0;
    w_Stado = false;
    // Without a postal-code base there is nothing to search: only the way out is left.
    if (!listasendereco::temBancoCEP(qPesquisa)) {
        for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, BitBtn1, w_Endereco, w_Bairro, ComboBox1, ComboBox2}) w->setEnabled(false);
        return;
    }
    Tempo->start();
    // The states, with the company's state chosen, and its towns.
    ui::runGuarded([this] { listasendereco::preencheUFs(ComboBox1, UF); });
    ui::runGuarded([this] { preencheCidades(); });
    w_Endereco->setFocus();
}

void TPesquisaCEP::preencheCidades() { listasendereco::preencheCidades(ComboBox2, Cidade, ComboBox1->currentText()); }

void TPesquisaCEP::mudou()
{
    w_Tempo = 0;
    w_Stado = true;
}

void TPesquisaCEP::tique()
{
    ++w_Tempo;
    // w_Stado keeps a finished search from running again on every tick. Blank texts start nothing
    // here, so listing a whole town takes the button.
    if (w_Tempo > kPesquisaCEPTiques && w_Stado &&
        (!w_Endereco->text().trimmed().isEmpty() || !w_Bairro->text().trimmed().isEmpty()))
        Busca();
}

void TPesquisaCEP::Busca(bool sempre)
{
    const QString endereco = w_Endereco->text().trimmed();
    const QString bairro = w_Bairro->text().trimmed();
    // Cleared before the query runs, so a search that fails is not tried again on each tick but
    // waits for the next change.
    w_Tempo = 0;
    w_Stado = false;
    if (!sempre && endereco.isEmpty() && bairro.isEmpty()) return;
    qPesquisa->disableControls();
    try {
        qPesquisa->close();
        // A condition left out below sets no parameter, so the values of the previous search must
        // go first.
        qPesquisa->clearParams();
        qPesquisa->setSqlLine(2, QStringLiteral("WHERE upper(UFE_SG) = :UF"));
        qPesquisa->setParam(QStringLiteral("UF"), core::RetiraAcentos(ComboBox1->currentText()).toUpper().trimmed());
        // The chosen town narrows the search; none searches the whole state.
        QString linha;
        const QString cidade = ComboBox2->currentText().trimmed();
        if (!cidade.isEmpty()) {
            linha += QStringLiteral(" AND upper(LOC_NO) = upper(CAST(:CIDADE AS VARCHAR(60)))");
            qPesquisa->setParam(QStringLiteral("CIDADE"), cidade);
        }
        if (!bairro.isEmpty()) {
            linha += QStringLiteral(" AND upper(BAI_NO) LIKE CAST(:BAIRRO AS VARCHAR(80)) ESCAPE '\\'");
            qPesquisa->setParam(QStringLiteral("BAIRRO"), pesquisaCEPContem(bairro));
        }
        if (!endereco.isEmpty()) {
            linha += QStringLiteral(" AND upper(LOG_NO) LIKE CAST(:ENDERECO AS VARCHAR(160)) ESCAPE '\\'");
            qPesquisa->setParam(QStringLiteral("ENDERECO"), pesquisaCEPContem(endereco));
        }
        qPesquisa->setSqlLine(3, linha);
        qPesquisa->setSqlLine(4, QStringLiteral("ORDER BY LOG_NO, LOC_NO, BAI_NO"));
        qPesquisa->open();
    } catch (...) {
        // Both ways out enable the controls again, to match disableControls(), and emit
        // buscaFeita(), so a listener hears of a failed search as well.
        qPesquisa->enableControls();
        DataSource->emitLayoutChanged();
        ui::handleException(std::current_exception());
        Q_EMIT buscaFeita();
        return;
    }
    qPesquisa->enableControls();
    DataSource->emitLayoutChanged();
    Q_EMIT buscaFeita();
}

bool TPesquisaCEP::eventFilter(QObject* o, QEvent* e)
{
    if ((o == w_Endereco || o == w_Bairro) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The search runs at the next tick.
            w_Tempo = kPesquisaCEPTiques;
            // The count stands at 10, so the next tick makes it 11 and searches within about 75
            // ms, provided one of the texts is not blank. Returning true keeps Enter from the
            // dialog, where it could press a default button.
            w_Stado = true;
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            done(Rejected);
            return true;
        }
        // A key that produces text restarts the wait even if the field then refuses the character;
        // arrows carry no text and leave the count alone.
        if (!k->text().isEmpty()) mudou();
    }
    return QDialog::eventFilter(o, e);
}

// QDialog also leads accept(), reject() and the window's close button here, so the timer stops
// whichever way the dialog closes.
void TPesquisaCEP::done(int r)
{
    // A closed window searches no more.
    Tempo->stop();
    w_Stado = false;
    QDialog::done(r);
}

QString TPesquisaCEP::campo(const char* nome) const
{
    // Covers a search not yet run and one without rows. Accepted is possible in both cases, so the
    // opener may get empty texts.
    if (!qPesquisa->active() || qPesquisa->isEmpty()) return {};
    return qPesquisa->fieldByName(QString::fromLatin1(nome))->asString();
}

QString TPesquisaCEP::qPesquisaCEP() const { return campo("CEP"); }
QString TPesquisaCEP::qPesquisaLogradouro() const { return campo("LOGRADOURO"); }
QString TPesquisaCEP::qPesquisaBairro() const { return campo("BAIRRO"); }
QString TPesquisaCEP::qPesquisaCidade() const { return campo("CIDADE"); }
QString TPesquisaCEP::qPesquisaUF() const { return campo("UF"); }
