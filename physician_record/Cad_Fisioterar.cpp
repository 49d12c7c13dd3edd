/*
 * Keeps physiotherapy reports one at a time and shows the lists that go with them: patients in
 * beds, wards with their beds, and prescribed physiotherapy. The report dataset is steered by
 * replacing its WHERE line through carrega(), which navigation, search, saving and deletion all
 * end in. mostraRegistro() copies the row to the memos and check boxes and gravaCampos() copies
 * them back; m_mostrando stops one from setting off the other. The dataset's state decides which
 * buttons work. The lists' SQL is also changed by line position, so adding or moving a line means
 * adjusting those indexes.
 */
#include "physician_record/Cad_Fisioterar.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <optional>

#include "platform/ui/RecordWindow.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Fisioterar.h"

namespace {

// Odd rows of the wards and beds: a pale green.
const QColor kFisioCorAlas(0xDA, 0xFE, 0xF2);

// Runs a query for a single number. MIN or MAX over no rows returns one null row, so null and no
// row both become 0, which callers read as "none". N is bound only when a value is passed.
int fisioValor(const QString& sql, const QVariant& n = QVariant())
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    if (n.isValid()) q.setParam(QStringLiteral("N"), n);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
}

}  // namespace

// Builds datasets, sources and signal connections first and loads a report last, so that the
// controls are already wired when the first row arrives. The work lists stay closed here and are
// opened by showEvent().
TCad_Fisioterar::TCad_Fisioterar(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Fisioterar>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Fisioterar"));
    TSGBD& s = *SGBD();

    Fisioterapia = new db::DataSet(s.Fatura, s.TransFatura, this);
    Fisioterapia->setObjectName(QStringLiteral("Fisioterapia"));
    Fisioterapia->keyFields = QStringLiteral("NUMERO");
    Fisioterapia->setSql(QStringList{
        QStringLiteral("select Fisioterapia.CODIGOCPS, Fisioterapia.NUMERO, Fisioterapia.OBSERVACAO, Fisioterapia.DIAGNOSTICO, "
                       "Fisioterapia.EVOLUCAO, Fisioterapia.MOTOR, Fisioterapia.RESPIRATORIA"),
        QStringLiteral("from FISIOTERAPIA Fisioterapia"), QStringLiteral("WHERE NUMERO = 0"),
        QStringLiteral("ORDER BY Fisioterapia.NUMERO"), QStringLiteral("ASC")});
    // NUMERO is left out of the column list because the server assigns it; see generatorField
    // below.
    Fisioterapia->setInsertSql(QStringLiteral(
        "INSERT INTO FISIOTERAPIA (CODIGOCPS, OBSERVACAO, DIAGNOSTICO, EVOLUCAO, MOTOR, RESPIRATORIA) "
        "VALUES (:CODIGOCPS, :OBSERVACAO, :DIAGNOSTICO, :EVOLUCAO, :MOTOR, :RESPIRATORIA)"));
    // NUMERO is not in the SET list and the row is found by OLD_NUMERO, so an edit cannot give a
    // report another number.
    Fisioterapia->setModifySql(QStringLiteral(
        "UPDATE FISIOTERAPIA SET CODIGOCPS = :CODIGOCPS, OBSERVACAO = :OBSERVACAO, DIAGNOSTICO = :DIAGNOSTICO, "
        "EVOLUCAO = :EVOLUCAO, MOTOR = :MOTOR, RESPIRATORIA = :RESPIRATORIA WHERE NUMERO = :OLD_NUMERO"));
    Fisioterapia->setDeleteSql(QStringLiteral("DELETE FROM FISIOTERAPIA WHERE NUMERO = :OLD_NUMERO"));
    Fisioterapia->setRefreshSql(QStringLiteral(
        "SELECT CODIGOCPS, NUMERO, OBSERVACAO, DIAGNOSTICO, EVOLUCAO, MOTOR, RESPIRATORIA FROM FISIOTERAPIA WHERE NUMERO = :NUMERO"));
    // With OnServer the final number is known only after the insert, which is why GravarClick()
    // takes it from insertedKey() and not from the field.
    Fisioterapia->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_FISIOTERAPIA"), 1,
                                    db::DataSet::GeneratorField::Apply::OnServer};
    // A report must belong to an attendance, so the field is marked as required before any insert.
    Fisioterapia->addField(QStringLiteral("CODIGOCPS"))->required = true;
    m_fonte = new db::DataSource(Fisioterapia, this);
    m_ui->w_Numero->setDataSource(m_fonte);
    m_ui->w_Numero->setDataField(QStringLiteral("NUMERO"));
    m_ui->w_CodigoCPS->setDataSource(m_fonte);
    m_ui->w_CodigoCPS->setDataField(QStringLiteral("CODIGOCPS"));
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] { mostraRegistro(); });
    // A change of state also alters which memos and boxes may be edited, so the record is shown
    // again before the buttons are set.
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] {
        mostraRegistro();
        DataSourceStateChange();
    });
    connect(m_fonte, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        // The patient's name is not a field of the report, so it is looked up again when the
        // attendance code changes; other fields do not affect it.
        if (f && f->fieldName() == QLatin1String("CODIGOCPS")) m_ui->w_NomePaciente->setText(NomePaciente());
    });
    // The memos and check boxes have no data source, unlike the two code fields above, so each
    // change is carried to the dataset by hand. These signals also fire when the program sets the
    // text, which m_mostrando filters out.
    for (QPlainTextEdit* e : {m_ui->w_Diagnostico, m_ui->w_Evolucao, m_ui->w_Observacao})
        connect(e, &QPlainTextEdit::textChanged, this, [this] { gravaCampos(); });
    for (QCheckBox* c : {m_ui->w_Motor, m_ui->w_Respiratoria})
        connect(c, &QCheckBox::toggled, this, [this] { gravaCampos(); });

    // Work lists.
    LeitoPac = new db::Query(s.Fatura, s.TransFatura, this);
    LeitoPac->setObjectName(QStringLiteral("LeitoPac"));
    LeitoPac->setSql(QStringList{
        QStringLiteral("SELECT Paciente.A_NOME AS PACIENTE, Leitos.CODIGOINT, Leitos.A_NOME AS LEITO, Leitos.ANDAR, CPS1.A_DATAFAT, "
                       "Convenio.A_NOME AS CONVENIO"),
        QStringLiteral("FROM LEITOS Leitos INNER JOIN CPS1 ON (CPS1.CODIGOCPS = Leitos.CODIGOINT)"),
        QStringLiteral("LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = CPS1.CONVENIO)"),
        QStringLiteral("ORDER BY Paciente.A_NOME"), QStringLiteral("ASC")});
    m_ui->GridPacientes->setDataSource(new db::DataSource(LeitoPac, this));
    m_ui->GridPacientes->setColumns({{QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 260},
                                     {QStringLiteral("CODIGOINT"), QStringLiteral("C.P.S."), 80},
                                     {QStringLiteral("LEITO"), QStringLiteral("Leito"), 120},
                                     {QStringLiteral("ANDAR"), QStringLiteral("Andar"), 50},
                                     {QStringLiteral("A_DATAFAT"), QStringLiteral("Internado em"), 120},
                                     {QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 180}});
    LigaPintaLinhasGrade(*m_ui->GridPacientes);
    connect(m_ui->GridPacientes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // Must keep the order of setColumns() above, since the header gives only a column index: a
        // click on index 2, "Leito", sorts by LEITO. A column added to the grid needs a name here
        // and a higher limit below.
        static const char* const campos[] = {"PACIENTE", "CODIGOINT", "LEITO", "ANDAR", "A_DATAFAT", "CONVENIO"};
        if (coluna >= 0 && coluna < 6) ui::runGuarded([this, coluna] { OrdenaPacientes(QLatin1String(campos[coluna])); });
    });

    Alas = new db::Query(s.Fatura, s.TransFatura, this);
    Alas->setObjectName(QStringLiteral("Alas"));
    Alas->setSql(QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS ORDER BY A_NOME"));
    // Both ward grids share this source and therefore one current row: a ward chosen in one is
    // also the current ward in the other and the master of the bed list.
    auto* fonteAlas = new db::DataSource(Alas, this);
    for (ui::DBGrid* g : {m_ui->GridAlas, m_ui->GridAlasFiltro}) {
        g->setDataSource(fonteAlas);
        g->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Descrição da Ala"), 200}});
    }
    Leitos = new db::Query(s.Fatura, s.TransFatura, this);
    Leitos->setObjectName(QStringLiteral("Leitos"));
    // Left joins keep free beds in the list, with the patient columns empty. Beds whose A_ATIVO is
    // not 'S' are left out.
    Leitos->setSql(QStringList{
        QStringLiteral("SELECT Leitos.LEITO, Leitos.A_NOME, Leitos.A_ATIVO, Leitos.ESTADO, Leitos.CODIGOINT, Leitos.ANDAR, "
                       "Paciente.A_NOME AS PACIENTE, Convenio.A_NOME AS CONVENIO, CPS1.A_DATAFAT"),
        QStringLiteral("FROM LEITOS Leitos LEFT JOIN CPS1 ON (CPS1.CODIGOCPS = Leitos.CODIGOINT)"),
        QStringLiteral("LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = CPS1.CONVENIO)"),
        QStringLiteral("WHERE Leitos.A_GRUPO = :A_ALA AND Leitos.A_ATIVO = 'S'"), QStringLiteral("ORDER BY Leitos.A_NOME")});
    // The parameter :A_ALA has the name of the ward query's field, which ties the bed list to the
    // current ward. Renaming one without the other breaks that link.
    Leitos->setMasterSource(fonteAlas);
    m_ui->GridLeitos->setDataSource(new db::DataSource(Leitos, this));
    m_ui->GridLeitos->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Descrição do Leito"), 160},
                                  {QStringLiteral("A_ATIVO"), QStringLiteral("Ativo?"), 50},
                                  {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 50},
                                  {QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 220},
                                  {QStringLiteral("CODIGOINT"), QStringLiteral("Codigo do CPS"), 90},
                                  {QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 140},
                                  {QStringLiteral("ANDAR"), QStringLiteral("Andar onde se Encontra o Leito"), 60},
                                  {QStringLiteral("A_DATAFAT"), QStringLiteral("Internado em"), 120}});
    for (ui::DBGrid* g : {m_ui->GridAlas, m_ui->GridLeitos, m_ui->GridAlasFiltro}) g->setOddRowColor(kFisioCorAlas);

    // The physiotherapy items of the day's prescriptions; day and ward bound as values.
    Prescricao = new db::Query(s.Fatura, s.TransFatura, this);
    Prescricao->setObjectName(QStringLiteral("Prescricao"));
    Prescricao->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT N1.A_NOTAMED, N1.CODIGOCPS, P.A_NOME, N1.DATAHORA, N6.FISIOTERAPIA, N6.INTERVALO, "
                       "L.A_NOME AS LEITO, N6.SUSPENSO"),
        QStringLiteral("FROM NOTAMED6 N6 INNER JOIN NOTAMED N1 ON (N1.A_NOTAMED = N6.PRESCRICAO)"),
        QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = N1.CODIGOCPS) INNER JOIN LEITOS L ON (L.CODIGOINT = C1.CODIGOCPS)"),
        QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C1.CODIGOPAC)"),
        QStringLiteral("WHERE N1.DATAHORA >= :D1 AND N1.DATAHORA <= :D2"), QString(), QStringLiteral("ORDER BY P.A_NOME")});
    m_ui->GridSolicitacoes->setDataSource(new db::DataSource(Prescricao, this));
    m_ui->GridSolicitacoes->setColumns({{QStringLiteral("A_NOTAMED"), QStringLiteral("nº Prescrição"), 80},
                                        {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                                        {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 220},
                                        {QStringLiteral("DATAHORA"), QStringLiteral("Data"), 80},
                                        {QStringLiteral("FISIOTERAPIA"), QStringLiteral("Tipo de Fisioterapia"), 220},
                                        {QStringLiteral("INTERVALO"), QStringLiteral("Intervalo"), 70},
                                        {QStringLiteral("LEITO"), QStringLiteral("Nome do Leito"), 120}});
    // Applied after each open, because the query is closed and reopened whenever the day or ward
    // changes.
    Prescricao->afterOpen = [](db::Query& q) {
        if (db::Field* f = q.findField(QStringLiteral("DATAHORA"))) f->displayFormat = QStringLiteral("dd/MM/yyyy");
    };
    // Odd rows in the company's grid colour; a suspended item's text in red.
    m_ui->GridSolicitacoes->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        if (!f) return false;
        const bool selecionada = opt.state & QStyle::State_Selected;
        // Falls back to white when there is no company colour, which leaves the rows without
        // stripes.
        const QColor grade = Dados() && Dados()->CorDBGrid.isValid() ? Dados()->CorDBGrid : QColor(Qt::white);
        // The selection colour wins over the stripe. Rows count from 0, so the second, fourth and
        // so on get the grid colour.
        p->fillRect(opt.rect, selecionada ? opt.palette.highlight().color() : (linha % 2 == 1 ? grade : QColor(Qt::white)));
        const bool suspenso = m_ui->GridSolicitacoes->valueAt(linha, QStringLiteral("SUSPENSO")).toString().trimmed() == QLatin1String("S");
        // Red comes before the highlighted text colour, so a suspended item can still be told
        // apart while its row is selected.
        p->setPen(suspenso ? QColor(Qt::red) : selecionada ? opt.palette.highlightedText().color() : QColor(Qt::black));
        const QVariant v = m_ui->GridSolicitacoes->valueAt(linha, f->fieldName());
        // The text is drawn from the raw value and not through the field's displayFormat, so dates
        // are formatted again here.
        const QString texto = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
        p->drawText(opt.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
        return true;
    };

    // Qt does not support exceptions leaving a slot, so handlers that reach the database run
    // inside ui::runGuarded() or ui::guarded().
    connect(m_ui->Calendario, &QCalendarWidget::clicked, this, [this](const QDate& d) { ui::runGuarded([this, d] { SolicitacoesDoDia(d); }); });
    connect(m_ui->GridAlasFiltro, &QAbstractItemView::clicked, this, [this] {
        ui::runGuarded([this] {
            // A click can come while the ward list is closed or empty, and then there is no A_ALA
            // to read.
            if (Alas->active() && !Alas->isEmpty()) SolicitacoesDaAla(Alas->fieldByName(QStringLiteral("A_ALA"))->asInteger());
        });
    });
    connect(m_ui->Todos, &QPushButton::clicked, this, ui::guarded([this] { SolicitacoesTodas(); }));
    // The prescriptions query is opened on entering its tab and closed on moving to any other
    // page, so each return reads fresh data.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) {
        ui::runGuarded([this, pagina] {
            if (m_ui->PageControl1->widget(pagina) == m_ui->TabSolicitacoes) AbreSolicitacoes();
            else Prescricao->close();
        });
    });

    connect(m_ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { PrimeiroRegistro(); }));
    connect(m_ui->Button2, &QPushButton::clicked, this, ui::guarded([this] { RegistroAnterior(); }));
    connect(m_ui->Button3, &QPushButton::clicked, this, ui::guarded([this] { ProximoRegistro(); }));
    connect(m_ui->Button4, &QPushButton::clicked, this, ui::guarded([this] { UltimoRegistro(); }));
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(m_ui->Gravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    connect(m_ui->BuscaCodigo, &QPushButton::clicked, this, ui::guarded([this] { BuscaCodigo(); }));
    connect(m_ui->BuscaProntuario, &QPushButton::clicked, this, ui::guarded([this] { BuscaProntuario(); }));
    UltimoRegistro();
}

