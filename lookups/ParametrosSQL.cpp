/*
 * Builds a dialog with one group of input boxes per kind of report parameter and turns what the
 * user enters into query parameters. The constructor creates the groups and loads their lists from
 * the database; prepara then hides those whose parameter names the script doesn't use, and
 * preenche binds the values of the rest. Visibility is the state these two share: what prepara
 * hides, preenche skips, so prepara has to run first, with the script of the same query. preenche
 * also rebuilds ListaParametro, the readable lines of the chosen values.
 */
#include "lookups/ParametrosSQL.h"

#include <utility>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/RelatorioSQL.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/ComboWidth.h"

namespace {

// The horizontal layout installs itself on the group, and parametrosSqlPoe relies on it when it
// adds boxes through g->layout(). The group belongs to `dono`, which deletes it.
QGroupBox* parametrosSqlGrupo(QWidget* dono, const char* nome, const QString& titulo)
{
    auto* g = new QGroupBox(titulo, dono);
    g->setObjectName(QLatin1String(nome));
    new QHBoxLayout(g);
    return g;
}

// Names the box, puts an optional label before it and hands the same pointer back, so that a
// member can be assigned in one expression. The label takes the box's name plus "_rotulo", as in
// "x_med1_rotulo", and parametrosSqlMostra finds it by that name. Adding to the layout also makes
// the group the parent of the box, although the box was created under the dialog.
template <class W>
W* parametrosSqlPoe(QGroupBox* g, const char* nome, const QString& rotulo, W* w)
{
    w->setObjectName(QLatin1String(nome));
    if (!rotulo.isEmpty()) {
        auto* l = new QLabel(rotulo, g);
        l->setObjectName(QLatin1String(nome) + QStringLiteral("_rotulo"));
        l->setBuddy(w);
        g->layout()->addWidget(l);
    }
    g->layout()->addWidget(w);
    return w;
}

// Puts the list on the row whose key is `chave` (no row: left as it is).
void parametrosSqlPoeChave(QComboBox* lista, int chave)
{
    // Keys are compared as integers, so a key held as the text "12" matches 12 too. The first
    // match wins, and setCurrentIndex raises no activated signal, so the code box isn't written
    // back from here.
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->itemData(i).toInt() == chave) {
            lista->setCurrentIndex(i);
            return;
        }
    }
}

// Shows or hides a box together with its label. The label is sought under the box's parent, so the
// box must already have been placed by parametrosSqlPoe; a box without a label simply changes
// alone.
void parametrosSqlMostra(QWidget* w, bool sim)
{
    w->setVisible(sim);
    if (QWidget* pai = w->parentWidget())
        if (auto* l = pai->findChild<QLabel*>(w->objectName() + QStringLiteral("_rotulo"))) l->setVisible(sim);
}

}  // namespace

