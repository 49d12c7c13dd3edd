/*
 * Runs the care sections of the prescription window, such as controls, physiotherapy, ventilation,
 * oxygen, solutions and diet. The constructor moves the form's controls into the window, then
 * gives the datasets their SQL and field rules, the grids their columns and lists, and the buttons
 * their actions. The table m_secoes ties each dataset to its grid, group box, database table and
 * order column, and the handlers look rows up there through secao(). Edits made in a grid are
 * posted or dropped when focus leaves it. Suspensions by button are written by direct SQL instead,
 * after reserving the prescription, and the dataset is then reopened.
 */
#include "prescription/SecoesPrescricao.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <initializer_list>
#include <utility>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "patients/ConsultaPPac.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/CuidadosRegras.h"
#include "prescription/MedicacaoRegras.h"
#include "ui_SecoesPrescricao.h"

namespace {

// Both helpers accept a null or closed dataset and answer false, so callers need no check of their
// own. A row being inserted counts as editing even when the dataset holds no stored row yet.
bool secoesEditando(const db::Query* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }
bool secoesTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }
QString secoesUsuario() { return Sessao().UsuarioEmUso.trimmed(); }
// Accented literals go through fromUtf8 because they are kept as plain char arrays in the tables
// of this code.
QString secoesTexto(const char* t) { return QString::fromUtf8(t); }
QStringList secoesTextos(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* t : l) r << QString::fromUtf8(t);
    return r;
}

// What a section's table stores from the window (the schedule slots are
// written by the administration schedule and left alone here).
struct SecoesTabela {
    // dataset is the object name used to find the dataset inside the window, so it must match that
    // name exactly. colunas is split at each comma with no trimming: a space after a comma would
    // end up in the column and parameter names.
    const char* dataset;
    const char* tabela;
    const char* chave;
    const char* colunas;
};
// A column shown in a grid but absent from this list is not stored by the generated statements.
// The key column is left out on purpose, since it is filled by a generator. The diet is the one
// table here keyed by CODIGO, and neither it nor the solutions list SUSPENSO_DATA.
const SecoesTabela kSecoesTabelas[] = {
    {"NotaMed4", "NOTAMED4", "SEQUENCIA", "PRESCRICAO,CONTROLE,INTERVALO,OBSERVACAO,SUSPENSO,SUSPENSO_DATA"},
    {"NotaMed5", "NOTAMED5", "SEQUENCIA", "PRESCRICAO,MONITORIZACAO,INTERVALO,SUSPENSO,SUSPENSO_DATA"},
    {"NotaMed6", "NOTAMED6", "SEQUENCIA", "PRESCRICAO,FISIOTERAPIA,INTERVALO,OBS,SUSPENSO,SUSPENSO_DATA"},
    {"NotaMed8", "NOTAMED8", "SEQUENCIA", "PRESCRICAO,TIPO,ASSISTIDA,MARCA,SUSPENSO,SUSPENSO_DATA"},
    {"NotaMed9", "NOTAMED9", "SEQUENCIA", "PRESCRICAO,QUANTIDADE,TIPO,SUSPENSO,SUSPENSO_DATA"},
    {"NotaMed10", "NOTAMED10", "SEQUENCIA", "PRESCRICAO,TIPO,GAS,INTERVALO,SUSPENSO,SUSPENSO_DATA"},
    {"NotaMed12", "NOTAMED12", "SEQUENCIA",
     "PRESCRICAO,SOLUCAO,APRESENTACAO,EQUIPO,LIVRO,ELETROLITO,QUANTIDADE,OBS,SUSPENSO,USER1,DATAUSER1,IP,VERSAO,USER2,DATAUSER2,IP1,VERSAO1"},
    {"NotaMed13", "NOTAMED13", "SEQUENCIA", "PRESCRICAO,DESCRICAO"},
    {"NotaMedDieta", "NOTAMEDDIETA", "CODIGO", "PRESCRICAO,DIETA,SUSPENSO"},
};

// Derives both statements from one column list, so they cannot drift apart. For NotaMed13 the
// results are INSERT INTO NOTAMED13 (PRESCRICAO, DESCRICAO) VALUES (:PRESCRICAO, :DESCRICAO) and
// UPDATE NOTAMED13 SET PRESCRICAO = :PRESCRICAO, DESCRICAO = :DESCRICAO WHERE SEQUENCIA =
// :OLD_SEQUENCIA.
void secoesEscreve(db::DataSet* ds, const SecoesTabela& t)
{
    const QStringList colunas = QString::fromLatin1(t.colunas).split(QLatin1Char(','));
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    const QString tabela = QLatin1String(t.tabela), chave = QLatin1String(t.chave);
    ds->setInsertSql(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // The OLD_ prefix addresses the row by the key it had when it was read, not by an edited
    // value.
    ds->setModifySql(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + atribuicoes.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE ") + chave + QStringLiteral(" = :OLD_") + chave);
    // The key comes from the table's generator when the row is stored.
    ds->generatorField = {chave, QString(), 1, db::DataSet::GeneratorField::Apply::OnServer};
}

ui::GridColumn secoesColuna(const char* campo, const char* titulo, int largura)
{
    return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
}

const char* const kSecoesIntervalos[] = {"Diário", "1/1 h", "2/2 h", "3/3 h", "4/4 h", "6/6 h", "8/8 h", "12/12 h", "A.C.M."};

}  // namespace

// The window must already have its datasets and named controls when this runs, because the setup
// steps fetch them from it and use them without a null check.
TSecoesPrescricao::TSecoesPrescricao(TCad_PrescricaoMed* janela)
    : QObject(janela), m_janela(janela), m_ui(std::make_unique<Ui::SecoesPrescricao>())
{
    setObjectName(QStringLiteral("SecoesPrescricao"));
    // The form only carries the controls; each goes into its place in the window.
    m_formulario = new QWidget(janela);
    // The form stays hidden as a carrier; its controls become visible through the window layouts
    // they are moved into.
    m_formulario->hide();
    m_ui->setupUi(m_formulario);
    // Kept as a replaceable function so that a menu's choice can be supplied without opening it on
    // the screen.
    mostraMenu = [](QMenu* menu, const QPoint& onde) { return menu->exec(onde); };
    // This comes first: it fills m_secoes, which ligaGrades() and ligaBotoes() read at once and
    // the dataset handlers read later through secao().
    criaSecoes();
    ligaDataSets();
    ligaGrades();
    ligaBotoes();
    ligaRepouso();
    // The signal covers the whole application, so focoMudou() also hears about focus in other
    // windows. Passing this as the context ends the connection together with this object.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        ui::runGuarded([this, antes, agora] { focoMudou(antes, agora); });
    });
}

TSecoesPrescricao::~TSecoesPrescricao() = default;

