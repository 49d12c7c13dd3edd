/*
 * Runs a modal picker where one query lists patients and a second, its detail, lists the
 * attendances of the patient the first stands on. Typing a name only resets a counter and sets a
 * pending flag; a timer reads both and searches once the typing has paused, while the identity and
 * registration button searches at once. Both searches rewrite the first two lines of the same
 * statement, then reopen the patients and after them the attendances. Double-clicking an
 * attendance stores "1" in the result label and accepts the dialog, and the caller then reads its
 * code.
 */
#include "patients/ConsultaAPac.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "patients/BuscaPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaAPac.h"

namespace {

QPointer<TConsultaAPac> aPacInstancia;

// A tick comes every 75 ms and the search needs a count above 10, so it runs on the 11th tick,
// about 825 ms after the last key.
constexpr int kAPacIntervalo = 75;
constexpr int kAPacTiques = 10;

const QString kAPacCampos = QStringLiteral("CODIGOPAC, A_NOME, IDENTIDADE, MATRICULA, NASC, SEXO, MAE FROM PACIENTE");

}  // namespace

TConsultaAPac* ConsultaAPac()
{
    if (!aPacInstancia) aPacInstancia = new TConsultaAPac;
    return aPacInstancia;
}

TConsultaAPac::TConsultaAPac(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaAPac>())
{
    m_ui->setupUi(this);
    Resultado = m_ui->Resultado;
    Label2 = m_ui->Label2;
    Label3 = m_ui->Label3;
    w_Busca = m_ui->w_Busca;
    w_Busca1 = m_ui->w_Busca1;
    w_Busca2 = m_ui->w_Busca2;
    BitBtn3 = m_ui->BitBtn3;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;

    for (QLineEdit* e : {w_Busca, w_Busca1, w_Busca2}) {
        e->setValidator(new ui::UpperCaseValidator(e));
        ui::paintEditField(e);
    }
    w_Busca->installEventFilter(this);
    if (Dados())
        for (QFrame* titulo : {m_ui->PanelTopo, m_ui->Panel1})
            ui::paintTitle(titulo, Dados()->CorTitulo);
    if (Dados() && regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4"))
        Label3->setText(QStringLiteral("NIP"));
    TeclaInicial.clear();

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // A typed text longer than the column finds nothing rather than fail.
    Query1->cutLongTextParams = true;
    Query1->keyFields = QStringLiteral("CODIGOPAC");
    Query1->addCalculatedField(QStringLiteral("IDADE"), db::FieldType::Integer);
    Query1->onCalcFields = [](db::Query& q) {
        const QDate nasc = q.fieldByName(QStringLiteral("NASC"))->asDateTime().date();
        if (nasc.isValid()) q.fieldByName(QStringLiteral("IDADE"))->setAsInteger(core::CalculaIdade(nasc, QDate::currentDate()));
    };
    // The three lines are later addressed by index: 0 the row limit and columns, 1 the condition,
    // 2 the order. buscaNome and BitBtn3Click replace 0 and 1, so a line inserted above the
    // condition would break them.
    Query1->setSql(QStringList{QStringLiteral("SELECT FIRST 29 ") + kAPacCampos, QStringLiteral("WHERE A_NOME >= ' '"),
                               QStringLiteral("ORDER BY A_NOME")});
    DataSource1 = new db::DataSource(Query1, this);

    Consulta = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The inner joins leave out an attendance whose insurer, doctor or type has no matching row,
    // so the list can be shorter than the patient's CPS1 rows.
    Consulta->setSql(QStringList{
        QStringLiteral("SELECT Cps1.A_DATAFAT, Cps1.A_HORA, Convenio.A_NOME, CPS1.CODIGOCPS, CPS1.A_CID, CPS1.PRINCIPAL, "
                       "CPS1.DATASAIDA, Tipo.Descricao, Medicos.A_NOME AS NOMEMEDICO"),
        QStringLiteral("FROM CPS1 Cps1"), QStringLiteral("INNER JOIN CONVENIO Convenio ON (Convenio.CONVENIO=Cps1.CONVENIO)"),
        QStringLiteral("INNER JOIN MEDICOS Medicos ON (MEDICOS.A_MEDICOS=CPS1.MEDRESP)"),
        QStringLiteral("INNER JOIN TIPO Tipo ON (Tipo.TIPO=Cps1.CODIGOPLA)"), QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"),
        QStringLiteral("ORDER BY CPS1.A_DATAFAT DESC")});
    Consulta->keyFields = QStringLiteral("CODIGOCPS");
    // The hour of the attendance, under its title, whole in its column.
    Consulta->addField(QStringLiteral("A_HORA"))->displayFormat = QStringLiteral("hh:mm");
    // No code here sets :CODIGOPAC; it comes through this master source, from the field of the
    // same name in the patient list's current row.
    Consulta->setMasterSource(DataSource1);
    Consulta->addCalculatedField(QStringLiteral("NOMEPROCEDIMENTO"), db::FieldType::String, 200);
    // The procedure's name, from the fee table's catalogue of the main database.
    Consulta->onCalcFields = [](db::Query& q) {
        // Runs one more query for each record calculated. The statement cuts the text to 200
        // characters to fit the calculated field, and a code with no row in TABHONREL leaves the
        // name unset.
        db::Query nome(SGBD()->Fatura, SGBD()->TransFatura);
        nome.setSql(QStringList{QStringLiteral("SELECT FIRST 1 SUBSTRING(PROCEDIMENTO FROM 1 FOR 200) AS PROCEDIMENTO FROM TABHONREL"),
                                QStringLiteral("WHERE CBHPM04 = :PRINCIPAL")});
        nome.setParam(QStringLiteral("PRINCIPAL"), q.fieldByName(QStringLiteral("PRINCIPAL"))->asString());
        nome.open();
        if (!nome.isEmpty())
            q.fieldByName(QStringLiteral("NOMEPROCEDIMENTO"))->setAsString(nome.fieldByName(QStringLiteral("PROCEDIMENTO"))->asString());
    };
    DataSource2 = new db::DataSource(Consulta, this);

    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns({{QStringLiteral("CODIGOPAC"), QStringLiteral("Codigo"), 70},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 320},
                         {QStringLiteral("IDENTIDADE"), QStringLiteral("Identidade"), 82},
                         {QStringLiteral("MATRICULA"), QStringLiteral("Matricula"), 110},
                         {QStringLiteral("NASC"), QStringLiteral("Nascimento"), 74},
                         {QStringLiteral("IDADE"), QStringLiteral("Idade"), 40},
                         {QStringLiteral("SEXO"), QStringLiteral("Sexo"), 37},
                         {QStringLiteral("MAE"), QStringLiteral("Mãe"), 140}});
    DBGrid2->setDataSource(DataSource2);
    DBGrid2->setColumns({{QStringLiteral("CODIGOCPS"), QStringLiteral("C.P.S."), 70},
                         {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 70},
                         {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 50},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Tipo"), 100},
                         {QStringLiteral("A_NOME"), QStringLiteral("Convênio"), 140},
                         {QStringLiteral("PRINCIPAL"), QStringLiteral("Principal"), 80},
                         {QStringLiteral("NOMEMEDICO"), QStringLiteral("Profissional"), 140},
                         {QStringLiteral("A_CID"), QStringLiteral("C.I.D."), 50},
                         {QStringLiteral("NOMEPROCEDIMENTO"), QStringLiteral("Procedimento"), 200},
                         {QStringLiteral("DATASAIDA"), QStringLiteral("Saida"), 70}});
    for (ui::DBGrid* g : {DBGrid1, DBGrid2}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (Dados()) {
            g->setOddRowColor(Dados()->CorDBGrid);
            g->setTitleColor(Dados()->CorDBGridTit);
        }
    }

    Timer1 = new QTimer(this);
    Timer1->setInterval(kAPacIntervalo);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    // textChanged fires for setText as well, so a name put there by a grid click or by
    // BitBtn3Click starts the same pause and search as typing.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        w_Tempo = 0;
        w_Stado = true;
    });
    // textEdited fires for the user's typing but not for clear(), so emptying the other edit does
    // not come back and empty this one.
    connect(w_Busca1, &QLineEdit::textEdited, this, [this] { w_Busca2->clear(); });
    connect(w_Busca2, &QLineEdit::textEdited, this, [this] { w_Busca1->clear(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (Query1->active() && !Query1->isEmpty()) w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
    });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { escolhe(); }); });

    ui::runGuarded([this] {
        Query1->open();
        Consulta->open();
    });
}

