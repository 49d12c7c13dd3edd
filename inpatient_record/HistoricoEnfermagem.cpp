/*
 * Builds a nursing-history page at run time from questions kept in the database and edits the
 * answers, one table column per question. MontaFichaHistorico reads groups and questions, drops
 * those whose column is missing, generates the SQL, fields and controls, and lets AbreTabelaFicha
 * open the attendance's fillings. The controls are not bound to the data set: mostraValores copies
 * the current row into them and gravaValores copies them back just before the post. m_perguntas
 * and m_controles are parallel lists and must change together. The data set's state decides which
 * buttons and controls are enabled.
 */
#include "inpatient_record/HistoricoEnfermagem.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <QtGui/QDoubleValidator>
#include <QtGui/QFont>
#include <QtGui/QIntValidator>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Preview.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "prints/FichaProntuario.h"

namespace historicoenf {

namespace {

// Key for the rights lookup in direito(), not text for the screen; changing it changes which
// program's rights are consulted.
const char* const kHistoricoPrograma = "Evolucao de Enfermagem";

// Table and column names cannot be bound as SQL parameters, so they are checked against the
// identifier pattern and quoted before being pasted into a statement. A name outside the pattern
// throws std::invalid_argument, and the statement being built is never returned.
QString historicoExige(const QString& nome)
{
    if (!IdentificadorValido(nome)) throw std::invalid_argument("nome fora do padrão de identificador");
    return Aspas(nome);
}

// Quoted answer columns in question order. Unknown types are skipped here just as SqlInsert and
// SqlUpdate skip them, so the statements agree on the columns they cover.
QStringList historicoColunasPerguntas(const QList<Pergunta>& perguntas)
{
    QStringList r;
    for (const Pergunta& p : perguntas)
        if (TipoConhecido(p.tipo)) r << historicoExige(Coluna(p.id));
    return r;
}

}  // namespace

// Accepts exactly one of ten upper-case letters. The length is tested first, so an empty type
// never reaches at(0).
bool TipoConhecido(const QString& tipo)
{
    return tipo.size() == 1 && QStringLiteral("SNIDHATRLC").contains(tipo.at(0));
}

// An upper-case letter followed by up to 30 upper-case letters, digits or underscores, 31
// characters in all. Lower case fails, which is why MontaFichaHistorico upper-cases the stored
// table name before testing it.
bool IdentificadorValido(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    return re.match(nome).hasMatch();
}

// Only wraps the name and escapes nothing, so the caller must pass one that already fits the
// identifier pattern. Firebird compares quoted names with their case, so "perg_5" and "PERG_5"
// would be different columns.
QString Aspas(const QString& identificador) { return QLatin1Char('"') + identificador + QLatin1Char('"'); }

// The cut to 12 characters comes after both clean-ups, so the name has at most 16 characters with
// its prefix, within the 31 that IdentificadorValido allows.
QString NomeTabela()
{
    return QStringLiteral("TAB_") + core::RetiraAcentos(core::RetiraEspacos(QStringLiteral("HISTORICO DE ENFERMAGEM"))).left(12).toUpper();
}

// The one rule that ties a question to its column: id 37 gives PERG_37. The SQL, the fields and
// the reading and writing of answers all go through it, so a change here needs the same change in
// the tables.
QString Coluna(int idPergunta) { return QStringLiteral("PERG_%1").arg(idPergunta); }

// Options count from 1 and are stored as odd numbers: 1, 2, 3 become 1, 3, 5. Zero or less gives
// 0, which stands for no option.
int ValorOpcao(int k) { return k <= 0 ? 0 : 2 * k - 1; }

// Inverse of ValorOpcao: a stored 5 gives (5 + 1) / 2 = 3. Null, text that is not a whole number,
// zero, negative and even values all give 0, no option.
int OpcaoDoValor(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull()) return 0;
    bool ok = false;
    const int v = valor.toString().trimmed().toInt(&ok);
    if (!ok || v <= 0 || v % 2 == 0) return 0;
    return (v + 1) / 2;
}

// The newest filling comes first through INDICE DESC; the navigation buttons and the reload after
// a new filling depend on that order. The ten fixed columns keep the list valid even when there
// are no questions.
QString SqlSelect(const QString& tabela, const QList<Pergunta>& perguntas)
{
    QStringList colunas{QStringLiteral("INDICE"),    QStringLiteral("CODIGOCPS"), QStringLiteral("USER1"), QStringLiteral("DATAUSER1"),
                        QStringLiteral("IP1"),       QStringLiteral("VERSAO1"),   QStringLiteral("USER2"), QStringLiteral("DATAUSER2"),
                        QStringLiteral("IP2"),       QStringLiteral("VERSAO2")};
    colunas << historicoColunasPerguntas(perguntas);
    return QStringLiteral("SELECT %1 FROM %2 WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC")
        .arg(colunas.join(QStringLiteral(", ")), historicoExige(tabela));
}

