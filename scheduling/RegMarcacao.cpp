/*
 * Runs the appointment book: professional and day select the rows of one shared data set, which
 * the grid and the detail panel both show and edit. A choice passes through w_MedicosExit or
 * w_DataClick, which reload the rows when the pair differs from ultimoMedico and ultimoDia. Edits
 * start in poeEmEdicao and are saved by ActGravar with its checks. Moving, clearing and blocking
 * go through opmarc on the stored row, together with what the screen showed, and recarregaEm then
 * reads the day again. Handlers run guarded, and db::abort() ends an action.
 */
#include "scheduling/RegMarcacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QIntValidator>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <exception>
#include <optional>
#include <utility>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAgenda.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaProc.h"
#include "patients/Cad_Pacientes.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/FlowLayout.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/ControleSessoes.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/OperacoesMarcacao.h"
#include "ui_RegMarcacao.h"

// The professional and day whose rows are loaded. Handlers compare the current choice with this
// pair to decide on a reload. Being static, the pair outlasts the window, so a book opened later
// in the same run still knows the last professional.
QDate TRegMarcacao::ultimoDia;
int TRegMarcacao::ultimoMedico = 0;

namespace {

// A QPointer turns null by itself when the window is destroyed, so RegMarcacao() then answers null
// and not a dangling address.
QPointer<TRegMarcacao> regMarcacaoInstancia;


// Answers the first column of the first row. No row gives an invalid QVariant, while a row holding
// NULL gives whatever the field reports. ConfereProfissionalNaCasa depends on the invalid value to
// tell whether a row exists.
QVariant regMarcacaoLe(const QString& sql, const QVector<QPair<QString, QVariant>>& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (const auto& p : params) q.setParam(p.first, p.second);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// Without a user ini file the answer is an empty text, the same as for a missing key.
QString regMarcacaoIni(const char* secao, const char* chave)
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QLatin1String(secao), QLatin1String(chave)).trimmed() : QString();
}

// True while the row is being changed or inserted. Handlers that reload the day test this first,
// because a reload closes the data set under the edit.
bool regMarcacaoEditando(const db::DataSet* ds)
{
    return ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// Empty when the company record is not open or has no row. The comparisons in leParametros then
// fail, and the columns and fields that depend on the kind stay as they are or are hidden.
QString regMarcacaoTipoEmpresa()
{
    db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    if (!e || !e->active() || e->isEmpty()) return QString();
    return e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString().trimmed();
}

}  // namespace

TRegMarcacao* RegMarcacao() { return regMarcacaoInstancia; }