TConsultaAPac::~TConsultaAPac()
{
    disconnect(DataSource1, nullptr, this, nullptr);
    delete Consulta;
    delete Query1;
}

// Gives 0 for a closed or empty list and for a null code, which escolhe takes as no choice.
double TConsultaAPac::CodigoCPSno() const
{
    if (!Consulta->active() || Consulta->isEmpty()) return 0;
    db::Field* f = Consulta->fieldByName(QStringLiteral("CODIGOCPS"));
    return f->isNull() ? 0 : f->asFloat();
}

void TConsultaAPac::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Timer1->start();
    if (!TeclaInicial.isEmpty()) {
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    } else {
        w_Busca->clear();
    }
    // Must follow the setText or clear above: either can fire textChanged, which sets w_Stado, and
    // opening the dialog would then start a search nobody typed.
    w_Tempo = 0;
    w_Stado = false;
    w_Busca->setFocus();
}

void TConsultaAPac::closeEvent(QCloseEvent* e)
{
    // accept() and reject() do not come through closeEvent, hence the separate stops in
    // eventFilter and escolhe.
    Timer1->stop();
    QDialog::closeEvent(e);
}

bool TConsultaAPac::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape:
            Timer1->stop();
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter does not search directly: the count is put at 10, so the next tick makes it 11
            // and searches within some 75 ms. The key is consumed and does not reach the dialog's
            // default button.
            w_Tempo = kAPacTiques;
            w_Stado = true;
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            ui::runGuarded([&] { pacbusca::percorreLista(Query1, w_Busca, k->key() == Qt::Key_Down); });
            return true;
        default:
            // A key that changes no text, such as Left, also restarts the pause and asks for a
            // search.
            w_Tempo = 0;
            w_Stado = true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TConsultaAPac::Timer1Timer()
{
    ++w_Tempo;
    if (w_Tempo > kAPacTiques && w_Stado && !w_Busca->text().isEmpty()) buscaNome();
}