// Fills m_secoes and moves the form's controls beside the grids they serve. The values of an entry
// are, in order: dataset, grid, group box, quick-add box, suspend button, table, key and order
// column. The order column decides whether a row counts as filled in when the grid is left.
// Solutions and free items have neither a quick-add box nor a suspend button, and the diet has
// only the button, so both pointers need a null check before use.
void TSecoesPrescricao::criaSecoes()
{
    TCad_PrescricaoMed* j = m_janela;
    const auto grade = [j](const char* n) { return j->controle<ui::DBGrid>(n); };
    const auto grupo = [j](const char* n) { return j->controle<QGroupBox>(n); };
    m_secoes = {
        {j->NotaMed4, grade("DBGrid1"), grupo("Grupocontroles"), m_ui->GroupBox3, m_ui->SpeedButton25, "NOTAMED4", "SEQUENCIA", "CONTROLE"},
        {j->NotaMed5, grade("DBGrid5"), grupo("GrupoMonitorizacao"), m_ui->GroupBox2, m_ui->SpeedButton24, "NOTAMED5", "SEQUENCIA",
         "MONITORIZACAO"},
        {j->NotaMed6, grade("DBGrid6"), grupo("GrupoFisioterapia"), m_ui->GroupBox1, m_ui->SpeedButton23, "NOTAMED6", "SEQUENCIA",
         "FISIOTERAPIA"},
        {j->NotaMed8, grade("DBGrid7"), grupo("GrupoVentilacao"), m_ui->GroupBox4, m_ui->SpeedButton27, "NOTAMED8", "SEQUENCIA", "TIPO"},
        {j->NotaMed9, grade("DBGrid8"), grupo("GrupoOxigenio"), m_ui->GroupBox5, m_ui->SpeedButton28, "NOTAMED9", "SEQUENCIA", "QUANTIDADE"},
        {j->NotaMed10, grade("DBGrid9"), grupo("GrupoNebulizacao"), m_ui->GroupBox6, m_ui->SpeedButton29, "NOTAMED10", "SEQUENCIA", "TIPO"},
        {j->NotaMed12, grade("DBGrid10"), grupo("PanelSolucoes"), nullptr, nullptr, "NOTAMED12", "SEQUENCIA", "SOLUCAO"},
        {j->NotaMedDieta, grade("DBGrid4"), grupo("GrupoDieta"), nullptr, m_ui->SpeedButton9, "NOTAMEDDIETA", "CODIGO", "DIETA"},
        {j->NotaMed13, grade("DBGrid12"), grupo("PanelOutros"), nullptr, nullptr, "NOTAMED13", "SEQUENCIA", "DESCRICAO"},
    };
    // Each section's options above its grid, its "Suspender" below.
    for (const Secao& s : m_secoes) {
        // The window's group boxes must have box layouts; inserting at position 0 depends on it.
        auto* caixa = qobject_cast<QBoxLayout*>(s.grupo->layout());
        if (s.opcoes) {
            caixa->insertWidget(0, s.opcoes);
            // The quick-add box starts hidden and is shown by focoMudou() while focus is inside
            // its section.
            s.opcoes->hide();
        }
        if (s.suspender) caixa->addWidget(s.suspender, 0, Qt::AlignLeft);
    }
    // The search of the inpatients beside the search of all prescriptions.
    auto* topo = qobject_cast<QBoxLayout*>(j->controle<QWidget>("PanelTopo")->layout());
    // Placed right after SpeedButton14. If that button were not in this layout, indexOf would give
    // -1 and the new button would go to position 0.
    topo->insertWidget(topo->indexOf(j->controle<QWidget>("SpeedButton14")) + 1, m_ui->SpeedButton26);
    // The rest and isolation box opens the tab of ventilation and gases.
    auto* aba = qobject_cast<QBoxLayout*>(j->controle<QWidget>("TabSheet3")->layout());
    aba->insertWidget(0, m_ui->GrupoRepouso, 0, Qt::AlignTop);
}

// Returns a pointer into m_secoes, which is filled once during construction, or null for a dataset
// that is not a section. Callers that pass one of the section datasets use the result directly.
const TSecoesPrescricao::Secao* TSecoesPrescricao::secao(db::DataSet* ds) const
{
    for (const Secao& s : m_secoes)
        if (s.ds == ds) return &s;
    return nullptr;
}

// ------------------------------------------------------------------ datasets