// The order matters: widgets are built first, then the event filter is put on the bound edits,
// then leParametros sets what is visible, and estadoMudou gives the buttons their first state.
TRegMarcacao::TRegMarcacao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TRegMarcacao>())
{
    m_ui->setupUi(this);
    regMarcacaoInstancia = this;
    // These members are short names for widgets owned by the generated form. They must not be
    // deleted here.
    w_Codigo = m_ui->w_Codigo;
    w_Medicos = m_ui->w_Medicos;
    Edit1 = m_ui->Edit1;
    DBText2 = m_ui->DBText2;
    GroupBox01 = m_ui->GroupBox01;
    w_Data = m_ui->w_Data;
    w_dias = m_ui->w_dias;
    w_D1 = m_ui->w_D1;
    w_D2 = m_ui->w_D2;
    w_Qtde = m_ui->w_Qtde;
    w_horario = m_ui->w_horario;
    GroupUnidade = m_ui->GroupUnidade;
    w_CodUnidade = m_ui->w_CodUnidade;
    w_Unidade = m_ui->w_Unidade;
    CheckBoxUnidade = m_ui->CheckBoxUnidade;
    GroupProcedimento = m_ui->GroupProcedimento;
    DBLookupComboBoxProc = m_ui->DBLookupComboBoxProc;
    CheckBoxProc = m_ui->CheckBoxProc;
    PanelTopo = m_ui->PanelTopo;
    DBGrid1 = m_ui->DBGrid1;
    PageControl1 = m_ui->PageControl1;
    BotaoNovo = m_ui->BotaoNovo;
    PanelMarcar = m_ui->PanelMarcar;
    PanelRemarcar = m_ui->PanelRemarcar;
    PanelTransferir = m_ui->PanelTransferir;
    Automatico = m_ui->Automatico;
    pnMarcacao = m_ui->pnMarcacao;
    PacienteMarcado = m_ui->PacienteMarcado;
    r_CodigoPac = m_ui->r_CodigoPac;
    r_Nome = m_ui->r_Nome;
    r_Telefone = m_ui->r_Telefone;
    DBEdit1 = m_ui->DBEdit1;
    r_CodConv = m_ui->r_CodConv;
    r_CodigoProc = m_ui->r_CodigoProc;
    w_grupoSUS = m_ui->w_grupoSUS;
    r_Obs = m_ui->r_Obs;
    w_Post = m_ui->w_Post;
    w_Cancel = m_ui->w_Cancel;
    SpeedButton5 = m_ui->SpeedButton5;
    dbrgEstado = m_ui->dbrgEstado;
    pnMarcacao->hide();
    // Blocking and unblocking: the top bar's buttons, before the refresh box.
    {
        // Each button is inserted at the current position of the refresh box and pushes it to the
        // right, so the buttons stand in the order in which they are created.
        const auto botao = [this](const char* nome, const QString& texto) {
            auto* b = new QPushButton(texto, this);
            b->setObjectName(QLatin1String(nome));
            m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), b);
            return b;
        };
        SpeedButton9 = botao("SpeedButton9", QStringLiteral("Bloquear Horário"));
        SpeedButton10 = botao("SpeedButton10", QStringLiteral("Desbloquear Horário"));
        SpeedButton19 = botao("SpeedButton19", QStringLiteral("Bloquear Toda agenda"));
        SpeedButton20 = botao("SpeedButton20", QStringLiteral("Desbloquear Toda agenda"));
        ColorGrid1 = new QToolButton(this);
        ColorGrid1->setObjectName(QStringLiteral("ColorGrid1"));
        ColorGrid1->setText(QStringLiteral("Cor"));
        ColorGrid1->setToolTip(QStringLiteral("Marca a linha com uma cor"));
        ColorGrid1->setPopupMode(QToolButton::InstantPopup);
        auto* cores = new QMenu(ColorGrid1);
        const std::pair<const char*, QColor> lista[] = {
            {"Amarelo", QColor(255, 255, 0)}, {"Verde", QColor(0, 255, 0)},     {"Azul claro", QColor(166, 202, 240)},
            {"Rosa", QColor(255, 192, 203)},  {"Laranja", QColor(255, 165, 0)}, {"Lilás", QColor(200, 162, 200)},
        };
        // The colour is copied into c for the lambda. Each menu entry then keeps its own value
        // after the loop has moved on.
        for (const auto& [nome, cor] : lista) {
            QPixmap amostra(16, 16);
            amostra.fill(cor);
            const QColor c = cor;
            connect(cores->addAction(QIcon(amostra), QString::fromUtf8(nome)), &QAction::triggered, this,
                    ui::guarded([this, c] { MarcaCorClick(c); }));
        }
        cores->addSeparator();
        // An invalid QColor stands for "no colour". MarcaCorClick turns it into 0.
        connect(cores->addAction(QStringLiteral("Sem cor")), &QAction::triggered, this, ui::guarded([this] { MarcaCorClick(QColor()); }));
        ColorGrid1->setMenu(cores);
        m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), ColorGrid1);
    }
    // The requesting physician: shown by the set-ups that ask for it.
    m_ui->DBMedicoSol->hide();
    m_ui->DBMedicoSolx->hide();
    m_ui->RotuloSolicitante->hide();
    // This edit stays hidden. It carries, as text, the code of the patient waiting to be booked,
    // from PanelMarcarClick to the double click on the slot.
    edBuscaPac = new QLineEdit(this);
    edBuscaPac->setObjectName(QStringLiteral("edBuscaPac"));
    edBuscaPac->hide();

    TSGBD* s = SGBD();
    // The data set belongs to DadosAgenda and is null when that module is not there, hence the
    // tests for null in the handlers.
    Marcacao = DadosAgenda() ? DadosAgenda()->Marcacao : nullptr;
    // A booking left for another row (the grid, the navigation) is saved
    // as "Gravar" saves it, with its checks: one it refuses stays unsaved.
    if (Marcacao) m_gravaAnterior = Marcacao->saveRow.replace([this](db::DataSet&) { ActGravar(); });
    // The previous save handler was kept in m_gravaAnterior above, and the destructor puts it
    // back, because the data set is shared and must not call into a window that is gone.
    DataSource = new db::DataSource(Marcacao, this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    montaOrcamento();
    montaPainel();

    PesquisaMed = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    PesquisaMed->setObjectName(QStringLiteral("PesquisaMed"));
    montaListaMedicos();
    QtdeMarcada = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    QtdeMarcada->setObjectName(QStringLiteral("QtdeMarcada"));
    // The second line of the statement is empty on purpose. atualizaQtde writes the unit and
    // procedure conditions there with setSqlLine(1, ...), so the text must keep these two lines.
    QtdeMarcada->setSql(QStringList{
        QStringLiteral("select cast(count(*) as integer) AS QTDE from marcacao where data = :data and a_medicos = :a_medicos "
                       "and (CONVENIO is not null)"),
        QString()});
    UnidadeNegocio = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    UnidadeNegocio->setSql(QStringLiteral("select CODIGO, NOME from UNIDADENEGOCIO order by NOME"));
    ProcMarcacao = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    // Lists the procedures booked from today on, one row for each code and group, as choices for
    // the procedure filter. The name is taken from the first catalogue entry with that code.
    ProcMarcacao->setSql(QStringLiteral(
        "SELECT M.CODIGOAMB, M.GRUPOSUS, (SELECT FIRST 1 S.A_NOME FROM SERVICOS S WHERE S.A_CODAMB = M.CODIGOAMB) AS NOME "
        "FROM MARCACAO M WHERE M.DATA >= CURRENT_DATE AND M.CODIGOAMB IS NOT NULL GROUP BY M.CODIGOAMB, M.GRUPOSUS"));

    // ---- the detail panel on the current slot
    const auto liga = [this](ui::DBEdit* e, const char* campo) {
        e->setDataSource(DataSource);
        e->setDataField(QLatin1String(campo));
    };
    liga(r_CodigoPac, "CODIGOPAC");
    liga(r_Nome, "PACIENTE");
    liga(r_Telefone, "TELEFONE");
    liga(DBEdit1, "TELEFONEAUX");
    liga(r_CodConv, "CONVENIO");
    liga(m_ui->r_NomeConvenio, "A_NOME");
    liga(r_CodigoProc, "CODIGOAMB");
    liga(m_ui->r_NomeCP, "A_NOME1");
    liga(w_grupoSUS, "GRUPOSUS");
    liga(m_ui->DBEdit3, "QUEIXA");
    // The times of the visit are written by the state actions; here they show.
    for (auto [e, c] : {std::pair{m_ui->r_hora3, "CHEGOUEM"}, std::pair{m_ui->r_Chegada, "ENTROUEM"}, std::pair{m_ui->r_Saida, "HORA2"},
                        std::pair{m_ui->DBEdit2, "FATURADOEM"}}) {
        // Besides being bound, these fields are read-only, so that typing cannot change a time
        // that the state actions write.
        liga(e, c);
        e->setReadOnly(true);
    }
    liga(m_ui->DBMedicoSol, "SOLCREMEB");
    m_ui->r_NomeConvenio->setReadOnly(true);
    m_ui->r_NomeCP->setReadOnly(true);
    for (ui::DBEdit* e : {r_Telefone, DBEdit1}) e->setEditMaskFor(core::MascaraTelefone);
    r_CodigoProc->setEditMask(QStringLiteral("99\\.99\\.999\\-9;0;_"));
    for (const char* o : regMarcacaoPainelObservacoes) r_Obs->addItem(QString::fromUtf8(o));
    // Adding the first item to an empty combo box selects it. Index -1 takes that back, so no
    // ready-made remark appears before a row is shown.
    r_Obs->setCurrentIndex(-1);
    w_grupoSUS->hide();

    // Each line holds a button, its field, the text written when it is on and the text written
    // when it is off. Extra and priority share the field EXTRA with "1" and "2", so setting one
    // replaces the other. The radio buttons have no off text, because switching one off is the
    // result of choosing the other.
    m_marcas = {{m_ui->cbExtra, "EXTRA", "1", "0"},       {m_ui->cbPrioridade, "EXTRA", "2", "0"},
                 {m_ui->cbDestaque, "DESTAQUE", "S", "N"},  {m_ui->cbSMS, "SMS", "S", "N"},
                 {m_ui->cbZap, "ZAP", "S", "N"},            {m_ui->cbRevisao, "REVISAO", "S", "N"},
                 {m_ui->cbPresencial, "PRESENCIAL", "S", "N"}, {m_ui->cbConfirmado, "CONFIRMADO", "S", "N"},
                 {m_ui->rbPessoal, "TIPO", "P", nullptr},   {m_ui->rbTelefone, "TIPO", "T", nullptr}};
    for (const MarcaLinha& m : m_marcas) {
        // clicked comes from the user's action and not from setChecked, so mostraLinha can set the
        // buttons without writing to the row. If the write is refused, mostraLinha puts the button
        // back to what the row holds.
        connect(m.botao, &QAbstractButton::clicked, this, [this, m](bool marcado) {
            const bool ok = ui::runGuarded([&] {
                if (!marcado && !m.desligado) return;
                escreveCampo(m.campo, QLatin1String(marcado ? m.ligado : m.desligado));
            });
            if (!ok) mostraLinha();
        });
    }
    m_ui->cbPrioridade->hide();

    Estados = new QButtonGroup(this);
    auto* grade = static_cast<QGridLayout*>(dbrgEstado->layout());
    // The button's id is the state number, and the buttons fill three rows of five: state 7 stands
    // in row 1, column 2, counted from 0. showChoiceById later finds the button by this id.
    for (int i = 0; i < 15; ++i) {
        auto* b = new QRadioButton(TGradeMarcacao::legendaStatus(i), dbrgEstado);
        b->setObjectName(QStringLiteral("Estado%1").arg(i));
        Estados->addButton(b, i);
        grade->addWidget(b, i / 5, i % 5);
    }

    DBGrid1->setDataSource(DataSource);
    DBGrid1->setEditable(true);
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    DBGrid1->onLookup = [this](db::Field* f, int tecla, const QString& primeira) {
        // F1 opens the search empty, while a typed letter is passed on as its first text. Code and
        // name both lead to the patient search, here with the option of including a new patient.
        if (!f) return;
        const QString c = f->fieldName();
        const QString letra = tecla == Qt::Key_F1 ? QString() : primeira;
        if (c == QLatin1String("CODIGOPAC") || c == QLatin1String("PACIENTE")) BuscaPaciente(letra, true);
        else if (c == QLatin1String("CONVENIO")) BuscaConvenio(letra);
        else if (c == QLatin1String("CODIGOAMB")) BuscaProcedimento(letra);
    };
    for (const char* campo : {"CODIGOPAC", "PACIENTE", "CONVENIO", "CODIGOAMB"}) {
        // The column's editor settings are read, changed and written back, so whatever else was
        // set for the column is kept.
        ui::GridEditor ed = DBGrid1->fieldEditor(QLatin1String(campo));
        ed.lookup = true;
        DBGrid1->setFieldEditor(QLatin1String(campo), ed);
    }

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    OpcaoM1 = PopupMenu2->addAction(QStringLiteral("Todas as Marcações"));
    OpcaoM2 = PopupMenu2->addAction(QStringLiteral("Marcadas até as 13 horas"));
    OpcaoM3 = PopupMenu2->addAction(QStringLiteral("Marcadas após as 13 horas"));
    OpcaoM1->setObjectName(QStringLiteral("OpcaoM1"));
    OpcaoM2->setObjectName(QStringLiteral("OpcaoM2"));
    OpcaoM3->setObjectName(QStringLiteral("OpcaoM3"));
    // The three entries can be ticked but form no exclusive group. escolheTurno and FormActivate
    // keep a single one ticked, so a new place that changes m_turno has to do the same.
    for (QAction* a : {OpcaoM1, OpcaoM2, OpcaoM3}) a->setCheckable(true);
    OpcaoM1->setChecked(true);
    PopupMenu2->addSeparator();
    IncluirFicha = PopupMenu2->addAction(QStringLiteral("&Incluir Ficha de Paciente"));
    IncluirFicha->setObjectName(QStringLiteral("IncluirFichaPaciente"));
    AlterarFicha = PopupMenu2->addAction(QStringLiteral("&Alterar Ficha do Paciente"));
    AlterarFicha->setObjectName(QStringLiteral("AlterarFichaPaciente"));
    IrCadastro = PopupMenu2->addAction(QStringLiteral("Ir para o cadastro do Paciente"));
    IrCadastro->setObjectName(QStringLiteral("IrCadastroPaciente"));
    connect(IncluirFicha, &QAction::triggered, this, ui::guarded([this] {
        ExigeDireito(this, "INCLUIR");
        // A slot still being inserted is saved before the patient register opens. If the save is
        // refused, the register does not open.
        if (Marcacao && Marcacao->state() == db::State::Insert) ActGravar();
        SpeedButton5Click();
    }));
    connect(AlterarFicha, &QAction::triggered, this, ui::guarded([this] { AlterarFichaClick(); }));
    PopupMenu2->addSeparator();
    LimparDados = PopupMenu2->addAction(QStringLiteral("&Limpar Dados da Marcação"));
    LimparDados->setObjectName(QStringLiteral("LimparDados"));
    QAction* desbloqueiaUnico = PopupMenu2->addAction(QStringLiteral("Desbloquear unico horário"));
    desbloqueiaUnico->setObjectName(QStringLiteral("DesbloquearUnico"));
    connect(LimparDados, &QAction::triggered, this, ui::guarded([this] { LimparDadosClick(); }));
    PopupEstado = new QMenu(this);
    PopupEstado->setObjectName(QStringLiteral("PopupEstado"));
    {
        // The position in the list is the state number handed to PoeEstadoClick, so a name put in
        // the middle would shift the states after it. The list ends at 10, while the group of
        // buttons goes up to 14.
        const char* const estados[] = {"Não Compareceu", "Marcado", "Pronto p/ Atender", "Em atendimento", "Já atendido", "Atrasado",
                                       "Retorno",        "Preferencial", "Exame realizado", "Desistiu", "Já Chegou"};
        for (int i = 0; i < 11; ++i)
            connect(PopupEstado->addAction(QString::fromUtf8(estados[i])), &QAction::triggered, this, ui::guarded([this, i] { PoeEstadoClick(i); }));
        const QString usuario = Sessao().UsuarioEmUso;
        // The menu that sets a state directly is connected for the master user, for a user with
        // the right, or when no user is logged in. For the others the state group shows the state
        // without this menu.
        if (usuario.isEmpty() || UsuarioMestre(usuario) || DireitoPrograma(QStringLiteral("Modifica Estado Marcação"), "INCLUIR")) {
            dbrgEstado->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(dbrgEstado, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint& p) { PopupEstado->popup(dbrgEstado->mapToGlobal(p)); });
        }
    }
    MudarPaciente = PopupMenu2->addAction(QStringLiteral("Mudar de Paciente"));
    MudarPaciente->setObjectName(QStringLiteral("MudarPaciente"));
    // The company's and the user's parameter are both asked, and "N" in either one hides the
    // entry. A missing value leaves it visible.
    MudarPaciente->setVisible(LeParametro(QStringLiteral("HabilitaMudarPaciente")) != QLatin1String("N") &&
                              LeParametroUsuario(QStringLiteral("HabilitaMudarPaciente"), QString()) != QLatin1String("N"));
    connect(MudarPaciente, &QAction::triggered, this, ui::guarded([this] { MudarPacienteClick(); }));
    NaoCompareceu = PopupMenu2->addAction(QStringLiteral("&Não Compareceu"));
    EntradaSala = PopupMenu2->addAction(QStringLiteral("Marcar Entrada na Sala"));
    QMenu* outras = PopupMenu2->addMenu(QStringLiteral("Outras Opções"));
    ConfirmadoPaciente = outras->addAction(QStringLiteral("Confi&rmado pelo Paciente"));
    PacienteChegou = outras->addAction(QStringLiteral("Paciente Chegou!"));
    Dilatando = outras->addAction(QStringLiteral("Dilatando"));
    const std::pair<QAction*, opmarc::AcaoStatus> acoes[] = {{NaoCompareceu, opmarc::AcaoStatus::NaoCompareceu},
                                                             {EntradaSala, opmarc::AcaoStatus::EntradaSala},
                                                             {ConfirmadoPaciente, opmarc::AcaoStatus::Confirmado},
                                                             {PacienteChegou, opmarc::AcaoStatus::Chegou},
                                                             {Dilatando, opmarc::AcaoStatus::Dilatando}};
    for (const auto& [acao, tipo] : acoes) {
        // The action type is copied out of the loop's binding so that the lambda holds a value of
        // its own.
        const opmarc::AcaoStatus a = tipo;
        connect(acao, &QAction::triggered, this, ui::guarded([this, a] { AcaoStatusClick(a); }));
    }
    connect(desbloqueiaUnico, &QAction::triggered, this, ui::guarded([this] { DesbloquearHorarioClick(); }));
    // Clearing is offered only where it works: a booked slot not yet attended.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        // Runs each time the menu is about to open, so the entries follow the current row. A row
        // without a state is treated as state 1 for this question.
        const bool pode = Marcacao && Marcacao->active() && !Marcacao->isEmpty() &&
                          opmarc::podeLimpar(Marcacao->fieldByName(QStringLiteral("STATUS"))->isNull()
                                                 ? 1
                                                 : Marcacao->fieldByName(QStringLiteral("STATUS"))->asInteger(),
                                             Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString());
        LimparDados->setEnabled(pode);
        MudarPaciente->setEnabled(pode);
        const bool comNome = Marcacao && Marcacao->active() && !Marcacao->isEmpty() &&
                             !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty();
        // These actions concern a patient, so a free slot, whose name is blank, disables them.
        for (QAction* a : {NaoCompareceu, EntradaSala, ConfirmadoPaciente, PacienteChegou, Dilatando}) a->setEnabled(comNome);
        // The same entry confirms and cancels. Its text follows the CONFIRMADO field of the
        // current row.
        ConfirmadoPaciente->setText(comNome && Marcacao->fieldByName(QStringLiteral("CONFIRMADO"))->asString() == QLatin1String("S")
                                        ? QStringLiteral("Cancelar Confirmação do Paciente")
                                        : QStringLiteral("Confi&rmado pelo Paciente"));
        LimparDados->setToolTip(pode ? QString() : QStringLiteral("Atendimento Iniciado não é possivel Limpar dados"));
    });
    ProcuraVago = PopupMenu2->addAction(QStringLiteral("&Procurar primeiro Horário Vago"));
    ProcuraVago->setObjectName(QStringLiteral("ProcuraVago"));
    connect(ProcuraVago, &QAction::triggered, this, ui::guarded([this] { ProcuraPrimeiroVagoClick(); }));
    montaControles();
    montaPaginaLivres();
    montaPaginaExcluidas();
    montaRegistroAtendimento();
    montaPaginasBusca();
    montaPaginaBusca();
    montaImpressoes();
    montaWhats();
    montaLista();
    montaAuditoria();
    montaInformacoes();
    // At the program's opening size (1024 x 720) the book keeps within the
    // window: the top bar's buttons wrap onto a second row, the left column
    // scrolls up and down, and the appointment panel scrolls sideways.
    ui::wrapBar(m_ui->layoutTopo);
    // The pointer is null from here on. Anything that inserts into the top bar's layout, such as
    // the blocking buttons above, has to run before this line.
    m_ui->layoutTopo = nullptr;
    {
        QVBoxLayout* esquerda = m_ui->layoutEsquerda;
        // The position is noted before the column leaves the main layout, so the scroll area can
        // take the same place. The layout must also lose its parent, since Qt does not install a
        // layout on a widget while it still belongs to another one.
        const int i = m_ui->layoutPrincipal->indexOf(esquerda);
        m_ui->layoutPrincipal->removeItem(esquerda);
        esquerda->setParent(nullptr);
        auto* rolagem = new QScrollArea(this);
        rolagem->setObjectName(QStringLiteral("RolagemEsquerda"));
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* coluna = new QWidget(rolagem);
        coluna->setObjectName(QStringLiteral("ColunaEsquerda"));
        coluna->setLayout(esquerda);
        rolagem->setWidget(coluna);
        // Sideways scrolling is switched off, so the width has to hold the column's smallest size
        // plus the vertical scroll bar. Otherwise the bar would cover part of the fields when it
        // appears.
        rolagem->setMinimumWidth(coluna->minimumSizeHint().width() + rolagem->verticalScrollBar()->sizeHint().width());
        rolagem->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
        m_ui->layoutPrincipal->insertWidget(i, rolagem);
    }
    {
        auto* rolagem = new QScrollArea(m_ui->Tela1);
        rolagem->setObjectName(QStringLiteral("RolagemDetalhe"));
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        // replaceWidget() hands back the layout item of the replaced widget, and the caller has to
        // delete it. The panel itself survives and becomes the content of the scroll area on the
        // next line.
        delete m_ui->layoutTela1->replaceWidget(m_ui->PanelDetalhe, rolagem);
        rolagem->setWidget(m_ui->PanelDetalhe);
        // The height of the sideways scroll bar is added, so that the panel's last row stays
        // visible when the bar is shown.
        rolagem->setMinimumHeight(m_ui->PanelDetalhe->minimumSizeHint().height() + rolagem->horizontalScrollBar()->sizeHint().height());
        rolagem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    }
    connect(PanelTransferir, &QPushButton::clicked, this, ui::guarded([this] { PanelTransferirClick(); }));
    connect(PanelRemarcar, &QPushButton::clicked, this, ui::guarded([this] { PanelRemarcarClick(); }));
    connect(SpeedButton9, &QPushButton::clicked, this, ui::guarded([this] { BloquearHorarioClick(); }));
    connect(SpeedButton10, &QPushButton::clicked, this, ui::guarded([this] { DesbloquearHorarioClick(); }));
    connect(SpeedButton19, &QPushButton::clicked, this, ui::guarded([this] { BloquearDiaClick(); }));
    connect(SpeedButton20, &QPushButton::clicked, this, ui::guarded([this] { DesbloquearDiaClick(); }));
    connect(IrCadastro, &QAction::triggered, this, ui::guarded([this] { IrCadastroClick(); }));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    Timer1 = new QTimer(this);
    // The ticks measure a pause in typing the professional's code. Timer1Timer acts when the count
    // passes 10, so on the 11th tick, about 825 ms after the last key.
    Timer1->setInterval(75);
    TimerAtualiza = new QTimer(this);
    TimerAtualiza->setInterval(50000);

    // ---- connections
    connect(w_Medicos, &QComboBox::activated, this, ui::guarded([this] { w_MedicosExit(); }));
    // activated comes from the user's choice and not from setCurrentIndex, so filling or moving
    // the combo in code reloads nothing. The argument true lets the chosen unit narrow the list of
    // professionals.
    connect(w_Unidade, &QComboBox::activated, this, ui::guarded([this] { w_MedicosExit(true); }));
    connect(w_Data, &QCalendarWidget::clicked, this, ui::guarded([this] { w_DataClick(); }));
    connect(w_Data, &QCalendarWidget::activated, this, ui::guarded([this] { w_DataClick(); }));
    // Turning the calendar's page marks the attendance days of the month now shown. The rows stay
    // those of the selected day.
    connect(w_Data, &QCalendarWidget::currentPageChanged, this, [this](int, int) { marcaDiasDoMes(true); });
    // textEdited reports typing but not setText, so codes written by the program do not start the
    // pause count. The combo follows the typed code at once, while the day's rows wait for Timer1.
    // A code that is not in the list leaves the combo without a choice.
    connect(w_Codigo, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_contaTecla = 0;
        m_digitouCodigo = true;
        bool ok = false;
        const int c = t.trimmed().toInt(&ok);
        if (ok) poeMedicoNaCombo(c);
    });
    connect(w_Codigo, &QLineEdit::returnPressed, this, [this] {
        // Enter puts the count at 10, so the next tick passes the limit and the day loads without
        // the usual pause.
        m_contaTecla = 10;
        focusNextChild();
    });
    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { Timer1Timer(); }));
    connect(TimerAtualiza, &QTimer::timeout, this, ui::guarded([this] { AtualizaTempoTimer(); }));
    connect(Automatico, &QCheckBox::toggled, this, [this](bool on) { on ? TimerAtualiza->start() : TimerAtualiza->stop(); });
    connect(PanelTopo, &QPushButton::clicked, this, [this] { PopupMenu2->popup(mapToGlobal(QPoint(300, 100))); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(OpcaoM1, &QAction::triggered, this, ui::guarded([this] { escolheTurno(agenda::Turno::Todos); }));
    connect(OpcaoM2, &QAction::triggered, this, ui::guarded([this] { escolheTurno(agenda::Turno::Manha); }));
    connect(OpcaoM3, &QAction::triggered, this, ui::guarded([this] { escolheTurno(agenda::Turno::Tarde); }));
    connect(DBGrid1, &QAbstractItemView::clicked, this, ui::guarded([this] { DBGrid1CellClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::runGuarded([this, c] { DBGrid1TitleClick(c); }); });
    connect(DBGrid1, &TGradeMarcacao::linhaDuplaClicada, this, ui::guarded([this] { DBGrid1DblClick(); }));
    connect(PanelMarcar, &QPushButton::clicked, this, ui::guarded([this] { PanelMarcarClick(); }));
    connect(m_ui->BotaoCancelaPendente, &QPushButton::clicked, this, ui::guarded([this] { CancelaPendentes(); }));
    connect(w_Post, &QPushButton::clicked, this, ui::guarded([this] { ActGravar(); }));
    connect(w_Cancel, &QPushButton::clicked, this, ui::guarded([this] { ActCancelar(); }));
    connect(BotaoNovo, &QPushButton::clicked, this, ui::guarded([this] { BotaoNovoClick(); }));
    connect(SpeedButton5, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    connect(m_ui->SB1, &QToolButton::clicked, this, ui::guarded([this] { BuscaPaciente(QString(), false); }));
    connect(m_ui->SB3, &QToolButton::clicked, this, ui::guarded([this] { BuscaConvenio(); }));
    connect(m_ui->SB4, &QToolButton::clicked, this, ui::guarded([this] { BuscaProcedimento(); }));
    connect(r_Obs, &QComboBox::textActivated, this, [this](const QString& t) {
        ui::runGuarded([this, t] {
            // Picking the remark the row already has would put the row into editing for nothing,
            // so equal texts return here.
            if (!Marcacao || !Marcacao->active() || t == Marcacao->fieldByName(QStringLiteral("OBSERVACAO"))->asString()) return;
            escreveCampo("OBSERVACAO", t);
        });
    });
    // A remark typed (not picked) is written when the user leaves it.
    connect(r_Obs->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString t = r_Obs->currentText();
        ui::runGuarded([this, t] {
            // editingFinished also comes when the user passes through the field without typing.
            // Comparing with the stored remark keeps such a visit from starting an edit.
            if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty() ||
                t == Marcacao->fieldByName(QStringLiteral("OBSERVACAO"))->asString())
                return;
            escreveCampo("OBSERVACAO", t);
        });
    });
    connect(w_CodUnidade, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int c = w_CodUnidade->text().trimmed().toInt(&ok);
        // A known code selects its unit and an unknown one clears the choice. setCurrentIndex does
        // not emit activated, so the professionals are not filtered by this alone.
        if (ok) w_Unidade->setCurrentIndex(w_Unidade->findData(c));
    });
    // Guarded, because estadoMudou may refuse a new row with db::abort().
    connect(DataSource, &db::DataSource::stateChanged, this, ui::guarded([this] { estadoMudou(); }));
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { mostraLinha(); });
    connect(DataSource, &db::DataSource::fieldChanged, this, [this](db::Field*) { mostraLinha(); });
    // The filter reaches the bound edits that exist at this point. One created later would lack
    // the focus colour and the handling of Enter unless it installs the filter itself.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->installEventFilter(this);
    w_Codigo->installEventFilter(this);
    // Watches the focus of the whole application to notice when it enters the grid from elsewhere.
    // The window is the context of the connection, so the connection ends with it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        if (agora == DBGrid1 && antes != DBGrid1) ui::runGuarded([this] { DBGrid1Enter(); });
    });

    leParametros();
    carregaFiguras();
    const QDate hoje = QDate::currentDate();
    w_Data->setSelectedDate(hoje);
    PanelTopo->setText(agenda::tituloDia(hoje));
    QtdeMarcada->setParam(QStringLiteral("data"), hoje);
    // Professional 0 gives the count query a value for its parameter before anybody has been
    // chosen.
    QtdeMarcada->setParam(QStringLiteral("a_medicos"), 0);
    estadoMudou();
}

TRegMarcacao::~TRegMarcacao()
{
    // Undoes what the window changed in the shared data set. The timers stop first, then the
    // required flag and the save handler go back to what they were, and the grid lets go of its
    // source before the members are destroyed.
    Timer1->stop();
    TimerAtualiza->stop();
    if (m_unidadeObrigatoria && Marcacao) {
        if (db::Field* f = Marcacao->findField(QStringLiteral("UNIDADENEGOCIO"))) f->required = false;
    }
    if (Marcacao) (void)Marcacao->saveRow.replace(std::move(m_gravaAnterior));
    DBGrid1->setDataSource(nullptr);
}

// ---------------------------------------------------------------- set-up