TCad_Fisioterar::~TCad_Fisioterar()
{
    // The datasets are children of this widget and are destroyed by the base class, after m_ui has
    // already gone. A signal sent while they close would run mostraRegistro() on deleted controls,
    // so the connections are cut first.
    if (m_fonte) m_fonte->disconnect(this);
}

bool TCad_Fisioterar::carrega(const QString& condicao, const QVariant& numero)
{
    // Controls stay off between close and open so that they do not flash empty; mostraRegistro()
    // below then shows the new row explicitly.
    Fisioterapia->disableControls();
    Fisioterapia->close();
    Fisioterapia->setSqlLine(2, condicao);
    if (numero.isValid()) Fisioterapia->setParam(QStringLiteral("N"), numero);
    Fisioterapia->open();
    Fisioterapia->enableControls();
    mostraRegistro();
    return !Fisioterapia->isEmpty();
}

// Gives 0 when no report is loaded. The searches below rely on that: nothing is found below 0, and
// the first number above 0 is the first report.
int TCad_Fisioterar::numeroAtual() const
{
    return Fisioterapia->active() && !Fisioterapia->isEmpty() ? Fisioterapia->fieldByName(QStringLiteral("NUMERO"))->asInteger() : 0;
}

void TCad_Fisioterar::PrimeiroRegistro() { carrega(QStringLiteral("WHERE NUMERO = ( SELECT MIN( NUMERO ) FROM Fisioterapia )")); }