// Names and placeholders grow in step, so the nth column pairs with the nth value. USER2 and the
// other change columns are absent: they are written by SqlUpdate only.
QString SqlInsert(const QString& tabela, const QList<Pergunta>& perguntas)
{
    QStringList colunas{QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("USER1"),
                        QStringLiteral("DATAUSER1"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")};
    QStringList valores;
    // Runs before the questions are added, because those enter colunas quoted while a placeholder
    // needs the bare name: "PERG_37" pairs with :PERG_37.
    for (const QString& c : colunas) valores << QLatin1Char(':') + c;
    for (const Pergunta& p : perguntas)
        if (TipoConhecido(p.tipo)) {
            colunas << historicoExige(Coluna(p.id));
            valores << QLatin1Char(':') + Coluna(p.id);
        }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(historicoExige(tabela), colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// Leaves CODIGOCPS and the creation columns out, so a change cannot rewrite who made the filling
// or move it to another attendance. The row is found by :OLD_INDICE, the parameter the delete
// statement also uses.
QString SqlUpdate(const QString& tabela, const QList<Pergunta>& perguntas)
{
    QStringList sets{QStringLiteral("USER2 = :USER2"), QStringLiteral("DATAUSER2 = :DATAUSER2"), QStringLiteral("IP2 = :IP2"),
                     QStringLiteral("VERSAO2 = :VERSAO2")};
    for (const Pergunta& p : perguntas)
        if (TipoConhecido(p.tipo)) sets << QStringLiteral("%1 = :%2").arg(historicoExige(Coluna(p.id)), Coluna(p.id));
    return QStringLiteral("UPDATE %1 SET %2 WHERE INDICE = :OLD_INDICE").arg(historicoExige(tabela), sets.join(QStringLiteral(", ")));
}

// Duplicates a row inside the database, without passing the answers through the controls. The same
// %2 fills the column list and the SELECT list, which keeps their order equal. USER1 becomes the
// user who copies, the other creation columns come from the source row, and the change columns are
// not carried over.
QString SqlCopia(const QString& tabela, const QList<Pergunta>& perguntas)
{
    const QStringList respostas = historicoColunasPerguntas(perguntas);
    // The comma belongs to the optional part: with no answer columns extra is empty and both lists
    // end at VERSAO1.
    const QString extra = respostas.isEmpty() ? QString() : QStringLiteral(", ") + respostas.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO %1 (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1%2) "
                          "SELECT 999999999, CODIGOCPS, :USUARIO, DATAUSER1, IP1, VERSAO1%2 FROM %1 WHERE INDICE = :INDICE")
        .arg(historicoExige(tabela), extra);
}

}  // namespace historicoenf

namespace {

namespace he = historicoenf;

const QString& historicoSemPaciente()
{
    static const QString t = QStringLiteral("Favor selecionar primeiro um paciente");
    return t;
}

// Text that is not a whole number falls back to padrao just like null, so a question with blank
// geometry still gets a size: " 40 " gives 40, while "" and "12.5" give padrao.
int historicoInteiro(const QVariant& v, int padrao)
{
    if (!v.isValid() || v.isNull()) return padrao;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

// Swaps the three-character marker at the front: " - Higiene" becomes " + Higiene". The title must
// already carry a marker, or its first three letters would be lost; the rest is cut at 100
// characters.
QString historicoTituloColapsado(const QString& titulo)
{
    return QStringLiteral(" + ") + titulo.mid(3).left(100);
}

// Same cut with the opposite marker, so calling it on a title that is already expanded changes
// nothing within the 100 characters.
QString historicoTituloExpandido(const QString& titulo)
{
    return QStringLiteral(" - ") + titulo.mid(3).left(100);
}

}  // namespace

// Attendance and patient arrive as functions, so each action reads the values of that moment. The
// data set is made before the screen, because the grid takes hDataSource, and the button states
// come last, because they need the buttons. No question is loaded here; that waits for
// MontaFichaHistorico.
THistoricoEnf::THistoricoEnf(db::Transaction* transacao, std::function<QString()> atendimento, std::function<QString()> paciente,
                             QWidget* parent)
    : QWidget(parent), m_transacao(transacao), m_atendimento(std::move(atendimento)), m_paciente(std::move(paciente))
{
    setObjectName(QStringLiteral("Fichas"));
    criaDataset();
    criaTela();
    hDataSourceStateChange();
}

THistoricoEnf::~THistoricoEnf()
{
    // Cut first, so that the cancel below cannot call back into a page that is being destroyed.
    if (hDataSource) hDataSource->disconnect(this);
    if (TabelaBanco) {
        TabelaBanco->beforeEdit = nullptr;
        TabelaBanco->beforeDelete = nullptr;
        // An exception that leaves a destructor ends the program, so a failed cancel is dropped
        // here.
        try {
            if (TabelaBanco->state() == db::State::Insert || TabelaBanco->state() == db::State::Edit) TabelaBanco->cancel();
        } catch (...) {
        }
    }
}

// Id of the parent whose child groups make up the page, chosen by an installation key at each
// call. The table lookup, the group query and the print all use it and rely on getting the same
// answer.
int THistoricoEnf::grupoPai() const { return ChaveInstalacao(QStringLiteral("GrupoHistoricoInstalacao")) ? 219 : 52; }

void THistoricoEnf::criaDataset()
{
    TabelaBanco = new db::DataSet(SGBD()->Fatura, m_transacao, this);
    TabelaBanco->setObjectName(QStringLiteral("TabelaBanco"));
    TabelaBanco->keyFields = QStringLiteral("INDICE");
    // Stamps a new row when the insert starts, not when it is posted, so DATAUSER1 is the time the
    // filling was begun. A blank attendance converts to 0.
    TabelaBanco->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", 999999999);
        regra::poe(&ds, "CODIGOCPS", m_atendimento().trimmed().toLongLong());
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    // Fills only the change columns; the creation columns keep the author, which the check below
    // compares against.
    TabelaBanco->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP2", registro::ipEstacao());
        regra::poe(&ds, "VERSAO2", registro::versao());
    };
    // Only the author may change or delete a filling, and user "1", whom direito() lets through,
    // gets no exception here. Both codes are trimmed so that padding does not make them differ.
    // The warning alone would not stop the operation; db::abort() does.
    const auto autor = [this](const QString& mensagem) {
        if (regra::tx(TabelaBanco, "USER1").trimmed() == Sessao().UsuarioEmUso.trimmed()) return;
        ui::warning(mensagem);
        db::abort();
    };
    // The hooks copy autor, since they run long after this function and its local lambda are gone.
    TabelaBanco->beforeEdit = [autor](db::DataSet&) { autor(QStringLiteral("Usuário não pode alterar ficha feito por outro usuário")); };
    TabelaBanco->beforeDelete = [autor](db::DataSet&) { autor(QStringLiteral("Usuário não pode excluir ficha feito por outro usuário")); };
    hDataSource = new db::DataSource(TabelaBanco, this);
    hDataSource->setObjectName(QStringLiteral("hDataSource"));
    // Typing never starts an edit: "Alterar" does.
    hDataSource->autoEdit = false;
    connect(hDataSource, &db::DataSource::stateChanged, this, [this] { hDataSourceStateChange(); });
    connect(hDataSource, &db::DataSource::recordChanged, this, [this] { mostraValores(); });
}

// Builds the fixed parts: the data tab with an empty scroll area that MontaFichaHistorico fills,
// the action bar, and the list tab. The object names are working keys: controle<>() is asked for
// the buttons and the grid by them, so renaming one means changing those calls too.
void THistoricoEnf::criaTela()
{
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PageControl6"));
    coluna->addWidget(m_paginas);

    auto* dados = new QWidget;
    dados->setObjectName(QStringLiteral("TabDados"));
    auto* colDados = new QVBoxLayout(dados);
    colDados->setContentsMargins(2, 2, 2, 2);
    m_scroll = new QScrollArea(dados);
    m_scroll->setObjectName(QStringLiteral("ScrollDados"));
    m_scroll->setWidgetResizable(true);
    m_conteudo = new QWidget;
    m_conteudo->setObjectName(QStringLiteral("ScrollDadosConteudo"));
    auto* colConteudo = new QVBoxLayout(m_conteudo);
    colConteudo->setContentsMargins(0, 0, 0, 0);
    // Keeps the questions at the top: the box is later inserted at position 0, above this stretch.
    colConteudo->addStretch(1);
    m_scroll->setWidget(m_conteudo);
    colDados->addWidget(m_scroll, 1);

    // The action bar: the fillings are written, changed and printed from it.
    auto* barra = new QFrame(dados);
    barra->setObjectName(QStringLiteral("Panel114"));
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(4, 2, 4, 2);
    m_estado = new QLabel(QStringLiteral("Navegando..."), barra);
    m_estado->setObjectName(QStringLiteral("Estado1"));
    m_estado->setMinimumWidth(80);
    linha->addWidget(m_estado);
    // Makes one button of the bar and ties its click to a method of this class. The inner lambda
    // copies acao because it runs long after the arguments of this helper have gone.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica, void (THistoricoEnf::*acao)()) {
        auto* b = new QPushButton(texto, barra);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        // In a dialog an auto-default button can be pressed by Enter, which would start an action
        // while the user is filling in a field.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, acao] { (this->*acao)(); }));
        linha->addWidget(b);
        return b;
    };
    auto* primeiro = botao("BitBtn7", QStringLiteral("|<"), QStringLiteral("Primeiro Registro"), &THistoricoEnf::BitBtn7Click);
    auto* anterior = botao("BitBtn8", QStringLiteral("<"), QStringLiteral("Registro Anterior"), &THistoricoEnf::BitBtn8Click);
    auto* proximo = botao("BitBtn10", QStringLiteral(">"), QStringLiteral("Proximo Registro"), &THistoricoEnf::BitBtn10Click);
    auto* ultimo = botao("BitBtn11", QStringLiteral(">|"), QStringLiteral("Ultimo Registro"), &THistoricoEnf::BitBtn11Click);
    linha->addSpacing(10);
    auto* incluir = botao("Incluir1", QStringLiteral("Incluir"), QStringLiteral("Incluir"), &THistoricoEnf::Incluir1Click);
    auto* alterar = botao("Alterar1", QStringLiteral("Alterar"), QStringLiteral("Alterar"), &THistoricoEnf::Alterar1Click);
    auto* excluir = botao("Excluir1", QStringLiteral("Excluir"), QStringLiteral("Excluir"), &THistoricoEnf::Excluir1Click);
    linha->addSpacing(10);
    auto* confirmar = botao("Confirmar1", QStringLiteral("Confirmar"), QStringLiteral("Confirmar"), &THistoricoEnf::Confirmar1Click);
    auto* cancelar = botao("NaoConfirmar1", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), &THistoricoEnf::NaoConfirmar1Click);
    linha->addSpacing(10);
    auto* imprimir = botao("Imprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), &THistoricoEnf::ImprimirClick);
    botao("BitBtn18", QStringLiteral("Copiar"), QStringLiteral("Copiar"), &THistoricoEnf::BitBtn18Click);
    linha->addStretch(1);
    botao("BitBtn19", QStringLiteral("Colapsar Grupos"), QStringLiteral("Colapsar Grupos"), &THistoricoEnf::BitBtn19Click);
    registro::figurasBotoes(primeiro, anterior, proximo, ultimo, incluir, alterar, excluir, confirmar, cancelar, imprimir,
                            QStringLiteral("imprimir.bmp"));
    colDados->addWidget(barra);
    m_paginas->addTab(dados, QStringLiteral("Dados"));

    auto* listagem = new QWidget;
    listagem->setObjectName(QStringLiteral("TabGrid"));
    auto* colLista = new QVBoxLayout(listagem);
    colLista->setContentsMargins(2, 2, 2, 2);
    auto* grade = new ui::DBGrid(listagem);
    grade->setObjectName(QStringLiteral("DBGrid16"));
    grade->setDataSource(hDataSource);
    colLista->addWidget(grade, 1);
    auto* auditoria = new QPushButton(QStringLiteral("Auditoria"), listagem);
    auditoria->setObjectName(QStringLiteral("BotaoAuditoria1"));
    auditoria->setToolTip(QStringLiteral("Auditória - F12"));
    auditoria->setShortcut(QKeySequence(Qt::Key_F12));
    auditoria->setAutoDefault(false);
    connect(auditoria, &QPushButton::clicked, this, ui::guarded([this] {
                if (!TabelaBanco->active() || TabelaBanco->isEmpty()) return;
                const auto t = [this](const char* c) { return regra::tx(TabelaBanco, c); };
                MostraAuditoria(t("USER1"), t("USER2"), t("DATAUSER1"), t("DATAUSER2"), t("IP1"), t("VERSAO1"), t("IP2"), t("VERSAO2"));
            }));
    auto* linhaAuditoria = new QHBoxLayout;
    linhaAuditoria->addWidget(auditoria);
    linhaAuditoria->addStretch(1);
    colLista->addLayout(linhaAuditoria);
    m_paginas->addTab(listagem, QStringLiteral("Listagem"));
    // The list shows the rows as stored now.
    connect(m_paginas, &QTabWidget::currentChanged, this, ui::guarded([this] {
                // Index 1 is the list tab. The reload waits for Browse because AbreTabelaFicha
                // closes the data set, which would throw away a filling being written.
                if (m_paginas->currentIndex() == 1 && TabelaBanco->active() && TabelaBanco->state() == db::State::Browse)
                    AbreTabelaFicha(m_atendimento().trimmed());
            }));
}

// Searches by position, relying on both lists having the same order. An id that is not on the page
// gives nullptr, and so does a question left out for want of a column.
QWidget* THistoricoEnf::controleDaPergunta(int id) const
{
    for (int i = 0; i < m_perguntas.size(); ++i)
        if (m_perguntas.at(i).id == id) return m_controles.value(i);
    return nullptr;
}

void THistoricoEnf::removeMontagem()
{
    // m_montados holds the outer box alone; the title and the controls live inside it. The
    // pointers to them are therefore cleared in this same call, and m_perguntas goes too so that
    // the parallel lists stay equal in length.
    for (QWidget* w : m_montados) delete w;   // children go with their parent
    m_montados.clear();
    m_controles.clear();
    m_perguntas.clear();
    m_caixa = nullptr;
    m_titulo = nullptr;
}

// An unfinished insert or edit is cancelled before the close, without asking; what was typed is
// lost.
void THistoricoEnf::fecha()
{
    if (TabelaBanco->active() && (TabelaBanco->state() == db::State::Insert || TabelaBanco->state() == db::State::Edit))
        TabelaBanco->cancel();
    TabelaBanco->close();
}

// Rebuilds the whole page and can be called again when the form or the attendance changes. The
// data set is closed first because its SQL and fields are replaced further down, and the old
// controls go before new ones are made. Opening the fillings is the last step, once statements,
// fields and controls match.
void THistoricoEnf::MontaFichaHistorico()
{
    fecha();
    removeMontagem();

    // The table: the one the designer keeps for the form, else the name
    // made from the form's title.
    m_tabela = he::NomeTabela();
    {
        db::Query t(SGBD()->Fatura, m_transacao);
        t.setSql(QStringLiteral("SELECT TABELA FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :G"));
        t.setParam(QStringLiteral("G"), grupoPai());
        t.open();
        const QString guardada = t.isEmpty() ? QString() : t.field(0)->asString().trimmed().toUpper();
        // The stored name goes into the SQL as text, so one that is blank or outside the pattern
        // is ignored and the name from the title stays.
        if (he::IdentificadorValido(guardada)) m_tabela = guardada;
    }
    // The columns the table has: a question the designer has not given a
    // column yet is left out (and named) instead of breaking the page.
    QStringList colunas;
    {
        db::Query c(SGBD()->Fatura, m_transacao);
        // Firebird pads the names in its system tables with blanks; without TRIM neither the
        // comparison here nor the later contains() would match. A table that does not exist simply
        // gives no rows.
        c.setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = :T"));
        c.setParam(QStringLiteral("T"), m_tabela);
        c.open();
        for (; !c.eof(); c.next()) colunas << c.field(0)->asString().trimmed();
    }

    // The groups and their questions, in the configured order.
    QList<he::Pergunta> perguntas;
    QString primeiroTitulo;
    QList<int> fimDoGrupo;   // index in `perguntas` where each group ends
    {
        db::Query g(SGBD()->Fatura, m_transacao);
        g.setSql(QStringLiteral("SELECT ID_PRONT_GRUPO, GRUPO_DESCRICAO FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO_PAI = :PAI "
                                "ORDER BY GRUPO_ORDEM DESC"));
        g.setParam(QStringLiteral("PAI"), grupoPai());
        g.open();
        for (; !g.eof(); g.next()) {
            if (primeiroTitulo.isNull()) primeiroTitulo = g.field(1)->asString();
            db::Query p(SGBD()->Fatura, m_transacao);
            p.setSql(QStringLiteral("SELECT ID_PRONT_PERG, PRONT_PERG_TIPO, PRONT_PERG_DESCRICAO, ALTURA, LARGURA, TOPO, ESQUERDO, OBRIGATORIO "
                                    "FROM PRONTUARIO_PERGUNTA WHERE PRONT_PERG_GRUPO = :G ORDER BY PRONT_PERG_ORDEM"));
            p.setParam(QStringLiteral("G"), g.field(0)->asInteger());
            p.open();
            for (; !p.eof(); p.next()) {
                he::Pergunta q;
                q.id = p.field(0)->asInteger();
                q.tipo = p.field(1)->asString().trimmed().toUpper();
                // Skipped before being counted, so the group ends recorded below refer only to
                // questions that are in the list.
                if (!he::TipoConhecido(q.tipo)) continue;
                q.descricao = p.field(2)->asString();
                q.altura = historicoInteiro(p.field(3)->value(), 180);
                // Remembered apart from the default of 120, because a radio group with a blank
                // width is made 250 wide instead.
                q.larguraEmBranco = p.field(4)->isNull();
                q.largura = historicoInteiro(p.field(4)->value(), 120);
                q.topo = historicoInteiro(p.field(5)->value(), 1);
                q.esquerdo = historicoInteiro(p.field(6)->value(), 1);
                q.obrigatorio = p.field(7)->asString().trimmed() == QLatin1String("S");
                if (q.tipo == QLatin1String("R") || q.tipo == QLatin1String("L")) {
                    // For type R the stored answer comes from the option's position in this list,
                    // so the ordering must stay stable: an option placed in the middle would shift
                    // the meaning of answers already stored. Type L stores the option's text and
                    // does not depend on position.
                    db::Query r(SGBD()->Fatura, m_transacao);
                    r.setSql(QStringLiteral("SELECT DISTINCT ID_PRONT_RESP, CAST(PRONT_RESPOSTA AS VARCHAR(300)) FROM PRONTUARIO_RESPOSTA "
                                            "WHERE ID_PRONT_PERG = :ID_PRONT_PERG ORDER BY ID_PRONT_RESP"));
                    r.setParam(QStringLiteral("ID_PRONT_PERG"), q.id);
                    r.open();
                    for (; !r.eof(); r.next()) q.opcoes << r.field(1)->asString().trimmed();
                }
                perguntas << q;
            }
            // A running total: groups of 3, 0 and 2 questions give 3, 3 and 5. An empty group
            // repeats the end before it.
            fimDoGrupo << perguntas.size();
        }
    }
    QStringList semColuna;
    QList<int> fimAjustado;
    {
        QList<he::Pergunta> comColuna;
        int g = 0;
        // Drops the questions without a column and moves the group ends onto the shorter list.
        // Each end becomes the number of questions kept when the scan reaches it: ends 3 and 5
        // with the question at index 1 dropped become 2 and 4. Ends not reached in the loop are
        // closed after it.
        for (int i = 0; i < perguntas.size(); ++i) {
            while (g < fimDoGrupo.size() && fimDoGrupo.at(g) <= i) fimAjustado << comColuna.size(), ++g;
            if (colunas.contains(he::Coluna(perguntas.at(i).id))) comColuna << perguntas.at(i);
            else semColuna << QString::number(perguntas.at(i).id);
        }
        while (g < fimDoGrupo.size()) fimAjustado << comColuna.size(), ++g;
        perguntas = comColuna;
    }
    // No column at all means the table was not found. Leaving here keeps the data set closed and
    // m_perguntas empty, so the buttons go to their inactive state.
    if (colunas.isEmpty()) {
        ui::error(QStringLiteral("Não foi possivel abrir a tabela da ficha no sistema"));
        hDataSourceStateChange();
        return;
    }
    if (!semColuna.isEmpty())
        ui::warning(QStringLiteral("As perguntas %1 do histórico ainda não têm coluna na tabela %2; grave-as no cadastro de fichas.")
                        .arg(semColuna.join(QStringLiteral(", ")), m_tabela));

    // The statements and the fields.
    TabelaBanco->setSql(he::SqlSelect(m_tabela, perguntas));
    // Insert and update take the same filtered list as the select, so none of them names a
    // question column that the table lacks.
    TabelaBanco->setInsertSql(he::SqlInsert(m_tabela, perguntas));
    TabelaBanco->setModifySql(he::SqlUpdate(m_tabela, perguntas));
    // Aspas is enough here, since SqlSelect has just passed m_tabela through the identifier check
    // and would have thrown.
    TabelaBanco->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE INDICE = :OLD_INDICE").arg(he::Aspas(m_tabela)));
    TabelaBanco->setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE INDICE = :INDICE").arg(he::Aspas(m_tabela)));
    // Same order as the fixed columns of SqlSelect. The labels contain accents, hence fromUtf8 for
    // them and plain Latin-1 for the field names.
    const struct {
        const char* campo;
        const char* rotulo;
        bool obrigatorio;
    } fixos[] = {{"INDICE", "Indice", false},     {"CODIGOCPS", "Atendimento", true}, {"USER1", "Resp. Inclusão", true},
                 {"DATAUSER1", "Data Inc.", true}, {"IP1", "IP Inc.", true},           {"VERSAO1", "Versão Inc.", true},
                 {"USER2", "Resp. Alt.", false},   {"DATAUSER2", "Data Alt.", false},  {"IP2", "IP Alt.", false},
                 {"VERSAO2", "Versão Alt.", false}};
    QList<ui::GridColumn> grade;
    for (const auto& f : fixos) {
        db::Field* campo = TabelaBanco->addField(QLatin1String(f.campo));
        campo->displayLabel = QString::fromUtf8(f.rotulo);
        campo->required = f.obrigatorio;
        grade.append({QLatin1String(f.campo), QString::fromUtf8(f.rotulo), 0});
    }
    for (const he::Pergunta& p : perguntas) {
        db::Field* campo = TabelaBanco->addField(he::Coluna(p.id));
        campo->required = p.obrigatorio;
        campo->displayLabel = p.descricao.trimmed();
        // A long-text question is headed in the grid by its column name, such as PERG_37; its
        // field still carries the description as label.
        grade.append({he::Coluna(p.id), p.tipo == QLatin1String("T") ? he::Coluna(p.id) : p.descricao.trimmed(), 0});
    }
    if (auto* g = controle<ui::DBGrid>("DBGrid16")) g->setColumns(grade);

    // The controls: one box holds every group's questions, titled by the first.
    if (!perguntas.isEmpty() || !fimDoGrupo.isEmpty()) {
        // Made whenever there is at least one group, even if no question is left; the box then
        // shows only its title.
        m_caixa = new QGroupBox(QStringLiteral(" "), m_conteudo);
        QFont negrito = m_caixa->font();
        negrito.setBold(true);
        negrito.setPointSize(10);
        m_caixa->setFont(negrito);
        m_montados << m_caixa;
        // The leading marker is required: the title functions cut three characters, and the marker
        // is also where the page keeps whether it is collapsed.
        m_titulo = new QPushButton(QStringLiteral(" - ") + primeiroTitulo, m_caixa);
        m_titulo->setObjectName(QStringLiteral("TituloGrupo"));
        m_titulo->setFlat(true);
        m_titulo->setGeometry(0, 0, 1600, 25);
        m_titulo->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(166, 202, 240); text-align: left; border: none; }"));
        m_titulo->setAutoFillBackground(true);
        connect(m_titulo, &QPushButton::clicked, this, ui::guarded([this] { tituloClick(); }));
        int altura = 105;
        int g = 0;
        // Goes one step past the last question so that a group ending there is still noticed; for
        // that reason the break comes after the check of the group ends.
        for (int i = 0; i <= perguntas.size(); ++i) {
            while (g < fimAjustado.size() && fimAjustado.at(g) == i) {
                m_alturaExpandida = altura;
                if (g == 0) {
                    // The end of the first group sets the " + " marker, so the page opens
                    // collapsed.
                    m_titulo->setText(historicoTituloColapsado(m_titulo->text()));
                    altura = 25;
                }
                ++g;
            }
            if (i == perguntas.size()) break;
            m_controles << criaControle(perguntas.at(i), m_caixa, altura);
        }
        m_alturaExpandida = qMax(m_alturaExpandida, altura);
        // Collapsed leaves just the 25-pixel title strip visible; the questions stay in the box,
        // clipped by its height.
        m_caixa->setFixedHeight(m_titulo->text().startsWith(QLatin1String(" + ")) ? 25 : m_alturaExpandida);
        qobject_cast<QVBoxLayout*>(m_conteudo->layout())->insertWidget(0, m_caixa);
    }
    // Assigned once m_controles is filled in the same order, and before the open, whose
    // mostraValores walks both lists by index.
    m_perguntas = perguntas;
    AbreTabelaFicha(m_atendimento().trimmed());
}

