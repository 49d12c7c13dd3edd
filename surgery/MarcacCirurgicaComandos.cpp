// The commands of the surgery booking window beyond editing a booking: move
// and copy, clear, no-show, start, the marks, the request number column,
// the four prints and the agenda frame's double click. The work on the
// booking is TMarcaCirurgia's (surgery/MarcaCirurgiaAcoes.cpp).
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <limits>
#include <optional>
#include <QtGui/QAction>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/DadosPacientes.h"
#include "data/Dados.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/WhatsApp.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "patients/Cad_Pacientes.h"
#include "surgery/LembreteCirurgia.h"
#include "surgery/ListaOpmeAutorizados.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"
#include "ui_MarcacCirurgica.h"

namespace {

// A waiting command's panel is red; an idle one silver.
void comandosCor(QPushButton* b, bool esperando)
{
    // The colour is for the user alone; code that needs the state reads the "esperando" property
    // set below, so both have to change together through this function.
    b->setStyleSheet(esperando ? QStringLiteral("QPushButton { background-color: red; color: white; }")
                               : QStringLiteral("QPushButton { background-color: silver; color: black; }"));
    b->setProperty("esperando", esperando);
}

// A button that never went through comandosCor has no such property; the invalid QVariant then
// reads as false, which means idle.
bool comandosEsperando(const QPushButton* b) { return b->property("esperando").toBool(); }

// The parent owns the button, so nobody deletes it by hand. The object name is what findChild and
// style sheets can reach it by, which is why it matches the member's name.
QPushButton* comandosBotao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Inside a QDialog a push button is auto-default unless told otherwise and could take the
    // Enter key meant for a field.
    b->setAutoDefault(false);
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

// Builds the small box that stands beside a print button. It has no handler of its own: the
// print's click reads isChecked() at that moment and hands it on to listcir::emite.
QCheckBox* comandosCaixa(QWidget* pai, const char* nome)
{
    auto* c = new QCheckBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setToolTip(QStringLiteral("Imprimir direto na impressora"));
    return c;
}

}  // namespace

