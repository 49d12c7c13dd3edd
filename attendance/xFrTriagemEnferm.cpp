/*
 * Shows, edits and saves the CPSTRIAGEM rows of one attendance: a risk class, a set of S/N flags
 * and free-text fields. The constructor ties each column name to its control and builds the SQL
 * from those same names. AbrirTriagem then selects the attendance, and the buttons move the
 * dataset between browsing and editing. Data source signals flow back to enable the controls and
 * refill them from the current row. On saving, the controls are first copied into the row, then
 * checked by the before-post hook, and a successful post is committed.
 */
#include "attendance/xFrTriagemEnferm.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "attendance/xFicha_AdmissaPacAcol.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_xFrTriagemEnferm.h"

namespace {

// The flag columns, in the order of the screen.
const QStringList& triagemMarcas()
{
    // Each string serves as column name, SQL parameter name and, after "cb_", as the object name
    // of its check box. A new entry therefore needs both a table column and a check box in the
    // form.
    static const QStringList lista{
        QStringLiteral("ABD_DISTENDIDO"), QStringLiteral("DISPNEIA"),     QStringLiteral("ABD_DOLORIDO"),
        QStringLiteral("TOSSE_PRODUT"),   QStringLiteral("ALCOOLISMO"),   QStringLiteral("DOENCA_RENAL"),
        QStringLiteral("ANOREXIA"),       QStringLiteral("DOR_TORACICA"), QStringLiteral("ANCIOSO"),
        QStringLiteral("INAPETENCIA"),    QStringLiteral("COMA"),         QStringLiteral("MIALGIA"),
        QStringLiteral("CRISE_HIPERT"),   QStringLiteral("MOB_FISICA_MANT"), QStringLiteral("DIABETES"),
        QStringLiteral("MOB_FISICA_PREJ"), QStringLiteral("HAS"),         QStringLiteral("SONOLENTO"),
        QStringLiteral("NAUSEAS"),        QStringLiteral("TABAGISMO"),    QStringLiteral("CONFUSO"),
        QStringLiteral("TONTURA"),        QStringLiteral("CONSCIENTE"),   QStringLiteral("TOSSE"),
        QStringLiteral("CONVULSOES"),     QStringLiteral("DEPRIMIDO"),    QStringLiteral("CANCER"),
        QStringLiteral("CARDIACA")};
    return lista;
}

// The cases must stay in step with risco(), which maps the same 1 to 4 to radio buttons. A null
// RISCO converts to 0 and so falls to white.
QColor triagemCor(int risco)
{
    switch (risco) {
    case 1: return QColor(Qt::red);
    case 2: return QColor(Qt::yellow);
    case 3: return QColor(Qt::green);
    case 4: return QColor(Qt::blue);
    default: return QColor(Qt::white);
    }
}

}  // namespace

