/*
 * Browses and maintains parameter rows through one dataset, Config, whose SQL is retargeted to the
 * company table or to one user's rows. The constructor wires the dataset's events and the screen's
 * signals; the host then picks a mode and loads, since setting a mode opens nothing. Tree clicks,
 * title clicks and the delayed search end in reabre, which rewrites the WHERE and ORDER BY lines
 * and reopens Config. Edits from the grid, the memo and IncParametro pass through the same dataset
 * events, where rights, authorship and duplicate keys are handled before a commit. Flags such as
 * m_lendoTexto and m_registrando tell the program's own actions from the user's.
 */
#include "administration/BuscaConfiguracao.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_BuscaConfiguracao.h"

namespace {

// One column list serves both the browsing statement and the one that refreshes a single row, so a
// refreshed row carries the same fields.
const char kBuscaConfigColunas[] =
    "SELECT INDICE, PARAMETRO, GRUPO, DESCRICAO, SISTEMA, VALOR, USER1, USER2, DATAUSER1, DATAUSER2, IP, IP1, VERSAO, "
    "VERSAO1, DATA2, DATASINC, TEXTO FROM EMPRESACONFIG";
const int kBuscaConfigLinhaWhere = 1;
const int kBuscaConfigLinhaOrdem = 2;
const int kBuscaConfigLinhaDirecao = 3;

// Reopens the grid with its screen updates suspended; they come back
// whatever happens inside.
class BuscaConfigSuspende {
public:
    // The widget must not be null and must outlive this object. The destructor turns updates on
    // without looking at their earlier state, so nesting two on the same widget would resume
    // painting when the inner one ends.
    explicit BuscaConfigSuspende(QWidget* w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~BuscaConfigSuspende() { m_w->setUpdatesEnabled(true); }
    // A copy would switch updates back on when it died, while the original was still meant to hold
    // them off.
    BuscaConfigSuspende(const BuscaConfigSuspende&) = delete;
    BuscaConfigSuspende& operator=(const BuscaConfigSuspende&) = delete;

private:
    QWidget* m_w;
};

}  // namespace

TBuscaConfiguracao::TBuscaConfiguracao(QWidget* parent) : QWidget(parent), m_ui(new Ui::TBuscaConfiguracao)
{
    m_ui->setupUi(this);
    Arvore = m_ui->Arvore;
    Grade = m_ui->Grade;
    Titulo = m_ui->Titulo;
    Busca = m_ui->Busca;
    TipoBusca = m_ui->TipoBusca;
    BotaoRecuperar = m_ui->BotaoRecuperar;
    BotaoAuditoria = m_ui->BotaoAuditoria;
    Observacao = m_ui->Observacao;
    m_ui->Divisor->setStretchFactor(1, 4);

    TSGBD& s = *SGBD();
    // Config, xConfig, Grupos and the timer are children of this widget, so Qt deletes them with
    // it and the destructor has no delete for them.
    Config = new db::DataSet(s.Fatura, s.TransFatura, this);
    Config->keyFields = QStringLiteral("INDICE");
    // m_usuario is still empty here, so this sets the company table's statements; setModoUsuario
    // runs it again for the other table.
    preparaComandos();

    // Who may change a parameter: the host says; alone, the administrator.
    m_podeAlterar = [] { return UsuarioMestre(Sessao().UsuarioEmUso); };

    // Adding needs the change right unless IncParametro is registering a key, which sets
    // m_registrando around its append. Edits and deletions have no such exemption, even when
    // IncParametro makes them.
    Config->beforeInsert = [this](db::DataSet&) {
        if (!m_registrando) exigeDireito(QStringLiteral("Usuário não tem acesso para incluir."));
    };
    Config->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "SISTEMA", m_empresa || m_usuario ? Arquivos::NomeSistema : ParametroGeral);
        preencheAutoria(true);
    };
    Config->beforeEdit = [this](db::DataSet&) { exigeDireito(QStringLiteral("Usuário não tem acesso para editar.")); };
    Config->afterEdit = [this](db::DataSet&) { preencheAutoria(false); };
    Config->beforeDelete = [this](db::DataSet&) { exigeDireito(QStringLiteral("Usuário não tem acesso para excluir.")); };
    // The last checks before a row is written, in this order: the owner is stamped in user mode, a
    // blank key is refused, then a key already taken.
    Config->beforePost = [this](db::DataSet& ds) {
        if (m_usuario) regra::poe(&ds, "USUARIO", m_usuario());
        if (regra::tx(&ds, "PARAMETRO").trimmed().isEmpty())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Informe o Parametro."));
        if (chaveRepetida())
            regra::recusa(ui::MsgKind::Warning,
                          QStringLiteral("Parametro já cadastrado: %1").arg(regra::tx(&ds, "PARAMETRO").trimmed()));
    };
    const auto depois = [this](db::DataSet&) {
        // A retaining commit makes the change permanent but keeps the transaction context, so the
        // grid's open query need not be closed after each post or deletion.
        Config->transaction()->commitRetaining();
        // The readers that go to the table see the change from now on.
        EsqueceParametrosSessao();
    };
    Config->afterPost = depois;
    Config->afterDelete = depois;

    xConfig = new db::DataSource(Config, this);
    Grupos = new db::Query(s.Fatura, s.TransFatura, this);
    Grupos->setSql(QStringList{QStringLiteral("SELECT GRUPO"), QStringLiteral("FROM EMPRESACONFIG"),
                               QStringLiteral("WHERE UPPER( SISTEMA ) = :SISTEMA"), QStringLiteral("GROUP BY GRUPO"),
                               QStringLiteral("ORDER BY GRUPO"), QStringLiteral("ASC")});

    Grade->setDataSource(xConfig);
    Grade->setColumns({{QStringLiteral("PARAMETRO"), QStringLiteral("Parametro"), 190},
                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380},
                       {QStringLiteral("VALOR"), QStringLiteral("Valor"), 170},
                       {QStringLiteral("GRUPO"), QStringLiteral("Tipo"), 140}});
    Grade->setEditable(true);
    if (TDados* d = Dados()) {
        Grade->setTitleColor(d->CorDBGridTit);
        ui::paintTitle(Titulo, d->CorTitulo);
    }
    // Passwords, secrets and tokens stay out of sight of those who may not change them.
    Grade->onDrawColumnCell = [this](QPainter* pintor, const QStyleOptionViewItem& opcao, int linha, db::Field* campo) {
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*Grade, opcao, linha);
        // Only the painted copy of the text changes; the field keeps its value. An empty value is
        // painted empty, so one can still see that a secret has not been set.
        if (campo && campo->fieldName() == QLatin1String("VALOR") && ocultaValor(linha) && !o.text.isEmpty())
            o.text = QStringLiteral("******");
        const QWidget* w = o.widget ? o.widget : Grade;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, pintor, w);
        return true;
    };
    Grade->horizontalHeader()->setSectionsClickable(true);

    Temporizador = new QTimer(this);
    Temporizador->setInterval(75);
    // Handlers that reach the dataset run inside runGuarded, since a refused edit comes out as an
    // exception and Qt does not support exceptions leaving a slot.
    connect(Temporizador, &QTimer::timeout, this, [this] { ui::runGuarded([this] { TemporizadorTimer(); }); });
    connect(Busca, &QLineEdit::textChanged, this, [this] { BuscaChange(); });
    connect(Arvore, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ui::runGuarded([this, item] { ArvoreClick(item); }); });
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::runGuarded([this, c] { TituloClick(c); }); });
    connect(BotaoRecuperar, &QPushButton::clicked, this, [this] {
        if (recuperar) ui::runGuarded([this] { recuperar(); });
    });
    connect(BotaoAuditoria, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { AuditoriaClick(); }); });
    connect(xConfig, &db::DataSource::recordChanged, this, [this] { mostraTexto(); });
    connect(xConfig, &db::DataSource::stateChanged, this, [this] { mostraTexto(); });
    // Text put in by the program also fires textChanged; without the flag, merely moving to
    // another row would start an edit on it.
    connect(Observacao, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_lendoTexto) ui::runGuarded([this] { gravaTexto(); });
    });
    // The frame's search is by key; the company page chooses.
    TipoBusca->setVisible(false);
    m_ui->RotuloTipoBusca->setVisible(false);
    BotaoAuditoria->setEnabled(false);
}

