/*
 * Runs the nursing schedule page: an attendance is loaded, its prescriptions are listed, and the
 * chosen one's items appear with their time slots to be scheduled or checked. Loading sets the
 * attendance state, then the prescription list, then the mode, and last the schedule, because each
 * step reads what the one before it left. A change to a slot or note goes through the rules on a
 * copy of the row, is saved against the row as read, and the row is then read back. The same
 * selected prescription feeds the pharmacy orders, prints and digital signatures, while the
 * patient call uses the loaded attendance.
 */
#include "prescription/Cad_Aprasamento.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <functional>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtNetwork/QTcpSocket>
#include <optional>
#include <stdexcept>
#include <utility>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "patients/ConsultaAPac.h"
#include "physician_record/ListaProntuario.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/report/Document.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "attendance/AssinaturaAvancada.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/Programas.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "platform/report/Render.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "clinical_documents/xReceitaA4_Controlados.h"
#include "prescription/AssinaturaAprazamento.h"
#include "prescription/ChamadaPainel.h"
#include "prescription/MedicacaoRegras.h"
#include "prescription/PaginaItensHorario.h"
#include "prescription/PaginaPrescricoes.h"
#include "prescription/PedidoAprazamento.h"
#include "pharmacy/PedidoProdutos.h"
#include "ui_Cad_Aprasamento.h"

namespace {

// Columns of the schedule grid: section, item, marks, the twelve slots, notes.
constexpr int kApzColTipo = 0;
constexpr int kApzColDescricao = 1;
constexpr int kApzColMarcas = 2;
// Slot n, counted from 1, sits in column kApzColSlot1 + n - 1. With twelve slots that is columns 3
// to 14, which puts the two note columns at 15 and 16. Handlers convert with these constants, so a
// new column before the slots needs a change here alone.
constexpr int kApzColSlot1 = 3;
constexpr int kApzColObs = kApzColSlot1 + aprazamento::kSlots;
constexpr int kApzColObs1 = kApzColObs + 1;
// Validity columns of the prescription grid.
constexpr int kApzColValidadeIni = 5;
// This is the last column of the prescription grid: the constructor takes the column count from
// it, 6 + 1 = 7. A column added after it has to change that count too.
constexpr int kApzColValidade = 6;
// Slots of a nutrition prescription, three hours apart.
constexpr int kApzSlotsNutricao = 8;

// The queries of this page read on this database's default transaction, while the UPDATE
// statements written here each open a transaction of their own and commit it. The pointer is not
// checked, so the connection object must exist before the page is used.
db::Database& bancoAprazamento() { return *SGBD()->Fatura; }

// A cell of the schedule grid kept from one prescription to the next; a
// slot's tooltip (who scheduled, gave or circled it) is made when it is
// asked for, not for every slot of every prescription chosen.
class ApzCelula : public QTableWidgetItem {
public:
    // The flags leave out editable and user-checkable. Qt therefore neither opens an editor nor
    // flips the drawn box by itself, and a click reaches the data through clicaSlot.
    explicit ApzCelula(std::function<QString()> dica = {}) : m_dica(std::move(dica))
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // Qt asks for the tooltip role when the mouse rests on the cell, so the function runs at that
    // moment and sees the row as it then is. A cell made without a function falls through to the
    // stored data.
    QVariant data(int role) const override
    {
        if (role == Qt::ToolTipRole && m_dica) return m_dica();
        return QTableWidgetItem::data(role);
    }

private:
    std::function<QString()> m_dica;
};

const QString kConflitoAprazamento = QStringLiteral(
    "Este horário foi alterado por outro funcionário ou está sendo gravado neste momento.\rA tela foi atualizada; confira antes de "
    "repetir.");

}  // namespace

// Builds the page with no attendance loaded. The widget pointers are taken from the form first
// because everything after uses them; the parameters are read once and kept for the life of the
// page, so a change to them needs the page opened again. Handlers connected here have to cope with
// m_atendimento still being 0.
TCad_Aprasamento::TCad_Aprasamento(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Aprasamento>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Aprasamento"));
    w_Paciente = m_ui->w_Paciente;
    NomePaciente = m_ui->NomePaciente;
    Horarios = m_ui->Horarios;
    HoraCheck = m_ui->HoraCheck;
    sbAprazamento = m_ui->sbAprazamento;
    sbHorario = m_ui->sbHorario;
    BotaoUltimoAprazamento = m_ui->BotaoUltimoAprazamento;
    BotaoCopiaAprazamento = m_ui->BotaoCopiaAprazamento;
    CheckBox2 = m_ui->CheckBox2;
    SoMed = m_ui->SoMed;
    DBGrid1 = m_ui->DBGrid1;
    GridControle = m_ui->GridControle;

    // modo() looks at sbHorario alone and takes everything else as checking, so the two buttons
    // must exclude each other. The group guarantees that for clicks and for setChecked from code.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(sbAprazamento, 0);
    grupo->addButton(sbHorario, 1);
    grupo->setExclusive(true);

    DBGrid1->setColumnCount(kApzColValidade + 1);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Prescrição"), QStringLiteral("Data e Hora"), QStringLiteral("Inicio da Prescrição"),
                                        QStringLiteral("Travada"), QStringLiteral("Profissional"), QStringLiteral("Inicio da Validade"),
                                        QStringLiteral("Validade")});
    // The dates and captions whole at 1366 pixels.
    for (const auto& [coluna, largura] : {std::pair{1, 120}, std::pair{2, 145}, std::pair{4, 220}, std::pair{kApzColValidadeIni, 130},
                                          std::pair{kApzColValidade, 120}})
        DBGrid1->setColumnWidth(coluna, largura);
    QStringList titulos{QStringLiteral("Tipo"), QStringLiteral("Descrição"), QString()};
    for (int n = 1; n <= aprazamento::kSlots; ++n) titulos << QString();
    titulos << QStringLiteral("OBS Med.") << QStringLiteral("Observação Enf.");
    GridControle->setColumnCount(titulos.size());
    GridControle->setHorizontalHeaderLabels(titulos);
    GridControle->setColumnWidth(kApzColTipo, 90);
    GridControle->setColumnWidth(kApzColDescricao, 300);
    GridControle->setColumnWidth(kApzColMarcas, 110);
    for (int n = 0; n < aprazamento::kSlots; ++n) GridControle->setColumnWidth(kApzColSlot1 + n, 40);
    GridControle->horizontalHeader()->setStretchLastSection(true);
    GridControle->installEventFilter(this);
    // Both act on scheduling only. They stay off until mudaModo(1) turns them on, and go off again
    // when the page returns to checking.
    BotaoUltimoAprazamento->setEnabled(false);
    BotaoCopiaAprazamento->setEnabled(false);
    bbPedido = m_ui->bbPedido;
    m_botaoPedido = LeParametro(QStringLiteral("botaopedidoaprazamento")).trimmed();
    bbPedido->setVisible(m_botaoPedido == QLatin1String("S"));
    // Text that is no number becomes 0, the same as no cost centre set; RecusaCentroCusto reads
    // the parameter in the same way.
    m_ccustoPedido = LeParametro(QStringLiteral("CentroCustoPedidoFarmaciaAprazamento")).trimmed().toInt();
    m_primeiroMostrar = LeParametro(QStringLiteral("primeiroMostrarPrescrisao")).trimmed() == QLatin1String("S");
    connect(bbPedido, &QPushButton::clicked, this, ui::guarded([this] { bbPedidoClick(); }));
    connect(m_ui->SpeedButton6, &QPushButton::clicked, this, ui::guarded([this] {
                // The attendance of the prescription chosen on this page.
                listaprescricoes::pedeEstado(atual() ? m_atendimento : 0, 8,
                                             QStringLiteral("Você gostaria realmente de colocar\ro status do atendimento com pronto\rpara "
                                                            "reavaliação profissional?"));
            }));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BotaoParcial, &QPushButton::clicked, this, ui::guarded([this] { BotaoParcialClick(); }));
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, ui::guarded([this] { BitBtn5Click(); }));
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(m_ui->BotaoAssinar, &QPushButton::clicked, this, ui::guarded([this] { BotaoAssinarClick(); }));
    ChamarPaciente = m_ui->ChamarPaciente;
    connect(ChamarPaciente, &QPushButton::clicked, this, ui::guarded([this] { ChamarPacienteClick(); }));
    m_painel = new QTcpSocket(this);
    // ChamarPacienteClick sets m_mensagemPainel before it connects, and this handler sends
    // whatever is there once the connection stands. Setting the message after connectToHost would
    // risk sending the one of an earlier call.
    connect(m_painel, &QTcpSocket::connected, this, [this] {
        m_painel->write(m_mensagemPainel);
        m_painel->flush();
    });
    // The two-second timer of ChamarPacienteClick empties the message before it aborts the socket,
    // so an error arriving after that stays silent. The flag is reset at the start of the next
    // call.
    connect(m_painel, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // One warning per call; the close that follows a sent call is no error.
        if (m_painelAvisado || m_mensagemPainel.isEmpty()) return;
        m_painelAvisado = true;
        ui::warning(QStringLiteral("Painel de Chamada Ocupado. tentar\rNovamente em instantes"));
    });

    // The start hour has three sources, all handed to aprazamento::horaInicio: the prescription's
    // own hour, this parameter and the workstation's config.ini. They are kept as text, and
    // inicio() combines them for the prescription selected at that moment.
    m_inicioParametro = LeParametro(QStringLiteral("inicioprescricao")).trimmed();
    m_horario = LeParametro(QStringLiteral("intervaloprescricao")).trimmed() == QLatin1String("1");
    m_inicioConfig = os::IniFile(SGBD()->pasta() + QStringLiteral("/config.ini")).readString(QStringLiteral("prescricao"), QStringLiteral("inicio"));
    // Read from the database only: user.ini is the workstation's, not the user's.
    m_permite24h = LeParametroUsuario(QStringLiteral("PermitirChecar>24h"), QStringLiteral("NADA")) == QLatin1String("S");

    // Qt emits this on Enter and when the field loses focus, but not for setText from code.
    // Handlers that put a number into the field therefore call w_PacienteExit themselves.
    connect(w_Paciente, &QLineEdit::editingFinished, this, ui::guarded([this] { w_PacienteExit(); }));
    connect(m_ui->SB2, &QPushButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(m_ui->SpeedButton2, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    connect(m_ui->SpeedButton4, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton4Click(); }));
    // Another list: its first prescription is the one shown, never the
    // rows of one no longer listed under another's number.
    const auto outraLista = [this] {
        // The check boxes can be toggled before an attendance is loaded; there is nothing to list
        // then.
        if (m_atendimento <= 0) return;
        abrePrescricoes();
        // abrePrescricoes refills the upper grid but does not read a schedule, so the first row
        // has to be selected here. With an empty list it has already cleared the lower grids.
        if (!m_prescricoes.isEmpty()) DBGrid1CellClick(0);
    };
    connect(CheckBox2, &QCheckBox::toggled, this, ui::guarded(outraLista));
    connect(m_ui->Nutricao, &QCheckBox::toggled, this, ui::guarded(outraLista));
    connect(SoMed, &QCheckBox::toggled, this, ui::guarded([this] { abreAprazamento(); }));
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int r, int) { ui::runGuarded([this, r] { DBGrid1CellClick(r); }); });
    connect(sbAprazamento, &QPushButton::clicked, this, ui::guarded([this] { sbAprazamentoClick(0); }));
    connect(sbHorario, &QPushButton::clicked, this, ui::guarded([this] { sbAprazamentoClick(1); }));
    connect(BotaoUltimoAprazamento, &QPushButton::clicked, this, ui::guarded([this] { BotaoUltimoAprazamentoClick(); }));
    connect(BotaoCopiaAprazamento, &QPushButton::clicked, this, ui::guarded([this] { BotaoCopiaAprazamentoClick(); }));
    connect(GridControle, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // Clicks outside the slot columns do nothing. The handlers count slots from 1: column 3 is
        // slot 1, column 14 is slot 12.
        if (c >= kApzColSlot1 && c < kApzColSlot1 + aprazamento::kSlots) ui::runGuarded([this, r, c] { clicaSlot(r, c - kApzColSlot1 + 1); });
    });
    connect(GridControle, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // The grid's row number indexes m_linhas directly, hence the bounds test before the
        // current note is offered for editing. Without an answer from the box nothing is written.
        if (c != kApzColObs1 || r < 0 || r >= m_linhas.size()) return;
        const std::optional<QString> texto = ui::inputBox(QStringLiteral("Observação Enf."), QStringLiteral("Observação"), m_linhas[r].obs1);
        if (texto) ui::runGuarded([this, r, texto] { ACM1Click(r, *texto); });
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (r < 0 || r >= m_prescricoes.size()) return;
        if (c == kApzColValidadeIni || c == kApzColValidade) {
            // The current value is offered in the format ValidadeChange parses, so accepting it
            // unchanged stores the same minute. An emptied box clears the date. The local name
            // hides the method atual() within this block.
            const QDateTime atual = c == kApzColValidade ? m_prescricoes[r].validade : m_prescricoes[r].validadeIni;
            const std::optional<QString> v = ui::inputBox(DBGrid1->horizontalHeaderItem(c)->text(), QStringLiteral("Data e hora (dd/mm/aaaa hh:mm)"),
                                                          atual.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
            if (v) ui::runGuarded([this, r, c, v] { ValidadeChange(r, c == kApzColValidade, *v); });
            return;
        }
        // Column 2 holds the prescription's own start hour, the only other cell that can be edited
        // here.
        if (c != 2) return;
        const std::optional<QString> h =
            ui::inputBox(QStringLiteral("Inicio da Prescrição"), QStringLiteral("Hora (0 a 23)"), m_prescricoes[r].horaInicio);
        if (h) ui::runGuarded([this, r, h] { HoraInicioChange(r, *h); });
    });
    // Two menus share the signal: ready-made phrases on the nurse's note, and the slot actions on
    // a time slot. Qt sends it only when the grid's context menu policy is the custom one.
    // Positions arrive in viewport coordinates, so they are mapped from the viewport.
    connect(GridControle, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int r = GridControle->rowAt(p.y());
        const int c = GridControle->columnAt(p.x());
        if (r >= 0 && c == kApzColObs1) {
            QMenu frases(this);
            for (const QString& f : {QStringLiteral("A.C.M."), QStringLiteral("Em Uso"), QStringLiteral("Se necessário"), QStringLiteral("Ciente"),
                                     QStringLiteral("Continuo"), QStringLiteral("Nutrição")})
                frases.addAction(f);
            if (QAction* a = frases.exec(GridControle->viewport()->mapToGlobal(p)))
                ui::runGuarded([this, r, a] { ACM1Click(r, a->text()); });
            return;
        }
        if (r < 0 || c < kApzColSlot1 || c >= kApzColSlot1 + aprazamento::kSlots) return;
        QMenu menu(this);
        QAction* rodelar = menu.addAction(QStringLiteral("Rodelar (Paciente não fez/utilizou)"));
        QAction* pedido = menu.addAction(QStringLiteral("Gerar Pedido"));
        // exec returns null when the menu is dismissed, which matches neither action. The order
        // works on the whole item and needs just the row, while circling needs the slot as well.
        QAction* escolhida = menu.exec(GridControle->viewport()->mapToGlobal(p));
        if (escolhida == rodelar) ui::runGuarded([this, r, c] { NaoAplicavelClick(r, c - kApzColSlot1 + 1); });
        if (escolhida == pedido) ui::runGuarded([this, r] { MenuItem1Click(r); });
    });
    PaginaPrescricoes = new TPaginaPrescricoes(m_ui->TabPrescricoes);
    m_ui->TabPrescricoes->layout()->addWidget(PaginaPrescricoes);
    // The schedule tab comes to the front before the load, so that the focus set during and after
    // it lands on a page that is in view.
    PaginaPrescricoes->abreAtendimento = [this](qint64 cps) {
        m_ui->PageControl1->setCurrentWidget(m_ui->TabAprazamento);
        w_Paciente->setText(QString::number(cps));
        w_PacienteExit();
        DBGrid1->setFocus();
    };
    // This only writes the number into the field; setText does not trigger a load. The schedule
    // shown and m_atendimento stay those of the attendance loaded before.
    PaginaPrescricoes->marcaAtendimento = [this](qint64 cps) { w_Paciente->setText(QString::number(cps)); };
    // The call takes the attendance and the name from the members that w_PacienteExit fills, so
    // the load has to come first.
    PaginaPrescricoes->chamaPaciente = [this](qint64 cps) {
        w_Paciente->setText(QString::number(cps));
        w_PacienteExit();
        ChamarPacienteClick();
    };
    PaginaItensHorario = new TPaginaItensHorario(m_ui->TabItensHorario);
    m_ui->TabItensHorario->layout()->addWidget(PaginaItensHorario);
    // The page gets its date through agora(), so a replaced clock governs it as well.
    PaginaItensHorario->hoje = [this] { return agora().date(); };
    // The list refreshes itself only while its page is in front.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                // The page is told about each tab change, with true or false, because it must also
                // learn when it goes to the back. The item page needs to know only when it comes
                // to the front.
                PaginaPrescricoes->mostrada(m_ui->PageControl1->currentWidget() == m_ui->TabPrescricoes);
                if (m_ui->PageControl1->currentWidget() == m_ui->TabItensHorario) PaginaItensHorario->mostrada();
            }));
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl2->currentWidget() == m_ui->TabSheet2) TabSheet2Show();
            }));
    // No prescription is selected yet, so the captions start from the hour of the parameter or of
    // config.ini, with the twelve ordinary slots.
    montaHorarios();
}

