/*
 * Runs the window for orders of examinations: one order in Exames1, its items in Exames2, plus
 * lists of orders and reports. mostra() loads a single order by exchanging a WHERE line, and the
 * items follow through the master source. The rules sit in dataset and field events, so typing,
 * lookups and code meet the same checks. Signals of the data sources lead to cabecalhoMudou and
 * estadoMudou, which redraw what is not bound to a field. Saving an order or an item may add a
 * consultation through garanteConsulta. The constructor needs its order: data, rules, controls,
 * grids, buttons, first order.
 */
#include "exams/Cad_NotaExame.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "exams/RegrasResultados.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SaveOnEntering.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_BarraExames.h"
#include "ui_Cad_NotaExame.h"

namespace {

// The item columns that are written back. The names joined from other tables and the collection
// columns DATACOLETA and USERCOLETA are shown in the grid but are absent here, so storing an item
// does not write them.
const char* const kNotaExameItens[] = {"SEQUENCIA",  "A_NOTAMED",     "GRUPOSUS", "CODIGOAMB", "CODIGOSERV", "QTD",      "A_MEDICOS", "MATERIAL", "MNM",
                                       "URGENTE",    "PROGRAMADO",    "A_DATA1",  "ESPECIALIDADE", "A_DRENO", "RESULTADO", "CODIGOUSU", "SOLICITA"};

// The array is taken by reference, so its length N comes from its type and the list needs no end
// mark; a column added to the array is picked up by itself.
template <std::size_t N>
QStringList notaExameColunas(const char* const (&nomes)[N])
{
    QStringList r;
    for (const char* c : nomes) r << QLatin1String(c);
    return r;
}

int notaExameUsuario() { return registro::usuario().toInt(); }

bool notaExameEditando(const db::Query* ds) { return registro::editando(ds); }

// The expression an item column sorts by (the select joins three tables).
QString notaExameOrdem(const QString& campo)
{
    // A_NOME occurs in two of the joined tables and NOMEMEDICO is an alias, so these are mapped by
    // hand. Any other name is taken as a column of EXAMES2: QTD becomes E2.QTD. The result goes
    // into the SQL as text, so the argument must be a field name of the dataset and not something
    // typed by a user.
    if (campo == QLatin1String("A_NOME")) return QStringLiteral("S.A_NOME");
    if (campo == QLatin1String("NOMEMEDICO")) return QStringLiteral("M.A_NOME");
    if (campo == QLatin1String("NOME")) return QStringLiteral("MC.NOME");
    return QStringLiteral("E2.") + campo;
}

}  // namespace

// Builds the window from the bottom up and ends by loading the last order. The data modules and
// the connection have to exist already, since criaDados uses the connection at once.
TCad_NotaExame::TCad_NotaExame(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_NotaExame>())
{
    m_ui->setupUi(this);
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layImagens->addWidget(BancoImagens1);
    setObjectName(QStringLiteral("Cad_NotaExame"));
    // Creates the datasets that the next calls attach rules, controls and grids to; those calls
    // use the pointers without testing them.
    criaDados();
    ligaRegrasCabecalho();
    ligaRegrasItens();
    ligaControles();
    montaGrades();
    ligaBarraExames();

    estado = new ui::RecordWindow(this, DataSource);
    estado->setStatusLabel(m_ui->Estado);
    estado->bind(ui::RecordWindow::Include, m_ui->Incluir);
    estado->bind(ui::RecordWindow::Delete, m_ui->Excluir);
    estado->bind(ui::RecordWindow::Confirm, m_ui->Confirmar);
    estado->bind(ui::RecordWindow::Cancel, m_ui->NaoConfirmar);
    // bind() lets the record window look after the state of these buttons. Its own click handling
    // is cut off here, because the methods linked below add rights, questions and a reload, and
    // both reacting to one click would do the work twice.
    for (QPushButton* b : {m_ui->Incluir, m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar}) b->disconnect(estado);
    LigaDireitos(*estado);
    // Links a button to a method of this window. The methods end early by throwing, and an
    // exception must not travel through Qt's signal delivery, so each one is wrapped by
    // ui::guarded.
    const auto liga = [this](QAbstractButton* b, void (TCad_NotaExame::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->Incluir, &TCad_NotaExame::ActIncluirExecute);
    liga(m_ui->Excluir, &TCad_NotaExame::ExcluirClick);
    liga(m_ui->Confirmar, &TCad_NotaExame::ActGravarExecute);
    liga(m_ui->NaoConfirmar, &TCad_NotaExame::ActCancelarExecute);
    liga(m_ui->Button1, &TCad_NotaExame::Button1Click);
    liga(m_ui->Button2, &TCad_NotaExame::Button2Click);
    liga(m_ui->Button3, &TCad_NotaExame::Button3Click);
    liga(m_ui->Button4, &TCad_NotaExame::Button4Click);
    liga(m_ui->BotaoCodigo, &TCad_NotaExame::BotaoCodigoClick);
    liga(m_ui->BotaoAuditoria, &TCad_NotaExame::BotaoAuditoriaClick);
    liga(m_ui->SpeedButton1, &TCad_NotaExame::SpeedButton1Click);
    liga(m_ui->PesquisaCID, &TCad_NotaExame::PesquisaCIDClick);
    liga(m_ui->SpeedButton6, &TCad_NotaExame::SpeedButton6Click);
    liga(m_ui->SpeedButton8, &TCad_NotaExame::SpeedButton8Click);
    liga(m_ui->SpeedButton14, &TCad_NotaExame::SpeedButton14Click);
    liga(m_ui->SpeedButton19, &TCad_NotaExame::SpeedButton19Click);
    registro::figurasBotoes(m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4, m_ui->Incluir, nullptr, m_ui->Excluir, m_ui->Confirmar,
                            m_ui->NaoConfirmar, nullptr, QString());

    const auto atalho = [this](const QKeySequence& tecla, std::function<void()> fn) {
        auto* a = new QShortcut(tecla, this);
        // Active while the focus is in this window or one of its children, so the same keys stay
        // free for other windows of the program.
        a->setContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QShortcut::activated, this, ui::guarded(std::move(fn)));
    };
    // The shortcut goes through the button and does nothing while that is disabled or hidden, so
    // the keyboard is held to the same state and rights as the mouse.
    const auto seHabilitado = [](QAbstractButton* b) {
        return [b] {
            if (b->isEnabled() && b->isVisible()) b->click();
        };
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_N), seHabilitado(m_ui->Incluir));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_G), seHabilitado(m_ui->Confirmar));
    // Escape calls the method directly and not through the button, since it must also cancel a
    // line of the items grid, which happens while the header is not being edited.
    atalho(QKeySequence(Qt::Key_Escape), [this] { ActCancelarExecute(); });
    atalho(QKeySequence(Qt::Key_F6), [this] {
        if (!editandoCabecalho()) BotaoCodigoClick();
    });

    // The header's colours of the installation.
    if (Dados()) {
        // An installation without its own colour keeps the one of the form.
        if (Dados()->CorTitulo.isValid()) {
            QPalette p = m_ui->LabelLista->palette();
            p.setColor(QPalette::Window, Dados()->CorTitulo);
            p.setColor(QPalette::WindowText, Qt::white);
            m_ui->LabelLista->setPalette(p);
        }
        if (Dados()->CorDBGrid.isValid()) {
            QPalette p = m_ui->PanelJustificativa->palette();
            p.setColor(QPalette::Window, Dados()->CorDBGrid);
            m_ui->PanelJustificativa->setPalette(p);
            // Without this a plain widget does not paint its palette's background, and the colour
            // set above would not be seen.
            m_ui->PanelJustificativa->setAutoFillBackground(true);
        }
    }
    // A public-health company keeps no treatments on the order.
    if (DadosEmpresa() && regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("3"))
        for (QWidget* w : {static_cast<QWidget*>(m_ui->LabelTratamento), static_cast<QWidget*>(m_ui->w_Tratamento),
                           static_cast<QWidget*>(m_ui->DBEdit11)})
            w->hide();

    xNumCopiaSolExames = LeParametro(QStringLiteral("NumCopiaSolExames"));
    montaSaidas();
    m_ui->PageControl2->setCurrentWidget(m_ui->TabDados);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabExames);
    // Loads an order, which also opens the items for the first time. The two calls after it set
    // the controls and buttons once by hand, so the first picture does not depend on the signals
    // sent during the opening.
    mostraUltimo();
    cabecalhoMudou();
    estadoMudou();
}