void TSecoesPrescricao::ligaDataSets()
{
    TCad_PrescricaoMed* j = m_janela;
    for (const SecoesTabela& t : kSecoesTabelas) {
        auto* ds = j->findChild<db::DataSet*>(QLatin1String(t.dataset));
        secoesEscreve(ds, t);
        db::DataSet* nota = j->NotaMed;
        // A new row takes its link from the current prescription's number, so the prescription
        // must be stored before items are added; DBGrid6Enter() sees to that. Chaining keeps a
        // handler the window may already have set.
        db::chain(ds->onNewRecord, [nota](db::DataSet& d) { regra::poe(&d, "PRESCRICAO", regra::inteiro(nota, "A_NOTAMED")); });
    }
    // A new row: the day rule of the items, then this workstation's claim.
    const auto novoItem = [j](db::DataSet&) {
        const QString recusa = prescricao::RecusaNovoItem(regra::data(j->NotaMed, "DATAHORA"), QDate::currentDate());
        // An empty text means the row may be created. Nothing here returns after a refusal, so
        // stopping the insert and skipping the claim below rest on regra::recusa leaving by an
        // exception.
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
        j->ReservaPrescricao();
    };
    for (db::DataSet* ds : {j->NotaMed4, j->NotaMed5, j->NotaMed6, j->NotaMed8, j->NotaMed9, j->NotaMed10, j->NotaMed12})
        ds->beforeInsert = novoItem;
    // The diet has its own day rule, which also receives the user's LiberaAcessoTtPresc parameter.
    // Only "S" counts as released; the default "NADA" does not.
    j->NotaMedDieta->beforeInsert = [j](db::DataSet&) {
        const bool libera = LeParametroUsuario(QStringLiteral("LiberaAcessoTtPresc"), QStringLiteral("NADA")).trimmed() == QLatin1String("S");
        const QString recusa = prescricao::RecusaNovaDieta(regra::data(j->NotaMed, "DATAHORA"), QDate::currentDate(), libera);
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
        j->ReservaPrescricao();
    };
    // The free-text items keep no day, lock or author rule, but they are
    // still the prescription another workstation may be holding.
    const auto reserva = [j](db::DataSet&) { j->ReservaPrescricao(); };
    j->NotaMed13->beforeInsert = reserva;
    j->NotaMed13->beforeEdit = reserva;
    j->NotaMed13->beforeDelete = reserva;

    // Order columns, their labels, and what each order fills in.
    const struct {
        // Columns marked as required below, with the label that names them to the user. Oxygen
        // appears twice because it needs both an amount and a form of administration, while
        // DBGrid1Exit() looks only at the amount.
        db::DataSet* ds;
        const char* campo;
        const char* rotulo;
    } obrigatorios[] = {{j->NotaMed4, "CONTROLE", "Tipo de Controle"}, {j->NotaMed5, "MONITORIZACAO", "Tipo de Monitorização"},
                        {j->NotaMed6, "FISIOTERAPIA", "Tipo de Fisioterapia"}, {j->NotaMed8, "TIPO", "Tipo de Ventilação"},
                        {j->NotaMed9, "QUANTIDADE", "L p/ Min."},            {j->NotaMed9, "TIPO", "Forma de Adm."},
                        {j->NotaMed10, "TIPO", "Tipo"},                      {j->NotaMed12, "SOLUCAO", "Solução"},
                        {j->NotaMedDieta, "DIETA", "Dieta"}};
    const struct {
        db::DataSet* ds;
        const char* campo;
        const char* rotulo;
    } rotulos[] = {{j->NotaMed8, "ASSISTIDA", "é Assistida?"}, {j->NotaMed8, "MARCA", "Modelo do Respirador"},
                   {j->NotaMed10, "GAS", "Gas Utilizado"},      {j->NotaMed4, "OBSERVACAO", "Observação"},
                   {j->NotaMed12, "APRESENTACAO", "Apresentação"}, {j->NotaMed12, "EQUIPO", "Equipo"},
                   {j->NotaMed12, "LIVRO", "Intervalo"},        {j->NotaMed12, "ELETROLITO", "Eletrolito"},
                   {j->NotaMed12, "QUANTIDADE", "Quant."},      {j->NotaMed12, "OBS", "Observação"},
                   {j->NotaMed12, "SUSPENSO", "Suspenso"},      {j->NotaMed13, "DESCRICAO", "Descrição (outros itens)"}};
    for (const auto& r : rotulos) r.ds->addField(QLatin1String(r.campo))->displayLabel = QString::fromUtf8(r.rotulo);
    for (const auto& o : obrigatorios) {
        db::Field* f = o.ds->addField(QLatin1String(o.campo));
        f->required = true;
        f->displayLabel = QString::fromUtf8(o.rotulo);
    }
    for (db::DataSet* ds : {j->NotaMed4, j->NotaMed5, j->NotaMed6, j->NotaMed8, j->NotaMed9, j->NotaMed10}) {
        ds->addField(QStringLiteral("SUSPENSO_DATA"))->displayFormat = QStringLiteral("dd/MM/yy hh");
        // Typed into a row being written, the mark keeps its one letter.
        ds->addField(QStringLiteral("SUSPENSO"))->onSetText = [](db::Field& f, const QString& texto) {
            if (f.dataSet()->state() != db::State::Browse) f.setValue(texto.left(1));
        };
    }

    // Choosing a control does two things: it refuses a duplicate in a new row, then fills in the
    // interval belonging to that control. The interval is also rewritten when the control of an
    // existing row changes, replacing what was there.
    j->NotaMed4->addField(QStringLiteral("CONTROLE"))->onValidate = [j](db::Field& f) {
        db::DataSet* ds = j->NotaMed4;
        const QString controle = f.asString().trimmed();
        // Only inserts are checked. A row being edited is already stored, so the query would find
        // the row itself and report it as a duplicate.
        if (ds->state() == db::State::Insert && !controle.isEmpty()) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            // Suspended rows do not count, so a control can be ordered again after its suspension.
            // The IS NULL test is needed because in SQL a null compared with <> 'S' is not true,
            // and a row without a mark would be missed.
            q.setSql(QStringLiteral("SELECT SEQUENCIA FROM NOTAMED4 WHERE PRESCRICAO = :NOTA AND CONTROLE = :CONTROLE "
                                    "AND ((SUSPENSO <> 'S') OR (SUSPENSO IS NULL))"));
            q.setParam(QStringLiteral("NOTA"), regra::inteiro(j->NotaMed, "A_NOTAMED"));
            q.setParam(QStringLiteral("CONTROLE"), controle);
            q.open();
            if (!q.isEmpty()) {
                ui::error(secoesTexto("Existe este item de controle na prescrição\rlançamento duplicado"));
                // The new row is dropped before the exception, so the user is not left in a
                // half-filled line. The exception also keeps the interval below from being written
                // to the cancelled row.
                ds->cancel();
                throw db::Abort();
            }
        }
        regra::poe(ds, "INTERVALO", prescricao::IntervaloControle(controle));
    };
    j->NotaMed5->addField(QStringLiteral("MONITORIZACAO"))->onValidate = [](db::Field& f) {
        // The rule may give no interval; then the one already in the row stays. Physiotherapy
        // below works the same way, with two parameters supplying its hours.
        if (const auto i = prescricao::IntervaloMonitorizacao(f.asString())) regra::poe(f.dataSet(), "INTERVALO", *i);
    };
    j->NotaMed6->addField(QStringLiteral("FISIOTERAPIA"))->onValidate = [](db::Field& f) {
        if (const auto i = prescricao::IntervaloFisioterapia(f.asString(), LeParametro(QStringLiteral("horaMotora")),
                                                             LeParametro(QStringLiteral("horaRespiratoria"))))
            regra::poe(f.dataSet(), "INTERVALO", *i);
    };
    // The type of ventilation decides which modes and ventilator models the grid offers, replacing
    // the starting lists set in ligaGrades(). When the rule asks for it, the values already in the
    // row are cleared to null, so that they do not stay behind from another type.
    j->NotaMed8->addField(QStringLiteral("TIPO"))->onValidate = [this](db::Field& f) {
        const prescricao::ListasVentilacao l = prescricao::ListasDaVentilacao(f.asString());
        ui::DBGrid* g = secao(m_janela->NotaMed8)->grade;
        g->setFieldEditor(QStringLiteral("ASSISTIDA"), ui::GridEditor{false, l.modos});
        g->setFieldEditor(QStringLiteral("MARCA"), ui::GridEditor{false, l.marcas});
        if (l.limpa) {
            regra::poe(f.dataSet(), "ASSISTIDA", QVariant());
            regra::poe(f.dataSet(), "MARCA", QVariant());
        }
    };
    j->NotaMed9->addField(QStringLiteral("QUANTIDADE"))->onValidate = [](db::Field& f) {
        // Writes the form of administration as a side effect of the amount. Code that sets both
        // columns must therefore set TIPO after QUANTIDADE, or its value may be overwritten.
        if (prescricao::OxigenioPorCateter(f.asString())) regra::poe(f.dataSet(), "TIPO", QStringLiteral("Cateter Nasal"));
    };
    // Runs as soon as the row is created, so a quick-add button that sets GAS afterwards replaces
    // this blank.
    j->NotaMed10->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "GAS", QStringLiteral(" "));
        regra::poe(&ds, "INTERVALO", QStringLiteral(" "));
    };
    // Deleting is covered too: another ventilation row may become current, and its type is then
    // the one examined.
    db::chain(j->NotaMed8->afterPost, [this](db::DataSet&) { NotaMed8AfterPost(); });
    db::chain(j->NotaMed8->afterDelete, [this](db::DataSet&) { NotaMed8AfterPost(); });

    // Solutions: defaults and who wrote and changed them.
    j->NotaMed12->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "APRESENTACAO", QStringLiteral(" "));
        regra::poe(&ds, "EQUIPO", QStringLiteral(" "));
        regra::poe(&ds, "QUANTIDADE", 1);
        // A user code that is not a number is stored as 0, which is what toInt gives on failure.
        regra::poe(&ds, "USER1", secoesUsuario().toInt());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        // Cut to 20 characters, and the address to 16, before they go to the columns.
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
    };
    j->NotaMed12->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", secoesUsuario().toInt());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
    };
    // The mask takes a single letter and raises it to upper case, so "s" becomes the "S" that the
    // drawing and suspension code compare with.
    j->NotaMed12->addField(QStringLiteral("SUSPENSO"))->editMask = QStringLiteral(">L;0;_");
    // The solution decides the volumes on offer, under two parameters that are read at each
    // validation. The result has three independent parts: a refusal, a new list for APRESENTACAO,
    // and a volume to fill in. A missing volume leaves the one in the row untouched.
    j->NotaMed12->addField(QStringLiteral("SOLUCAO"))->onValidate = [this](db::Field& f) {
        const prescricao::VolumesSolucao v =
            prescricao::VolumesDaSolucao(f.asString(), LeParametro(QStringLiteral("PrescricaoSolucoesPadrao")).trimmed() == QLatin1String("S"),
                                         LeParametro(QStringLiteral("PrescricaoVolumesPorSolucao")).trimmed() == QLatin1String("S"));
        if (v.recusada) regra::recusa(ui::MsgKind::Warning, secoesTexto("Valor não disponivel para escolha"));
        if (v.mudaLista)
            secao(m_janela->NotaMed12)->grade->setFieldEditor(QStringLiteral("APRESENTACAO"), ui::GridEditor{false, v.volumes});
        if (v.volume) regra::poe(f.dataSet(), "APRESENTACAO", *v.volume);
    };
}

