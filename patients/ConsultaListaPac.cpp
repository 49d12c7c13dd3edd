/*
 * Shows a list for finding a patient, and hands the choice on by fixing that patient in the shared
 * data and closing with result 1. ShowPaciente resets the list and runs the dialog; typing sets a
 * tick count and a pending flag that the timer turns into a name search, while the identity,
 * registration and mother searches run at once. These searches build a pacbusca condition and meet
 * in aplica, which opens the single query behind the grid. Moving through the grid writes back
 * into the edits, and m_seguindo holds that off while the name is being typed.
 */
#include "patients/ConsultaListaPac.h"

#include <QtWidgets/QStyle>
#include <QtGui/QPalette>
#include <QtGui/QFont>
#include <QtGui/QColor>
#include <QtCore/QSignalBlocker>
#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <memory>

#include "data/Acessos.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "patients/BuscaPaciente.h"
#include "patients/Cad_Pacientes.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaListaPac.h"

namespace {

QPointer<TConsultaListaPac> listaPacInstancia;

// The name search runs when the count passes 10, on the 11th tick: 11 x 75 ms, about 825 ms after
// the last key.
constexpr int kListaPacIntervalo = 75;
constexpr int kListaPacTiques = 10;
constexpr int kListaPacAltura = 48;

}  // namespace

TConsultaListaPac* ConsultaListaPac()
{
    if (!listaPacInstancia) {
        // The QPointer turns null when the list is destroyed, whoever deletes it, so the next call
        // makes a new one.
        listaPacInstancia = new TConsultaListaPac;
        // Its list reads through the connection module's transaction: it
        // goes with the module (a new connection module makes a new list).
        if (TSGBD* sgbd = SGBD())
            QObject::connect(sgbd, &QObject::destroyed, listaPacInstancia.data(), [] { delete listaPacInstancia.data(); });
    }
    return listaPacInstancia;
}

