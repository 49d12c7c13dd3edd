/*
 * Shows one patient across three tabs and lets the user edit the family's risk factors and housing
 * row. PageControl7Change steers the work: leaving the family tab runs fechaFamilia, entering it
 * runs abreFamilia, and the other tabs load when they become current. The patient row is shared
 * through DadosPacientes, while the family list and housing row belong to the page. Two flags,
 * m_abrindoMoradia and m_moradiaAlterada, tell a housing row the user changed from one merely
 * prepared, which decides whether it is posted or dropped.
 */
#include "physician_record/PaginaPaciente.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "physician_record/PaginaAlergias.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/PageScroll.h"
#include "ui_PaginaPaciente.h"

namespace {

// The insert and update statements are both built from this list, and afterInsert walks it for the
// "N" defaults, so a name added here reaches all three. SEQUENCIA stays out because it is the key,
// handled apart in each statement.
const char* const paginaPacienteColunasMoradia[] = {
    "TIJOLO",    "TREVESTIDA", "TNAOREVESTIDA", "MADEIRA",       "MATAPROVEITADO", "OUTROESP",   "ENERGIAELETRICA",
    "NUMCOMODOS", "COLETADO",  "QUEIMADO",      "CEUABERTO",     "FILTRACAO",      "FERVURA",    "CLORACAO",
    "SEMTRATAMENTO", "REDEPUBLICA", "POCONASC", "OUTROAGUA",     "FOSSA",          "CEUABERTOFEZES", "SISTESGOTO",
    "CONVENIO",  "MATRICULA",  "USER1",         "USER2",         "IP",             "IP1",        "VERSAO",
    "VERSAO1",   "DATAUSER1",  "DATAUSER2"};

// Null when the shared patient data does not exist. The afterInsert of the housing row uses this
// patient without a test of its own, which holds because abreFamilia appends only after testing
// the pointer.
db::DataSet* paginaPacienteCompartilhado()
{
    return DadosPacientes() ? DadosPacientes()->Paciente : nullptr;
}

// Counts an open dataset in a state other than Browse as editing, so a fresh insert is included.
// Null or closed datasets give false, which lets callers pass the shared patient untested.
bool paginaPacienteEditando(const db::Query* ds)
{
    return ds && ds->active() && ds->state() != db::State::Browse;
}

}  // namespace

// Spaces around the code are dropped before the comparison, so " 2 " gives "Cas.", while an empty
// code falls through to "Out".
QString EstadoCivilAbreviado(const QString& civil)
{
    const QString c = civil.trimmed();
    if (c == QLatin1String("1")) return QStringLiteral("Solt");
    if (c == QLatin1String("2")) return QStringLiteral("Cas.");
    if (c == QLatin1String("3")) return QStringLiteral("Viu");
    if (c == QLatin1String("4")) return QStringLiteral("Disq");
    return QStringLiteral("Out");
}

// The text is one whole line of the UndFamilia statement, and its parameter names must stay equal
// to the column names abreFamilia lists in chaves for the same choice.
QString WhereUnidadeFamilia(bool porCartao)
{
    return porCartao ? QStringLiteral("WHERE CONVENIO= :CONVENIO AND MATRICULA = :MATRICULA")
                     : QStringLiteral("WHERE UF = :UF AND CIDADE = :CIDADE AND BAIRRO = :BAIRRO AND ENDERECO = :ENDERECO AND NUMERO = :NUMERO");
}