void TCad_Fisioterar::UltimoRegistro()
{
    // The highest number stored: the generator's current value is as often
    // another station's number, stored or not.
    carrega(QStringLiteral("WHERE NUMERO = ( SELECT MAX( NUMERO ) FROM Fisioterapia )"));
}

// The nearest report below or above, however many numbers are missing between.
void TCad_Fisioterar::RegistroAnterior()
{
    const int atual = numeroAtual();
    // With reports 3, 7 and 9 stored, the search from 9 gives 7 and from 7 gives 3; from 3 the MAX
    // is null, fisioValor() returns 0 and the user is told this is the first.
    const int anterior = fisioValor(QStringLiteral("SELECT MAX(NUMERO) FROM FISIOTERAPIA WHERE NUMERO < :N"), atual);
    if (anterior <= 0) {
        ui::information(QStringLiteral("Você já esta no Primeiro Registro"));
        // Loads the first report again even though the user may be on it, which also covers a
        // window that had no report loaded.
        PrimeiroRegistro();
        return;
    }
    carrega(QStringLiteral("WHERE NUMERO = :N"), anterior);
}

void TCad_Fisioterar::ProximoRegistro()
{
    const int atual = numeroAtual();
    // From 3, with 7 and 9 stored, the MIN above is 7. Past the last number it is null and becomes
    // 0, which leads to the message and a reload of the last report.
    const int proximo = fisioValor(QStringLiteral("SELECT MIN(NUMERO) FROM FISIOTERAPIA WHERE NUMERO > :N"), atual);
    if (proximo <= 0) {
        ui::information(QStringLiteral("Você já esta no Ultimo Registro"));
        UltimoRegistro();
        return;
    }
    carrega(QStringLiteral("WHERE NUMERO = :N"), proximo);
}