void TSecoesPrescricao::NotaMed8AfterPost()
{
    // A mechanically ventilated patient gets compressed air in the oxygen
    // section, once.
    TCad_PrescricaoMed* j = m_janela;
    // Only the current ventilation row is examined, and nothing happens when the section has no
    // row left.
    if (!secoesTemLinha(j->NotaMed8) || !prescricao::VentilacaoMecanica(regra::tx(j->NotaMed8, "TIPO"))) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The search ignores suspension, so a suspended compressed-air row also counts and no second
    // one is added.
    q.setSql(QStringLiteral("SELECT 1 FROM NOTAMED9 WHERE PRESCRICAO = :NOTA AND QUANTIDADE = 'Ar Comprimido'"));
    q.setParam(QStringLiteral("NOTA"), regra::inteiro(j->NotaMed, "A_NOTAMED"));
    q.open();
    if (!q.isEmpty()) return;
    j->NotaMed9->checkBrowseMode();
    // This is an ordinary insert: the day rule and the claim in beforeInsert apply here as they do
    // to a row typed by the user.
    j->NotaMed9->append();
    regra::poe(j->NotaMed9, "QUANTIDADE", QStringLiteral("Ar Comprimido"));
    // Set after QUANTIDADE because validating the amount may write "Cateter Nasal" here; the later
    // value is the one that stays.
    regra::poe(j->NotaMed9, "TIPO", QStringLiteral("sob VM"));
    j->NotaMed9->post();
}

// ------------------------------------------------------------------ grids

void TSecoesPrescricao::ligaGrades()
{
    TCad_PrescricaoMed* j = m_janela;
    const auto c = secoesColuna;
    // Shared by the six sections that record when an item was suspended. Solutions and diets show
    // only the mark, and free items show neither.
    const QList<ui::GridColumn> suspensao{c("SUSPENSO", "Suspenso", 70), c("SUSPENSO_DATA", "Data Susp.", 80)};
    const struct {
        db::DataSet* ds;
        QList<ui::GridColumn> colunas;
    } colunas[] = {
        {j->NotaMed4, QList<ui::GridColumn>{c("CONTROLE", "Tipo de Controle", 150), c("INTERVALO", "Intervalo", 70), c("OBSERVACAO", "Observação", 130)} + suspensao},
        {j->NotaMed5, QList<ui::GridColumn>{c("MONITORIZACAO", "Tipo de Monitorização", 170), c("INTERVALO", "Intervalo", 70)} + suspensao},
        {j->NotaMed6, QList<ui::GridColumn>{c("FISIOTERAPIA", "Tipo de Fisioterapia", 150), c("INTERVALO", "Intervalo", 70)} + suspensao},
        {j->NotaMed8, QList<ui::GridColumn>{c("TIPO", "Tipo de Ventilação", 130), c("ASSISTIDA", "Modos", 60), c("MARCA", "Modelo do Respirador", 145)} + suspensao},
        {j->NotaMed9, QList<ui::GridColumn>{c("QUANTIDADE", "L p/ Min.", 110), c("TIPO", "Forma de Adm.", 130)} + suspensao},
        {j->NotaMed10, QList<ui::GridColumn>{c("TIPO", "Tipo", 200), c("GAS", "Gas Utilizado", 95), c("INTERVALO", "Intervalo", 70)} + suspensao},
        {j->NotaMed12, {c("SOLUCAO", "Solução", 140), c("APRESENTACAO", "Volume", 65), c("QUANTIDADE", "Quant.", 50), c("EQUIPO", "Equipo", 120),
                        c("LIVRO", "Intervalo", 70), c("SUSPENSO", "Suspenso", 70), c("OBS", "Observação", 150)}},
        {j->NotaMedDieta, {c("DIETA", "Dieta", 220), c("SUSPENSO", "Suspenso", 70)}},
        {j->NotaMed13, {c("DESCRICAO", "Descrição (outros itens)", 300)}},
    };
    // The lists suggest: a diet or a route not listed is typed as it is.
    const auto lista = [](std::initializer_list<const char*> l) {
        ui::GridEditor e{false, secoesTextos(l)};
        // Accepts text outside the list. Editors below that are built without this helper, such as
        // the intervals of controls and physiotherapy, leave the flag at its default.
        e.typed = true;
        return e;
    };
    QStringList intervalos;
    for (const char* i : kSecoesIntervalos) intervalos << secoesTexto(i);
    const struct {
        db::DataSet* ds;
        const char* campo;
        ui::GridEditor editor;
    } listas[] = {
        {j->NotaMed4, "CONTROLE", lista({"Balanço Hidrico", "Controle de Diurese", "Controle de Dejeções", "Glicemia Capilar", "Hemog. Arterial",
                                         "Hemog. Venosa Mista", "Lactato Arterial", "P.V.C."})},
        {j->NotaMed4, "INTERVALO", ui::GridEditor{false, intervalos + secoesTextos({"1/1 h", "2/2 h", "4/4 h", "6/6 h", "8/8 h", "12/12 h"})}},
        {j->NotaMed5, "MONITORIZACAO", lista({"Pressão arterial invasiva", "Pressão arterial não invasiva", "Saturação de O2", "Capnografia",
                                              "Monitorização Cardiaca", "Monitorização Invasiva", "Pressão intracraniana", "Temperatura",
                                              "Debito Cardíaco", "Oximetro de pulso"})},
        {j->NotaMed5, "INTERVALO", lista({"Diário", "Continua", "1/1 h", "2/2 h", "3/3 h", "4/4 h", "6/6 h", "8/8 h", "12/12 h", "A.C.M."})},
        {j->NotaMed6, "FISIOTERAPIA", lista({"Motora", "Respiratória"})},
        {j->NotaMed6, "INTERVALO", ui::GridEditor{false, intervalos}},
        {j->NotaMed8, "TIPO", lista({"Invasiva", "Não Invasiva", "Espontânea"})},
        {j->NotaMed8, "ASSISTIDA", lista({"Assistida"})},
        {j->NotaMed8, "MARCA", lista({"DIXTAL", "CIRRUS", "INTER - 5"})},
        {j->NotaMed9, "QUANTIDADE", lista({"Sem uso", "1 lt/Min.", "2 L/Min.", "3 L/Min.", "4 L/Min.", "5 L/Min.", "8 L/Min.", "10 L/Min.",
                                           "15 L/Min.", "Ar Comprimido", "ACM", "Se Dispnéia", "Se SATO2 < 94%", "Se Necessário"})},
        {j->NotaMed9, "TIPO", lista({" ", "Cateter Nasal", "Óculos", "Mascara de Venturi", "Mascara c/ Reservatório", "Em traqueostomia"})},
        {j->NotaMed10, "TIPO", lista({"Nebulização simples c/ sol. fisiologica 0,9% 10 mL", "Nebulização composto c/ sol. fisiologica 0,9% 10 mL",
                                      "Nebulização - 5 mL + Berotec + Atrovent - 20 Gotas",
                                      "Nebulização SF 0,9% 5 mL +FENOTEROL 5GT + IPATRÓPIO 20Gt",
                                      "Nebulização SF 0,9% 10 mL +FENOTEROL 5GT + IPATRÓPIO 20Gt"})},
        {j->NotaMed10, "GAS", lista({"Oxigênio", "Ar Comprimido"})},
        {j->NotaMed10, "INTERVALO", lista({"Se necessário", "A Critério Médico", "1/1 h", "2/2 h ", "3/3 h", "4/4 h", "6/6 h", "8/8 h", "12/12 h",
                                           "24 horas"})},
        {j->NotaMed12, "SOLUCAO", lista({"Fisiológico 0,9%", "Fisiológico 0,45%", "Glicosada 5%", "Glicosada 10%", "Glicosada 25%", "Glicosada 50%",
                                         "Glicofisiológico", "Ringer lactato", "   NaCl", "   KCl", "   MgSO4", "   KH2PO4", "Cateter Hidrolizado",
                                         "Venofundim"})},
        {j->NotaMed12, "APRESENTACAO", lista({"10 mL", "20 mL", "100 mL", "250 mL", "500 mL", "1000 mL", "1500 mL", "2000 mL", "2500 mL", "3000 mL",
                                              "3500 mL", "4000 mL", "a 10%", "a 20%"})},
        {j->NotaMed12, "EQUIPO", lista({"Bomba de infusão", "Equipo", "Equipo Fotosensivel"})},
        {j->NotaMed12, "LIVRO", lista({"1/1 h", "2/2 h", "3/3 h", "4/4 h", "6/6 h", "8/8 h", "12/12 h", "Diário", "No momento"})},
        {j->NotaMedDieta, "DIETA", lista({"Branda", "Livre", "Hipossódica", "Hiperprotéica", "Hipercalórica", "Hipolipídica", "C/ restrição hídrica",
                                          "p/ Diabetes", "Líquida", "Líquida Restrita", "Dieta Enteral", "Dieta Parenteral", "Dieta Zero",
                                          "Zero ate 2ª ordem", "Semi-liquida", "Pastosa", "Pastosa para diabéticos", "Pastosa hipossodica",
                                          "Pastosa para nefropata", "Branda para diabético", "Branda hipossodica", "Branda para nefropata",
                                          "Via sonda enteral, conforme equipe de nutrologia", "Via parenteral, conforme equipe de nutrologia",
                                          "Naso-Gástrica", "Laxante"})},
    };
    for (const auto& c2 : colunas) {
        const Secao* s = secao(c2.ds);
        // The data source belongs to this object, so it is released together with it and needs no
        // deletion elsewhere.
        s->grade->setDataSource(new db::DataSource(c2.ds, this));
        s->grade->setColumns(c2.colunas);
        s->grade->setEditable(true);
        s->grade->setContextMenuPolicy(Qt::CustomContextMenu);
        // The filter is how eventFilter() learns that a grid has been entered.
        s->grade->installEventFilter(this);
        db::DataSet* ds = c2.ds;
        connect(s->grade, &QWidget::customContextMenuRequested, this,
                [this, ds](const QPoint& p) { ui::runGuarded([this, ds, p] { popup(ds, p); }); });
        // Suspended rows in red on the shared banding.
        ui::DBGrid* g = s->grade;
        // Draws the whole cell: background first, then the text with 3 pixels free on each side.
        // Returning true reports the cell as drawn. The suspension is read from the line being
        // painted, not from the current record, because the grid paints many lines while the
        // dataset stays on one.
        g->onDrawColumnCell = [g](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
            QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*g, opcao, linha);
            const bool selecionada = opcao.state & QStyle::State_Selected;
            const bool suspenso = g->valueAt(linha, QStringLiteral("SUSPENSO")).toString().trimmed() == QLatin1String("S");
            p->fillRect(o.rect, o.backgroundBrush);
            // The highlight colour wins over red, so a suspended row loses its red text while it
            // is selected.
            p->setPen(selecionada ? o.palette.color(QPalette::HighlightedText) : suspenso ? QColor(Qt::red) : QColor(Qt::black));
            p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
            return true;
        };
    }
    // Applied after the loop above, once the grids have their columns.
    for (const auto& l : listas) secao(l.ds)->grade->setFieldEditor(QLatin1String(l.campo), l.editor);
    // The suspension is set by its commands, not typed; the ventilation's date may be corrected.
    for (const Secao& s : m_secoes) {
        s.grade->setFieldReadOnly(QStringLiteral("SUSPENSO"), s.ds != j->NotaMed12 && s.ds != j->NotaMedDieta);
        s.grade->setFieldReadOnly(QStringLiteral("SUSPENSO_DATA"), s.ds != j->NotaMed8);
    }
}