TPaginaPaciente::TPaginaPaciente(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaPaciente>())
{
    m_ui->setupUi(this);
    // The sub-page repeats names (w_NASC, w_SEXO...) the record's other pages use.
    ui::marcaEscopoProprio(this);
    Alergias = new TPaginaAlergias(m_ui->PainelAlergias);
    Alergias->setObjectName(QStringLiteral("tsAlergias"));
    m_ui->layoutAlergias->addWidget(Alergias);
    // The taller tabs scroll, the record keeps to a small screen.
    ui::scrollPage(m_ui->TabDados);
    ui::scrollPage(m_ui->TabUnidadeFamilia);

    TSGBD* s = SGBD();
    UndFamilia = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    QString fatores;
    for (int i = 1; i <= 16; ++i) fatores += QStringLiteral(", FR%1").arg(i);
    // The WHERE must remain the third line, index 2, because abreFamilia replaces exactly that
    // line with setSqlLine. The address form here is only a starting value.
    UndFamilia->setSql(QStringList{QStringLiteral("SELECT A_NOME, CODIGOPAC, NASC, SEXO, ESCOLARIDADE, TRABALHO") + fatores,
                                   QStringLiteral("FROM PACIENTE"), WhereUnidadeFamilia(false), QStringLiteral("ORDER BY NASC")});
    xUndFamilia = new db::DataSource(UndFamilia, this);
    QList<ui::GridColumn> colunas{{QStringLiteral("A_NOME"), QStringLiteral("Nome"), 220},
                                  {QStringLiteral("NASC"), QStringLiteral("Nasc."), 80},
                                  {QStringLiteral("SEXO"), QStringLiteral("Sexo"), 40},
                                  {QStringLiteral("ESCOLARIDADE"), QStringLiteral("Escolaridade"), 120},
                                  {QStringLiteral("TRABALHO"), QStringLiteral("Trabalho"), 120}};
    for (int i = 1; i <= 16; ++i) colunas.append({QStringLiteral("FR%1").arg(i), QString::number(i), 26});
    m_ui->DBGridFamilia->setDataSource(xUndFamilia);
    m_ui->DBGridFamilia->setColumns(colunas);

    Moradia = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Moradia->setSql(QStringList{QStringLiteral("SELECT * FROM SMORADIA"),
                                QStringLiteral("where (SMORADIA.convenio =:convenio) and (SMORADIA.matricula =:matricula)")});
    QStringList nomes, valores, atribuicoes;
    for (const char* c : paginaPacienteColunasMoradia) {
        const QString n = QLatin1String(c);
        nomes << n;
        valores << u':' + n;
        atribuicoes << n + QStringLiteral(" = :") + n;
    }
    Moradia->setInsertSql(QStringLiteral("INSERT INTO SMORADIA (SEQUENCIA, ") + nomes.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (:SEQUENCIA, ") + valores.join(QStringLiteral(", ")) + u')');
    Moradia->setModifySql(QStringLiteral("UPDATE SMORADIA SET ") + atribuicoes.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    Moradia->setRefreshSql(QStringLiteral("SELECT * FROM SMORADIA WHERE SEQUENCIA = :SEQUENCIA"));
    Moradia->keyFields = QStringLiteral("SEQUENCIA");
    // Drawn at the save on the server's generator: two workstations never share a key.
    Moradia->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_SMORADIA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Ties the new row to the patient by insurer and card number, the pair the SELECT filters on,
    // so the row is found again at the next opening. Columns one character wide are treated as
    // yes/no marks and start at "N" instead of null.
    Moradia->afterInsert = [](db::DataSet& ds) {
        db::DataSet* p = paginaPacienteCompartilhado();
        regra::poe(&ds, "CONVENIO", regra::campo(p, "CONVENIO")->value());
        regra::poe(&ds, "MATRICULA", regra::campo(p, "MATRICULA")->value());
        for (const char* c : paginaPacienteColunasMoradia)
            if (ds.fieldByName(QLatin1String(c))->size() == 1) regra::poe(&ds, c, QStringLiteral("N"));
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    };
    Moradia->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    };
    xMoradia = new db::DataSource(Moradia, this);
    LigaControlesRegistro(m_ui->GroupMoradia, xMoradia);
    // Padding to two digits turns 3 into "03"; that text is what gets stored, and mostraComodos
    // looks for the same text among the items.
    for (int i = 1; i <= 20; ++i) m_ui->NUMCOMODOS->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    // The signal activated comes only from a choice by the user, so mostraComodos can set the
    // index without writing to the row. A row in Browse is put in edit first, while the blank one
    // is already in insert.
    connect(m_ui->NUMCOMODOS, &QComboBox::activated, this, ui::guarded([this] {
                if (!Moradia->active() || Moradia->isEmpty()) return;
                if (Moradia->state() == db::State::Browse) Moradia->edit();
                regra::poe(Moradia, "NUMCOMODOS", m_ui->NUMCOMODOS->currentText());
            }));
    connect(xMoradia, &db::DataSource::recordChanged, this, [this] { mostraComodos(); });
    connect(xMoradia, &db::DataSource::stateChanged, this, [this] {
        mostraComodos();
        xPacienteStateChange();
    });
    // The defaults written while abreFamilia appends the blank row must not count as the user's
    // changes, hence the test of m_abrindoMoradia. Otherwise visiting the tab would be enough to
    // store an empty housing row.
    connect(xMoradia, &db::DataSource::fieldChanged, this, [this] {
        if (!m_abrindoMoradia) m_moradiaAlterada = true;
        xPacienteStateChange();
    });

    if (DadosPacientes() && DadosPacientes()->xPaciente) {
        LigaControlesRegistro(m_ui->GroupFatores, DadosPacientes()->xPaciente);
        connect(DadosPacientes()->xPaciente, &db::DataSource::stateChanged, this, [this] { xPacienteStateChange(); });
    }
    connect(m_ui->PageControl7, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PageControl7Change(); }); });
    connect(m_ui->ConfirmarMoradia, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarMoradiaClick(); }));
    connect(m_ui->CancelarMoradia, &QPushButton::clicked, this, ui::guarded([this] { CancelarMoradiaClick(); }));
    // No currentChanged has reached the page for the tab shown first, so it is noted by hand;
    // PageControl7Change needs it to see which tab is being left.
    m_abaAnterior = m_ui->PageControl7->currentWidget();
}