TConsultaListaPac::TConsultaListaPac(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaListaPac>())
{
    m_ui->setupUi(this);
    w_Busca = m_ui->w_Busca;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    CheckFonetica = m_ui->CheckFonetica;
    Edit2 = m_ui->Edit2;
    BitBtn6 = m_ui->BitBtn6;
    Label2 = m_ui->Label2;
    w_Busca1 = m_ui->w_Busca1;
    BitBtn3 = m_ui->BitBtn3;
    Edit1 = m_ui->Edit1;
    BitBtn5 = m_ui->BitBtn5;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn4 = m_ui->BitBtn4;
    btnIncluir = m_ui->btnIncluir;

    for (QLineEdit* e : {w_Busca, Edit2, w_Busca1, Edit1}) {
        e->setValidator(new ui::UpperCaseValidator(e));
        ui::paintEditField(e);
        e->installEventFilter(this);
    }

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // A typed text longer than the column finds nothing rather than fail.
    Query1->cutLongTextParams = true;
    // prepara() replaces the condition by its index, 4, so a line added or removed above it must
    // change that index too. TEL is a blank that only gives the grid a column, in which it shows
    // TELEFONE and CELULAR.
    Query1->setSql(QStringList{
        QStringLiteral("SELECT FIRST 100 "),
        QStringLiteral("P.A_NOME, P.MAE, P.ATIVO, P.CODIGOPAC, P.NASC, P.IDENTIDADE, P.TELEFONE,  P.CELULAR, P.MATRICULA, P.SEXO, "
                       "P.GAVETA, P.GAVETA1, P.PRONTUARIO, P.CONVENIO, P.CONVENIO|| ' - ' || C.A_NOME AS NOMECONVENIO, ' ' AS TEL"),
        QStringLiteral("FROM PACIENTE P"), QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO=P.CONVENIO)"),
        QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY P.A_NOME")});
    DataSource = new db::DataSource(Query1, this);
    DBGrid1->setDataSource(DataSource);
    DBGrid1->setColumns({{QStringLiteral("PRONTUARIO"), QStringLiteral("Foto"), 44},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 411, true, {}, {},
                          // Three lines: name, birth, sex and identity, mother.
                          [this](int row) {
                              return QStringList{DBGrid1->valueAt(row, QStringLiteral("A_NOME")).toString(),
                                                 QStringLiteral("Nascimento:") +
                                                     DBGrid1->valueAt(row, QStringLiteral("NASC")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                                     QStringLiteral(" Sexo: ") + DBGrid1->valueAt(row, QStringLiteral("SEXO")).toString() +
                                                     QStringLiteral(" CI:") + DBGrid1->valueAt(row, QStringLiteral("IDENTIDADE")).toString(),
                                                 QStringLiteral("Mãe: ") + DBGrid1->valueAt(row, QStringLiteral("MAE")).toString()};
                          }},
                         {QStringLiteral("CODIGOPAC"), QStringLiteral("Codigo"), 70},
                         {QStringLiteral("TEL"), QStringLiteral("Telefone"), 101, true, {}, {QStringLiteral("TELEFONE"), QStringLiteral("CELULAR")}},
                         {QStringLiteral("MATRICULA"), QStringLiteral("Matricula"), 143},
                         {QStringLiteral("NOMECONVENIO"), QStringLiteral("Convênio"), 158}});
    DBGrid1->verticalHeader()->setDefaultSectionSize(kListaPacAltura);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (Dados()) {
        DBGrid1->setOddRowColor(Dados()->CorDBGrid);
        DBGrid1->setTitleColor(Dados()->CorDBGridTit);
    }
    // An inactive patient's row reads in red, the cells the grid paints too
    // (the phone and mobile, one a line, in the phone mask).
    DBGrid1->rowTextColor = [this](int row) {
        return DBGrid1->valueAt(row, QStringLiteral("ATIVO")).toString() == QLatin1String("N") ? QColor(Qt::red) : QColor();
    };

    Timer1 = new QTimer(this);
    Timer1->setInterval(kListaPacIntervalo);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { tique(); }); });
    // textEdited ignores setText, so names written by the code do not ask for a search through
    // here; segueCursor sets the flag itself when it wants one.
    connect(w_Busca, &QLineEdit::textEdited, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { escolhe(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { escolhe(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    // Closes with 2, like leaving without a choice; IncluirSomenteNome is what tells the two
    // apart.
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        IncluirSomenteNome = true;
        done(2);
    });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { cadastraPaciente(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BuscaIdentidade(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BuscaMatricula(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BuscaMae(); }); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { segueCursor(); });

    if (LeParametro(QStringLiteral("PadraoBuscaParcialPaciente")) == QLatin1String("S")) w_BuscaParcial->setChecked(true);
    if (militar()) Label2->setText(QStringLiteral("NIP"));
    TeclaInicial.clear();
    if (Dados()) {
        ui::paintTitle(m_ui->PanelTopo, Dados()->CorTitulo);
    }
}

// The row-change signal is cut first: deleting the query could otherwise call segueCursor on a
// dialog already being destroyed.
TConsultaListaPac::~TConsultaListaPac()
{
    // The list goes after the controls it feeds.
    disconnect(DataSource, nullptr, this, nullptr);
    delete Query1;
}

bool TConsultaListaPac::militar() const
{
    return Dados() && regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4");
}

// Brings back the opening list whatever the last search left: the first 100 patients by name from
// "A" on. Names that sort before "A" are not in it.
void TConsultaListaPac::prepara()
{
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Query1->close();
    Query1->clearParams();
    // A search before may have rewritten any line (the partial one its first).
    Query1->restoreSql();
    Query1->setSqlLine(4, QStringLiteral("WHERE P.A_NOME >='A' "));
    Query1->open();
}

// Only 1 means a patient was chosen. 2 comes from the buttons and keys that leave without one, and
// closing the window gives QDialog's 0.
double TConsultaListaPac::ShowPaciente()
{
    prepara();
    return exec();
}

double TConsultaListaPac::CodigoPacNo() const
{
    if (!Query1->active() || Query1->isEmpty()) return 0;
    return Query1->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
}

void TConsultaListaPac::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Both are cleared at each opening, so that a registration asked for in an earlier run is not
    // read as the answer of this one.
    Incluir = false;
    Arquivos::RetornoRegistroPaciente.clear();
    m_tiques = 0;
    m_pendente = false;
    if (!TeclaInicial.isEmpty()) {
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    } else {
        w_Busca->clear();
        w_Busca1->clear();
    }
    xMatricula.clear();
    (militar() ? w_Busca1 : w_Busca)->setFocus();
    Timer1->start();
}

void TConsultaListaPac::closeEvent(QCloseEvent* e)
{
    Timer1->stop();
    QDialog::closeEvent(e);
}

bool TConsultaListaPac::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // The buttons of the identity and registration searches take Enter
        // while their edit has the focus.
        if (o == w_Busca1 || o == Edit1) {
            BitBtn1->setDefault(false);
            (o == w_Busca1 ? BitBtn3 : BitBtn5)->setDefault(true);
        }
        if (o == w_Busca) {
            // Row changes must not write into the edits while the name is typed. The registration
            // number goes too, as BuscaNome passes it on with the name.
            m_seguindo = false;
            xMatricula.clear();
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (o == w_Busca1 || o == Edit1) {
            BitBtn3->setDefault(false);
            BitBtn5->setDefault(false);
            BitBtn1->setDefault(true);
        }
        if (o == w_Busca) m_seguindo = true;
    } else if (e->type() == QEvent::KeyPress && o == w_Busca) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!Timer1->isActive()) Timer1->start();
        switch (k->key()) {
        case Qt::Key_Escape:
            done(2);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // "Incluir nome", when shown, is the default button and takes Enter.
            if (BitBtn4->isVisible()) return false;
            // Otherwise Enter chooses the patient the typed name stands on:
            // the search still waiting for its pause runs first.
            ui::runGuarded([&] {
                // BuscaNome clears the pending flag, so the timer does not repeat the search. If
                // it throws, the lambda ends there and no patient is chosen from the earlier list.
                if (m_pendente && !w_Busca->text().isEmpty()) BuscaNome();
                // Nothing found: the list stays open for another name.
                if (Query1->active() && !Query1->isEmpty()) escolhe();
            });
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            ui::runGuarded([&] { pacbusca::percorreLista(Query1, w_Busca, k->key() == Qt::Key_Down); });
            return true;
        default:
            m_tiques = 0;
            m_pendente = true;
        }
    } else if (e->type() == QEvent::KeyPress && (o == w_Busca1 || o == Edit1 || o == Edit2)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Mothers' names and health-card numbers have spaces: there the
        // space is typed and only Enter (or "Buscar") searches.
        const bool espacoBusca = o == w_Busca1 && k->key() == Qt::Key_Space;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || espacoBusca) {
            ui::runGuarded([&] {
                if (o == w_Busca1) BuscaIdentidade();
                else if (o == Edit1) BuscaMatricula();
                else BuscaMae();
            });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}


