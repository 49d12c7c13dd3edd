/*
 * Shows and edits one row of a table at a time, and gives windows of this kind their shared
 * helpers. The free functions tie controls to columns, flush typed text, build the SQL that stores
 * a row and look up patients and professionals. The window class finds its buttons by name, then
 * navigates by rewriting one line of the query and reopening it, so each move is a fresh read.
 * Signals of the data source bring every change of row or state back to one method that enables
 * the buttons. montaRegistro has to run before the window is shown, because showing it already
 * uses what that method creates.
 */
#include "inpatient/RegistroInternacao.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <optional>
#include <utility>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ButtonGlyph.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace registro {

// A null pointer and a plain query that is no DataSet both fail the cast, so they count as not
// being edited.
bool editando(const db::Query* ds)
{
    const auto* e = dynamic_cast<const db::DataSet*>(ds);
    return e && e->active() && (e->state() == db::State::Edit || e->state() == db::State::Insert);
}

// True also for an open query with no rows; code that needs a row has to ask temLinha or isEmpty
// as well.
bool navegando(const db::Query* ds) { return ds && ds->active() && !editando(ds); }

bool temLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }

qint64 escolheAtendimento()
{
    TConsultaAPac* a = ConsultaAPac();
    // Set before the window opens: a number left from an earlier search would otherwise pass for a
    // choice when the user closes it without choosing. "0" still there afterwards means no choice,
    // and 0 is returned.
    a->Resultado->setText(QStringLiteral("0"));
    a->exec();
    if (a->Resultado->text() == QLatin1String("0")) return 0;
    return static_cast<qint64>(a->CodigoCPSno());
}

int escolheProfissional()
{
    // The code is read only after a confirmed choice; otherwise the result is 0, which poeEscolha
    // ignores.
    TConsulta* c = Consulta();
    return c->ShowMedicos() == TConsulta::Escolheu ? c->A_Medicos() : 0;
}

bool tomaTecla(const std::function<void()>& acao)
{
    // True comes back whatever the action did, so an event filter that returns this value keeps
    // the key from going any further.
    ui::runGuarded(acao);
    return true;
}

void poeEscolha(db::DataSet* ds, const char* coluna, qint64 valor)
{
    // Zero or less means nothing was chosen and leaves the column as it was. Unlike poeNaLinha,
    // this never starts a new row: without a row, and outside an edit, it does nothing.
    if (valor <= 0 || (!temLinha(ds) && !editando(ds))) return;
    if (!editando(ds)) ds->edit();
    regra::poe(ds, coluna, valor);
}

void poeNaLinha(db::DataSet* ds, const char* coluna, const QVariant& valor)
{
    // A dataset already in edit or insert keeps its state; otherwise the current row is put in
    // edit, or a new one is started when there is none.
    if (!editando(ds)) {
        if (temLinha(ds))
            ds->edit();
        else
            ds->append();
    }
    ds->fieldByName(QLatin1String(coluna))->setValue(valor);
}

namespace {

// A control names its column in the dynamic property "campo". Without that property the text is
// empty and ligaControles passes the control over.
QString registroColuna(const QObject* o) { return o->property("campo").toString(); }

}  // namespace