TPaginaPaciente::~TPaginaPaciente()
{
    // The sub-page's own datasets go before its controls, which they would
    // still tell of their closing.
    for (QObject* o : std::initializer_list<QObject*>{xMoradia, xUndFamilia, Moradia, UndFamilia}) {
        // Cutting the connections first keeps a closing dataset from calling mostraComodos or
        // xPacienteStateChange during destruction. Sources go before the datasets they refer to,
        // and deleting a child removes it from its parent, so Qt does not delete it again.
        o->disconnect(this);
        delete o;
    }
}

void TPaginaPaciente::ligaRegistro(db::DataSource* registro) { LigaControlesRegistro(m_ui->GroupRegistro, registro); }

void TPaginaPaciente::PageControl7Change()
{
    if (antesTrocarAba) antesTrocarAba();
    QWidget* atual = m_ui->PageControl7->currentWidget();
    // By now the tab widget already reports the new tab, so only m_abaAnterior can tell that the
    // family tab was left. Its edits are settled before the next tab loads anything.
    if (m_abaAnterior == m_ui->TabUnidadeFamilia && atual != m_ui->TabUnidadeFamilia) fechaFamilia();
    m_abaAnterior = atual;
    // Zero stands for no patient: FixaPaciente is skipped then, and the image bank is opened with
    // an empty name. With code 57 the bank opens "paciente57".
    const int codigo = paciente ? paciente() : 0;
    if (atual == m_ui->TabUnidadeFamilia) {
        if (codigo) Dados()->FixaPaciente(QString::number(codigo));
        abreFamilia();
    } else if (atual == m_ui->TabImagens) {
        // The image bank comes on first showing: its controls repeat names of the window's.
        if (!BancoImagensPac) {
            BancoImagensPac = new TBancoImagens(m_ui->TabImagens);
            BancoImagensPac->setObjectName(QStringLiteral("BancoImagensPac"));
            ui::marcaEscopoProprio(BancoImagensPac);
            m_ui->layoutImagens->addWidget(BancoImagensPac);
        }
        BancoImagensPac->AbreImagens(codigo ? QStringLiteral("paciente") + QString::number(codigo) : QString());
    } else if (atual == m_ui->TabDados) {
        if (codigo) Dados()->FixaPaciente(QString::number(codigo));
        Alergias->abre();
    }
}