TFrTriagemEnferm::TFrTriagemEnferm(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FrTriagemEnferm>()), m_ficha(std::make_unique<TFicha_AdmissaPacAcol>())
{
    m_ui->setupUi(this);
    dbrRisco = m_ui->dbrRisco;
    dbmQueixas = m_ui->dbmQueixas;
    dbeCancerDesc = m_ui->dbeCancerDesc;
    dbeCardiacaDesc = m_ui->dbeCardiacaDesc;
    bbIncluir = m_ui->bbIncluir;
    bbModificar = m_ui->bbModificar;
    bbCancelar = m_ui->bbCancelar;
    bbSalvar = m_ui->bbSalvar;
    bbExcluir = m_ui->bbExcluir;
    bbImprimir = m_ui->bbImprimir;
    bbImprimirParada = m_ui->bbImprimirParada;
    // The check boxes are found by object name, so "TOSSE" needs one called "cb_TOSSE" in the
    // form. The pointers are later used without a null check, so renaming a box on one side only
    // would crash the screen.
    for (const QString& c : triagemMarcas())
        m_marcas.insert(c, findChild<QCheckBox*>(QStringLiteral("cb_") + c));
    // The keys are column names and go into the SQL as written. CARCER_DESC is the spelling used
    // here, in the statements and in the before-post check, so it must change everywhere or
    // nowhere.
    m_edits = {{QStringLiteral("CARCER_DESC"), m_ui->dbeCancerDesc},    {QStringLiteral("CARDIACA_DESC"), m_ui->dbeCardiacaDesc},
               {QStringLiteral("DADOS_VITAIS"), m_ui->dbeDadosVitais},  {QStringLiteral("MEDICACAO_USUAL"), m_ui->dbeMedicacao},
               {QStringLiteral("PA"), m_ui->dbePA},                    {QStringLiteral("P"), m_ui->dbeP},
               {QStringLiteral("FR"), m_ui->dbeFR},                    {QStringLiteral("T"), m_ui->dbeT},
               {QStringLiteral("HGT"), m_ui->dbeHGT}};
    m_memos = {{QStringLiteral("PRINC_QUEIXAS"), m_ui->dbmQueixas},
               {QStringLiteral("ALERGIA"), m_ui->dbmAlergia},
               {QStringLiteral("ENCAMINHAMENTO"), m_ui->dbmEncaminhamento}};

    TSGBD* s = SGBD();
    m_dados = std::make_unique<db::DataSet>(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    db::DataSet& ds = *m_dados;
    // The inner join leaves out triage rows whose attendance has no CPS1 record. INDICE order puts
    // the rows in key order.
    ds.setSql(QStringList{QStringLiteral("SELECT CPSTRIAGEM.* FROM CPSTRIAGEM"),
                          QStringLiteral("INNER JOIN CPS1 ON CPS1.CODIGOCPS = CPSTRIAGEM.CODIGOCPS"),
                          QStringLiteral("WHERE CPSTRIAGEM.CODIGOCPS =:CODIGOCPS"), QStringLiteral("ORDER BY CPSTRIAGEM.INDICE")});
    QStringList colunas{QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("RISCO")};
    // Takes its names from the three maps and lists, so m_edits and m_memos must already be filled
    // at this point. A column added to them reaches both the INSERT and the UPDATE without
    // touching the SQL.
    colunas << triagemMarcas() << m_edits.keys() << m_memos.keys();
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        // RISCO, for example, gives ":RISCO" for the INSERT and "RISCO = :RISCO" for the UPDATE.
        // INDICE is inserted but never reassigned, since it is the key that the UPDATE finds the
        // row by.
        if (c != QLatin1String("INDICE")) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    ds.setInsertSql(QStringLiteral("INSERT INTO CPSTRIAGEM (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")),
                                                                                valores.join(QStringLiteral(", "))));
    ds.setModifySql(QStringLiteral("UPDATE CPSTRIAGEM SET %1 WHERE INDICE = :OLD_INDICE").arg(atribuicoes.join(QStringLiteral(", "))));
    ds.setDeleteSql(QStringLiteral("DELETE FROM CPSTRIAGEM WHERE INDICE = :OLD_INDICE"));
    ds.setRefreshSql(QStringLiteral("SELECT * FROM CPSTRIAGEM WHERE INDICE = :INDICE"));
    ds.keyFields = QStringLiteral("INDICE");
    // The key is drawn (and the generator advanced) when the row is begun,
    // so two workstations never share it.
    ds.generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSTRIAGEM"), 1,
                         db::DataSet::GeneratorField::Apply::OnNewRecord};
    // Links a new row to the attendance last opened. The value comes from auxCodCPS and not from a
    // control, so AbrirTriagem has to run before a row is added.
    ds.afterInsert = [this](db::DataSet& d) { d.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(auxCodCPS); };
    ds.beforePost = [this](db::DataSet&) { CPSTRIAGEMBeforePost(); };
    // Each post or delete is made permanent at once. Retaining keeps the transaction context alive
    // after the commit, so the rows on screen can go on being used.
    ds.afterPost = [](db::DataSet& d) { d.transaction()->commitRetaining(); };
    ds.afterDelete = [](db::DataSet& d) { d.transaction()->commitRetaining(); };
    m_fonte = std::make_unique<db::DataSource>(&ds);
    db::DataSource* fonte = m_fonte.get();
    connect(fonte, &db::DataSource::stateChanged, this, [this] { dsCpsTriagemStateChange(); });
    connect(fonte, &db::DataSource::recordChanged, this, [this] { dsCpsTriagemDataChange(); });

    connect(bbIncluir, &QPushButton::clicked, this, ui::guarded([this] { bbIncluirClick(); }));
    connect(bbModificar, &QPushButton::clicked, this, ui::guarded([this] { bbModificarClick(); }));
    connect(bbCancelar, &QPushButton::clicked, this, ui::guarded([this] { bbCancelarClick(); }));
    connect(bbSalvar, &QPushButton::clicked, this, ui::guarded([this] { bbSalvarClick(); }));
    connect(bbImprimir, &QPushButton::clicked, this, ui::guarded([this] { bbImprimirClick(); }));
    // Nothing has been opened yet, so no signal has set up the screen. These two calls give it its
    // starting look: buttons and groups disabled, fields blank, risk group white.
    dsCpsTriagemStateChange();
    dsCpsTriagemDataChange();
}