TCad_Aprasamento::~TCad_Aprasamento() = default;

// An empty answer lets the page open. The parameter is read again here instead of from
// m_ccustoPedido because the check runs before a page object exists.
QString TCad_Aprasamento::RecusaCentroCusto()
{
    const int ccusto = LeParametro(QStringLiteral("CentroCustoPedidoFarmaciaAprazamento")).trimmed().toInt();
    // Without a stock database there is nothing to check the code against.
    if (ccusto <= 0 || !SGBD()->Almoxa) return QString();
    return aprazamento::recusaCentroCusto(*SGBD()->Almoxa, ccusto);
}

// Creates the page unless the configured cost centre is refused. In that case the user has already
// seen the reason and the result is null, so callers must test it. A page given a parent is
// deleted by that parent, as usual in Qt.
TCad_Aprasamento* TCad_Aprasamento::Cria(QWidget* parent)
{
    // The orders raised here would go to a cost centre the stock refuses.
    if (const QString recusa = RecusaCentroCusto(); !recusa.isEmpty()) {
        ui::warning(recusa);
        return nullptr;
    }
    return new TCad_Aprasamento(parent);
}

// The history page is built the first time its tab is shown and then reused. w_PacienteExit calls
// this again while the tab is in front, because no tab change would otherwise bring in the new
// patient.
void TCad_Aprasamento::TabSheet2Show()
{
    if (!frProntuario) {
        frProntuario = new TfrProntuario(m_ui->TabSheet2);
        m_ui->TabSheet2->layout()->addWidget(frProntuario);
    }
    // The history of the patient of the attendance typed, none before one is loaded.
    if (m_paciente > 0) frProntuario->LoadProntuario(QString::number(m_paciente));
}

// The page's date rules take the current time from here. Setting `relogio` replaces it for all of
// them at once, so new code should not ask the system clock directly.
QDateTime TCad_Aprasamento::agora() const { return relogio ? relogio() : QDateTime::currentDateTime(); }

aprazamento::Modo TCad_Aprasamento::modo() const { return sbHorario->isChecked() ? aprazamento::Modo::Aprazamento : aprazamento::Modo::Checagem; }

// Single mode is not a member of its own: it is the hidden state of sbAprazamento, set in
// w_PacienteExit. isHidden reports an explicit hide, so a page that is merely behind another tab
// does not count, as it would with isVisible.
bool TCad_Aprasamento::unicoModo() const { return sbAprazamento->isHidden(); }

// Null when nothing is selected. The pointer leads into m_prescricoes and dies when
// abrePrescricoes refills the list, so code that reloads has to keep the prescription number
// instead.
const TCad_Aprasamento::Prescricao* TCad_Aprasamento::atual() const
{
    return m_atual >= 0 && m_atual < m_prescricoes.size() ? &m_prescricoes[m_atual] : nullptr;
}

// The hour of the first slot. Without a prescription, or with one that has no hour of its own, an
// empty text goes in and the parameter and config.ini decide.
int TCad_Aprasamento::inicio() const
{
    const Prescricao* p = atual();
    return aprazamento::horaInicio(p ? p->horaInicio : QString(), m_inicioParametro, m_inicioConfig);
}