// Creates one question's label and control at the configured place and raises altura to the height
// the box needs for it. T gives a memo, C a check box, L a combo box, R a radio group, and the
// other types a line edit with their own limits. The widget class matters later, since
// mostraValores and gravaValores choose the conversion by it. The type must not be empty;
// MontaFichaHistorico has already filtered it.
QWidget* THistoricoEnf::criaControle(const he::Pergunta& p, QWidget* caixa, int& altura)
{
    QFont normal;
    normal.setPointSize(9);
    QWidget* c = nullptr;
    const QString nome = QStringLiteral("Compo_%1").arg(p.id);
    // A radio group shows the description as the title of its own box, so it gets no separate
    // label.
    if (p.tipo != QLatin1String("R")) {
        auto* rotulo = new QLabel(p.descricao.trimmed(), caixa);
        rotulo->setObjectName(QStringLiteral("Label_%1").arg(p.id));
        rotulo->setFont(normal);
        rotulo->adjustSize();
        rotulo->move(p.esquerdo, p.topo + 25);
    }
    // The label sits below the 25-pixel title strip and the control 13 pixels lower: topo 10 puts
    // the label at 35 and the control at 48.
    const int topo = p.topo + 38;
    const QChar t = p.tipo.at(0);
    if (t == u'T') {
        auto* memo = new QPlainTextEdit(caixa);
        memo->setGeometry(p.esquerdo, topo, p.largura, p.altura);
        altura = qMax(altura, topo + p.altura + 25);
        c = memo;
    } else if (t == u'C') {
        auto* caixaSN = new QCheckBox(caixa);
        caixaSN->setGeometry(p.esquerdo, topo, p.largura, 20);
        altura = qMax(altura, topo + 25);
        c = caixaSN;
    } else if (t == u'L') {
        auto* lista = new QComboBox(caixa);
        // The blank first entry stands for no answer; index 0 is shown for null, and gravaValores
        // stores null for it.
        lista->addItem(QString());
        lista->addItems(p.opcoes);
        lista->setFont(normal);
        // The width is doubled and the height kept between 22 and 30, so the default height of 180
        // gives 30.
        lista->setGeometry(p.esquerdo, topo, 2 * p.largura, qMax(22, qMin(p.altura, 30)));
        altura = qMax(altura, topo + 25);
        c = lista;
    } else if (t == u'R') {
        auto* grupo = new QGroupBox(p.descricao.trimmed(), caixa);
        grupo->setFont(normal);
        auto* botoes = new QButtonGroup(grupo);
        botoes->setObjectName(QStringLiteral("Opcoes"));
        auto* col = new QVBoxLayout(grupo);
        col->setContentsMargins(4, 12, 4, 0);
        col->setSpacing(0);
        for (int k = 0; k < p.opcoes.size(); ++k) {
            auto* r = new QRadioButton(p.opcoes.at(k), grupo);
            // The button's id is the value to be stored, so gravaValores can write checkedId()
            // directly; the third option has id 5.
            botoes->addButton(r, he::ValorOpcao(k + 1));
            col->addWidget(r);
        }
        const int alto = 20 * static_cast<int>(p.opcoes.size());
        // Each option takes 20 pixels plus 12 for the frame: three options give 72, an empty list
        // 32. A left position of 0 or less becomes 1.
        grupo->setGeometry(p.esquerdo > 0 ? p.esquerdo : 1, p.topo + 25, p.larguraEmBranco ? 250 : p.largura, qMax(alto, 20) + 12);
        if (altura < p.topo + alto + 25) altura = p.topo + 25 + alto + 12;
        c = grupo;
    } else {
        auto* edit = new QLineEdit(caixa);
        edit->setFont(normal);
        if (t == u'S') edit->setMaxLength(100);
        else if (t == u'N') edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,8}([.,]\\d{0,2})?")), edit));
        else if (t == u'I') edit->setValidator(new QIntValidator(edit));
        else if (t == u'D') edit->setInputMask(QStringLiteral("99/99/9999;_"));
        else if (t == u'H') edit->setInputMask(QStringLiteral("99:99;_"));
        else if (t == u'A') edit->setInputMask(QStringLiteral("99/99/9999 99:99:99;_"));
        edit->setGeometry(p.esquerdo, topo, p.largura, 20);
        altura = qMax(altura, topo + 25);
        c = edit;
    }
    c->setObjectName(nome);
    return c;
}