// Creates by hand the widgets that the handlers below use through members, places them into the
// layouts of m_ui, fills the insurer boxes and connects the clicks last. The form of m_ui must
// already be set up and the Fatura database usable, because the insurers are read here. Calling it
// a second time would add a second set of widgets and leave the members pointing at the new one.
void TMarcacCirurgica::montaComandos()
{
    // ---- the commands beside the calendar
    auto* grupo = new QGroupBox(QStringLiteral(" Comandos "), m_ui->PainelDireito);
    grupo->setObjectName(QStringLiteral("GrupoComandos"));
    auto* g = new QGridLayout(grupo);
    g->setContentsMargins(4, 2, 4, 2);
    g->setVerticalSpacing(2);
    // The captions and tooltips are what the user reads; the numbered member names say nothing
    // about the command. SpeedButton6 prints with CheckBox1 and SpeedButton15 with CheckBox2, so
    // each pair shares a grid row.
    SpeedButton6 = comandosBotao(grupo, "SpeedButton6", QStringLiteral("Agenda do Profissional"), QStringLiteral("Imprimir Agenda do Profissional"));
    CheckBox1 = comandosCaixa(grupo, "CheckBox1");
    SpeedButton15 = comandosBotao(grupo, "SpeedButton15", QStringLiteral("Agenda por Procedimento"), QStringLiteral("Imprimir Agenda por Procedimento"));
    CheckBox2 = comandosCaixa(grupo, "CheckBox2");
    PanelTransferir = comandosBotao(grupo, "PanelTransferir", QStringLiteral("Remarcar"));
    PanelRemarcar = comandosBotao(grupo, "PanelRemarcar", QStringLiteral("Copiar/Retorno"));
    SpeedButton9 = comandosBotao(grupo, "SpeedButton9", QStringLiteral("Marcar"), QStringLiteral("Marca a cirurgia"));
    SpeedButton10 = comandosBotao(grupo, "SpeedButton10", QStringLiteral("Desmarcar"), QStringLiteral("Retira a marca da cirurgia"));
    BotaoSMS = comandosBotao(grupo, "BotaoSMS", QStringLiteral("sms/Whatsapp"), QStringLiteral("Envio de mensagem de confirmação "));
    g->addWidget(SpeedButton6, 0, 0);
    g->addWidget(CheckBox1, 0, 1);
    g->addWidget(SpeedButton15, 1, 0);
    g->addWidget(CheckBox2, 1, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(PanelTransferir);
    linha->addWidget(PanelRemarcar);
    g->addLayout(linha, 2, 0, 1, 2);
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(SpeedButton9);
    marcas->addWidget(SpeedButton10);
    marcas->addWidget(BotaoSMS);
    g->addLayout(marcas, 3, 0, 1, 2);
    // Both start idle, which also sets the property the first press will test.
    comandosCor(PanelTransferir, false);
    comandosCor(PanelRemarcar, false);
    // Above the status group, under the weekly hours.
    const int pos = m_ui->LayoutDireito->indexOf(m_ui->DBRadioGroup1);
    // indexOf gives -1 when the status group is not a direct item of this layout. The group then
    // goes in ahead of the last item: with 5 items the position is 4, and the last one stays at
    // the bottom.
    m_ui->LayoutDireito->insertWidget(pos < 0 ? m_ui->LayoutDireito->count() - 1 : pos, grupo);
    // With the commands the right column is taller than a 768-line screen
    // leaves the window: it scrolls instead of stretching the window.
    if (QLayout* pai = m_ui->PainelDireito->parentWidget() ? m_ui->PainelDireito->parentWidget()->layout() : nullptr) {
        auto* rolagem = new QScrollArea;
        rolagem->setObjectName(QStringLiteral("RolagemDireita"));
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // replaceWidget returns the old layout item, which now belongs to the caller and must be
        // deleted; that frees the item, not the panel it pointed to. It returns null when the
        // panel is not in that layout, and then the unused scroll area goes and the panel stays
        // where it was.
        if (QLayoutItem* antigo = pai->replaceWidget(m_ui->PainelDireito, rolagem)) {
            delete antigo;
            // From here on the scroll area owns the panel and has become its ancestor. This comes
            // after the swap, since the layout had to find the panel in its old place first.
            rolagem->setWidget(m_ui->PainelDireito);
            // The horizontal bar is switched off, so anything wider than the area would be cut
            // with no way to reach it. The minimum therefore counts the panel's own width plus
            // that of the vertical bar, which takes its room from the same area when it shows.
            rolagem->setMinimumWidth(m_ui->PainelDireito->minimumSizeHint().width() + rolagem->verticalScrollBar()->sizeHint().width());
        } else {
            delete rolagem;
        }
    }

    // ---- the OPME page's filter for its two prints
    auto* filtro = new QGroupBox(QStringLiteral(" Impressos do período "), m_ui->TabSheet4);
    filtro->setObjectName(QStringLiteral("GrupoFiltroOpme"));
    auto* f = new QGridLayout(filtro);
    f->setContentsMargins(4, 2, 4, 2);
    OpmeData1 = new QDateEdit(QDate::currentDate(), filtro);
    OpmeData1->setObjectName(QStringLiteral("w_Data1"));
    OpmeData2 = new QDateEdit(QDate::currentDate(), filtro);
    OpmeData2->setObjectName(QStringLiteral("w_Data2"));
    // Both dates start at today, so an untouched filter prints the current day.
    for (QDateEdit* d : {OpmeData1, OpmeData2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    OpmeConvenio1 = new QComboBox(filtro);
    OpmeConvenio1->setObjectName(QStringLiteral("w_Convenio1"));
    OpmeConvenio2 = new QComboBox(filtro);
    OpmeConvenio2->setObjectName(QStringLiteral("w_Convenio2"));
    SpeedButton20 = comandosBotao(filtro, "SpeedButton20", QStringLiteral("Lista de Opmes Autorizados"));
    CheckBox5 = comandosCaixa(filtro, "CheckBox5");
    SpeedButton21 = comandosBotao(filtro, "SpeedButton21", QStringLiteral("Marcações com Procedimentos "));
    CheckBox6 = comandosCaixa(filtro, "CheckBox6");
    f->addWidget(new QLabel(QStringLiteral("De"), filtro), 0, 0);
    f->addWidget(OpmeData1, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Até"), filtro), 0, 2);
    f->addWidget(OpmeData2, 0, 3);
    f->addWidget(SpeedButton20, 0, 4);
    f->addWidget(CheckBox5, 0, 5);
    // The insurers' names at their full length: each box a line of its own
    // under the dates, so that the page keeps the width beside the panel.
    f->addWidget(new QLabel(QStringLiteral("Convênio De"), filtro), 1, 0);
    // Spans columns 1 to 3, the room of both date boxes and the label between them.
    f->addWidget(OpmeConvenio1, 1, 1, 1, 3);
    f->addWidget(SpeedButton21, 1, 4);
    f->addWidget(CheckBox6, 1, 5);
    f->addWidget(new QLabel(QStringLiteral("Até"), filtro), 2, 0);
    f->addWidget(OpmeConvenio2, 2, 1, 1, 3);
    f->setColumnStretch(1, 1);
    f->setColumnStretch(3, 1);
    m_ui->LayoutOpme->addWidget(filtro);
    // Every insurer, first to last by code.
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    // The order matters: the lists are used as a range from one code to another, so the first
    // entry must hold the lowest code and the last entry the highest. The text shows name and
    // code, while the code itself travels as the item's data and is what the print binds.
    c.setSql(QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    for (c.open(); !c.eof(); c.next())
        for (QComboBox* cb : {OpmeConvenio1, OpmeConvenio2})
            cb->addItem(c.field(1)->asString().trimmed() + QStringLiteral(" - ") + c.field(0)->asString(), c.field(0)->value());
    // The first box already stands on its first entry, because Qt selects the first item added to
    // an empty combo box. With this the untouched pair covers the whole range. With no insurers at
    // all the index stays -1 and currentData() is invalid, which SpeedButton20Click turns into 0.
    if (OpmeConvenio2->count() > 0) OpmeConvenio2->setCurrentIndex(OpmeConvenio2->count() - 1);

    // ---- the bookings grid's menu
    auto* menu = new QMenu(m_ui->DBGrid1);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds one entry, names it and connects it through ui::guarded. The lambda captures locals by
    // reference and so serves only while this function runs; the handlers given to it capture just
    // the window, which outlives the menu's use.
    const auto acao = [&](const char* nome, const QString& texto, auto&& f) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, ui::guarded(f));
        return a;
    };
    IrparaoCadastrodoPaciente1 =
        acao("IrparaoCadastrodoPaciente1", QStringLiteral("Alterar Cadastro do Paciente"), [this] { IrparaoCadastrodoPaciente1Click(); });
    // The default entry is a matter of looks, usually bold text. It does not make a double click
    // on the grid run it.
    menu->setDefaultAction(IrparaoCadastrodoPaciente1);
    IncluirFichadoPaciente1 =
        acao("IncluirFichadoPaciente1", QStringLiteral("Incluir Ficha do Paciente"), [this] { IncluirFichadoPaciente1Click(); });
    menu->addSeparator();
    LimparDadosdaMarcao1 = acao("LimparDadosdaMarcao1", QStringLiteral("&Limpar Dados da Marcação"), [this] { LimparDadosdaMarcao1Click(); });
    NoCompareceu1 = acao("NoCompareceu1", QStringLiteral("&Não Compareceu"), [this] { NoCompareceu1Click(); });
    Registrarsomentenamarcao1 =
        acao("Registrarsomentenamarcao1", QStringLiteral("Registrar somente na marcação"), [this] { Registrarsomentenamarcao1Click(); });
    menu->addSeparator();
    w_solicita = acao("w_solicita", QStringLiteral("Criar Solicitação de Internamento"), [this] { w_solicitaClick(); });
    ExibirSolicitacaoautorizacao1 = acao("ExibirSolicitacaoautorizacao1", QStringLiteral("Exibir Solicitação / autorização"),
                                         [this] { ExibirSolicitacaoautorizacao1Click(); });
    // Qt flips the check mark before it emits triggered, so the handler reads the new state and
    // has nothing to toggle itself.
    ExibirSolicitacaoautorizacao1->setCheckable(true);
    // With this policy the grid sends a signal in place of handling the right click itself. For a
    // scrolling view the point comes in viewport coordinates, so it is mapped through viewport();
    // mapping it through the grid would shift the menu by the headers' size.
    m_ui->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(m_ui->DBGrid1->viewport()->mapToGlobal(p)); });
    MenuGrade = menu;

    // Each click runs inside ui::guarded, like the menu entries above. A new command should be
    // connected the same way, so that its errors are handled as those of the others are.
    connect(PanelTransferir, &QPushButton::clicked, this, ui::guarded([this] { PanelTransferirClick(); }));
    connect(PanelRemarcar, &QPushButton::clicked, this, ui::guarded([this] { PanelRemarcarClick(); }));
    connect(SpeedButton9, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton9Click(); }));
    connect(SpeedButton10, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton10Click(); }));
    connect(BotaoSMS, &QPushButton::clicked, this, ui::guarded([this] { BotaoSMSClick(); }));
    connect(SpeedButton6, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton6Click(); }));
    connect(SpeedButton15, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton15Click(); }));
    connect(SpeedButton20, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton20Click(); }));
    connect(SpeedButton21, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton21Click(); }));
}