// Loads the attendance typed in the field. An empty field is left alone. The members change only
// after the row is found, so an unknown number keeps the attendance loaded before. After that come
// the mode the attendance allows, the caption with the bed, the prescriptions and the schedule of
// the newest one.
void TCad_Aprasamento::w_PacienteExit()
{
    const QString texto = w_Paciente->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const qint64 cps = texto.toLongLong(&ok);
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT C.CODIGOPAC, P.A_NOME, P.APELIDO, C.CODIGOPLA, C.DATASAIDA FROM CPS1 C "
                            "INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    // Text that is no number queries -1 and ends in the same message as an unknown attendance.
    q.setParam(QStringLiteral("CPS"), ok ? cps : -1);
    q.open();
    if (!ok || q.eof()) {
        ui::error(QStringLiteral("Prontuário não encontrado"));
        return;
    }
    m_atendimento = cps;
    m_codigoPla = q.fieldByName(QStringLiteral("CODIGOPLA"))->asString().trimmed();
    m_paciente = q.fieldByName(QStringLiteral("CODIGOPAC"))->asLargeInt();
    QString nome = q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    m_nomePaciente = nome;
    const QString social = q.fieldByName(QStringLiteral("APELIDO"))->asString().trimmed();
    m_ui->NomeSocial->setText(social.isEmpty() ? QString() : QStringLiteral("Nome Social:") + social);
    q.close();

    // Elective attendances, and emergency ones without a bed, only schedule.
    bool comLeito = false;
    // Just the existence of a bed record matters here, not which bed it is or when the period
    // began. The other kinds of attendance skip the query because their mode does not depend on
    // it.
    if (m_codigoPla == QLatin1String("2")) {
        db::Query l(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
        l.setSql(QStringLiteral("SELECT FIRST 1 LEITO FROM INTER4 WHERE CODIGOINT = :CODIGOINT ORDER BY DATA DESC"));
        l.setParam(QStringLiteral("CODIGOINT"), cps);
        l.open();
        comLeito = !l.eof();
    }
    const bool unico = m_codigoPla == QLatin1String("1") || (m_codigoPla == QLatin1String("2") && !comLeito);
    if (m_codigoPla == QLatin1String("1"))
        nome += QStringLiteral(" (Eletivo)");
    else if (m_codigoPla == QLatin1String("2"))
        nome += QStringLiteral(" (Emergência)");
    else
        nome += QStringLiteral(" (Internado)");
    // Hiding this button is what makes unicoModo() true, so it must happen before the schedule is
    // read. The remaining button is then captioned as checking although modo() reports scheduling;
    // the rules receive unicoModo() beside the mode to tell the two situations apart.
    sbAprazamento->setVisible(!unico);
    sbHorario->setText(unico ? QStringLiteral("Checagem") : QStringLiteral("Definir Horários/Aprazamento"));

    // The bed: the newest period begun by today; when it begun today, the
    // newest of today's periods begun by now (none: no ward or bed named).
    const auto leito = [this, cps](bool soHoje) {
        db::Query b(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
        b.setSql(QStringLiteral("SELECT FIRST 1 I.DATA, A.A_NOME AS ALA, L.A_NOME AS LEITO FROM INTER4 I "
                                "LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) WHERE I.CODIGOINT = :CPS AND ") +
                 (soHoje ? QStringLiteral("I.DATA = :HOJE AND I.HORA <= :HORA") : QStringLiteral("I.DATA <= :HOJE")) +
                 QStringLiteral(" ORDER BY I.DATA DESC, I.HORA DESC"));
        b.setParam(QStringLiteral("CPS"), cps);
        b.setParam(QStringLiteral("HOJE"), agora().date());
        // The seconds are raised to 59 so that a period entered during the current minute counts:
        // at 14:30:10 the limit is 14:30:59.
        if (soHoje) b.setParam(QStringLiteral("HORA"), QTime(agora().time().hour(), agora().time().minute(), 59));
        b.open();
        struct {
            bool achou;
            QDate data;
            QString ala, leito;
        } r{!b.eof(), QDate(), QString(), QString()};
        if (r.achou) {
            r.data = b.fieldByName(QStringLiteral("DATA"))->asDateTime().date();
            r.ala = b.fieldByName(QStringLiteral("ALA"))->asString().trimmed();
            r.leito = b.fieldByName(QStringLiteral("LEITO"))->asString().trimmed();
        }
        return r;
    };
    auto periodo = leito(false);
    if (!periodo.achou) {
        nome += QStringLiteral(" - Leito de Observação");
    } else {
        // The first search has no hour limit. At 10:00, a transfer entered for 18:00 today would
        // be found as the newest, so the second search looks again among today's periods up to
        // 10:00:59.
        if (periodo.data == agora().date()) periodo = leito(true);
        nome += QStringLiteral(" - ") + periodo.ala + QStringLiteral(",") + periodo.leito;
    }
    NomePaciente->setText(nome);

    abrePrescricoes();
    // The single mode is set before the schedule is read, which it is once.
    if (unico) mudaModo(1);
    // Selecting the row is what reads the schedule. abrePrescricoes has only marked it as current,
    // and with no prescriptions it has emptied the grids itself.
    if (!m_prescricoes.isEmpty()) DBGrid1CellClick(0);
    else if (unico) abreAprazamento();
    if (m_ui->PageControl2->currentWidget() == m_ui->TabSheet2) TabSheet2Show();
}

// Refills the list and the upper grid and marks the newest prescription as current, without
// reading its schedule; the caller follows up with DBGrid1CellClick. `extra` is joined to the
// WHERE clause as raw SQL, so it has to begin with " AND" and hold nothing but text built here,
// such as a number already parsed.
void TCad_Aprasamento::abrePrescricoes(const QString& extra)
{
    const bool cinco = CheckBox2->isChecked();
    const bool nutricao = m_ui->Nutricao->isChecked();
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    // Take-home prescriptions are left out. The IS NULL tests are needed because a comparison with
    // NULL is not true in SQL: without them, prescriptions with no mark or no registered
    // professional would vanish from both lists. One marked 'N' but written by a nutritionist
    // appears in the nutrition list. With the limit on, the descending order makes the five rows
    // the newest five.
    q.setSql(QStringList{cinco ? QStringLiteral(" SELECT first 5 ") : QStringLiteral(" SELECT "),
                         QStringLiteral("N.A_NOTAMED, N.DATAHORA, N.HORAINICIO, N.IMPRESSO, N.INTERCORRENCIA, N.REPOUSO, M.A_NOME, "
                                        "N.DATAHORAVALIDADEINI, N.DATAHORAVALIDADE, N.NUTRICAO"),
                         QStringLiteral("FROM NOTAMED N LEFT JOIN MEDICOS M ON (M.A_MEDICOS = N.A_MEDICOS)"),
                         QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS AND ((N.PARACASA IS NULL) OR (N.PARACASA = 'N'))") + extra +
                             // Nutrition: the prescriptions marked so or written by a nutritionist; else the others.
                             (nutricao ? QStringLiteral(" AND ((N.NUTRICAO = 'S') OR (M.TIPOCONSELHO = 'CRN'))")
                                       : QStringLiteral(" AND ((N.NUTRICAO = 'N') OR (N.NUTRICAO IS NULL))"
                                                        " AND ((M.TIPOCONSELHO IS NULL) OR (M.TIPOCONSELHO <> 'CRN'))")),
                         QStringLiteral("ORDER BY N.DATAHORA DESC")});
    q.setParam(QStringLiteral("CODIGOCPS"), m_atendimento);
    q.open();
    m_prescricoes.clear();
    for (; !q.eof(); q.next()) {
        Prescricao p;
        p.numero = q.fieldByName(QStringLiteral("A_NOTAMED"))->asLargeInt();
        p.dataHora = q.fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
        // An empty text stands for "no hour of its own" from here on: contexto() derives temInicio
        // from it, and inicio() falls back to the other sources.
        p.horaInicio = q.fieldByName(QStringLiteral("HORAINICIO"))->isNull() ? QString() : q.fieldByName(QStringLiteral("HORAINICIO"))->asString();
        p.travada = q.fieldByName(QStringLiteral("IMPRESSO"))->asString() == QLatin1String("S");
        p.intercorrencia = q.fieldByName(QStringLiteral("INTERCORRENCIA"))->asString() == QLatin1String("S");
        p.repouso = q.fieldByName(QStringLiteral("REPOUSO"))->asString().trimmed();
        p.medico = q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
        p.validadeIni = q.fieldByName(QStringLiteral("DATAHORAVALIDADEINI"))->asDateTime();
        p.validade = q.fieldByName(QStringLiteral("DATAHORAVALIDADE"))->asDateTime();
        p.nutricao = q.fieldByName(QStringLiteral("NUTRICAO"))->asString().trimmed() == QLatin1String("S");
        m_prescricoes << p;
    }
    q.close();
    // Row r of the grid is entry r of m_prescricoes, and the click handlers rely on it. Sorting
    // the grid on screen would make them act on another prescription.
    DBGrid1->setRowCount(m_prescricoes.size());
    for (int r = 0; r < m_prescricoes.size(); ++r) {
        const Prescricao& p = m_prescricoes[r];
        const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
        const QStringList v{QString::number(p.numero), p.dataHora.toString(formato), p.horaInicio,
                            p.travada ? QStringLiteral("S") : QStringLiteral("N"), p.medico, p.validadeIni.toString(formato),
                            p.validade.toString(formato)};
        for (int c = 0; c < v.size(); ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(v[c]));
    }
    // Everything that depends on a prescription is cleared when there is none, so no rows of the
    // earlier one stay on screen.
    m_atual = m_prescricoes.isEmpty() ? -1 : 0;
    if (m_atual < 0) {
        m_linhas.clear();
        GridControle->setRowCount(0);
        m_ui->Repouso->clear();
        m_ui->GradeNutricao->setRowCount(0);
    }
}

void TCad_Aprasamento::SB2Click()
{
    TConsultaAPac* a = ConsultaAPac();
    // "0" is the sign for nothing chosen. It is set before the dialog opens because the dialog
    // object may still hold the result of an earlier search.
    a->Resultado->setText(QStringLiteral("0"));
    a->exec();
    if (a->Resultado->text() == QLatin1String("0")) return;
    w_Paciente->setText(QString::number(static_cast<qint64>(a->CodigoCPSno())));
    w_PacienteExit();
}

// Finds a prescription by its number through its attendance. A cancelled box, a text that is no
// number and an unknown prescription all end without a message.
void TCad_Aprasamento::SpeedButton1Click()
{
    const std::optional<QString> r = ui::inputBox(QStringLiteral("Prescrição nº"), QStringLiteral("Prescrição nº"), QString());
    if (!r) return;
    bool ok = false;
    const qint64 numero = r->trimmed().toLongLong(&ok);
    if (!ok) return;
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT CODIGOCPS FROM NOTAMED WHERE A_NOTAMED = :N"));
    q.setParam(QStringLiteral("N"), numero);
    q.open();
    if (q.eof()) return;
    w_Paciente->setText(q.field(0)->asString());
    q.close();
    w_PacienteExit();
    // Comes after the load because w_PacienteExit lists the whole attendance and would undo the
    // narrowing. The take-home and nutrition conditions still apply, so the list can come out
    // empty even for an existing number.
    abrePrescricoes(QStringLiteral(" AND N.A_NOTAMED = ") + QString::number(numero));
    if (!m_prescricoes.isEmpty()) DBGrid1CellClick(0);
}

void TCad_Aprasamento::SpeedButton2Click()
{
    double escolhido = 0;
    // When set, this function replaces the bed map dialog. Both ways give the attendance as a
    // double, with 0 or less for none chosen.
    if (escolheNoMapa) {
        escolhido = escolheNoMapa();
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        mapa->VemdeOnde = QStringLiteral("CAD_APRASAMENTO");
        mapa->Codigocps = 0;
        mapa->exec();
        escolhido = mapa->Codigocps;
    }
    if (escolhido <= 0) return;
    w_Paciente->setText(QString::number(static_cast<qint64>(escolhido)));
    w_PacienteExit();
}

void TCad_Aprasamento::SpeedButton4Click()
{
    if (w_Paciente->text().trimmed().isEmpty()) return;
    w_PacienteExit();
    GridControle->setFocus();
}

// Gives the empty slots of a locked prescription the mark "N", changing the rows in place so that
// the caller shows what was stored. Only prescriptions dated from yesterday at midnight are
// touched: on 10 March, those from 9 March 00:00. Older and unlocked ones are shown as they stand.
void TCad_Aprasamento::preencheVazios(QList<aprazamento::Linha>& lidas)
{
    const Prescricao* p = atual();
    if (!p || !p->travada || p->dataHora < QDateTime(agora().date().addDays(-1), QTime(0, 0))) return;
    for (aprazamento::Linha& lida : lidas) {
        aprazamento::Linha nova = lida;
        for (aprazamento::Slot& s : nova.slots)
            if (s.ok.isEmpty()) s.ok = QStringLiteral("N");
        // A row with no empty slot is not written, so opening a prescription a second time causes
        // no updates.
        if (nova.slots == lida.slots) continue;
        // Another workstation filling them at the same time leaves them
        // filled too: that row is read again as it stands.
        if (aprazamento::grava(bancoAprazamento(), lida, nova)) {
            lida = nova;
        } else {
            const QList<aprazamento::Linha> relida = aprazamento::le(bancoAprazamento(), p->numero, lida.tipo, lida.indice);
            if (!relida.isEmpty()) lida = relida.first();
        }
    }
}

// Selects a prescription and shows everything that belongs to it. m_atual is set first because the
// filling, the hour captions and the diet grid all work on atual(). A row outside the list is
// ignored.
void TCad_Aprasamento::DBGrid1CellClick(int linha)
{
    if (linha < 0 || linha >= m_prescricoes.size()) return;
    m_atual = linha;
    DBGrid1->selectRow(linha);
    // The schedule is read once: the empty slots filled, then shown.
    QList<aprazamento::Linha> lidas = aprazamento::le(bancoAprazamento(), m_prescricoes[linha].numero);
    preencheVazios(lidas);
    m_ui->Repouso->setText(m_prescricoes[linha].repouso);
    montaHorarios();
    mostraAprazamento(lidas);
    abreNutricao();
    // With the parameter on, each selection opens the print, including those made by a load.
    // BitBtn1Click refreshes through abreAprazamento and not through this method, so the two do
    // not call each other endlessly.
    if (m_primeiroMostrar) BitBtn1Click();
}

// Writes the hour captions from the start hour. Starting at 8 with two-hour steps they read 08, 10
// and so on up to 24, then 02, 04, 06. Midnight shows as 24 because only hours above 24 wrap, and
// with a start of at most 23 one subtraction is enough.
void TCad_Aprasamento::montaHorarios()
{
    const int h0 = inicio();
    const Prescricao* p = atual();
    const bool nutricao = p && p->nutricao;
    const int slots = nutricao ? kApzSlotsNutricao : aprazamento::kSlots;
    // The one-hour setting wins over the three hours of a nutrition prescription.
    const int passo = m_horario ? 1 : nutricao ? 3 : 2;
    QString t;
    for (int i = 0; i < aprazamento::kSlots; ++i) {
        // Called for the shown columns as well, because a nutrition prescription seen before has
        // hidden the last four and they must come back.
        GridControle->setColumnHidden(kApzColSlot1 + i, i >= slots);
        if (i >= slots) continue;
        int h = h0 + passo * i;
        if (h > 24) h -= 24;
        const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
        t += hh + QStringLiteral("  ");
        if (auto* item = GridControle->horizontalHeaderItem(kApzColSlot1 + i)) item->setText(hh);
        else GridControle->setHorizontalHeaderItem(kApzColSlot1 + i, new QTableWidgetItem(hh));
    }
    Horarios->setText(t + (nutricao ? QStringLiteral("                OBS Med.                  Observação Enf.")
                                    : QStringLiteral("  OBS Med.                  Observação Enf.")));
}

// Reads the schedule again as it is stored, without filling empty slots. With no prescription
// selected the empty list clears the grid.
void TCad_Aprasamento::abreAprazamento()
{
    const Prescricao* p = atual();
    mostraAprazamento(p ? aprazamento::le(bancoAprazamento(), p->numero) : QList<aprazamento::Linha>());
}

// Takes rows already read, so that DBGrid1CellClick can fill and show them from a single read. The
// names and the marks have to be collected before any row is drawn, because the drawing looks them
// up and would otherwise query cell by cell.
void TCad_Aprasamento::mostraAprazamento(const QList<aprazamento::Linha>& lidas)
{
    m_linhas.clear();
    // m_linhas holds just the rows shown, and grid row r is m_linhas[r]. Code that needs the
    // complete prescription must read it again instead of using this list.
    for (const aprazamento::Linha& l : lidas)
        if (!SoMed->isChecked() || l.tipo == QLatin1String("Medicacao") || l.tipo == QLatin1String("Outros Itens")) m_linhas << l;
    // The users named in the tooltips, in one statement for the whole schedule.
    m_nomes.clear();
    // Collects each user code once, from the users recorded in the slots and from the one who
    // suspended the item. Codes of 0 or less stand for nobody.
    QList<int> usuarios;
    const auto usuario = [&usuarios](int u) {
        if (u > 0 && !usuarios.contains(u)) usuarios << u;
    };
    bool temKits = false;
    for (const aprazamento::Linha& l : m_linhas) {
        for (const aprazamento::Slot& s : l.slots) {
            usuario(s.qx);
            usuario(s.qc);
        }
        usuario(l.suspensoUsuario);
        if (l.pacote > 0 && l.tipo == QLatin1String("Medicacao")) temKits = true;
    }
    for (const prescricao::ListaCodigos& lista : prescricao::ListasDeCodigos(usuarios)) {
        db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
        q.setSql(QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS WHERE CODIGO IN (") + lista.marcas + QLatin1Char(')'));
        prescricao::PoeLista(q, lista);
        q.open();
        for (; !q.eof(); q.next()) m_nomes.insert(q.field(0)->asInteger(), q.field(1)->asString().trimmed());
    }
    // A code without a user still has a (blank) name: it is not asked again.
    for (int u : usuarios)
        if (!m_nomes.contains(u)) m_nomes.insert(u, QString());
    // The marks of the kits, each kit once: the server finds them from the
    // prescription's rows, no list of codes sent to it.
    m_marcas.clear();
    // The stock is asked only when a medicine row has a kit, the patient is known and the stock is
    // connected. A kit that the result lacks is looked up by marcasDoKit while its row is drawn.
    const Prescricao* atualP = atual();
    if (atualP && temKits && SGBD()->Almoxa && SGBD()->Almoxa->connected() && m_paciente > 0)
        m_marcas = prescricao::MarcasDaPrescricao(bancoAprazamento(), *bancoAprazamento().defaultTransaction(), *SGBD()->Almoxa,
                                                  *SGBD()->Almoxa->defaultTransaction(), atualP->numero);
    GridControle->setUpdatesEnabled(false);
    // Stays ahead of the signal blocker: the view learns about added and removed rows from the
    // model's signals, and would keep the old row count if they were blocked.
    GridControle->setRowCount(m_linhas.size());
    {
        // The cells change quietly and the grid is told once: a signal per
        // cell of every prescription chosen costs more than its reading.
        const QSignalBlocker quieto(GridControle->model());
        // With the model's signals blocked the view does not hear of these changes. The
        // dataChanged sent afterwards for the whole area makes up for it, and it is skipped for an
        // empty list, which has no valid corner cell.
        for (int r = 0; r < m_linhas.size(); ++r) mostraLinha(r);
    }
    if (!m_linhas.isEmpty())
        Q_EMIT GridControle->model()->dataChanged(GridControle->model()->index(0, 0),
                                                  GridControle->model()->index(m_linhas.size() - 1, GridControle->columnCount() - 1));
    GridControle->setUpdatesEnabled(true);
}

// Draws one row from m_linhas, for the whole schedule and again for the single row that was just
// saved. Because the cells are reused, each property has to be set in both cases: what a suspended
// item turned on must be turned off for the item that follows in the same place.
void TCad_Aprasamento::mostraLinha(int r)
{
    const aprazamento::Linha& l = m_linhas[r];
    // The row's cells stay; a value set again unchanged costs nothing.
    const auto poe = [this, r](int c, const QString& texto) {
        QTableWidgetItem* item = GridControle->item(r, c);
        if (!item) {
            if (c >= kApzColSlot1 && c < kApzColSlot1 + aprazamento::kSlots) {
                const int n = c - kApzColSlot1;
                // The function keeps the row and slot positions, not the data, so the tooltip
                // follows later saves and other prescriptions. The bounds test covers a cell that
                // remains while m_linhas is shorter.
                item = new ApzCelula([this, r, n] {
                    return r < m_linhas.size() ? aprazamento::dicaAuditoria(m_linhas[r].slots[n], [this](int u) { return nomeUsuario(u); })
                                               : QString();
                });
            } else {
                item = new ApzCelula;
            }
            GridControle->setItem(r, c, item);
        }
        item->setData(Qt::DisplayRole, texto);
        return item;
    };
    poe(kApzColTipo, l.tipo);
    QTableWidgetItem* d = poe(kApzColDescricao, l.descricao);
    static const QFont riscada = [] {
        QFont f;
        f.setStrikeOut(true);
        return f;
    }();
    // The empty QVariant removes the struck-out font that an earlier item may have left in this
    // cell.
    d->setData(Qt::FontRole, l.suspenso ? QVariant(riscada) : QVariant());
    d->setData(Qt::BackgroundRole, QBrush(l.suspenso                                                                            ? QColor(Qt::red)
                                          : l.tipo == QLatin1String("Medicacao") || l.tipo == QLatin1String("Solucao") ? QColor(Qt::yellow)
                                                                                                                       : QColor(192, 220, 192)));
    QStringList marcas;
    if (l.suspenso) marcas << QStringLiteral("Suspenso!");
    if (l.seNecessario) marcas << QStringLiteral("Se Necessário");
    if (l.pacote > 0 && l.tipo == QLatin1String("Medicacao")) {
        const prescricao::Marcas k = marcasDoKit(l.pacote);
        if (k.alergia) marcas << QStringLiteral("Alergia");
        if (k.altaVigilancia) marcas << QStringLiteral("Alta vigilância");
    }
    poe(kApzColMarcas, marcas.join(QStringLiteral(" ")));
    const aprazamento::Modo m = modo();
    // Which letter ticks the box depends on the mode. When checking, "S" is ticked and "H" is
    // open; when scheduling, "H" is ticked and "N" is open. The remaining marks that are shown,
    // such as "C", appear as half-ticked.
    const QString marcado = m == aprazamento::Modo::Checagem ? QStringLiteral("S") : QStringLiteral("H");
    const QString desmarcado = m == aprazamento::Modo::Checagem ? QStringLiteral("H") : QStringLiteral("N");
    for (int n = 1; n <= aprazamento::kSlots; ++n) {
        const aprazamento::Slot& s = l.slots[n - 1];
        // A slot with no meaning in the mode gets no box: "N" when checking, since nothing is
        // scheduled there, and "S" when scheduling, since it is already checked off. Its check
        // state is set to an empty QVariant, which removes the box.
        const bool oculto = (m == aprazamento::Modo::Checagem && s.ok == QLatin1String("N")) || (m == aprazamento::Modo::Aprazamento && s.ok == QLatin1String("S"));
        QTableWidgetItem* item = poe(kApzColSlot1 + n - 1, !oculto && s.ok == QLatin1String("C") ? QStringLiteral("C") : QString());
        // Drawn as a box; the click goes through the rules, never straight to the box.
        item->setData(Qt::CheckStateRole,
                      oculto ? QVariant() : QVariant(s.ok == marcado ? Qt::Checked : s.ok == desmarcado ? Qt::Unchecked : Qt::PartiallyChecked));
    }
    poe(kApzColObs, l.obs);
    poe(kApzColObs1, l.obs1);
}

prescricao::Marcas TCad_Aprasamento::marcasDoKit(int pacote) const
{
    // Finds the marks that mostraAprazamento loaded or that an earlier call kept. The blank answer
    // given without a stock connection is not kept, so the kit is asked again once there is one.
    if (const auto i = m_marcas.constFind(pacote); i != m_marcas.cend()) return i.value();
    // Without the stock database (not configured) no product is known: no marks.
    if (!SGBD()->Almoxa || !SGBD()->Almoxa->connected() || m_paciente <= 0) return {};
    const prescricao::Marcas m = prescricao::MarcasDoKit(bancoAprazamento(), *bancoAprazamento().defaultTransaction(), *SGBD()->Almoxa,
                                                         *SGBD()->Almoxa->defaultTransaction(), pacote, static_cast<int>(m_paciente));
    m_marcas.insert(pacote, m);
    return m;
}

QString TCad_Aprasamento::nomeUsuario(int codigo) const
{
    // The schedule shown read its users at once; a row saved since may name another.
    if (const auto i = m_nomes.constFind(codigo); i != m_nomes.cend()) return i.value();
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :C"));
    q.setParam(QStringLiteral("C"), codigo);
    q.open();
    const QString nome = q.eof() ? QString() : q.field(0)->asString().trimmed();
    m_nomes.insert(codigo, nome);
    return nome;
}

// Answers the two mode buttons: tag 0 is checking, 1 is scheduling. The right to schedule is asked
// only when both buttons are visible, because the single button of the other attendances stands
// for checking. A refusal puts the checking button back and continues in that mode.
void TCad_Aprasamento::sbAprazamentoClick(int tag)
{
    if (tag == 1 && sbAprazamento->isVisible() &&
        !ChecaAcessoPrograma(QStringLiteral("Definir Horário da Prescrição."), 1, 18, -1, QStringLiteral("P"))) {
        sbAprazamento->setChecked(true);
        ui::error(QStringLiteral("Seu usuário não pode definir horários."));
        tag = 0;
    }
    // The mode changes before the rows are drawn, since mostraLinha asks modo() which boxes to
    // show and tick.
    mudaModo(tag);
    abreAprazamento();
}

// Sets the buttons that go with a mode but draws nothing, so the caller must show the schedule
// afterwards. setChecked does not emit clicked, which keeps this from calling sbAprazamentoClick
// again.
void TCad_Aprasamento::mudaModo(int tag)
{
    (tag == 1 ? sbHorario : sbAprazamento)->setChecked(true);
    bbPedido->setVisible(tag == 1 && m_botaoPedido != QLatin1String("N"));
    BotaoUltimoAprazamento->setEnabled(tag == 1);
    BotaoCopiaAprazamento->setEnabled(tag == 1);
    // The Space key is caught by a filter on this grid, so it works right after the change of
    // mode.
    GridControle->setFocus();
}

// Tells which user an action is recorded for, 0 meaning that it must not go on. Without the
// 24-hour permission it is the logged-in user. With it a code is asked for: if user 12 is logged
// in, an empty answer, a text that is no number or 12 gives 12. Entering 30 gives 30 only after
// that user's confirmation, and a cancelled box gives 0.
int TCad_Aprasamento::atuante()
{
    const int logado = Sessao().UsuarioEmUso.toInt();
    if (!m_permite24h) return logado;
    // Naming another user as the one who acted needs that user's own password.
    const std::optional<QString> r = ui::inputBox(QStringLiteral("Usuário"), QStringLiteral("Codigo"), QString());
    if (!r) return 0;
    bool ok = false;
    const int nomeado = r->trimmed().toInt(&ok);
    if (r->trimmed().isEmpty() || !ok || nomeado == logado) return logado;
    // If no confirmation function is installed the answer is 0, so another user cannot be named.
    const int assinou = Sessao().ConfirmaAssinatura ? Sessao().ConfirmaAssinatura(nomeado) : 0;
    return assinou == nomeado ? nomeado : 0;
}

// Gathers what aprazamento::recusaSlot needs to judge a slot, at the moment of the click. The
// suspension details are filled only for a suspended item, where they can spare a name query for
// the other rows.
aprazamento::Contexto TCad_Aprasamento::contexto(const aprazamento::Linha& l) const
{
    aprazamento::Contexto c;
    c.modo = modo();
    c.usuario = Sessao().UsuarioEmUso.toInt();
    c.suspenso = l.suspenso;
    if (l.suspenso) {
        c.suspensoPor = l.suspensoUsuario > 0 ? nomeUsuario(l.suspensoUsuario) : QString();
        c.suspensoEm = l.suspensoData.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        c.suspensoJustificativa = l.suspensoJustificativa;
    }
    const Prescricao* p = atual();
    // `inicio` holds the effective hour in either case; this flag says whether it came from the
    // prescription itself or from the defaults.
    c.temInicio = p && !p->horaInicio.isEmpty();
    c.inicio = inicio();
    c.codigoPla = m_codigoPla;
    c.dataPrescricao = p ? p->dataHora.date() : QDate();
    c.agora = agora();
    return c;
}

// Packs the page's rules for the automatic scheduling and the copy, which walk over many rows
// without knowing the window. The mode is fixed to scheduling. The functions keep `this`, so the
// result must not outlive the page.
aprazamento::Acoes TCad_Aprasamento::acoes()
{
    aprazamento::Acoes a;
    a.modo = aprazamento::Modo::Aprazamento;
    a.unicoModo = unicoModo();
    a.recusa = [this](const aprazamento::Linha& l, int n) { return aprazamento::recusaSlot(contexto(l), l.slots[n - 1], n); };
    a.atuante = [this] { return atuante(); };
    a.agora = [this] { return agora(); };
    // Has to agree with the hours per slot and the slot count that alteraSlot uses for a click;
    // otherwise automatic and manual scheduling would place the same interval in different slots.
    if (const Prescricao* p = atual(); p && p->nutricao) {
        a.horasPorSlot = 3;
        a.slots = kApzSlotsNutricao;
    }
    return a;
}

// Turns a click or the Space key into the mark the slot should get. When checking, "S" goes back
// to "H" and "H" or "C" becomes "S"; a slot marked "N" was not scheduled and is refused. When
// scheduling, "H" goes back to "N" and any other mark asks for "H", which the rules in alteraSlot
// may still refuse.
void TCad_Aprasamento::clicaSlot(int linha, int n)
{
    if (linha < 0 || linha >= m_linhas.size() || n < 1 || n > aprazamento::kSlots) return;
    const QString atualValor = m_linhas[linha].slots[n - 1].ok;
    const aprazamento::Modo m = modo();
    if (m == aprazamento::Modo::Checagem && atualValor == QLatin1String("N")) {
        ui::error(QStringLiteral("Horário não definido para esse aprazamento"));
        return;
    }
    QString v;
    if (m == aprazamento::Modo::Checagem)
        v = atualValor == QLatin1String("S") ? QStringLiteral("H") : QStringLiteral("S");
    else
        v = atualValor == QLatin1String("H") ? QStringLiteral("N") : QStringLiteral("H");
    alteraSlot(linha, n, v);
}

// Circles a slot whatever its present mark, without the toggling of clicaSlot. The rules of
// alteraSlot still decide whether it is allowed.
void TCad_Aprasamento::NaoAplicavelClick(int linha, int n)
{
    if (linha < 0 || linha >= m_linhas.size() || n < 1 || n > aprazamento::kSlots) return;
    alteraSlot(linha, n, QStringLiteral("C"));
}

// The one path for changing a slot by hand: the rule for editing the prescription, then the rule
// for the slot, then the change on a copy, the save and the reading back. True comes back only
// when the change was stored. The callers have already checked the row and slot numbers.
bool TCad_Aprasamento::alteraSlot(int linha, int n, const QString& valor)
{
    const Prescricao* p = atual();
    if (!p) return false;
    const aprazamento::Edicao e = aprazamento::regraEdicao(p->travada, p->dataHora, agora().date(), m_permite24h);
    // The rule can give a message without refusing, so the text is shown first and the refusal
    // tested separately.
    if (!e.mensagem.isEmpty()) ui::error(e.mensagem);
    if (e.recusa) return false;
    // A full copy, because it must stay as it was read: grava compares against it, and the entry
    // in m_linhas is replaced further down.
    const aprazamento::Linha lida = m_linhas[linha];
    // Shows the time stored in the slot before the change, and does so even if the rules then
    // refuse the click.
    HoraCheck->setText(lida.slots[n - 1].qy.isValid() ? lida.slots[n - 1].qy.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString());
    const QString recusa = aprazamento::recusaSlot(contexto(lida), lida.slots[n - 1], n);
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return false;
    }
    aprazamento::Linha nova = lida;
    // Works on the copy, so a refusal at this point leaves both the screen and the database
    // unchanged. The acting user is passed as a function, leaving it to the rule when to ask for
    // one.
    const QString m = aprazamento::aplica(nova.slots[n - 1], valor, modo(), unicoModo(), [this] { return atuante(); }, agora());
    if (!m.isEmpty()) {
        ui::error(m);
        return false;
    }
    // A nutrition prescription's slots are three hours apart, and only eight.
    const int horasPorSlot = p->nutricao ? 3 : 2;
    // Must match the slots that montaHorarios leaves visible, or marks would be placed in hidden
    // columns.
    const int slots = p->nutricao ? kApzSlotsNutricao : aprazamento::kSlots;
    // Scheduling one slot carries on into later ones according to the item's interval. The first
    // slot that refuses ends the series, and those already marked stay in the copy. Removing a
    // mark or checking one off touches just the clicked slot.
    if (modo() == aprazamento::Modo::Aprazamento && valor == QLatin1String("H"))
        for (int k : aprazamento::continuacao(nova.marcas(), n, nova.intervalo, horasPorSlot, slots))
            if (!aprazamento::aplica(nova.slots[k - 1], valor, modo(), unicoModo(), [this] { return atuante(); }, agora()).isEmpty()) break;
    // The clicked slot and its continuation are saved together as one row. False means that the
    // stored row is no longer the one read, or is being written by someone else.
    const bool gravou = aprazamento::grava(bancoAprazamento(), lida, nova);
    if (!gravou) ui::warning(valor == QLatin1String("C") ? QStringLiteral("Erro Aprazamento: 1580\r") + kConflitoAprazamento : kConflitoAprazamento);
    // Read back after success and conflict alike: in a conflict it brings the other user's marks
    // to the screen, which the message tells the user to check. If the row is gone, the old one
    // stays displayed.
    const QList<aprazamento::Linha> relida = aprazamento::le(bancoAprazamento(), p->numero, lida.tipo, lida.indice);
    if (!relida.isEmpty()) {
        m_linhas[linha] = relida.first();
        mostraLinha(linha);
    }
    return gravou;
}

// Schedules the whole prescription automatically from its start hour. It must be locked and not be
// one made for an intercurrence, and it must pass the same editing rule as a single click.
void TCad_Aprasamento::BotaoUltimoAprazamentoClick()
{
    const Prescricao* p = atual();
    if (!p) return;
    if (!p->travada) {
        ui::error(QStringLiteral("Prescrição não Travada. Não é Possivel Aprazamento automático"));
        return;
    }
    if (p->intercorrencia) {
        ui::error(QStringLiteral("Prescrição de intercorrencia. Não é Possivel Cópia"));
        return;
    }
    const aprazamento::Edicao e = aprazamento::regraEdicao(p->travada, p->dataHora, agora().date(), m_permite24h);
    if (!e.mensagem.isEmpty()) ui::error(e.mensagem);
    if (e.recusa) return;
    const aprazamento::Resultado r = aprazamento::gera(bancoAprazamento(), p->numero, inicio(), acoes());
    // Each failure is shown on its own and does not stop the refresh, because other items may have
    // been scheduled.
    for (const QString& f : r.falhas) ui::warning(f);
    abreAprazamento();
}

// Copies the schedule of the previous prescription into the selected one. It is refused when the
// target is unlocked, made for an intercurrence, or already has a scheduled slot among the rows
// shown.
void TCad_Aprasamento::BotaoCopiaAprazamentoClick()
{
    const Prescricao* p = atual();
    if (!p) return;
    if (!p->travada) {
        ui::error(QStringLiteral("Prescrição não Travada. Não é Possivel Cópia"));
        return;
    }
    if (p->intercorrencia) {
        ui::error(QStringLiteral("Prescrição de intercorrencia. Não é Possivel Cópia"));
        return;
    }
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de repetir o ultimo aprazamento?"))) return;
    const Prescricao* origem = nullptr;
    // The list is newest first, so the search runs from the next row towards older ones and stops
    // at the first not made for an intercurrence. It sees just what is listed: with the five-row
    // limit, an older source further back is not found.
    for (int i = m_atual + 1; i < m_prescricoes.size() && !origem; ++i)
        if (!m_prescricoes[i].intercorrencia) origem = &m_prescricoes[i];
    for (const aprazamento::Linha& l : m_linhas)
        for (const aprazamento::Slot& s : l.slots)
            if (s.ok == QLatin1String("H")) {
                ui::error(QStringLiteral("Já Existem itens aprazados nesta prescrição!\rImpossivel cópia"));
                return;
            }
    // With no earlier prescription to copy from, the method ends without a message.
    if (!origem) return;
    const aprazamento::Edicao e = aprazamento::regraEdicao(p->travada, p->dataHora, agora().date(), m_permite24h);
    if (!e.mensagem.isEmpty()) ui::error(e.mensagem);
    if (e.recusa) return;
    // The source is passed by number, and the page's rules travel in acoes(). The schedule is read
    // again before the outcome is reported, so the user sees which items arrived.
    const aprazamento::Resultado r = aprazamento::copia(bancoAprazamento(), p->numero, origem->numero, acoes());
    abreAprazamento();
    if (r.falhas.isEmpty())
        ui::information(QStringLiteral("Cópia realizada com sucesso!"));
    else
        ui::warning(QStringLiteral("A cópia não foi concluída. Itens não copiados:\r") + r.falhas.join(QStringLiteral("\r")));
}

// Stores the nurse's note of a row, from the phrase menu or from the typed box. The rule for
// editing the prescription applies as it does for slots, but the slot rules do not, so a suspended
// item can still receive a note.
void TCad_Aprasamento::ACM1Click(int linha, const QString& frase)
{
    if (linha < 0 || linha >= m_linhas.size()) return;
    const Prescricao* p = atual();
    if (!p) return;
    const aprazamento::Edicao e = aprazamento::regraEdicao(p->travada, p->dataHora, agora().date(), m_permite24h);
    if (!e.mensagem.isEmpty()) ui::error(e.mensagem);
    if (e.recusa) return;
    const aprazamento::Linha lida = m_linhas[linha];
    aprazamento::Linha nova = lida;
    // The text of a menu action may carry "&" as its shortcut sign, which does not belong in the
    // note; one that was typed is removed too. The note is cut at 200 characters.
    nova.obs1 = QString(frase).remove(QLatin1Char('&')).left(200);
    if (!aprazamento::grava(bancoAprazamento(), lida, nova)) ui::warning(kConflitoAprazamento);
    const QList<aprazamento::Linha> relida = aprazamento::le(bancoAprazamento(), p->numero, lida.tipo, lida.indice);
    if (!relida.isEmpty()) {
        m_linhas[linha] = relida.first();
        mostraLinha(linha);
    }
}

// Changes the start hour of a prescription. "7" is stored as 7, "24" and "7h" are refused, and an
// empty text removes the hour.
void TCad_Aprasamento::HoraInicioChange(int linha, const QString& texto)
{
    bool ok = false;
    const int h = texto.trimmed().toInt(&ok);
    if (!texto.trimmed().isEmpty() && (!ok || h < 0 || h > 23)) {
        ui::error(QStringLiteral("Não é possivel o horário especificado somente de 0 a 23"));
        return;
    }
    db::Transaction tr(&bancoAprazamento());
    tr.start();
    db::Query q(&bancoAprazamento(), &tr);
    q.setSql(QStringLiteral("UPDATE NOTAMED SET HORAINICIO = :H WHERE A_NOTAMED = :N"));
    // The empty QVariant stores NULL, which abrePrescricoes reads back as an empty text, so the
    // default start hour applies again.
    q.setParam(QStringLiteral("H"), texto.trimmed().isEmpty() ? QVariant() : QVariant(h));
    q.setParam(QStringLiteral("N"), m_prescricoes[linha].numero);
    q.execSQL();
    tr.commit();
    // The number is kept because the reload replaces the list and the row may change its place.
    // Selecting it again also rebuilds the hour captions from the new start.
    const qint64 numero = m_prescricoes[linha].numero;
    abrePrescricoes();
    for (int i = 0; i < m_prescricoes.size(); ++i)
        if (m_prescricoes[i].numero == numero) DBGrid1CellClick(i);
}

// Changes the start or, with `fim`, the end of the validity. "10/03/2025 18:30" is taken as typed,
// "10/03/2025" means midnight of that day, "31/02/2025" is refused, and an empty text removes the
// date.
void TCad_Aprasamento::ValidadeChange(int linha, bool fim, const QString& texto)
{
    if (linha < 0 || linha >= m_prescricoes.size()) return;
    const QString limpo = texto.trimmed();
    QDateTime valor;
    if (!limpo.isEmpty()) {
        valor = QDateTime::fromString(limpo, QStringLiteral("dd/MM/yyyy hh:mm"));
        // An impossible date gives an invalid QDate, and a QDateTime made from it is invalid as
        // well, so the test that follows catches both formats.
        if (!valor.isValid()) valor = QDateTime(QDate::fromString(limpo, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (!valor.isValid()) {
            ui::error(QStringLiteral("Data e hora inválidas: ") + limpo);
            return;
        }
    }
    const qint64 numero = m_prescricoes[linha].numero;
    db::Transaction tr(&bancoAprazamento());
    tr.start();
    db::Query q(&bancoAprazamento(), &tr);
    q.setSql(fim ? QStringLiteral("UPDATE NOTAMED SET DATAHORAVALIDADE = :V WHERE A_NOTAMED = :N")
                 : QStringLiteral("UPDATE NOTAMED SET DATAHORAVALIDADEINI = :V WHERE A_NOTAMED = :N"));
    // Reached with an invalid value only when the text was empty, which is what turns it into
    // NULL.
    q.setParam(QStringLiteral("V"), valor.isValid() ? QVariant(valor) : QVariant());
    q.setParam(QStringLiteral("N"), numero);
    q.execSQL();
    tr.commit();
    // The old position is worthless after the reload, so the prescription is found again by its
    // number. If the filters no longer list it, nothing is selected here.
    abrePrescricoes();
    for (int i = 0; i < m_prescricoes.size(); ++i)
        if (m_prescricoes[i].numero == numero) DBGrid1CellClick(i);
}

// Fills the diet grid of the nutrition page, with one row for each diet of the prescription. Its
// hours are fixed captions and do not follow the start hour as those of the schedule do.
void TCad_Aprasamento::abreNutricao()
{
    QTableWidget* g = m_ui->GradeNutricao;
    const Prescricao* p = atual();
    // The captions once: they never change.
    if (g->columnCount() != 10) {
        QStringList titulos{QStringLiteral("Dieta")};
        for (const char* h : {"03", "06", "09", "12", "15", "18", "21", "00"}) titulos << QLatin1String(h);
        titulos << QStringLiteral("Suspenso");
        g->setColumnCount(titulos.size());
        g->setHorizontalHeaderLabels(titulos);
    }
    // Emptied before the test for a prescription, so that no diets of an earlier one remain.
    g->setRowCount(0);
    if (!p) return;
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT DIETA, QX1, QX2, QX3, QX4, QX5, QX6, QX7, QX8, SUSPENSO FROM NOTAMEDDIETA WHERE PRESCRICAO = :P ORDER BY CODIGO"));
    q.setParam(QStringLiteral("P"), p->numero);
    q.open();
    for (int r = 0; !q.eof(); q.next(), ++r) {
        g->setRowCount(r + 1);
        g->setItem(r, 0, new QTableWidgetItem(q.fieldByName(QStringLiteral("DIETA"))->asString().trimmed()));
        for (int k = 1; k <= 8; ++k) {
            auto* item = new QTableWidgetItem;
            // The box shows just whether the QX column holds a value; the value itself is not
            // displayed. The columns run from QX1 under "03" to QX8 under "00".
            item->setCheckState(q.fieldByName(QStringLiteral("QX%1").arg(k))->isNull() ? Qt::Unchecked : Qt::Checked);
            g->setItem(r, k, item);
        }
        g->setItem(r, 9, new QTableWidgetItem(q.fieldByName(QStringLiteral("SUSPENSO"))->asString() == QLatin1String("S") ? QStringLiteral("S") : QString()));
    }
}

// Makes Space act like a click on the current slot. Returning true keeps the key from the table,
// which would otherwise handle it as well; any other key, or Space outside the slots, goes on as
// usual.
bool TCad_Aprasamento::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridControle && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        const int r = GridControle->currentRow();
        const int c = GridControle->currentColumn();
        if (r >= 0 && c >= kApzColSlot1 && c < kApzColSlot1 + aprazamento::kSlots) {
            ui::runGuarded([this, r, c] { clicaSlot(r, c - kApzColSlot1 + 1); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

namespace {

// The order data of a prescription as the schedule shows it.
aprazamento::DadosPedido dadosPedidoAprazamento(qint64 atendimento, qint64 prescricao, int inicio, int ccusto, const QString& codigoPla,
                                                const QDateTime& agora)
{
    aprazamento::DadosPedido d;
    d.atendimento = atendimento;
    d.prescricao = prescricao;
    d.inicio = inicio;
    d.ccusto = ccusto;
    d.usuario = Sessao().UsuarioEmUso.toInt();
    d.estoque = pedido::estoquePadrao();
    d.agora = agora;
    // Every attendance type other than "1" and "2" counts as an admission, matching the
    // "Internado" caption that w_PacienteExit gives.
    d.internacao = codigoPla != QLatin1String("1") && codigoPla != QLatin1String("2");
    d.exigeTratamento = pedido::saidaExigeTratamento();
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT DATAHORA, CODIGO, TRATAMENTO FROM NOTAMED WHERE A_NOTAMED = :N"));
    q.setParam(QStringLiteral("N"), prescricao);
    q.open();
    // If the prescription is not found, its date, prescriber and treatment keep their initial
    // values.
    if (!q.eof()) {
        d.dataPrescricao = q.field(0)->asDateTime();
        d.prescritor = q.field(1)->asInteger();
        // The treatment written on the prescription is used only when the parameter turns it on.
        if (LeParametro(QStringLiteral("habTratamentoPresc")) == QLatin1String("S")) d.tratamento = q.field(2)->asInteger();
    }
    // Fallback for a prescription without a treatment, and for installations where the parameter
    // is off: the treatment is then looked up by the attendance.
    if (d.tratamento <= 0) d.tratamento = pedido::tratamentoInternacao(bancoAprazamento(), *bancoAprazamento().defaultTransaction(), atendimento);
    return d;
}

// Shows the reason itself when it answers false, so callers simply return. It also makes sure that
// the stock database object exists, which the callers go on to dereference.
bool podePedirFarmacia()
{
    if (!SGBD()->Almoxa) {
        ui::error(QStringLiteral("Banco de dados do estoque não configurado."));
        return false;
    }
    if (!ChecaAcessoPrograma(QStringLiteral("Pedido da Farmácia"), 1, 8, -1, QStringLiteral("F"))) {
        ui::error(QStringLiteral("Usuário não está autorizado a realizar pedido para farmácia"));
        return false;
    }
    return true;
}

void mostraResultadoPedido(const aprazamento::ResultadoPedido& r)
{
    // One message at most, the gravest first: an error hides a warning, and a warning hides the
    // success text.
    if (!r.erro.isEmpty()) ui::error(r.erro);
    else if (!r.aviso.isEmpty()) ui::warning(r.aviso);
    else if (!r.sucesso.isEmpty()) ui::information(r.sucesso);
}

}  // namespace

// Orders from the pharmacy what the selected prescription's schedule needs. The connection is made
// sure of only after the checks, so a user without the right does not cause one.
void TCad_Aprasamento::bbPedidoClick()
{
    const Prescricao* p = atual();
    if (!p || !podePedirFarmacia()) return;
    SGBD()->Almoxa->ensureConnected();
    mostraResultadoPedido(aprazamento::pedidosPorHorario(
        bancoAprazamento(), *SGBD()->Almoxa, dadosPedidoAprazamento(m_atendimento, p->numero, inicio(), m_ccustoPedido, m_codigoPla, agora())));
}

// Orders a single item, from the slot menu. Only a medicine marked "if necessary" qualifies; the
// row's `indice` tells the order which one it is.
void TCad_Aprasamento::MenuItem1Click(int linha)
{
    const Prescricao* p = atual();
    if (!p || linha < 0 || linha >= m_linhas.size()) return;
    const aprazamento::Linha& l = m_linhas[linha];
    if (l.tipo != QLatin1String("Medicacao") || !l.seNecessario) {
        ui::error(QStringLiteral("Somente permitido pedido para se necessário"));
        return;
    }
    if (!podePedirFarmacia()) return;
    SGBD()->Almoxa->ensureConnected();
    mostraResultadoPedido(aprazamento::pedidoSeNecessario(bancoAprazamento(), *SGBD()->Almoxa,
                                                          dadosPedidoAprazamento(m_atendimento, p->numero, inicio(), m_ccustoPedido, m_codigoPla, agora()),
                                                          l.indice));
}

// Calls the loaded patient on the waiting-room panel, by web request if an address is configured
// and otherwise over a socket. The button rests for two seconds so that repeated clicks do not
// repeat the call.
void TCad_Aprasamento::ChamarPacienteClick()
{
    if (m_atendimento <= 0 || m_nomePaciente.isEmpty()) return;
    QPushButton* botao = ChamarPaciente;
    botao->setEnabled(false);
    // The same timer ends the socket call. The message is emptied before the abort because the
    // error handler ignores errors while it is empty. With `this` as context the timer does
    // nothing once the page is gone.
    QTimer::singleShot(2000, this, [this, botao] {
        botao->setEnabled(true);
        m_mensagemPainel.clear();
        m_painel->abort();
    });
    const QString web = LeParametro(QStringLiteral("painelweb")).trimmed();
    if (!web.isEmpty()) {
        const QString sala = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("consultorio"), QStringLiteral("1"))
                                                  : QStringLiteral("1");
        QString cnpj;
        // The company table already open in the program is preferred; the query for company 1
        // serves when it is missing, closed or empty.
        if (db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr; e && e->active() && !e->isEmpty()) {
            if (db::Field* f = e->findField(QStringLiteral("CNPJ"))) cnpj = f->asString().trimmed();
        } else {
            db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
            q.setSql(QStringLiteral("SELECT CNPJ FROM EMPRESAS WHERE CODIGO = 1"));
            q.open();
            if (!q.eof()) cnpj = q.field(0)->asString().trimmed();
        }
        // The panel's login is the installation's, in its parameters.
        const net::HttpResponse r = net::Http::perform(chamada::pedidoPainelWeb(web, LeParametro(QStringLiteral("painelwebusuario")),
                                                                                LeParametro(QStringLiteral("painelwebsenha")), m_nomePaciente,
                                                                                sala.trimmed().isEmpty() ? QStringLiteral("1") : sala.trimmed(), cnpj,
                                                                                m_atendimento));
        // Any HTTP answer counts as reaching the panel, even an error status, and its body is
        // shown to the user. The busy message is left for the case of no answer.
        if (r.status == net::Status::Ok || r.httpStatus > 0)
            ui::information(QString::fromUtf8(r.body));
        else
            ui::warning(QStringLiteral("Painel de Chamada Ocupado. tentar\rNovamente em instantes"));
        return;
    }
    const chamada::Destino d = chamada::destinoPainel(Arquivos::IniUsuario.get(), Arquivos::IniConfig.get());
    // A connection left from an earlier call is dropped first. The flag and the message must be
    // ready before connectToHost, because the handlers set up in the constructor use them as soon
    // as the socket reports.
    m_painel->abort();
    m_painelAvisado = false;
    m_mensagemPainel = chamada::mensagemPainel(m_nomePaciente);
    // Port 0 means that no panel address is configured. The user is warned here, and the flag
    // keeps the socket handler from warning again.
    if (d.porta == 0) {
        m_painelAvisado = true;
        ui::warning(QStringLiteral("Painel de Chamada Ocupado. tentar\rNovamente em instantes"));
        return;
    }
    // Returns at once; sending the message or warning about a failure happens later in the
    // constructor's handlers.
    m_painel->connectToHost(d.ip, d.porta);
}

namespace {

struct PacienteAssinatura {
    QString cpf, matricula, nome;
};

PacienteAssinatura pacienteAssinatura(qint64 atendimento)
{
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT P.A_CPF, P.MATRICULA, P.A_NOME FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.open();
    // An unknown attendance gives three empty texts, which the callers treat like a patient
    // without documents.
    if (q.eof()) return {};
    return {q.field(0)->asString().trimmed(), q.field(1)->asString().trimmed(), q.field(2)->asString().trimmed()};
}

// Reads the first column of the first row for a key. The statement must name its parameter :CHAVE.
// No row and a blank value both come back as an empty text, which suits the callers: they ask
// whether something is there.
QString valorAssinatura(const QString& sql, qint64 chave)
{
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(sql);
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.open();
    return q.eof() ? QString() : q.field(0)->asString().trimmed();
}

QString cnpjAssinatura()
{
    if (db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr; e && e->active() && !e->isEmpty())
        if (db::Field* f = e->findField(QStringLiteral("CNPJ"))) return f->asString().trimmed();
    return valorAssinatura(QStringLiteral("SELECT CNPJ FROM EMPRESAS WHERE CODIGO = :CHAVE"), 1);
}

// Reads one medicine from the row the query stands on, so the caller must have checked for the end
// first. The whole-prescription signature and the single-item signature both use it, which keeps
// the signed wording of a medicine alike.
assinaturaapraz::Medicamento medicamentoAssinatura(db::Query& q)
{
    assinaturaapraz::Medicamento m;
    const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); };
    m.nome = tx("MEDICAMENT");
    m.quantidade = tx("QUANTIDADE");
    m.via = tx("VIA");
    m.diluente = tx("DILUENTE");
    m.posologia = tx("POSOLOGIA");
    m.seNecessario = tx("SENECESSARIO") == QLatin1String("S");
    m.suspenso = tx("SUSPENSO") == QLatin1String("S");
    return m;
}

// Sends a signed document; the identifier the service gives, empty when none.
QString enviaAssinaturaAprazamento(const QByteArray& documento)
{
    const QString token = assinatura::LeTokenProntuario();
    QString hash;
    if (!assinatura::EnviaAssinaturaAvancada(documento, token, false, hash)) return QString();
    // A send that went through but brought no identifier counts as not signed, and the empty
    // result tells the caller to store nothing.
    if (hash.trimmed().isEmpty()) ui::error(QStringLiteral("O serviço de assinatura não devolveu a confirmação.\rNada foi assinado."));
    return hash.trimmed();
}

// Stores the identifier in a committed transaction of its own. The statement must use the
// parameters :HASH and :CHAVE; it is passed in because the column and table differ between the
// prescription and the single items.
void gravaHashAprazamento(const QString& sql, const QString& hash, qint64 chave)
{
    db::Transaction tr(&bancoAprazamento());
    tr.start();
    db::Query q(&bancoAprazamento(), &tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("HASH"), hash);
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.execSQL();
    tr.commit();
}

}  // namespace

// Signs the whole schedule of the selected prescription. With a cloud client id configured
// assinaNuvem takes over. Otherwise the diets, medicines and exams are gathered from the database,
// sent as one document, and the returned identifier is kept in HASH2, which also blocks a second
// signature.
void TCad_Aprasamento::BitBtn4Click()
{
    const Prescricao* p = atual();
    if (!p) return;
    if (!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) {
        assinaNuvem();
        return;
    }
    const qint64 numero = p->numero;
    const PacienteAssinatura pac = pacienteAssinatura(m_atendimento);
    if (pac.cpf.isEmpty()) {
        ui::warning(QStringLiteral("Necessário CPF do paciente"));
        return;
    }
    // The schedule's own signature, not the prescription's (HASH).
    if (!valorAssinatura(QStringLiteral("SELECT HASH2 FROM NOTAMED WHERE A_NOTAMED = :CHAVE"), numero).isEmpty()) {
        ui::warning(QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
        return;
    }
    // An exception while reading, sending or storing is reported here and ends the signature; it
    // does not reach the button's handler.
    try {
        QStringList dietas;
        QList<assinaturaapraz::Medicamento> medicamentos;
        QList<QPair<QString, QString>> exames;
        db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
        q.setSql(QStringLiteral("SELECT DIETA FROM NOTAMEDDIETA WHERE PRESCRICAO = :P ORDER BY CODIGO"));
        // Set once for three statements: the later ones use the same name P without setting it
        // again and depend on the query keeping its value.
        q.setParam(QStringLiteral("P"), numero);
        for (q.open(); !q.eof(); q.next()) dietas << q.field(0)->asString();
        q.close();
        q.setSql(QStringLiteral("SELECT * FROM NOTAMED2 WHERE A_NOTAMED = :P ORDER BY ORDEM, SEQUENCIA"));
        for (q.open(); !q.eof(); q.next()) medicamentos << medicamentoAssinatura(q);
        q.close();
        q.setSql(QStringLiteral("SELECT CODIGOAMB, PROCEDIMENTO FROM CPS6 WHERE PRESCRICAO = :P"));
        for (q.open(); !q.eof(); q.next()) exames << qMakePair(q.field(0)->asString(), q.field(1)->asString());
        q.close();
        const QString medico = valorAssinatura(QStringLiteral("SELECT A_MEDICOS FROM NOTAMED WHERE A_NOTAMED = :CHAVE"), numero);
        const QString cps = QString::number(m_atendimento), n = QString::number(numero);
        // The document is built in two layers: the record with the prescription's content, then
        // the envelope that carries it with the company, the signing user and the patient. The
        // record is dated with the prescription's own time.
        const QByteArray registro = assinaturaapraz::documentoRegistro(
            {QStringLiteral("NOTAMED"), n, medico, p->dataHora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), cps, pac.nome},
            assinaturaapraz::conteudo(assinaturaapraz::linhasPrescricao(dietas, medicamentos, exames)));
        const QString cpfUsuario = valorAssinatura(QStringLiteral("SELECT A_CPF FROM USUARIOS WHERE CODIGO = :CHAVE"), Sessao().UsuarioEmUso.toInt());
        const QString hash = enviaAssinaturaAprazamento(
            assinaturaapraz::documentoEnvio({cnpjAssinatura(), n, QStringLiteral("APRAZAMENTO"), cps, n, cpfUsuario, pac.cpf}, registro));
        // HASH2 is written only when an identifier came back, so a failed attempt leaves the
        // prescription open to be signed again.
        if (!hash.isEmpty()) gravaHashAprazamento(QStringLiteral("UPDATE NOTAMED SET HASH2 = :HASH WHERE A_NOTAMED = :CHAVE"), hash, numero);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Atenção ocorreu um na consulta - ") + QString::fromUtf8(e.what()));
    }
}

// Signs one medicine or exam, the row the grid stands on, with its identifier kept in HASH3 of
// that item. Unlike the signature of the whole schedule, a patient without CPF is accepted when
// there is a registration number.
void TCad_Aprasamento::BotaoAssinarClick()
{
    const Prescricao* p = atual();
    const int linha = GridControle->currentRow();
    if (!p || linha < 0 || linha >= m_linhas.size()) return;
    // The row the nurse stands on, whatever was painted last.
    const aprazamento::Linha l = m_linhas[linha];
    const PacienteAssinatura pac = pacienteAssinatura(m_atendimento);
    if (pac.cpf.isEmpty() && pac.matricula.isEmpty()) {
        ui::warning(QStringLiteral("Necessário matricula do paciente"));
        return;
    }
    const bool medicacao = l.tipo == QLatin1String("Medicacao");
    if (!medicacao && l.tipo != QLatin1String("Exames")) {
        ui::warning(QStringLiteral("Só é Possivel para medicações e exames"));
        return;
    }
    // The table name comes from these two literals and can be joined into the statements below.
    // `indice` is the SEQUENCIA within that table, so the pair identifies the item.
    const QString tabela = medicacao ? QStringLiteral("NOTAMED2") : QStringLiteral("NOTAMED3");
    if (!valorAssinatura(QStringLiteral("SELECT HASH3 FROM %1 WHERE SEQUENCIA = :CHAVE").arg(tabela), l.indice).isEmpty()) {
        ui::warning(medicacao ? QStringLiteral("Item de medicação já foi assinado digitalmente anteriormente")
                              : QStringLiteral("item de exame já foi assinado digitalmente anteriormente"));
        return;
    }
    try {
        // An exam is signed with the description shown in the grid; for a medicine the text is
        // built again from the stored row.
        QString texto = l.descricao;
        aprazamento::Marcas marcas;
        db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
        q.setSql(QStringLiteral("SELECT * FROM %1 WHERE SEQUENCIA = :CHAVE").arg(tabela));
        q.setParam(QStringLiteral("CHAVE"), l.indice);
        q.open();
        if (q.eof()) return;
        if (medicacao) texto = assinaturaapraz::textoMedicamento(medicamentoAssinatura(q));
        // The marks are taken from the stored columns OK1, OK2 and so on, not from the grid, so
        // that changes saved by others since the last refresh are included.
        for (int n = 1; n <= aprazamento::kSlots; ++n) marcas[n - 1] = q.fieldByName(QStringLiteral("OK%1").arg(n))->asString().trimmed();
        q.close();
        const QString cpfUsuario = valorAssinatura(QStringLiteral("SELECT A_CPF FROM USUARIOS WHERE CODIGO = :CHAVE"), Sessao().UsuarioEmUso.toInt());
        const QString cps = QString::number(m_atendimento), chave = QString::number(l.indice);
        // Dated with the moment of signing, and carrying the signing user where the whole schedule
        // carries the prescriber.
        const QByteArray registro = assinaturaapraz::documentoRegistro(
            {tabela, chave, cpfUsuario, agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), cps, pac.nome},
            assinaturaapraz::conteudo({assinaturaapraz::linhaChecagem(texto, marcas)}));
        // The CPF identifies the patient when there is one, else the registration number.
        const QString hash = enviaAssinaturaAprazamento(assinaturaapraz::documentoEnvio(
            {cnpjAssinatura(), QString::number(p->numero), tabela, cps, chave, cpfUsuario, pac.cpf.isEmpty() ? pac.matricula : pac.cpf}, registro));
        if (!hash.isEmpty()) gravaHashAprazamento(QStringLiteral("UPDATE %1 SET HASH3 = :HASH WHERE SEQUENCIA = :CHAVE").arg(tabela), hash, l.indice);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Atenção ocorreu um na consulta - ") + QString::fromUtf8(e.what()));
    }
}

namespace {

// The prescriber's scanned initials on the print when the company signs
// prescriptions digitally; otherwise the print's signature stays off.
void assinaturaImpressaoAprazamento(TFicha_Prescricao& ficha, qint64 prescricao)
{
    if (LeParametro(QStringLiteral("PrescricaoDigital")) != QLatin1String("S")) return;
    db::Query q(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    q.setSql(QStringLiteral("SELECT A_MEDICOS FROM NOTAMED WHERE A_NOTAMED = :N"));
    q.setParam(QStringLiteral("N"), prescricao);
    q.open();
    // A prescription that is not found gives a null image, which the lines below treat like a
    // prescriber without scanned initials: the signature stays off.
    const QImage rubrica = q.eof() ? QImage() : receita::assinatura(q.field(0)->asInteger(), QStringLiteral("RUBRICA"));
    ficha.Assinatura = rubrica;
    ficha.AssinaturaHabilitada = !rubrica.isNull();
    ficha.EsticaAssinatura = false;
}

int copiasImpressaoAprazamento()
{
    bool ok = false;
    const int n = LeParametro(QStringLiteral("NumCopiaPMedica")).trimmed().toInt(&ok);
    // "3" gives three copies; an empty text, "0" or "x" gives one, so a print is not lost to a bad
    // parameter.
    return ok && n >= 1 ? n : 1;
}

}  // namespace

// Prints or previews the selected prescription. The button and the prescription grid are disabled
// meanwhile, so that no second print is begun and no other prescription is chosen while this one
// is being shown.
void TCad_Aprasamento::BitBtn1Click()
{
    const Prescricao* p = atual();
    if (!p) return;
    const qint64 numero = p->numero;
    m_ui->BitBtn1->setEnabled(false);
    DBGrid1->setEnabled(false);
    // Its destructor enables both again on every way out, including an exception from the print.
    struct Reabilita {
        TCad_Aprasamento* j;
        ~Reabilita()
        {
            j->m_ui->BitBtn1->setEnabled(true);
            j->DBGrid1->setEnabled(true);
        }
    } reabilita{this};
    TFicha_Prescricao ficha;
    // The prescription is selected before the signature and copies are set, and Documento() comes
    // last, so that the document is made with all of them in place.
    ficha.SelecionaPrescricao(static_cast<int>(numero));
    assinaturaImpressaoAprazamento(ficha, numero);
    ficha.Copias = copiasImpressaoAprazamento();
    receita::mostra(ficha.Documento(), m_ui->DiretoImpressora->isChecked());
    // Refreshes through abreAprazamento because DBGrid1CellClick would open the print again when
    // the page is set to show it on each selection.
    abreAprazamento();
}

// Prints one part of the prescription. A patient already discharged brings a warning, but the
// print goes on.
void TCad_Aprasamento::BotaoParcialClick()
{
    const Prescricao* p = atual();
    if (!p) return;
    const qint64 numero = p->numero;
    db::Query alta(&bancoAprazamento(), bancoAprazamento().defaultTransaction());
    alta.setSql(QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = :CPS"));
    alta.setParam(QStringLiteral("CPS"), m_atendimento);
    alta.open();
    if (!alta.eof() && !alta.field(0)->isNull()) ui::warning(QStringLiteral("Atenção!!! Paciente se Encontra de Alta!"));
    alta.close();
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Qual a parte da prescrição deseja imprimir"), QStringLiteral("Parte"), QStringLiteral("1"));
    if (!resposta) return;
    bool ok = false;
    const int parte = resposta->trimmed().toInt(&ok);
    // The part must be a whole number; anything else is shown back to the user in the message and
    // nothing is printed.
    if (!ok) {
        ui::error(QStringLiteral("'") + resposta->trimmed() + QStringLiteral("' não é um número inteiro válido"));
        return;
    }
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(static_cast<int>(numero));
    // The part is given to the form twice: this call chooses it, and `parcela` records its number.
    // Both follow SelecionaPrescricao, which brings in the prescription they refer to.
    ficha.SelecionaParte(parte);
    ficha.parcela = parte;
    ficha.Copias = copiasImpressaoAprazamento();
    assinaturaImpressaoAprazamento(ficha, numero);
    ficha.w_Titulo = QStringLiteral("Prescrição Médica Parcial");
    // The part carries the prescriber's stamp beside his signature.
    ficha.carimboDoPrescritor = true;
    // Always to the printer.
    receita::mostra(ficha.Documento(), true);
}

// Shows the form for the controlled products of the selected prescription. The last argument is
// false, so the direct-to-printer box has no influence here.
void TCad_Aprasamento::BitBtn5Click()
{
    const Prescricao* p = atual();
    if (!p) return;
    TReceitaA4_Controlados receita;
    // The controlled products of the prescription's kits, from the stock database.
    receita.Prepara(static_cast<int>(p->numero));
    receita.w_Remarcacao = QStringLiteral("Data: ") + p->dataHora.toString(QStringLiteral("dd/MM/yyyy"));
    receita.vemPrescricao = QStringLiteral("NAO");
    receita::mostra(receita.Documento(), false);
}


// Signs through the signing page instead of sending a document: the print is written as a PDF into
// the attendance's record folder, shown, and the page is opened for it. No identifier is stored
// here.
void TCad_Aprasamento::assinaNuvem()
{
    const Prescricao* p = atual();
    if (!p) return;
    const QString cps = QString::number(m_atendimento), n = QString::number(p->numero);
    // The record folder is the current attendance's.
    Dados()->FixaCPS(cps);
    const QString base = PastaProntuario();
    if (base.isEmpty()) return;
    const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
    // The folder for the signed copy is made in advance when one is configured. mkpath also
    // creates missing parents and accepts a folder that already exists.
    if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(static_cast<int>(p->numero));
    assinaturaImpressaoAprazamento(ficha, p->numero);
    ficha.Copias = copiasImpressaoAprazamento();
    // One document serves both the file and the print, so what the user sees is what goes to be
    // signed.
    const report::Document doc = ficha.Documento();
    // Attendance 123 and prescription 456 give prontuario_123/aprazamento_456.pdf below the record
    // folder. A second signature of the same prescription uses the same name.
    const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/aprazamento_") + n + QStringLiteral(".pdf"));
    QString erro;
    // The signing page works on this file: without it nothing goes on.
    if (!report::exportPdf(doc, arquivo, &erro)) {
        ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo + (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        return;
    }
    receita::mostra(doc, m_ui->DiretoImpressora->isChecked());
    // Names the same file in the form the signing page takes: relative to the record folder, with
    // backslashes and without ".pdf". If the file name above changes, this text must change with
    // it.
    AbrePaginaAssinatura(QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\\\aprazamento_") + n);
}