// Copies the current row into the controls. With no row, or with a null field, each control is
// emptied, so nothing of the previous filling stays on screen.
void THistoricoEnf::mostraValores()
{
    // gravaValores raises the same flag, so a recordChanged signal that arrives while it is
    // writing cannot refill controls it has not read yet.
    if (m_mostrando) return;
    m_mostrando = true;
    const bool aberto = TabelaBanco->active() && !TabelaBanco->isEmpty();
    for (int i = 0; i < m_perguntas.size(); ++i) {
        const he::Pergunta& p = m_perguntas.at(i);
        QWidget* c = m_controles.value(i);
        if (!c) continue;
        // Insert is tested separately so that a new row is read even when the data set counts as
        // empty.
        db::Field* f = aberto || TabelaBanco->state() == db::State::Insert ? TabelaBanco->findField(he::Coluna(p.id)) : nullptr;
        const QVariant v = f ? f->value() : QVariant();
        const bool nulo = !v.isValid() || v.isNull();
        const QChar t = p.tipo.at(0);
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            QString texto;
            if (!nulo) {
                // These formats must stay equal to the ones gravaValores parses. A number always
                // shows two decimals and a comma: 3.5 appears as "3,50".
                if (t == u'D') texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
                else if (t == u'H') texto = v.toTime().toString(QStringLiteral("hh:mm"));
                else if (t == u'A') texto = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
                else if (t == u'N') texto = QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
                else texto = v.toString().trimmed();
            }
            e->setText(texto);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(c)) {
            m->setPlainText(nulo ? QString() : v.toString());
        } else if (auto* cb = qobject_cast<QCheckBox*>(c)) {
            cb->setChecked(!nulo && v.toString().trimmed() == QLatin1String("S"));
        } else if (auto* l = qobject_cast<QComboBox*>(c)) {
            const int ix = nulo ? 0 : l->findText(v.toString().trimmed());
            // The stored text may no longer be among the options. It is added to the list, because
            // otherwise the next save would replace it; the extra entry stays until the page is
            // rebuilt.
            if (ix < 0) {
                l->addItem(v.toString().trimmed());
                l->setCurrentIndex(l->count() - 1);
            } else {
                l->setCurrentIndex(ix);
            }
        } else if (auto* botoes = c->findChild<QButtonGroup*>(QStringLiteral("Opcoes"))) {
            // Passing through the option number filters bad values: 5 gives option 3 and button 5
            // again, while an even 4 gives 0, an id no button has, so button() returns null.
            ui::showChoice(botoes, botoes->button(he::ValorOpcao(he::OpcaoDoValor(v))));
        }
    }
    m_mostrando = false;
}