// The data sources are children and are destroyed after this class's own members, among them the
// form. A signal sent while they close would then run a handler on controls that no longer exist,
// so the links are cut first.
TCad_NotaExame::~TCad_NotaExame()
{
    for (db::DataSource* s : {DataSource, DataSource1, xInter2, xLista, xLaudos})
        if (s) s->disconnect(this);
}

// Creates the datasets with their SQL and data sources; all are children of the window. The SQL
// lists matter by line: other methods replace single lines by number, so inserting a line into one
// of them shifts those numbers.
void TCad_NotaExame::criaDados()
{
    TSGBD& s = *SGBD();
    Exames1 = new db::DataSet(s.Fatura, s.TransFatura, this);
    Exames1->setObjectName(QStringLiteral("Exames1"));
    notaexame::preparaPedidos(*Exames1);
    DataSource = new db::DataSource(Exames1, this);
    // Typing into the header does not start an edit: it is edited while
    // included and by the lookups that put it into editing.
    DataSource->autoEdit = false;

    Exames2 = new db::DataSet(s.Fatura, s.TransFatura, this);
    Exames2->setObjectName(QStringLiteral("Exames2"));
    // The lines count from 0: the SELECT is 0, the WHERE line is 5 and the ORDER BY is 6, which
    // reabreItens replaces. The inner join leaves out an item whose service is missing, while the
    // doctor and the material may be absent.
    Exames2->setSql(QStringList{QStringLiteral("SELECT E2.*, S.A_NOME, S.LAB, S.JUSTIFICATIVA, M.A_NOME AS NOMEMEDICO, MC.NOME"),
                                QStringLiteral("FROM EXAMES2 E2"), QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = E2.CODIGOSERV)"),
                                QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = E2.A_MEDICOS)"),
                                QStringLiteral("LEFT JOIN MATCOLETA MC ON (MC.INDICE = E2.MATERIAL)"), QStringLiteral("WHERE E2.A_NOTAMED = :A_NOTAMED"),
                                QStringLiteral("ORDER BY E2.CODIGOAMB")});
    registro::comandos(Exames2, QStringLiteral("EXAMES2"), QStringLiteral("SEQUENCIA"), notaExameColunas(kNotaExameItens));
    // The key is drawn from the generator at post, so a new line has no SEQUENCIA before it is
    // stored. What follows a post must take the key from insertedKey().
    Exames2->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_EXAMES2"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // The parameter :A_NOTAMED is fed from the current order, so the items change along with it.
    Exames2->setMasterSource(DataSource);
    db::Field* nome = Exames2->addField(QStringLiteral("A_NOME"));
    // The description comes from the joined table and is filled in when the procedure code is
    // checked. Making it required keeps a line without a procedure from being stored.
    nome->required = true;
    nome->displayLabel = QStringLiteral("Descrição do Procedimento");
    Exames2->addField(QStringLiteral("CODIGOAMB"))->displayLabel = QStringLiteral("Cod. AMB");
    Exames2->addField(QStringLiteral("PROGRAMADO"))->displayFormat = QStringLiteral("dd/MM/yy hh:mm");
    Exames2->addField(QStringLiteral("DATACOLETA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    DataSource1 = new db::DataSource(Exames2, this);

    Inter2 = new db::Query(s.Fatura, s.TransFatura, this);
    Inter2->setObjectName(QStringLiteral("Inter2"));
    Inter2->setSql(QStringList{QStringLiteral("SELECT I.TRATAMENTO, T.NOME, I.A_DATA, I.A_ENVIO FROM INTER2 I"),
                               QStringLiteral("INNER JOIN TRATAMENTO T ON (T.TRATAMENTO = I.TRATAMENTO)"),
                               QStringLiteral("WHERE I.CODIGOINT = :CODIGOCPS ORDER BY I.A_DATA")});
    xInter2 = new db::DataSource(Inter2, this);

    Especialidade = new db::Query(s.Fatura, s.TransFatura, this);
    Especialidade->setObjectName(QStringLiteral("Especialidade"));
    // The codes are trimmed so that cabecalhoMudou can find an order's specialty among the entries
    // of the box by comparing text.
    Especialidade->setSql(QStringLiteral("SELECT TRIM(CODESP) AS CODESP, NOME, CODIGOCONV, PL, CODIGOSUS, SOLUCX FROM ESPECIALIDADE "
                                         "WHERE INTERCONSULTA = 'S' ORDER BY NOME"));

    Lista = new db::Query(s.Fatura, s.TransFatura, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setSql(QStringList{QStringLiteral("SELECT E1.A_NOTAMED, E1.A_CID, E1.CODIGOCPS, E1.CODIGO, E1.DATAHORA, E1.IMPRESSO, E1.IMPORTADO, "
                                             "E1.URGENTE, M.A_NOME, P.A_NOME AS NOMEPACIENTE"),
                              QStringLiteral("FROM EXAMES1 E1"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = E1.CODIGOCPS)"),
                              QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
                              QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = E1.A_MEDICOS)"),
                              QStringLiteral("WHERE E1.CODIGOCPS = :CODIGOCPS "), QStringLiteral("ORDER BY E1.A_NOTAMED DESC")});
    Lista->cutLongTextParams = true;
    Lista->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    xLista = new db::DataSource(Lista, this);

    LAUDOSLAB = new db::Query(s.Fatura, s.TransFatura, this);
    LAUDOSLAB->setObjectName(QStringLiteral("LAUDOSLAB"));
    // Looks over all attendances of the patient and not just the order's. The reports come by a
    // left join, so an examination without one still appears, with NUMLAUDO null. The backslash
    // after ESCAPE has to agree with what db::escapeLike puts before wildcards.
    LAUDOSLAB->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT CPS2.INDICE, L.INDICE AS NUMLAUDO, CPS2.DATA, CPS2.HORA, L.ASSINATURA1, MEDICOS.A_NOME AS NOMEPROFISSIONAL, "
                       "S.A_NOME AS NOMEPROCEDIMENTO, S.LAB, S.A_TIPO, CPS2.MATCOLETA, CPS2.CREMEBSOL, "
                       "COALESCE(CPS2.GRUPOSUS,'00')||CPS2.CODIGOAMB AS CODIGOAMB, COALESCE(CPS2.DHE,'N') AS DHE, CPS2.ESPECIALIDADE, "
                       "CPS2.MATERIAL, CPS2.MNM, CPS2.CID, CPS2.CODIGOCPS2"),
        QStringLiteral("FROM CPS2"), QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = CPS2.CODIGOCPS2)"),
        QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = CPS2.CODIGOSERV)"),
        QStringLiteral("INNER JOIN MEDICOS MEDICOS ON (CPS2.A_MEDICOS = MEDICOS.A_MEDICOS)"),
        QStringLiteral("LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2 = CPS2.INDICE)"),
        QStringLiteral("WHERE C1.CODIGOPAC = :CODIGOPAC AND (S.A_TIPO = 'E') AND (S.A_NOME LIKE :BUSCA ESCAPE '\\')"),
        QStringLiteral("ORDER BY CPS2.DATA DESC, CPS2.CODIGOCPS2 DESC")});
    LAUDOSLAB->cutLongTextParams = true;
    LAUDOSLAB->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // The column is displayed as hours and minutes without its date part; a null stays blank
    // instead of showing midnight.
    LAUDOSLAB->addField(QStringLiteral("HORA"))->onGetText = [](const db::Field& f, bool) {
        return f.isNull() ? QString() : f.asDateTime().time().toString(QStringLiteral("hh:mm"));
    };
    xLaudos = new db::DataSource(LAUDOSLAB, this);
}

// ------------------------------------------------------------------ the order's rules