// Binds the controls under raiz that name a column. Edits and rich edits get the data source
// themselves; check boxes, lists and radio groups are plain Qt widgets, so they are painted by
// mostra and written by the click handlers below. Only controls that exist at the time of the call
// are bound.
void ligaControles(QWidget* raiz, db::DataSource* fonte)
{
    // Taken once and kept by the handlers: the source must have its dataset before this call, and
    // a dataset given to it later would not be followed here.
    db::Query* ds = fonte->dataSet();
    // Says whether a click may write, and puts the row in edit when it has to. It is false when
    // the source has nothing editable, or when no edit is open and autoEdit is off, the dataset is
    // closed or empty, or it can't be modified.
    const auto podeEditar = [fonte] {
        db::DataSet* e = fonte->editable();
        if (!e) return false;
        if (editando(e)) return true;
        if (!fonte->autoEdit || !e->active() || e->isEmpty() || !e->canModify()) return false;
        e->edit();
        return true;
    };
    for (ui::DBEdit* e : raiz->findChildren<ui::DBEdit*>()) {
        const QString c = registroColuna(e);
        if (c.isEmpty()) continue;
        LigaCaixa(e, fonte, c);
    }
    for (ui::DBRichEdit* e : raiz->findChildren<ui::DBRichEdit*>()) {
        const QString c = registroColuna(e);
        if (c.isEmpty()) continue;
        // Plain text unless the control carries the property "rico" set to true.
        e->setPlainField(!e->property("rico").toBool());
        e->setDataSource(fonte);
        e->setDataField(c);
    }
    QList<QCheckBox*> marcas;
    for (QCheckBox* c : raiz->findChildren<QCheckBox*>())
        if (!registroColuna(c).isEmpty()) marcas << c;
    QList<QComboBox*> listas;
    for (QComboBox* c : raiz->findChildren<QComboBox*>())
        if (!registroColuna(c).isEmpty()) listas << c;
    QList<QGroupBox*> grupos;
    for (QGroupBox* g : raiz->findChildren<QGroupBox*>())
        if (!registroColuna(g).isEmpty()) grupos << g;
    // A message naming the column calls it by the box's, the list's or the group's label.
    for (QCheckBox* c : marcas) ui::markFieldControl(c, fonte, registroColuna(c));
    for (QComboBox* c : listas) ui::markFieldControl(c, fonte, registroColuna(c));
    for (QGroupBox* g : grupos) ui::markFieldControl(g, fonte, registroColuna(g));
    // The text stored for a marked box: its "sim" property, or S without one. nao does the same
    // with N for an unmarked box.
    const auto sim = [](QCheckBox* c) {
        const QString v = c->property("sim").toString();
        return v.isEmpty() ? QStringLiteral("S") : v;
    };
    const auto nao = [](QCheckBox* c) {
        const QString v = c->property("nao").toString();
        return v.isEmpty() ? QStringLiteral("N") : v;
    };
    // Repaints the boxes, lists and groups from the current row. They are enabled during an edit,
    // or when there is a row and autoEdit lets a click start one.
    const auto mostra = [ds, fonte, marcas, listas, grupos, sim] {
        const bool aberto = temLinha(ds);
        const bool livre = editando(ds) || (aberto && fonte->autoEdit);
        const auto valor = [ds, aberto](const QObject* o) {
            // No row, or a column the query doesn't have, gives an empty text, which shows as an
            // unmarked box or a list with nothing selected.
            const db::Field* f = aberto ? ds->findField(registroColuna(o)) : nullptr;
            return f ? f->asString().trimmed() : QString();
        };
        for (QCheckBox* caixa : marcas) {
            // setChecked would otherwise emit toggled, and a repaint would look like a change made
            // by the user to whatever listens. The lists are blocked for the same reason.
            const QSignalBlocker b(caixa);
            // Only the exact "sim" text marks the box; null, the "nao" text and anything else
            // leave it unmarked.
            caixa->setChecked(valor(caixa) == sim(caixa));
            caixa->setEnabled(livre);
        }
        for (QComboBox* lista : listas) {
            const QString v = valor(lista);
            const QSignalBlocker b(lista);
            // A stored text that is not among the items gives -1 from findText, so the list shows
            // no selection instead of a wrong one.
            lista->setCurrentIndex(v.isEmpty() ? -1 : lista->findText(v));
            lista->setEnabled(livre);
        }
        for (QGroupBox* g : grupos) {
            const QList<QRadioButton*> opcoes = g->findChildren<QRadioButton*>();
            ui::showChoiceOf(QList<QAbstractButton*>(opcoes.begin(), opcoes.end()), valor(g), "valor", true);
            g->setEnabled(livre);
        }
    };
    for (QCheckBox* caixa : marcas)
        QObject::connect(caixa, &QCheckBox::clicked, raiz, ui::guarded([ds, caixa, podeEditar, mostra, sim, nao] {
                             // Read before podeEditar: starting the edit changes the state, which
                             // runs mostra and puts the stored value back on the box, so the click
                             // would be lost.
                             const bool marcada = caixa->isChecked();
                             if (!podeEditar()) {
                                 // Qt has already toggled the box by now, so a refused click has
                                 // to be painted back to the stored value.
                                 mostra();
                                 return;
                             }
                             regra::poe(ds, registroColuna(caixa).toLatin1().constData(), marcada ? sim(caixa) : nao(caixa));
                         }));
    for (QComboBox* lista : listas)
        QObject::connect(lista, &QComboBox::activated, raiz, ui::guarded([ds, lista, podeEditar, mostra] {
                             // Kept before podeEditar for the same reason as the check box: the
                             // repaint would bring back the stored item.
                             const QString escolha = lista->currentText();
                             if (!podeEditar()) {
                                 mostra();
                                 return;
                             }
                             regra::poe(ds, registroColuna(lista).toLatin1().constData(), escolha);
                         }));
    for (QGroupBox* g : grupos)
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            QObject::connect(r, &QRadioButton::clicked, raiz, ui::guarded([ds, g, r, podeEditar, mostra] {
                                 if (!podeEditar()) {
                                     mostra();
                                     return;
                                 }
                                 // The value comes from the button's own "valor" and not from its
                                 // checked state, so a repaint during podeEditar can't change what
                                 // is written.
                                 regra::poe(ds, registroColuna(g).toLatin1().constData(), r->property("valor").toString());
                                 mostra();
                             }));
    // raiz is the context of these connections, so they end with it and mostra doesn't touch
    // controls that went away with their window.
    QObject::connect(fonte, &db::DataSource::recordChanged, raiz, mostra);
    QObject::connect(fonte, &db::DataSource::layoutChanged, raiz, mostra);
    QObject::connect(fonte, &db::DataSource::stateChanged, raiz, mostra);
    QObject::connect(fonte, &db::DataSource::fieldChanged, raiz, mostra);
    mostra();
}