// Watches the section grids for focus and passes the event on, so the grid still handles it
// normally. The guard keeps an exception from travelling through Qt's event dispatch.
bool TSecoesPrescricao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        for (const Secao& s : m_secoes)
            if (o == s.grade) ui::runGuarded([this] { DBGrid6Enter(); });
    return QObject::eventFilter(o, e);
}

// Handles two different borders. Crossing that of the group box shows or hides the quick-add
// buttons; crossing that of the grid settles the row being typed. Moving from a grid to a button
// in the same group therefore keeps the buttons visible but already posts or cancels the row. A
// null widget counts as outside, so losing focus altogether also settles the row.
void TSecoesPrescricao::focoMudou(QWidget* antes, QWidget* agora)
{
    for (const Secao& s : m_secoes) {
        const bool estava = antes && (antes == s.grupo || s.grupo->isAncestorOf(antes));
        const bool esta = agora && (agora == s.grupo || s.grupo->isAncestorOf(agora));
        // Compared first, so moving between two widgets of one section does not touch the
        // visibility.
        if (s.opcoes && estava != esta) s.opcoes->setVisible(esta);
        // Leaving the grid for anything outside it (its cell editors are inside).
        const bool naGrade = antes && (antes == s.grade || s.grade->isAncestorOf(antes));
        const bool ficou = agora && (agora == s.grade || s.grade->isAncestorOf(agora));
        if (naGrade && !ficou) DBGrid1Exit(s.ds);
    }
}

// Items take the prescription's number when they are created, so a prescription still in insert is
// confirmed through the window's own button, with the checks that button runs. One already stored
// is left alone.
void TSecoesPrescricao::DBGrid6Enter()
{
    // The prescription is stored before its first item is written.
    if (m_janela->NotaMed->active() && m_janela->NotaMed->state() == db::State::Insert) m_janela->controle<QPushButton>("Confirmar")->click();
}

// Settles the open row by its order column. An oxygen row with "Óculos" as its form but no
// QUANTIDADE is cancelled, while one with an amount is posted. Cancelling an edited row whose
// order column was emptied brings back its stored values and does not delete it.
void TSecoesPrescricao::DBGrid1Exit(db::DataSet* ds)
{
    const Secao* s = secao(ds);
    if (!s || !secoesEditando(ds)) return;
    if (regra::tx(ds, s->ordem.toLatin1().constData()).trimmed().isEmpty()) ds->cancel();
    else ds->post();
}

// ------------------------------------------------------------------ quick-add buttons

QPushButton* TSecoesPrescricao::botao(db::DataSet* ds, const QString& legenda) const
{
    for (const Atalho& a : m_atalhos)
        if (a.ds == ds && a.botao->text() == legenda) return a.botao;
    return nullptr;
}