void TCad_Fisioterar::IrPara(int numero)
{
    // Generated numbers start above 0 here, so zero and negatives are ignored without a message
    // and the current report stays.
    if (numero <= 0) return;
    if (carrega(QStringLiteral("WHERE NUMERO = :N"), numero)) return;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    // The failed load has already replaced the report with an empty result, so the last one is
    // brought back in its place.
    UltimoRegistro();
}

void TCad_Fisioterar::BuscaCodigo()
{
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    // A cancelled box gives no value and a blank one gives only spaces; both leave the window as
    // it was.
    if (!resposta || resposta->trimmed().isEmpty()) return;
    bool ok = false;
    const int numero = resposta->trimmed().toInt(&ok);
    // Refuses text such as "12a" and numbers too large for an int, instead of searching for the 0
    // that toInt() returns for them.
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um valor inteiro válido").arg(resposta->trimmed()));
        return;
    }
    IrPara(numero);
}

void TCad_Fisioterar::IncluirClick()
{
    // Asked before append(), so that the right is dealt with before the dataset enters insert
    // state; the same holds for changing and deleting.
    ExigeDireito(this, "INCLUIR");
    Fisioterapia->append();
    // The number the next report will probably get; the server gives the real one.
    Fisioterapia->fieldByName(QStringLiteral("NUMERO"))->setValue(static_cast<int>(ProximoCodigo(QStringLiteral("GEN_FISIOTERAPIA"))));
    m_ui->w_CodigoCPS->setFocus();
}