// Moves the answers from the controls to the fields of the row being written; storing them is left
// to the post in grava(). An invalid date or time stops it by exception, and the data set stays in
// insert or edit so that the user can correct the answer and confirm again.
void THistoricoEnf::gravaValores()
{
    m_mostrando = true;
    try {
        for (int i = 0; i < m_perguntas.size(); ++i) {
            const he::Pergunta& p = m_perguntas.at(i);
            QWidget* c = m_controles.value(i);
            db::Field* f = TabelaBanco->findField(he::Coluna(p.id));
            if (!c || !f) continue;
            const QChar t = p.tipo.at(0);
            // Stays invalid unless an answer is found, so a blank control clears its field instead
            // of storing an empty text or a zero.
            QVariant v;
            if (auto* e = qobject_cast<QLineEdit*>(c)) {
                const QString original = e->text().trimmed();
                QString digitos = original;
                // An untouched date mask still returns its separators, "//", so they are removed
                // to see whether anything was typed. Only this test uses the stripped text; the
                // value comes from original.
                digitos.remove(QRegularExpression(QStringLiteral("[/: _]")));
                if (!digitos.isEmpty()) {
                    bool valido = true;
                    // A date such as 31/02 fits the mask but not the calendar; fromString then
                    // returns an invalid date and the save is refused below. Half-filled dates end
                    // the same way.
                    if (t == u'D') valido = (v = QDate::fromString(original, QStringLiteral("dd/MM/yyyy"))).toDate().isValid();
                    else if (t == u'H') valido = (v = QTime::fromString(original, QStringLiteral("hh:mm"))).toTime().isValid();
                    else if (t == u'A')
                        valido = (v = QDateTime::fromString(original, QStringLiteral("dd/MM/yyyy hh:mm:ss"))).toDateTime().isValid();
                    else if (t == u'N') v = QString(original).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                    else if (t == u'I') v = original.toInt();
                    else v = original;
                    if (!valido) {
                        ui::warning(QStringLiteral("%1: \"%2\" não é uma data ou hora válida.").arg(p.descricao.trimmed(), original));
                        db::abort();
                    }
                }
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(c)) {
                if (!m->toPlainText().isEmpty()) v = m->toPlainText();
            } else if (auto* cb = qobject_cast<QCheckBox*>(c)) {
                // A check box has no blank state: an unanswered question shows unticked and is
                // stored as N once the filling is saved.
                v = cb->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
            } else if (auto* l = qobject_cast<QComboBox*>(c)) {
                if (!l->currentText().isEmpty()) v = l->currentText();
            } else if (auto* botoes = c->findChild<QButtonGroup*>(QStringLiteral("Opcoes"))) {
                // checkedId() is -1 when no button is checked; the field is then cleared.
                if (botoes->checkedId() > 0) v = botoes->checkedId();
            }
            f->setValue(v);
        }
    } catch (...) {
        // Lowered on the way out too, or mostraValores would return at once from then on.
        m_mostrando = false;
        throw;
    }
    m_mostrando = false;
}