// Opens the list for a condition with the grid's painting held; both paths must turn it on again,
// or the grid would stay frozen. A failure drops the pending flag, since the timer would otherwise
// run the same failing search at the next ticks, and buscaFeita is emitted only on success.
void TConsultaListaPac::aplica(const pacbusca::Condicao& c)
{
    DBGrid1->setUpdatesEnabled(false);
    try {
        pacbusca::abreLista(Query1, c);
    } catch (...) {
        DBGrid1->setUpdatesEnabled(true);
        m_tiques = 0;
        m_pendente = false;
        throw;
    }
    DBGrid1->setUpdatesEnabled(true);
    Q_EMIT buscaFeita();
}

// m_indicesBusca below 0 means the database was not asked yet, 0 that it has no search indexes, 1
// that it has. The first partial or phonetic search asks, and the answer is kept. A plain search
// before that passes on true, because a negative value also differs from 0.
void TConsultaListaPac::BuscaNome()
{
    if (m_indicesBusca < 0 && (w_BuscaParcial->isChecked() || CheckFonetica->isChecked()))
        m_indicesBusca = pacbusca::temIndicesBusca(SGBD()->Fatura) ? 1 : 0;
    // The partial search picks its runs and its way from a sample of the
    // names, read once an hour for every list of the database.
    std::shared_ptr<const pacbusca::Amostra> amostra;
    // Held in a shared pointer until porNome returns, since that receives the bare address; it
    // stays null for other searches or without the indexes.
    if (w_BuscaParcial->isChecked() && m_indicesBusca > 0) amostra = pacbusca::amostraDe(SGBD()->Fatura);
    aplica(pacbusca::porNome(w_Busca->text(), w_BuscaParcial->isChecked(), CheckFonetica->isChecked(), militar(), xMatricula,
                             m_indicesBusca != 0, amostra.get()));
    // Cleared after the search as well, because opening the list can move the cursor, and
    // segueCursor may then set the flag and cause another search.
    m_tiques = 0;
    m_pendente = false;
}