void TRegMarcacao::leParametros()
{
    // Comparing with "S" makes an option off when its parameter is missing. The few comparisons
    // with "N" or with != "S" work the other way, so the operator matters as much as the letter.
    m_porUnidade = LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S");
    m_turnoLigado = LeParametro(QStringLiteral("ExibirMarcacaoTurno")) == QLatin1String("S");
    m_feriadoLivre = LeParametro(QStringLiteral("MarcacaoFeriado")) == QLatin1String("S");
    m_audiometria = LeParametro(QStringLiteral("MudaOpcao12Marc_Audiometria")) == QLatin1String("S");
    // State 12 has two captions, and the parameter read just above picks the one shown on its
    // button.
    Estados->button(12)->setText(TGradeMarcacao::legendaStatus(12, m_audiometria));
    DBGrid1->opcoes.negritoCobrar = LeParametro(QStringLiteral("DevoCobrarMarc")) == QLatin1String("S");
    DBGrid1->opcoes.extraVermelho = LeParametro(QStringLiteral("MudarCorExtra")) == QLatin1String("Vermelho");
    DBGrid1->opcoes.naoCompareceuAuto = LeParametro(QStringLiteral("NaoCompareceuAuto")) == QLatin1String("S");
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid()) DBGrid1->opcoes.corGrade = d->CorDBGrid;
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);

    m_ui->cbPrioridade->setVisible(LeParametro(QStringLiteral("PrioridadeExtra")) == QLatin1String("S"));
    // The two checks have opposite defaults. A telephone is demanded when the parameter is an
    // explicit "N", while an insurer is demanded unless the parameter is an explicit "S".
    // ActGravar applies both.
    m_checaTelefone = LeParametro(QStringLiteral("MarcacaoSemTel")) == QLatin1String("N");
    m_checaConvenio = LeParametro(QStringLiteral("marcacaosemconvenio")) != QLatin1String("S");
    DBGrid1->setColumnHidden(TGradeMarcacao::ColMatriculaDigitada, LeParametro(QStringLiteral("MatriculaNaMarcacao")) != QLatin1String("S"));
    DBGrid1->setColumnHidden(TGradeMarcacao::ColGuia, LeParametro(QStringLiteral("GuiaConvenioMarcacao")) != QLatin1String("S"));
    DBGrid1->setColumnHidden(TGradeMarcacao::ColConfirmacao, LeParametro(QStringLiteral("MsgConfirmacaoMarcacao")) != QLatin1String("S"));
    {
        const QString t = regMarcacaoTipoEmpresa();
        // The business unit columns appear for company kinds 1 and 3, and then just when the
        // parameter is on as well.
        if ((t == QLatin1String("1") || t == QLatin1String("3")) && LeParametro(QStringLiteral("UnidadeNegocioMarcacao")) == QLatin1String("S")) {
            DBGrid1->setColumnHidden(TGradeMarcacao::ColUnidade, false);
            DBGrid1->setColumnHidden(TGradeMarcacao::ColNomeUnidade, false);
            DBGrid1->setColumnWidth(TGradeMarcacao::ColNomeUnidade, 200);
        }
    }
    GroupUnidade->setVisible(m_porUnidade);
    GroupProcedimento->setVisible(m_porUnidade);
    if (m_porUnidade) {
        DBGrid1->setColumnHidden(TGradeMarcacao::ColUnidadeExecucao, false);
        DBGrid1->setColumnHidden(TGradeMarcacao::ColUnidadeSolicitante, false);
        carregaUnidades();
        if (Marcacao) {
            // A slot is posted with its unit while the book is open.
            Marcacao->addField(QStringLiteral("UNIDADENEGOCIO"))->required = true;
            // Remembered so that the destructor clears the required flag on the shared field only
            // if this window set it.
            m_unidadeObrigatoria = true;
        }
    }
    // The triage columns are switched by the user's ini file, not by a company parameter, so they
    // can differ from one user to another.
    const bool triagem = regMarcacaoIni("main", "triagemmarcacao") == QLatin1String("S");
    DBGrid1->setColumnHidden(TGradeMarcacao::ColTriagem, !triagem);
    DBGrid1->setColumnHidden(TGradeMarcacao::ColOrdemTriagem, !triagem);
    // A company that books without insurers loses the four insurer columns and gains the telephone
    // column in their place.
    if (LeParametro(QStringLiteral("marcacaosemconvenio")) == QLatin1String("S")) {
        for (int c : {TGradeMarcacao::ColMatricula, TGradeMarcacao::ColPlano, TGradeMarcacao::ColNomeConvenio, TGradeMarcacao::ColConvenio})
            DBGrid1->setColumnHidden(c, true);
        DBGrid1->setColumnHidden(TGradeMarcacao::ColTelefone, false);
    }
    if (LeParametro(QStringLiteral("MarcacaoTelefoneVisivel")) == QLatin1String("S")) DBGrid1->setColumnHidden(TGradeMarcacao::ColTelefone, false);
    const QString tipo = regMarcacaoTipoEmpresa();
    // This looks at the first character, unlike the unit test above, which compares the whole
    // text. BuscaProcedimento later writes the group only while this field is visible.
    w_grupoSUS->setVisible(tipo.startsWith(QLatin1Char('0')) || tipo.startsWith(QLatin1Char('3')));
    // Whether the agenda prints the telephones is the user's choice only where the company offers it.
    BoxTelefone->setVisible(LeParametro(QStringLiteral("botaomostratel")) == QLatin1String("S") && tipo != QLatin1String("4"));
}

// The installation's own pictures, when its figures folder has them. One
// that cannot be read keeps the drawn glyph: the book opens all the same.
void TRegMarcacao::carregaFiguras()
{
    for (const auto& [arquivo, botao] : {std::pair<const char*, QAbstractButton*>{"pacote1.bmp", SpeedButton22},
                                         std::pair<const char*, QAbstractButton*>{"Gravar.bmp", w_Post},
                                         std::pair<const char*, QAbstractButton*>{"Cancelar.bmp", w_Cancel}})
        PoeFiguraOpcional(botao, QLatin1String(arquivo));
    // The state pictures replace the drawn ones only as a whole set.
    QList<QPixmap> estados;
    try {
        for (int i = 0; i < 8; ++i) {
            // The files are named 0.bmp to 7.bmp after the states. The first missing file empties
            // the list and ends the loop, and an unreadable one has the same result through the
            // catch below, so eight pictures or none are passed on.
            const QString arquivo = QStringLiteral("%1.bmp").arg(i);
            if (!ExisteFigura(arquivo)) {
                estados.clear();
                break;
            }
            estados.append(FiguraMascarada(arquivo));
        }
    } catch (const std::exception& e) {
        os::logSwallowed(e.what());
        estados.clear();
    }
    TGradeMarcacao::defineFigurasStatus(estados);
}

QString TRegMarcacao::codigoMedicoDoUsuario() const
{
    // Answers the code of the professional tied to the logged-in user, as text. No record, a null
    // value and 0 all give an empty text, which callers read as "no professional of his own".
    db::DataSet* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    if (!v || !v->active() || v->isEmpty()) return QString();
    const QVariant m = v->fieldByName(QStringLiteral("MEDICO"))->value();
    return m.isNull() || m.toInt() == 0 ? QString() : QString::number(m.toInt());
}

void TRegMarcacao::montaListaMedicos()
{
    // For each weekday the list takes the columns with the endings 2, 2T, 3T and H, and after them
    // the seven morning interval columns. jornada() reads the hours from these loaded rows, so a
    // column removed here would be missing there.
    QStringList colunas{QStringLiteral("M.A_MEDICOS"), QStringLiteral("M.A_NOME"), QStringLiteral("G.A_NOMEGRUPO"),
                        QStringLiteral("M.A_CREMEB"), QStringLiteral("M.AMB"), QStringLiteral("M.ESPECIAL")};
    for (const char* d : agenda::prefixosDias) {
        const QString p = QLatin1String(d);
        colunas << QStringLiteral("M.") + p + QStringLiteral("2") << QStringLiteral("M.") + p + QStringLiteral("2T")
                << QStringLiteral("M.") + p + QStringLiteral("3T") << QStringLiteral("M.") + p + QStringLiteral("H");
    }
    for (int i = 0; i < 7; ++i) colunas << QStringLiteral("M.") + agenda::colunaIntervaloManha(i);
    PesquisaMed->setSql(QStringList{QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")),
                                    QStringLiteral("FROM MEDICOS M LEFT JOIN GRUPOMED G ON (G.A_GRUPOM = M.A_GRUPOM)"),
                                    QStringLiteral("WHERE (M.AMB='S' OR M.EME='S' OR M.LAUDO='S') and (M.AGENDA='S' AND M.ATIVO='S')"),
                                    QString(), QStringLiteral("ORDER BY M.A_NOME")});
}

void TRegMarcacao::abreListaMedicos()
{
    // The current choice is noted before the list is cleared and selected again afterwards. If
    // that professional is no longer in the list, the combo ends without a choice and
    // medicoEscolhido() answers 0.
    const int atual = medicoEscolhido();
    PesquisaMed->close();
    PesquisaMed->open();
    w_Medicos->blockSignals(true);
    w_Medicos->clear();
    const int iCod = PesquisaMed->fieldByName(QStringLiteral("A_MEDICOS"))->index();
    const int iNome = PesquisaMed->fieldByName(QStringLiteral("A_NOME"))->index();
    const int iGrupo = PesquisaMed->fieldByName(QStringLiteral("A_NOMEGRUPO"))->index();
    // Rows are read by position with valueAt, which leaves the query's current row alone. An entry
    // reads "name - group", or just the name when there is no group, and carries the code as its
    // data.
    for (int i = 0, n = PesquisaMed->recordCount(); i < n; ++i) {
        QString t = PesquisaMed->valueAt(i, iNome).toString().trimmed();
        const QString g = PesquisaMed->valueAt(i, iGrupo).toString().trimmed();
        if (!g.isEmpty()) t += QStringLiteral(" - ") + g;
        w_Medicos->addItem(t, PesquisaMed->valueAt(i, iCod).toInt());
    }
    w_Medicos->setCurrentIndex(w_Medicos->findData(atual));
    w_Medicos->blockSignals(false);
    if (atual) PesquisaMed->locate(QStringLiteral("A_MEDICOS"), {atual});
}

void TRegMarcacao::poeMedicoNaCombo(int codigo)
{
    // Combo and query move together, because other methods read the council number and the AMB
    // flag from the current row of PesquisaMed.
    w_Medicos->setCurrentIndex(w_Medicos->findData(codigo));
    if (codigo && PesquisaMed->active()) PesquisaMed->locate(QStringLiteral("A_MEDICOS"), {codigo});
}

int TRegMarcacao::medicoEscolhido() const
{
    // With nothing selected the data is invalid and the answer is 0, which callers treat as "no
    // professional".
    const QVariant v = w_Medicos->currentData();
    return v.isValid() ? v.toInt() : 0;
}

QDate TRegMarcacao::diaEscolhido() const { return w_Data->selectedDate(); }

void TRegMarcacao::posicionaMedicoCompartilhado(int codigo)
{
    // Moves the query shared with other windows to the book's professional. It is opened if needed
    // and searched when it stands on another row. Code 0 leaves it where it is.
    db::Query* q = DadosProfissionais() ? DadosProfissionais()->PesquisaMed : nullptr;
    if (!q || !codigo) return;
    if (!q->active()) q->open();
    if (q->isEmpty() || q->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger() != codigo)
        q->locate(QStringLiteral("A_MEDICOS"), {codigo});
}

void TRegMarcacao::carregaUnidades()
{
    // Both combos are emptied and filled again, so a unit or procedure chosen before goes back to
    // the first entry. The first unit entry is blank with invalid data, which the filters read as
    // no unit.
    UnidadeNegocio->close();
    UnidadeNegocio->open();
    w_Unidade->clear();
    w_Unidade->addItem(QString(), QVariant());
    for (int i = 0, n = UnidadeNegocio->recordCount(); i < n; ++i)
        w_Unidade->addItem(UnidadeNegocio->valueAt(i, 1).toString().trimmed(), UnidadeNegocio->valueAt(i, 0).toInt());
    ProcMarcacao->close();
    ProcMarcacao->open();
    DBLookupComboBoxProc->clear();
    for (int i = 0, n = ProcMarcacao->recordCount(); i < n; ++i)
        DBLookupComboBoxProc->addItem(ProcMarcacao->valueAt(i, 2).toString().trimmed() + QStringLiteral(" (") +
                                          ProcMarcacao->valueAt(i, 0).toString().trimmed() + QLatin1Char(')'),
                                      ProcMarcacao->valueAt(i, 0).toString());
}

void TRegMarcacao::FormActivate()
{
    // Runs when the window becomes active. It rebuilds the list of professionals within the user's
    // limits, takes over a patient just registered, and opens the recorded day again.
    if (LeParametro(QStringLiteral("marcacaosemplano")) == QLatin1String("S")) DBGrid1->setColumnHidden(TGradeMarcacao::ColPlano, true);
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
    PesquisaMed->close();
    // The statement below may no longer contain the parameters of the previous one, so they are
    // dropped before new ones are set.
    PesquisaMed->clearParams();
    QString selecao = QStringLiteral("WHERE (M.AMB='S' OR M.EME='S' OR M.LAUDO='S') and (M.AGENDA='S' AND M.ATIVO='S')");
    if (m_porUnidade) {
        const QString transporte = LeParametroUsuario(QStringLiteral("marcatransporte"), QString());
        if (transporte == QLatin1String("S")) selecao += QStringLiteral(" AND (M.TRANSPORTE='S')");
        if (transporte == QLatin1String("N")) selecao += QStringLiteral(" AND (M.TRANSPORTE='N')");
    }
    w_Codigo->setEnabled(true);
    w_Medicos->setEnabled(true);
    w_Codigo->setPalette(QPalette());
    // The own agenda: the logged-in user's own professional decides. A user
    // kept to his own agenda who has no professional sees none.
    const QString proprio = codigoMedicoDoUsuario();
    const QString usuario = Sessao().UsuarioEmUso;
    bool soProprio = false;
    if (!proprio.isEmpty()) {
        // An "N" on the user's own professional keeps him to his own agenda. A missing row or an
        // empty value does not restrict him.
        soProprio = regMarcacaoLe(QStringLiteral("SELECT FIRST 1 PODEVERAGENDAS FROM MEDICOS WHERE A_MEDICOS = :M"),
                                  {{QStringLiteral("M"), proprio.toInt()}})
                        .toString()
                        .trimmed() == QLatin1String("N");
    }
    // This right works as a prohibition: having it restricts the user. The master user is
    // therefore left out of the test, as is a session without a user.
    const bool restrito = !usuario.isEmpty() && !UsuarioMestre(usuario) &&
                          DireitoPrograma(QStringLiteral("Não Marca para Outro Médico"), "INCLUIR");
    if (restrito && proprio.isEmpty()) {
        // A condition that is always false gives an empty list, so the statement keeps its shape
        // and nothing has to be skipped below.
        selecao += QStringLiteral(" AND 1=0");
    } else if (soProprio || restrito) {
        selecao += QStringLiteral(" AND M.A_MEDICOS = :PROPRIO");
        PesquisaMed->setParam(QStringLiteral("PROPRIO"), proprio.toInt());
        // The code and the combo are locked for a user kept to his own agenda. AbreResultadoLivre
        // also reads this state, to keep a search result from opening another agenda.
        w_Codigo->setEnabled(false);
        w_Medicos->setEnabled(false);
        QPalette info = w_Codigo->palette();
        info.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
        w_Codigo->setPalette(info);
        w_Medicos->setPalette(info);
    }
    PesquisaMed->setSqlLine(2, selecao);
    ajustaPaginasDoUsuario(restrito || soProprio);
    ajustaControleSessoes();
    abreListaMedicos();
    if (Automatico->isChecked()) TimerAtualiza->start();
    else TimerAtualiza->stop();

    // Back from the patient register with the new patient.
    TCad_Pacientes* cad = Cad_Pacientes();
    // The new patient goes into the row when all of this holds: a registration was started from
    // the book, the current row has no patient code, and the register reports "G" in
    // AtitudeTomada.
    if (InserePaciente && cad && Marcacao && Marcacao->active() && !Marcacao->isEmpty() &&
        Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat() == 0 && cad->AtitudeTomada->text() == QLatin1String("G")) {
        // The flag is cleared before the write, so that activating the window again does not take
        // the patient a second time.
        InserePaciente = false;
        cad->w_Voltar->clear();
        const QVariant novo = DadosPacientes()->Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->value();
        escreveCampo("CODIGOPAC", novo);
        ChecaMarcacaoNoDia();
    }
    if (ExibirProcMarcacao()) {
        DBGrid1->setColumnHidden(TGradeMarcacao::ColProcedimento, false);
        DBGrid1->setColumnWidth(TGradeMarcacao::ColProcedimento, 250);
    }
    if (m_porUnidade) carregaUnidades();

    // The day of the recorded pair, with the shift of the clock.
    if (ultimoMedico && ultimoDia.isValid() && !regMarcacaoEditando(Marcacao)) {
        // With shifts in use, opening before 12:59 shows the morning and from 12:59 on the
        // afternoon. The menu ticks are set by hand to match.
        if (m_turnoLigado) {
            const bool tarde = QTime::currentTime() >= QTime(12, 59);
            m_turno = tarde ? agenda::Turno::Tarde : agenda::Turno::Manha;
            OpcaoM1->setChecked(false);
            OpcaoM2->setChecked(!tarde);
            OpcaoM3->setChecked(tarde);
        }
        // The morning list opens on its last row, and any other shift on its first.
        escreveCondicaoEAbre(m_turno == agenda::Turno::Manha);
    }
    m_contaTecla = 0;
    m_digitouCodigo = false;
    Timer1->start();
}

bool TRegMarcacao::ExibirProcMarcacao() const { return LeParametro(QStringLiteral("ExibirProcMarcacao")) == QLatin1String("S"); }

void TRegMarcacao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window can be shown many times, for instance after being minimised. FormShow is meant for
    // the first time, because it resets the day to today.
    if (m_mostrado) return;
    m_mostrado = true;
    ui::runGuarded([this] { FormShow(); });
}

void TRegMarcacao::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A row being typed is kept: Qt sizes the window also through its
    // layouts, not only when the user does.
    DBGrid1->setColumnHidden(TGradeMarcacao::ColObservacao, false);
    DBGrid1->setColumnHidden(TGradeMarcacao::ColDicom, true);
}