// Moves text still sitting in the edits to the dataset. It is needed before a post because a
// shortcut such as Ctrl+G doesn't take the focus out of the edit. Only controls on this source
// count, and the first one that refuses its text stops the rest and gives false. Boxes, lists and
// groups write on the click and need no such step.
bool gravaDigitacao(QWidget* raiz, db::DataSource* fonte)
{
    for (ui::DBRichEdit* e : raiz->findChildren<ui::DBRichEdit*>())
        if (e->dataSource() == fonte && !e->commit()) return false;
    for (ui::DBEdit* e : raiz->findChildren<ui::DBEdit*>())
        if (e->dataSource() == fonte && !e->commit()) return false;
    return true;
}

// For table T, key ID and columns ID and NOME this gives INSERT INTO T (ID, NOME) VALUES (:ID,
// :NOME), UPDATE T SET NOME = :NOME WHERE ID = :OLD_ID and DELETE FROM T WHERE ID = :OLD_ID. The
// key is inserted only if colunas names it, and must be spelt the same in both, as the comparison
// minds case. At least one other column is needed, or SET would be empty.
void comandos(db::DataSet* ds, const QString& tabela, const QString& chave, const QStringList& colunas)
{
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        if (c != chave) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    ds->setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    ds->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave));
    ds->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(tabela, chave));
    ds->keyFields = chave;
}

void figurasBotoes(QAbstractButton* primeiro, QAbstractButton* anterior, QAbstractButton* proximo, QAbstractButton* ultimo,
                   QAbstractButton* incluir, QAbstractButton* alterar, QAbstractButton* excluir, QAbstractButton* gravar,
                   QAbstractButton* cancelar, QAbstractButton* imprimir, const QString& figuraImprimir)
{
    const std::pair<QAbstractButton*, QString> botoes[] = {
        {primeiro, QStringLiteral("primeiro.bmp")}, {anterior, QStringLiteral("menosUm.bmp")}, {proximo, QStringLiteral("maisUm.bmp")},
        {ultimo, QStringLiteral("ultimo.bmp")},     {incluir, QStringLiteral("incluir.bmp")},  {alterar, QStringLiteral("alterar.bmp")},
        {excluir, QStringLiteral("excluir.bmp")},   {gravar, QStringLiteral("gravar.bmp")},    {cancelar, QStringLiteral("cancelar.bmp")},
        {imprimir, figuraImprimir}};
    // A button the window doesn't have, an empty picture name or a picture that doesn't exist is
    // skipped, and that button keeps its look.
    for (const auto& [botao, arquivo] : botoes)
        if (botao && !arquivo.isEmpty() && ExisteFigura(arquivo)) ui::setGlyph(botao, FiguraBotao(arquivo));
}

// With no user logged in the value is a null variant and not 0, so a column set from it is left
// without a user code.
QVariant usuario() { return Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()); }

QString ipEstacao() { return Arquivos::IPEstacao.left(16); }

QString versao() { return Arquivos::VersaoSistema.left(20); }

