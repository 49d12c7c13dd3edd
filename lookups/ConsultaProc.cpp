/*
 * Lets the user find one row of the service catalogue and keeps its codes for the caller. A single
 * query is held as four text lines (source, condition, order, direction); handlers replace the
 * lines they change, and reabre binds the insurer and table values and opens it again. prepara has
 * to come first, since it reads the insurer and plan and lays out those lines; ShowModalParts does
 * this and then runs the dialog. Typing marks a search as pending, and the timer starts Busca
 * after a pause. done copies the chosen row, which the accessors return until the next showing.
 */
#include "lookups/ConsultaProc.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <exception>

#include "core/Documentos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaProc.h"

namespace {

// 100 ms ticks; the search runs after more than 10 quiet ticks.
constexpr int kConsultaProcIntervalo = 100;
// With the strict comparison in tique this makes about 1.1 seconds (11 ticks of 100 ms). Enter
// loads the counter with this same value, so the very next tick passes the test.
constexpr int kConsultaProcTiques = 10;

// Entry 0 means no filter. For the others Busca sends the first letter as the A_TIPO value, so an
// entry must begin with its code: "B- Consultas" gives B.
const char* const kConsultaProcTipos[] = {
    "Todos", "A- Aparelhos Especiais", "B- Consultas", "C- Cirurgia/Procedimentos Especiais", "D- Diarias",
    "E- Exame Laboratório", "G- Gasoterapia", "H- Honorário Médico", "M- Mamografia", "N- Nebulização",
    "O- Hemoterapia", "P- Exames Especiais", "Q- Tomografia", "R- Raio-X", "Q- Tomografia", "T- Taxas",
    "S- Fisioterapia", "U- Ultrasom", "V- Avaliações Assistenciais",
};

// Both sources are read with this one list, so SERVICOS and SERVICOSCONVENIO must each supply
// these names. The grid, the red drawing and done look the values up by them.
const QString kConsultaProcCampos = QStringLiteral(
    "CODIGOSERV, APELIDO, LAB, A_NOME, GRUPO, A_CODAMB, CO, CH, A_FILME, CHB, SP, TABELA, ATIVO, A_PORTE, "
    "A_AUXILIO, AUTORIZACAO, GRUPOSUS, INCIDENCIA");

// Cuts blanks at the end only; leading ones stay part of the search. "ABC  " becomes "ABC", and a
// text of nothing but blanks becomes empty.
QString consultaProcSemBrancosAoFim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Gives an invalid QVariant for a null or closed query, an empty result or an unknown field, which
// toInt turns into 0 and toString into an empty text. prepara and done rely on this when there is
// no current row.
QVariant consultaProcCampo(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QString::fromLatin1(nome));
    return f ? f->value() : QVariant();
}

}  // namespace

