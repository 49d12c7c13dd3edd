/*
 * Builds a one-table catalogue window wholly from a Definicao: SQL, grid columns, captions and
 * required columns are put together from its strings, and the three classes at the end only supply
 * those strings. The bar and the grid work on the same data set, Lista, so the checks of rights
 * and of required columns hang on its before-events and hold for both. A post or delete ends in
 * releNaChave, which commits, reopens the list and seeks the row. The data source's signals then
 * bring the code box and the buttons in line.
 */
#include "administration/CadastroSimples.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "ui_CadastroSimples.h"

namespace {

// A closed set counts as not editing, so callers may ask this even when the open in the
// constructor failed.
bool simplesEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

}  // namespace

TCadastroSimples::TCadastroSimples(const Definicao& def, QWidget* parent) : QWidget(parent), m_ui(new Ui::TCadastroSimples), m_def(def)
{
    m_ui->setupUi(this);
    setWindowTitle(def.titulo);
    // The rights of the menu entry rule the window wherever it is opened from.
    setProperty("programa", def.programa);
    TSGBD& s = *SGBD();
    Lista = new db::DataSet(s.Fatura, s.TransFatura, this);
    // The key as second sort column gives rows with the same name a fixed order.
    Lista->setSql(QStringList{QStringLiteral("SELECT * FROM ") + def.tabela, QStringLiteral("ORDER BY NOME, ") + def.chave});
    Lista->keyFields = def.chave;
    if (!def.gerador.isEmpty())
        Lista->generatorField = {def.chave, def.gerador, 1, db::DataSet::GeneratorField::Apply::OnPost};
    QStringList sets, valores;
    // With colunas {INDICE, NOME}, sets joins to "INDICE = :INDICE, NOME = :NOME" and valores to
    // ":INDICE, :NOME".
    for (const QString& c : def.colunas) {
        sets << c + QStringLiteral(" = :") + c;
        valores << QLatin1Char(':') + c;
    }
    Lista->setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def.tabela, def.colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The key is among the columns written, so the row must be found by the value it had before
    // the edit, hence :OLD_.
    Lista->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(def.tabela, sets.join(QStringLiteral(", ")), def.chave));
    Lista->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(def.tabela, def.chave));
    Lista->setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :%2").arg(def.tabela, def.chave));
    // The grid edits and deletes too: every way into a change asks the right.
    Lista->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Lista->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Lista->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    Lista->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        for (int i = 0; i < m_def.exigidos.size(); ++i) {
            const QByteArray c = m_def.exigidos.at(i).toLatin1();
            // Null and blank-only values are both refused. The message takes the caption at the
            // same position in rotulosExigidos, or the column name when that list is shorter.
            if (regra::nulo(&ds, c.constData()) || regra::tx(&ds, c.constData()).trimmed().isEmpty())
                throw db::RequiredFieldError(&ds, m_def.exigidos.at(i), m_def.rotulosExigidos.value(i, m_def.exigidos.at(i)));
        }
    };
    // The row saved is found again by its own key, read back at the post.
    Lista->afterPost = [this](db::DataSet& ds) { releNaChave(ds.fieldByName(m_def.chave)->value()); };
    // The key passed is that of the row the set stands on after the delete. With no row left, an
    // invalid QVariant tells releNaChave to skip the search.
    Lista->afterDelete = [this](db::DataSet& ds) { releNaChave(ds.isEmpty() ? QVariant() : ds.fieldByName(m_def.chave)->value()); };
    xLista = new db::DataSource(Lista, this);

    m_ui->EditNome->setDataSource(xLista);
    m_ui->EditNome->setDataField(QStringLiteral("NOME"));
    m_ui->LegendaLista->setText(def.legendaLista);
    m_ui->LegendaLista->setVisible(!def.legendaLista.isEmpty());
    m_ui->Grade->setDataSource(xLista);
    m_ui->Grade->setColumns({{def.colunaCodigo, def.rotuloCodigo, 90}, {QStringLiteral("NOME"), def.rotuloNome, 420}});
    m_ui->Grade->setEditable(true);
    // Without a generator the key has to be typed, so its grid column stays editable.
    if (!def.gerador.isEmpty()) m_ui->Grade->setFieldReadOnly(def.chave, true);
    LigaPintaLinhasGrade(*m_ui->Grade);

    // The before-events can throw, and an exception must not leave a slot into Qt's event loop;
    // ui::guarded wraps each click for that reason.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    liga(m_ui->BotaoIncluir, [this] { Incluir(); });
    liga(m_ui->BotaoAlterar, [this] { Alterar(); });
    liga(m_ui->BotaoGravar, [this] { Gravar(); });
    liga(m_ui->BotaoCancelar, [this] { Cancelar(); });
    liga(m_ui->BotaoExcluir, [this] { Excluir(); });
    liga(m_ui->BotaoPrimeiro, [this] { Lista->first(); });
    liga(m_ui->BotaoAnterior, [this] { Lista->prior(); });
    liga(m_ui->BotaoProximo, [this] { Lista->next(); });
    liga(m_ui->BotaoUltimo, [this] { Lista->last(); });
    const auto mostraCodigo = [this] {
        db::Field* f = Lista->active() && !Lista->isEmpty() ? Lista->findField(m_def.colunaCodigo) : nullptr;
        m_ui->EditCodigo->setText(f ? f->asString().trimmed() : QString());
    };
    connect(xLista, &db::DataSource::recordChanged, this, mostraCodigo);
    connect(xLista, &db::DataSource::fieldChanged, this, mostraCodigo);
    connect(xLista, &db::DataSource::layoutChanged, this, mostraCodigo);
    connect(xLista, &db::DataSource::stateChanged, this, [this, mostraCodigo] {
        mostraCodigo();
        estadoMudou();
    });
    // The two calls after the open also set the window right for a list that stayed closed: empty
    // code, all buttons off.
    ui::runGuarded([this] { Lista->open(); });
    estadoMudou();
    mostraCodigo();
}