void TCad_Fisioterar::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (Fisioterapia->isEmpty()) return;
    Fisioterapia->edit();
    m_ui->w_CodigoCPS->setFocus();
}

// Saves the report under edit and loads it again from the database, so the window shows the row as
// stored, with its final number.
void TCad_Fisioterar::GravarClick()
{
    ExigeDireitoDeGravar(this, *Fisioterapia);
    // Read before post(), which takes the dataset out of edit or insert; the choice of key further
    // down still needs to know which of the two it was.
    const db::State estado = Fisioterapia->state();
    if (estado != db::State::Edit && estado != db::State::Insert) return;
    // Moves a code still being typed from the control into its field; otherwise post() could store
    // the previous attendance.
    m_ui->w_CodigoCPS->commit();
    // Useful for an edit, where the number does not change. After an insert it is only the
    // provisional number set by IncluirClick() and is not used.
    const int numero = numeroAtual();
    Fisioterapia->post();
    Fisioterapia->transaction()->commitRetaining();
    // The report just saved, by the number the server gave it (not the
    // generator's value, which another station may have moved on).
    const QVariant gravado = estado == db::State::Insert ? Fisioterapia->insertedKey().value(0) : QVariant(numero);
    carrega(QStringLiteral("WHERE NUMERO = :N"), gravado);
}