TConsultaProc::TConsultaProc(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaProc>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaProc"));
    // These public pointers refer to widgets that setupUi created under the dialog. The dialog
    // destroys them, so nobody else may delete them.
    w_Busca = m_ui->w_Busca;
    w_TextoBusca = m_ui->w_TextoBusca;
    w_Tabela = m_ui->w_Tabela;
    w_TabelaAmbas = m_ui->w_TabelaAmbas;
    w_TabelaHonorarios = m_ui->w_TabelaHonorarios;
    w_TabelaTaxas = m_ui->w_TabelaTaxas;
    w_Ordem = m_ui->w_Ordem;
    w_OrdemNome = m_ui->w_OrdemNome;
    w_OrdemApelido = m_ui->w_OrdemApelido;
    w_OrdemMnemonico = m_ui->w_OrdemMnemonico;
    CheckBox1 = m_ui->CheckBox1;
    w_Tipo = m_ui->w_Tipo;
    PanelConsulta = m_ui->PanelConsulta;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    for (const char* t : kConsultaProcTipos) w_Tipo->addItem(QString::fromUtf8(t));
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    // The search field's light yellow.
    ui::paintEditField(w_Busca);
    QPalette pp = PanelConsulta->palette();
    pp.setColor(QPalette::Window, QColor(0, 0, 128));
    pp.setColor(QPalette::WindowText, Qt::yellow);
    PanelConsulta->setPalette(pp);
    QPalette pl = m_ui->Label1->palette();
    pl.setColor(QPalette::WindowText, Qt::red);
    m_ui->Label1->setPalette(pl);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kConsultaProcIntervalo);
    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    DataSource = new db::DataSource(Query1, this);
    DataSource->autoEdit = false;
    DBGrid1->setDataSource(DataSource);
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    // Inactive services in red.
    DBGrid1->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field*) {
        // False means that nothing was painted here, true that the cell is already drawn. A null
        // ATIVO reads as an empty text, so such a row is not shown in red.
        if (DBGrid1->valueAt(linha, QStringLiteral("ATIVO")).toString() != QLatin1String("N")) return false;
        // The option arrives const, so the colours are changed on a copy. HighlightedText is
        // needed as well, or the red would be lost on the selected row.
        QStyleOptionViewItem o = opt;
        o.palette.setColor(QPalette::Text, Qt::red);
        o.palette.setColor(QPalette::HighlightedText, Qt::red);
        const QWidget* w = o.widget ? o.widget : DBGrid1;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        return true;
    };

    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
    // Each change restarts the quiet period, so the search waits for the last key and not the
    // first.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Escolheu); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Abandonou); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        Timer1->stop();
        done(Escolheu);
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::runGuarded([&] { ordenaTitulo(c); }); });
    // Qt emits clicked for the user's action but not for setChecked, so checking one of these
    // buttons in code does not rebuild the list.
    for (QRadioButton* b : {w_TabelaAmbas, w_TabelaHonorarios, w_TabelaTaxas})
        connect(b, &QRadioButton::clicked, this, ui::guarded([this] { mudouTabela(); }));
    for (QRadioButton* b : {w_OrdemNome, w_OrdemApelido, w_OrdemMnemonico})
        connect(b, &QRadioButton::clicked, this, ui::guarded([this] { mudouOrdem(); }));
    // Only the SELECT line and the columns depend on the price box; the current condition and
    // order stay. Reopening is needed also because the price expression brings in :CONVENIOPRECO,
    // which has to be bound.
    connect(CheckBox1, &QCheckBox::clicked, this, ui::guarded([this] {
        montaFonte();
        montaColunas();
        reabre();
    }));
    w_Busca->installEventFilter(this);

    // The search order the workstation keeps.
    const int ordem = Arquivos::IniUsuario
                          ? Arquivos::IniUsuario->readInteger(QStringLiteral("main"), QStringLiteral("buscaprocedimento"), 0)
                          : 0;
    // Values other than 1 and 2 leave the choice made in the form. No query runs yet: montaOrdem
    // reads the buttons once prepara builds the list.
    if (ordem == 1) w_OrdemApelido->setChecked(true);
    else if (ordem == 2) w_OrdemMnemonico->setChecked(true);
}

// Defined here, where the Ui class is complete, because the unique_ptr in the header sees only its
// forward declaration.
TConsultaProc::~TConsultaProc() = default;

TConsultaProc::TipoTabela TConsultaProc::tipoTabela() const
{
    if (w_TabelaHonorarios->isChecked()) return TipoTabela::Honorarios;
    if (w_TabelaTaxas->isChecked()) return TipoTabela::Taxas;
    return TipoTabela::Ambas;
}