TBuscaConfiguracao::~TBuscaConfiguracao()
{
    // The datasets go after the screen: they tell it nothing more.
    xConfig->disconnect(this);
    Config->afterPost = nullptr;
    Config->afterDelete = nullptr;
    delete m_ui;
}

// Called after construction and before loading. The statements need no rebuilding, since the
// constructor already prepared those of the company table; what changes is the system name, the
// source of the change right and the controls on offer.
void TBuscaConfiguracao::setModoEmpresa(std::function<bool()> podeAlterar)
{
    m_empresa = true;
    m_podeAlterar = std::move(podeAlterar);
    ParametroGeral = Arquivos::NomeSistema;
    TipoBusca->setVisible(true);
    m_ui->RotuloTipoBusca->setVisible(true);
    BotaoAuditoria->setEnabled(true);
    Grade->setFieldReadOnly(QStringLiteral("GRUPO"), true);
}

void TBuscaConfiguracao::setModoUsuario(std::function<int()> usuario, std::function<bool()> podeAlterar)
{
    m_usuario = std::move(usuario);
    m_podeAlterar = std::move(podeAlterar);
    ParametroGeral = Arquivos::NomeSistema;
    // Must follow the assignment of m_usuario, which preparaComandos tests to choose the table,
    // the columns and the filter.
    preparaComandos();
    Grupos->setSqlLine(1, QStringLiteral("FROM USUARIOCONFIG"));
    Grupos->setSqlLine(2, QStringLiteral("WHERE UPPER( SISTEMA ) = :SISTEMA AND USUARIO = :CODIGO"));
    // The user's parameters have no long text and no authorship.
    Observacao->setVisible(false);
    m_ui->RotuloObservacao->setVisible(false);
    BotaoAuditoria->setVisible(false);
    Grade->setFieldReadOnly(QStringLiteral("GRUPO"), true);
}