// Reads the patient list again for the typed name. Without a leading "%" the condition is >=, so
// "MARIA" shows up to 29 patients from that point of the alphabet on, including names that do not
// begin with it.
void TConsultaAPac::buscaNome()
{
    // The typed text goes to the statement only as a parameter; a leading
    // "%" is a search anywhere in the name, without the row limit.
    const QString texto = pacbusca::semBrancosFinais(w_Busca->text());
    const bool parcial = texto.startsWith(QLatin1Char('%'));
    // Cleared before the query runs, so a search that fails is not tried again at the next tick.
    w_Tempo = 0;
    w_Stado = false;
    Query1->close();
    Query1->clearParams();
    Query1->setSqlLine(0, (parcial ? QStringLiteral("SELECT ") : QStringLiteral("SELECT FIRST 29 ")) + kAPacCampos);
    Query1->setSqlLine(1, parcial ? QStringLiteral("WHERE A_NOME LIKE :BUSCA") : QStringLiteral("WHERE A_NOME >= :BUSCA"));
    Query1->setParam(QStringLiteral("BUSCA"), texto);
    Query1->open();
    Consulta->close();
    Consulta->open();
    Q_EMIT buscaFeita();
}

// Searches without waiting for the timer. A filled registration number wins, and the identity is
// used only when that is empty. The match is exact, unlike the name search.
void TConsultaAPac::BitBtn3Click()
{
    const QString matricula = pacbusca::semBrancosFinais(w_Busca2->text());
    const QString identidade = pacbusca::semBrancosFinais(w_Busca1->text());
    Query1->close();
    Query1->clearParams();
    Query1->setSqlLine(0, QStringLiteral("SELECT FIRST 29 ") + kAPacCampos);
    Query1->setSqlLine(1, matricula.isEmpty() ? QStringLiteral("WHERE IDENTIDADE = :BUSCA") : QStringLiteral("WHERE MATRICULA = :BUSCA"));
    Query1->setParam(QStringLiteral("BUSCA"), matricula.isEmpty() ? identidade : matricula);
    Query1->open();
    Consulta->close();
    Consulta->open();
    // The name then lists the patients from this one on, on the next pause.
    if (!Query1->isEmpty()) w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
    Q_EMIT buscaFeita();
}

// Without an attendance code a double-click does nothing and the dialog stays open. Resultado is
// set before accept() because the caller tests it as soon as the modal call returns.
void TConsultaAPac::escolhe()
{
    if (CodigoCPSno() <= 0) return;
    Resultado->setText(QStringLiteral("1"));
    Timer1->stop();
    accept();
}
