/*
 * Shows a list read from the database and narrows it as the user types. Load picks the connection
 * and the statement by kind and leaves blank lines in the SQL text; Busca later fills those lines
 * by index, so both must agree on the line numbering. Load has to run before the dialog is shown,
 * because showEvent and Busca branch on the kind it stored. Typing raises w_Stado, the timer
 * counts ticks in w_Tempo, and the search runs once the pause is long enough. On closing, done
 * copies the chosen value out of the current row, and Codigo reads that copy afterwards.
 */
#include "lookups/Pesquisa.h"

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>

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
#include "ui_Pesquisa.h"

namespace {

// Milliseconds between ticks. tique wants more than kPesquisaTiques of them, so a search starts on
// the 11th tick after the last keystroke, about 11 x 75 = 825 ms.
constexpr int kPesquisaIntervalo = 75;
constexpr int kPesquisaTiques = 10;

// Turns the typed text into a "contains" pattern: " silva " becomes "%SILVA%". The upper case
// pairs with the upper() around the column, and escapeLike goes with the ESCAPE '\' clause that
// Busca puts on each LIKE; change one and the other has to follow.
QString pesquisaContem(const QString& texto)
{
    return QStringLiteral("%") + db::escapeLike(texto.trimmed().toUpper()) + QStringLiteral("%");
}

}  // namespace