// Lista and xLista are children, destroyed by the base class after m_ui and m_def are gone.
// Signals and after-events are cut first, because their handlers use both.
TCadastroSimples::~TCadastroSimples()
{
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    Lista->afterPost = nullptr;
    Lista->afterDelete = nullptr;
    delete m_ui;
}

bool TCadastroSimples::event(QEvent* e)
{
    // Rights can change while another window is in front, so the buttons are worked out again on
    // activation.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { estadoMudou(); });
    return QWidget::event(e);
}

void TCadastroSimples::estadoMudou()
{
    // Three situations come out of these two flags: browsing allows moving and starting a change,
    // editing allows only save and cancel, and a closed list allows nothing.
    const bool editando = simplesEditando(Lista);
    const bool navegando = Lista->active() && !editando;
    m_ui->LabelEstado->setText(ui::RecordWindow::statusText(editando ? Lista->state() : db::State::Browse));
    for (QPushButton* b : {m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo}) b->setEnabled(navegando);
    m_ui->BotaoIncluir->setEnabled(navegando && DireitoNaJanela(this, "INCLUIR"));
    m_ui->BotaoAlterar->setEnabled(navegando && !Lista->isEmpty() && DireitoNaJanela(this, "ALTERAR"));
    m_ui->BotaoExcluir->setEnabled(navegando && !Lista->isEmpty() && DireitoNaJanela(this, "EXCLUIR"));
    m_ui->BotaoGravar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
}

// Commits before reading, and reopens instead of refreshing one row, because a changed name can
// move the row in the NOME order. The commit covers the whole TransFatura transaction, including
// other work pending in it.
void TCadastroSimples::releNaChave(const QVariant& chave)
{
    Lista->transaction()->commitRetaining();
    Lista->close();
    Lista->open();
    if (chave.isValid() && !chave.isNull()) Lista->locate(m_def.chave, {chave});
}

// The right is asked by beforeInsert during append; when that throws, the focus stays where it
// was.
void TCadastroSimples::Incluir()
{
    if (simplesEditando(Lista)) return;
    Lista->append();
    m_ui->EditNome->setFocus();
}

void TCadastroSimples::Alterar()
{
    if (simplesEditando(Lista) || Lista->isEmpty()) return;
    Lista->edit();
    m_ui->EditNome->setFocus();
}

void TCadastroSimples::Gravar()
{
    if (!simplesEditando(Lista)) return;
    // Text typed in the box may not have reached the field while the box has the focus; without
    // this commit a save could post the old name.
    if (m_ui->EditNome->hasFocus()) m_ui->EditNome->commit();
    Lista->post();
}

void TCadastroSimples::Cancelar()
{
    if (simplesEditando(Lista)) Lista->cancel();
}

void TCadastroSimples::Excluir()
{
    // The bar deletes at once; the grid's own delete asks first.
    if (simplesEditando(Lista) || !Lista->active() || Lista->isEmpty()) return;
    Lista->remove();
}

TCad_Eventos::TCad_Eventos(QWidget* parent)
    : TCadastroSimples({QStringLiteral("Cadastro de Eventos"), QStringLiteral("Cadastro de Eventos"), QStringLiteral("EVENTOS"), QStringLiteral("INDICE"),
                        QStringLiteral("GEN_EVENTOS"), QStringLiteral("INDICE"), QStringLiteral("Indice"), QStringLiteral("Nome"), QString(),
                        {QStringLiteral("INDICE"), QStringLiteral("NOME")}, {QStringLiteral("NOME")}, {QStringLiteral("Nome")}},
                       parent)
{
}

TCad_Respiradores::TCad_Respiradores(QWidget* parent)
    : TCadastroSimples({QStringLiteral("Cadastro de Respiradores"), QStringLiteral("Cadastro de Respiradores"), QStringLiteral("RESPIRADOR"),
                        QStringLiteral("CODIGO"), QStringLiteral("GEN_RESPIRADOR"), QStringLiteral("CODIGO"), QStringLiteral("Código"),
                        QStringLiteral("Nome"), QStringLiteral("   Respiradores"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {}, {}},
                       parent)
{
}

// The empty generator makes CODIGO a typed key, so it is also the required column.
TCad_ModeloExame::TCad_ModeloExame(QWidget* parent)
    : TCadastroSimples({QStringLiteral("Exames Padrões Prescrição"), QStringLiteral("Cadastro de Modelos de Exames para Prescrição"),
                        QStringLiteral("BOTAOEXAME"), QStringLiteral("CODIGO"), QString(), QStringLiteral("CODIGO"),
                        QStringLiteral("Codigo"), QStringLiteral("Descrição"), QString(),
                        {QStringLiteral("CODIGO"), QStringLiteral("NOME")}, {QStringLiteral("CODIGO")},
                        {QStringLiteral("Codigo")}},
                       parent)
{
}