// Closes, sets the attendance and opens again; it is also the reload after saving, copying and
// deleting. Any insert or edit must be finished before the call, since the close ends it. A
// failure is shown to the user and returns false, with the buttons brought up to date.
bool THistoricoEnf::AbreTabelaFicha(const QString& codigoCps)
{
    try {
        TabelaBanco->close();
        TabelaBanco->setParam(QStringLiteral("CODIGOCPS"), codigoCps.trimmed().toLongLong());
        TabelaBanco->open();
    } catch (const std::exception&) {
        ui::error(QStringLiteral("Não foi possivel abrir a tabela da ficha no sistema"));
        hDataSourceStateChange();
        return false;
    }
    mostraValores();
    hDataSourceStateChange();
    return true;
}

// User "1" passes without a lookup; for the others the named column of the program's rights
// decides.
bool THistoricoEnf::direito(const char* coluna) const
{
    return Sessao().UsuarioEmUso == QLatin1String("1") || DireitoPrograma(QString::fromUtf8(he::kHistoricoPrograma), coluna);
}

bool THistoricoEnf::exigeDireito(const char* coluna)
{
    if (direito(coluna)) return true;
    const QString c = QLatin1String(coluna);
    // Any column other than INCLUIR and EXCLUIR gets the refusal for changing, which is what
    // ALTERAR needs.
    ui::warning(ui::RecordWindow::refusal(c == QLatin1String("INCLUIR")   ? ui::RecordWindow::Include
                                          : c == QLatin1String("EXCLUIR") ? ui::RecordWindow::Delete
                                                                          : ui::RecordWindow::Change));
    return false;
}