void TRegMarcacao::FormShow()
{
    // Sets the day to today and picks the first professional. An existing code in the field is
    // respected, and the list is opened here if no activation has done so yet.
    const QDate hoje = QDate::currentDate();
    w_Data->setSelectedDate(hoje);
    ultimoDia = hoje;
    x_procedimento = LeParametroUsuario(QStringLiteral("ProcedimentoMarcacao"), QString()).trimmed();
    const QString marcamedico = LeParametroUsuario(QStringLiteral("marcamedico"), QString()).trimmed();
    if (!PesquisaMed->active()) FormActivate();
    bool ok = false;
    const int pedido = marcamedico.toInt(&ok);
    if (w_Codigo->text().trimmed().isEmpty()) {
        const QString proprio = codigoMedicoDoUsuario();
        // The order is the professional named by the user's parameter, then the user's own, then
        // the last in the list. The first two count only if the list contains them, since it may
        // have been narrowed to the user's own agenda.
        if (ok && w_Medicos->findData(pedido) >= 0) {
            w_Codigo->setText(QString::number(pedido));
            poeMedicoNaCombo(pedido);
        } else if (!proprio.isEmpty() && w_Medicos->findData(proprio.toInt()) >= 0) {
            w_Codigo->setText(proprio);
            poeMedicoNaCombo(proprio.toInt());
        } else if (w_Medicos->count() > 0) {
            // The code field stays empty in this case. w_MedicosExit writes the code of the chosen
            // professional into it below.
            w_Medicos->setCurrentIndex(w_Medicos->count() - 1);
        }
    }
    PageControl1->setCurrentIndex(0);
    w_Codigo->setFocus();
    PanelTopo->setText(agenda::tituloDia(diaEscolhido()));
    if (!regMarcacaoEditando(Marcacao)) w_MedicosExit();
}

// ---------------------------------------------------------------- the day

agenda::FiltroDia TRegMarcacao::filtroAtual(bool comProcedimentoDoUsuario) const
{
    // Collects everything that limits the day's rows, so the loading and the counting start from
    // the same conditions.
    agenda::FiltroDia f;
    f.medico = medicoEscolhido();
    f.dia = diaEscolhido();
    // The user's procedure is split into group and code: "0301010072" gives "03" and "01010072".
    // Callers that pass false get the day without this limit.
    if (comProcedimentoDoUsuario && !x_procedimento.isEmpty()) {
        f.grupoUsuario = x_procedimento.left(2);
        f.codigoUsuario = x_procedimento.mid(2, 8);
    }
    f.porExame = LeParametro(QStringLiteral("MARCACAOPOREXAME")) == QLatin1String("S");
    f.turno = m_turno;
    f.turnoLigado = m_turnoLigado;
    f.porUnidade = m_porUnidade;
    if (m_porUnidade) {
        // A unit or procedure left in its combo counts only while its box is ticked.
        if (CheckBoxUnidade->isChecked()) f.unidade = w_Unidade->currentData();
        if (CheckBoxProc->isChecked()) f.procedimento = DBLookupComboBoxProc->currentData().toString();
    }
    return f;
}

void TRegMarcacao::escreveCondicaoEAbre(bool ultimaLinha)
{
    if (!Marcacao) return;
    const agenda::CondicaoDia c = agenda::condicaoDia(filtroAtual(true));
    // The controls are disabled while the set is closed and opened again, so grid and detail panel
    // do not follow the steps in between. They are enabled once the cursor is on its final row.
    Marcacao->disableControls();
    Marcacao->close();
    Marcacao->clearParams();
    Marcacao->setSqlLine(4, c.texto);
    for (const auto& p : c.parametros) Marcacao->setParam(p.first, p.second);
    Marcacao->open();
    if (ultimaLinha) Marcacao->last();
    Marcacao->enableControls();
    if (!DBGrid1->dataSource()) DBGrid1->setDataSource(DataSource);
}

agenda::Jornada TRegMarcacao::jornada(int codigo) const
{
    // Reads the professional's working hours for the seven weekdays from the loaded list. An
    // unknown code, code 0 or a closed list gives an empty Jornada.
    agenda::Jornada j;
    if (!PesquisaMed->active() || !codigo) return j;
    // Searches by position and answers -1 when the code is missing. The query's current row does
    // not move, which matters because other methods read that row.
    const int linha = [this, codigo] {
        const int iCod = PesquisaMed->fieldByName(QStringLiteral("A_MEDICOS"))->index();
        for (int i = 0, n = PesquisaMed->recordCount(); i < n; ++i)
            if (PesquisaMed->valueAt(i, iCod).toInt() == codigo) return i;
        return -1;
    }();
    if (linha < 0) return j;
    const auto v = [this, linha](const QString& c) { return PesquisaMed->valueAt(linha, PesquisaMed->fieldByName(c)->index()); };
    for (size_t i = 0; i < 7; ++i) {
        const QString p = QLatin1String(agenda::prefixosDias[i]);
        j.manha[i] = v(p + QStringLiteral("2")).toInt();
        j.tarde[i] = v(p + QStringLiteral("2T")).toInt();
        j.intervaloManha[i] = v(agenda::colunaIntervaloManha(static_cast<int>(i))).toInt();
        j.intervaloTarde[i] = v(p + QStringLiteral("3T")).toInt();
        // A missing start time becomes an invalid QTime and not midnight, so it can be told apart
        // from a real 00:00.
        const QVariant h = v(p + QStringLiteral("H"));
        j.inicioManha[i] = h.isNull() ? QTime() : h.toTime();
    }
    return j;
}

void TRegMarcacao::marcaDiasDoMes(bool comTarde)
{
    // Works on the month the calendar shows, which may differ from the month of the selected day,
    // and on the professional whose rows are loaded.
    const QDate mes(w_Data->yearShown(), w_Data->monthShown(), 1);
    QVector<int> dias = agenda::diasDeAtendimento(mes, jornada(ultimoMedico), comTarde);
    // The calendar is told only what changed: another month, professional or table.
    if (dias == m_diasMes && mes == m_mesMarcado) return;
    m_diasMes = std::move(dias);
    m_mesMarcado = mes;
    QTextCharFormat normal;
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    // All days of the month are written, not just the bold ones, so marks left by another
    // professional disappear. Day 1 is at index 0.
    for (int d = 1; d <= mes.daysInMonth(); ++d)
        w_Data->setDateTextFormat(QDate(mes.year(), mes.month(), d), m_diasMes[d - 1] ? negrito : normal);
}

void TRegMarcacao::w_MedicosExit(bool pelaUnidade)
{
    // Applies the choice of a professional or, with true, of a unit. It loads the rows and then
    // calls w_DataClick, which finds professional and day already recorded and so completes the
    // side panel without loading a second time.
    bool unidadeEscolhida = false;
    if (m_porUnidade && pelaUnidade && CheckBoxUnidade->isChecked() && w_Unidade->currentData().isValid() &&
        !w_Unidade->currentData().isNull()) {
        unidadeEscolhida = true;
        const QVariant unidade = w_Unidade->currentData();
        w_CodUnidade->setText(QString::number(unidade.toInt()));
        PesquisaMed->close();
        const QString proc = CheckBoxProc->isChecked() ? DBLookupComboBoxProc->currentData().toString() : QString();
        PesquisaMed->setParam(QStringLiteral("UNIDADE"), unidade);
        if (!proc.isEmpty()) {
            PesquisaMed->setSqlLine(3, QStringLiteral(" and M.a_medicos in (select distinct(a_medicos) from marcacao where "
                                                      "codigoamb = :PROC and unidadenegocio = :UNIDADE)"));
            PesquisaMed->setParam(QStringLiteral("PROC"), proc);
        } else {
            PesquisaMed->setSqlLine(3, QStringLiteral(" and M.a_medicos in (select distinct(a_medicos) from marcacao where "
                                                      "unidadenegocio = :UNIDADE)"));
        }
        abreListaMedicos();
        // A unit without professionals would leave the book with an empty combo. The condition is
        // removed again and the full list comes back after the warning.
        if (PesquisaMed->isEmpty()) {
            ui::warning(QStringLiteral("A unidade selecionada não possui médicos cadastrados!"));
            PesquisaMed->setSqlLine(3, QString());
            abreListaMedicos();
        }
        // After filtering by unit the last professional of the list is selected, so the steps
        // below have one to load.
        if (w_Medicos->count() > 0) w_Medicos->setCurrentIndex(w_Medicos->count() - 1);
    }
    const int codigo = medicoEscolhido();
    // The same professional and day are not loaded again, except after a unit was chosen, because
    // the unit also changes the rows. With code 0 nothing loads and w_DataClick tells the user.
    if ((diaEscolhido() != ultimoDia || codigo != ultimoMedico || unidadeEscolhida) && codigo != 0) {
        ultimoDia = diaEscolhido();
        ultimoMedico = codigo;
        posicionaMedicoCompartilhado(codigo);
        // The query must stand on the chosen professional before the council number is read from
        // its current row below.
        PesquisaMed->locate(QStringLiteral("A_MEDICOS"), {codigo});
        w_Codigo->setText(QString::number(codigo));
        Edit1->setText(regMarcacaoLe(QStringLiteral("SELECT especialidade.nome FROM medicos inner join especialidade on "
                                                    "(medicos.especial = especialidade.codesp) where medicos.a_medicos = :M"),
                                     {{QStringLiteral("M"), codigo}})
                           .toString()
                           .trimmed());
        DBText2->setText(PesquisaMed->fieldByName(QStringLiteral("A_CREMEB"))->asString().trimmed());
        ConfereProfissionalNaCasa(QString::number(codigo));
        // Choosing a professional leaves the cursor on the first row, while choosing a day in
        // w_DataClick goes to the last.
        escreveCondicaoEAbre(false);
        marcaDiasDoMes(false);
    }
    w_DataClick();
}

void TRegMarcacao::w_DataClick()
{
    // The automatic refresh is held while the day is being changed, so it cannot reload in
    // between. Both normal ways out start it again if its box is ticked.
    const bool automatico = Automatico->isChecked();
    TimerAtualiza->stop();
    const int codigo = medicoEscolhido();
    if (codigo == 0) {
        ui::information(QStringLiteral("Para prosseguir a marcação é necessário\rprimeiro selecionar um Profissional"));
        w_Medicos->setFocus();
        if (automatico) TimerAtualiza->start();
        return;
    }
    const QDate dia = diaEscolhido();
    PanelTopo->setText(agenda::tituloDia(dia));
    // The grid may have been hidden by a holiday or by an unknown code. It is shown again here,
    // and feriadoBloqueia at the end may hide it once more.
    DBGrid1->show();
    // Skips the reload when the rows on screen already belong to this pair. The test for an open
    // set covers the first use, when nothing has been loaded yet.
    if (dia != ultimoDia || codigo != ultimoMedico || !Marcacao->active()) {
        ultimoDia = dia;
        ultimoMedico = codigo;
        posicionaMedicoCompartilhado(codigo);
        escreveCondicaoEAbre(true);
        marcaDiasDoMes(true);
        db::DataSet* medicos = DadosProfissionais() ? DadosProfissionais()->Medicos : nullptr;
        if (medicos && (!medicos->active() || medicos->isEmpty() ||
                        medicos->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger() != codigo)) {
            medicos->close();
            medicos->setSqlLine(1, QStringLiteral("WHERE A_MEDICOS = :AG_MEDICO"));
            medicos->setParam(QStringLiteral("AG_MEDICO"), codigo);
            medicos->open();
        }
    }
    // The professional's panel follows the day shown, also right after the
    // professional was chosen (the rows of that choice are already loaded).
    const agenda::Jornada j = jornada(codigo);
    w_dias->setText(agenda::diasDaSemana(j));
    const agenda::PainelDia p = agenda::painelDia(dia, j);
    w_D2->setText(QString::number(p.maximo));
    w_D1->setText(QString::number(p.intervalo));
    w_horario->setText(p.inicio);
    // The check costs a query and depends on the professional alone, so it is skipped when the
    // last one checked is the same.
    if (codigo != m_naCasaMedico) ConfereProfissionalNaCasa(QString::number(codigo));
    atualizaQtde();
    if (ControleSessoes) ControleSessoes->mostraDia(dia);
    if (automatico) TimerAtualiza->start();
    // This comes last, because it may hide the grid that was shown above and give a message that
    // waits for the user.
    feriadoBloqueia();
}

void TRegMarcacao::atualizaQtde()
{
    // Rows loaded for the whole day are counted where they are.
    const agenda::FiltroDia f = filtroAtual(true);
    // The rows on screen can be counted when they are the whole day: no shift, user procedure,
    // exam or unit limit, no edit in progress, and the loaded pair equal to the chosen one.
    const bool diaInteiro = f.turno == agenda::Turno::Todos && f.grupoUsuario.isEmpty() && f.codigoUsuario.isEmpty() && !f.porExame &&
                            !f.porUnidade && Marcacao && Marcacao->active() && !regMarcacaoEditando(Marcacao) &&
                            ultimoMedico == f.medico && ultimoDia == f.dia;
    if (diaInteiro) {
        const int iConv = Marcacao->fieldByName(QStringLiteral("CONVENIO"))->index();
        // A slot counts as booked when it has an insurer, the same rule as in the query below. Of
        // 20 slots with 12 insurers the field shows 12.
        int n = 0;
        for (int i = 0, total = Marcacao->recordCount(); i < total; ++i)
            if (!Marcacao->valueAt(i, iConv).isNull()) ++n;
        w_Qtde->setText(QString::number(n));
        return;
    }
    QtdeMarcada->close();
    QString extra;
    // Unit and procedure are bound only when their condition is in the text. The parameters are
    // therefore cleared each time, and day and professional are set again after that.
    QtdeMarcada->clearParams();
    if (m_porUnidade && CheckBoxUnidade->isChecked() && w_Unidade->currentData().isValid() && !w_Unidade->currentData().isNull()) {
        extra += QStringLiteral(" and unidadenegocio = :unidade");
        QtdeMarcada->setParam(QStringLiteral("unidade"), w_Unidade->currentData());
    }
    if (m_porUnidade && CheckBoxProc->isChecked() && !DBLookupComboBoxProc->currentData().toString().isEmpty()) {
        extra += QStringLiteral(" and codigoamb = :proc");
        QtdeMarcada->setParam(QStringLiteral("proc"), DBLookupComboBoxProc->currentData().toString());
    }
    // Replaces the second line of the count statement. An empty text removes the conditions of the
    // previous count.
    QtdeMarcada->setSqlLine(1, extra);
    QtdeMarcada->setParam(QStringLiteral("data"), diaEscolhido());
    QtdeMarcada->setParam(QStringLiteral("a_medicos"), medicoEscolhido());
    QtdeMarcada->open();
    w_Qtde->setText(QString::number(QtdeMarcada->field(0)->asInteger()));
}

bool TRegMarcacao::feriadoBloqueia()
{
    // The month's holidays are read when another month is shown.
    const QDate dia = diaEscolhido();
    const QDate mes(dia.year(), dia.month(), 1);
    // A month without holidays is remembered too, because m_mesFeriados is set even when the query
    // finds nothing. Moving between days of one month costs no further query.
    if (mes != m_mesFeriados) {
        m_feriados.clear();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_DATA, A_NOME, MENSAGEM FROM FERIADO WHERE A_DATA BETWEEN :DE AND :ATE"));
        q.setParam(QStringLiteral("DE"), mes);
        // The first day of the next month minus one day gives the last day of this month, whatever
        // its length.
        q.setParam(QStringLiteral("ATE"), mes.addMonths(1).addDays(-1));
        q.open();
        for (; !q.eof(); q.next())
            m_feriados.insert(q.field(0)->asDateTime().date(), {q.field(1)->asString().trimmed(), q.field(2)->asString().trimmed()});
        m_mesFeriados = mes;
    }
    const auto feriado = m_feriados.constFind(dia);
    if (feriado == m_feriados.constEnd()) return false;
    // The holiday concerns professionals marked "S" in AMB. For the others the day opens without a
    // message.
    if (PesquisaMed->fieldByName(QStringLiteral("AMB"))->asString().trimmed() != QLatin1String("S")) return false;
    ui::information(QStringLiteral("ATENÇÃO\rFeriado:") + feriado->first + QLatin1Char('\r') + feriado->second);
    DBGrid1->setFocus();
    // Where the company books on holidays, the message is shown and the grid stays. Otherwise the
    // grid is hidden, and this is the case that answers true.
    if (m_feriadoLivre) return false;
    DBGrid1->hide();
    return true;
}

void TRegMarcacao::DBGrid1Enter()
{
    // Covers the user who changes the professional or the day and goes straight into the grid. The
    // rows are brought in line with the choice before he works on them.
    const int codigo = medicoEscolhido();
    if (codigo < 1) {
        ui::information(QStringLiteral("É necessário selecionar um Profissional"));
        w_Codigo->setFocus();
        return;
    }
    if (diaEscolhido() != ultimoDia || codigo != ultimoMedico) {
        ultimoDia = diaEscolhido();
        ultimoMedico = codigo;
        posicionaMedicoCompartilhado(codigo);
        escreveCondicaoEAbre(false);
    }
}