// The statements of the parameters' table: the company's (with long text
// and authorship) or the users' (one user's rows).
void TBuscaConfiguracao::preparaComandos()
{
    const bool usuario = static_cast<bool>(m_usuario);
    const QString tabela = usuario ? QStringLiteral("USUARIOCONFIG") : QStringLiteral("EMPRESACONFIG");
    const QString colunas = usuario ? QStringLiteral("SELECT INDICE, PARAMETRO, GRUPO, DESCRICAO, SISTEMA, VALOR, USUARIO FROM USUARIOCONFIG")
                                    : QString::fromLatin1(kBuscaConfigColunas);
    // The statement is replaced only with the dataset closed, and it stays closed until reabre or
    // IncParametro opens it.
    Config->close();
    Config->setSql(QStringList{colunas, filtroBase(), QStringLiteral("ORDER BY PARAMETRO"), QStringLiteral("ASC")});
    // INDICE is drawn from the generator when the row is posted, so a row just appended has none
    // while it is being filled in.
    Config->generatorField = {QStringLiteral("INDICE"), usuario ? QStringLiteral("GEN_USUARIOCONFIG") : QStringLiteral("GEN_EMPRESACONFIG"),
                              1, db::DataSet::GeneratorField::Apply::OnPost};
    if (usuario) {
        // The insert and update statements name USUARIO, which beforePost fills from the host's
        // function, so a row always goes to the user being shown.
        Config->setInsertSql(QStringLiteral(
            "INSERT INTO USUARIOCONFIG (INDICE, PARAMETRO, GRUPO, DESCRICAO, SISTEMA, VALOR, USUARIO) "
            "VALUES (:INDICE, :PARAMETRO, :GRUPO, :DESCRICAO, :SISTEMA, :VALOR, :USUARIO)"));
        Config->setModifySql(QStringLiteral(
            "UPDATE USUARIOCONFIG SET PARAMETRO = :PARAMETRO, GRUPO = :GRUPO, DESCRICAO = :DESCRICAO, SISTEMA = :SISTEMA, "
            "VALOR = :VALOR, USUARIO = :USUARIO WHERE INDICE = :OLD_INDICE"));
    } else {
        // The insert writes USER1, DATAUSER1, IP and VERSAO, the update only their counterparts
        // USER2, DATAUSER2, IP1 and VERSAO1. Who created the row thus survives later changes;
        // preencheAutoria fills the matching set.
        Config->setInsertSql(QStringLiteral(
            "INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, GRUPO, DESCRICAO, SISTEMA, VALOR, USER1, DATAUSER1, IP, VERSAO, TEXTO) "
            "VALUES (:INDICE, :PARAMETRO, :GRUPO, :DESCRICAO, :SISTEMA, :VALOR, :USER1, :DATAUSER1, :IP, :VERSAO, :TEXTO)"));
        Config->setModifySql(QStringLiteral(
            "UPDATE EMPRESACONFIG SET PARAMETRO = :PARAMETRO, GRUPO = :GRUPO, DESCRICAO = :DESCRICAO, SISTEMA = :SISTEMA, "
            "VALOR = :VALOR, USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP1 = :IP1, VERSAO1 = :VERSAO1, TEXTO = :TEXTO "
            "WHERE INDICE = :OLD_INDICE"));
    }
    Config->setDeleteSql(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    Config->setRefreshSql(colunas + QStringLiteral(" WHERE INDICE = :INDICE"));
}

// The rows of the system name (and of the user, for a user's parameters).
QString TBuscaConfiguracao::filtroBase() const
{
    return m_usuario ? QStringLiteral("WHERE UPPER(SISTEMA)=:SISTEMA AND USUARIO = :CODIGO") : QStringLiteral("WHERE UPPER(SISTEMA)=:SISTEMA");
}

QString TBuscaConfiguracao::sistema() const
{
    // The filters compare with UPPER(SISTEMA), so the name has to be upper case here or nothing
    // would match. In company or user mode it is the program's own name whatever ParametroGeral
    // holds; otherwise LoadParametro("convenio12") filters on "CONVENIO12".
    return (m_empresa || m_usuario ? Arquivos::NomeSistema : ParametroGeral).toUpper();
}

void TBuscaConfiguracao::exigeDireito(const QString& mensagem) const
{
    // Having no function to ask counts as having no right. The right is asked for at each attempt,
    // so a change in the host's answer takes effect at once.
    if (!m_podeAlterar || !m_podeAlterar()) regra::recusa(ui::MsgKind::Warning, mensagem);
}

void TBuscaConfiguracao::preencheAutoria(bool inclusao)
{
    // The user table's statements have no authorship columns to fill.
    if (m_usuario) return;
    // With nobody signed in the author is stored as null instead of 0, which toInt would give for
    // an empty string.
    const QVariant usuario = Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt());
    const QDateTime agora = QDateTime::currentDateTime();
    regra::poe(Config, inclusao ? "USER1" : "USER2", usuario);
    regra::poe(Config, inclusao ? "DATAUSER1" : "DATAUSER2", agora);
    regra::poe(Config, inclusao ? "IP" : "IP1", Arquivos::IPEstacao.left(16));
    regra::poe(Config, inclusao ? "VERSAO" : "VERSAO1", Arquivos::VersaoSistema.left(20));
}