void TCad_NotaExame::ligaRegrasCabecalho()
{
    // Fills in a new order. One moment is read and used for all three date columns, so they agree
    // exactly. Creator and last changer are the same user at this point.
    Exames1->afterInsert = [](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        for (const char* c : {"DATAHORA", "DATA1", "DATA2"}) regra::poe(&ds, c, agora);
        regra::poe(&ds, "CODIGO", notaExameUsuario());
        regra::poe(&ds, "A_CODIGO1", notaExameUsuario());
        regra::poe(&ds, "TIPOVISITA", QStringLiteral("E"));
        // Setting the doctor runs the check of A_MEDICOS further down, which also brings in the
        // name. A user who is not a doctor gives 0 and leaves the field open.
        if (const int medico = receita::medicoLogado(); medico != 0) regra::poe(&ds, "A_MEDICOS", medico);
    };
    Exames1->beforeEdit = [this](db::DataSet&) { travasCabecalho(false); };
    // Stamps the last change with user and time. CODIGO and DATA1 keep the inclusion's values, and
    // BotaoAuditoriaClick shows the two pairs side by side.
    Exames1->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "A_CODIGO1", notaExameUsuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    Exames1->beforeDelete = [this](db::DataSet&) { travasCabecalho(true); };
    // Makes the change permanent but keeps the transaction's context, so the other datasets of the
    // window can stay open.
    Exames1->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Exames1->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };

    // An empty number is let through; an unknown one is refused. The remembered attendance is set
    // to -1 first, because mostraPaciente skips its queries when asked for the number it already
    // holds.
    Exames1->addField(QStringLiteral("CODIGOCPS"))->onValidate = [this](db::Field& f) {
        if (f.asString().trimmed().isEmpty()) return;
        const notaexame::PacienteExame p = notaexame::pacienteDoAtendimento(f.asLargeInt());
        if (!p.achado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
        m_pacienteDe = -1;
        mostraPaciente(f.asLargeInt());
    };
    Exames1->addField(QStringLiteral("DATAHORA"))->onValidate = [](db::Field& f) {
        // The check answers with the reason for a refusal, and an empty text means that the date
        // is accepted.
        const QString recusa = notaexame::recusaDataHora(f.asDateTime(), QDate::currentDate());
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Information, recusa);
    };
    // An empty code passes, an unknown or inactive doctor is refused. The code relies on recusa()
    // not returning, since the next line reads a row that must exist. Setting the name here covers
    // typing, the lookups and the default of a new order.
    Exames1->addField(QStringLiteral("A_MEDICOS"))->onValidate = [](db::Field& f) {
        const QString codigo = f.asString().trimmed();
        if (codigo.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), codigo.toInt());
        q.open();
        if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
        if (q.field(2)->asString().trimmed() == QLatin1String("N")) regra::recusa(ui::MsgKind::Information, QStringLiteral("Profissional inativado"));
        regra::poe(f.dataSet(), "A_NOME", q.field(1)->asString().trimmed());
    };
    Exames1->addField(QStringLiteral("A_CID"))->onValidate = [this](db::Field& f) {
        const QString cid = f.asString().trimmed();
        // Does nothing outside of editing, or for an empty code; eventFilter resets the
        // description in the latter case.
        if (!editandoCabecalho() || cid.isEmpty()) return;
        const qint64 cps = regra::tx(Exames1, "CODIGOCPS").toLongLong();
        // The patient's sex takes part in the check, so it is read from the attendance chosen on
        // the order. The label is set after the check has accepted the code.
        const QString descricao = notaexame::checaCID(cid, notaexame::pacienteDoAtendimento(cps).sexo);
        m_ui->w_NomeCID->setText(descricao);
    };
}