// Defined here because unique_ptr needs the complete type of the generated form class to delete
// it, and that type comes from the ui header included above.
TFrTriagemEnferm::~TFrTriagemEnferm() = default;

// Returns null outside 1 to 4, so callers that use the result directly must stay within that
// range, as the loops in this class do.
QRadioButton* TFrTriagemEnferm::risco(int valor) const
{
    switch (valor) {
    case 1: return m_ui->rbVermelho;
    case 2: return m_ui->rbAmarelo;
    case 3: return m_ui->rbVerde;
    case 4: return m_ui->rbAzul;
    default: return nullptr;
    }
}

// Closes the query before changing its parameter so that opening it runs the SELECT for the new
// attendance. The number kept for new rows is reset to 0 first, so a zero or negative argument
// does not leave the previous attendance's number behind.
void TFrTriagemEnferm::AbrirTriagem(double codigocps)
{
    db::DataSet& ds = *m_dados;
    ds.close();
    ds.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    ds.open();
    auxCodCPS = 0;
    if (codigocps > 0) auxCodCPS = codigocps;
    dsCpsTriagemStateChange();
    dsCpsTriagemDataChange();
}

// Acts only while browsing, so a second click during an edit cannot start another row. Appending
// triggers the after-insert hook, which fills in CODIGOCPS.
void TFrTriagemEnferm::bbIncluirClick()
{
    if (m_dados->state() != db::State::Browse) return;
    m_dados->append();
}

void TFrTriagemEnferm::bbModificarClick()
{
    if (m_dados->state() != db::State::Browse || m_dados->isEmpty()) return;
    m_dados->edit();
}

void TFrTriagemEnferm::bbCancelarClick()
{
    if (m_dados->state() != db::State::Edit && m_dados->state() != db::State::Insert) return;
    m_dados->cancel();
}

void TFrTriagemEnferm::bbSalvarClick()
{
    if (m_dados->state() != db::State::Edit && m_dados->state() != db::State::Insert) return;
    // Must come before the post: the checks in CPSTRIAGEMBeforePost read the dataset fields, not
    // the controls, and would otherwise judge the old values.
    escreveCampos();
    m_dados->post();
}

void TFrTriagemEnferm::bbImprimirClick()
{
    if (!m_dados->active() || m_dados->isEmpty()) return;
    // The form is given only the attendance number of the current row, as text, before its preview
    // is opened.
    m_ficha->CPS = m_dados->fieldByName(QStringLiteral("CODIGOCPS"))->asString();
    m_ficha->preview(this);
}

// The controls into the row being edited.
void TFrTriagemEnferm::escreveCampos()
{
    db::DataSet& ds = *m_dados;
    // Stays an invalid variant when no button is checked, which leaves RISCO null and makes the
    // before-post check refuse the row.
    QVariant valorRisco;
    for (int v = 1; v <= 4; ++v)
        if (risco(v)->isChecked()) valorRisco = v;
    ds.fieldByName(QStringLiteral("RISCO"))->setValue(valorRisco);
    // An unchecked flag is written as "N" and not left null, so a saved row holds S or N in each
    // flag column.
    for (auto it = m_marcas.begin(); it != m_marcas.end(); ++it)
        ds.fieldByName(it.key())->setValue(it.value()->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        // Single-line texts are stored trimmed, and blank ones as null: " 120x80 " becomes
        // "120x80", while "   " becomes null.
        const QString t = it.value()->text().trimmed();
        ds.fieldByName(it.key())->setValue(t.isEmpty() ? QVariant() : QVariant(t));
    }
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it) {
        // Here trimming only decides whether the text is blank. Otherwise it is stored as typed,
        // keeping its leading spaces and line breaks.
        const QString t = it.value()->toPlainText();
        ds.fieldByName(it.key())->setValue(t.trimmed().isEmpty() ? QVariant() : QVariant(t));
    }
}