TPesquisa::TPesquisa(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TPesquisa>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Pesquisa"));
    setWindowTitle(QStringLiteral("Pesquisar . . ."));
    w_Busca = m_ui->w_Busca;
    Panel3 = m_ui->Panel3;
    ComboBox1 = m_ui->ComboBox1;
    ComboBox2 = m_ui->ComboBox2;
    SpeedButton1 = m_ui->SpeedButton1;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    Panel3->setVisible(false);

    Tempo = new QTimer(this);
    Tempo->setInterval(kPesquisaIntervalo);
    qPesquisa = new db::Query(this);
    qPesquisa->setObjectName(QStringLiteral("qPesquisa"));
    UF = new db::Query(this);
    UF->setSql({QStringLiteral("SELECT a.UFE_SG, a.UFE_NO"), QStringLiteral("FROM LOG_FAIXA_UF a"),
                QStringLiteral("ORDER BY a.UFE_SG")});
    Cidade = new db::Query(this);
    Cidade->setSql({QStringLiteral("SELECT a.LOC_NO FROM LOG_LOCALIDADE a"), QStringLiteral("WHERE a.UFE_SG =:UFE_SG"),
                    QStringLiteral("ORDER BY LOC_NO")});
    // The grid only displays the rows; with autoEdit off, typing in it does not put the query into
    // edit mode.
    m_fonte = new db::DataSource(qPesquisa, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);

    connect(Tempo, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
    // Each change of the text restarts the count, so the search waits for a pause instead of
    // running on every letter.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        w_Tempo = 0;
        w_Stado = true;
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { Busca(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
    // Picking another state reloads the towns, since Cidade selects by the state chosen in
    // ComboBox1.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, ui::guarded([this] { preencheCidades(); }));
}

// Defined here because the header only forward-declares Ui::TPesquisa, and the unique_ptr needs
// the complete type to delete it.
TPesquisa::~TPesquisa() = default;

// Rebuilds the one shared query for the given kind and opens it unfiltered by the search text. The
// query is closed and its parameters cleared first, since the previous use may have been of
// another kind with other parameter names. Any kind other than 1 and 2 takes the address branch,
// but Busca and done recognise addresses only as 3.
void TPesquisa::Load(int Tipo, const QString& Param1)
{
    TSGBD* s = SGBD();
    qPesquisa->close();
    qPesquisa->clearParams();
    qPesquisa->setDatabase(s ? s->Fatura : nullptr);
    qPesquisa->setTransaction(s ? s->TransFatura : nullptr);
    m_tipo = Tipo;
    m_param = Param1.trimmed();
    if (Tipo == 1) {
        // The latest competence of the relation table.
        db::Query c(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
        c.setSql(QStringLiteral("SELECT FIRST 1 DT_COMPETENCIA FROM RL_PROCEDIMENTO_SERVICO ORDER BY DT_COMPETENCIA DESC"));
        c.open();
        const QString competencia = c.isEmpty() ? QString() : c.field(0)->asString();
        c.close();
        qPesquisa->setSql({QStringLiteral("SELECT t.co_servico as codigo, t.no_servico, R.DT_COMPETENCIA"),
                           QStringLiteral("FROM ( "),
                           QStringLiteral("SELECT CO_SERVICO, DT_COMPETENCIA FROM RL_PROCEDIMENTO_SERVICO"),
                           QStringLiteral("WHERE CO_PROCEDIMENTO = :PROCEDIMENTO AND DT_COMPETENCIA = :COMPETENCIA"),
                           QStringLiteral("GROUP BY 1, 2"), QStringLiteral(" ) r"),
                           QStringLiteral("INNER JOIN TB_SERVICO t ON (r.CO_SERVICO=t.CO_SERVICO AND t.DT_COMPETENCIA = "
                                          ":COMPETENCIA2)"),
                           QString(), QStringLiteral("GROUP BY 1, 2, 3")});
        qPesquisa->setParam(QStringLiteral("PROCEDIMENTO"), m_param);
        qPesquisa->setParam(QStringLiteral("COMPETENCIA"), competencia);
        qPesquisa->setParam(QStringLiteral("COMPETENCIA2"), competencia);
        DBGrid1->setColumns({ui::GridColumn{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 50},
                             ui::GridColumn{QStringLiteral("NO_SERVICO"), QStringLiteral("Descrição"), 300}});
    } else if (Tipo == 2) {
        qPesquisa->setSql({QStringLiteral("select c.co_classificacao as codigo, c.no_classificacao from "
                                          "RL_PROCEDIMENTO_SERVICO r "),
                           QStringLiteral("inner join TB_SERVICO_CLASSIFICACAO c on (r.CO_SERVICO = c.CO_SERVICO) "),
                           QStringLiteral("where r.CO_PROCEDIMENTO = :PROCEDIMENTO"), QString(),
                           QStringLiteral("GROUP BY 1, 2")});
        qPesquisa->setParam(QStringLiteral("PROCEDIMENTO"), m_param);
        DBGrid1->setColumns({ui::GridColumn{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 50},
                             ui::GridColumn{QStringLiteral("NO_CLASSIFICACAO"), QStringLiteral("Descrição"), 300}});
    } else {
        // Addresses live in another database, so the connection and transaction set above are
        // replaced before the statement is built.
        qPesquisa->setDatabase(s ? s->CEP : nullptr);
        qPesquisa->setTransaction(s ? s->TransCEP : nullptr);
        const QString uf = ComboBox1->currentText().trimmed();
        const QString cidade = ComboBox2->currentText().trimmed();
        qPesquisa->setSql({QStringLiteral("SELECT a.UFE_SG, a.LOG_NO, a.BAI_NO, a.LOC_NO, a.CEP FROM CEP a"),
                           QStringLiteral("WHERE upper(a.UFE_SG) = :UF"),
                           cidade.isEmpty() ? QStringLiteral("AND upper(a.LOC_NO) LIKE CAST(:CIDADE AS VARCHAR(80))")
                                            : QStringLiteral("AND upper(a.LOC_NO) = upper(CAST(:CIDADE AS VARCHAR(60)))"),
                           QString(), QString(), QString()});
        qPesquisa->setParam(QStringLiteral("UF"), (uf.isEmpty() ? listasendereco::daEmpresa("UF") : uf).toUpper());
        qPesquisa->setParam(QStringLiteral("CIDADE"),
                            cidade.isEmpty() ? QStringLiteral("%") + listasendereco::daEmpresa("CIDADE").toUpper() + QStringLiteral("%")
                                             : cidade);
        DBGrid1->setColumns({ui::GridColumn{QStringLiteral("UFE_SG"), QStringLiteral("UF"), 32},
                             ui::GridColumn{QStringLiteral("LOG_NO"), QStringLiteral("Logradouro"), 230},
                             ui::GridColumn{QStringLiteral("BAI_NO"), QStringLiteral("Bairro"), 110},
                             ui::GridColumn{QStringLiteral("LOC_NO"), QStringLiteral("Cidade"), 110},
                             ui::GridColumn{QStringLiteral("CEP"), QStringLiteral("CEP"), 94}});
    }
    qPesquisa->open();
}

void TPesquisa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog object is reused, so the choice and the typing state of the last showing are
    // dropped here; otherwise Codigo could return an old row.
    m_escolhido.clear();
    w_Tempo = 0;
    w_Stado = false;
    Tempo->start();
    w_Busca->setFocus();
    Panel3->setVisible(m_tipo == 3);
    if (m_tipo != 3) return;
    TSGBD* s = SGBD();
    // Both lookup queries are pointed at the postal-code connection on each showing, and closed
    // first so that the change does not meet an open cursor.
    for (db::Query* q : {UF, Cidade}) {
        q->close();
        q->setDatabase(s ? s->CEP : nullptr);
        q->setTransaction(s ? s->TransCEP : nullptr);
    }
    ui::runGuarded([this] { listasendereco::preencheUFs(ComboBox1, UF); });
    // Called explicitly because currentTextChanged is not emitted when the state in ComboBox1
    // stays the same as before.
    ui::runGuarded([this] { preencheCidades(); });
}

void TPesquisa::preencheCidades() { listasendereco::preencheCidades(ComboBox2, Cidade, ComboBox1->currentText()); }

void TPesquisa::tique()
{
    ++w_Tempo;
    // An empty box does not start a search from the timer; the button still can, since it calls
    // Busca directly.
    if (w_Tempo > kPesquisaTiques && w_Stado && !w_Busca->text().isEmpty()) Busca();
}

// Puts the typed filter into the statement Load built and reopens it. Kinds 1 and 2 keep the
// procedure and competence bound by Load and add only BUSCA; kind 3 binds everything again from
// the two combo boxes. The count and w_Stado are reset first, so a search started by the button is
// not repeated by the timer.
void TPesquisa::Busca()
{
    w_Tempo = 0;
    w_Stado = false;
    const QString padrao = pesquisaContem(w_Busca->text());
    qPesquisa->disableControls();
    try {
        qPesquisa->close();
        if (m_tipo == 1) {
            qPesquisa->setSqlLine(7, QStringLiteral("and upper(t.no_servico) like CAST(:BUSCA AS VARCHAR(130)) ESCAPE '\\'"));
            qPesquisa->setParam(QStringLiteral("BUSCA"), padrao);
        } else if (m_tipo == 2) {
            qPesquisa->setSqlLine(3,
                                  QStringLiteral("and upper(c.no_classificacao) like CAST(:BUSCA AS VARCHAR(160)) ESCAPE '\\'"));
            qPesquisa->setParam(QStringLiteral("BUSCA"), padrao);
        } else if (m_tipo == 3) {
            // The town line may vanish from the statement below, so a CIDADE left from Load or an
            // earlier search must not stay bound.
            qPesquisa->clearParams();
            qPesquisa->setSqlLine(1, QStringLiteral("WHERE upper(a.UFE_SG) = :UF"));
            qPesquisa->setParam(QStringLiteral("UF"), core::RetiraAcentos(ComboBox1->currentText()).toUpper());
            const QString cidade = ComboBox2->currentText().trimmed();
            qPesquisa->setSqlLine(2, cidade.isEmpty() ? QString()
                                                      : QStringLiteral("AND upper(a.LOC_NO) = upper(CAST(:CIDADE AS VARCHAR(60)))"));
            if (!cidade.isEmpty()) qPesquisa->setParam(QStringLiteral("CIDADE"), cidade);
            qPesquisa->setSqlLine(3, QStringLiteral("and upper(a.LOG_NO) like CAST(:BUSCA AS VARCHAR(160)) ESCAPE '\\'"));
            qPesquisa->setParam(QStringLiteral("BUSCA"), padrao);
        }
        qPesquisa->open();
    } catch (...) {
        // The controls are enabled again on this path too, before the error is handled; otherwise
        // the grid would stay detached from the query. buscaFeita is emitted after a failed search
        // as well, so it signals the end of a search and not its success.
        qPesquisa->enableControls();
        m_fonte->emitLayoutChanged();
        ui::handleException(std::current_exception());
        Q_EMIT buscaFeita();
        return;
    }
    qPesquisa->enableControls();
    m_fonte->emitLayoutChanged();
    Q_EMIT buscaFeita();
}

void TPesquisa::done(int r)
{
    // A closed dialog searches no more.
    Tempo->stop();
    w_Stado = false;
    m_escolhido.clear();
    // Only result 1 on an open, non-empty list yields a value; any other way of closing leaves
    // m_escolhido empty. It is copied now because the query may be closed or reloaded later.
    if (r == 1 && qPesquisa->active() && !qPesquisa->isEmpty())
        m_escolhido = qPesquisa->fieldByName(m_tipo == 3 ? QStringLiteral("CEP") : QStringLiteral("CODIGO"))->value();
    QDialog::done(r);
}

// The value goes through text to a number, so leading zeros are lost: a postal code "01000000"
// comes back as 1000000. Empty or non-numeric text gives 0.
int TPesquisa::Codigo() const { return m_escolhido.toString().trimmed().toInt(); }

TPesquisa* Pesquisa()
{
    // The dialog belongs to the window active at the first call and is deleted with it. QPointer
    // then turns null, and the next call makes a new dialog instead of returning a dangling
    // pointer.
    static QPointer<TPesquisa> instancia;
    if (!instancia) instancia = new TPesquisa(QApplication::activeWindow());
    return instancia;
}