// Refuses to change or delete an order that has already been worked on. The first reason that
// applies is the one shown, and the order of the tests differs: an order both printed and imported
// is reported as imported when deleting, but as printed when editing. Deletion also counts drained
// items and the collection of any item.
void TCad_NotaExame::travasCabecalho(bool apagando)
{
    const qint64 nota = numeroAtual();
    // An order still being included has no number and nothing stored that could be locked.
    if (nota <= 0) return;
    // Read from the database at this moment, because printing, importing or collecting may have
    // happened elsewhere since the order was loaded.
    const notaexame::Situacao s = notaexame::situacao(nota);
    if (apagando && (s.importado || s.itemDrenado)) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    if (s.impresso) regra::recusa(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    // The current item as stored, and for a deletion every item of the order.
    const qint64 item = registro::temLinha(Exames2) ? regra::tx(Exames2, "SEQUENCIA").toLongLong() : 0;
    if ((item > 0 && notaexame::itemColetado(item)) || (apagando && s.itemColetado))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
    if (s.importado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
}

// ------------------------------------------------------------------ the items' rules

void TCad_NotaExame::ligaRegrasItens()
{
    Exames2->beforeInsert = [this](db::DataSet&) {
        // Items are written on a stored order.
        const qint64 nota = numeroAtual();
        // Ends the insertion without a message. The number is 0 while an order is being included,
        // so items have to wait until the header is stored.
        if (nota <= 0 || editandoCabecalho()) db::abort();
        const notaexame::Situacao s = notaexame::situacao(nota);
        // The order may have been deleted elsewhere while it was still on the screen.
        if (!s.existe) db::abort();
        if (s.impresso) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Solicitação de Exame já Impresso\rImpossivel Modificar"));
        if (s.importado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    };
    // Fills a new item from the header. The flag is raised for the whole handler, so the check of
    // A_MEDICOS does not query the table for a doctor whose name is copied from the header anyway.
    Exames2->afterInsert = [this](db::DataSet& ds) {
        m_preenchendo = true;
        // Lowers the flag when the handler ends, also when one of the assignments throws. A flag
        // left raised would switch off the doctor's check for later typing.
        struct Volta {
            bool& b;
            ~Volta() { b = false; }
        } volta{m_preenchendo};
        regra::poe(&ds, "A_NOTAMED", numeroAtual());
        regra::poe(&ds, "A_DATA1", regra::data(Exames1, "DATAHORA"));
        // Sets one unit unless the line already carries a quantity.
        if (regra::tx(&ds, "QTD").isEmpty()) regra::poe(&ds, "QTD", 1);
        const QString medico = regra::tx(Exames1, "A_MEDICOS");
        if (!medico.isEmpty()) {
            regra::poe(&ds, "A_MEDICOS", medico.toInt());
            regra::poe(&ds, "NOMEMEDICO", regra::tx(Exames1, "A_NOME"));
        }
    };
    // Reasons are tested in the order printed, collected, imported, so an item with several of
    // them gets the first message.
    Exames2->beforeEdit = [this](db::DataSet& ds) {
        const notaexame::Situacao s = notaexame::situacao(numeroAtual());
        if (s.impresso) regra::recusa(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
        // The edit read the item again: its collection is as stored now.
        if (!regra::tx(&ds, "USERCOLETA").isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
        if (s.importado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    };
    // Brings the item's date in line with the header's, which may have changed since the item was
    // stored.
    Exames2->afterEdit = [this](db::DataSet& ds) { regra::poe(&ds, "A_DATA1", regra::data(Exames1, "DATAHORA")); };
    Exames2->beforeDelete = [this](db::DataSet& ds) {
        // Asked from the database by the item's key: the row in memory may be older than the
        // collection.
        if (notaexame::itemColetado(regra::tx(&ds, "SEQUENCIA").toLongLong()))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
        if (notaexame::situacao(numeroAtual()).importado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    };
    Exames2->beforePost = [](db::DataSet& ds) {
        // The mnemonic is demanded just for those codes that need one. It is checked at post and
        // not on the field, because the code and the mnemonic can be filled in either order.
        if (notaexame::exigeMnemonico(regra::tx(&ds, "CODIGOAMB")) && regra::tx(&ds, "MNM").isEmpty())
            regra::recusa(ui::MsgKind::Information, QStringLiteral("Obrigatório preencher Mneumónico. Definido no Cadastro de Laudos Padrões"));
    };
    // Common end of storing and deleting an item: commit, read the items again, return to the same
    // line. The reopening brings in the joined names and the current sort order.
    const auto depois = [this](db::DataSet& ds, bool apagou) {
        ds.transaction()->commitRetaining();
        // The key has to be taken before the dataset is closed. A new line finds it in
        // insertedKey(); for a changed line that list is empty and SEQUENCIA is used; a deleted
        // line has nothing to return to.
        const QVariant chave = apagou ? QVariant() : (ds.insertedKey().isEmpty() ? QVariant(regra::tx(&ds, "SEQUENCIA").toLongLong())
                                                                                 : ds.insertedKey().first());
        reabreItens();
        if (chave.isValid() && !apagou) Exames2->locate(QStringLiteral("SEQUENCIA"), {chave});
        // Put off until the event is over, since it may append to the very dataset whose event is
        // running here.
        agendaConsulta();
    };
    Exames2->afterPost = [depois](db::DataSet& ds) { depois(ds, false); };
    Exames2->afterDelete = [depois](db::DataSet& ds) { depois(ds, true); };

    // The one check of an item's procedure, however the code is given.
    Exames2->addField(QStringLiteral("CODIGOAMB"))->onValidate = [this](db::Field& f) {
        db::DataSet* ds = Exames2;
        // The check also looks at the group, the internal service code and the material of the
        // line as they stand. Whoever sets a procedure by code must therefore set GRUPOSUS and
        // CODIGOSERV before CODIGOAMB, as DBGrid3Lookup does.
        notaexame::ItemExame item;
        item.atendimento = atendimento();
        item.dataPedido = regra::data(Exames1, "DATAHORA");
        item.codigo = f.asString();
        item.grupoSus = regra::tx(ds, "GRUPOSUS");
        item.codigoServ = regra::campo(ds, "CODIGOSERV")->value();
        item.material = regra::campo(ds, "MATERIAL")->value();
        const notaexame::ProcedimentoExame p = notaexame::checaProcedimento(item);
        // In this case the check has no name or service to offer, and the line keeps what it has.
        if (p.livre) return;
        regra::poe(ds, "A_NOME", p.nome);
        regra::poe(ds, "CODIGOSERV", p.codigoServ);
    };
    // Keeps the material's name in step with its code: clearing the code clears the name, and an
    // unknown code is refused.
    Exames2->addField(QStringLiteral("MATERIAL"))->onValidate = [](db::Field& f) {
        const QString material = f.asString().trimmed();
        if (material.isEmpty()) {
            regra::poe(f.dataSet(), "NOME", QVariant());
            return;
        }
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT NOME FROM MATCOLETA WHERE INDICE = :M"));
        q.setParam(QStringLiteral("M"), material.toInt());
        q.open();
        if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Material não Cadastrado"));
        regra::poe(f.dataSet(), "NOME", q.field(0)->asString().trimmed());
    };
    Exames2->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) {
        // While a new line is being filled from the header, the name is copied along with the
        // code, so there is nothing to look up.
        if (m_preenchendo) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"));
        const QString codigo = f.asString().trimmed();
        // An emptied code is looked up as -1, so it takes the same path as an unknown one and is
        // refused unless such a row exists.
        q.setParam(QStringLiteral("M"), codigo.isEmpty() ? -1 : codigo.toInt());
        q.open();
        if (q.isEmpty()) {
            // The old name is cleared before the refusal, so it does not stay beside a code it
            // does not belong to.
            regra::poe(f.dataSet(), "NOMEMEDICO", QVariant());
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Profissional não Cadastrado"));
        }
        regra::poe(f.dataSet(), "NOMEMEDICO", q.field(0)->asString().trimmed());
    };
}

void TCad_NotaExame::reabreItens()
{
    Exames2->close();
    Exames2->setSqlLine(6, QStringLiteral("ORDER BY ") + notaExameOrdem(m_ordemItens) + (m_ordemDesc ? QStringLiteral(" DESC") : QString()));
    if (Exames1->active()) Exames2->open();
}

// Asks for garanteConsulta once control is back in the event loop. Several requests before that
// lead to a single run, and giving the window as context keeps the call from reaching it after its
// destruction.
void TCad_NotaExame::agendaConsulta()
{
    if (m_consultaAgendada) return;
    m_consultaAgendada = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the work, so the post made inside may ask again. That second run finds an
        // item and stops.
        m_consultaAgendada = false;
        ui::runGuarded([this] { garanteConsulta(); });
    });
}

void TCad_NotaExame::garanteConsulta()
{
    if (!registro::navegando(Exames1) || Exames1->isEmpty() || notaExameEditando(Exames2)) return;
    const QString tipo = regra::tx(Exames1, "TIPOVISITA");
    if (tipo != QLatin1String("I") && tipo != QLatin1String("A")) return;
    // The insurer's group as stored now.
    m_pacienteDe = -1;
    mostraPaciente(atendimento());
    const bool publico = m_grupoConvenio == 10 || (DadosEmpresa() && regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("3"));
    if (!publico) return;
    // Read again before the test for emptiness, so an item stored elsewhere in the meantime
    // prevents a second one.
    reabreItens();
    if (!Exames2->isEmpty()) return;
    // A specialist evaluation is charged as a consultation of the specialty.
    try {
        Exames2->append();
        // The group comes before the code, because the check started by CODIGOAMB reads it from
        // the line.
        regra::poe(Exames2, "GRUPOSUS", QStringLiteral("03"));
        regra::poe(Exames2, "CODIGOAMB", QStringLiteral("01010170"));
        regra::poe(Exames2, "ESPECIALIDADE", regra::tx(Exames1, "ESPECIALIDADE"));
        Exames2->post();
    } catch (...) {
        // Removes the half-filled line before passing the error on; left in place, it would keep
        // the items in editing and block the next attempt.
        if (notaExameEditando(Exames2)) Exames2->cancel();
        throw;
    }
}

// ------------------------------------------------------------------ controls

void TCad_NotaExame::ligaControles()
{
    registro::ligaControles(m_ui->TabDados, DataSource);
    m_ui->DBRichEdit1->setPlainField(false);
    m_ui->DBRichEdit2->setPlainField(false);
    // These two are for display; the number and the moment of the order are not typed here.
    for (ui::DBEdit* e : {m_ui->DBEdit1, m_ui->w_DataHora}) e->setReadOnly(true);
    m_ui->w_CID->setValidator(new ui::UpperCaseValidator(m_ui->w_CID));
    m_ui->w_CID->setMaxLength(4);
    // The filter gives these fields the F1 lookup and lets Enter move on to the next field; see
    // eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Medico), static_cast<QWidget*>(m_ui->DBEdit2), static_cast<QWidget*>(m_ui->w_CID)})
        w->installEventFilter(this);
    // Entering the items stores a new or changed order first.
    ui::saveHeaderOnEntering({m_ui->DBGrid3}, DataSource, [this] { return editandoCabecalho(); }, [this] { ActGravarExecute(); });
    // Watched for losing the focus, which is when the search by patient name runs.
    m_ui->Edit1->installEventFilter(this);
    m_ui->Edit1->setValidator(new ui::UpperCaseValidator(m_ui->Edit1));
    m_ui->wPesqExame->setValidator(new ui::UpperCaseValidator(m_ui->wPesqExame));

    // Qt has already changed the box when this runs, so outside of editing cabecalhoMudou sets it
    // back to the stored value. The signal comes from clicks and not from setChecked, so that
    // redraw does not call this again.
    connect(m_ui->DBCheckBox1, &QCheckBox::clicked, this, ui::guarded([this] {
                if (!editandoCabecalho()) {
                    cabecalhoMudou();
                    return;
                }
                regra::poe(Exames1, "URGENTE", m_ui->DBCheckBox1->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            }));
    const std::pair<QRadioButton*, const char*> tipos[] = {
        {m_ui->TipoExames, "E"}, {m_ui->TipoInterconsulta, "I"}, {m_ui->TipoAcompanhamento, "A"}};
    // One handler for the three visit types, each with its own letter captured by value. A change
    // redraws the header, because the specialty is shown for every type except E.
    for (const auto& [botao, valor] : tipos) {
        botao->setProperty("valor", QLatin1String(valor));
        connect(botao, &QRadioButton::clicked, this, ui::guarded([this, v = QString::fromLatin1(valor)] {
                    if (!editandoCabecalho()) {
                        cabecalhoMudou();
                        return;
                    }
                    regra::poe(Exames1, "TIPOVISITA", v);
                    Especialidade->close();
                    Especialidade->open();
                    cabecalhoMudou();
                }));
    }
    connect(m_ui->w_Especialidade, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!editandoCabecalho()) {
                cabecalhoMudou();
                return;
            }
            // Stores the code kept with the entry and not its text; an index below 0 clears the
            // field.
            regra::poe(Exames1, "ESPECIALIDADE", i < 0 ? QVariant() : m_ui->w_Especialidade->itemData(i));
        });
    });
    connect(m_ui->w_Tratamento, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!editandoCabecalho()) {
                cabecalhoMudou();
                return;
            }
            regra::poe(Exames1, "TRATAMENTO", i < 0 ? QVariant() : m_ui->w_Tratamento->itemData(i));
        });
    });
    // Pages are filled when they are opened, so turning through orders does not run their queries
    // in the background.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                // The reports of the order's patient only while their page shows.
                if (m_ui->PageControl1->currentWidget() == m_ui->TabImagens) {
                    const QString medico = registro::temLinha(Exames1) ? regra::tx(Exames1, "A_MEDICOS") : QString();
                    // The folder is named after the order's doctor: number 12 gives "medicos12".
                    // Without a doctor an empty name is passed.
                    BancoImagens1->AbreImagens(medico.isEmpty() ? QString() : QStringLiteral("medicos") + medico);
                    BancoImagens1->setFocus();
                }
                if (m_ui->PageControl1->currentWidget() == m_ui->TabSheet2) {
                    if (!m_paciente.achado && atendimento() > 0) ui::warning(QStringLiteral("Prontuário não encontrado"));
                    // Runs the search with whatever text is already in the field, so the list is
                    // there without typing.
                    wPesqExameChange(m_ui->wPesqExame->text());
                } else {
                    LAUDOSLAB->close();
                }
            }));
    // Runs on each change of the text, so the list narrows while the user types, at the price of
    // one query per change.
    connect(m_ui->wPesqExame, &QLineEdit::textChanged, this, [this](const QString& t) { ui::runGuarded([this, t] { wPesqExameChange(t); }); });
    connect(m_ui->DBGrid5, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid5DblClick(); }));

    // A new record, a changed field and a changed state all lead to the same redraw; the last also
    // updates the buttons. cabecalhoMudou therefore runs often and keeps its queries few.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { cabecalhoMudou(); }); });
    connect(DataSource, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { cabecalhoMudou(); }); });
    connect(DataSource, &db::DataSource::stateChanged, this, [this] {
        ui::runGuarded([this] {
            cabecalhoMudou();
            estadoMudou();
        });
    });
    connect(DataSource1, &db::DataSource::recordChanged, this, [this] {
        m_ui->Label8->setVisible(registro::temLinha(Exames1) && regra::tx(Exames1, "IMPRESSO") == QLatin1String("S"));
    });
}