// Line 0: the fields, the price when asked for, and the source.
void TConsultaProc::montaFonte()
{
    // The name serves both as the source and as the qualifier of the columns handed to the price
    // function, so the two must come from this one variable.
    const QString fonte = m_mista ? QStringLiteral("SERVICOSCONVENIO") : QStringLiteral("SERVICOS");
    // arg fills both %1 places. Without prices a typed NULL takes the column, so TOTALGERAL exists
    // either way and the price function is not run for the rows.
    const QString total =
        CheckBox1->isChecked()
            ? QStringLiteral("(SELECT FIRST 1 V.VALOR + V.FILME + V.AUX1 + V.AUX2 + V.AUX3 + V.PORTE FROM "
                             "VALORAMBEXATO(%1.CODIGOSERV, %1.A_CODAMB, :CONVENIOPRECO, 'N', CURRENT_TIMESTAMP, 1, 0) V)")
                  .arg(fonte)
            : QStringLiteral("CAST(NULL AS DOUBLE PRECISION)");
    QString linha = QStringLiteral("SELECT FIRST 51 ") + (m_mista ? QStringLiteral("DISTINCT ") : QString()) +
                    kConsultaProcCampos + QStringLiteral(", ") + total + QStringLiteral(" AS TOTALGERAL FROM ") + fonte;
    if (m_mista) linha += QStringLiteral("(:CONVENIO, :DATAPROC, :CODIGOPLA)");
    Query1->setSqlLine(0, linha);
}

void TConsultaProc::montaOrdem()
{
    if (w_OrdemApelido->isChecked()) {
        m_campoColuna2 = QStringLiteral("APELIDO");
        Query1->setSqlLine(2, QStringLiteral("ORDER BY APELIDO"));
    } else {
        m_campoColuna2 = QStringLiteral("A_NOME");
        Query1->setSqlLine(2, w_OrdemMnemonico->isChecked() ? QStringLiteral("ORDER BY LAB") : QStringLiteral("ORDER BY A_NOME"));
    }
}

// The group column depends on m_saudePublica, and total, porte and auxilio on the price box. Call
// this again whenever one of these or m_campoColuna2 changes, or the grid keeps the old layout.
void TConsultaProc::montaColunas()
{
    const bool valores = CheckBox1->isChecked();
    DBGrid1->setColumns({
        ui::GridColumn{w_CampoGrupo, m_saudePublica ? QStringLiteral("  ") : QString(), 30, m_saudePublica},
        ui::GridColumn{QStringLiteral("A_CODAMB"), QStringLiteral("Cod. AMB"), 80},
        ui::GridColumn{m_campoColuna2, QStringLiteral("Descrição"), 320},
        ui::GridColumn{QStringLiteral("LAB"), QStringLiteral("MnM"), 60},
        ui::GridColumn{QStringLiteral("TOTALGERAL"), QStringLiteral("Total"), 80, valores},
        ui::GridColumn{QStringLiteral("A_PORTE"), QStringLiteral("Porte"), 50, valores},
        ui::GridColumn{QStringLiteral("A_AUXILIO"), QStringLiteral("Auxilio"), 50, valores},
        ui::GridColumn{QStringLiteral("AUTORIZACAO"), QStringLiteral("Autorização?"), 80},
        ui::GridColumn{QStringLiteral("INCIDENCIA"), QStringLiteral("Incidência"), 70},
    });
}

// The values the statement names: the insurer, the tables, the plan, the date.
void TConsultaProc::ligaParametros()
{
    // The statement varies with source, prices and tables, so its lines are joined and a value is
    // bound only if its name occurs after a colon. SERVICOS without prices, for instance, has no
    // :DATAPROC and the date is left out.
    const QString texto = Query1->sql().join(QLatin1Char('\n'));
    auto poe = [&](const char* nome, const QVariant& v) {
        if (texto.contains(QLatin1Char(':') + QLatin1String(nome))) Query1->setParam(QString::fromLatin1(nome), v);
    };
    poe("CONVENIOPRECO", m_convenio);
    poe("CONVENIO", m_convenio);
    poe("DATAPROC", QDateTime(DataProc, QTime(0, 0)));
    // Plan 0, which also results when CPS1 has no row, is sent as 1.
    poe("CODIGOPLA", m_plano > 0 ? m_plano : 1);
    poe("TABPROC", m_tabProc);
    poe("TABTAXA", m_tabTaxa);
}