void TConsultaListaPac::tique()
{
    ++m_tiques;
    if (m_tiques > kListaPacTiques && m_pendente && !w_Busca->text().isEmpty()) BuscaNome();
}

// Shared by the identity, registration and mother searches. The condition must hold its text under
// the name BUSCA: a missing or empty value returns here, with the list and the timer untouched.
void TConsultaListaPac::buscaPorBotao(const pacbusca::Condicao& c)
{
    if (c.parametros.value(QStringLiteral("BUSCA")).toString().isEmpty()) return;
    // A typed name still waiting for its pause would replace this result. The next key pressed in
    // w_Busca starts the timer again.
    Timer1->stop();
    aplica(c);
    if (!Query1->isEmpty()) {
        // Following is put back to its earlier value and not simply turned on, since it is off
        // while w_Busca has the focus.
        const bool seguindo = m_seguindo;
        m_seguindo = false;
        w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
        m_seguindo = seguindo;
    }
}

void TConsultaListaPac::BuscaIdentidade() { buscaPorBotao(pacbusca::porIdentidade(w_Busca1->text())); }

// Keeps the number for later name searches, which receive it through xMatricula until w_Busca gets
// the focus or the dialog is shown again.
void TConsultaListaPac::BuscaMatricula()
{
    xMatricula = pacbusca::semBrancosFinais(Edit1->text());
    buscaPorBotao(pacbusca::porMatricula(Edit1->text()));
}

void TConsultaListaPac::BuscaMae() { buscaPorBotao(pacbusca::porMae(Edit2->text())); }

// Copies the current row into the edits when the grid's cursor moves. With the focus in the grid
// and no partial search, the name is copied too and marked as pending, so while the timer runs,
// resting on a row for about 825 ms searches for that name. A partial search keeps its typed
// fragment, which a full name would overwrite.
void TConsultaListaPac::segueCursor()
{
    if (!m_seguindo || !Query1->active() || Query1->isEmpty()) return;
    if (!w_BuscaParcial->isChecked() && DBGrid1->hasFocus()) {
        w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
        m_tiques = 0;
        m_pendente = true;
    }
    const QSignalBlocker bloqueio(w_Busca1);
    if (militar()) {
        xMatricula = Query1->fieldByName(QStringLiteral("MATRICULA"))->asString();
        w_Busca1->setText(xMatricula);
    } else {
        w_Busca1->setText(Query1->fieldByName(QStringLiteral("IDENTIDADE"))->asString());
    }
}

void TConsultaListaPac::escolhe()
{
    // Ok on an empty list chooses nobody: the shared patient stays as it was.
    if (!Query1->active() || Query1->isEmpty()) {
        done(2);
        return;
    }
    // The cast to a whole number matters: QString::number of a double keeps six significant
    // digits, so code 1234567 would become "1.23457e+06". The patient is fixed before closing, so
    // the caller finds it when exec() returns.
    Dados()->FixaPaciente(QString::number(static_cast<qlonglong>(CodigoPacNo())));
    done(1);
}

void TConsultaListaPac::cadastraPaciente()
{
    // Comes first, so that if it throws, the dialog is still open and no flag has changed.
    ExigeDireito(this, "INCLUIR");
    Incluir = true;
    const QString nome = w_Busca->text().toUpper();
    // The list closes before the registration form opens. Incluir, already set, lets the caller
    // tell this 2 from leaving without a choice.
    done(2);
    TCad_Pacientes* f = AbreCadPacientes();
    f->IncluiPaciente(nome);
    Arquivos::RetornoRegistroPaciente = QStringLiteral("Cad_CPSIncluir");
    Dados()->cadastrar_paciente = QStringLiteral("S");
}