// ---- move and copy

void TMarcacCirurgica::PanelTransferirClick()
{
    // The right is asked at the first press too: a user who may not move a
    // booking is told so before choosing the target.
    ExigeDireito(this, "ALTERAR");
    // The command takes two presses. The first remembers the current booking and turns the button
    // red; the user then picks the target and presses again, and that second press does the move.
    // The button's own state tells the two apart.
    if (!comandosEsperando(PanelTransferir)) {
        // Move and copy share m_memoria, so only one of them may be waiting. Starting this one
        // puts the other back to idle, or its second press would work on a booking remembered for
        // a move.
        comandosCor(PanelRemarcar, false);
        PanelRemarcar->setToolTip(QString());
        // The false asks for a move; PanelRemarcarClick passes true for a copy. When nothing valid
        // could be remembered the button stays silver, and the next press is again a first press.
        m_memoria = registro().memoriza(false);
        if (!m_memoria.valida) return;
        comandosCor(PanelTransferir, true);
        // While the command waits, the tooltip tells which patient is being moved.
        PanelTransferir->setToolTip(m_memoria.paciente.toString().trimmed());
        return;
    }
    // Idle again before the work starts, so a move that is refused or fails does not leave the
    // button red. The user then begins anew by choosing the booking once more.
    comandosCor(PanelTransferir, false);
    const bool feito = registro().transfere(m_memoria);
    PanelTransferir->setToolTip(QString());
    if (!feito) return;
    // Read again only after a move that was done; on a refusal the map on screen still holds.
    registro().abreMapa(chaveData());
}

// The twin of PanelTransferirClick, with the same two presses. It asks for the right to include,
// not to change, because a copy adds a booking and leaves the first one in place.
void TMarcacCirurgica::PanelRemarcarClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!comandosEsperando(PanelRemarcar)) {
        comandosCor(PanelTransferir, false);
        PanelTransferir->setToolTip(QString());
        // Overwrites whatever a waiting move had remembered, which is why that command was set to
        // idle just above.
        m_memoria = registro().memoriza(true);
        if (!m_memoria.valida) return;
        comandosCor(PanelRemarcar, true);
        PanelRemarcar->setToolTip(m_memoria.paciente.toString());
        return;
    }
    // As with the move, the wait ends before the copy is tried. The remembered booking serves one
    // attempt, and a further copy starts with a new first press.
    comandosCor(PanelRemarcar, false);
    if (registro().copia(m_memoria)) {
        PanelRemarcar->setToolTip(QString());
        registro().abreMapa(chaveData());
    }
}

// ---- the grid menu