// Sets the columns of the three grids. Just the items grid can be edited; the lists of orders and
// reports are for choosing.
void TCad_NotaExame::montaGrades()
{
    ui::DBGrid* g = m_ui->DBGrid3;
    g->setDataSource(DataSource1);
    g->setColumns({{QStringLiteral("GRUPOSUS"), QStringLiteral(" "), 30},
                   {QStringLiteral("CODIGOAMB"), QStringLiteral("Cod. AMB"), 90},
                   {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Procedimento"), 280},
                   {QStringLiteral("MNM"), QStringLiteral("MNM"), 60},
                   {QStringLiteral("A_MEDICOS"), QStringLiteral("Prof."), 50},
                   {QStringLiteral("NOMEMEDICO"), QStringLiteral("Nome Profissional"), 160},
                   {QStringLiteral("QTD"), QStringLiteral("Quantidade"), 80},
                   {QStringLiteral("MATERIAL"), QStringLiteral("Material"), 60},
                   {QStringLiteral("NOME"), QStringLiteral("Descrição Mat. Coleta"), 140},
                   {QStringLiteral("PROGRAMADO"), QStringLiteral("Programado p/"), 110},
                   {QStringLiteral("DATACOLETA"), QStringLiteral("Data Coleta"), 110},
                   {QStringLiteral("USERCOLETA"), QStringLiteral("Usuário Coleta"), 90},
                   {QStringLiteral("URGENTE"), QStringLiteral("Urgente?"), 60},
                   {QStringLiteral("CODIGOSERV"), QStringLiteral("Cod. Int."), 70}});
    g->setEditable(true);
    // These columns are filled by the checks, by a lookup or by the collection. Typing over a name
    // would show something that is not what its code stands for.
    for (const char* c : {"A_NOME", "NOMEMEDICO", "NOME", "DATACOLETA", "USERCOLETA", "CODIGOSERV", "GRUPOSUS"})
        g->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor busca;
    // The four code columns can be typed or looked up; a lookup in any of them arrives in
    // DBGrid3Lookup.
    busca.lookup = true;
    for (const char* c : {"CODIGOAMB", "MNM", "A_MEDICOS", "MATERIAL"}) g->setFieldEditor(QLatin1String(c), busca);
    ui::GridEditor urgente;
    urgente.pickList = QStringList{QStringLiteral("S"), QStringLiteral("N")};
    g->setFieldEditor(QStringLiteral("URGENTE"), urgente);
    g->onLookup = [this](db::Field* f, int tecla, const QString& inicial) { DBGrid3Lookup(f, tecla, inicial); };
    LigaPintaLinhasGrade(*g);
    // Rebuilding the columns loses the hidden state of the group column, so it is applied again
    // each time.
    connect(g->dataModel(), &ui::DataSetModel::columnsReset, this, [this] { mostraColunaGrupo(); });
    g->horizontalHeader()->setSectionsClickable(true);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ui::runGuarded([this, c] { DBGrid3TitleClick(c); }); });

    m_ui->DBGrid5->setDataSource(xLista);
    m_ui->DBGrid5->setColumns({{QStringLiteral("A_NOTAMED"), QStringLiteral("Exame"), 70},
                               {QStringLiteral("A_CID"), QStringLiteral("CID"), 50},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                               {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Nome do Paciente"), 260},
                               {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120},
                               {QStringLiteral("IMPRESSO"), QStringLiteral("Impresso"), 75},
                               {QStringLiteral("CODIGO"), QStringLiteral("Usuário"), 60},
                               {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 220},
                               {QStringLiteral("IMPORTADO"), QStringLiteral("Importado"), 80},
                               {QStringLiteral("URGENTE"), QStringLiteral("Urg."), 40}});
    LigaPintaLinhasGrade(*m_ui->DBGrid5);

    m_ui->DBGrid4->setDataSource(xLaudos);
    m_ui->DBGrid4->setColumns({{QStringLiteral("CODIGOCPS2"), QStringLiteral("Atendimento"), 90},
                               {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                               {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                               {QStringLiteral("CODIGOAMB"), QStringLiteral("Codigo"), 90},
                               {QStringLiteral("NOMEPROCEDIMENTO"), QStringLiteral("Procedimento"), 280},
                               {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Profissional"), 200},
                               {QStringLiteral("MNM"), QStringLiteral("MnM"), 60},
                               {QStringLiteral("ASSINATURA1"), QStringLiteral("Assinado"), 120}});
    LigaPintaLinhasGrade(*m_ui->DBGrid4);
}

bool TCad_NotaExame::editandoCabecalho() const { return notaExameEditando(Exames1); }

// Counts a new order as present even though it is not yet stored; the state is asked just when the
// dataset is open.
bool TCad_NotaExame::incluindoCabecalho() const { return Exames1->active() && Exames1->state() == db::State::Insert; }

// The number of the stored order on the screen, or 0 when there is none: closed, empty or still
// being included. While a stored order is edited it still answers. Callers treat 0 as nothing to
// act on.
qint64 TCad_NotaExame::numeroAtual() const
{
    if (!Exames1->active() || Exames1->isEmpty() || Exames1->state() == db::State::Insert) return 0;
    return regra::tx(Exames1, "A_NOTAMED").toLongLong();
}

// Unlike numeroAtual, this also answers during an inclusion, when the attendance has been chosen
// but the order has no number yet.
qint64 TCad_NotaExame::atendimento() const
{
    if (!Exames1->active() || (Exames1->isEmpty() && Exames1->state() != db::State::Insert)) return 0;
    return regra::tx(Exames1, "CODIGOCPS").toLongLong();
}

// Shows the patient of an attendance and remembers the number, so repeated redraws of the same
// order cost no query. Setting m_pacienteDe to -1 beforehand forces a new read. The insurer's
// group and the treatments belong to the same attendance and are refreshed together with it.
void TCad_NotaExame::mostraPaciente(qint64 cps)
{
    if (cps != m_pacienteDe) {
        m_paciente = notaexame::pacienteDoAtendimento(cps);
        m_pacienteDe = cps;
        // Reset before the query, so an unknown patient or insurer does not keep the group of the
        // one before.
        m_grupoConvenio = 0;
        if (m_paciente.achado) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :C"));
            q.setParam(QStringLiteral("C"), m_paciente.convenio);
            q.open();
            if (!q.isEmpty()) m_grupoConvenio = q.field(0)->asInteger();
        }
        reabreInter2(cps);
    }
    m_ui->w_NomePaciente->setText(m_paciente.nome);
    const bool social = !m_paciente.nomeSocial.isEmpty();
    // The line is emptied and turned white when there is no social name, since the label is used
    // again for the next patient.
    m_ui->w_NomeSocial->setText(social ? QStringLiteral("Nome Social:") + m_paciente.nomeSocial : QString());
    QPalette p = m_ui->w_NomeSocial->palette();
    p.setColor(QPalette::Window, social ? QColor(Qt::magenta) : QColor(Qt::white));
    m_ui->w_NomeSocial->setPalette(p);
    mostraColunaGrupo();
}

void TCad_NotaExame::mostraColunaGrupo()
{
    // The public-system group column only for a public-system insurer.
    const int coluna = m_ui->DBGrid3->dataModel()->columnOfField(QStringLiteral("GRUPOSUS"));
    // A column that is not in the grid gives a negative index, and there is nothing to hide.
    if (coluna >= 0) m_ui->DBGrid3->setColumnHidden(coluna, m_grupoConvenio != 10);
}

// Reads the treatments of the attendance and builds the box anew. The text is the name with its
// date, as in "NAME; 05/03/2024", and the entry's data is the treatment's number.
void TCad_NotaExame::reabreInter2(qint64 cps)
{
    Inter2->close();
    Inter2->setParam(QStringLiteral("CODIGOCPS"), cps);
    Inter2->open();
    // Keeps the emptying and filling from being taken for a choice by the user.
    const QSignalBlocker b(m_ui->w_Tratamento);
    m_ui->w_Tratamento->clear();
    for (Inter2->first(); !Inter2->eof(); Inter2->next())
        m_ui->w_Tratamento->addItem(regra::tx(Inter2, "NOME") + QStringLiteral("; ") + regra::data(Inter2, "A_DATA").toString(QStringLiteral("dd/MM/yyyy")),
                                    regra::inteiro(Inter2, "TRATAMENTO"));
}

// Redraws all that is not bound to a field, from the order's current values: patient, doctor,
// urgency, visit type, specialty, treatment, printed mark and diagnosis. It also decides which
// controls may be changed. It writes no field, so the signals that call it cannot go round in
// circles.
void TCad_NotaExame::cabecalhoMudou()
{
    // A new order may stand in an otherwise empty dataset, so being in an inclusion also counts as
    // having values to show.
    const bool linha = registro::temLinha(Exames1) || incluindoCabecalho();
    const bool editando = editandoCabecalho();
    const qint64 cps = linha ? regra::tx(Exames1, "CODIGOCPS").toLongLong() : 0;
    mostraPaciente(cps);
    m_ui->DBText1->setText(linha ? regra::tx(Exames1, "A_NOME") : QString());
    {
        // The blockers here and below let the controls be set from the data without their handlers
        // taking it for input.
        const QSignalBlocker b(m_ui->DBCheckBox1);
        m_ui->DBCheckBox1->setChecked(linha && regra::tx(Exames1, "URGENTE") == QLatin1String("S"));
    }
    const QString tipo = linha ? regra::tx(Exames1, "TIPOVISITA") : QString();
    ui::showChoiceOf({m_ui->TipoExames, m_ui->TipoInterconsulta, m_ui->TipoAcompanhamento}, tipo);
    // An order for examinations (E) or one without a type has no specialty, and the box with its
    // label is hidden.
    const bool especialidade = !tipo.isEmpty() && tipo != QLatin1String("E");
    m_ui->LabelEspecialidade->setVisible(especialidade);
    m_ui->w_Especialidade->setVisible(especialidade);
    if (especialidade && !Especialidade->active()) {
        Especialidade->open();
    }
    // Filled once, the first time it is needed, and kept after that: the list does not depend on
    // the order.
    if (especialidade && m_ui->w_Especialidade->count() == 0) {
        const QSignalBlocker b(m_ui->w_Especialidade);
        for (Especialidade->first(); !Especialidade->eof(); Especialidade->next())
            m_ui->w_Especialidade->addItem(regra::tx(Especialidade, "NOME"), regra::tx(Especialidade, "CODESP"));
    }
    {
        const QSignalBlocker b(m_ui->w_Especialidade);
        // A code that is not in the list gives -1, which leaves the box blank instead of showing a
        // wrong specialty.
        m_ui->w_Especialidade->setCurrentIndex(linha ? m_ui->w_Especialidade->findData(regra::tx(Exames1, "ESPECIALIDADE")) : -1);
    }
    {
        const QSignalBlocker b(m_ui->w_Tratamento);
        const QString t = linha ? regra::tx(Exames1, "TRATAMENTO") : QString();
        // The entries hold whole numbers, so the field's text is converted before the search.
        m_ui->w_Tratamento->setCurrentIndex(t.isEmpty() ? -1 : m_ui->w_Tratamento->findData(t.toInt()));
    }
    m_ui->Label8->setVisible(linha && regra::tx(Exames1, "IMPRESSO") == QLatin1String("S"));
    // What only an order being written may change.
    const bool internacao = m_paciente.achado && m_paciente.plano == 3;
    // The treatment needs both: an order being written and a patient whose plan is the inpatient
    // one. Beyond the editing state, the other boxes have no such condition.
    m_ui->w_Tratamento->setEnabled(editando && internacao);
    m_ui->DBEdit11->setEnabled(internacao);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->DBCheckBox1), static_cast<QWidget*>(m_ui->w_TipoVisita),
                       static_cast<QWidget*>(m_ui->w_Especialidade)})
        w->setEnabled(editando);
    const bool incluindo = incluindoCabecalho();
    // These lookups are open during an inclusion alone; their handlers test the same condition
    // again.
    for (QWidget* w : {m_ui->SpeedButton1, m_ui->PesquisaCID, m_ui->SpeedButton6, m_ui->SpeedButton8}) w->setEnabled(incluindo);
    // Without a diagnosis the label gets its placeholder. Outside of editing the description is
    // queried here; during editing the check of A_CID has already written it, and a query on each
    // change of a field would be wasted.
    if (!linha || regra::tx(Exames1, "A_CID").isEmpty()) m_ui->w_NomeCID->setText(QStringLiteral(".  "));
    else if (!editando) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"));
        q.setParam(QStringLiteral("CID"), regra::tx(Exames1, "A_CID"));
        q.open();
        m_ui->w_NomeCID->setText(q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
    }
}