PacienteAtendimento pacienteDoAtendimento(const QVariant& codigoCps)
{
    PacienteAtendimento r;
    bool ok = false;
    const qint64 cps = codigoCps.toString().trimmed().toLongLong(&ok);
    // Text that is not a whole number, an empty one included, returns with achado false and no
    // query made.
    if (!ok) return r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner join needs both rows: an admission whose patient is not found counts as not found.
    // The fields are read below by position, so their order here matters.
    q.setSql(QStringList{QStringLiteral("SELECT P.CODIGOPAC, P.A_NOME, P.APELIDO FROM PACIENTE P"),
                         QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC)"), QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    if (q.isEmpty()) return r;
    r.achado = true;
    r.codigoPac = q.field(0)->asInteger();
    r.nome = q.field(1)->asString().trimmed();
    r.nomeSocial = q.field(2)->asString().trimmed();
    return r;
}

void mostraImpressao(const report::Document& doc, bool direto) { receita::mostra(doc, direto); }

}  // namespace registro

// Only keeps the definition. The buttons and the data source are looked up later, by
// montaRegistro, once the window that derives from this one has made them.
TJanelaRegistro::TJanelaRegistro(Definicao definicao, QWidget* parent) : QWidget(parent), m_def(std::move(definicao)) {}

TJanelaRegistro::~TJanelaRegistro()
{
    // Qt drops these connections only in the last base destructor. Until then a signal sent while
    // the base classes are torn down would run atualizaEstado on a window whose own part is
    // already gone.
    if (xRegistro) xRegistro->disconnect(this);
}