void TMarcacCirurgica::LimparDadosdaMarcao1Click()
{
    db::DataSet* ds = registro().MarcaCir;
    // With the query closed or the day empty there is no booking to clear, so the user is not
    // asked for a reason.
    if (!ds->active() || ds->isEmpty()) return;
    // No value means the box was cancelled. A reason of blanks alone counts as none, and either
    // way the booking stays untouched.
    const std::optional<QString> motivo = ui::inputBox(QStringLiteral("Informe o"), QStringLiteral("Motivo"), QString());
    if (!motivo || motivo->trimmed().isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    // The reason goes on as typed, since the trimming above was just for the test. The map is read
    // again when limpa reports that it cleared the booking.
    if (registro().limpa(*motivo)) registro().abreMapa(chaveData());
}

// Checks the right and leaves the rest to the record, including what happens when there is no
// current booking.
void TMarcacCirurgica::NoCompareceu1Click()
{
    ExigeDireito(this, "ALTERAR");
    registro().naoCompareceu();
}

void TMarcacCirurgica::Registrarsomentenamarcao1Click()
{
    ExigeDireito(this, "ALTERAR");
    // The start is the time of the workstation's clock at the click, not the hour the booking was
    // made for.
    registro().registraInicio(QTime::currentTime());
}

void TMarcacCirurgica::SpeedButton9Click()
{
    ExigeDireito(this, "ALTERAR");
    // The state is one character, built from its code so that it does not depend on the encoding
    // of the source file. SpeedButton10Click takes the mark off by the same call.
    registro().marcaEstado(QString(QChar(207)));
}

void TMarcacCirurgica::SpeedButton10Click()
{
    ExigeDireito(this, "ALTERAR");
    // Taking the mark off stores a single blank, not an empty string. Code comparing this state
    // has to expect the blank.
    registro().marcaEstado(QStringLiteral(" "));
}

void TMarcacCirurgica::ExibirSolicitacaoautorizacao1Click()
{
    // The request number column ("Nº Sol/Aut"); the patient's name stays.
    const bool mostra = ExibirSolicitacaoautorizacao1->isChecked();
    // The column is addressed by its position in the grid's model, counted from 0. If a column is
    // added or removed ahead of it, this number must follow.
    m_ui->DBGrid1->setColumnHidden(10, !mostra);
}

// ---- the admission request and the patient register

namespace marcacir {

// Holds the function that opens the admission request window, so that this window needs no direct
// link to it. The caller gets a reference and may assign to it; until someone does, it is empty
// and w_solicitaClick says that the request is not available. As a local static it is created at
// first use, so it can be set at any point of the start-up.
AbreSolicitacao& abreSolicitacaoInternamento()
{
    static AbreSolicitacao abre;
    return abre;
}

}  // namespace marcacir

// Runs in a fixed order: save the booking, refuse if it already has a request, ask the user,
// gather the data, list what is missing, then open the request. Nothing is handed over until every
// check has passed, so leaving early leaves no half-made request behind.
void TMarcacCirurgica::w_solicitaClick()
{
    db::DataSet* ds = registro().MarcaCir;
    if (!ds->active() || ds->isEmpty()) return;
    // The request links to the booking's number: a booking being typed is saved first.
    if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) ActGravarExecute();
    const auto campo = [ds](const char* c) { return ds->fieldByName(QLatin1String(c)); };
    // Read after the save above, so the number is that of the stored booking. The field comes as a
    // floating value and is rounded, not cut, so that 1234.9999 would still give 1235.
    const qint64 numero = qRound64(campo("NUMERO")->asFloat());
    // A result above 0 means this booking already has a request, and a second one is refused.
    if (marcacir::solicitacaoDaMarcacao(SGBD()->Fatura, SGBD()->TransFatura, numero) > 0) {
        ui::warning(marcacir::solicitacaoExistente());
        return;
    }
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja realmente criar uma solicitação de Internamento para esse paciente"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    marcacir::PedidoInternamento p;
    p.codigoamb = campo("CODIGOAMB")->asString().trimmed();
    if (p.codigoamb.isEmpty()) {
        ui::error(QStringLiteral("Impossível Criar Solicitação sem Procedimento selecionado na marcação"));
        return;
    }
    // A null insurer stays an empty QVariant so that the check below can tell that it is missing.
    // The patient's code has no such check: null becomes 0 and goes on to the request.
    p.convenio = campo("CONVENIO")->isNull() ? QVariant() : QVariant(campo("CONVENIO")->asInteger());
    p.codigopac = campo("CODIGOPAC")->isNull() ? 0 : qRound64(campo("CODIGOPAC")->asFloat());
    p.cid = campo("CID")->asString().trimmed();
    p.marcacao = numero;
    p.data = campo("DATA")->asDate();
    // Null and 0 both mean none here, and both go on as an empty QVariant.
    p.codigocps = campo("CODIGOCPS")->isNull() || campo("CODIGOCPS")->asInteger() == 0 ? QVariant() : QVariant(campo("CODIGOCPS")->asInteger());
    // The request names its physician by council number, as the request window's list of requesters does.
    db::Query med(SGBD()->Fatura, SGBD()->TransFatura);
    med.setSql(QStringLiteral("SELECT A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :M"));
    med.setParam(QStringLiteral("M"), campo("A_MEDICOS")->value());
    med.open();
    bool numerico = false;
    // toInt accepts the text only if all of it is a number. "1234" gives 1234, while "1234-X"
    // gives 0 with numerico false. In that case, or when the professional is not found, medresp
    // stays empty and is reported below.
    const int crm = med.isEmpty() ? 0 : med.field(0)->asString().trimmed().toInt(&numerico);
    if (numerico && crm > 0) p.medresp = crm;
    // What the request cannot be stored without, told before the window opens.
    QStringList faltam;
    // All the gaps are collected before telling the user, so they can be put right in one go.
    // Without insurer and CID the message ends in "sem o Convênio da marcação, o CID da marcação."
    if (p.convenio.isNull() || p.convenio.toInt() == 0) faltam << QStringLiteral("o Convênio da marcação");
    if (p.cid.isEmpty()) faltam << QStringLiteral("o CID da marcação");
    if (p.medresp.isNull()) faltam << QStringLiteral("o Nº do Conselho (numérico) no cadastro do Profissional");
    if (!faltam.isEmpty()) {
        ui::error(QStringLiteral("Impossível Criar Solicitação sem ") + faltam.join(QStringLiteral(", ")) + QLatin1Char('.'));
        return;
    }
    const marcacir::AbreSolicitacao& abre = marcacir::abreSolicitacaoInternamento();
    // Calling an empty std::function would throw, so it is tested first.
    if (!abre) {
        ui::warning(QStringLiteral("Solicitação de Internamento não disponível nesta instalação."));
        return;
    }
    // False means no request came of it, and the booking on screen needs no new reading.
    if (!abre(this, p)) return;
    // The day again, on the booking, now showing its request.
    registro().abreDia(medicoEscolhido(), m_ui->w_Data->selectedDate());
    // Reading the day again loses the current row, so the cursor is put back on the booking by the
    // number kept from before.
    ds->locate(QStringLiteral("NUMERO"), {numero});
}