// With soNavegando false, the open row is settled and a new one is begun. With true, a row already
// being inserted or edited is reused and a new one is begun only if none is open, which lets
// several buttons fill the same row.
void TSecoesPrescricao::novaLinha(db::DataSet* ds, bool soNavegando)
{
    if (!soNavegando) {
        ds->checkBrowseMode();
        ds->append();
    } else if (!secoesEditando(ds)) {
        ds->append();
    }
}

// Common entry of the quick-add buttons: the edit rule is tested first and the button's effect
// runs afterwards. A prescription that is still being inserted, or is absent, skips the rule,
// since there is no stored prescription to protect.
void TSecoesPrescricao::atalho(const Atalho& a)
{
    TCad_PrescricaoMed* j = m_janela;
    if (secoesTemLinha(j->NotaMed) && j->NotaMed->state() != db::State::Insert) {
        const QString recusa = prescricao::RecusaAtalho(j->EdicaoAtual(), QDate::currentDate(), a.final);
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
    }
    a.efeito();
}

// Registers the buttons in m_atalhos with their effects and connects them at the end in one loop.
// What differs between sections is whether a click begins a row, reuses the open one or changes
// the current one.
void TSecoesPrescricao::ligaBotoes()
{
    TCad_PrescricaoMed* j = m_janela;
    // A new row whose order column is the button's caption.
    const auto nova = [this](db::DataSet* ds, const char* campo, QPushButton* b, const char* final) {
        m_atalhos.push_back({ds, b, secoesTexto(final), [this, ds, campo, b] {
                                 novaLinha(ds, false);
                                 // The caption is read at the click and stored as the order
                                 // itself, so changing a button's text in the form changes what is
                                 // prescribed. Setting it also runs the validation of the column,
                                 // which may fill the interval.
                                 regra::poe(ds, campo, b->text());
                                 secao(ds)->grade->setFocus();
                             }});
    };
    // Buttons are taken from the box as they are found, so one added to it in the form becomes a
    // shortcut with no code here. Physiotherapy is listed by hand because its buttons differ in
    // the text passed to the rule.
    for (QPushButton* b : m_ui->GroupBox3->findChildren<QPushButton*>()) nova(j->NotaMed4, "CONTROLE", b, "(4)");
    for (QPushButton* b : m_ui->GroupBox2->findChildren<QPushButton*>()) nova(j->NotaMed5, "MONITORIZACAO", b, "(5)");
    nova(j->NotaMed6, "FISIOTERAPIA", m_ui->BotaoFis1, "(6a)");
    nova(j->NotaMed6, "FISIOTERAPIA", m_ui->BotaoFis2, "(6b)");
    m_atalhos.push_back({j->NotaMed6, m_ui->BotaoFis3, secoesTexto(" (6)"), [this, j] {
                             novaLinha(j->NotaMed6, false);
                             regra::poe(j->NotaMed6, "FISIOTERAPIA", m_ui->BotaoFis3->text());
                             // Written after FISIOTERAPIA, whose validation may set an interval of
                             // its own; this order makes the daily interval the one that stays.
                             regra::poe(j->NotaMed6, "INTERVALO", secoesTexto("Diária"));
                             secao(j->NotaMed6)->grade->setFocus();
                         }});
    for (QPushButton* b : m_ui->GroupBox4->findChildren<QPushButton*>()) nova(j->NotaMed8, "TIPO", b, "(8)");
    // Oxygen: the flow menu, and the administration form of the current row.
    PopOxigenio = new QMenu(m_janela);
    PopOxigenio->setObjectName(QStringLiteral("PopOxigenio"));
    for (const char* f : {"Oxigênio &1 lt/min", "Oxigênio &2 L/min", "Oxigênio &3 L/min", "Oxigênio &4 L/min", "Oxigênio &5 L/min",
                          "Oxigênio &8 L/min", "Oxigênio 1&0 L/min", "Oxigênio 15 L/min", "&Ar Comprimido"}) {
        QAction* a = PopOxigenio->addAction(secoesTexto(f));
        connect(a, &QAction::triggered, this, [this, a] { ui::runGuarded([this, a] { Oxignio1ltmin1Click(a->text()); }); });
    }
    m_atalhos.push_back({j->NotaMed9, m_ui->BotaoOxi1, secoesTexto("."), [this] {
                             const QPoint onde(m_ui->GroupBox5->mapToGlobal(QPoint(0, 0)).x(),
                                               secao(m_janela->NotaMed9)->grupo->mapToGlobal(QPoint(0, 0)).y() + 100);
                             // A null choice means the menu was dismissed, and then no row is
                             // touched.
                             if (QAction* a = mostraMenu(PopOxigenio, onde)) a->trigger();
                         }});
    for (QPushButton* b : {m_ui->BotaoOxi2, m_ui->BotaoOxi3, m_ui->BotaoOxi4, m_ui->BotaoOxi5, m_ui->BotaoOxi6})
        m_atalhos.push_back({j->NotaMed9, b, secoesTexto("(9)"), [this, j, b] {
                                 db::DataSet* ds = j->NotaMed9;
                                 // These buttons complete an amount already ordered, so with no
                                 // oxygen row they do nothing. An existing row is put into edit
                                 // first, unless it is already open.
                                 if (!secoesTemLinha(ds) && !secoesEditando(ds)) return;
                                 if (!secoesEditando(ds)) ds->edit();
                                 regra::poe(ds, "TIPO", b->text());
                                 secao(ds)->grade->setFocus();
                             }});
    // Nebulisation: the row being written (or a new one) takes the type or the gas.
    const auto neb = [this, j](QPushButton* b, const char* final, const char* campo, const QString& valor) {
        m_atalhos.push_back({j->NotaMed10, b, secoesTexto(final), [this, j, campo, valor] {
                                 novaLinha(j->NotaMed10, true);
                                 regra::poe(j->NotaMed10, campo, valor);
                                 secao(j->NotaMed10)->grade->setFocus();
                             }});
    };
    neb(m_ui->BotaoNeb1, "(10b)", "TIPO", secoesTexto("Nebulização simples c/ sol. fisiologica 0,9% 10 ml"));
    neb(m_ui->BotaoNeb2, "(10c)", "TIPO", secoesTexto("Nebulização composto c/ sol. fisiologica 0,9% 10 ml"));
    neb(m_ui->BotaoNeb3, "(10)", "GAS", m_ui->BotaoNeb3->text());
    neb(m_ui->BotaoNeb4, "(10)", "GAS", m_ui->BotaoNeb4->text());
    for (const Atalho& a : m_atalhos) {
        // The connection keeps a pointer to the entry, so m_atalhos must not gain or lose entries
        // after this loop: growing the container could move them.
        const Atalho* p = &a;
        connect(a.botao, &QPushButton::clicked, this, [this, p] { ui::runGuarded([this, p] { atalho(*p); }); });
    }

    for (const Secao& s : m_secoes) {
        // Solutions and free items have no suspend button; solutions are suspended from the grid's
        // menu.
        if (!s.suspender) continue;
        db::DataSet* ds = s.ds;
        // The diet needs its own command because the general one also writes SUSPENSO_DATA, which
        // is not among the diet's columns.
        if (ds == j->NotaMedDieta)
            connect(s.suspender, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton9Click(); }); });
        else
            connect(s.suspender, &QPushButton::clicked, this, [this, ds] { ui::runGuarded([this, ds] { BotaoSuspenderClick(ds); }); });
    }
    connect(m_ui->SpeedButton26, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton26Click(); }); });
    connect(m_ui->SpeedButton32, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton32Click(); }); });
}