void TPaginaPaciente::abreFamilia()
{
    db::DataSet* p = paginaPacienteCompartilhado();
    // Both datasets are closed before the patient is tested, so without a current patient the tab
    // is left empty rather than showing the previous family.
    UndFamilia->close();
    Moradia->close();
    m_moradiaAlterada = false;
    if (!p || !p->active() || p->isEmpty()) {
        xPacienteStateChange();
        return;
    }
    const bool porCartao = LeParametro(QStringLiteral("unidadefamilia")).trimmed() == QLatin1String("1");
    UndFamilia->setSqlLine(2, WhereUnidadeFamilia(porCartao));
    // The two WHERE forms use different parameters, so those of an earlier opening are cleared
    // before the new set is filled.
    UndFamilia->clearParams();
    const QStringList chaves = porCartao ? QStringList{QStringLiteral("CONVENIO"), QStringLiteral("MATRICULA")}
                                         : QStringList{QStringLiteral("UF"), QStringLiteral("CIDADE"), QStringLiteral("BAIRRO"),
                                                       QStringLiteral("ENDERECO"), QStringLiteral("NUMERO")};
    for (const QString& c : chaves) UndFamilia->setParam(c, p->fieldByName(c)->value());
    UndFamilia->open();
    m_abrindoMoradia = true;
    Moradia->setParam(QStringLiteral("convenio"), p->fieldByName(QStringLiteral("CONVENIO"))->value());
    Moradia->setParam(QStringLiteral("matricula"), p->fieldByName(QStringLiteral("MATRICULA"))->value());
    Moradia->open();
    // A patient with an insurer card and no housing record yet gets a blank
    // one to fill; it is only written when something was marked.
    if (Moradia->isEmpty() && !regra::nulo(p, "CONVENIO") && !regra::tx(p, "MATRICULA").trimmed().isEmpty()) Moradia->append();
    m_abrindoMoradia = false;
    m_moradiaAlterada = false;
    xPacienteStateChange();
}

void TPaginaPaciente::fechaFamilia()
{
    // A changed row is saved without asking, and an untouched one is cancelled, which drops the
    // blank row abreFamilia prepared. This has to come before Moradia closes.
    if (m_moradiaAlterada && paginaPacienteEditando(Moradia)) gravaFamilia();
    else if (paginaPacienteEditando(Moradia)) Moradia->cancel();
    UndFamilia->close();
    Moradia->close();
    m_moradiaAlterada = false;
    xPacienteStateChange();
}

void TPaginaPaciente::xPacienteStateChange()
{
    // A blank housing row is in insert from the moment the tab opens, so its state alone would
    // enable the buttons with nothing to save; hence the extra test of m_moradiaAlterada.
    const bool pendente = paginaPacienteEditando(paginaPacienteCompartilhado()) || (m_moradiaAlterada && paginaPacienteEditando(Moradia));
    m_ui->ConfirmarMoradia->setEnabled(pendente);
    m_ui->CancelarMoradia->setEnabled(pendente);
}

void TPaginaPaciente::gravaFamilia()
{
    db::DataSet* p = paginaPacienteCompartilhado();
    // The housing row first: the patient's save commits the transaction
    // both share, so the two are written by one commit.
    if (m_moradiaAlterada && paginaPacienteEditando(Moradia)) Moradia->post();
    if (paginaPacienteEditando(p)) p->post();
    // Committed here as well because the patient may not be in edit, in which case only the
    // housing row was posted. A retaining commit keeps the transaction usable, so the tab can go
    // on working.
    if (db::Transaction* t = Moradia->transaction()) t->commitRetaining();
    m_moradiaAlterada = false;
    xPacienteStateChange();
}

void TPaginaPaciente::ConfirmarMoradiaClick() { gravaFamilia(); }

void TPaginaPaciente::CancelarMoradiaClick()
{
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    db::DataSet* p = paginaPacienteCompartilhado();
    if (paginaPacienteEditando(p)) p->cancel();
    if (paginaPacienteEditando(Moradia)) Moradia->cancel();
    // Cancelling a blank row removes it, so the tab is read again and a patient without a housing
    // record gets a new one.
    if (m_ui->PageControl7->currentWidget() == m_ui->TabUnidadeFamilia) abreFamilia();
    m_moradiaAlterada = false;
    xPacienteStateChange();
}

void TPaginaPaciente::mostraComodos()
{
    const bool aberto = Moradia->active() && !Moradia->isEmpty();
    const QSignalBlocker b(m_ui->NUMCOMODOS);
    m_ui->NUMCOMODOS->setCurrentIndex(aberto ? m_ui->NUMCOMODOS->findText(regra::tx(Moradia, "NUMCOMODOS").trimmed()) : -1);
    m_ui->NUMCOMODOS->setEnabled(aberto);
}