// Moving to other orders and the audit are closed while the header is being edited; the bound
// buttons are then brought up to date by the record window.
void TCad_NotaExame::estadoMudou()
{
    const bool nav = !editandoCabecalho();
    for (QAbstractButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4, m_ui->BotaoCodigo}) b->setEnabled(nav);
    m_ui->BotaoAuditoria->setEnabled(nav && registro::temLinha(Exames1));
    estado->update();
}

// Asks the rights anew and passes them to the record window. The buttons are updated straight
// away, since a changed right sends no signal of its own.
void TCad_NotaExame::AplicaDireitos()
{
    estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
    estadoMudou();
}

void TCad_NotaExame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] { AplicaDireitos(); });
}

bool TCad_NotaExame::event(QEvent* e)
{
    // The rights are asked again whenever the window comes back to the front, as they may have
    // changed meanwhile.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { AplicaDireitos(); });
    return QWidget::event(e);
}

// Watches the fields that installed it as a filter: F1 opens the doctor's lookup, Enter moves on,
// and leaving a field starts its search or resets its label.
bool TCad_NotaExame::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_F1 && (o == m_ui->w_Medico || o == m_ui->DBEdit2)) {
            ui::runGuarded([this] {
                // A function set from outside takes the place of the usual dialog; the other
                // lookups of this window offer the same exchange. An answer of 0 or less means
                // that nothing was chosen.
                const int medico = escolheProfissional ? escolheProfissional() : registro::escolheProfissional();
                if (medico > 0) poeNoCabecalho("A_MEDICOS", medico);
            });
            // The key is used up here, so the field does not get to see it as well.
            return true;
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && qobject_cast<QLineEdit*>(o)) {
            focusNextChild();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && o == m_ui->Edit1) ui::runGuarded([this] { Edit1Exit(); });
    // The check of A_CID returns early for an empty code, so the old description is removed on
    // leaving the field.
    if (e->type() == QEvent::FocusOut && o == m_ui->w_CID && editandoCabecalho() && regra::tx(Exames1, "A_CID").isEmpty())
        m_ui->w_NomeCID->setText(QStringLiteral(".  "));
    return QWidget::eventFilter(o, e);
}

// Writes a value chosen in a lookup and starts an edit when none is running, provided there is an
// order and the user may change it. The start of the edit can still be refused by travasCabecalho,
// and then nothing is written. The value goes through the field's check like a typed one.
void TCad_NotaExame::poeNoCabecalho(const char* coluna, const QVariant& valor)
{
    if (!Exames1->active()) return;
    if (!editandoCabecalho()) {
        if (Exames1->isEmpty()) return;
        ExigeDireito(this, "ALTERAR");
        Exames1->edit();
    }
    regra::poe(Exames1, coluna, valor);
}

// ------------------------------------------------------------------ navigation