// Finds the buttons by name and connects them, the shortcuts and the data signals, then loads the
// first row shown. Call it once, after the widgets, Registro and xRegistro exist; a second call
// would connect everything twice.
void TJanelaRegistro::montaRegistro()
{
    // Forms drawn with the older names of the bar (Button1 ... Button4,
    // NaoConfirmar, CheckBox1) are found by them too.
    const auto botao = [this](const char* nome) {
        static const std::pair<const char*, const char*> outros[] = {
            {"Primeiro", "Button1"}, {"Anterior", "Button2"},        {"Proximo", "Button3"},     {"Ultimo", "Button4"},
            {"Cancelar", "NaoConfirmar"}, {"DiretoImpressora", "CheckBox1"}};
        // The main name wins; the older one is tried only when no button has it. Null comes back
        // when neither is there, so what uses the result must allow for a missing button.
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(nome))) return b;
        for (const auto& [nome1, nome2] : outros)
            if (qstrcmp(nome, nome1) == 0) return findChild<QAbstractButton*>(QLatin1String(nome2));
        return static_cast<QAbstractButton*>(nullptr);
    };
    const char* const navegacao[] = {"Primeiro", "Anterior", "Proximo", "Ultimo"};
    // In the same order as the names above: the loop pairs them by index.
    void (TJanelaRegistro::*acoes[])() = {&TJanelaRegistro::PrimeiroClick, &TJanelaRegistro::AnteriorClick, &TJanelaRegistro::ProximoClick,
                                          &TJanelaRegistro::UltimoClick};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = botao(navegacao[i]);
        if (m_nav[i]) connect(m_nav[i], &QAbstractButton::clicked, this, ui::guarded([this, fn = acoes[i]] { (this->*fn)(); }));
    }
    registro::figurasBotoes(m_nav[0], m_nav[1], m_nav[2], m_nav[3], botao("Incluir"), botao("Alterar"), botao("Excluir"), botao("Confirmar"),
                            botao("Cancelar"), botao("Imprimir"), QStringLiteral("FichaAtendimento.bmp"));
    estado = new ui::RecordWindow(this, xRegistro);
    estado->setStatusLabel(findChild<QLabel*>(QStringLiteral("Estado")));
    // The buttons follow the state pattern; what they do is this window's.
    estado->bind(ui::RecordWindow::Include, botao("Incluir"));
    estado->bind(ui::RecordWindow::Change, botao("Alterar"));
    estado->bind(ui::RecordWindow::Delete, botao("Excluir"));
    estado->bind(ui::RecordWindow::Confirm, botao("Confirmar"));
    estado->bind(ui::RecordWindow::Cancel, botao("Cancelar"));
    // Has to come after the binds: it cuts the click connections they made to estado, so that a
    // click runs only the methods connected below and not both.
    for (QAbstractButton* b : {botao("Incluir"), botao("Alterar"), botao("Excluir"), botao("Confirmar"), botao("Cancelar")})
        if (b) b->disconnect(estado);
    const auto liga = [this](QAbstractButton* b, void (TJanelaRegistro::*fn)()) {
        if (b) connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(botao("Incluir"), &TJanelaRegistro::IncluirClick);
    liga(botao("Alterar"), &TJanelaRegistro::AlterarClick);
    liga(botao("Excluir"), &TJanelaRegistro::ExcluirClick);
    liga(botao("Confirmar"), &TJanelaRegistro::ConfirmarClick);
    liga(botao("Cancelar"), &TJanelaRegistro::CancelarClick);
    m_codigo = botao(m_def.botaoCodigo.toLatin1().constData());
    liga(m_codigo, &TJanelaRegistro::BotaoCodigoClick);
    m_imprimir = botao("Imprimir");
    if (m_imprimir)
        connect(m_imprimir, &QAbstractButton::clicked, this, ui::guarded([this] {
                    // The button rests while its print is made.
                    m_imprimir->setEnabled(false);
                    // The destructor enables the button again even when imprime throws, so a
                    // failed print doesn't leave it disabled.
                    struct Volta {
                        QAbstractButton* b;
                        ~Volta() { b->setEnabled(true); }
                    } volta{m_imprimir};
                    imprime();
                }));
    // Null when there is no such button or it isn't a check box; direto() then answers false.
    m_direto = qobject_cast<QCheckBox*>(botao("DiretoImpressora"));

    const auto atalho = [this](const QKeySequence& tecla, std::function<void()> fn) {
        auto* a = new QShortcut(tecla, this);
        // The keys work only while the focus is in this window or its children, so several windows
        // open together can use the same ones.
        a->setContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QShortcut::activated, this, ui::guarded(std::move(fn)));
    };
    // The keys press the button itself, so they follow its enabled state and its whole click path;
    // with the button missing or disabled they do nothing.
    const auto seHabilitado = [botao](const char* nome) {
        return [b = botao(nome)] {
            if (b && b->isEnabled()) b->click();
        };
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_N), seHabilitado("Incluir"));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_E), seHabilitado("Alterar"));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_G), seHabilitado("Confirmar"));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_I), seHabilitado("Imprimir"));
    atalho(QKeySequence(Qt::Key_Escape), seHabilitado("Cancelar"));
    atalho(QKeySequence(Qt::Key_F6), [this] {
        // Not during an edit, because moving to another key goes through mostra, which would
        // cancel the edit without asking.
        if (registro::navegando(Registro) || !Registro->active()) BotaoCodigoClick();
    });

    // Lets eventFilter see Enter in the line edits that exist now; one created later needs the
    // filter installed by its maker.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    connect(xRegistro, &db::DataSource::stateChanged, this, [this] { atualizaEstado(); });
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { atualizaEstado(); });
    // Each post is committed as it is made, and so is each delete below. The retaining commit
    // keeps the transaction going, so the datasets open on it can still be used.
    Registro->afterPost = [](db::DataSet& ds) {
        ds.transaction()->commitRetaining();
    };
    Registro->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    // The window starts on the newest row.
    mostraUltimo();
    atualizaEstado();
}