// Runs from inside post(), before the row is written. The checks go in order and the first failure
// ends them, so the user sees one message at a time. The flags CANCER and CARDIACA each make their
// description mandatory; with "N" the description may stay empty.
void TFrTriagemEnferm::CPSTRIAGEMBeforePost()
{
    db::DataSet& ds = *m_dados;
    // Shows the message, moves the focus to the control to be filled in, then throws db::Abort so
    // that the post does not go on. It does not return, so the checks after it need no else
    // branch.
    const auto recusa = [](const QString& texto, QWidget* foco) {
        ui::error(texto);
        foco->setFocus();
        throw db::Abort();
    };
    if (ds.fieldByName(QStringLiteral("RISCO"))->isNull())
        recusa(QStringLiteral("Favor informar a Classificação de Risco."), dbrRisco);
    if (ds.fieldByName(QStringLiteral("CANCER"))->asString() == QLatin1String("S") &&
        ds.fieldByName(QStringLiteral("CARCER_DESC"))->asString().trimmed().isEmpty())
        recusa(QStringLiteral("Favor especificar o tipo de Câncer."), dbeCancerDesc);
    if (ds.fieldByName(QStringLiteral("CARDIACA"))->asString() == QLatin1String("S") &&
        ds.fieldByName(QStringLiteral("CARDIACA_DESC"))->asString().trimmed().isEmpty())
        recusa(QStringLiteral("Favor especificar o tipo de doença cardíaca."), dbeCardiacaDesc);
}

void TFrTriagemEnferm::habilitaEdicao(bool on)
{
    // Disabling a container in Qt also disables the widgets inside it, so only the groups are
    // listed, not the single fields.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->dbrRisco), static_cast<QWidget*>(m_ui->gbQueixas),
                       static_cast<QWidget*>(m_ui->gbDoenca), static_cast<QWidget*>(m_ui->gbAlergia),
                       static_cast<QWidget*>(m_ui->gbEncaminhamento)})
        w->setEnabled(on);
}

// Browsing and editing exclude each other, so Save and Cancel are never enabled together with Add
// or Modify. In a state that is neither, such as a closed dataset, both sets are disabled.
void TFrTriagemEnferm::dsCpsTriagemStateChange()
{
    const db::State estado = m_dados->state();
    const bool navegando = estado == db::State::Browse;
    const bool editando = estado == db::State::Edit || estado == db::State::Insert;
    for (QPushButton* b : {bbIncluir, bbModificar, bbExcluir, bbImprimir, bbImprimirParada}) b->setEnabled(navegando);
    for (QPushButton* b : {bbSalvar, bbCancelar}) b->setEnabled(editando);
    habilitaEdicao(editando);
}

// The current row into the controls, and the option group painted in its colour.
void TFrTriagemEnferm::dsCpsTriagemDataChange()
{
    db::DataSet& ds = *m_dados;
    const bool temLinha = ds.active() && !ds.isEmpty();
    // Without a row it yields an empty value, which clears the controls instead of leaving the
    // last attendance's data in them. Insert is let through because a new row may be under way in
    // a dataset that still counts as empty. An unknown column also reads as empty.
    const auto campo = [&ds, temLinha](const QString& nome) -> QVariant {
        if (!temLinha && ds.state() != db::State::Insert) return {};
        db::Field* f = ds.findField(nome);
        return f ? f->value() : QVariant();
    };
    const int valorRisco = campo(QStringLiteral("RISCO")).toInt();
    for (int v = 1; v <= 4; ++v) {
        QRadioButton* r = risco(v);
        // An auto-exclusive button that is checked cannot simply be unchecked, so exclusivity is
        // lifted for the change. Without this, moving from a row with risk 2 to one with no risk
        // would leave the yellow button checked.
        r->setAutoExclusive(false);
        r->setChecked(v == valorRisco);
        r->setAutoExclusive(true);
    }
    QPalette p = dbrRisco->palette();
    p.setColor(QPalette::Window, triagemCor(valorRisco));
    dbrRisco->setPalette(p);
    // Only "S" checks the box; "N", null and a missing row all show it unchecked.
    for (auto it = m_marcas.begin(); it != m_marcas.end(); ++it)
        it.value()->setChecked(campo(it.key()).toString() == QLatin1String("S"));
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) it.value()->setText(campo(it.key()).toString());
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it) it.value()->setPlainText(campo(it.key()).toString());
}