void TCad_NotaExame::mostra(const QString& where, const QVariant& chave)
{
    if (editandoCabecalho()) Exames1->cancel();
    // Holds the bound controls until the method returns, so they do not flicker through the closed
    // and half-loaded states.
    const db::ControlsHeld retoma(*Exames1);
    Exames1->close();
    Exames1->setSqlLine(3, where);
    // The parameter exists just in the WHERE lines that use it; the first and last order are found
    // without one, and no key is passed for them.
    if (chave.isValid()) Exames1->setParam(QStringLiteral("NAV_CHAVE"), chave);
    Exames1->open();
    // The items follow the order from their first opening on.
    if (!Exames2->active()) reabreItens();
}

// On an empty table the inner select gives NULL, which matches nothing, and the window stays empty
// without an error.
void TCad_NotaExame::mostraUltimo() { mostra(QStringLiteral("WHERE E1.A_NOTAMED = ( SELECT MAX( A_NOTAMED ) FROM EXAMES1 )")); }

void TCad_NotaExame::Button1Click() { mostra(QStringLiteral("WHERE E1.A_NOTAMED = ( SELECT MIN( A_NOTAMED ) FROM EXAMES1 )")); }

void TCad_NotaExame::Button4Click() { mostraUltimo(); }

// Goes to the nearest lower number. With orders 5 and 9 stored, 9 leads to 5; from 5 the inner
// select gives NULL and nothing is loaded, so the message appears and the first order is loaded
// again. With no current number the message comes at once.
void TCad_NotaExame::Button2Click()
{
    const qint64 atual = numeroAtual();
    if (atual > 0) {
        // The nearest order below, however many numbers were deleted between.
        mostra(QStringLiteral("WHERE E1.A_NOTAMED = ( SELECT MAX( A_NOTAMED ) FROM EXAMES1 WHERE A_NOTAMED < :NAV_CHAVE )"), atual);
        if (!Exames1->isEmpty()) return;
    }
    ui::information(QStringLiteral("Você já esta no Primeiro Registro"));
    Button1Click();
}

// The same as Button2Click in the other direction: the smallest number above the current one, or
// the message and the last order.
void TCad_NotaExame::Button3Click()
{
    const qint64 atual = numeroAtual();
    if (atual > 0) {
        mostra(QStringLiteral("WHERE E1.A_NOTAMED = ( SELECT MIN( A_NOTAMED ) FROM EXAMES1 WHERE A_NOTAMED > :NAV_CHAVE )"), atual);
        if (!Exames1->isEmpty()) return;
    }
    ui::information(QStringLiteral("Você já esta no Ultimo Registro"));
    mostraUltimo();
}

// Goes to an order by number and tells whether it is shown. After a miss the last order is loaded,
// so the window is not left empty; a number of 0 or less changes nothing.
bool TCad_NotaExame::VaiPara(qint64 numero)
{
    if (numero <= 0) return false;
    mostra(QStringLiteral("WHERE E1.A_NOTAMED = :NAV_CHAVE"), numero);
    if (!Exames1->isEmpty()) return true;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    mostraUltimo();
    return false;
}

void TCad_NotaExame::BotaoCodigoClick()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!t) return;
    bool ok = false;
    // Text that is not a whole number, or not above 0, is ignored without a message, as if the
    // question had been cancelled.
    const qint64 numero = t->trimmed().toLongLong(&ok);
    if (ok && numero > 0) VaiPara(numero);
}

void TCad_NotaExame::DBGrid5DblClick()
{
    if (!registro::temLinha(Lista)) return;
    // The number is handed over before the page is changed, so the order is loaded by the time its
    // page appears.
    VaiPara(Lista->fieldByName(QStringLiteral("A_NOTAMED"))->asLargeInt());
    m_ui->PageControl2->setCurrentWidget(m_ui->TabDados);
}

// ------------------------------------------------------------------ include, save, cancel, delete

void TCad_NotaExame::ActIncluirExecute()
{
    ExigeDireito(this, "INCLUIR");
    if (notaExameEditando(Exames2)) Exames2->cancel();
    m_ui->PageControl2->setCurrentWidget(m_ui->TabDados);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabExames);
    if (!Exames1->active()) Exames1->open();
    estado->include();
    // A new order has no items yet.
    reabreItens();
    m_ui->DBEdit2->setFocus();
}

// Stores the header and loads it again by its key. It is also called when the focus enters the
// items grid during an edit, and there too a failure has to stop the rest. Outside of editing it
// does nothing.
void TCad_NotaExame::ActGravarExecute()
{
    if (!editandoCabecalho()) return;
    ExigeDireitoDeGravar(this, *Exames1);
    // A field that still has the focus may hold text that has not reached the dataset, so it is
    // written first; if that fails, nothing is posted.
    if (!registro::gravaDigitacao(m_ui->TabDados, DataSource)) db::abort();
    // Both values are read before post(), which ends the inclusion and with it the difference
    // between a new and a changed order.
    const bool novo = incluindoCabecalho();
    const qint64 antes = numeroAtual();
    Exames1->post();
    // A new order gets its number on the way to the database and is found through insertedKey(); a
    // changed one keeps its number. Without a key the last order is shown instead.
    QVariant chave = novo ? (Exames1->insertedKey().isEmpty() ? QVariant() : Exames1->insertedKey().first()) : QVariant(antes);
    if (novo && chave.isValid()) m_incluido = chave.toLongLong();
    if (chave.isValid()) mostra(QStringLiteral("WHERE E1.A_NOTAMED = :NAV_CHAVE"), chave);
    else mostraUltimo();
    // Comes after the reload, because it reads the visit type and the items of the order that is
    // then on the screen.
    garanteConsulta();
}

void TCad_NotaExame::ActCancelarExecute()
{
    // In the items grid only its line goes, without a question.
    if (QWidget* foco = QApplication::focusWidget(); foco && (foco == m_ui->DBGrid3 || m_ui->DBGrid3->isAncestorOf(foco))) {
        // Returns afterwards in any case, so Escape in the grid does not touch the header, even
        // when no line is being edited.
        if (notaExameEditando(Exames2)) Exames2->cancel();
        return;
    }
    if (!editandoCabecalho()) return;
    if (!ui::confirm(QStringLiteral("Cancelar Atualizações no Registro?"))) return;
    const bool novo = incluindoCabecalho();
    Exames1->cancel();
    // A cancelled inclusion leaves no order behind, so the last one is loaded; a cancelled change
    // stays on its order.
    if (novo) mostraUltimo();
}

// Deletes the order on the screen. Imported orders are refused before the question is asked; the
// remaining reasons are tested in travasCabecalho when the deletion itself begins.
void TCad_NotaExame::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    // A line being added is posted first and so goes through its checks; a refusal there leaves
    // this method before anything is deleted.
    if (notaExameEditando(Exames2) && Exames2->state() == db::State::Insert) Exames2->post();
    const qint64 nota = numeroAtual();
    if (nota <= 0) return;
    if (notaexame::situacao(nota).importado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    // The question, then the order and its items in one statement (the
    // table's trigger takes the items).
    estado->remove();
    mostraUltimo();
}

// ------------------------------------------------------------------ lookups of the header

void TCad_NotaExame::SpeedButton1Click()
{
    if (!incluindoCabecalho()) return;
    const int medico = escolheProfissional ? escolheProfissional() : registro::escolheProfissional();
    if (medico > 0) poeNoCabecalho("A_MEDICOS", medico);
}

void TCad_NotaExame::PesquisaCIDClick()
{
    if (!incluindoCabecalho()) return;
    QString cid;
    if (escolheCID) {
        cid = escolheCID();
    } else {
        TConsultaCID* c = ConsultaCID();
        c->usuario = QString::number(notaExameUsuario());
        // The dialog tells by its result whether a code was picked; on any other result the text
        // stays empty and the header is not touched.
        if (c->ShowCid10() == 1) cid = c->CID10();
    }
    if (!cid.trimmed().isEmpty()) poeNoCabecalho("A_CID", cid.trimmed());
}

void TCad_NotaExame::SpeedButton6Click()
{
    if (!incluindoCabecalho()) return;
    const qint64 cps = escolheAtendimento ? escolheAtendimento() : registro::escolheAtendimento();
    if (cps > 0) poeNoCabecalho("CODIGOCPS", cps);
}

void TCad_NotaExame::SpeedButton8Click()
{
    if (!incluindoCabecalho()) return;
    // The map works with a floating point number, converted back to a whole one below; 0 stands
    // for no choice.
    double escolhido = 0;
    if (escolheNoMapa) {
        escolhido = escolheNoMapa();
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        // Cleared before the dialog runs, so closing it without a choice leaves 0.
        mapa->Codigocps = 0;
        mapa->exec();
        escolhido = mapa->Codigocps;
    }
    // Tested again because the dialog ran an event loop of its own, in which the inclusion may
    // have ended.
    if (escolhido > 0 && editandoCabecalho()) poeNoCabecalho("CODIGOCPS", static_cast<qint64>(escolhido));
}