void TRegMarcacao::ConfereProfissionalNaCasa(const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return;
    const QVariant usuario = regMarcacaoLe(
        QStringLiteral("Select Codigo from USUARIOS Usuarios Where Usuarios.MEDICO = :M and Usuarios.DATASAIDA is null"),
        {{QStringLiteral("M"), codigo.toInt()}});
    // A row means that a user tied to this professional has no leaving date. regMarcacaoLe answers
    // an invalid value when there is none, so validity is tested here and not the code itself.
    const bool naCasa = usuario.isValid();
    m_naCasaMedico = codigo.toInt();
    GroupBox01->setTitle(naCasa ? QStringLiteral(" Profissional ( Na Casa )") : QStringLiteral(" Profissional "));
    const QColor cor = naCasa ? QColor(0, 128, 0) : QColor(0, 0, 128);
    // The header format is read, changed and set back, so its other settings survive. Green marks
    // a professional in the house and dark blue one who is not.
    QTextCharFormat titulo = w_Data->headerTextFormat();
    titulo.setBackground(cor);
    titulo.setForeground(Qt::white);
    w_Data->setHeaderTextFormat(titulo);
    w_Data->setProperty("TitleBackColor", cor);
}

void TRegMarcacao::escolheTurno(agenda::Turno t)
{
    m_turno = t;
    OpcaoM1->setChecked(t == agenda::Turno::Todos);
    OpcaoM2->setChecked(t == agenda::Turno::Manha);
    OpcaoM3->setChecked(t == agenda::Turno::Tarde);
    // During an edit, or with no professional chosen, the shift is just recorded and takes effect
    // with the next load. Reloading here would close the set under the edit.
    if (medicoEscolhido() == 0 || regMarcacaoEditando(Marcacao)) return;
    escreveCondicaoEAbre(false);
    atualizaQtde();
}

void TRegMarcacao::Timer1Timer()
{
    // Counts ticks since the last key. The day loads when the count passes 10 and the code was
    // typed or picked, so codes written by the program do not cause a load.
    ++m_contaTecla;
    if (m_contaTecla <= 10 || !m_digitouCodigo || w_Codigo->text().trimmed().isEmpty()) return;
    m_contaTecla = 0;
    // The timer rests while the day loads, since messages shown meanwhile would let further ticks
    // in.
    Timer1->stop();
    if (!PesquisaMed->active()) abreListaMedicos();
    bool ok = false;
    const int codigo = w_Codigo->text().trimmed().toInt(&ok);
    if (ok && w_Medicos->findData(codigo) >= 0) {
        DBGrid1->show();
        poeMedicoNaCombo(codigo);
        DBText2->show();
        w_MedicosExit();
    } else {
        // An unknown code hides the grid, the speciality and the council number, so the rows of
        // the previous professional are not taken for those of the typed code.
        DBGrid1->hide();
        Edit1->clear();
        DBText2->hide();
    }
    m_digitouCodigo = false;
    Timer1->start();
}

// ---------------------------------------------------------------- the grid

void TRegMarcacao::estadoMudou()
{
    // Save and cancel are available during an edit and "new" outside one. When a row is being
    // inserted, the method also gives it its professional and day.
    const bool navegando = !regMarcacaoEditando(Marcacao);
    w_Post->setEnabled(!navegando);
    w_Cancel->setEnabled(!navegando);
    BotaoNovo->setEnabled(navegando);
    if (!Marcacao || Marcacao->state() != db::State::Insert) return;
    // A new slot: the professional and the day of the book.
    const QDate dia = diaEscolhido();
    // A day before this limit counts as not chosen. The insertion is undone before the message,
    // and db::abort() then stops the action that started it, so BotaoNovoClick does not go on to
    // write the time.
    if (dia < QDate(2002, 12, 31)) {
        Marcacao->cancel();
        ui::information(QStringLiteral("Escolha primeiro uma data"));
        db::abort();
    }
    bool ok = false;
    // The professional comes from the code field. If that is not a number the field stays empty
    // here, and ActGravar tries again before it posts.
    const int medico = w_Codigo->text().trimmed().toInt(&ok);
    if (ok) Marcacao->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(medico);
    Marcacao->fieldByName(QStringLiteral("DATA"))->setValue(dia);
}

void TRegMarcacao::mostraLinha()
{
    // Brings the controls that are not bound to a field in line with the current row. It runs on
    // every change of row or field, so it must not write to the row itself.
    atualizaBotoesBloqueio();
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) {
        r_Obs->setCurrentIndex(-1);
        ui::showChoice(Estados, nullptr);
        return;
    }
    // While the user is typing a remark its text is left alone, since a change in another field
    // would otherwise overwrite it.
    if (!r_Obs->hasFocus()) r_Obs->setCurrentText(Marcacao->fieldByName(QStringLiteral("OBSERVACAO"))->asString());
    for (const MarcaLinha& m : m_marcas) {
        const QString v = Marcacao->fieldByName(QLatin1String(m.campo))->asString().trimmed();
        // Signals are blocked while the box is set, so that showing a row cannot look like a
        // change made by the user.
        const QSignalBlocker b(m.botao);
        m.botao->setChecked(v == QLatin1String(m.ligado));
    }
    // A row without a state (or with one the group does not hold) shows
    // none, not "Não Compareceu" (state 0) or the previous row's.
    ui::showChoiceById(Estados, Marcacao->fieldByName(QStringLiteral("STATUS"))->value());
}

void TRegMarcacao::DBGrid1CellClick()
{
    limpaRetornoPaciente();
    if (Marcacao && Marcacao->active() && !Marcacao->isEmpty()) {
        const QVariant st = Marcacao->fieldByName(QStringLiteral("STATUS"))->value();
        // A missing state is passed as -1, which keeps it apart from state 0. The last hint is
        // handed over as well and replaced by the answer.
        m_ultimaDica = TGradeMarcacao::dicaStatus(st.isNull() ? -1 : st.toInt(), m_ultimaDica);
        DBGrid1->setToolTip(m_ultimaDica);
    }
    posicionaMedicoCompartilhado(medicoEscolhido());
}

void TRegMarcacao::DBGrid1TitleClick(int coluna) { DBGrid1->ordenaPorColuna(coluna); }

void TRegMarcacao::PanelMarcarClick()
{
    // The button is a switch: a second click leaves booking mode. The waiting patient's code stays
    // in edBuscaPac and is used when the mode is switched on again.
    if (m_marcar) {
        m_marcar = false;
        PanelMarcar->setPalette(QPalette());
        pnMarcacao->hide();
        return;
    }
    ExigeDireito(this, "ALTERAR");
    // No patient waiting: the patient list chooses the one to book.
    if (edBuscaPac->text().trimmed().isEmpty()) {
        bool incluir = false;
        QString soNome;
        const double codigo = escolhePaciente ? escolhePaciente(QString(), false, &incluir, &soNome)
                                              : pacienteNaLista(QString(), false, &incluir, &soNome);
        // Closing the list without a choice ends here, before CancelaPendentes, so a move or copy
        // already started stays pending.
        if (codigo <= 0) return;
        // The code arrives as a double and goes through an integer, because
        // QString::number(1234567.0) would give "1.23457e+06".
        edBuscaPac->setText(QString::number(static_cast<qlonglong>(codigo)));
    }
    // This must come before m_marcar is set, since it clears that flag too. It makes booking,
    // moving and copying exclude each other.
    CancelaPendentes();
    m_marcar = true;
    QPalette vermelho = PanelMarcar->palette();
    vermelho.setColor(QPalette::Button, Qt::red);
    vermelho.setColor(QPalette::ButtonText, Qt::white);
    PanelMarcar->setPalette(vermelho);
    PageControl1->setCurrentIndex(0);
    MostraMarcacaoPendente();
}

void TRegMarcacao::MostraMarcacaoPendente()
{
    // The name is read from the patient table by the waiting code, because the current row belongs
    // to another appointment or is free.
    pnMarcacao->show();
    const QString nome = regMarcacaoLe(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :C"),
                                       {{QStringLiteral("C"), edBuscaPac->text().trimmed().toLongLong()}})
                             .toString()
                             .trimmed();
    PacienteMarcado->setText(QStringLiteral("Marcar: ") + nome + QStringLiteral(". Clique duplo para marcar"));
}

void TRegMarcacao::CancelaPendentes()
{
    // The single way back to "nothing pending", used before an operation starts, after it ends and
    // by the cancel button. It resets flags, origin, hints and colours together, so a new pending
    // field belongs here too.
    m_marcar = false;
    m_pendente = 0;
    m_origem = 0;
    m_origemVista = {};
    for (QPushButton* b : {PanelRemarcar, PanelTransferir}) b->setToolTip(QString());
    for (QPushButton* b : {PanelMarcar, PanelRemarcar, PanelTransferir}) b->setPalette(QPalette());
    pnMarcacao->hide();
}

void TRegMarcacao::DBGrid1DblClick()
{
    // A double click carries out what was armed before: booking the waiting patient, or moving or
    // copying an appointment. With nothing armed the row is not changed.
    if (m_marcar) {
        ExigeDireito(this, "ALTERAR");
        if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return;
        if (Marcacao->state() == db::State::Browse) Marcacao->edit();
        Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(edBuscaPac->text().trimmed().toLongLong());
        Marcacao->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(x_Codamb);
        // The warning about other appointments of the day works while the row is being edited, so
        // it has to come before the post.
        ChecaMarcacaoNoDia();
        // The procedure set for one booking is used once. The next booking starts from this code
        // again unless another is set.
        x_Codamb = QStringLiteral("00010014");
        limpaRetornoPaciente();
        Marcacao->post();
        // Keeps the number of the first appointment booked. Later bookings do not replace it while
        // it is not 0.
        if (Autorizacao == 0) Autorizacao = Marcacao->fieldByName(QStringLiteral("NUMERO"))->asInteger();
        edBuscaPac->clear();
    }
    if (m_pendente != 0) completaPendente();
    CancelaPendentes();
}

// ---------------------------------------------------------------- moving, copying, clearing, blocking

int TRegMarcacao::numeroAtual() const
{
    // A result of 0 means that there is no current row. The operations below test it before they
    // go to the database.
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return 0;
    return Marcacao->fieldByName(QStringLiteral("NUMERO"))->asInteger();
}

opmarc::Exibido TRegMarcacao::exibidoAtual() const
{
    // Captures patient and state as the screen shows them. The opmarc operations compare this with
    // the stored row and refuse when another station has changed it.
    if (!numeroAtual()) return {};
    return opmarc::exibido(Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString(), Marcacao->fieldByName(QStringLiteral("STATUS"))->value());
}

void TRegMarcacao::mostraRecusa(const QString& recusa, int numero)
{
    ui::warning(recusa);
    // The day is read again when the refusal says that the row changed. Other refusals leave the
    // screen as it is, since it is still right.
    if (opmarc::mudouDesdeExibido(recusa)) recarregaEm(numero);
}

QString TRegMarcacao::motivo()
{
    // Asks for the reason through the replaceable function, or else in an input box. Cancelling
    // the box and leaving it empty both give an empty text, so this method does not itself stop
    // the operation.
    if (pedeMotivo) return pedeMotivo().trimmed();
    const std::optional<QString> r = ui::inputBox(QStringLiteral("Informe o"), QStringLiteral("Motivo"));
    return r ? r->trimmed() : QString();
}

void TRegMarcacao::recarregaEm(int numero)
{
    // The day is read again whether or not the professional and day changed:
    // the operations wrote the stored rows.
    if (Marcacao && Marcacao->active()) {
        // The rows are loaded directly, because w_DataClick would skip the load for an unchanged
        // pair. It is used when the set is closed, a case in which it does load.
        escreveCondicaoEAbre(false);
        atualizaQtde();
    } else {
        w_DataClick();
    }
    // The reload leaves the cursor on the first row, so the affected row is looked up again by its
    // number. With 0 the cursor stays there.
    if (numero && Marcacao && Marcacao->active()) Marcacao->locate(QStringLiteral("NUMERO"), {numero});
    atualizaBotoesBloqueio();
}

void TRegMarcacao::atualizaBotoesBloqueio()
{
    if (!SpeedButton9) return;
    // The two marks count as blocked: such a row enables unblocking alone, and any other row
    // enables blocking alone. With no current row the text is empty and blocking is the one
    // enabled.
    const QString estado = numeroAtual() ? Marcacao->fieldByName(QStringLiteral("ESTADO"))->asString().trimmed() : QString();
    const bool bloqueavel = estado != QStringLiteral("Ï") && estado != QLatin1String("B");
    SpeedButton9->setEnabled(bloqueavel);
    SpeedButton10->setEnabled(!bloqueavel);
}

void TRegMarcacao::armaPendente(int tipo, QPushButton* painel)
{
    // Marks the current appointment as the source of a move (type 1) or a copy (type 2). Nothing
    // is written yet, and completaPendente does the work on the row chosen as target.
    ExigeDireito(this, "ALTERAR");
    // An edit in progress is saved first, so that the number and the patient noted below belong to
    // a stored row.
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero || Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty()) return;
    // A move needs a state of at most 1. A copy leaves the source where it is and has no such
    // limit.
    if (tipo == 1 && Marcacao->fieldByName(QStringLiteral("STATUS"))->asInteger() > 1) {
        ui::information(QString::fromUtf8(opmarc::JaAtendido));
        return;
    }
    // Only one operation is pending at a time.
    CancelaPendentes();
    m_pendente = tipo;
    // The number and the view of the source are kept, because the user may go to another day or
    // professional before choosing the target, and the source is then no longer loaded.
    m_origem = numero;
    m_origemVista = exibidoAtual();
    QPalette vermelho = painel->palette();
    vermelho.setColor(QPalette::Button, Qt::red);
    vermelho.setColor(QPalette::ButtonText, Qt::white);
    painel->setPalette(vermelho);
    const QString nome = Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed();
    painel->setToolTip(nome);
    pnMarcacao->show();
    // The label names the operation, day, time, patient and professional. The name is cut to 30
    // characters so the line stays readable.
    PacienteMarcado->setText((tipo == 1 ? QStringLiteral("Remarcar: ") : QStringLiteral("Copiar: ")) +
                             Marcacao->fieldByName(QStringLiteral("DATA"))->asDate().toString(QStringLiteral("dd/MM/yyyy")) +
                             QLatin1Char(' ') + Marcacao->fieldByName(QStringLiteral("HORA"))->asDateTime().time().toString(QStringLiteral("hh:mm")) +
                             QLatin1Char(' ') + nome.left(30) + QStringLiteral(" - ") + w_Medicos->currentText().trimmed() +
                             QStringLiteral(". Clique duplo no horário de destino"));
}

bool TRegMarcacao::completaPendente()
{
    ExigeDireito(this, "ALTERAR");
    // Type and origin are copied, because CancelaPendentes clears the members before the result is
    // handled.
    const int tipo = m_pendente;
    const int origem = m_origem;
    // An unsaved change in the target row is dropped, not saved, since the operation is about to
    // write that row.
    if (Marcacao && Marcacao->state() != db::State::Browse) Marcacao->cancel();
    const int destino = numeroAtual();
    if (!tipo || !destino) return false;
    const int usuario = Sessao().UsuarioEmUso.toInt();
    QString recusa;
    const opmarc::Exibido vistoOrigem = m_origemVista;
    // Both ends are captured before the reason is asked, so the comparison is made with what the
    // user saw when he chose the target.
    const opmarc::Exibido vistoDestino = exibidoAtual();
    if (tipo == 1) {
        const QString m = motivo();
        recusa = opmarc::transfere(opmarc::bancoPrincipal(), origem, destino, m, usuario, vistoOrigem, vistoDestino);
    } else {
        recusa = opmarc::copia(opmarc::bancoPrincipal(), origem, destino, vistoOrigem, vistoDestino);
    }
    // The operation is over whatever the answer. After a refusal the user has to start again from
    // the source.
    CancelaPendentes();
    if (!recusa.isEmpty()) {
        mostraRecusa(recusa, destino);
        return false;
    }
    recarregaEm(destino);
    return true;
}

void TRegMarcacao::PanelTransferirClick()
{
    // The first click arms the move, and a second click on the same button completes it on the
    // current row, as the double click in the grid does.
    if (m_pendente == 1) {
        completaPendente();
        return;
    }
    armaPendente(1, PanelTransferir);
}

void TRegMarcacao::PanelRemarcarClick()
{
    // Type 2 follows the same two steps for the copy. If a move was armed, armaPendente replaces
    // it.
    if (m_pendente == 2) {
        completaPendente();
        return;
    }
    armaPendente(2, PanelRemarcar);
}

void TRegMarcacao::LimparDadosClick()
{
    ExigeDireito(this, "ALTERAR");
    // An unsaved change is discarded, because the row is about to be cleared.
    if (Marcacao && Marcacao->state() != db::State::Browse) Marcacao->cancel();
    const int numero = numeroAtual();
    if (!numero) return;
    // Taken before the reason is asked. The dialog may stay open for a while, and the comparison
    // must be with the row the user decided on.
    const opmarc::Exibido visto = exibidoAtual();
    const QString m = motivo();
    opmarc::Regras r;
    r.bloqMarcacaoImpressa = LeParametro(QStringLiteral("BloqMarcacaoImpressa")) == QLatin1String("S");
    r.producaoPorUnidade = m_porUnidade;
    const QString recusa = opmarc::limpa(opmarc::bancoPrincipal(), numero, m, Sessao().UsuarioEmUso.toInt(), r, visto);
    if (!recusa.isEmpty()) {
        mostraRecusa(recusa, numero);
        return;
    }
    limpaRetornoPaciente();
    recarregaEm(numero);
}