// Also refuses while the data set is closed, as after a build that found no table; the message is
// the same in both cases.
bool THistoricoEnf::exigePaciente()
{
    if (TabelaBanco->active() && !m_paciente().trimmed().isEmpty()) return true;
    ui::warning(historicoSemPaciente());
    return false;
}

// The controls are on tab 0. The tab handler reloads only for tab 1, so this switch keeps the row
// chosen in the list for the edit or delete that follows.
void THistoricoEnf::vaiParaDados()
{
    if (m_paginas->currentIndex() != 0) m_paginas->setCurrentIndex(0);
}

// The rows are ordered newest first, so the four buttons run against the data set: with fillings
// 30, 20, 10 the first record is 10, reached by last(), and a step forward in time is prior().
void THistoricoEnf::BitBtn7Click()
{
    if (TabelaBanco->active()) TabelaBanco->last();
}
void THistoricoEnf::BitBtn8Click()
{
    if (TabelaBanco->active()) TabelaBanco->next();
}
void THistoricoEnf::BitBtn10Click()
{
    if (TabelaBanco->active()) TabelaBanco->prior();
}
void THistoricoEnf::BitBtn11Click()
{
    if (TabelaBanco->active()) TabelaBanco->first();
}

void THistoricoEnf::Incluir1Click()
{
    if (!exigePaciente() || !exigeDireito("INCLUIR")) return;
    vaiParaDados();
    TabelaBanco->append();
    // Replaces the previous row's answers on screen with those of the new row, which gravaValores
    // will read at the confirmation.
    mostraValores();
}

void THistoricoEnf::Alterar1Click()
{
    if (!exigePaciente() || !exigeDireito("ALTERAR")) return;
    if (TabelaBanco->isEmpty()) return;
    vaiParaDados();
    // A second barrier after the right to change: beforeEdit refuses when another user made the
    // filling, and mostraValores is then not reached.
    TabelaBanco->edit();
    mostraValores();
}

void THistoricoEnf::Excluir1Click()
{
    if (!exigePaciente() || !exigeDireito("EXCLUIR")) return;
    if (TabelaBanco->isEmpty()) return;
    vaiParaDados();
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Excluir a Ficha?"))) return;
    {
        // The author check runs inside remove(), so a refusal or a database error leaves this
        // block before store(). The reload comes after the block, once the unit is finished.
        db::TransactionUnit unidade(m_transacao);
        TabelaBanco->remove();
        unidade.store();
    }
    AbreTabelaFicha(m_atendimento().trimmed());
}

// State and INDICE are read first, because the post ends the insert or edit and the reload moves
// the cursor. gravaValores runs before the unit is opened, so an invalid answer stops the save
// with no transaction work begun. If the changed row is no longer found, the search ends at the
// end of the list.
void THistoricoEnf::grava()
{
    const bool inclusao = TabelaBanco->state() == db::State::Insert;
    const int indice = inclusao ? 0 : regra::inteiro(TabelaBanco, "INDICE");
    gravaValores();
    {
        db::TransactionUnit unidade(m_transacao);
        TabelaBanco->post();
        unidade.store();
    }
    AbreTabelaFicha(m_atendimento().trimmed());
    // A change stays on its row; a new filling is the newest, listed first.
    if (!inclusao)
        while (!TabelaBanco->eof() && regra::inteiro(TabelaBanco, "INDICE") != indice) TabelaBanco->next();
}