// Both shortcuts put the patient register into changing or including: the
// user needs that right on the register itself, not only on the booking.
static bool marcacDireitoCadastro(const char* coluna, ui::RecordWindow::Action acao)
{
    // The column names the right to look up for the "Pacientes" program, "ALTERAR" or "INCLUIR".
    // The action chooses the matching refusal text, so the two arguments have to agree.
    if (DireitoPrograma(QStringLiteral("Pacientes"), coluna)) return true;
    ui::warning(ui::RecordWindow::refusal(acao));
    return false;
}

void TMarcacCirurgica::IrparaoCadastrodoPaciente1Click()
{
    // Asked before anything is saved or opened, so a refusal leaves the booking as it was, even in
    // the middle of typing.
    if (!marcacDireitoCadastro("ALTERAR", ui::RecordWindow::Change)) return;
    db::DataSet* ds = registro().MarcaCir;
    const qint64 codigo = ds->active() && !ds->isEmpty() && !ds->fieldByName(QStringLiteral("CODIGOPAC"))->isNull()
                              ? qRound64(ds->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat())
                              : 0;
    // A closed query, an empty day and a null code all end up as 0 here. A booking may carry just
    // a typed name, and then there is no register entry to open.
    if (codigo == 0) {
        ui::error(QStringLiteral("Registro sem Codigo do Paciente"));
        return;
    }
    // This window closes: what is being typed in the booking is saved first, never dropped.
    if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) ActGravarExecute();
    ChecaAcessoPrograma(QStringLiteral("Pacientes"), 0, 0, 0, QStringLiteral("F"));
    TCad_Pacientes* cad = AbreCadPacientes(QStringLiteral("MarcacCirurgica"));
    if (!cad) return;
    // The patient is fixed before the Alterar button is pressed, so that the register starts
    // changing this patient and not the one it last showed.
    Dados()->FixaPaciente(QString::number(codigo));
    cad->w_Voltar->setText(QStringLiteral("MarcacCirurgica"));
    cad->Alterar->click();
    // Inside the MDI area this widget sits in a QMdiSubWindow. Closing just the widget would leave
    // its empty frame behind, so the frame is closed when there is one.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
        moldura->close();
    else
        close();
}

void TMarcacCirurgica::IncluirFichadoPaciente1Click()
{
    if (!marcacDireitoCadastro("INCLUIR", ui::RecordWindow::Include)) return;
    // A patient record being typed in the register gives way to the new one.
    if (Cad_Pacientes()) {
        db::DataSet* pac = DadosPacientes()->Paciente;
        // cancel() discards what was typed in that record, so it is called only while the record
        // is being changed or included.
        if (pac && (pac->state() == db::State::Edit || pac->state() == db::State::Insert)) pac->cancel();
    }
    TCad_Pacientes* cad = AbreCadPacientes(QStringLiteral("MARCACCIRURGICA"));
    if (!cad) return;
    // Pressing the register's own button in code runs its normal path, with whatever checks hang
    // on it. The booking window stays open here, unlike after changing a patient.
    cad->Incluir->click();
}

// ---- the reminder