void TCad_NotaExame::SpeedButton14Click()
{
    // "Busca Todos as Solicitações": every order of an attendance of a
    // patient, picked in the patients' attendances.
    const qint64 cps = escolheAtendimento ? escolheAtendimento() : registro::escolheAtendimento();
    if (cps <= 0) return;
    Lista->close();
    Lista->setSqlLine(5, QStringLiteral("WHERE E1.CODIGOCPS = :CODIGOCPS "));
    Lista->setParam(QStringLiteral("CODIGOCPS"), cps);
    Lista->open();
    m_ui->PageControl2->setCurrentWidget(m_ui->TabLista);
}

// ------------------------------------------------------------------ lists

void TCad_NotaExame::Edit1Exit()
{
    const QString texto = m_ui->Edit1->text().trimmed().toUpper();
    Lista->close();
    Lista->setSqlLine(5, QStringLiteral("WHERE P.A_NOME LIKE :NOME ESCAPE '\\' "));
    Lista->setParam(QStringLiteral("NOME"), QLatin1Char('%') + db::escapeLike(texto) + QLatin1Char('%'));
    Lista->open();
}

// Searches the patient's earlier examinations. The list is closed first, so leaving the page or
// having no patient ends with an empty list and not with rows of the patient before.
void TCad_NotaExame::wPesqExameChange(const QString& texto)
{
    LAUDOSLAB->close();
    if (m_ui->PageControl1->currentWidget() != m_ui->TabSheet2 || !m_paciente.achado) return;
    LAUDOSLAB->setParam(QStringLiteral("CODIGOPAC"), m_paciente.codigoPac);
    LAUDOSLAB->setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + db::escapeLike(texto.trimmed().toUpper()) + QLatin1Char('%'));
    LAUDOSLAB->open();
}

void TCad_NotaExame::SpeedButton19Click()
{
    const QString parametro = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    // A blank parameter does not wipe out an address already held by the window; the message
    // appears just when neither has one.
    if (!parametro.isEmpty()) m_enderecoWebLaudos = parametro;
    if (m_enderecoWebLaudos.isEmpty()) {
        ui::information(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    if (!registro::temLinha(LAUDOSLAB)) return;
    // Built from the order's attendance and the date of the chosen examination, so a row must be
    // current in the list. Whether the configured text makes a usable address is known after this
    // call.
    const QUrl url = resultados::enderecoLaudo(m_enderecoWebLaudos, atendimento(), QStringLiteral("L"), regra::data(LAUDOSLAB, "DATA").date());
    if (!url.isValid()) {
        ui::warning(QStringLiteral("O endereço de laudos não é um endereço da internet válido:\r%1").arg(m_enderecoWebLaudos));
        return;
    }
    if (!AbreEndereco(url)) ui::warning(QStringLiteral("Não foi possível abrir o navegador para o endereço:\r%1").arg(url.toString()));
}

void TCad_NotaExame::BotaoAuditoriaClick()
{
    // Not during an edit, when the stamps on the screen are already those of the change in
    // progress.
    if (!registro::temLinha(Exames1) || editandoCabecalho()) return;
    const QString criador = NomeDoUsuario(regra::tx(Exames1, "CODIGO"));
    const QString ultimo = regra::tx(Exames1, "A_CODIGO1");
    const auto data = [this](const char* c) { return regra::data(Exames1, c).toString(QStringLiteral("dd/MM/yyyy")); };
    QString texto = QStringLiteral("Responsável pela inclusão:") + criador + QStringLiteral("\rData da Inclusão:") + data("DATA1");
    // Without a last changer just the inclusion is shown, as a warning. An inclusion stamps
    // A_CODIGO1 as well, so an order that was never changed names its creator in both parts.
    if (!ultimo.isEmpty() && ultimo != QLatin1String("0")) {
        texto += QStringLiteral("\rResponsável pela Ult. Alteração:") + NomeDoUsuario(ultimo) + QStringLiteral("\rData da Alteração:") + data("DATA2");
        ui::information(texto);
    } else {
        ui::warning(texto);
    }
}

// ------------------------------------------------------------------ the items' grid

void TCad_NotaExame::DBGrid3Lookup(db::Field* campo, int tecla, const QString& inicial)
{
    if (!campo) return;
    const QString nome = campo->fieldName().toUpper();
    exigeDireitoItens();
    // Puts the line into editing at the first value and not before, so a cancelled lookup leaves
    // it untouched. An empty grid gets its first line this way. Once editing, later calls write to
    // the same line.
    const auto poe = [this](const char* coluna, const QVariant& valor) {
        if (!notaExameEditando(Exames2)) {
            if (Exames2->isEmpty()) Exames2->append();
            else Exames2->edit();
        }
        regra::poe(Exames2, coluna, valor);
    };
    if (nome == QLatin1String("A_MEDICOS")) {
        const int medico = escolheProfissional ? escolheProfissional() : registro::escolheProfissional();
        if (medico > 0) poe("A_MEDICOS", medico);
    } else if (nome == QLatin1String("CODIGOAMB")) {
        std::optional<ProcedimentoEscolhido> p;
        // A lookup opened by typing passes that first character on as the start of the search; F1
        // or a call without a key begins with an empty one.
        const QString primeira = tecla == Qt::Key_F1 || tecla == 0 ? QString() : inicial;
        if (escolheProcedimento) {
            p = escolheProcedimento(primeira);
        } else {
            TConsultaProc* c = ConsultaProc();
            c->TeclaInicial = primeira;
            if (c->ShowModalParts() == TConsultaProc::Escolheu && !c->CodigoAMB().trimmed().isEmpty())
                p = ProcedimentoEscolhido{c->CodigoServ(), c->CodigoAMB().trimmed(), c->Query1GRUPOSUS().trimmed()};
        }
        if (!p) return;
        // The service and the group go first and the code last, since the check of CODIGOAMB reads
        // the other two from the line. In another order it would judge the new code by the old
        // group.
        poe("CODIGOSERV", p->codigoServ);
        // An empty group is stored as NULL, which also replaces the group left by a procedure
        // chosen earlier.
        poe("GRUPOSUS", p->grupoSus.isEmpty() ? QVariant() : QVariant(p->grupoSus));
        poe("CODIGOAMB", p->codigoAMB);
    } else if (nome == QLatin1String("MATERIAL")) {
        int material = 0;
        if (escolheMaterial) {
            material = escolheMaterial();
        } else {
            TConsulta* c = Consulta();
            if (c->ShowMatColeta() == TConsulta::Escolheu) material = c->inteiro(QStringLiteral("MatColeta"));
        }
        if (material > 0) poe("MATERIAL", material);
    } else if (nome == QLatin1String("MNM")) {
        // The mnemonics offered depend on the procedure of the line, so its code is handed to the
        // search.
        const QString codigo = regra::tx(Exames2, "CODIGOAMB");
        QString mnm;
        if (escolheMnemonico) {
            mnm = escolheMnemonico(codigo);
        } else {
            TConsulta* c = Consulta();
            c->x_CodigoAMB = codigo;
            if (c->ShowMNM2() == TConsulta::Escolheu) mnm = c->texto(QStringLiteral("mnm"));
        }
        if (!mnm.trimmed().isEmpty()) poe("MNM", mnm.trimmed());
    }
}

// Sorts the items by the clicked column. A second click on the same one turns the direction round,
// and another column starts ascending: QTD, QTD, MNM gives ascending, descending, ascending if
// another column was sorted before.
void TCad_NotaExame::DBGrid3TitleClick(int coluna)
{
    db::Field* f = m_ui->DBGrid3->dataModel()->columnField(coluna);
    // Not while an item is being edited, because sorting closes and reopens the dataset and the
    // line would be lost.
    if (!f || notaExameEditando(Exames2)) return;
    const QString campo = f->fieldName().toUpper();
    if (campo == m_ordemItens) m_ordemDesc = !m_ordemDesc;
    else {
        m_ordemItens = campo;
        m_ordemDesc = false;
    }
    reabreItens();
    m_ui->DBGrid3->horizontalHeader()->setSortIndicatorShown(true);
    // The arrow is set by hand from the order in use, since the sorting is done by the database
    // and not by the grid.
    m_ui->DBGrid3->horizontalHeader()->setSortIndicator(coluna, m_ordemDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
}