// Another row of the system name holds the same key in other letters.
bool TBuscaConfiguracao::chaveRepetida() const
{
    // Runs in Config's own transaction, so the count sees the same uncommitted work as the row
    // about to be posted.
    db::Query q(Config->database(), Config->transaction());
    q.setSql(m_usuario ? QStringLiteral("SELECT COUNT(*) FROM USUARIOCONFIG WHERE UPPER(SISTEMA) = :SISTEMA "
                                        "AND UPPER(PARAMETRO) = :PARAMETRO AND INDICE <> :INDICE AND USUARIO = :CODIGO")
                       : QStringLiteral("SELECT COUNT(*) FROM EMPRESACONFIG WHERE UPPER(SISTEMA) = :SISTEMA "
                                        "AND UPPER(PARAMETRO) = :PARAMETRO AND INDICE <> :INDICE"));
    if (m_usuario) q.setParam(QStringLiteral("CODIGO"), m_usuario());
    q.setParam(QStringLiteral("SISTEMA"), regra::tx(Config, "SISTEMA").toUpper());
    q.setParam(QStringLiteral("PARAMETRO"), regra::tx(Config, "PARAMETRO").trimmed().toUpper());
    // A new row has no INDICE yet. In SQL a comparison with null is never true, so the count would
    // come out 0 and let a duplicate through; -1 keeps the condition usable.
    q.setParam(QStringLiteral("INDICE"), regra::nulo(Config, "INDICE") ? -1 : regra::inteiro(Config, "INDICE"));
    q.open();
    return q.field(0)->asInteger() > 0;
}