// Fills the amount of the open oxygen row, or of a new one. The menu caption carries & marks for
// its shortcut keys, as in "Oxigênio 1&0 L/min", so it goes through RetiraEComercial before being
// stored.
void TSecoesPrescricao::Oxignio1ltmin1Click(const QString& legenda)
{
    db::DataSet* ds = m_janela->NotaMed9;
    novaLinha(ds, true);
    regra::poe(ds, "QUANTIDADE", core::RetiraEComercial(legenda));
    secao(ds)->grade->setFocus();
}

// ------------------------------------------------------------------ suspending and deleting

void TSecoesPrescricao::reabre(db::DataSet* ds)
{
    SGBD()->TransFatura->commitRetaining();
    const db::Bookmark marca = ds->bookmark();
    ds->close();
    ds->open();
    ds->gotoBookmark(marca);
    m_janela->LiberaSemEdicao();
}

// Suspends the current row through SQL, so the dataset's edit and post events do not run. Nothing
// happens with no row or with one still being typed. The question comes before the reservation, so
// answering no claims nothing.
void TSecoesPrescricao::BotaoSuspenderClick(db::DataSet* ds)
{
    const Secao* s = secao(ds);
    if (!s || !secoesTemLinha(ds) || secoesEditando(ds)) return;
    if (!ui::confirm(QStringLiteral("Deseja realmente Suspender"))) return;
    m_janela->ReservaPrescricao();
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    // Table and key names are joined into the text because SQL parameters cannot stand for names;
    // they come from the fixed entries of m_secoes. The values are bound.
    u.setSql(QStringLiteral("UPDATE ") + s->tabela + QStringLiteral(" SET SUSPENSO = 'S', SUSPENSO_DATA = :QUANDO WHERE ") + s->chave +
             QStringLiteral(" = :CHAVE"));
    const QDateTime agora = QDateTime::currentDateTime();
    // Seconds are dropped: 14:37:52 is stored as 14:37:00.
    u.setParam(QStringLiteral("QUANDO"), QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute())));
    u.setParam(QStringLiteral("CHAVE"), ds->fieldByName(s->chave)->value());
    u.execSQL();
    reabre(ds);
}

// Same steps as BotaoSuspenderClick(), with only the mark written.
void TSecoesPrescricao::SpeedButton9Click()
{
    db::DataSet* ds = m_janela->NotaMedDieta;
    if (!secoesTemLinha(ds) || secoesEditando(ds)) return;
    if (!ui::confirm(QStringLiteral("Deseja realmente Suspender"))) return;
    m_janela->ReservaPrescricao();
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("UPDATE NOTAMEDDIETA SET SUSPENSO = 'S' WHERE CODIGO = :CHAVE"));
    u.setParam(QStringLiteral("CHAVE"), regra::inteiro(ds, "CODIGO"));
    u.execSQL();
    reabre(ds);
}

// The deletion goes through the dataset, so its delete events and rules apply, unlike the direct
// updates of the suspend buttons.
void TSecoesPrescricao::ApagarItem(db::DataSet* ds)
{
    if (secoesTemLinha(ds)) ds->remove();
}

// Changes the mark through the dataset while the edit rule is lifted. Both the rule and the
// window's deixa flag must be back as they were on each way out, or later edits would escape the
// rule; that is why the failure path repeats the restoring steps before passing the exception on.
void TSecoesPrescricao::suspendeSemRegra(db::DataSet* ds, const QString& valor)
{
    // The suspension passes the day, lock and author rule; the prescription
    // stays this workstation's alone.
    m_janela->ReservaPrescricao();
    // Only beforeEdit is taken out. Other handlers stay, so a solution suspended here still gets
    // its USER2 stamp from afterEdit.
    auto regraEdicao = ds->beforeEdit.replace(nullptr);
    m_janela->deixa = true;
    try {
        if (!secoesEditando(ds)) ds->edit();
        // Lowered as soon as the row is open, so the flag covers nothing but the start of the
        // edit.
        m_janela->deixa = false;
        regra::poe(ds, "SUSPENSO", valor);
        ds->post();
    } catch (...) {
        m_janela->deixa = false;
        // Without this, a failed post would leave the row open in edit with its rule already back
        // in place.
        if (secoesEditando(ds)) ds->cancel();
        (void)ds->beforeEdit.replace(std::move(regraEdicao));
        throw;
    }
    (void)ds->beforeEdit.replace(std::move(regraEdicao));
}

// An item already marked "S" is left as it is, which avoids reserving the prescription and writing
// for nothing.
void TSecoesPrescricao::SuspenderItem(db::DataSet* ds)
{
    if (!secoesTemLinha(ds) || regra::tx(ds, "SUSPENSO") == QLatin1String("S")) return;
    suspendeSemRegra(ds, QStringLiteral("S"));
}

// Works in both directions: true writes "S" and false writes "N", so a solution can be resumed.
// The day rule is tested before the edit rule is lifted, since suspendeSemRegra() does not look at
// the date.
void TSecoesPrescricao::SuspensoSolucao(bool suspende)
{
    db::DataSet* ds = m_janela->NotaMed12;
    if (!secoesTemLinha(ds)) return;
    const QString recusa = prescricao::RecusaSuspensaoSolucao(regra::data(m_janela->NotaMed, "DATAHORA"), QDate::currentDate());
    if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
    suspendeSemRegra(ds, suspende ? QStringLiteral("S") : QStringLiteral("N"));
}

// Builds the menu for one section and carries out the choice. Solutions offer the two marks and
// other sections offer deleting or suspending; free items have no menu. The menu lives only for
// this call, so the chosen action must be compared before returning.
void TSecoesPrescricao::popup(db::DataSet* ds, const QPoint& ponto)
{
    if (ds == m_janela->NotaMed13) return;
    TCad_PrescricaoMed* j = m_janela;
    // Each menu gets its section's object name, which tells the menus apart for whoever supplies
    // mostraMenu.
    const std::pair<db::DataSet*, const char*> nomes[] = {
        {j->NotaMed4, "PopupControle"},   {j->NotaMed5, "PopupMonitorizacao"},  {j->NotaMed6, "PopupMenuFisioterapia"},
        {j->NotaMed8, "PopupVentilacao"}, {j->NotaMed9, "PopupOxigenoterapia"}, {j->NotaMed10, "PopupNebulizacao"},
        {j->NotaMed12, "PopupMenu3"},     {j->NotaMedDieta, "PopupDieta"}};
    QMenu menu(m_janela);
    for (const auto& n : nomes)
        if (n.first == ds) menu.setObjectName(QLatin1String(n.second));
    // A scrolling widget reports the menu position relative to its viewport, so mapping from the
    // grid itself would be off by the header or frame.
    const QPoint onde = secao(ds)->grade->viewport()->mapToGlobal(ponto);
    if (ds == m_janela->NotaMed12) {
        QAction* s = menu.addAction(QStringLiteral("Suspenso = S"));
        QAction* n = menu.addAction(QStringLiteral("Suspenso= N"));
        QAction* escolha = mostraMenu(&menu, onde);
        // A dismissed menu gives null, which equals neither action, so the mark stays unchanged.
        if (escolha == s || escolha == n) SuspensoSolucao(escolha == s);
        return;
    }
    QAction* apagar = menu.addAction(QStringLiteral("Apagar item"));
    QAction* suspender = menu.addAction(QStringLiteral("Suspender"));
    QAction* escolha = mostraMenu(&menu, onde);
    if (escolha == apagar) ApagarItem(ds);
    else if (escolha == suspender) SuspenderItem(ds);
}