// Query1 is opened nowhere else, so the connection is fetched anew and the values are bound to the
// lines as they now stand. Set the lines first: a change made after this call does not reach the
// list until the next one. Errors go up to the caller.
void TConsultaProc::reabre()
{
    Query1->close();
    TSGBD* s = SGBD();
    Query1->setDatabase(s ? s->Fatura : nullptr);
    Query1->setTransaction(s ? s->TransFatura : nullptr);
    ligaParametros();
    Query1->open();
}

// Starts the statement afresh, so an earlier search or heading order does not carry over. Without
// the shared data both source queries are null, and the numbers fall to 0.
void TConsultaProc::prepara()
{
    TDados* d = Dados();
    db::Query* conv = d ? DadosConvenios()->Convenio : nullptr;
    db::Query* cps1 = d ? DadosAtendimento()->CPS1 : nullptr;
    m_mista = consultaProcCampo(conv, "TABELAMISTA").toString() == QLatin1String("S");
    // A valid date given by the caller is kept; today fills in otherwise.
    if (!DataProc.isValid()) DataProc = QDate::currentDate();
    m_convenio = consultaProcCampo(conv, "CONVENIO").toInt();
    // The insurer's procedure table (its CBHPM table when set) and fee table.
    const int cbhpm = consultaProcCampo(conv, "TABCBHPM").toInt();
    // TABCBHPM 0 with TABHON 5 gives 5; TABCBHPM 12 gives 12 whatever TABHON holds.
    m_tabProc = cbhpm != 0 ? cbhpm : consultaProcCampo(conv, "TABHON").toInt();
    m_tabTaxa = consultaProcCampo(conv, "TABTAXA").toInt();
    if (d) {
        d->TabProc = m_tabProc;
        d->TabTaxa = m_tabTaxa;
    }
    m_saudePublica = consultaProcCampo(conv, "FROMCONVENIO").toInt() == 10;
    w_CampoGrupo = m_saudePublica ? QStringLiteral("GRUPOSUS") : QStringLiteral("GRUPO");
    m_plano = consultaProcCampo(cps1, "CODIGOPLA").toInt();
    // The text starts with AND because Busca appends it to a finished condition. Plan 2 leaves out
    // type E, plans from 3 up take E, and lower ones add nothing. NULL is tested apart, since in
    // SQL a comparison with NULL is never true.
    m_condicaoPlano = m_plano >= 3   ? QStringLiteral(" AND (TIPOPROC IS NULL OR TIPOPROC='E')")
                      : m_plano == 2 ? QStringLiteral(" AND (TIPOPROC IS NULL OR TIPOPROC<>'E')")
                                     : QString();
    // The old parameters go together with the text that named them. The four entries must keep
    // their places, as the other methods address them by index.
    Query1->close();
    Query1->clearParams();
    Query1->setSql(QStringList{QString(), QString(), QString(), QStringLiteral("ASC")});
    remontaLista();
}

// Works on a query of its own, so the current row of Query1 does not move. Two tables found give a
// text like "A + B" in order of TIPO; none gives an empty panel.
void TConsultaProc::preenchePainel()
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    QString condicao;
    switch (tipoTabela()) {
    case TipoTabela::Ambas: condicao = QStringLiteral("NUMERO = :TABPROC OR NUMERO = :TABTAXA"); break;
    case TipoTabela::Honorarios: condicao = QStringLiteral("NUMERO = :TABPROC"); break;
    case TipoTabela::Taxas: condicao = QStringLiteral("NUMERO = :TABTAXA"); break;
    }
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM TABELAHON WHERE ") + condicao + QStringLiteral(" ORDER BY TIPO"));
    // The condition may name one table or both, so each number is bound only where it is used.
    if (condicao.contains(QLatin1String(":TABPROC"))) q.setParam(QStringLiteral("TABPROC"), m_tabProc);
    if (condicao.contains(QLatin1String(":TABTAXA"))) q.setParam(QStringLiteral("TABTAXA"), m_tabTaxa);
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next()) nomes << q.fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed();
    PanelConsulta->setText(nomes.join(QStringLiteral(" + ")));
}