// The optional condition on the keys, joined to a subquery. For X = 1 it is " WHERE X = 1" when
// the subquery has no condition yet and " AND X = 1" when it has one; the leading blank keeps it
// apart from the text before it.
QString TJanelaRegistro::filtroChaves(bool primeiro) const
{
    if (m_def.filtroChaves.isEmpty()) return QString();
    return (primeiro ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + m_def.filtroChaves;
}

bool TJanelaRegistro::direto() const { return m_direto && m_direto->isChecked(); }

QString TJanelaRegistro::whereChave() const
{
    // The row with one exact key, whatever filtroChaves says. The parameter's name must stay the
    // one mostra fills in.
    return QStringLiteral("WHERE %1.%2 = :NAV_CHAVE").arg(m_def.alias, m_def.chave);
}

// Every move between rows ends here: one line of the query's SQL is replaced and the query
// reopened. A pending edit is dropped without a question, and the result may be empty, which the
// callers check where it matters.
void TJanelaRegistro::mostra(const QString& where, const QVariant& chave)
{
    if (registro::editando(Registro)) Registro->cancel();
    // Keeps the controls from following the close and reopen step by step; they are released when
    // the method ends, also when the open fails.
    const db::ControlsHeld retoma(*Registro);
    Registro->close();
    Registro->setSqlLine(m_def.linha, where);
    // Only after the line is set, since the parameter belongs to the new text. First and last pass
    // no key because their WHERE has no parameter.
    if (chave.isValid()) Registro->setParam(QStringLiteral("NAV_CHAVE"), chave);
    Registro->open();
}

// In an empty table MAX gives null, which equals nothing, so the window simply opens without a
// row.
void TJanelaRegistro::mostraUltimo()
{
    // The newest row saved: the generator's current value is as often
    // another workstation's key, stored or not.
    mostra(QStringLiteral("WHERE %1.%2 = ( SELECT MAX( %2 ) FROM %3%4 )").arg(m_def.alias, m_def.chave, m_def.tabela, filtroChaves(true)));
}

// 0 stands for no key: no row, a query without the key column, or a key still null as in a new
// row.
qint64 TJanelaRegistro::chaveAtual() const
{
    if (!registro::temLinha(Registro)) return 0;
    const db::Field* f = Registro->findField(m_def.chave);
    return f && !f->isNull() ? f->asLargeInt() : 0;
}

void TJanelaRegistro::PrimeiroClick()
{
    mostra(QStringLiteral("WHERE %1.%2 = ( SELECT MIN( %2 ) FROM %3%4 )").arg(m_def.alias, m_def.chave, m_def.tabela, filtroChaves(true)));
}

void TJanelaRegistro::UltimoClick() { mostraUltimo(); }

void TJanelaRegistro::AnteriorClick()
{
    const qint64 atual = chaveAtual();
    // With no current key there is nothing to step back from, so the first row is shown.
    if (atual <= 0) {
        PrimeiroClick();
        return;
    }
    // The nearest key below, however many numbers lie between.
    mostra(QStringLiteral("WHERE %1.%2 = ( SELECT MAX( %2 ) FROM %3 WHERE %2 < :NAV_CHAVE%4 )").arg(m_def.alias, m_def.chave, m_def.tabela, filtroChaves(false)),
           atual);
    // With keys 3, 7 and 12, going back from 7 shows 3. From 3 the MAX is null and the query comes
    // back empty, so the row that was on screen is gone and has to be loaded again after the
    // message.
    if (!Registro->isEmpty()) return;
    ui::information(QStringLiteral("Você já esta no Primeiro Registro"));
    PrimeiroClick();
}

void TJanelaRegistro::ProximoClick()
{
    const qint64 atual = chaveAtual();
    if (atual <= 0) {
        mostraUltimo();
        return;
    }
    // The mirror of AnteriorClick: with keys 3, 7 and 12, 7 leads to 12, and from 12 the empty
    // result brings the message and the newest row again.
    mostra(QStringLiteral("WHERE %1.%2 = ( SELECT MIN( %2 ) FROM %3 WHERE %2 > :NAV_CHAVE%4 )").arg(m_def.alias, m_def.chave, m_def.tabela, filtroChaves(false)),
           atual);
    if (!Registro->isEmpty()) return;
    ui::information(QStringLiteral("Você já esta no Ultimo Registro"));
    mostraUltimo();
}

// True only when the row is now shown. A key of zero or less changes nothing; one that isn't found
// gives the warning and leaves the window on the newest row, not on the one it showed before.
bool TJanelaRegistro::VaiPara(qint64 chave)
{
    if (chave <= 0) return false;
    mostra(whereChave(), chave);
    if (!Registro->isEmpty()) return true;
    ui::warning(m_def.naoEncontrado);
    mostraUltimo();
    return false;
}

void TJanelaRegistro::BotaoCodigoClick()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!t) return;
    bool ok = false;
    const qint64 chave = t->trimmed().toLongLong(&ok);
    // A closed box, a text that is no number, zero and negative numbers are all ignored without a
    // message.
    if (ok && chave > 0) VaiPara(chave);
}

void TJanelaRegistro::IncluirClick()
{
    // A new row needs the dataset open, even if it holds no rows yet.
    if (!Registro->active()) Registro->open();
    estado->include();
    if (QWidget* w = campoInicial()) w->setFocus();
}

void TJanelaRegistro::AlterarClick()
{
    if (!registro::temLinha(Registro)) return;
    estado->change();
    if (QWidget* w = campoInicial()) w->setFocus();
}