void TRegMarcacao::AcaoStatusClick(opmarc::AcaoStatus a)
{
    ExigeDireito(this, "ALTERAR");
    // The pending edit is saved here and not dropped, so what was typed is kept along with the new
    // state. A refused save stops the action.
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    // The view is taken after the save, so the user's own change is not mistaken for one made at
    // another station.
    const QString recusa = opmarc::acaoStatus(opmarc::bancoPrincipal(), numero, a, agora(), exibidoAtual());
    if (!recusa.isEmpty()) {
        mostraRecusa(recusa, numero);
        return;
    }
    limpaRetornoPaciente();
    recarregaEm(numero);
}

void TRegMarcacao::MarcaCorClick(const QColor& cor)
{
    ExigeDireito(this, "ALTERAR");
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    // An invalid colour, from the entry "Sem cor", is passed on as 0. Otherwise the colour goes as
    // its number.
    const QString recusa = opmarc::marcaCor(opmarc::bancoPrincipal(), numero, cor.isValid() ? ui::colorToNumber(cor) : 0, exibidoAtual());
    if (!recusa.isEmpty()) {
        mostraRecusa(recusa, numero);
        return;
    }
    recarregaEm(numero);
}

void TRegMarcacao::MudarPacienteClick()
{
    ExigeDireito(this, "ALTERAR");
    // A row being edited is left as it is: neither saved nor cancelled, and the action does
    // nothing.
    if (Marcacao && Marcacao->state() != db::State::Browse) return;
    const int numero = numeroAtual();
    if (!numero) return;
    // The slot is captured before the patient list and the reason dialog open, since both leave
    // time for another station to change it.
    const opmarc::Exibido visto = exibidoAtual();
    bool incluir = false;
    QString soNome;
    const double codigo = escolhePaciente ? escolhePaciente(QString(), true, &incluir, &soNome) : pacienteNaLista(QString(), true, &incluir, &soNome);
    // A code of 0 or less means that no registered patient was chosen, so the row keeps the one it
    // has.
    if (codigo <= 0) return;
    const QString m = motivo();
    opmarc::Regras r;
    r.bloqMarcacaoImpressa = LeParametro(QStringLiteral("BloqMarcacaoImpressa")) == QLatin1String("S");
    r.producaoPorUnidade = m_porUnidade;
    const QString recusa =
        opmarc::mudaPaciente(opmarc::bancoPrincipal(), numero, static_cast<int>(codigo), m, Sessao().UsuarioEmUso.toInt(), r, visto);
    if (!recusa.isEmpty()) {
        mostraRecusa(recusa, numero);
        return;
    }
    limpaRetornoPaciente();
    recarregaEm(numero);
}

void TRegMarcacao::PoeEstadoClick(int status)
{
    ExigeDireito(this, "ALTERAR");
    // Setting a state directly is not combined with an edit in progress. The user saves or cancels
    // first.
    if (Marcacao && Marcacao->state() != db::State::Browse) return;
    const int numero = numeroAtual();
    if (!numero) return;
    const QString recusa = opmarc::poeStatus(opmarc::bancoPrincipal(), numero, status, exibidoAtual());
    if (!recusa.isEmpty()) {
        mostraRecusa(recusa, numero);
        return;
    }
    recarregaEm(numero);
}

namespace regmarcacao_bloqueio {
// Gathers the user's permissions for the four blocking actions in one place. Blocking and
// unblocking are allowed unless the parameter is "N", while the one about concluded rows needs an
// explicit "S".
opmarc::Bloqueio chaves()
{
    opmarc::Bloqueio k;
    k.podeBloquear = LeParametroUsuario(QStringLiteral("BloquearMarcacao"), QStringLiteral("S")) != QLatin1String("N");
    k.podeDesbloquear = LeParametroUsuario(QStringLiteral("DesbloquearMarcacao"), QStringLiteral("S")) != QLatin1String("N");
    k.podeConcluido = LeParametroUsuario(QStringLiteral("PodeRetirarConcluidoMarcacao"), QString()) == QLatin1String("S");
    k.hoje = QDate::currentDate();
    return k;
}
}  // namespace regmarcacao_bloqueio

void TRegMarcacao::BloquearHorarioClick()
{
    ExigeDireito(this, "ALTERAR");
    // An unsaved change is dropped before the slot is blocked, so the reload below finds no edit
    // in progress.
    if (Marcacao && Marcacao->state() != db::State::Browse) Marcacao->cancel();
    const int numero = numeroAtual();
    if (!numero) return;
    const QString recusa =
        opmarc::bloqueia(opmarc::bancoPrincipal(), numero, Sessao().UsuarioEmUso.toInt(), regmarcacao_bloqueio::chaves(), exibidoAtual());
    // Unlike the actions that return on a refusal, blocking reads the day again in both cases, so
    // the buttons and the row show the stored state.
    if (!recusa.isEmpty()) ui::warning(recusa);
    recarregaEm(numero);
}

void TRegMarcacao::DesbloquearHorarioClick()
{
    ExigeDireito(this, "ALTERAR");
    if (Marcacao && Marcacao->state() != db::State::Browse) Marcacao->cancel();
    const int numero = numeroAtual();
    if (!numero) return;
    const QString recusa =
        opmarc::desbloqueia(opmarc::bancoPrincipal(), numero, Sessao().UsuarioEmUso.toInt(), regmarcacao_bloqueio::chaves(), exibidoAtual());
    // The refusal does not end the method here either, because the reload follows for both
    // results.
    if (!recusa.isEmpty()) ui::warning(recusa);
    recarregaEm(numero);
}

void TRegMarcacao::BloquearDiaClick()
{
    ExigeDireito(this, "ALTERAR");
    if (Marcacao && Marcacao->state() != db::State::Browse) Marcacao->cancel();
    const int numero = numeroAtual();
    // Works on the chosen professional and day and needs no current row. The number was taken just
    // to return to the same row after the reload, and 0 is accepted.
    const QString recusa = opmarc::bloqueiaDia(opmarc::bancoPrincipal(), medicoEscolhido(), diaEscolhido(), Sessao().UsuarioEmUso.toInt(),
                                               regmarcacao_bloqueio::chaves());
    if (!recusa.isEmpty()) ui::warning(recusa);
    recarregaEm(numero);
}

void TRegMarcacao::DesbloquearDiaClick()
{
    ExigeDireito(this, "ALTERAR");
    if (Marcacao && Marcacao->state() != db::State::Browse) Marcacao->cancel();
    const int numero = numeroAtual();
    // Like the blocking of a day, this is sent without a view of the rows, since it does not
    // concern one slot that the user was looking at.
    const QString recusa = opmarc::desbloqueiaDia(opmarc::bancoPrincipal(), medicoEscolhido(), diaEscolhido(), Sessao().UsuarioEmUso.toInt(),
                                                  regmarcacao_bloqueio::chaves());
    if (!recusa.isEmpty()) ui::warning(recusa);
    recarregaEm(numero);
}

// ---------------------------------------------------------------- booking

void TRegMarcacao::limpaRetornoPaciente()
{
    // w_Voltar tells the patient register that it was opened from this window. It is emptied when
    // that visit no longer applies.
    if (TCad_Pacientes* c = Cad_Pacientes()) c->w_Voltar->clear();
}

void TRegMarcacao::poeEmEdicao()
{
    // Brings the row into editing or stops the caller. A closed or empty set ends in db::abort(),
    // so callers can write to the field right after this. A row already in edit or insert passes
    // without a further check of the right.
    if (!Marcacao || !Marcacao->active()) db::abort();
    if (Marcacao->state() == db::State::Browse) {
        if (Marcacao->isEmpty()) db::abort();
        ExigeDireito(this, "ALTERAR");
        Marcacao->edit();
    }
}

void TRegMarcacao::escreveCampo(const char* campo, const QVariant& valor)
{
    // The common way for lookups and boxes to change a field. Starting the edit here means that
    // the right is asked for whichever control the change came from.
    poeEmEdicao();
    Marcacao->fieldByName(QLatin1String(campo))->setValue(valor);
}

void TRegMarcacao::ActGravar()
{
    // Saves the row in a fixed order: text still in the edits, the checks of the patient column,
    // insurer and telephone, then the post. A check that fails leaves through db::abort(), and the
    // row stays in editing with what was typed.
    if (!regMarcacaoEditando(Marcacao)) return;
    ExigeDireitoDeGravar(this, *Marcacao);
    limpaRetornoPaciente();
    // A bound edit holds typed text until it is committed. With Ctrl+G the focus does not leave
    // the field, so without this loop the last text typed would be missing from the saved row.
    for (ui::DBEdit* e : {r_CodigoPac, r_Nome, r_Telefone, DBEdit1, r_CodConv, r_CodigoProc, w_grupoSUS})
        if (e->hasPendingText() && !e->commit()) db::abort();
    // Runs the same checks as leaving the name column in the grid, so they are not missed when the
    // user saves directly from that column.
    DBGrid1ColExit(QStringLiteral("PACIENTE"));
    // A booking names its insurer and a telephone when the company asks for them.
    const bool comPaciente = !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty();
    // An empty insurer reads as 0, so null and 0 are both refused. A slot without a patient's name
    // is not asked for one.
    if (comPaciente && m_checaConvenio && Marcacao->fieldByName(QStringLiteral("CONVENIO"))->asInteger() == 0) {
        ui::warning(QStringLiteral("Informe o convênio do paciente."));
        r_CodConv->setFocus();
        db::abort();
    }
    // One of the two telephones is enough.
    if (comPaciente && m_checaTelefone && Marcacao->fieldByName(QStringLiteral("TELEFONE"))->asString().trimmed().isEmpty() &&
        Marcacao->fieldByName(QStringLiteral("TELEFONEAUX"))->asString().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Informe o telefone do paciente."));
        r_Telefone->setFocus();
        db::abort();
    }
    bool ok = false;
    const int medico = w_Codigo->text().trimmed().toInt(&ok);
    // Only a new row takes the professional from the code field. An existing row keeps its own,
    // whatever the field shows.
    if (ok && Marcacao->state() == db::State::Insert) Marcacao->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(medico);
    Marcacao->post();
    // Forgetting the last notice lets a later edit of the same row tell the user again.
    m_avisoNoDia.clear();
    atualizaQtde();
}

void TRegMarcacao::ActCancelar()
{
    // The notice is forgotten even when there was nothing to cancel, so the next edit starts
    // fresh.
    m_avisoNoDia.clear();
    if (regMarcacaoEditando(Marcacao)) Marcacao->cancel();
    limpaRetornoPaciente();
}

void TRegMarcacao::BotaoNovoClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!Marcacao || !Marcacao->active()) {
        ui::information(QStringLiteral("Para prosseguir a marcação é necessário\rprimeiro selecionar um Profissional"));
        return;
    }
    posicionaMedicoCompartilhado(medicoEscolhido());
    // append() changes the state, and the connection to estadoMudou then fills in professional and
    // day. The time is set after that.
    Marcacao->append();
    const QTime agora = QTime::currentTime();
    // Seconds are left out, so that 14:37:52 becomes 14:37 like the other slot times shown in
    // hours and minutes.
    Marcacao->fieldByName(QStringLiteral("HORA"))->setValue(QTime(agora.hour(), agora.minute()));
    DBGrid1->setFocus();
}

double TRegMarcacao::pacienteNaLista(const QString& tecla, bool comInclusao, bool* incluir, QString* soNome)
{
    // Shows the shared patient list and answers the chosen code, or 0 when there is none. incluir
    // and soNome report the two other ways out: registering a new patient, or writing down just a
    // name.
    TConsultaListaPac* lista = ConsultaListaPac();
    if (!lista) return 0;
    lista->btnIncluir->setVisible(comInclusao);
    lista->BitBtn4->setVisible(comInclusao);
    // The flags are reset first, because the list window is reused and may still hold the result
    // of its last use.
    lista->IncluirSomenteNome = false;
    lista->Incluir = false;
    lista->TeclaInicial = tecla;
    const double r = lista->ShowPaciente();
    if (incluir) *incluir = lista->Incluir;
    // A name without a record is taken from the search field in capitals, the same form in which
    // ProcuraMesmoNome searches.
    if (soNome && lista->IncluirSomenteNome) *soNome = lista->w_Busca->text().trimmed().toUpper();
    return r == 1 ? lista->CodigoPacNo() : 0;
}

void TRegMarcacao::BuscaPaciente(const QString& tecla, bool comInclusao)
{
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return;
    // The row goes into editing first: a blocked slot or a missing right
    // refuses before any list opens.
    poeEmEdicao();
    // The refresh is paused while the list is open and started again only if it was running.
    const bool automatico = TimerAtualiza->isActive();
    TimerAtualiza->stop();
    if (comInclusao) {
        if (TCad_Pacientes* c = Cad_Pacientes()) c->w_Voltar->setText(QStringLiteral("RegMarcacao"));
    }
    // Set before the list opens, because FormActivate reads it if the user comes back by way of
    // the patient register. The result below then sets its final value.
    InserePaciente = true;
    bool incluir = false;
    QString soNome;
    const double codigo = escolhePaciente ? escolhePaciente(tecla, comInclusao, &incluir, &soNome)
                                          : pacienteNaLista(tecla, comInclusao, &incluir, &soNome);
    if (codigo > 0) {
        InserePaciente = false;
        escreveCampo("CODIGOPAC", static_cast<qlonglong>(codigo));
        ChecaMarcacaoNoDia();
    } else {
        // Remains true when the user asked to include a new patient. FormActivate then takes over
        // that patient's code later.
        InserePaciente = incluir;
        // A name without a record is written when inclusion was offered. The row then has a name
        // and no patient code.
        if (comInclusao && !soNome.isEmpty()) escreveCampo("PACIENTE", soNome);
    }
    if (comInclusao && !InserePaciente) limpaRetornoPaciente();
    if (automatico) TimerAtualiza->start();
}

void TRegMarcacao::BuscaConvenio(const QString& tecla)
{
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return;
    // The row goes into editing first: a blocked slot or a missing right
    // refuses before any list opens.
    poeEmEdicao();
    const bool automatico = TimerAtualiza->isActive();
    TimerAtualiza->stop();
    int codigo = 0;
    // A function set from outside takes the place of the insurer list. Closing the list without a
    // choice leaves 0, and the insurer is not changed.
    if (escolheConvenio) {
        codigo = escolheConvenio(tecla);
    } else if (TConsultaConvenio* c = ConsultaConvenio()) {
        c->TeclaInicial = tecla;
        if (c->Show() == 1) codigo = c->CodigoConv();
    }
    if (codigo > 0) escreveCampo("CONVENIO", codigo);
    if (automatico) TimerAtualiza->start();
}

void TRegMarcacao::BuscaProcedimento(const QString& tecla)
{
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return;
    // The row goes into editing first: a blocked slot or a missing right
    // refuses before any list opens.
    poeEmEdicao();
    const bool automatico = TimerAtualiza->isActive();
    TimerAtualiza->stop();
    // The procedures of the appointment's insurer.
    if (db::Query* conv = DadosConvenios() ? DadosConvenios()->Convenio : nullptr) {
        if (!conv->active()) conv->open();
        const QVariant c = Marcacao->fieldByName(QStringLiteral("CONVENIO"))->value();
        // The shared insurer query is moved to the row's insurer before the procedure list opens.
        // A row without an insurer leaves the query where it stands.
        if (!c.isNull()) conv->locate(QStringLiteral("CONVENIO"), {c});
    }
    QString grupo;
    QString codigo;
    if (escolheProcedimento) {
        codigo = escolheProcedimento(tecla, &grupo);
    } else if (TConsultaProc* p = ConsultaProc()) {
        p->TeclaInicial = tecla;
        if (p->ShowModalParts() == TConsultaProc::Escolheu) {
            codigo = p->CodigoAMB().trimmed();
            grupo = p->Query1GRUPOSUS().trimmed();
        }
    }
    if (!codigo.isEmpty()) {
        escreveCampo("CODIGOAMB", codigo);
        // escreveCampo has already put the row into editing, so the group can be set directly. It
        // is written only where the group field is shown.
        if (w_grupoSUS->isVisible() && !grupo.isEmpty()) Marcacao->fieldByName(QStringLiteral("GRUPOSUS"))->setValue(grupo);
    }
    if (automatico) TimerAtualiza->start();
}

void TRegMarcacao::DBGrid1ColExit(const QString& campo)
{
    posicionaMedicoCompartilhado(medicoEscolhido());
    // Outside an edit there is nothing to check, so moving through the grid costs no query beyond
    // the line above.
    if (!regMarcacaoEditando(Marcacao)) return;
    if (campo == QLatin1String("PACIENTE") || campo == QLatin1String("CODIGOPAC")) {
        // A patient written into the row in this edit (typed into the grid,
        // say) is told of his other appointments at the latest here; a row
        // only changed in its other columns is not.
        const db::Field* pac = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"));
        // For an existing row the patient counts as new when the code differs from the value
        // before the edit. A null code reads as 0, so going from no patient to code 50 counts as a
        // change.
        if (Marcacao->state() == db::State::Insert || pac->value().toLongLong() != pac->oldValue().toLongLong()) ChecaMarcacaoNoDia();
        const QString padrao = regMarcacaoLe(QStringLiteral("SELECT PADRAOCONSULTA FROM CONVENIO WHERE CONVENIO = :C"),
                                             {{QStringLiteral("C"), Marcacao->fieldByName(QStringLiteral("CONVENIO"))->value()}})
                                   .toString()
                                   .trimmed();
        // The revision check runs when the row holds the insurer's standard consultation. Other
        // procedures do not lead to it from this place.
        if (!padrao.isEmpty() && Marcacao->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed() == padrao) ChecaRevisaoMarcacao();
    }
    if (campo != QLatin1String("PACIENTE")) return;
    const QString nome = Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed();
    const double codigo = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
    // A row with a patient code must keep a name, so erasing it is refused. db::abort() also stops
    // a save that came through here.
    if (nome.isEmpty() && codigo != 0) {
        ui::error(QStringLiteral("Não é Permitido apagar o nome de Paciente Marcado\rporque o Registro de Marcação possue Codigo de "
                                 "Paciente"));
        db::abort();
    }
    // A name without a code is looked up in the register to find its record. A row with a code can
    // lead to the revision check, if the company asks for it.
    if (codigo == 0 && !nome.isEmpty()) ProcuraMesmoNome();
    else if (codigo > 0 && LeParametro(QStringLiteral("ExibirTelaRevisaoMacNomPac")) == QLatin1String("S")) ChecaRevisaoMarcacao();
}