// The result is the code given to done: Escolheu, Abandonou, or 0 when Esc rejects the dialog.
int TConsultaProc::ShowModalParts()
{
    prepara();
    return exec();
}

void TConsultaProc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Wiped at each showing, so that abandoning the dialog yields 0 and empty texts and not the
    // previous choice.
    m_codigoServ.clear();
    m_codigoAMB.clear();
    m_grupoSUS.clear();
    w_Busca->setFocus();
    {
        // Muted so that filling the edit does not count as typing. The cursor then goes to the
        // end, so the user types on after the given letter.
        const QSignalBlocker mudo(w_Busca);
        w_Busca->setText(TeclaInicial);
    }
    w_Busca->end(false);
    // The caller's letter alone does not search.
    m_tiques = 0;
    m_pendente = false;
    Timer1->start();
}

// The counter keeps growing while nothing happens; the pending flag is what stops a new search on
// each later tick. With an empty edit the flag stays set and the list stays as it is.
void TConsultaProc::tique()
{
    ++m_tiques;
    if (m_tiques > kConsultaProcTiques && m_pendente && !w_Busca->text().isEmpty()) Busca();
}

// Builds one of three conditions: rows from the text on (>=), codes starting with it (LIKE text%),
// or the text contained in name, alias or mnemonic (LIKE %text%). The counter and flag are reset
// first, so a failing search is not repeated at the next tick.
void TConsultaProc::Busca()
{
    m_tiques = 0;
    m_pendente = false;
    const QString t = consultaProcSemBrancosAoFim(w_Busca->text()).toUpper();
    const bool parcial = t.startsWith(u'%');
    const QString contem = QStringLiteral(
        "WHERE ((UPPER(A_NOME) LIKE CAST(:BUSCA AS VARCHAR(250))) OR (UPPER(APELIDO) LIKE CAST(:BUSCA2 AS VARCHAR(250))) OR (UPPER(LAB) LIKE CAST(:BUSCA3 AS VARCHAR(250)))) ");
    const QString ambas = QStringLiteral(" AND (TABELA = :TABPROC OR TABELA = :TABTAXA)");
    const QString porTipo = tipoTabela() == TipoTabela::Ambas        ? ambas
                            : tipoTabela() == TipoTabela::Honorarios ? QStringLiteral(" AND (TABELA = :TABPROC)")
                                                                      : QStringLiteral(" AND (TABELA = :TABTAXA)");
    // The search column is the one the list is ordered by (a column name of the program).
    const QString coluna = Query1->sql().value(2).mid(8).trimmed();
    QString condicao, filtro;
    QVariant valor = t;
    bool contendo = false;
    // "ORDER BY" has 8 characters, so "ORDER BY LAB" leaves LAB. An order picked by heading
    // usually lands here, and the list then starts at the typed text in that same column.
    if (coluna != QLatin1String("A_NOME") && coluna != QLatin1String("APELIDO")) {
        condicao = QStringLiteral("WHERE UPPER(") + coluna + QStringLiteral(") >= CAST(:BUSCA AS VARCHAR(250)) ");
        filtro = porTipo;
    } else if (coluna == QLatin1String("A_NOME") && !w_OrdemApelido->isChecked() && core::SoNumeros(t)) {
        // A text that SoNumeros accepts is searched as the start of a code: 1010 is bound as
        // 1010%. With m_saudePublica the group comes before the code, so both are typed run
        // together. The table buttons do not narrow this search.
        condicao = m_saudePublica ? QStringLiteral("WHERE GRUPOSUS||A_CODAMB LIKE CAST(:BUSCA AS VARCHAR(250)) ")
                                  : QStringLiteral("WHERE A_CODAMB LIKE CAST(:BUSCA AS VARCHAR(250)) ");
        valor = t + QStringLiteral("%");
        filtro = ambas;
    } else if (coluna == QLatin1String("A_NOME") && !w_OrdemApelido->isChecked() && tipoTabela() == TipoTabela::Ambas) {
        // With both tables the text is looked for anywhere, even without a leading %.
        contendo = true;
        filtro = ambas;
    } else if (!w_OrdemApelido->isChecked()) {
        // A leading % switches from "from here on" to "contains": %RAIO is bound as %%RAIO%, which
        // LIKE treats like %RAIO%.
        if (parcial) contendo = true;
        else condicao = QStringLiteral("WHERE UPPER(") +
                        (w_OrdemMnemonico->isChecked() ? QStringLiteral("LAB") : QStringLiteral("A_NOME")) +
                        QStringLiteral(") >= CAST(:BUSCA AS VARCHAR(250)) ");
        filtro = porTipo;
    } else {
        if (parcial) contendo = true;
        else condicao = QStringLiteral("WHERE UPPER(APELIDO) >= CAST(:BUSCA AS VARCHAR(250)) ");
        filtro = porTipo;
    }
    if (contendo) {
        condicao = contem;
        valor = QStringLiteral("%") + t + QStringLiteral("%");
    }
    // Every branch has produced a condition by now, so the pieces added here can start with AND.
    // The insurer's own list gets the ATIVO test in place of the table test, and the table numbers
    // then go unbound.
    QString linha = condicao + (m_mista ? QStringLiteral(" AND (ATIVO<>'N' OR ATIVO IS NULL)") : filtro);
    const bool comTipo = w_Tipo->currentIndex() > 0;
    if (comTipo) linha += QStringLiteral(" AND (A_TIPO = :TIPO)");
    linha += m_condicaoPlano;

    // Holds the grid still while the query closes and reopens. Both ways out below must enable it
    // again.
    Query1->disableControls();
    try {
        Query1->close();
        // The previous search may have bound BUSCA2, BUSCA3 or TIPO, which the new statement may
        // not name.
        Query1->clearParams();
        Query1->setSqlLine(1, linha);
        // With FIRST 51, a >= condition starts the list at the typed text only in ascending order,
        // so a DESC left by a heading click is undone.
        Query1->setSqlLine(3, QStringLiteral(" ASC"));
        Query1->setParam(QStringLiteral("BUSCA"), valor);
        if (contendo) {
            Query1->setParam(QStringLiteral("BUSCA2"), valor);
            Query1->setParam(QStringLiteral("BUSCA3"), valor);
        }
        if (comTipo) Query1->setParam(QStringLiteral("TIPO"), w_Tipo->currentText().left(1).toUpper());
        reabre();
    } catch (...) {
        // The error is shown here and not passed on. buscaFeita is emitted on this path too, so it
        // tells that a search ended, not that it succeeded; the default button stays as it was.
        Query1->enableControls();
        DataSource->emitLayoutChanged();
        ui::handleException(std::current_exception());
        Q_EMIT buscaFeita();
        return;
    }
    Query1->enableControls();
    DataSource->emitLayoutChanged();
    // From now on an Enter in the search edit accepts the current row.
    BitBtn1->setDefault(true);
    Q_EMIT buscaFeita();
}