// Stores the row in edit and shows it again from the database. Typed text is flushed first, and a
// refused one stops here with the row still in edit and nothing posted.
void TJanelaRegistro::ConfirmarClick()
{
    if (!registro::editando(Registro)) return;
    if (!registro::gravaDigitacao(this, xRegistro)) db::abort();
    // The state and the key are read before the post, which ends the insert or edit.
    const bool novo = Registro->state() == db::State::Insert;
    const qint64 antes = chaveAtual();
    {
        // The row and whatever its rules write beside it are stored by one commit.
        db::TransactionUnit unidade(Registro->transaction());
        Registro->post();
        // Reached only when the post succeeded; an error in it leaves the block without storing
        // the unit.
        unidade.store();
    }
    // A window that answers false here keeps the dataset as the post left it, and no row is loaded
    // again.
    if (!reabreDepoisDeGravar()) return;
    // Back on the row saved, the new one by the key its insert drew.
    QVariant chave = antes > 0 && !novo ? QVariant(antes) : QVariant();
    if (novo && !Registro->insertedKey().isEmpty()) chave = Registro->insertedKey().first();
    if (chave.isValid()) mostra(whereChave(), chave);
    else mostraUltimo();
}

void TJanelaRegistro::CancelarClick()
{
    // In a grid only the grid's row goes, without a question.
    if (auto* grade = qobject_cast<ui::DBGrid*>(QApplication::focusWidget()); grade && isAncestorOf(grade)) {
        if (db::DataSource* f = grade->dataSource(); f && f->editable() && registro::editando(f->editable())) f->editable()->cancel();
        // Returns even if the grid's row was not being edited: with the focus in a grid, the
        // window's own record is never cancelled.
        return;
    }
    if (!registro::editando(Registro)) return;
    if (!ui::confirm(QStringLiteral("Cancelar Atualizações no Registro?"))) return;
    // Read before the cancel, which ends the insert. A cancelled new row leaves nothing to stay
    // on, so the newest is loaded; a cancelled change stays on its row.
    const bool novo = Registro->state() == db::State::Insert;
    Registro->cancel();
    if (novo) mostraUltimo();
}

void TJanelaRegistro::ExcluirClick()
{
    if (!registro::temLinha(Registro)) return;
    estado->remove();
    // The row shown may be gone now, so another is loaded in its place.
    mostraUltimo();
}

// Works out who may include, change and delete. User 1 may do all three; another user needs access
// to the program and, when Acesso stands on a row of it, S in the column of the action. With
// INCLUIR S and ALTERAR N, user 2 can include but not change.
void TJanelaRegistro::AplicaDireitos()
{
    // A window with no program in its definition asks for no access and counts as permitted.
    const bool pode = m_def.programa.isEmpty() || ChecaAcessoPrograma(m_def.programa, 1, 0, -1, QStringLiteral("F"));
    const bool mestre = Sessao().UsuarioEmUso == QLatin1String("1");
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    // The row counts only if it is of this window's program, since Acesso may still stand on
    // another one's. Without such a row the program access alone decides.
    const bool linha = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "PROGRAMA") == m_def.programa;
    const auto direito = [&](const char* coluna) {
        return mestre || (pode && (!linha || regra::tx(acesso, coluna) == QLatin1String("S")));
    };
    estado->setAllowed(direito("INCLUIR"), direito("ALTERAR"), direito("EXCLUIR"));
    atualizaEstado();
}

// Sets the buttons from the state of Registro, on each signal of the source and after the rights
// change. Moving, going to a code and printing are possible only while no edit is open, and
// printing needs a row besides.
void TJanelaRegistro::atualizaEstado()
{
    const bool nav = registro::navegando(Registro);
    for (QAbstractButton* b : m_nav)
        if (b) b->setEnabled(nav);
    if (m_codigo) m_codigo->setEnabled(nav);
    if (m_imprimir) m_imprimir->setEnabled(nav && !Registro->isEmpty());
    estado->update();
    // Last on purpose: what a derived window enables or disables here is not overwritten by the
    // lines above.
    estadoMudou();
}

void TJanelaRegistro::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Guarded because an exception must not leave a Qt event handler.
    ui::runGuarded([this] { AplicaDireitos(); });
}

bool TJanelaRegistro::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(o)) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter goes to the next control like Tab. Returning true ends the key here, so the
            // edit never emits returnPressed and no default button is pressed.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool TJanelaRegistro::event(QEvent* e)
{
    // Rights are read again each time the window becomes active, so a change made while another
    // window was in front takes effect. The event still goes on to QWidget.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { AplicaDireitos(); });
    return QWidget::event(e);
}