// `banco` and `tr` are used right here to load the lists, so both must be ready for queries before
// the dialog is made. A list whose query raises db::Error is logged and the construction goes on.
TFiltroDinamico::TFiltroDinamico(db::Database* banco, db::Transaction* tr, QWidget* parent)
    : QDialog(parent), m_banco(banco), m_tr(tr)
{
    setObjectName(QStringLiteral("TFiltroDinamico"));
    setWindowTitle(QStringLiteral("Filtro Dinâmico"));
    auto* raiz = new QVBoxLayout(this);
    m_grupos = new QVBoxLayout;
    raiz->addLayout(m_grupos);

    // Groups stand on the dialog in the order of these calls. They go into m_grupos and not into
    // the outer layout, which keeps them above the buttons added at the end.
    const auto grupo = [this](const char* nome, const QString& titulo) {
        QGroupBox* g = parametrosSqlGrupo(this, nome, titulo);
        m_grupos->addWidget(g);
        return g;
    };
    w_Medicos = grupo("w_Medicos", QStringLiteral(" Profissional "));
    // The key comes first and the shown text second, as lista() expects. Sorting by the key, not
    // by the name, is what makes the first and last rows the two ends of the range.
    const QString medicos = QStringLiteral("SELECT A_MEDICOS, A_NOME || ' - ' || A_MEDICOS FROM MEDICOS ORDER BY A_MEDICOS");
    x_med1 = parametrosSqlPoe(w_Medicos, "x_med1", QStringLiteral("De"), new QLineEdit(this));
    w_Medico1 = parametrosSqlPoe(w_Medicos, "w_Medico1", QString(), lista(QString(), medicos));
    x_Med2 = parametrosSqlPoe(w_Medicos, "x_Med2", QStringLiteral("Até"), new QLineEdit(this));
    w_Medico2 = parametrosSqlPoe(w_Medicos, "w_Medico2", QString(), lista(QString(), medicos));
    // The first list stands on its first row once filled, so putting this one on its last makes
    // the untouched pair span all the codes: with 1, 4 and 9 loaded it starts as 1 to 9.
    if (w_Medico2->count() > 0) w_Medico2->setCurrentIndex(w_Medico2->count() - 1);

    gbGrupo = grupo("gbGrupo", QStringLiteral(" Grupo Profissional "));
    x_Grupo = parametrosSqlPoe(gbGrupo, "x_Grupo", QStringLiteral("Grupo"),
                               lista(QString(), QStringLiteral("SELECT A_GRUPOM, A_NOMEGRUPO FROM GRUPOMED ORDER BY A_NOMEGRUPO")));

    w_Convenio = grupo("w_Convenio", QStringLiteral(" Convênio "));
    const QString convenios = QStringLiteral("SELECT CONVENIO, A_NOME || ' - ' || CONVENIO FROM CONVENIO ORDER BY CONVENIO");
    edConvenio1 = parametrosSqlPoe(w_Convenio, "edConvenio1", QStringLiteral("De"), new QLineEdit(this));
    w_Convenio1 = parametrosSqlPoe(w_Convenio, "w_Convenio1", QString(), lista(QString(), convenios));
    edConvenio2 = parametrosSqlPoe(w_Convenio, "edConvenio2", QStringLiteral("Até"), new QLineEdit(this));
    w_Convenio2 = parametrosSqlPoe(w_Convenio, "w_Convenio2", QString(), lista(QString(), convenios));
    if (w_Convenio2->count() > 0) w_Convenio2->setCurrentIndex(w_Convenio2->count() - 1);

    gbEspecialidade = grupo("gbEspecialidade", QStringLiteral(" Especialidade "));
    x_Especialidade = parametrosSqlPoe(gbEspecialidade, "x_Especialidade", QString(),
                                       lista(QString(), QStringLiteral("SELECT TRIM(CODESP), NOME FROM ESPECIALIDADE ORDER BY NOME")));
    CheckBox1 = parametrosSqlPoe(gbEspecialidade, "CheckBox1", QString(), new QCheckBox(QStringLiteral("Todos"), this));
    // Connected before the setChecked(true) below, so that the initial tick already disables the
    // list; the other way round, the box would stand ticked beside an enabled list.
    connect(CheckBox1, &QCheckBox::toggled, x_Especialidade, &QWidget::setDisabled);
    CheckBox1->setChecked(true);

    Valor = grupo("Valor", QStringLiteral("Valor Especifico "));
    edValor = parametrosSqlPoe(Valor, "edValor", QString(), new QLineEdit(this));

    Procedimento = grupo("Procedimento", QStringLiteral(" Procedimento "));
    Procedimento1 = parametrosSqlPoe(Procedimento, "Procedimento1", QString(), new QLineEdit(QStringLiteral("00000000"), this));
    Procedimento2 = parametrosSqlPoe(Procedimento, "Procedimento2", QString(), new QLineEdit(QStringLiteral("99999999"), this));
    GrupoSUS1 = parametrosSqlPoe(Procedimento, "GrupoSUS1", QString(), new QLineEdit(QStringLiteral("00"), this));
    GrupoSUS2 = parametrosSqlPoe(Procedimento, "GrupoSUS2", QString(), new QLineEdit(QStringLiteral("99"), this));
    // In a Qt mask "0" accepts a digit without requiring one, and the character after the
    // semicolon fills the empty positions. An incomplete code is therefore possible.
    for (QLineEdit* e : {Procedimento1, Procedimento2}) e->setInputMask(QStringLiteral("00.00.000.0;_"));
    for (QLineEdit* e : {GrupoSUS1, GrupoSUS2}) e->setInputMask(QStringLiteral("00;_"));

    // The product groups live in the stock database: their codes are typed.
    Grupo = grupo("Grupo", QStringLiteral(" Grupo de Produtos "));
    w_SubGrupo1 = parametrosSqlPoe(Grupo, "w_SubGrupo1", QStringLiteral("Inicial"), new QComboBox(this));
    w_SubGrupo2 = parametrosSqlPoe(Grupo, "w_SubGrupo2", QStringLiteral("Final"), new QComboBox(this));
    // No rows are loaded, so these two work as text fields and preenche reads their text, not a
    // row's key.
    for (QComboBox* c : {w_SubGrupo1, w_SubGrupo2}) c->setEditable(true);

    w_TipoAtend = grupo("w_TipoAtend", QStringLiteral(" Tipo de Atendimento "));
    clbTipo = parametrosSqlPoe(w_TipoAtend, "clbTipo", QString(), new QListWidget(this));
    clbTipo->setFlow(QListView::LeftToRight);
    clbTipo->setWrapping(true);
    clbTipo->setMaximumHeight(70);
    // A failed read is logged and leaves fewer types to tick, or none; the remaining groups are
    // still built.
    try {
        db::Query q(m_banco, m_tr);
        q.setSql(QStringLiteral("SELECT TIPO, DESCRICAO FROM TIPO ORDER BY TIPO"));
        q.open();
        for (; !q.eof(); q.next()) {
            auto* item = new QListWidgetItem(q.field(1)->asString(), clbTipo);
            // The item's text shows only the description, so the type's code travels in UserRole,
            // where preenche picks it up.
            item->setData(Qt::UserRole, q.field(0)->value());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The flag alone isn't enough: Qt draws the tick box only once a check state has been
            // set.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::Error&) {
        os::logSwallowed("TFiltroDinamico::clbTipo");
    }

    GrupoCor = grupo("GrupoCor", QStringLiteral("Classificação de Risco"));
    x_Cor = parametrosSqlPoe(GrupoCor, "x_Cor", QStringLiteral("Cor"), new QComboBox(this));
    // The second argument is the value bound to :cor; the first is what the user sees and what the
    // parameter lines print.
    x_Cor->addItem(QStringLiteral("Verde"), QStringLiteral("E"));
    x_Cor->addItem(QStringLiteral("Azul"), QStringLiteral("Z"));
    x_Cor->addItem(QStringLiteral("Vermelho"), QStringLiteral("O"));
    x_Cor->addItem(QStringLiteral("Laranja"), QStringLiteral("L"));
    x_Cor->addItem(QStringLiteral("Amarelo"), QStringLiteral("A"));

    w_Datas = grupo("w_Datas", QStringLiteral(" Intervalo de Data "));
    w_Data1 = parametrosSqlPoe(w_Datas, "w_Data1", QStringLiteral("De"), new QDateEdit(QDate::currentDate(), this));
    w_Data2 = parametrosSqlPoe(w_Datas, "w_Data2", QStringLiteral("Ate"), new QDateEdit(QDate::currentDate(), this));
    for (QDateEdit* d : {w_Data1, w_Data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    w_Intervalo = parametrosSqlPoe(w_Datas, "w_Intervalo", QStringLiteral("Intervalo"), new QComboBox(this));
    // An entry's position is the `n` of periodo(), so this order and the cases there must change
    // together. "Hoje", at position 0, has no case of its own and takes the default.
    w_Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"),
                           QStringLiteral("Mês atual"), QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    // No interval stands chosen at first; both dates already start on today from their
    // constructors.
    w_Intervalo->setCurrentIndex(-1);
    // activated comes only from a choice by the user, so setting the index in code never moves the
    // dates.
    connect(w_Intervalo, &QComboBox::activated, this, &TFiltroDinamico::w_IntervaloChange);

    w_Usuario = grupo("w_Usuario", QStringLiteral("Usuário"));
    Usuario = parametrosSqlPoe(w_Usuario, "Usuario", QString(),
                               lista(QString(), QStringLiteral("SELECT CODIGO, A_NOME || ' - ' || CODIGO FROM USUARIOS ORDER BY A_NOME")));

    GrupoCremeb = grupo("GrupoCremeb", QStringLiteral(" Cremeb Solicitante"));
    x_Cremeb1 = parametrosSqlPoe(GrupoCremeb, "x_Cremeb1", QStringLiteral("De"), new QLineEdit(this));
    x_Cremeb2 = parametrosSqlPoe(GrupoCremeb, "x_Cremeb2", QStringLiteral("Ate"), new QLineEdit(this));
    // Code boxes and lists in step; F1 in a code box opens its lookup.
    for (const auto& par : {std::pair{x_med1, w_Medico1}, std::pair{x_Med2, w_Medico2},
                            std::pair{edConvenio1, w_Convenio1}, std::pair{edConvenio2, w_Convenio2}}) {
        // Named copies: the lambdas below capture them (clang 14 captures no structured binding).
        QLineEdit* const caixa = par.first;
        QComboBox* const listaDaCaixa = par.second;
        caixa->setMaximumWidth(70);
        // The dialog sees the box's events before the box does, which is how eventFilter catches
        // F1.
        caixa->installEventFilter(this);
        // Runs on Enter or when the box loses focus. An empty box, or a code without a row, leaves
        // the list where it was; the value bound later is the list's key, not this text.
        connect(caixa, &QLineEdit::editingFinished, this, [caixa, listaDaCaixa] {
            if (!caixa->text().trimmed().isEmpty()) parametrosSqlPoeChave(listaDaCaixa, caixa->text().trimmed().toInt());
        });
        // The way back listens to activated, which the list moves of parametrosSqlPoeChave don't
        // raise, so the two directions can't set each other off.
        connect(listaDaCaixa, &QComboBox::activated, this,
                [caixa, listaDaCaixa] { caixa->setText(listaDaCaixa->currentData().toString()); });
    }
    x_Cremeb1->installEventFilter(this);
    x_Cremeb2->installEventFilter(this);

    gbPlano = grupo("gbPlano", QStringLiteral(" Plano "));
    x_Plano = parametrosSqlPoe(gbPlano, "x_Plano", QStringLiteral("Plano"),
                               lista(QString(), QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONVPLANO ORDER BY DESCRICAO")));

    w_Unidade = grupo("w_Unidade", QStringLiteral("Unidade de Negócio"));
    w_Unidade1 = parametrosSqlPoe(w_Unidade, "w_Unidade1", QString(),
                                  lista(QString(), QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO ORDER BY NOME")));
    cbUnidadeNegocio = parametrosSqlPoe(w_Unidade, "cbUnidadeNegocio", QString(), new QCheckBox(QStringLiteral("Todos"), this));
    connect(cbUnidadeNegocio, &QCheckBox::toggled, w_Unidade1, &QWidget::setDisabled);
    // Ticked after the connection, as with CheckBox1, so that the list starts disabled.
    cbUnidadeNegocio->setChecked(true);

    w_Alas = grupo("w_Alas", QStringLiteral(" Ala "));
    const QString alas = QStringLiteral("SELECT A_ALA, A_NOME || ' - ' || A_ALA FROM ALAS ORDER BY A_ALA");
    w_alas1 = parametrosSqlPoe(w_Alas, "w_alas1", QStringLiteral("De"), lista(QString(), alas));
    w_alas2 = parametrosSqlPoe(w_Alas, "w_alas2", QStringLiteral("Até"), lista(QString(), alas));
    // Sorted by A_ALA, the two lists start on the first and last ward, the whole range.
    if (w_alas2->count() > 0) w_alas2->setCurrentIndex(w_alas2->count() - 1);
    w_TodosAlas = parametrosSqlPoe(w_Alas, "w_TodosAlas", QString(), new QCheckBox(QStringLiteral("Todos"), this));
    connect(w_TodosAlas, &QCheckBox::toggled, w_alas1, &QWidget::setDisabled);
    connect(w_TodosAlas, &QCheckBox::toggled, w_alas2, &QWidget::setDisabled);

    auto* botoes = new QDialogButtonBox(this);
    QPushButton* tela = botoes->addButton(QStringLiteral("&Tela"), QDialogButtonBox::AcceptRole);
    QPushButton* impressora = botoes->addButton(QStringLiteral("&Impressora"), QDialogButtonBox::AcceptRole);
    QPushButton* fechar = botoes->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    tela->setObjectName(QStringLiteral("BitBtn1"));
    impressora->setObjectName(QStringLiteral("BitBtn2"));
    fechar->setObjectName(QStringLiteral("BitBtn3"));
    // Accepting only closes the dialog with its result; no parameter is bound until preenche is
    // called on a query.
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    raiz->addWidget(botoes);
}

TFiltroDinamico::~TFiltroDinamico() = default;

// Makes a combo from a SELECT of two columns: column 0 becomes the row's data, column 1, trimmed,
// its text. The constructor passes an empty name because parametrosSqlPoe sets the object name
// afterwards. A combo is returned even when the query fails, so callers need no null check.
QComboBox* TFiltroDinamico::lista(const QString& nome, const QString& sql)
{
    auto* c = new QComboBox(this);
    if (!nome.isEmpty()) c->setObjectName(nome);
    // Names at their full length, shown whole.
    ui::fitWidestItem(c);
    try {
        db::Query q(m_banco, m_tr);
        q.setSql(sql);
        q.open();
        // Qt selects the first row added to an empty combo, so a filled list starts on its first
        // key, while an empty one has an invalid currentData.
        for (; !q.eof(); q.next()) c->addItem(q.field(1)->asString().trimmed(), q.field(0)->value());
    } catch (const db::Error&) {
        // A list whose table this installation lacks stays empty.
        os::logSwallowed("TFiltroDinamico::lista");
    }
    return c;
}

// Gives the first and last day of interval `n`. Today comes in as an argument, so the result
// depends on nothing else. A number without a case, -1 included, gives today for both ends.
QPair<QDate, QDate> TFiltroDinamico::periodo(int n, const QDate& hoje)
{
    switch (n) {
    case 1: return {hoje.addDays(-1), hoje.addDays(-1)};
    case 2: return {hoje.addDays(-7), hoje};
    case 3: return {QDate(hoje.year(), hoje.month(), 1), hoje};
    case 4: {
        // Stepping back from the first of the month avoids the differing month lengths. From 15
        // March this is 1 February, and one month on less one day gives the last day of February;
        // in January it lands on 1 December of the previous year.
        const QDate primeiro = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
        return {primeiro, primeiro.addMonths(1).addDays(-1)};
    }
    case 5: return {hoje.addDays(-30), hoje};
    default: return {hoje, hoje};
    }
}

void TFiltroDinamico::w_IntervaloChange(int n)
{
    const auto p = periodo(n, QDate::currentDate());
    w_Data1->setDate(p.first);
    w_Data2->setDate(p.second);
}

// Shows what `script` uses and hides the rest. A script with :MEDICO1 but not :MEDICO2 keeps the
// professionals' group with its first code box and list, and loses the second pair. The settings
// go both ways, so a later call with another script brings hidden groups back.
void TFiltroDinamico::prepara(const QString& script)
{
    const QStringList usados = relsql::parametrosDoScript(script);
    // The comparison is case-sensitive, so the names from parametrosDoScript must be in lower case
    // to match the literals below.
    const auto usa = [&usados](const char* nome) { return usados.contains(QLatin1String(nome)); };
    parametrosSqlMostra(w_Medico1, usa("medico1"));
    parametrosSqlMostra(w_Medico2, usa("medico2"));
    parametrosSqlMostra(x_med1, usa("medico1"));
    parametrosSqlMostra(x_Med2, usa("medico2"));
    // The group is decided apart from its boxes; with only the boxes hidden, an empty titled frame
    // would remain.
    w_Medicos->setVisible(usa("medico1") || usa("medico2"));
    gbGrupo->setVisible(usa("grupo1"));
    parametrosSqlMostra(w_Convenio1, usa("convenio1"));
    parametrosSqlMostra(w_Convenio2, usa("convenio2"));
    parametrosSqlMostra(edConvenio1, usa("convenio1"));
    parametrosSqlMostra(edConvenio2, usa("convenio2"));
    w_Convenio->setVisible(usa("convenio1") || usa("convenio2"));
    gbEspecialidade->setVisible(usa("especialidade1"));
    Valor->setVisible(usa("valor"));
    parametrosSqlMostra(Procedimento1, usa("codigoamb1"));
    parametrosSqlMostra(Procedimento2, usa("codigoamb2"));
    parametrosSqlMostra(GrupoSUS1, usa("gruposus1"));
    parametrosSqlMostra(GrupoSUS2, usa("gruposus2"));
    Procedimento->setVisible(usa("codigoamb1") || usa("codigoamb2") || usa("gruposus1") || usa("gruposus2"));
    parametrosSqlMostra(w_SubGrupo1, usa("subgrupo1"));
    parametrosSqlMostra(w_SubGrupo2, usa("subgrupo2"));
    Grupo->setVisible(usa("subgrupo1") || usa("subgrupo2"));
    w_TipoAtend->setVisible(usa("tipoatend"));
    GrupoCor->setVisible(usa("cor"));
    // The first date also appears when the script uses data2 alone, because preenche binds both
    // dates and prints them as one period.
    parametrosSqlMostra(w_Data1, usa("data1") || usa("data2"));
    parametrosSqlMostra(w_Data2, usa("data2"));
    w_Datas->setVisible(usa("data1") || usa("data2"));
    w_Usuario->setVisible(usa("usuario"));
    parametrosSqlMostra(x_Cremeb2, usa("cremeb2"));
    GrupoCremeb->setVisible(usa("cremeb1") || usa("cremeb2"));
    gbPlano->setVisible(usa("plano1"));
    w_Unidade->setVisible(usa("unidadenegocio1"));
    parametrosSqlMostra(w_alas1, usa("alas1"));
    parametrosSqlMostra(w_alas2, usa("alas2"));
    w_Alas->setVisible(usa("alas1") || usa("alas2"));
    // Comes after all the hiding, so that the dialog takes the size of the groups that are left.
    adjustSize();
}

// Binds the boxes that prepara left showing and writes a readable line for most of them. The list
// is emptied first, so a second call doesn't repeat lines. The order of the blocks matters: a
// range's second end must come right after its first, because `ate` looks only at the last line.
void TFiltroDinamico::preenche(db::Query& consulta)
{
    ListaParametro.clear();
    const auto linha = [this](const QString& texto) { ListaParametro << texto; };
    // The second end of a range extends the first end's line; alone it gets a line of its own.
    const auto ate = [this](const QString& rotulo, const QString& texto) {
        // After "Médico: 3", a second end of 9 makes "Médico: 3 até 9"; with the first end hidden,
        // the line reads "Médico: até 9".
        if (!ListaParametro.isEmpty() && ListaParametro.last().startsWith(rotulo))
            ListaParametro.last() += QStringLiteral(" até ") + texto;
        else
            ListaParametro << rotulo + QStringLiteral("até ") + texto;
    };
    const auto p = [&consulta](const char* nome, const QVariant& v) { consulta.setParam(QLatin1String(nome), v); };
    // Shown as the form stands, whether or not the form itself is on screen.
    const auto visivel = [this](const QWidget* w) {
        // isVisible() would be false for every box while the dialog is closed, whereas isHidden()
        // tells only of hiding on the widget itself. Hence the walk up through the parents: a box
        // counts as hidden when its group is. It stops at the dialog, whose own state must not
        // count.
        for (; w && w != this; w = w->parentWidget())
            if (w->isHidden()) return false;
        return true;
    };

    if (visivel(gbGrupo)) {
        p("grupo1", x_Grupo->currentData());
        linha(QStringLiteral("Grupo Profissional: ") + x_Grupo->currentText());
    }
    if (visivel(w_Medico1)) {
        p("medico1", w_Medico1->currentData());
        linha(QStringLiteral("Médico: ") + w_Medico1->currentData().toString());
    }
    if (visivel(w_Medico2)) {
        p("medico2", w_Medico2->currentData());
        ate(QStringLiteral("Médico: "), w_Medico2->currentData().toString());
    }
    if (visivel(w_Convenio1)) {
        p("convenio1", w_Convenio1->currentData());
        linha(QStringLiteral("Convênio: ") + w_Convenio1->currentData().toString());
    }
    if (visivel(w_Convenio2)) {
        p("convenio2", w_Convenio2->currentData());
        ate(QStringLiteral("Convênio: "), w_Convenio2->currentData().toString());
    }
    if (visivel(w_alas1)) {
        p("alas1", w_alas1->currentData());
        linha(QStringLiteral("Ala: ") + w_alas1->currentData().toString());
    }
    if (visivel(w_alas2)) {
        p("alas2", w_alas2->currentData());
        ate(QStringLiteral("Ala: "), w_alas2->currentData().toString());
    }
    if (visivel(gbEspecialidade)) {
        if (CheckBox1->isChecked()) {
            p("especialidade1", 0);
        } else {
            p("especialidade1", x_Especialidade->currentData());
            linha(QStringLiteral("Especialidade: ") + x_Especialidade->currentText());
        }
    }
    if (visivel(w_Unidade)) {
        // The same convention as for the specialty: 0 stands for all units and no line is added.
        if (cbUnidadeNegocio->isChecked()) {
            p("unidadenegocio1", 0);
        } else {
            p("unidadenegocio1", w_Unidade1->currentData());
            linha(QStringLiteral("Unidade de Negócio: ") + w_Unidade1->currentData().toString());
        }
    }
    if (visivel(gbPlano)) {
        // With no plan loaded, currentData is invalid and toInt turns it into 0, so a number is
        // bound in either case.
        p("plano1", x_Plano->currentData().toInt());
        linha(QStringLiteral("Plano: ") + x_Plano->currentText());
    }
    // Masked boxes give their digits only: the codes are stored without dots.
    const auto digitos = [](const QLineEdit* e) {
        QString t = e->text();
        t.remove(QLatin1Char('.'));
        return t.trimmed();
    };
    if (visivel(GrupoSUS1)) {
        p("gruposus1", digitos(GrupoSUS1));
        linha(QStringLiteral("GrupoSus1 : ") + digitos(GrupoSUS1));
    }
    if (visivel(GrupoSUS2)) {
        p("gruposus2", digitos(GrupoSUS2));
        ate(QStringLiteral("GrupoSus1 : "), digitos(GrupoSUS2));
    }
    if (visivel(Procedimento1)) {
        p("codigoamb1", digitos(Procedimento1));
        linha(QStringLiteral("Código AMB: ") + digitos(Procedimento1));
    }
    if (visivel(Procedimento2)) {
        p("codigoamb2", digitos(Procedimento2));
        ate(QStringLiteral("Código AMB: "), digitos(Procedimento2));
    }
    if (visivel(x_Cremeb1) && visivel(GrupoCremeb)) {
        p("cremeb1", x_Cremeb1->text());
        linha(QStringLiteral("Cremeb: ") + x_Cremeb1->text());
    }
    if (visivel(x_Cremeb2)) {
        p("cremeb2", x_Cremeb2->text());
        ate(QStringLiteral("Cremeb: "), x_Cremeb2->text());
    }
    if (visivel(GrupoCor)) {
        if (x_Cor->currentIndex() >= 0) p("cor", x_Cor->currentData());
        linha(QStringLiteral("COR: ") + x_Cor->currentText());
    }
    if (visivel(w_Datas)) {
        // Dates go in as dates: the server reads no "dd/mm/yyyy" text.
        p("data1", w_Data1->date());
        p("data2", w_Data2->date());
        linha(QStringLiteral("Data: ") + w_Data1->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" até ")
              + w_Data2->date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (visivel(w_Usuario)) {
        p("usuario", Usuario->currentData());
        linha(QStringLiteral("Usuário: ") + Usuario->currentText());
    }
    if (visivel(w_SubGrupo1)) {
        p("subgrupo1", w_SubGrupo1->currentText().trimmed());
        linha(QStringLiteral("Grupo: ") + w_SubGrupo1->currentText().trimmed());
    }
    if (visivel(w_SubGrupo2)) {
        p("subgrupo2", w_SubGrupo2->currentText().trimmed());
        ate(QStringLiteral("Grupo: "), w_SubGrupo2->currentText().trimmed());
    }
    if (visivel(Valor)) p("valor", edValor->text());
    if (visivel(w_TipoAtend)) {
        // The ticked types as ",1,3," so that a script can test
        // POSITION(',' || TIPO || ',' IN :tipoatend) > 0; none ticked: null.
        QStringList tipos, nomes;
        for (int i = 0; i < clbTipo->count(); ++i)
            if (clbTipo->item(i)->checkState() == Qt::Checked) {
                tipos << clbTipo->item(i)->data(Qt::UserRole).toString();
                nomes << clbTipo->item(i)->text();
            }
        // The outer commas make the test exact: ",1," isn't found in ",11,", while a bare 1 would
        // be.
        p("tipoatend", tipos.isEmpty() ? QVariant() : QVariant(QLatin1Char(',') + tipos.join(QLatin1Char(',')) + QLatin1Char(',')));
        if (!nomes.isEmpty()) linha(QStringLiteral("Tipo de Atendimento: ") + nomes.join(QStringLiteral(", ")));
    }
}

// Opens the matching lookup on F1 and copies the chosen code into the box and its list. Other
// events go on to QDialog. F1 itself is consumed by returning true, whether or not something was
// chosen, so the box never handles it.
bool TFiltroDinamico::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return QDialog::eventFilter(o, e);
    ui::runGuarded([this, o] {
        QLineEdit* caixa = nullptr;
        QComboBox* listaDaCaixa = nullptr;
        int codigo = 0;
        if (o == x_med1 || o == x_Cremeb1 || o == x_Med2 || o == x_Cremeb2) {
            const bool primeiro = o == x_med1 || o == x_Cremeb1;
            caixa = primeiro ? x_med1 : x_Med2;
            listaDaCaixa = primeiro ? w_Medico1 : w_Medico2;
            // `codigo` stays 0 unless the lookup ends in a choice, and the test on 0 below then
            // leaves box and list untouched.
            if (Consulta()->ShowMedicos() == TConsulta::Escolheu) codigo = Consulta()->A_Medicos();
        } else if (o == edConvenio1 || o == edConvenio2) {
            caixa = static_cast<QLineEdit*>(o);
            listaDaCaixa = o == edConvenio1 ? w_Convenio1 : w_Convenio2;
            TConsultaConvenio* c = ConsultaConvenio();
            if (c->Show() == 1) codigo = c->CodigoConv();
        }
        if (caixa && codigo != 0) {
            // setText raises no editingFinished, so the list has to be moved here as well;
            // otherwise preenche would bind the key it stood on before.
            caixa->setText(QString::number(codigo));
            parametrosSqlPoeChave(listaDaCaixa, codigo);
        }
    });
    return true;
}