bool TBuscaConfiguracao::ParametroSecreto(const QString& parametro)
{
    // Matches any part of the key in any case, so "SmtpSenha" is masked and so is "PASSO". The
    // expression is static because painting calls this for each VALUE cell and compiling it every
    // time would be wasteful.
    static const QRegularExpression segredo(QStringLiteral("senha|secret|token|pass"), QRegularExpression::CaseInsensitiveOption);
    return segredo.match(parametro).hasMatch();
}

bool TBuscaConfiguracao::ocultaValor(int linha) const
{
    // Uses the right as reabre last recorded it, so the host is not asked for each painted cell; a
    // change of rights shows in the masking at the next reopening.
    return !m_mostraSegredos && ParametroSecreto(Grade->valueAt(linha, QStringLiteral("PARAMETRO")).toString());
}

// The common way to (re)open the grid. It keeps the filter and group in members so that
// TituloClick can repeat the same view in another order; the search text is not kept and must be
// passed again.
void TBuscaConfiguracao::reabre(Filtro filtro, const QString& grupo, const QString& busca)
{
    m_mostraSegredos = m_podeAlterar && m_podeAlterar();
    Config->close();
    m_filtro = filtro;
    // Each filter has its own parameters, so leftovers such as GRUPO or BUSCA from the previous
    // view are dropped before the new ones are set.
    Config->clearParams();
    switch (filtro) {
    case Filtro::Sistema:
        Config->setSqlLine(kBuscaConfigLinhaWhere, filtroBase());
        break;
    case Filtro::Grupo:
        m_grupo = grupo;
        Config->setSqlLine(kBuscaConfigLinhaWhere, filtroBase() + QStringLiteral(" AND UPPER(GRUPO)=:GRUPO"));
        // Both sides are upper-cased, so a group written "Geral" in one row and "GERAL" in another
        // opens as one.
        Config->setParam(QStringLiteral("GRUPO"), grupo.toUpper());
        break;
    case Filtro::Busca: {
        // Description is searched only on the company page with the second choice selected.
        // Firebird's CONTAINING finds the text anywhere and ignores case, which is why the search
        // text, unlike the group, is not upper-cased.
        const bool descricao = m_empresa && TipoBusca->currentIndex() == 1;
        Config->setSqlLine(kBuscaConfigLinhaWhere, filtroBase() + (descricao ? QStringLiteral(" AND DESCRICAO CONTAINING :BUSCA")
                                                                              : QStringLiteral(" AND PARAMETRO CONTAINING :BUSCA")));
        Config->setParam(QStringLiteral("BUSCA"), busca);
        break;
    }
    }
    Config->setParam(QStringLiteral("SISTEMA"), sistema());
    if (m_usuario) Config->setParam(QStringLiteral("CODIGO"), m_usuario());
    // A column name cannot be a query parameter, so it is joined into the text; m_ordem starts as
    // PARAMETRO and afterwards takes only field names of the grid's columns.
    Config->setSqlLine(kBuscaConfigLinhaOrdem, QStringLiteral("ORDER BY ") + m_ordem);
    Config->setSqlLine(kBuscaConfigLinhaDirecao, m_desc ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    Config->open();
    // Within one group the column would repeat the same value on every row, and the title already
    // names it.
    Grade->setColumnHidden(Grade->dataModel()->columnOfField(QStringLiteral("GRUPO")), filtro == Filtro::Grupo);
    Titulo->setText(filtro == Filtro::Grupo ? QStringLiteral("Parametros ( %1)").arg(grupo) : QStringLiteral("Parametros"));
}

void TBuscaConfiguracao::LoadParametro(const QString& texto)
{
    ParametroGeral = texto;
    // ParametroGeral must be set first, since reabre and MostraArvore both read it through
    // sistema().
    reabre(Filtro::Sistema);
    MostraArvore();
}

void TBuscaConfiguracao::MostraArvore()
{
    Grupos->close();
    Grupos->setParam(QStringLiteral("SISTEMA"), sistema());
    if (m_usuario) Grupos->setParam(QStringLiteral("CODIGO"), m_usuario());
    Grupos->open();
    // Clearing and refilling the tree moves its current item; its signals are held so that nothing
    // reacts to a half-built list.
    QSignalBlocker bloqueio(Arvore);
    Arvore->clear();
    auto* todos = new QTreeWidgetItem(Arvore, QStringList{QStringLiteral("Todos")});
    for (; !Grupos->eof(); Grupos->next()) {
        const QString grupo = Grupos->field(0)->asString();
        if (!grupo.isEmpty()) new QTreeWidgetItem(Arvore, QStringList{grupo});
    }
    Grupos->close();
    Arvore->setCurrentItem(todos);
}

void TBuscaConfiguracao::mostraTodos()
{
    reabre(Filtro::Sistema);
}

void TBuscaConfiguracao::fecha()
{
    // A line being written stays for its grid, which saves it as the page
    // turns and, refused, brings the user back to it.
    if (Config->state() == db::State::Edit || Config->state() == db::State::Insert) return;
    Config->close();
}

void TBuscaConfiguracao::ArvoreClick(QTreeWidgetItem* item)
{
    // The root node is recognised by its caption, so this text must stay the same as the one
    // MostraArvore creates.
    if (!item || item->text(0) == QLatin1String("Todos"))
        reabre(Filtro::Sistema);
    else
        reabre(Filtro::Grupo, item->text(0));
}

void TBuscaConfiguracao::TituloClick(int coluna)
{
    db::Field* campo = Grade->dataModel()->columnField(coluna);
    if (!campo) return;
    m_ordem = campo->fieldName();
    // The direction flips at every title click, also when the column changes. It starts ascending,
    // so the first click on any title sorts descending.
    m_desc = !m_desc;
    reabre(m_filtro, m_grupo, Busca->text().trimmed());
}

void TBuscaConfiguracao::BuscaChange()
{
    // Each keystroke resets the count and restarts the timer, so the search waits for a pause
    // instead of querying letter by letter.
    w_Tempo = 0;
    Temporizador->start();
}

void TBuscaConfiguracao::TemporizadorTimer()
{
    ++w_Tempo;
    const QString texto = Busca->text().trimmed();
    // An emptied search box does not wait for the full pause: the first tick, about 75 ms later,
    // brings the whole list back.
    if (texto.isEmpty()) {
        Temporizador->stop();
        reabre(Filtro::Sistema);
        return;
    }
    // The search runs on the eleventh tick: 11 x 75 ms, about 0.8 s after the last keystroke.
    if (w_Tempo <= 10) return;
    Temporizador->stop();
    BuscaConfigSuspende suspende(Grade);
    reabre(Filtro::Busca, QString(), texto);
}

void TBuscaConfiguracao::AuditoriaClick()
{
    if (!Config->active() || Config->isEmpty()) return;
    const auto t = [this](const char* c) { return regra::tx(Config, c); };
    MostraAuditoria(t("USER1"), t("USER2"), t("DATAUSER1"), t("DATAUSER2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
}

void TBuscaConfiguracao::mostraTexto()
{
    // While the user types in the memo, the typed text is newer than the field; a state or record
    // signal arriving then must not write the field's text over it.
    if (Observacao->hasFocus() && (Config->state() == db::State::Edit || Config->state() == db::State::Insert)) return;
    const QString texto = Config->active() && !Config->isEmpty() ? regra::tx(Config, "TEXTO") : QString();
    // Setting the same text again would move the cursor and clear the memo's undo history for
    // nothing.
    if (Observacao->toPlainText() == texto) return;
    m_lendoTexto = true;
    Observacao->setPlainText(texto);
    m_lendoTexto = false;
}

void TBuscaConfiguracao::gravaTexto()
{
    if (!Config->active() || Config->isEmpty()) return;
    // The first character typed puts the row in edit, which asks for the change right and stamps
    // the authorship; later ones find it already in edit and only update the field. Nothing is
    // saved until the row is posted.
    if (Config->state() == db::State::Browse) {
        try {
            Config->edit();
        } catch (...) {
            // Refused: the memo shows the stored text again.
            m_lendoTexto = true;
            Observacao->setPlainText(regra::tx(Config, "TEXTO"));
            m_lendoTexto = false;
            throw;
        }
    }
    regra::poe(Config, "TEXTO", Observacao->toPlainText());
}

// Looks for the exact key and then adds, deletes or updates it. The result is true only for an
// added or deleted row: bringing texts up to date returns false, as does finding nothing to do.
bool TBuscaConfiguracao::IncParametro(const QString& descricao, const QString& parametro, const QString& valor,
                                      const QString& grupo)
{
    BuscaConfigSuspende suspende(Grade);
    // Affects only how a new key is stored; the lookup below compares upper case in every mode.
    const QString chave = m_empresa ? parametro.toUpper() : parametro;
    Config->close();
    m_filtro = Filtro::Busca;
    Config->clearParams();
    Config->setSqlLine(kBuscaConfigLinhaWhere, filtroBase() + QStringLiteral(" AND UPPER(PARAMETRO)=:PARAMETRO"));
    Config->setParam(QStringLiteral("SISTEMA"), sistema());
    if (m_usuario) Config->setParam(QStringLiteral("CODIGO"), m_usuario());
    Config->setParam(QStringLiteral("PARAMETRO"), parametro.toUpper());
    Config->open();
    // Cut before the comparison below, not just before storing. A 200-letter description is stored
    // as 150 letters; compared uncut it would differ at every call and the row would be rewritten
    // each time.
    const QString desc = descricao.left(150);
    const QString grp = grupo.left(20);
    // The deletion mark works only on the company page; in the other modes "XXX" is an ordinary
    // value. Marking a key that does not exist does nothing and returns false.
    const bool apaga = m_empresa && valor == QLatin1String("XXX");
    bool resultado = false;
    if (Config->isEmpty()) {
        if (!apaga) {
            // The exemption covers just the append and is lifted on both the normal and the
            // failing path; left on, it would let the user add rows without the right.
            m_registrando = true;
            try {
                Config->append();
            } catch (...) {
                m_registrando = false;
                throw;
            }
            m_registrando = false;
            // Comes after append because afterInsert has already filled SISTEMA; this replaces it
            // with the upper-case name used in the lookup.
            regra::poe(Config, "SISTEMA", sistema());
            regra::poe(Config, "PARAMETRO", chave.left(40));
            regra::poe(Config, "GRUPO", grp);
            regra::poe(Config, "DESCRICAO", desc);
            regra::poe(Config, "VALOR", valor.isEmpty() ? QVariant() : QVariant(valor.left(100)));
            Config->post();
            resultado = true;
        }
    } else if (apaga) {
        Config->remove();
        resultado = true;
    } else {
        const bool textos = regra::tx(Config, "DESCRICAO") != desc || regra::tx(Config, "GRUPO") != grp;
        // The default goes only into an empty value, so with "10" stored and a default of "5" the
        // "10" stays. When texts and value need no change, no edit is started, so neither the
        // right nor the authorship comes into play.
        const bool preenche = regra::tx(Config, "VALOR").isEmpty() && !valor.isEmpty();
        if (textos || preenche) {
            Config->edit();
            regra::poe(Config, "DESCRICAO", desc);
            regra::poe(Config, "GRUPO", grp);
            if (preenche) regra::poe(Config, "VALOR", valor.left(100));
            Config->post();
        }
    }
    // Outside the company page the grid goes back to the whole list; on that page it stays on the
    // query for this one key until the host or the user reopens it.
    if (!m_empresa) mostraTodos();
    return resultado;
}