void TCad_Fisioterar::CancelarClick()
{
    // Kept before cancel(), because the state afterwards no longer tells whether a new report was
    // being added.
    const db::State estado = Fisioterapia->state();
    if (estado != db::State::Edit && estado != db::State::Insert) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Buttons::YesNo) ==
        ui::Answer::No)
        return;
    Fisioterapia->cancel();
    // A cancelled new report leaves no row to show, so the last one is loaded. A cancelled edit
    // stays on its own report.
    if (estado == db::State::Insert) UltimoRegistro();
}

void TCad_Fisioterar::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!Fisioterapia->active() || Fisioterapia->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    Fisioterapia->remove();
    Fisioterapia->transaction()->commitRetaining();
    // The deleted row was the only one loaded, so another has to take its place.
    UltimoRegistro();
}

// Lets the user pick an attendance and puts its code into the report. A code of 0 means that
// nothing was chosen and leaves the report unchanged.
void TCad_Fisioterar::BuscaProntuario()
{
    double codigo = 0;
    // When this function is set it supplies the attendance and the search dialog is not opened.
    if (escolheAtendimento) {
        codigo = escolheAtendimento();
    } else if (TConsultaAPac* c = ConsultaAPac()) {
        // "0" marks "nothing chosen". It is set before exec(), since a result left from an earlier
        // search would otherwise count as a new choice when the dialog is closed.
        c->Resultado->setText(QStringLiteral("0"));
        c->exec();
        if (c->Resultado->text() != QLatin1String("0")) codigo = c->CodigoCPSno();
    }
    if (codigo <= 0 || !Fisioterapia->active()) return;
    // In browse state the loaded report is put into edit first, as a field cannot be set
    // otherwise; with no report there is nothing to fill. During an edit or insert the code goes
    // straight in.
    if (Fisioterapia->state() == db::State::Browse) {
        if (Fisioterapia->isEmpty()) return;
        Fisioterapia->edit();
    }
    // The change comes back through fieldChanged, which updates the patient's name beside the
    // code.
    Fisioterapia->fieldByName(QStringLiteral("CODIGOCPS"))->setValue(codigo);
}

// Finds the name through the attendance, going from CPS1 to PACIENTE. The result is empty when
// there is no report, the code is null or the attendance does not exist, and the label is then
// cleared.
QString TCad_Fisioterar::NomePaciente() const
{
    if (!Fisioterapia->active() || Fisioterapia->isEmpty()) return QString();
    const db::Field* cps = Fisioterapia->fieldByName(QStringLiteral("CODIGOCPS"));
    if (cps->isNull()) return QString();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT Paciente.CODIGOPAC, Paciente.A_NOME, Paciente.CONVENIO,"),
                         QStringLiteral("CPS1.CODIGOPAC, CPS1.CODIGOCPS, CPS1.A_DATAFAT, CPS1.DATASAIDA FROM PACIENTE Paciente"),
                         QStringLiteral("INNER JOIN CPS1 Cps1 ON ( Cps1.CODIGOPAC = Paciente.CODIGOPAC )"),
                         QStringLiteral("WHERE CPS1.CODIGOCPS = :CPS")});
    q.setParam(QStringLiteral("CPS"), cps->asFloat());
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
}

// Copies the current row to the unbound controls and sets what may be edited. Filling them fires
// textChanged and toggled, and m_mostrando makes gravaCampos() ignore those; it also stops this
// method from being entered again meanwhile.
void TCad_Fisioterar::mostraRegistro()
{
    if (m_mostrando) return;
    m_mostrando = true;
    const bool tem = Fisioterapia->active() && !Fisioterapia->isEmpty();
    const db::State st = Fisioterapia->state();
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    // A report being inserted counts as present even if the dataset still says it is empty. With
    // neither a row nor an insert, the controls are blanked without touching the fields.
    const auto texto = [this, tem](const char* campo) {
        return tem || Fisioterapia->state() == db::State::Insert ? Fisioterapia->fieldByName(QLatin1String(campo))->asString()
                                                                  : QString();
    };
    const struct {
        QPlainTextEdit* e;
        const char* campo;
    } memos[] = {{m_ui->w_Diagnostico, "DIAGNOSTICO"}, {m_ui->w_Evolucao, "EVOLUCAO"}, {m_ui->w_Observacao, "OBSERVACAO"}};
    for (const auto& m : memos) {
        // setPlainText() moves the cursor to the start and clears the undo history, so text that
        // is already equal is left alone; otherwise a refresh would disturb the user's typing.
        if (m.e->toPlainText() != texto(m.campo)) m.e->setPlainText(texto(m.campo));
        m.e->setReadOnly(!editando);
    }
    // Only "S" ticks the box; "N", null and an empty value all leave it clear.
    m_ui->w_Motor->setChecked(texto("MOTOR").trimmed() == QLatin1String("S"));
    m_ui->w_Respiratoria->setChecked(texto("RESPIRATORIA").trimmed() == QLatin1String("S"));
    m_ui->w_Motor->setEnabled(editando);
    m_ui->w_Respiratoria->setEnabled(editando);
    m_ui->w_NomePaciente->setText(NomePaciente());
    m_mostrando = false;
}