void TMarcacCirurgica::BotaoSMSClick()
{
    // A click that waited while a reminder was going sends nothing more.
    if (m_enviando) return;
    db::DataSet* ds = registro().MarcaCir;
    // From here to the sending, every early return leaves before m_enviando is raised, so the
    // button stays usable.
    if (!ds->active() || ds->isEmpty()) return;
    const auto tx = [ds](const char* c) { return ds->fieldByName(QLatin1String(c))->asString().trimmed(); };
    const QString paciente = tx("PACIENTE");
    if (paciente.isEmpty()) return;
    const QDate data = ds->fieldByName(QStringLiteral("DATA"))->asDate();
    const QVariant h = ds->fieldByName(QStringLiteral("HORA"))->value();
    // The driver may deliver the hour as a time or as a date with time. Both are brought to a
    // QTime.
    const QTime hora = h.typeId() == QMetaType::QTime ? h.toTime() : h.toDateTime().time();
    QString apelido, razao, foneEmpresa;
    // With no company loaded the three texts stay empty, and the reminder is still built with what
    // there is.
    if (db::Query* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr; e && e->active() && !e->isEmpty()) {
        apelido = e->fieldByName(QStringLiteral("APELIDO"))->asString().trimmed();
        razao = e->fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString().trimmed();
        foneEmpresa = e->fieldByName(QStringLiteral("TELEFONE"))->asString().trimmed();
    }
    db::Query med(SGBD()->Fatura, SGBD()->TransFatura);
    med.setSql(QStringLiteral("SELECT A_NOME, TELEFONE3 FROM MEDICOS WHERE A_MEDICOS = :M"));
    med.setParam(QStringLiteral("M"), ds->fieldByName(QStringLiteral("A_MEDICOS"))->value());
    med.open();
    const QString profissional = med.isEmpty() ? QString() : med.field(0)->asString().trimmed();
    const QString foneProfissional = med.isEmpty() ? QString() : med.field(1)->asString().trimmed();

    // A filled token chooses WhatsApp, and this branch always returns: SMS is not tried as a
    // second way when WhatsApp fails. The checks on user right, date and gateway further down
    // belong to SMS alone.
    if (!LeParametro(QStringLiteral("tokenwhatappgw")).trimmed().isEmpty()) {
        const QString telefone = tx("TELEFONE");
        // WhatsApp uses just the phone typed in the booking. The search through the patient's
        // register is part of the SMS path.
        if (telefone.isEmpty()) {
            ui::information(QStringLiteral("Número WhatsApp no Paciente não está\rpreenchido. Impossivel enviar mensagem"));
            return;
        }
        const ResultadoWhatsapp r =
            Dados()->SendToWhatsapp(LeParametro(QStringLiteral("numerowhatappgw")).trimmed(), QStringLiteral("55") + telefone,
                                    QStringLiteral("uousygjgkuaf"), QStringLiteral("text"),
                                    lembrete::textoWhatsapp(apelido, paciente, profissional, data, hora, razao), QStringLiteral("S"));
        if (!r.configurado)
            ui::warning(QStringLiteral("Gateway do Whatsapp não configurado: informe o endereço https (urlwhatappgw) no cadastro da empresa."));
        return;
    }

    // Only an "N" shuts a user out, in either case and with blanks around it. A user without the
    // setting gets "NADA" and may send.
    if (LeParametroUsuario(QStringLiteral("SMS"), QStringLiteral("NADA")).trimmed().toUpper() == QLatin1String("N")) {
        ui::warning(QStringLiteral("Atenção Usuário não pode utilizar o Sistema de SMS\rControle de Acesso do cadastro do usuário o limita"));
        return;
    }
    // The day tested is the one chosen in the calendar; today still passes.
    if (m_ui->w_Data->selectedDate() < QDate::currentDate()) {
        ui::warning(QStringLiteral("Impossivel envio com data retroativa"));
        return;
    }
    // The gateway and its password are the company's settings, the password
    // sent only in the body of an https request.
    const QString gateway = lembrete::enderecoGateway(LeParametro(QStringLiteral("enderecosms")));
    if (gateway.isEmpty()) {
        ui::warning(QStringLiteral("Endereço https do Servidor de SMS não informado no cadastro da empresa (enderecosms).\rNenhuma mensagem enviada."));
        return;
    }
    const QString senha = LeParametro(QStringLiteral("senhasms"));
    // Trimming serves the test for an empty password alone. What is sent is the value as stored,
    // blanks included.
    if (senha.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Senha do Servidor de SMS não informada no cadastro da empresa (senhasms).\rNenhuma mensagem enviada."));
        return;
    }
    // The candidates go in this order: the booking's phone, then the mobile and the phone of the
    // register. If the patient has no code or is not found, the booking's phone stands alone.
    QStringList fones{tx("TELEFONE")};
    const int codigopac = ds->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger();
    if (codigopac > 0) {
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringLiteral("SELECT CELULAR, TELEFONE FROM PACIENTE WHERE CODIGOPAC = :P"));
        p.setParam(QStringLiteral("P"), codigopac);
        p.open();
        if (!p.isEmpty()) fones << p.field(0)->asString() << p.field(1)->asString();
    }
    const QString celular = lembrete::celular(fones, foneEmpresa);
    if (celular.isEmpty()) {
        ui::information(QStringLiteral("Nenhuma mensagem enviada: o paciente não tem número de celular\r(telefone da marcação, celular e telefone do cadastro)."));
        return;
    }
    // Raised just before the guard that lowers it, with nothing in between that could leave the
    // function and keep the command locked.
    m_enviando = true;
    BotaoSMS->setEnabled(false);
    // Runs on every way out, an exception included. Inside it the order counts: the waiting clicks
    // are worked off while the button is still disabled and m_enviando still set, and only then is
    // the command released. The other way round, a second impatient click would send the reminders
    // again.
    const auto libera = qScopeGuard([this] {
        // Clicks queued while the requests blocked the window reach a disabled button.
        QCoreApplication::processEvents();
        m_enviando = false;
        BotaoSMS->setEnabled(true);
    });
    const QString abreviado = core::AbreviaNome(paciente);
    QStringList naoEnviadas;
    int enviadas = 0;
    // Two messages are tried, first the patient's and then the professional's. A failure of the
    // first is noted and does not stop the second.
    if (lembrete::enviaSms(gateway, senha, celular, lembrete::textoPaciente(apelido, abreviado, data, hora), tempoLimiteSms)) {
        ++enviadas;
    } else {
        ui::error(QStringLiteral("Erro no Envio do SMS para o Paciente!"));
        naoEnviadas << QStringLiteral("Paciente: o servidor de SMS não aceitou a mensagem.");
    }
    // The professional has a single number to offer, checked by the same rule as the patient's.
    // Having no mobile counts as not sent, but without an error box of its own.
    const QString celularProfissional = lembrete::celular({foneProfissional}, foneEmpresa);
    if (celularProfissional.isEmpty()) {
        naoEnviadas << QStringLiteral("Profissional: sem número de celular no cadastro.");
    } else if (lembrete::enviaSms(gateway, senha, celularProfissional, lembrete::textoProfissional(apelido, abreviado, data, hora),
                                  tempoLimiteSms)) {
        ++enviadas;
    } else {
        ui::error(QStringLiteral("Erro no Envio do SMS para o Profissional!"));
        naoEnviadas << QStringLiteral("Profissional: o servidor de SMS não aceitou a mensagem.");
    }
    // An empty list means both went out. If the patient's was sent and the professional has no
    // mobile, the text reads "Mensagem enviada: 1 de 2." followed by the professional's line.
    if (naoEnviadas.isEmpty())
        ui::information(QStringLiteral("Mensagem Enviadas com sucesso!"));
    else
        ui::information((enviadas > 0 ? QStringLiteral("Mensagem enviada: %1 de 2.").arg(enviadas) : QStringLiteral("Nenhuma mensagem enviada.")) +
                        QStringLiteral("\rNão enviadas:\r") + naoEnviadas.join(QLatin1Char('\r')));
}