// The list's source, table condition, order and columns for the insurer and
// table chosen, reopened, with the panel that follows it.
void TConsultaProc::remontaLista()
{
    montaFonte();
    if (m_mista) {
        Query1->setSqlLine(1, QStringLiteral("WHERE (ATIVO<>'N' OR ATIVO IS NULL)"));
    } else {
        switch (tipoTabela()) {
        case TipoTabela::Ambas: Query1->setSqlLine(1, QStringLiteral("WHERE (TABELA = :TABPROC OR TABELA = :TABTAXA)")); break;
        case TipoTabela::Honorarios: Query1->setSqlLine(1, QStringLiteral("WHERE TABELA = :TABPROC")); break;
        case TipoTabela::Taxas: Query1->setSqlLine(1, QStringLiteral("WHERE TABELA = :TABTAXA")); break;
        }
    }
    montaOrdem();
    Query1->setSqlLine(3, QStringLiteral("ASC"));
    montaColunas();
    reabre();
    preenchePainel();
}

// The new condition no longer names :BUSCA, so the parameters are cleared before the list is
// rebuilt.
void TConsultaProc::mudouTabela()
{
    Query1->close();
    Query1->clearParams();
    remontaLista();
    DBGrid1->setFocus();
}

// Leaves the reopening to Busca, which tique calls about 1.1 seconds later if the edit holds text.
void TConsultaProc::mudouOrdem()
{
    if (w_OrdemApelido->isChecked()) {
        m_campoColuna2 = QStringLiteral("APELIDO");
        Query1->setSqlLine(2, QStringLiteral("ORDER BY APELIDO"));
    } else {
        m_campoColuna2 = QStringLiteral("A_NOME");
        Query1->setSqlLine(2, QStringLiteral("ORDER BY A_NOME"));
    }
    montaColunas();
    // The list follows at the next search.
    m_tiques = 0;
    m_pendente = true;
}