void TRegMarcacao::ProcuraMesmoNome()
{
    // Looks for records with exactly this name in capitals and asks the user about each one. The
    // question is needed because two people can share a name.
    const QString nome = Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().toUpper();
    if (nome.isEmpty()) return;
    // The name is bound: a typed apostrophe is a letter of the name.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, A_NOME, PAI, MAE, IDENTIDADE from PACIENTE"),
                         QStringLiteral("WHERE A_NOME = :NOME")});
    q.cutLongTextParams = true;
    q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    QVariant escolhido;
    for (; !q.eof(); q.next()) {
        QString t = QStringLiteral("Ficha nº: ") + QString::number(static_cast<qlonglong>(q.fieldByName(QStringLiteral("CODIGOPAC"))->asFloat())) +
                    QLatin1Char('\r');
        if (!q.fieldByName(QStringLiteral("IDENTIDADE"))->isNull())
            t += QStringLiteral("Identidade: ") + q.fieldByName(QStringLiteral("IDENTIDADE"))->asString() + QLatin1Char('\r');
        const QString pai = q.fieldByName(QStringLiteral("PAI"))->asString();
        // Names that sort before "A" are left out of the question. This covers the empty text and
        // the single blank that r_TelefoneExit and DBEdit1Exit write into such fields.
        if (pai.compare(QLatin1String("A")) >= 0) t += QStringLiteral("Nome do Pai: ") + pai + QLatin1Char('\r');
        const QString mae = q.fieldByName(QStringLiteral("MAE"))->asString();
        if (mae.compare(QLatin1String("A")) >= 0) t += QStringLiteral("Nome da Mãe: ") + mae + QStringLiteral("\r\r");
        t += QStringLiteral("Nome já Cadastrado\rPaciente é Esse mesmo?");
        // The loop goes on after a Yes, so the user sees all the records, and a later Yes replaces
        // an earlier one.
        if (ui::showMessage(ui::MsgKind::Confirmation, t, ui::Buttons::YesNo) == ui::Answer::Yes)
            escolhido = q.fieldByName(QStringLiteral("CODIGOPAC"))->value();
    }
    q.close();
    // The code is written once the query is closed. With no Yes the value is invalid, and the row
    // keeps its name without a code.
    if (escolhido.isValid()) {
        escreveCampo("CODIGOPAC", escolhido);
        ChecaMarcacaoNoDia();
    }
}

void TRegMarcacao::r_CodigoPacExit()
{
    if (!regMarcacaoEditando(Marcacao)) return;
    // The focus leaves before the edit writes what was typed: the code is
    // written first, so that the checks see the patient just typed.
    if (r_CodigoPac->hasPendingText() && !r_CodigoPac->commit()) return;
    // An empty or zero code names no registered patient, so neither check applies.
    if (Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat() == 0) return;
    ChecaMarcacaoNoDia();
    ChecaRevisaoMarcacao();
}

void TRegMarcacao::ChecaMarcacaoNoDia()
{
    if (!regMarcacaoEditando(Marcacao)) return;
    // A code of 0 is a name without a record, and there is nothing to compare it with.
    const double codigo = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
    if (codigo == 0) return;
    // Told once for each patient written into the row being edited, whichever
    // way the patient came (typed code, lookup, name search, grid, save).
    const QString aviso = QStringLiteral("%1|%2|%3")
                              .arg(Marcacao->state() == db::State::Insert ? QStringLiteral("novo")
                                                                         : Marcacao->fieldByName(QStringLiteral("NUMERO"))->asString(),
                                   QString::number(static_cast<qlonglong>(codigo)),
                                   Marcacao->fieldByName(QStringLiteral("DATA"))->asDate().toString(Qt::ISODate));
    // The key joins row, patient and day. Coming back to the field with the same patient gives the
    // same key and no second message, while a change of any part gives a new one.
    if (aviso == m_avisoNoDia) return;
    m_avisoNoDia = aviso;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, DATA, A_MEDICOS FROM MARCACAO"),
                         QStringLiteral("WHERE NUMERO IS DISTINCT FROM :NUMERO AND CODIGOPAC = :CODIGOPAC AND DATA = :DATA")});
    // A new row has no number yet and passes null. IS DISTINCT FROM then matches every stored
    // appointment, whereas <> with null would match none.
    q.setParam(QStringLiteral("NUMERO"), Marcacao->state() == db::State::Insert ? QVariant() : Marcacao->fieldByName(QStringLiteral("NUMERO"))->value());
    q.setParam(QStringLiteral("CODIGOPAC"), static_cast<qlonglong>(codigo));
    q.setParam(QStringLiteral("DATA"), Marcacao->fieldByName(QStringLiteral("DATA"))->asDate());
    q.open();
    QString texto = QStringLiteral("Paciente já Tem Registro\rMarcação nesta Data\r");
    for (; !q.eof(); q.next()) {
        // The text grows with each row found. With appointments at professionals 7 and 12, the
        // first message names 7 and the second names both.
        texto += QStringLiteral("Profissioanl: ") + QString::number(q.fieldByName(QStringLiteral("A_MEDICOS"))->asInteger());
        ui::information(texto);
        texto += QLatin1Char('\r');
    }
    q.close();
}

void TRegMarcacao::ChecaRevisaoMarcacao()
{
    // Finds out whether the patient is still within the insurer's revision period. If so, it
    // proposes the revision code and opens the procedure list.
    if (!regMarcacaoEditando(Marcacao)) return;
    const double paciente = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
    const QVariant convenio = Marcacao->fieldByName(QStringLiteral("CONVENIO"))->value();
    // Needs a registered patient and an insurer. A state above 10 is left alone.
    if (paciente <= 0 || convenio.isNull() || Marcacao->fieldByName(QStringLiteral("STATUS"))->asInteger() > 10) return;
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    c.setSql(QStringLiteral("SELECT FROMCONVENIO, CODIGOREVISAO, PADRAOCONSULTA FROM CONVENIO WHERE CONVENIO = :C"));
    c.setParam(QStringLiteral("C"), convenio);
    c.open();
    if (c.isEmpty()) return;
    const int tipo = c.field(0)->asInteger();
    // Insurers of kind 8 and 10 have no revision check.
    if (tipo == 8 || tipo == 10) return;
    const QString revisao = c.field(1)->asString().trimmed();
    const QString padrao = c.field(2)->asString().trimmed();
    c.close();
    // The patient's attendances inside the insurer's revision period, up to the appointment's day and not today.
    const QDate dia = Marcacao->fieldByName(QStringLiteral("DATA"))->asDate();
    db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
    r.setSql(QStringLiteral("SELECT COUNT(*) FROM CONSULTAREVISAO(:P, :C, :D, :M) WHERE CAST(A_DATAFAT AS DATE) <= :D2 "
                            "AND CAST(A_DATAFAT AS DATE) <> CURRENT_DATE"));
    r.setParam(QStringLiteral("P"), static_cast<qlonglong>(paciente));
    r.setParam(QStringLiteral("C"), convenio);
    r.setParam(QStringLiteral("D"), dia);
    r.setParam(QStringLiteral("M"), Marcacao->fieldByName(QStringLiteral("A_MEDICOS"))->value());
    r.setParam(QStringLiteral("D2"), dia);
    r.open();
    // No attendance inside the period means an ordinary appointment, and the row stays as it is.
    if (r.field(0)->asInteger() == 0) return;
    r.close();
    db::Field* obs = Marcacao->fieldByName(QStringLiteral("OBSERVACAO"));
    db::Field* amb = Marcacao->fieldByName(QStringLiteral("CODIGOAMB"));
    // When the company protects remarks and one is already there, both remark and procedure stay
    // untouched. Otherwise the remark becomes "Revisão".
    if (!(LeParametro(QStringLiteral("EscreveOBSMarcacao")) == QLatin1String("S") && !obs->asString().trimmed().isEmpty())) {
        if (!revisao.isEmpty()) {
            const QString atual = amb->asString().trimmed();
            // The revision code replaces an empty procedure or the insurer's standard
            // consultation. Any other procedure was chosen on purpose and is kept.
            if (atual.isEmpty() || atual == padrao) amb->setValue(revisao);
        }
        obs->setValue(QStringLiteral("Revisão"));
    }
    ui::warning(QStringLiteral("Defina o Código de Revisão\rou Novo procedimento!"));
    BuscaProcedimento();
    // If the user leaves the list with a procedure other than the revision code, the remark
    // "Revisão" no longer fits and is removed. Without a revision code for the insurer the remark
    // stays.
    if (!revisao.isEmpty() && obs->asString() == QLatin1String("Revisão") && amb->asString().trimmed() != revisao) obs->clear();
}

void TRegMarcacao::AlterarFichaClick()
{
    ExigeDireito(this, "ALTERAR");
    // No open set or no row gives 0, which is answered below like a row without a patient.
    const double codigo = Marcacao && Marcacao->active() && !Marcacao->isEmpty()
                              ? Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat()
                              : 0;
    if (static_cast<qlonglong>(codigo) == 0) {
        ui::error(QStringLiteral("Registro sem Codigo do Paciente"));
        return;
    }
    ChecaAcessoPrograma(QStringLiteral("Pacientes"), 0, 0, 0, QStringLiteral("F"));
    TCad_Pacientes* cad = AbreCadPacientes(QStringLiteral("RegMarcacao"));
    if (!cad) return;
    // The patient is fixed in the register before the edit button is pressed by code, so the edit
    // opens on the record of this row.
    Dados()->FixaPaciente(QString::number(static_cast<qlonglong>(codigo)));
    cad->w_Voltar->setText(QStringLiteral("RegMarcacao"));
    cad->Alterar->click();
}

void TRegMarcacao::IrCadastroClick()
{
    // The code is read before the register opens. Unlike the edit of a record, this visit leaves
    // no return mark, and without a code the register opens on whatever patient it holds.
    const double codigo = Marcacao && Marcacao->active() && !Marcacao->isEmpty()
                              ? Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat()
                              : 0;
    if (!AbreCadPacientes()) return;
    if (codigo > 0) Dados()->FixaPaciente(QString::number(static_cast<qlonglong>(codigo)));
}

void TRegMarcacao::r_TelefoneExit()
{
    posicionaMedicoCompartilhado(medicoEscolhido());
    // The offer is made during an edit and where the company wants telephones copied to the
    // patient's record.
    if (!regMarcacaoEditando(Marcacao) || LeParametro(QStringLiteral("GravarTelMarcacaoNoCadPac")) != QLatin1String("S")) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Gravar o telefone na ficha do paciente?"), ui::Buttons::YesNo) ==
        ui::Answer::No)
        return;
    const double codigo = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
    // Without a record there is nowhere to store the telephone. The focus goes back to the field
    // before the action stops.
    if (codigo == 0) {
        ui::error(QStringLiteral("O paciente deve está cadastrado"));
        r_Telefone->setFocus();
        db::abort();
    }
    Dados()->FixaPaciente(QString::number(static_cast<qlonglong>(codigo)));
    db::DataSet* p = DadosPacientes()->Paciente;
    p->edit();
    p->fieldByName(QStringLiteral("TELEFONE"))->setValue(Marcacao->fieldByName(QStringLiteral("TELEFONE"))->value());
    // Empty fields of the record get a single blank before the post, so they do not go out empty.
    // Fields with content are not touched.
    for (const char* c : {"ENDERECO", "IDENTIDADE", "PAI", "MAE"})
        if (p->fieldByName(QLatin1String(c))->asString().isEmpty()) p->fieldByName(QLatin1String(c))->setValue(QStringLiteral(" "));
    p->post();
    // The appointment is saved as well, with all the checks of "Gravar".
    ActGravar();
}

void TRegMarcacao::DBEdit1Exit()
{
    if (!regMarcacaoEditando(Marcacao)) return;
    const double codigo = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
    if (codigo == 0) {
        // While the row has no patient code, a filled second telephone pulls the focus back to
        // itself. An empty field lets the user go on.
        if (!Marcacao->fieldByName(QStringLiteral("TELEFONEAUX"))->asString().isEmpty()) DBEdit1->setFocus();
        return;
    }
    Dados()->FixaPaciente(QString::number(static_cast<qlonglong>(codigo)));
    db::DataSet* p = DadosPacientes()->Paciente;
    // The record's mobile number is filled when it is null. One that is already there is not
    // replaced by what was typed for this appointment.
    if (!p->fieldByName(QStringLiteral("CELULAR"))->isNull()) return;
    p->edit();
    p->fieldByName(QStringLiteral("CELULAR"))->setValue(Marcacao->fieldByName(QStringLiteral("TELEFONEAUX"))->value());
    for (const char* c : {"ENDERECO", "IDENTIDADE", "PAI", "MAE"})
        if (p->fieldByName(QLatin1String(c))->asString().isEmpty()) p->fieldByName(QLatin1String(c))->setValue(QStringLiteral(" "));
    p->post();
    ActGravar();
}

void TRegMarcacao::SpeedButton5Click()
{
    ExigeDireito(this, "INCLUIR");
    bool ok = false;
    const int medico = w_Codigo->text().trimmed().toInt(&ok);
    // The shared query is moved to the professional first, since the register opened below may
    // read it.
    posicionaMedicoCompartilhado(medico);
    const QString ativo = regMarcacaoLe(QStringLiteral("SELECT ATIVO FROM MEDICOS WHERE A_MEDICOS = :M"), {{QStringLiteral("M"), medico}})
                              .toString()
                              .trimmed();
    if (ativo == QLatin1String("N")) {
        ui::warning(QStringLiteral("Profissional encontra-se Inativo"));
        return;
    }
    // A book without rows can still open the register. The insurer check and the copying of data
    // below then have nothing to work on.
    const bool linha = Marcacao && Marcacao->active() && !Marcacao->isEmpty();
    const QVariant convenio = linha ? Marcacao->fieldByName(QStringLiteral("CONVENIO"))->value() : QVariant();
    if (linha && !convenio.isNull()) {
        db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
        r.setSql(QStringLiteral("SELECT A_MEDICOS, CONVENIO, TIPO FROM MEDICOREST WHERE A_MEDICOS = :M AND CONVENIO = :C"));
        r.setParam(QStringLiteral("M"), Marcacao->fieldByName(QStringLiteral("A_MEDICOS"))->value());
        r.setParam(QStringLiteral("C"), convenio);
        r.open();
        // A restriction row without a type counts like type 1 and refuses. Another type lets the
        // registration go on.
        if (!r.isEmpty() && (r.fieldByName(QStringLiteral("TIPO"))->isNull() || r.fieldByName(QStringLiteral("TIPO"))->asInteger() == 1)) {
            ui::warning(QStringLiteral("Profissional não pode realizar esse tipo de atendimento nesse Convênio"));
            return;
        }
    }
    ChecaAcessoPrograma(QStringLiteral("Pacientes"), 0, 0, 0, QStringLiteral("F"));
    db::DataSet* pac = DadosPacientes()->Paciente;
    // An edit left open in the patient data set is dropped, so the new record does not start
    // inside it.
    if (regMarcacaoEditando(pac)) pac->cancel();
    TCad_Pacientes* cad = AbreCadPacientes(QStringLiteral("RegMarcacao"));
    if (!cad) return;
    // Marks that the book expects a new patient. FormActivate uses the mark when the user comes
    // back.
    InserePaciente = true;
    cad->Incluir->click();
    // If pressing the button did not start a record, there is nothing to fill in.
    if (!regMarcacaoEditando(pac)) return;
    const QString nome = linha ? Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString() : QString();
    if (!nome.trimmed().isEmpty()) {
        // Blanks at the end are cut and the name goes into the record in capitals, the form
        // ProcuraMesmoNome compares with. Insurer and telephones are copied along with a name, so
        // a free slot opens a blank record.
        QString n = nome;
        while (n.endsWith(QLatin1Char(' '))) n.chop(1);
        pac->fieldByName(QStringLiteral("A_NOME"))->setValue(n.toUpper());
        pac->fieldByName(QStringLiteral("CONVENIO"))->setValue(convenio);
        const QString tel = Marcacao->fieldByName(QStringLiteral("TELEFONE"))->asString().trimmed();
        // More than nine characters are needed for a copy. A number of exactly nine, such as one
        // typed without its area code, stays out of the record.
        if (tel.size() > 9) pac->fieldByName(QStringLiteral("TELEFONE"))->setValue(tel);
        const QString cel = Marcacao->fieldByName(QStringLiteral("TELEFONEAUX"))->asString().trimmed();
        if (cel.size() > 9) pac->fieldByName(QStringLiteral("CELULAR"))->setValue(cel);
    }
    if (cad->w_Matricula) cad->w_Matricula->setFocus();
}

// ---------------------------------------------------------------- keys and focus