// ---- prints

void TMarcacCirurgica::agendaDoDia(db::Query* q, int linhaFiltro, QString* de, QString* ate)
{
    // The professional and day are bound, never written into the text.
    q->close();
    // The report object is kept between prints, so the values of the last one are dropped before
    // the filter line and its parameters are set again.
    q->clearParams();
    // Replaces one whole line of the report's SQL, found by its position. The number given by the
    // caller must be that of the WHERE line in that report, so changing the lines of its SQL means
    // changing the number too.
    q->setSqlLine(linhaFiltro, QStringLiteral("WHERE MarcaCirurgia.A_Medicos = :MEDICO AND MarcaCirurgia.DATA = :DATA"));
    q->setParam(QStringLiteral("MEDICO"), medicoEscolhido());
    q->setParam(QStringLiteral("DATA"), m_ui->w_Data->selectedDate());
    *de = QLocale().toString(m_ui->w_Data->selectedDate(), QLocale::ShortFormat);
    *ate = *de;
}

bool TMarcacCirurgica::exigeProfissional()
{
    // Both are asked for: a valid code and a code box that is not empty. A box the user has
    // cleared therefore counts as no professional, whatever medicoEscolhido() still returns.
    if (medicoEscolhido() >= 1 && !m_ui->w_Codigo->text().trimmed().isEmpty()) return true;
    ui::information(QStringLiteral("Para Imprimir o relatório é necessário\rprimeiro selecionar um Profissional"));
    // The focus goes to the list where the professional is chosen, so the user can put it right at
    // once.
    m_ui->w_Medicos->setFocus();
    return false;
}

void TMarcacCirurgica::SpeedButton6Click()
{
    if (!exigeProfissional()) return;
    // Made at the first print and kept for the next ones, with the window as parent to free it.
    // Whatever a print sets must therefore be set anew each time, which agendaDoDia does.
    if (!MapaProfissional) MapaProfissional = new TRelMarcacaoCir(this);
    agendaDoDia(MapaProfissional->Query1, 6, &MapaProfissional->w_DataInicial, &MapaProfissional->w_DataFinal);
    listcir::emite(MapaProfissional->Documento(), CheckBox1->isChecked(), this);
}

void TMarcacCirurgica::SpeedButton15Click()
{
    if (!exigeProfissional()) return;
    if (!MapaProcedimento) MapaProcedimento = new TRelMarcacaoCir2(this);
    agendaDoDia(MapaProcedimento->Query1, 5, &MapaProcedimento->w_DataInicial, &MapaProcedimento->w_DataFinal);
    listcir::emite(MapaProcedimento->Documento(), CheckBox2->isChecked(), this);
}