void TConsultaProc::ordenaTitulo(int coluna)
{
    const QList<ui::GridColumn>& colunas = DBGrid1->dataModel()->effectiveColumns();
    // TOTALGERAL is refused because Busca puts the ordered column into its WHERE, where the alias
    // of a computed value cannot be named.
    if (coluna < 0 || coluna >= colunas.size() || colunas[coluna].fieldName == QLatin1String("TOTALGERAL")) return;
    w_TextoBusca->setText(QStringLiteral("Buscar por ") + colunas[coluna].title);
    Query1->close();
    Query1->setSqlLine(2, QStringLiteral("ORDER BY ") + colunas[coluna].fieldName);
    Query1->setSqlLine(3, Query1->sql().value(3) == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    reabre();
}

bool TConsultaProc::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            ui::runGuarded([&] {
                // Leaves only the inner function; the key is still consumed below.
                if (!Query1->active()) return;
                k->key() == Qt::Key_Down ? Query1->next() : Query1->prior();
                // A pattern typed by the user is not overwritten while moving. Otherwise the name
                // goes into the edit, and since this fires textChanged, a search for it follows
                // after the pause.
                if (!consultaProcSemBrancosAoFim(w_Busca->text()).startsWith(u'%') && !Query1->isEmpty())
                    w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
            });
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (BitBtn1->isDefault()) {
                done(Escolheu);
            } else {
                // The next tick raises this above the limit, so Enter searches within about 100 ms
                // instead of waiting out the pause.
                m_tiques = kConsultaProcTiques;
                m_pendente = true;
            }
            return true;
        }
    } else if (o == w_Busca && e->type() == QEvent::FocusIn && !Timer1->isActive()) {
        // Returning to the edit revives a stopped timer, without which typing would never start a
        // search.
        Timer1->start();
    }
    return QDialog::eventFilter(o, e);
}

void TConsultaProc::done(int r)
{
    // Stopped first, so no search can move the row during or after closing.
    Timer1->stop();
    if (r == Escolheu) {
        // Copied now, so the accessors do not depend on the query staying open. With no row the
        // values are empty, and CodigoServ gives 0 even for Escolheu.
        m_codigoServ = consultaProcCampo(Query1, "CODIGOSERV");
        m_codigoAMB = consultaProcCampo(Query1, "A_CODAMB").toString();
        m_grupoSUS = consultaProcCampo(Query1, "GRUPOSUS").toString();
    }
    // The initial letter serves one showing only; the caller sets it again for the next.
    TeclaInicial.clear();
    QDialog::done(r);
}

int TConsultaProc::CodigoServ() const { return m_codigoServ.toInt(); }
QString TConsultaProc::CodigoAMB() const { return m_codigoAMB; }
QString TConsultaProc::Query1GRUPOSUS() const { return m_grupoSUS; }

// One dialog is shared and reused. It belongs to the window active at its creation, and when that
// window is destroyed the QPointer turns null and the next call builds another.
TConsultaProc* ConsultaProc()
{
    static QPointer<TConsultaProc> instancia;
    if (!instancia) instancia = new TConsultaProc(QApplication::activeWindow());
    return instancia;
}