// Typing changes the report only while it is being edited.
void TCad_Fisioterar::gravaCampos()
{
    // The change came from mostraRegistro() filling the controls, not from the user, so there is
    // nothing to write back.
    if (m_mostrando) return;
    const db::State st = Fisioterapia->state();
    if (st != db::State::Edit && st != db::State::Insert) return;
    // Raised while writing, because setting a field can bring a notice back to mostraRegistro().
    // That would refill controls whose new text has not been copied yet and lose it.
    m_mostrando = true;
    const auto poe = [this](const char* campo, const QVariant& v) {
        db::Field* f = Fisioterapia->fieldByName(QLatin1String(campo));
        // All five controls are compared on each change but only differing values are set, so
        // typing in one memo does not send change notices for the others.
        if (f->value() != v) f->setValue(v);
    };
    poe("DIAGNOSTICO", m_ui->w_Diagnostico->toPlainText());
    poe("EVOLUCAO", m_ui->w_Evolucao->toPlainText());
    poe("OBSERVACAO", m_ui->w_Observacao->toPlainText());
    poe("MOTOR", m_ui->w_Motor->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    poe("RESPIRATORIA", m_ui->w_Respiratoria->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    m_mostrando = false;
}

// Sets the buttons from the dataset's state: moving, adding, changing and deleting are for
// browsing, saving and cancelling for editing. Runs on each state change and again when the window
// is shown.
void TCad_Fisioterar::DataSourceStateChange()
{
    const db::State st = Fisioterapia->state();
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    // Navigation is off during an edit because carrega() closes the dataset, and the changes not
    // yet saved would be at stake.
    const bool nav = !editando;
    m_ui->Estado->setText(ui::RecordWindow::statusText(st));
    const auto direito = [](const char* coluna) { return DireitoAcessoAtual(coluna); };
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(nav);
    // Needs both a browsing state and the user's right; the click handler asks for the right again
    // on its own.
    m_ui->Incluir->setEnabled(nav && direito("INCLUIR"));
    m_ui->Alterar->setEnabled(nav && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(nav && direito("EXCLUIR"));
    m_ui->Gravar->setEnabled(editando);
    m_ui->Cancelar->setEnabled(editando);
    m_ui->w_CodigoCPS->setReadOnly(!editando);
}

void TCad_Fisioterar::filtraSolicitacoes(const QString& dia, const QString& ala)
{
    const QDate d = m_ui->Calendario->selectedDate();
    Prescricao->close();
    Prescricao->setSqlLine(4, dia);
    Prescricao->setSqlLine(5, ala);
    Prescricao->setParam(QStringLiteral("D1"), QDateTime(d, QTime(0, 0)));
    // The range runs from midnight to the next midnight: with 10 March selected, D1 is 10 March
    // 00:00 and D2 is 11 March 00:00.
    Prescricao->setParam(QStringLiteral("D2"), QDateTime(d.addDays(1), QTime(0, 0)));
    // The parameter exists only while the ward line is in the SQL, so it is bound on the same
    // condition; m_alaFiltro must have been set by then.
    if (!ala.isEmpty()) Prescricao->setParam(QStringLiteral("ALA"), m_alaFiltro);
    Prescricao->open();
}

void TCad_Fisioterar::AbreSolicitacoes()
{
    // Passes on the ward line already in the SQL, so a ward chosen earlier still applies when the
    // user returns to the tab; its number is still in m_alaFiltro.
    filtraSolicitacoes(QStringLiteral("WHERE N1.DATAHORA >= :D1 AND N1.DATAHORA <= :D2"), Prescricao->sql().value(5));
}

void TCad_Fisioterar::SolicitacoesDoDia(const QDate& dia)
{
    // filtraSolicitacoes() takes the day from the calendar and not from an argument, so the
    // calendar has to be set first.
    m_ui->Calendario->setSelectedDate(dia);
    // The empty second text drops any ward filter, so choosing a day goes back to all wards.
    // DATASAIDA IS NULL leaves out attendances already closed by a leaving date.
    filtraSolicitacoes(QStringLiteral("WHERE (N1.DATAHORA >= :D1 AND N1.DATAHORA <= :D2) AND C1.DATASAIDA IS NULL"), QString());
    m_total = Prescricao->recordCount();
    m_ui->PanelTotal->setText(QStringLiteral("Total: %1").arg(m_total));
    Prescricao->first();
}

void TCad_Fisioterar::SolicitacoesDaAla(int ala)
{
    // Stored before the call, which binds it to :ALA, and kept so that AbreSolicitacoes() can
    // apply the same ward later.
    m_alaFiltro = ala;
    filtraSolicitacoes(QStringLiteral("WHERE (N1.DATAHORA >= :D1 AND N1.DATAHORA <= :D2) AND C1.DATASAIDA IS NULL"),
                       QStringLiteral("AND L.A_GRUPO = :ALA AND L.A_ATIVO = 'S'"));
}

void TCad_Fisioterar::SolicitacoesTodas()
{
    // Removes the ward condition but keeps the calendar's day, so "all" means all wards of that
    // day.
    filtraSolicitacoes(QStringLiteral("WHERE (N1.DATAHORA >= :D1 AND N1.DATAHORA <= :D2) AND C1.DATASAIDA IS NULL"), QString());
}

void TCad_Fisioterar::OrdenaPacientes(const QString& campo)
{
    // Only the list's own columns reach the statement.
    static const QHash<QString, QString> ordens{{QStringLiteral("LEITO"), QStringLiteral("ORDER BY Leitos.A_NOME")},
                                                {QStringLiteral("PACIENTE"), QStringLiteral("ORDER BY Paciente.A_NOME")},
                                                {QStringLiteral("CONVENIO"), QStringLiteral("ORDER BY Convenio.A_NOME")},
                                                {QStringLiteral("A_DATAFAT"), QStringLiteral("ORDER BY CPS1.A_DATAFAT")},
                                                {QStringLiteral("CODIGOINT"), QStringLiteral("ORDER BY Leitos.CODIGOINT")},
                                                {QStringLiteral("ANDAR"), QStringLiteral("ORDER BY Leitos.ANDAR")}};
    const auto it = ordens.constFind(campo);
    // A name outside the table is ignored and the list keeps its present order.
    if (it == ordens.constEnd()) return;
    LeitoPac->close();
    LeitoPac->setSqlLine(4, *it);
    // The direction turns at each click, whichever column is clicked. It starts as ASC, so a first
    // click on "Leito" sorts descending and a following click on "Andar" ascending.
    LeitoPac->setSqlLine(5, LeitoPac->sql().value(5) == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    LeitoPac->open();
}

void TCad_Fisioterar::AbreListas()
{
    // Closed and reopened to read current data. The wards come before the beds, because the bed
    // query takes its ward from the current row of Alas.
    for (db::Query* q : {Alas, Leitos, LeitoPac}) {
        q->close();
        q->open();
    }
    // Setting the date from code does not emit clicked, so this does not open the prescriptions
    // query.
    m_ui->Calendario->setSelectedDate(QDate::currentDate());
}

// Runs each time the window is shown, not just the first: the lists are read again, the calendar
// returns to today and the buttons follow the current rights.
void TCad_Fisioterar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        AbreListas();
        DataSourceStateChange();
    });
}

void TCad_Fisioterar::keyPressEvent(QKeyEvent* e)
{
    // F6 asks for a report number only while browsing, since the jump would reload the dataset
    // under an open edit. In other states the key goes on to the base class.
    if (e->key() == Qt::Key_F6 && Fisioterapia->state() == db::State::Browse) {
        ui::runGuarded([this] { BuscaCodigo(); });
        return;
    }
    QWidget::keyPressEvent(e);
}