// ------------------------------------------------------------------ rest and isolation

QComboBox* TSecoesPrescricao::repouso() const { return m_ui->DBComboBox1; }
QComboBox* TSecoesPrescricao::isolamento() const { return m_ui->DBComboBox2; }

// Ties the two combo boxes to the prescription by hand. Values go to the row when one is picked or
// the text is finished, and come back through mostraRepouso() when the record, its state or one of
// the two columns changes.
void TSecoesPrescricao::ligaRepouso()
{
    m_ui->DBComboBox1->addItems(secoesTextos({"No leito", "Repouso no leito c/ TE 30o. c/ mudança de decubito 2/2 hs", "Relativo", "Absoluto",
                                     "c/ mudança de decúbito", "c/ cabeceira a 0º", "c/ cabeceira a 30º", "c/ cabeceira a 45º"}));
    m_ui->DBComboBox2->addItems(secoesTextos({"Contato", "Gotícula", "Aerossol"}));
    for (QComboBox* caixa : {m_ui->DBComboBox1, m_ui->DBComboBox2}) {
        // The rest order takes up to 200 characters and the isolation up to 30.
        caixa->lineEdit()->setMaxLength(caixa == m_ui->DBComboBox1 ? 200 : 30);
        connect(caixa, &QComboBox::activated, this, [this, caixa] { ui::runGuarded([this, caixa] { DBComboBox1Exit(caixa); }); });
        // Qt sends this both on Enter and on losing focus, so the handler can run again with the
        // same text; it compares with the row before writing.
        connect(caixa->lineEdit(), &QLineEdit::editingFinished, this, [this, caixa] { ui::runGuarded([this, caixa] { DBComboBox1Exit(caixa); }); });
    }
    db::DataSource* fonte = m_janela->DataSource;
    connect(fonte, &db::DataSource::recordChanged, this, [this] { mostraRepouso(); });
    connect(fonte, &db::DataSource::stateChanged, this, [this] { mostraRepouso(); });
    connect(fonte, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        // Other columns are ignored, so changing them does not overwrite text being typed in these
        // boxes.
        if (f && (f->fieldName() == QLatin1String("REPOUSO") || f->fieldName() == QLatin1String("ISOLAMENTO"))) mostraRepouso();
    });
    mostraRepouso();
}

void TSecoesPrescricao::mostraRepouso()
{
    db::DataSet* nota = m_janela->NotaMed;
    // The second test covers a prescription being inserted, which has a row to fill before any is
    // stored.
    const bool linha = secoesTemLinha(nota) || secoesEditando(nota);
    for (QComboBox* caixa : {m_ui->DBComboBox1, m_ui->DBComboBox2}) {
        // Holds back the combo box's own signals while it is filled, so showing a record is not
        // taken for a choice by the user.
        const QSignalBlocker quieto(caixa);
        // Cleared before the text is set: selecting index -1 empties the edit line and would erase
        // a text set earlier.
        caixa->setCurrentIndex(-1);
        caixa->setEditText(linha ? regra::tx(nota, caixa == m_ui->DBComboBox1 ? "REPOUSO" : "ISOLAMENTO").trimmed() : QString());
        caixa->setEnabled(linha);
    }
    m_ui->SpeedButton32->setEnabled(linha);
}

// Writes a box to its column, opening the prescription for edit only if the text really differs,
// so merely passing through the box changes nothing in a stored prescription. An emptied box is
// stored as null. A prescription still in insert is confirmed at the end even when the text is the
// same.
void TSecoesPrescricao::DBComboBox1Exit(QComboBox* caixa)
{
    db::DataSet* nota = m_janela->NotaMed;
    if (!secoesTemLinha(nota) && !secoesEditando(nota)) return;
    const char* coluna = caixa == m_ui->DBComboBox1 ? "REPOUSO" : "ISOLAMENTO";
    const QString texto = caixa->currentText().trimmed();
    if (texto != regra::tx(nota, coluna).trimmed()) {
        try {
            if (!secoesEditando(nota)) nota->edit();
            regra::poe(nota, coluna, texto.isEmpty() ? QVariant() : QVariant(texto));
        } catch (...) {
            // If the edit is refused, the box returns to the row's value, so the screen does not
            // show an order that was not accepted.
            mostraRepouso();
            throw;
        }
    }
    if (nota->state() == db::State::Insert) m_janela->controle<QPushButton>("Confirmar")->click();
}

// Ends the isolation in one of two ways. With the prescription open, only the field is cleared and
// it is stored or cancelled with the rest of the row. Otherwise the column is cleared by direct
// SQL, committed, and the prescription is reopened to show it.
void TSecoesPrescricao::SpeedButton32Click()
{
    db::DataSet* nota = m_janela->NotaMed;
    if (secoesEditando(nota)) {
        regra::poe(nota, "ISOLAMENTO", QVariant());
        return;
    }
    if (!secoesTemLinha(nota)) return;
    // The isolation order ends; the rest order stays.
    m_janela->ReservaPrescricao();
    // The number is read before the dataset is closed further down.
    const int n = regra::inteiro(nota, "A_NOTAMED");
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("UPDATE NOTAMED SET ISOLAMENTO = NULL WHERE A_NOTAMED = :NOTA"));
    u.setParam(QStringLiteral("NOTA"), n);
    u.execSQL();
    SGBD()->TransFatura->commitRetaining();
    nota->close();
    nota->open();
    m_janela->LiberaSemEdicao();
}

// ------------------------------------------------------------------ inpatients' prescriptions

void TSecoesPrescricao::SpeedButton26Click()
{
    // The picker is shared by the run: the kinds of attendance are narrowed
    // for this showing only.
    TConsultaPPac* d = ConsultaPPac();
    constexpr int linhaCondicao = 5;
    const QString antes = d->Consulta->sql().value(linhaCondicao);
    d->Internado = true;
    d->NotaMedEscolhida = 0;
    d->Consulta->setSqlLine(linhaCondicao, antes + QStringLiteral(" and ((cps1.codigopla=2) or (cps1.codigopla=3) or (cps1.codigopla=7))"));
    try {
        d->exec();
    } catch (...) {
        d->Consulta->setSqlLine(linhaCondicao, antes);
        throw;
    }
    d->Consulta->setSqlLine(linhaCondicao, antes);
    TCad_PrescricaoMed* j = m_janela;
    // Read after the picker closes, from whatever prescription is then current; 0 stands for none
    // and leaves the list alone.
    const int cps = secoesTemLinha(j->NotaMed) ? regra::inteiro(j->NotaMed, "CODIGOCPS") : 0;
    if (cps <= 0 || j->controle<QTabWidget>("PageControl1")->currentWidget() != j->controle<QWidget>("TabListaPrescricao")) return;
    // Closed before the parameter changes and opened again, so the list is fetched for this
    // attendance.
    j->ListaPrescricao->close();
    j->ListaPrescricao->setParam(QStringLiteral("CODIGOCPS"), cps);
    j->ListaPrescricao->open();
}