void TRegMarcacao::keyPressEvent(QKeyEvent* e)
{
    // The function keys change the page only while no row is being edited, so an edit is not left
    // behind on a hidden page. During an edit they pass on to the base class.
    if (e->key() == Qt::Key_F7 && !regMarcacaoEditando(Marcacao)) {
        PageControl1->setCurrentIndex(0);
        return;
    }
    if (e->key() == Qt::Key_F8 && !regMarcacaoEditando(Marcacao) && PageControl1->isTabVisible(PageControl1->indexOf(Tela2))) {
        PageControl1->setCurrentWidget(Tela2);
        return;
    }
    if (e->key() == Qt::Key_F9 && !regMarcacaoEditando(Marcacao) && TabSheet1 && PageControl1->isTabVisible(PageControl1->indexOf(TabSheet1))) {
        PageControl1->setCurrentWidget(TabSheet1);
        return;
    }
    if (e->key() == Qt::Key_G && (e->modifiers() & Qt::ControlModifier)) {
        ui::runGuarded([this] { ActGravar(); });
        return;
    }
    // Escape is taken during an edit. At other times it goes on to the base class.
    if (e->key() == Qt::Key_Escape && regMarcacaoEditando(Marcacao)) {
        ui::runGuarded([this] { ActCancelar(); });
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TRegMarcacao::eventFilter(QObject* o, QEvent* e)
{
    // DestacaCampoFocado: the bound edit with the focus stands out.
    if (auto* edit = qobject_cast<ui::DBEdit*>(o); edit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // The highlight is display only. The event is not swallowed and goes on to the edit.
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? ui::colorFromNumber(16449493)
                                                                : QApplication::palette().color(QPalette::Base));
        edit->setPalette(p);
    }
    // Leaving a field runs its checks from here. They are guarded because an exception must not
    // pass through Qt's event handling.
    if (e->type() == QEvent::FocusOut) {
        if (o == r_CodigoPac) ui::runGuarded([this] { r_CodigoPacExit(); });
        else if (o == r_Nome) ui::runGuarded([this] {
                if (!regMarcacaoEditando(Marcacao)) return;
                // The typed name is written before the search looks for it.
                if (r_Nome->hasPendingText() && !r_Nome->commit()) return;
                // The search for namesakes is needed while the row has no patient code. A row with
                // a code already has its record.
                if (Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat() == 0) ProcuraMesmoNome();
            });
        else if (o == r_Telefone) ui::runGuarded([this] { r_TelefoneExit(); });
        else if (o == DBEdit1) ui::runGuarded([this] { DBEdit1Exit(); });
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Enter in an edit of the detail panel moves to the next control.
        if (qobject_cast<ui::DBEdit*>(o) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            auto* edit = static_cast<ui::DBEdit*>(o);
            // Text the edit does not accept keeps the focus where it is. Returning true swallows
            // the key, so Enter has no second effect.
            if (edit->hasPendingText() && !edit->commit()) return true;
            focusNextChild();
            return true;
        }
        // A single letter without Ctrl or Alt opens a search, since these fields hold codes.
        // Digits are typed normally and shortcuts pass through. Typing "m" opens the list with
        // "M", and F1 opens it empty.
        const bool letra = t.size() == 1 && t[0].isLetter() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (o == r_CodigoPac && (k->key() == Qt::Key_F1 || letra)) {
            ui::runGuarded([this, t, k] { BuscaPaciente(k->key() == Qt::Key_F1 ? QString() : t.toUpper(), false); });
            return true;
        }
        if ((o == r_CodConv) && (k->key() == Qt::Key_F1 || letra)) {
            ui::runGuarded([this, t, k] { BuscaConvenio(k->key() == Qt::Key_F1 ? QString() : t.toUpper()); });
            return true;
        }
        if (o == r_CodigoProc && (k->key() == Qt::Key_F1 || letra)) {
            ui::runGuarded([this, t, k] { BuscaProcedimento(k->key() == Qt::Key_F1 ? QString() : t.toUpper()); });
            return true;
        }
        if (o == w_Codigo && (k->key() == Qt::Key_F1 || letra)) {
            ui::runGuarded([this, t, k] {
                TConsulta* c = Consulta();
                if (!c) return;
                c->TeclaInicial = k->key() == Qt::Key_F1 ? QString() : t.toUpper();
                if (c->ShowXMedicos() == 1) {
                    w_Codigo->setText(QString::number(c->A_Medicos()));
                    // A picked professional is treated like a typed code that is complete: the
                    // next tick of Timer1 loads his day.
                    m_digitouCodigo = true;
                    m_contaTecla = 10;
                }
            });
            return true;
        }
        if (o == DBGrid1) {
            // Leaving the name column by a key runs its checks.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (db::Field* f = DBGrid1->dataModel()->columnField(DBGrid1->currentIndex().column()))
                    if (f->fieldName() == QLatin1String("PACIENTE") || f->fieldName() == QLatin1String("CODIGOPAC")) {
                        const QString campo = f->fieldName();
                        // If the check refuses, the key is swallowed and the cursor stays in the
                        // column, so the user can correct the entry.
                        if (!ui::runGuarded([this, campo] { DBGrid1ColExit(campo); })) return true;
                    }
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- free-slot search

void TRegMarcacao::montaPaginaLivres()
{
    // Builds the page that searches free slots by speciality. It starts with the coming week and
    // the hours from 6:00 to 19:00.
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabEspecialidade"));
    auto* raiz = new QVBoxLayout(pagina);
    auto* titulo = new QLabel(QStringLiteral("Busca pela Especialidade"), pagina);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    raiz->addWidget(titulo);
    auto* filtros = new QGridLayout();
    x_Especialidade = new QComboBox(pagina);
    x_Especialidade->setObjectName(QStringLiteral("x_Especialidade"));
    Data1 = new QDateEdit(QDate::currentDate(), pagina);
    Data2 = new QDateEdit(QDate::currentDate().addDays(7), pagina);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data2->setObjectName(QStringLiteral("Data2"));
    for (QDateEdit* d : {Data1, Data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    HoraInicio = new QTimeEdit(QTime(6, 0), pagina);
    HoraFim = new QTimeEdit(QTime(19, 0), pagina);
    HoraInicio->setObjectName(QStringLiteral("HoraInicio"));
    HoraFim->setObjectName(QStringLiteral("HoraFim"));
    for (QTimeEdit* h : {HoraInicio, HoraFim}) h->setDisplayFormat(QStringLiteral("hh:mm"));
    cbLivre = new QCheckBox(QStringLiteral("Somente Horários Livres"), pagina);
    cbLivre->setObjectName(QStringLiteral("cbLivre"));
    SpeedButton4 = new QPushButton(QStringLiteral("Filtrar"), pagina);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setToolTip(QStringLiteral("Busca Horários"));
    filtros->addWidget(new QLabel(QStringLiteral("Especialidade"), pagina), 0, 0);
    filtros->addWidget(x_Especialidade, 0, 1, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("De"), pagina), 1, 0);
    filtros->addWidget(Data1, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("até"), pagina), 1, 2);
    filtros->addWidget(Data2, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Hora"), pagina), 2, 0);
    filtros->addWidget(HoraInicio, 2, 1);
    filtros->addWidget(new QLabel(QStringLiteral("até"), pagina), 2, 2);
    filtros->addWidget(HoraFim, 2, 3);
    filtros->addWidget(cbLivre, 1, 4, 1, 2);
    filtros->addWidget(SpeedButton4, 2, 5);
    raiz->addLayout(filtros);
    raiz->addWidget(new QLabel(QStringLiteral("Quantidade de Horários Livres/Total/Bloqueados"), pagina));
    GradeLivres = new QTableWidget(0, 5, pagina);
    GradeLivres->setObjectName(QStringLiteral("DBCtrlGrid3"));
    GradeLivres->setHorizontalHeaderLabels({QStringLiteral("Profissional"), QStringLiteral("Data"), QStringLiteral("Livre/Ocupado/Bloqueado"),
                                            QStringLiteral("Primeiro vago"), QStringLiteral("Turno")});
    GradeLivres->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GradeLivres->setSelectionBehavior(QAbstractItemView::SelectRows);
    GradeLivres->horizontalHeader()->setStretchLastSection(true);
    GradeLivres->setColumnWidth(0, 220);
    GradeLivres->setColumnWidth(1, 170);
    GradeLivres->setColumnWidth(2, 220);
    raiz->addWidget(GradeLivres, 1);
    PageControl1->addTab(pagina, QStringLiteral("Especialidade"));

    // The specialities by name; the search asks for one.
    x_Especialidade->addItem(QString(), QString());
    // Without a database the page is still built, and the combo holds just its blank entry.
    if (SGBD() && SGBD()->Fatura) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Specialities with a blank code are left out, because an empty value in the combo means
        // that none was chosen.
        q.setSql(QStringLiteral("SELECT TRIM(CODESP), NOME FROM ESPECIALIDADE WHERE COALESCE(TRIM(CODESP), '') <> '' ORDER BY NOME"));
        q.open();
        for (; !q.eof(); q.next()) x_Especialidade->addItem(q.field(1)->asString().trimmed(), q.field(0)->asString());
    }
    connect(SpeedButton4, &QPushButton::clicked, this, ui::guarded([this] { FiltrarLivresClick(); }));
    // The row number of the table is also the index into livres, so the table has to keep the
    // order in which it was filled.
    connect(GradeLivres, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { ui::runGuarded([this, r] { AbreResultadoLivre(r); }); });
}

void TRegMarcacao::FiltrarLivresClick()
{
    if (x_Especialidade->currentData().toString().isEmpty()) {
        ui::error(QStringLiteral("Selecione primeiro a especialidade"));
        return;
    }
    opmarc::FiltroLivres f;
    f.especialidade = x_Especialidade->currentData().toString();
    f.inicio = Data1->date();
    f.fim = Data2->date();
    f.horaInicio = HoraInicio->time();
    f.horaFim = HoraFim->time();
    f.soLivres = cbLivre->isChecked();
    SpeedButton4->setEnabled(false);
    // The destructor enables the button again on the way out, also when the search ends in an
    // exception.
    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{SpeedButton4};
    // The result is kept in a member, because AbreResultadoLivre needs professional and day of the
    // row that is double-clicked.
    livres = opmarc::procuraLivres(opmarc::bancoPrincipal(), f);
    preencheLivres(GradeLivres, livres);
}

void TRegMarcacao::AbreResultadoLivre(int linha)
{
    // A disabled combo means that the user is kept to his own agenda, so a result is not opened.
    // The range test covers a row number that no longer fits the last search.
    if (linha < 0 || linha >= livres.size() || !w_Medicos->isEnabled()) return;
    const int i = w_Medicos->findData(livres[linha].medico);
    if (i < 0) return;
    // The unit and procedure filters are switched off, since they could hide the slot that was
    // found.
    if (CheckBoxProc) CheckBoxProc->setChecked(false);
    if (CheckBoxUnidade) CheckBoxUnidade->setChecked(false);
    PageControl1->setCurrentIndex(0);
    // Setting day and professional by code starts no load of its own. The call at the end applies
    // both at once.
    w_Data->setSelectedDate(livres[linha].data);
    w_Medicos->setCurrentIndex(i);
    w_MedicosExit();
}

void TRegMarcacao::ProcuraPrimeiroVagoClick()
{
    // Moves the cursor forward to the first slot without a name. The current row is tested first,
    // so on a free slot nothing moves.
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return;
    if (Marcacao->state() != db::State::Browse) return;
    // The field object follows the cursor of the data set, so it is fetched once and shows the
    // name of each row reached.
    db::Field* nome = Marcacao->fieldByName(QStringLiteral("PACIENTE"));
    for (;;) {
        if (nome->asString().trimmed().isEmpty()) return;
        Marcacao->next();
        if (Marcacao->eof()) break;
    }
    // None free after the current row: the day's last row.
    Marcacao->last();
}

// ---------------------------------------------------------------- cleared appointments

void TRegMarcacao::montaPaginaExcluidas()
{
    // Builds the page that lists cleared appointments. Its first range covers the last 30 days up
    // to today.
    TabExcluidas = new QWidget(PageControl1);
    TabExcluidas->setObjectName(QStringLiteral("TabExcluidas"));
    auto* raiz = new QVBoxLayout(TabExcluidas);
    auto* filtros = new QGridLayout();
    w_data1 = new QDateEdit(QDate::currentDate().addDays(-30), TabExcluidas);
    w_data2 = new QDateEdit(QDate::currentDate(), TabExcluidas);
    w_data1->setObjectName(QStringLiteral("w_data1"));
    w_data2->setObjectName(QStringLiteral("w_data2"));
    for (QDateEdit* d : {w_data1, w_data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    w_TipoData = new QComboBox(TabExcluidas);
    w_TipoData->setObjectName(QStringLiteral("w_TipoData"));
    w_TipoData->addItems({QStringLiteral("de Marcação"), QStringLiteral("Exclusão")});
    // The limits 0 and 99999 are the starting range of professionals, so a first search is not
    // narrowed to one of them.
    w_Medico1 = new QLineEdit(QStringLiteral("0"), TabExcluidas);
    w_Medico2 = new QLineEdit(QStringLiteral("99999"), TabExcluidas);
    Edit3 = new QLineEdit(TabExcluidas);
    w_Medico1->setObjectName(QStringLiteral("w_Medico1"));
    w_Medico2->setObjectName(QStringLiteral("w_Medico2"));
    Edit3->setObjectName(QStringLiteral("Edit3"));
    for (QLineEdit* e : {w_Medico1, w_Medico2, Edit3}) {
        // The validator admits whole numbers from 0, so the conversions in ConsultaExcluidasClick
        // meet digits or an empty text.
        e->setValidator(new QIntValidator(0, 99999999, e));
        e->setMaximumWidth(100);
    }
    BitBtnx1 = new QPushButton(QStringLiteral("Consulta"), TabExcluidas);
    BitBtnx1->setObjectName(QStringLiteral("BitBtnx1"));
    filtros->addWidget(new QLabel(QStringLiteral(" Data "), TabExcluidas), 0, 0);
    filtros->addWidget(w_TipoData, 0, 1);
    filtros->addWidget(w_data1, 0, 2);
    filtros->addWidget(new QLabel(QStringLiteral("até"), TabExcluidas), 0, 3);
    filtros->addWidget(w_data2, 0, 4);
    filtros->addWidget(new QLabel(QStringLiteral("Profissional de"), TabExcluidas), 1, 0);
    filtros->addWidget(w_Medico1, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("até"), TabExcluidas), 1, 3);
    filtros->addWidget(w_Medico2, 1, 4);
    filtros->addWidget(new QLabel(QStringLiteral("Paciente"), TabExcluidas), 2, 0);
    filtros->addWidget(Edit3, 2, 1);
    filtros->addWidget(BitBtnx1, 2, 4);
    raiz->addLayout(filtros);
    raiz->addWidget(new QLabel(QStringLiteral("Consultas Desmarcadas"), TabExcluidas));
    GradeExcluidas = new QTableWidget(0, 8, TabExcluidas);
    GradeExcluidas->setObjectName(QStringLiteral("GradeExcluidas"));
    GradeExcluidas->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Paciente"),
                                               QStringLiteral("Profissional"), QStringLiteral("Observação"), QStringLiteral("Excluída em"),
                                               QStringLiteral("Motivo"), QStringLiteral("Usuário")});
    GradeExcluidas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GradeExcluidas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GradeExcluidas->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(GradeExcluidas, 1);
    // Users kept from unblocking the book do not see what was cleared; the administrator does.
    const QString usuario = Sessao().UsuarioEmUso;
    // Here too the right is a prohibition: a user who has it does not see the page. The widgets
    // are created all the same and hidden, so the members are valid in both cases.
    const bool oculta = !usuario.isEmpty() && !UsuarioMestre(usuario) &&
                        DireitoPrograma(QStringLiteral("Não Desbloquear Agenda de Marcação"), "INCLUIR");
    if (!oculta) PageControl1->addTab(TabExcluidas, QStringLiteral("Excluídas"));
    else TabExcluidas->hide();
    connect(BitBtnx1, &QPushButton::clicked, this, ui::guarded([this] { ConsultaExcluidasClick(); }));
}

void TRegMarcacao::ConsultaExcluidasClick()
{
    BitBtnx1->setEnabled(false);
    // Enables the button again however the query ends.
    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{BitBtnx1};
    // An empty first professional and an empty patient both read as 0. An empty second
    // professional becomes 99999999, so the range stays open at the top. Index 1 of the combo
    // searches by the day of the clearing and not by that of the appointment.
    const QVector<opmarc::Limpo> r = opmarc::limpos(opmarc::bancoPrincipal(), w_data1->date(), w_data2->date(), w_TipoData->currentIndex() == 1,
                                                    w_Medico1->text().toInt(), w_Medico2->text().isEmpty() ? 99999999 : w_Medico2->text().toInt(),
                                                    Edit3->text().toInt());
    // The row count replaces that of the previous search before the cells are filled, so no old
    // rows remain below a shorter result.
    GradeExcluidas->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < r.size(); ++i) {
        const opmarc::Limpo& l = r[i];
        const QStringList textos{l.data.toString(QStringLiteral("dd/MM/yyyy")), l.hora.toString(QStringLiteral("hh:mm")),
                                 l.paciente, l.medico, l.observacao, l.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")), l.motivo, l.usuario};
        // setItem hands the item over to the table, which deletes the one it replaces.
        for (int c = 0; c < textos.size(); ++c) GradeExcluidas->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
    ConsultasPacienteClick();
}