// The right is checked again at the moment of saving, by state: INCLUIR for a new filling, ALTERAR
// for a change. Outside those two states the call does nothing.
void THistoricoEnf::Confirmar1Click()
{
    if (!TabelaBanco->active() || m_paciente().trimmed().isEmpty()) return;
    const db::State estado = TabelaBanco->state();
    if (estado != db::State::Insert && estado != db::State::Edit) return;
    if (!exigeDireito(estado == db::State::Insert ? "INCLUIR" : "ALTERAR")) return;
    grava();
}

void THistoricoEnf::NaoConfirmar1Click()
{
    if (!exigePaciente()) return;
    if (TabelaBanco->state() != db::State::Insert && TabelaBanco->state() != db::State::Edit) return;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Cancelar a Ficha?"))) return;
    TabelaBanco->cancel();
    // The cancel restores the row but not the unbound controls, which would still show what was
    // typed.
    mostraValores();
}

// Only reads the source row, so the author check does not apply: anyone with the right to include
// may copy another user's filling and becomes the author of the copy. It needs Browse, so a
// filling being written has to be confirmed or cancelled first.
void THistoricoEnf::BitBtn18Click()
{
    if (!exigePaciente() || !exigeDireito("INCLUIR")) return;
    if (TabelaBanco->isEmpty() || TabelaBanco->state() != db::State::Browse) return;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Duplicar a Ficha?"))) return;
    const int origem = regra::inteiro(TabelaBanco, "INDICE");
    try {
        db::TransactionUnit unidade(m_transacao);
        db::Query copia(SGBD()->Fatura, m_transacao);
        copia.setSql(he::SqlCopia(m_tabela, m_perguntas));
        copia.setParam(QStringLiteral("USUARIO"), registro::usuario());
        copia.setParam(QStringLiteral("INDICE"), origem);
        copia.execSQL();
        unidade.store();
    } catch (const std::exception&) {
        ui::error(QStringLiteral("Ocorreu erro ao cópiar registro"));
        return;
    }
    AbreTabelaFicha(m_atendimento().trimmed());
    ui::information(QStringLiteral("Cópia Realizada com Exito"));
}

void THistoricoEnf::ImprimirClick()
{
    if (!exigePaciente()) return;
    if (TabelaBanco->isEmpty()) return;
    auto* botao = controle<QPushButton>("Imprimir");
    if (botao) botao->setEnabled(false);
    // Enables the button again however the method ends, including by an exception while the form
    // is prepared.
    struct Religa {
        QPushButton* b;
        ~Religa()
        {
            if (b) b->setEnabled(true);
        }
    } religa{botao};
    TFichaProntuario ficha;
    ficha.w_Titulo = QStringLiteral("HISTORICO DE ENFERMAGEM");
    ficha.GrupoPai = grupoPai();
    // Drops the four characters of "TAB_" that NomeTabela puts in front. A table name kept in
    // PRONTUARIO_GRUPO needs a prefix of the same length for this cut to fit.
    ficha.NomeTabela = m_tabela.mid(4);
    ficha.iindice = regra::inteiro(TabelaBanco, "INDICE");
    // The form carries the date and time the filling was created, not those of the printing or of
    // the last change.
    const QDateTime quando = regra::data(TabelaBanco, "DATAUSER1");
    ficha.wData = quando.toString(QStringLiteral("dd/MM/yyyy"));
    ficha.wHora = quando.toString(QStringLiteral("hh:mm"));
    const report::Document doc = ficha.Prepara();
    if (mostraFicha) mostraFicha(doc);
    else report::preview(doc, this);
}

// Only the height and the marker change, so the answers typed in a collapsed box are kept and
// still saved. Does nothing until MontaFichaHistorico has made the box.
void THistoricoEnf::colapsa(bool colapsar)
{
    if (!m_caixa || !m_titulo) return;
    if (colapsar) {
        m_titulo->setText(historicoTituloColapsado(m_titulo->text()));
        m_caixa->setFixedHeight(25);
    } else {
        m_titulo->setText(historicoTituloExpandido(m_titulo->text()));
        m_caixa->setFixedHeight(m_alturaExpandida);
    }
    m_conteudo->update();
}

void THistoricoEnf::BitBtn19Click() { colapsa(true); }

// Reads the state from the title's marker: " + " means collapsed, so the click expands.
void THistoricoEnf::tituloClick()
{
    if (!m_titulo) return;
    colapsa(!m_titulo->text().startsWith(QLatin1String(" + ")));
}

// Applies one state to the whole page: while writing, only Confirmar, Cancelar and the answers are
// enabled; otherwise the buttons that need a row follow temLinha, and Incluir needs just an open
// data set. Besides the signal, the constructor and the open call it directly, so the page is
// right even when no state change was announced.
void THistoricoEnf::hDataSourceStateChange()
{
    const db::State estado = TabelaBanco->active() ? TabelaBanco->state() : db::State::Inactive;
    const bool escrevendo = estado == db::State::Insert || estado == db::State::Edit;
    const bool temLinha = TabelaBanco->active() && !TabelaBanco->isEmpty();
    for (const char* nome : {"BitBtn7", "BitBtn8", "BitBtn10", "BitBtn11", "Imprimir", "BitBtn18", "BotaoAuditoria1"})
        if (auto* b = controle<QPushButton>(nome)) b->setEnabled(!escrevendo && temLinha);
    if (auto* b = controle<QPushButton>("Incluir1")) b->setEnabled(!escrevendo && TabelaBanco->active());
    if (auto* b = controle<QPushButton>("Alterar1")) b->setEnabled(!escrevendo && temLinha);
    if (auto* b = controle<QPushButton>("Excluir1")) b->setEnabled(!escrevendo && temLinha);
    if (auto* b = controle<QPushButton>("Confirmar1")) b->setEnabled(escrevendo);
    if (auto* b = controle<QPushButton>("NaoConfirmar1")) b->setEnabled(escrevendo);
    m_estado->setText(estado == db::State::Insert ? QStringLiteral("Incluindo...")
                      : estado == db::State::Edit ? QStringLiteral("Editando...")
                                                  : QStringLiteral("Navegando..."));
    // Outside insert and edit the answers can be seen but not typed in. Controls are created
    // enabled, so a newly built page depends on this pass to lock them.
    for (QWidget* c : m_controles)
        if (c) c->setEnabled(escrevendo);
}