void TMarcacCirurgica::SpeedButton20Click()
{
    // Moving the focus away from a date box makes it settle a date still being typed, so the dates
    // read below are complete.
    OpmeConvenio1->setFocus();
    if (!ListaOpme) ListaOpme = new TListaOpmeAutorizados(this);
    db::Query* q = ListaOpme->marcaciropme;
    // The SQL stays as it is here and just the four values change, so the query is closed but its
    // parameters are not cleared.
    q->close();
    q->setParam(QStringLiteral("data1"), OpmeData1->date());
    q->setParam(QStringLiteral("data2"), OpmeData2->date());
    // An empty insurer list has no current data, and 0 is bound in its place so that the parameter
    // still has a number.
    q->setParam(QStringLiteral("convenio1"), OpmeConvenio1->currentData().isValid() ? OpmeConvenio1->currentData() : QVariant(0));
    q->setParam(QStringLiteral("convenio2"), OpmeConvenio2->currentData().isValid() ? OpmeConvenio2->currentData() : QVariant(0));
    ListaOpme->w_DataInicial = OpmeData1->date().toString(QStringLiteral("dd/MM/yyyy"));
    ListaOpme->w_DataFinal = OpmeData2->date().toString(QStringLiteral("dd/MM/yyyy"));
    listcir::emite(ListaOpme->Documento(), CheckBox5->isChecked(), this);
}

void TMarcacCirurgica::SpeedButton21Click()
{
    const QDate d1 = OpmeData1->date(), d2 = OpmeData2->date();
    // One button serves two layouts. The setting "S" prints the landscape list, which can be
    // narrowed by surgery type; any other value, or none, goes on to the portrait list below.
    if (LeParametro(QStringLiteral("MapaCirurgicoPaisagem")).trimmed() == QLatin1String("S")) {
        if (!ListaPaisagem) ListaPaisagem = new TListaCirurgiaSalasPaisagem(this);
        db::Query* q = ListaPaisagem->TodasCirurgias;
        q->close();
        q->clearParams();
        QString filtro = QStringLiteral("WHERE (MarcaCirurgia.DATA between :data1 AND :data2)");
        ListaPaisagem->W_TIPOS = QStringLiteral("Todas as Cirurgias");
        // The surgery type of the current booking, by its value.
        db::DataSet* ds = registro().MarcaCir;
        // The type comes from the booking the cursor stands on in the window, not from the period
        // being printed. With no booking, or with a type other than 1 or 2, the list takes in all
        // surgeries and keeps the title set above.
        const QString tipo = ds->active() && !ds->isEmpty() ? ds->fieldByName(QStringLiteral("TIPOCIRURGIA"))->asString().trimmed() : QString();
        // The title is changed along with the filter, so the heading says what the list holds.
        // With type 2, for example, the line gets "and tipocirurgia = 2" and the title
        // "Ambulatório".
        if (tipo == QLatin1String("1")) {
            filtro += QStringLiteral(" and tipocirurgia = 1");
            ListaPaisagem->W_TIPOS = QStringLiteral("Centro Cirúrgico");
        } else if (tipo == QLatin1String("2")) {
            filtro += QStringLiteral(" and  tipocirurgia = 2");
            ListaPaisagem->W_TIPOS = QStringLiteral("Ambulatório");
        }
        // Written after the type was added, because the line is replaced as a whole. It holds the
        // markers :data1 and :data2, so it has to stand before they are bound.
        q->setSqlLine(5, filtro);
        q->setParam(QStringLiteral("data1"), d1);
        q->setParam(QStringLiteral("data2"), d2);
        ListaPaisagem->w_DataInicial = QLocale().toString(d1, QLocale::ShortFormat);
        ListaPaisagem->w_DataFinal = QLocale().toString(d2, QLocale::ShortFormat);
        listcir::emite(ListaPaisagem->Documento(), CheckBox6->isChecked(), this);
        return;
    }
    if (!ListaRetrato) ListaRetrato = new TListaCirurgiaSalas(this);
    db::Query* q = ListaRetrato->TodasCirurgias;
    q->close();
    q->clearParams();
    q->setSqlLine(8, listcir::filtroPeriodo());
    q->setParam(QStringLiteral("data1"), d1);
    q->setParam(QStringLiteral("data2"), d2);
    // The professionals are a range from 1 to 32767 here, so the lower end leaves out bookings
    // with code 0.
    q->setParam(QStringLiteral("MEDICO1"), 1);
    // Every professional: the booking's code is a SMALLINT.
    q->setParam(QStringLiteral("MEDICO2"), std::numeric_limits<qint16>::max());
    ListaRetrato->w_DataInicial = QLocale().toString(d1, QLocale::ShortFormat);
    ListaRetrato->w_DataFinal = QLocale().toString(d2, QLocale::ShortFormat);
    listcir::emite(ListaRetrato->Documento(), false, this);
}

// ---- the agenda frame

void TMarcacCirurgica::AgendaCirurgica1DbGrid1DblClick()
{
    // The agenda is found by its object name and the query by its name within it. If either is
    // absent, closed or empty, the double click does nothing.
    QWidget* agenda = findChild<QWidget*>(QStringLiteral("AgendaCirurgica1"));
    db::Query* lista = agenda ? agenda->findChild<db::Query*>(QStringLiteral("TodasCirurgias")) : nullptr;
    if (!lista || !lista->active() || lista->isEmpty()) return;
    // Both values are taken before the window is touched, so the steps below no longer depend on
    // where the agenda's cursor stands.
    const int medico = lista->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    const QDate dia = lista->fieldByName(QStringLiteral("DATA"))->asDate();
    m_ui->w_Codigo->setText(QString::number(medico));
    // Setting the text in code does not count as leaving the box, so the step that normally
    // follows the user's typing is called by hand.
    w_CodigoExit();
    m_ui->w_Data->setSelectedDate(dia);
    m_ui->PageControl1->setCurrentIndex(0);
    // Likewise, setting the date does not emit the calendar's clicked signal. The call comes last,
    // when the professional, the day and the first page are all in place.
    w_DataClick();
}
