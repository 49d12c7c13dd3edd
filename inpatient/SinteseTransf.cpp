/*
 * Runs the window that shows and corrects an admission's bed periods, the rows of INTER4. A number
 * typed or picked goes through w_PacienteExit, which checks it, stores it in m_atendimento and has
 * recarrega fill header and grid from it. Deleting, reopening and reorganising periods is handed
 * to the periodos functions after the user's right is tested, and the list is then read again.
 * Edits typed in the grid are checked, stamped and committed by the data set's own events. The
 * prints first read the shared attendance CPS1 again and then fill their form from it and the
 * periods.
 */
#include "inpatient/SinteseTransf.h"

#include "inpatient/ListaInternamentoSintese.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QDesktopServices>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/InsTransLeito.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/EtiquetaPacPulseira1.h"
#include "inpatient/AvisosInternacao.h"
#include "inpatient/FichaBoletimInterna.h"
#include "prints/FichaCapaInterna.h"
#include "prints/FichaInter.h"
#include "ui_SinteseTransf.h"

namespace {

// Compared as text with the PROGRAMA column of the rights row, so it must be spelled as it is
// stored there.
constexpr const char* kSinteseTransfPrograma = "Sintese de Transferência";

// The shared attendance on the admission, read again: the prints show it as stored now.
void sinteseTransfReabreCPS(qint64 atendimento)
{
    // A refresh is enough only when CPS1 is open, in browse state and already on this admission;
    // in the other cases FixaCPS is asked for it. Without this step a print could show values read
    // before a later change.
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (c->active() && !c->isEmpty() && c->state() == db::State::Browse && regra::tx(c, "CODIGOCPS") == QString::number(atendimento))
        c->refresh();
    else
        Dados()->FixaCPS(QString::number(atendimento));
}

int sinteseTransfUsuario() { return regrascadastro::usuarioLogado(*Dados()); }

// The value may be a plain time or a date with time; both end as hh:mm, so 14:05:30 gives 14:05.
QString sinteseTransfHora(const QVariant& v)
{
    if (v.isNull()) return QString();
    return (v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time()).toString(QStringLiteral("hh:mm"));
}

QString sinteseTransfData(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// The surgical treatments "Abrir Tratamento Cirurgico" opens, in order.
struct SinteseTransfTratamento {
    // Written to INTER2.TRATAMENTO, and searched there to know whether the admission already has
    // it.
    int tratamento;
    const char* mensagem;
};
// The order is the rule: SpeedButton4Click walks from the top and opens the first one the
// admission lacks. With 6476 and 5806 already there, the next click opens 6241.
constexpr SinteseTransfTratamento sinteseTransfCirurgicos[] = {
    {6476, "Tratamento Cirurgico I aberto com sucesso"},   {5806, "Tratamento Cirurgico II aberto com sucesso"},
    {6241, "Tratamento Cirurgico III aberto com sucesso"}, {6242, "Tratamento Cirurgico IV aberto com sucesso"},
    {6243, "Tratamento Cirurgico V aberto com sucesso"},   {7629, "Tratamento Cirurgico VI aberto com sucesso"},
};

}  // namespace

TSinteseTransf::TSinteseTransf(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TSinteseTransf>())
{
    // setupUi comes first because w_Paciente, DBGrid1 and CheckBox2 are shortcuts to widgets it
    // creates, and criaDataSets needs the grid. habilita then sets the buttons by the content of
    // the number field.
    m_ui->setupUi(this);
    w_Paciente = m_ui->w_Paciente;
    DBGrid1 = m_ui->DBGrid1;
    CheckBox2 = m_ui->CheckBox2;
    criaDataSets();
    liga();
    habilita();
    // "Lista de Internados": the stays of a period with their days.
    auto* lista = new QPushButton(QStringLiteral("Lista de Internados"), this);
    lista->setObjectName(QStringLiteral("SpeedButton3"));
    lista->setAutoDefault(false);
    // On the header's third line, where there is room.
    m_ui->layoutLinha3->addWidget(lista);
    // The dialog is created at the first click and kept as a child of the window, so later clicks
    // show the same one and Qt deletes it with the window.
    connect(lista, &QPushButton::clicked, this, ui::guarded([this] {
                if (!m_filtroDataInter) m_filtroDataInter = new TFiltroDataInter(this);
                m_filtroDataInter->exec();
            }));
}

TSinteseTransf::~TSinteseTransf()
{
    // The data source is a child of this window, deleted by the QObject base only after this
    // class's own members are gone. Cutting its signals here keeps it from calling into a partly
    // destroyed window.
    if (xInter4) xInter4->disconnect(this);
}

void TSinteseTransf::criaDataSets()
{
    TSGBD* s = SGBD();
    // Both data sets have the window as parent, which deletes them. They share TransFatura with
    // the periodos functions, so each side sees what the other wrote even before a commit.
    Paciente = new db::Query(s->Fatura, s->TransFatura, this);
    Paciente->setSql(QStringList{
        QStringLiteral("SELECT CPS1.CODIGOCPS, CPS1.CODIGOPAC, CPS1.CONVENIO, CPS1.CODIGOPLA, CPS1.A_ALA, CPS1.A_LEITO, CPS1.A_SITUACAO, "
                       "CPS1.MEDRESP, CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.A_CID, CPS1.PRINCIPAL, CPS1.DATASAIDA, CPS1.HORASAIDA, CPS1.MOTIVO, "
                       "(SELECT A_NOME FROM PACIENTE WHERE PACIENTE.CODIGOPAC = CPS1.CODIGOPAC) AS NOMEPAC, "
                       "CONVENIO.A_NOME AS NOMECONVENIO, MEDICOS.A_NOME AS NOMEMEDICO"),
        QStringLiteral("FROM CPS1"), QStringLiteral("LEFT JOIN CONVENIO ON (CONVENIO.CONVENIO = CPS1.CONVENIO)"),
        QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"), QStringLiteral("WHERE CPS1.CODIGOCPS = :w_CodigoCPS")});

    auto* periodos = new db::DataSet(s->Fatura, s->TransFatura, this);
    Inter4 = periodos;
    periodos->setObjectName(QStringLiteral("Inter4"));
    // Newest first is relied on elsewhere: the include, delete and reopen actions call first() to
    // reach the current period. INTER4NO settles the order of two periods with equal date and
    // time.
    periodos->setSql(QStringList{
        QStringLiteral("SELECT Inter4.INTER4NO, Inter4.CODIGOINT, Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Inter4.FOIPARA, "
                       "Inter4.LEITO, Inter4.A_ALA, Inter4.CODIGO, Inter4.A_CODIGO, Inter4.A_CODIGO1, Inter4.DATA1, Inter4.DATA2, "
                       "Inter4.A_MEDICOS, Inter4.DATAUSER1, Inter4.DATAUSER2, Inter4.JUSTIFICATIVA, ALAS.A_NOME AS NOMEALA, "
                       "LEITOS.A_NOME AS NOMELEITO, LEITOS.CONTAR, MEDICOS.A_NOME AS NOMEMEDICO"),
        QStringLiteral("FROM INTER4 Inter4"), QStringLiteral("LEFT JOIN ALAS ON (ALAS.A_ALA = Inter4.A_ALA)"),
        QStringLiteral("LEFT JOIN LEITOS ON (LEITOS.LEITO = Inter4.LEITO)"), QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = Inter4.A_MEDICOS)"),
        QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOINT"), QStringLiteral("ORDER BY Inter4.DATA DESC,  Inter4.HORA DESC, Inter4.INTER4NO DESC")});
    // The bed of a period is changed by a placement, never typed: the bed
    // table must follow it under the claim rule.
    periodos->setModifySql(QStringLiteral("UPDATE INTER4 SET DATA = :DATA, HORA = :HORA, DATAFIM = :DATAFIM, HORAFIM = :HORAFIM, "
                                          "DATA1 = :DATA1, DATA2 = :DATA2, JUSTIFICATIVA = :JUSTIFICATIVA, A_CODIGO = :A_CODIGO, "
                                          "DATAUSER2 = :DATAUSER2 WHERE INTER4NO = :OLD_INTER4NO"));
    // The UPDATE above finds its row by this key. Ward, bed and doctor are absent from that
    // statement, so a post does not write them.
    periodos->keyFields = QStringLiteral("INTER4NO");
    // New periods come from "Incluir Leito" and deletions from "Excluir
    // Movimento": both keep the beds with the periods.
    periodos->beforeInsert = [](db::DataSet&) { db::abort(); };
    periodos->beforeDelete = [](db::DataSet&) { db::abort(); };
    // An abort here keeps the row from entering the edit state, so the right and the discharge are
    // tested before the first change and not at saving.
    periodos->beforeEdit = [this](db::DataSet&) { exigeAlteracao(); };
    // Tests the entry date as it is typed. Today, a later day or an empty date passes without a
    // question; yesterday asks, and an answer other than Yes aborts the change.
    periodos->addField(QStringLiteral("DATA"))->onValidate = [](db::Field& f) {
        if (f.isNull() || f.asDate() >= QDate::currentDate()) return;
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Data informada esta menor que Atual.\rDeseja continuar"),
                            ui::Buttons::YesNo) != ui::Answer::Yes)
            db::abort();
    };
    periodos->beforePost = [](db::DataSet& ds) {
        // Entry on the 10th with exit on the 9th brings the warning, and only a master user gets
        // past it. Just the days are compared, and a period still open, without an exit date,
        // skips the test.
        const QVariant entrada = ds.fieldByName(QStringLiteral("DATA"))->value();
        const QVariant saida = ds.fieldByName(QStringLiteral("DATAFIM"))->value();
        if (!entrada.isNull() && !saida.isNull() && saida.toDate() < entrada.toDate()) {
            ui::warning(QStringLiteral("Data de Saida menor que data de Entrada!\rData Entrada : ") + sinteseTransfData(entrada) +
                        QStringLiteral("\rData Saída : ") + sinteseTransfData(saida));
            if (!UsuarioMestre(sinteseTransfUsuario())) db::abort();
        }
        // Stamps who changed the row and when. Both fields are in the UPDATE, and
        // BotaoAuditoriaClick shows them.
        ds.fieldByName(QStringLiteral("A_CODIGO"))->setValue(sinteseTransfUsuario());
        ds.fieldByName(QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
    };
    // Times as hh:mm, dates of the requests with their time.
    for (const char* nome : {"HORA", "HORAFIM"}) periodos->addField(QLatin1String(nome))->displayFormat = QStringLiteral("hh:mm");
    for (const char* nome : {"DATA1", "DATA2"}) periodos->addField(QLatin1String(nome))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // commitRetaining makes the edit permanent and leaves the transaction usable for the queries
    // that share it. The key is read while the data set is still open; closing and opening moves
    // the row to its new place in the order, and locate returns to the period just saved.
    periodos->afterPost = [](db::DataSet& ds) {
        SGBD()->TransFatura->commitRetaining();
        const QVariant chave = ds.fieldByName(QStringLiteral("INTER4NO"))->value();
        ds.close();
        ds.open();
        ds.locate(QStringLiteral("INTER4NO"), {chave});
    };
    xInter4 = new db::DataSource(periodos, this);
    DBGrid1->setDataSource(xInter4);
    DBGrid1->setColumns({{QStringLiteral("NOMEALA"), QStringLiteral("Unidade"), 150},
                         {QStringLiteral("LEITO"), QStringLiteral("Leito"), 45},
                         {QStringLiteral("NOMELEITO"), QStringLiteral("Descrição do Leito"), 150},
                         {QStringLiteral("CONTAR"), QStringLiteral("Contar"), 45},
                         {QStringLiteral("DATA"), QStringLiteral("Entrada em"), 85},
                         {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                         {QStringLiteral("DATAFIM"), QStringLiteral("Saída do Leito"), 85},
                         {QStringLiteral("HORAFIM"), QStringLiteral("Hora Saída"), 60},
                         {QStringLiteral("NOMEMEDICO"), QStringLiteral("Profissional"), 180},
                         {QStringLiteral("DATA1"), QStringLiteral("Sol. de Vaga"), 115},
                         {QStringLiteral("DATA2"), QStringLiteral("Registro da Recepção"), 115},
                         {QStringLiteral("JUSTIFICATIVA"), QStringLiteral("Justificativa"), 160}});
    DBGrid1->setEditable(true);
    // What stays open for typing is the entry date and time, DATA1, DATA2 and the justification.
    // An exit already recorded is removed through the menu, which knows when the bed has to be
    // claimed again.
    for (const char* nome : {"NOMEALA", "LEITO", "NOMELEITO", "CONTAR", "DATAFIM", "HORAFIM", "NOMEMEDICO"})
        DBGrid1->setFieldReadOnly(QLatin1String(nome), true);
    LigaPintaLinhasGrade(*DBGrid1);
    if (Dados() && Dados()->CorDBGridTit.isValid()) DBGrid1->setTitleColor(Dados()->CorDBGridTit);
}

void TSinteseTransf::liga()
{
    // A handler can leave through db::abort() or a database error, so the call is wrapped in
    // ui::guarded instead of letting that escape into Qt's event loop.
    const auto clique = [this](QPushButton* b, auto fn) { connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); })); };
    clique(m_ui->SB2, &TSinteseTransf::SB2Click);
    clique(m_ui->SpeedButton8, &TSinteseTransf::SpeedButton8Click);
    clique(m_ui->BitBtn4, &TSinteseTransf::BitBtn4Click);
    clique(m_ui->IncluirLeito, &TSinteseTransf::IncluirLeitoClick);
    clique(m_ui->Excluir, &TSinteseTransf::ExcluirClick);
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    clique(m_ui->SpeedButton4, &TSinteseTransf::SpeedButton4Click);
    clique(m_ui->SpeedButton5, &TSinteseTransf::SpeedButton5Click);
    clique(m_ui->BotaoAuditoria, &TSinteseTransf::BotaoAuditoriaClick);
    clique(m_ui->BitBtn2, &TSinteseTransf::BitBtn2Click);
    clique(m_ui->BitBtn6, &TSinteseTransf::ImprimirSinteseClick);
    // editingFinished also comes when the field merely loses the focus. Comparing with the number
    // on show avoids loading the same admission again; with none on show the comparison is with
    // empty text, so leaving a blank field does nothing.
    connect(w_Paciente, &QLineEdit::editingFinished, this, ui::guarded([this] {
                if (w_Paciente->text().trimmed() != (m_atendimento > 0 ? QString::number(m_atendimento) : QString())) w_PacienteExit();
            }));
    // textChanged is emitted for setText too, so the buttons also follow a number filled in by
    // code.
    connect(w_Paciente, &QLineEdit::textChanged, this, [this] { habilita(); });
    // Help on the window's page of the online manual, where the installation has one.
    m_ui->BotaoAjuda->setVisible(!Arquivos::EnderecoAjudaOnline.trimmed().isEmpty());
    connect(m_ui->BotaoAjuda, &QPushButton::clicked, this, [] {
        const QString endereco = Arquivos::EnderecoAjudaOnline.trimmed();
        if (!endereco.isEmpty()) QDesktopServices::openUrl(QUrl(endereco + QStringLiteral("64")));
    });
    const struct {
        QPushButton* botao;
        const char* figura;
    } figuras[] = {{m_ui->BitBtn2, "Print1.bmp"},    {m_ui->BitBtn4, "Pesquisa.bmp"}, {m_ui->IncluirLeito, "Incluir.bmp"},
                   {m_ui->Excluir, "Excluir.bmp"},    {m_ui->SpeedButton1, "Gravar.bmp"}, {m_ui->SpeedButton2, "Print1.bmp"}};
    // A picture that is not found leaves the button as the form defines it.
    for (const auto& f : figuras)
        if (ExisteFigura(QLatin1String(f.figura))) f.botao->setIcon(FiguraBotao(QLatin1String(f.figura)));
    w_Paciente->installEventFilter(this);
    // The window filters its own events as well, so F12 also works when a child widget does not
    // use the key and Qt passes it up.
    installEventFilter(this);

    m_menuGrade = new QMenu(this);
    m_menuGrade->setObjectName(QStringLiteral("PopupMenu1"));
    // Opened over a row, yet it runs ExcluirClick, which removes the newest period whatever row is
    // selected.
    QAction* apagar = m_menuGrade->addAction(QStringLiteral("&Apagar Registro"));
    apagar->setObjectName(QStringLiteral("ApagarRegistro1"));
    connect(apagar, &QAction::triggered, this, ui::guarded([this] { ExcluirClick(); }));
    QAction* retirar = m_menuGrade->addAction(QStringLiteral("Retirar Data de Saída do Leito"));
    retirar->setObjectName(QStringLiteral("RetirarDatadeSadadoLeito1"));
    connect(retirar, &QAction::triggered, this, ui::guarded([this] { RetirarDataSaidaClick(); }));
    QAction* pulseira = m_menuGrade->addAction(QStringLiteral("Etiqueta Pulseira L"));
    pulseira->setObjectName(QStringLiteral("EtiquetaPulseiraL1"));
    connect(pulseira, &QAction::triggered, this, ui::guarded([this] { EtiquetaPulseiraClick(); }));
    auto* impressos = new QMenu(this);
    impressos->setObjectName(QStringLiteral("PopupImpressos"));
    QAction* boletim = impressos->addAction(QStringLiteral("Boletim Internação"));
    boletim->setObjectName(QStringLiteral("BoletimInternao1"));
    connect(boletim, &QAction::triggered, this, ui::guarded([this] { BoletimInternacaoClick(); }));
    QAction* ficha = impressos->addAction(QStringLiteral("Ficha de Internamento"));
    ficha->setObjectName(QStringLiteral("FichadeInternamento1"));
    connect(ficha, &QAction::triggered, this, ui::guarded([this] { FichadeInternamentoClick(); }));
    impressos->addSeparator();
    QAction* capa = impressos->addAction(QStringLiteral("Capa de Internamento"));
    capa->setObjectName(QStringLiteral("CapadeInternamento1"));
    connect(capa, &QAction::triggered, this, ui::guarded([this] { CapaInternamentoClick(); }));
    // With a menu set, the button opens it when pressed, which is why no click handler is
    // connected to SpeedButton2.
    m_ui->SpeedButton2->setMenu(impressos);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view gives this position relative to its viewport, hence the mapping through
    // viewport(); mapping from the grid itself would place the menu off by the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { m_menuGrade->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

bool TSinteseTransf::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // The filter consumes Enter, so the line edit does not handle it. Moving the focus is what
        // ends the editing, and the editingFinished connection then loads the admission.
        if (obj == w_Paciente && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
        if (obj == w_Paciente && tecla == Qt::Key_F1) {
            ui::runGuarded([this] { SB2Click(); });
            return true;
        }
        // Returning true stops the key here. Pressed in the number field, it would otherwise
        // travel on to the window, whose own filter would show the audit message a second time.
        if (tecla == Qt::Key_F12) {
            ui::runGuarded([this] { BotaoAuditoriaClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void TSinteseTransf::habilita()
{
    // Looks at the text alone, not at whether the admission was accepted. The handlers that need
    // an admission therefore test m_atendimento again before acting.
    const bool tem = !w_Paciente->text().trimmed().isEmpty();
    for (QPushButton* b : {m_ui->BitBtn2, m_ui->BitBtn4, m_ui->IncluirLeito, m_ui->SpeedButton1, m_ui->Excluir, m_ui->BitBtn6}) b->setEnabled(tem);
}

void TSinteseTransf::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and does not reload anything.
    if (!e->spontaneous()) ui::runGuarded([this] { FormActivate(); });
}

void TSinteseTransf::hideEvent(QHideEvent* e)
{
    // A period being typed is kept when the window goes.
    ui::runGuarded([this] {
        // post() goes through the same checks and stamp as a save from the grid. If beforePost
        // aborts, the guard ends it here and the window is hidden all the same.
        if (Inter4->state() == db::State::Edit) Inter4->post();
    });
    QWidget::hideEvent(e);
}

void TSinteseTransf::FormActivate()
{
    // An admission already on show is read again, since its periods may have changed while the
    // window was hidden. On a blank field the shared attendance is offered when its kind is 3 or
    // 7; only the number is filled in, and nothing is loaded until w_PacienteExit runs.
    if (m_atendimento > 0) {
        recarrega();
    } else if (w_Paciente->text().trimmed().isEmpty()) {
        db::DataSet* c = DadosAtendimento()->CPS1;
        if (c->active() && !c->isEmpty()) {
            const int tipo = regra::inteiro(c, "CODIGOPLA");
            if (tipo == 3 || tipo == 7) w_Paciente->setText(QString::number(regra::inteiro(c, "CODIGOCPS")));
        }
    }
    w_Paciente->setFocus();
}

void TSinteseTransf::exigeDireito(const char* coluna)
{
    const QString programa = QString::fromUtf8(kSinteseTransfPrograma);
    // Called before the master user is considered, because it also positions the Acesso row read
    // next. Comparing PROGRAMA makes sure that coluna is taken from this program's row and not
    // from that of another one.
    const bool pode = ChecaAcessoPrograma(programa, 2, 2, -1, QStringLiteral("F"));
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    const bool linha = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "PROGRAMA").trimmed() == programa;
    // The check stands the rights row on the program when the session loaded it.
    const bool direito =
        UsuarioMestre(sinteseTransfUsuario()) || (pode && (!linha || regra::tx(acesso, coluna).trimmed() == QLatin1String("S")));
    // Returning means the action may go on. A refusal does not return, because db::abort() leaves
    // the caller too, so callers have no result to test.
    if (direito) return;
    ui::warning(QStringLiteral("Você não tem acesso para executar essa ação."));
    db::abort();
}

void TSinteseTransf::exigeAlteracao()
{
    // The right comes first, then the discharge. On a discharged admission a master user sees the
    // warning but continues, while others are stopped. It runs through beforeEdit for grid edits,
    // and directly in RetirarDataSaidaClick, which writes with its own SQL.
    exigeDireito("ALTERAR");
    if (periodos::alta(SGBD()->TransFatura, m_atendimento)) {
        ui::warning(QStringLiteral("Paciente se encontra de Alta impossível Alterar"));
        if (!UsuarioMestre(sinteseTransfUsuario())) db::abort();
    }
}

void TSinteseTransf::mostraCabecalho()
{
    // Without a row each label is set to empty text, so nothing of the previous admission stays on
    // screen.
    const bool tem = Paciente->active() && !Paciente->isEmpty();
    const auto tx = [&](const char* nome) { return tem ? Paciente->fieldByName(QLatin1String(nome))->asString().trimmed() : QString(); };
    const auto campo = [&](const char* nome) { return tem ? Paciente->fieldByName(QLatin1String(nome))->value() : QVariant(); };
    m_ui->NOMEPAC->setText(tx("NOMEPAC"));
    m_ui->NOMECONVENIO->setText(tx("NOMECONVENIO"));
    m_ui->A_DATAFAT->setText(sinteseTransfData(campo("A_DATAFAT")));
    m_ui->A_HORA->setText(sinteseTransfHora(campo("A_HORA")));
    m_ui->NOMEMEDICO->setText(tx("NOMEMEDICO"));
    m_ui->A_CID->setText(tx("A_CID"));
    const QString principal = tx("PRINCIPAL");
    // Eight characters are split into 2, 2, 3 and 1, so 12345678 shows as 12.34.567-8. A code of
    // another length is shown as stored.
    m_ui->PRINCIPAL->setText(principal.size() == 8 ? principal.left(2) + QLatin1Char('.') + principal.mid(2, 2) + QLatin1Char('.') +
                                                         principal.mid(4, 3) + QLatin1Char('-') + principal.mid(7)
                                                   : principal);
    m_ui->DATASAIDA->setText(sinteseTransfData(campo("DATASAIDA")));
    m_ui->HORASAIDA->setText(sinteseTransfHora(campo("HORASAIDA")));
    m_ui->MOTIVO->setText(tx("MOTIVO"));
}

void TSinteseTransf::abrePeriodos(qint64 atendimento)
{
    // The parameter takes effect on opening, so the data set is closed first. The selected row is
    // not kept; a caller that needs it locates its INTER4NO again.
    Inter4->close();
    Inter4->setParam(QStringLiteral("CODIGOINT"), atendimento);
    Inter4->open();
}

void TSinteseTransf::recarrega()
{
    // Header and grid are both read for m_atendimento, so it must already hold the right number
    // when this is called.
    Paciente->close();
    Paciente->setParam(QStringLiteral("w_CodigoCPS"), m_atendimento);
    Paciente->open();
    mostraCabecalho();
    abrePeriodos(m_atendimento);
}

// Returns true only when the admission was accepted and shown. The false returns come before
// m_atendimento changes, whereas an abort in the part that creates or repairs periods comes when
// the new admission is already on screen.
bool TSinteseTransf::w_PacienteExit()
{
    const QString texto = w_Paciente->text().trimmed();
    if (texto.isEmpty()) return false;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    // The attendance is checked before the window shows anything of it: a
    // refused one leaves header and periods together on the admission
    // shown before.
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    c.setSql(QStringList{QStringLiteral("SELECT CODIGOPLA, A_SITUACAO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS")});
    // Text that is not a number searches for -1, and ok is tested together with the empty result,
    // so letters and an unknown number get the same message.
    c.setParam(QStringLiteral("CODIGOCPS"), ok ? codigo : -1);
    c.open();
    if (!ok || c.isEmpty()) {
        ui::warning(QStringLiteral("Prontuário não Encontrado"));
        return false;
    }
    const int tipo = c.fieldByName(QStringLiteral("CODIGOPLA"))->asInteger();
    const QString situacao = c.fieldByName(QStringLiteral("A_SITUACAO"))->asString().trimmed();
    c.close();
    if (tipo == 7 && situacao == QLatin1String("1")) {
        ui::error(QStringLiteral("Atenção. Internamento AIH Situação Pendente\rNão é possivel executar Sintese de Transf.\rPara este tipo de AIH"));
        return false;
    }
    // Kinds 2, 3, 4 and 7 pass. Kind 1 passes only where the parameter leitoemergencia is S;
    // elsewhere it is refused as not being an admission.
    const bool leitoEmergencia = LeParametro(QStringLiteral("leitoemergencia")) == QLatin1String("S");
    const bool internamento = tipo == 2 || tipo == 3 || tipo == 4 || tipo == 7 || (leitoEmergencia && tipo == 1);
    if (!internamento) {
        ui::error(QStringLiteral("Atenção. Atendimento não é um Internamento!"));
        return false;
    }
    m_atendimento = codigo;
    recarrega();
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // The shared attendance is moved only when it stands on another number or on none.
    if (!cps->active() || cps->isEmpty() || regra::inteiro(cps, "CODIGOCPS") != codigo) Dados()->FixaCPS(QString::number(codigo));
    // Only kinds 3 and 7 get their periods created or repaired on entry; the other accepted kinds
    // are just shown.
    if (tipo == 3 || tipo == 7) {
        db::Transaction* tr = SGBD()->TransFatura;
        if (Inter4->isEmpty()) {
            // The right is tested before the first period is written. Without it the admission
            // stays on screen with an empty list.
            exigeDireito("INCLUIR");
            periodos::criaPrimeiro(tr, codigo, sinteseTransfUsuario());
            abrePeriodos(codigo);
        } else if (periodos::repara(tr, codigo, true) > 0) {
            // repara is called again, without true, only after the right to change and the
            // discharge have been tested; a master user passes the second test with a warning. The
            // list is then opened again to show the result.
            exigeDireito("ALTERAR");
            if (periodos::alta(tr, codigo)) {
                ui::warning(QStringLiteral("Paciente se encontra de Alta impossível Alterar"));
                if (!UsuarioMestre(sinteseTransfUsuario())) db::abort();
            }
            periodos::repara(tr, codigo);
            abrePeriodos(codigo);
        }
    }
    return true;
}

void TSinteseTransf::SB2Click()
{
    TConsultaAPac* consulta = ConsultaAPac();
    // The 0 put in beforehand is how a search closed without a choice is recognised afterwards.
    consulta->Resultado->setText(QStringLiteral("0"));
    consulta->exec();
    if (consulta->Resultado->text() == QLatin1String("0")) return;
    // setText does not emit editingFinished, so the load is called directly.
    w_Paciente->setText(QString::number(static_cast<qint64>(consulta->CodigoCPSno())));
    w_PacienteExit();
}

void TSinteseTransf::SpeedButton8Click()
{
    const qint64 escolhido = EscolheInternado(this);
    // Zero or less means nobody was chosen, and the admission on show stays.
    if (escolhido <= 0) return;
    w_Paciente->setText(QString::number(escolhido));
    w_PacienteExit();
}

void TSinteseTransf::BitBtn4Click()
{
    TOcupLeito* mapa = OcupLeito(this);
    mapa->VemdeOnde = QStringLiteral("SinteseTransf");
    mapa->exec();
}

void TSinteseTransf::IncluirLeitoClick()
{
    if (m_atendimento <= 0) return;
    exigeDireito("INCLUIR");
    if (periodos::alta(SGBD()->TransFatura, m_atendimento)) {
        ui::error(QStringLiteral("Paciente se encontra de Alta impossível Incluir"));
        return;
    }
    Dados()->FixaCPS(QString::number(m_atendimento));
    TInsTransLeito* dialogo = ui::dialogoProprio<TInsTransLeito>(this);
    dialogo->w_Atendimento = m_atendimento;
    int ultimo = 0;
    if (Inter4->active() && !Inter4->isEmpty()) {
        // The user may have selected an older row, so the list goes back to the top and the dialog
        // gets the bed of the newest period. An admission without periods hands over 0.
        Inter4->first();
        ultimo = Inter4->fieldByName(QStringLiteral("LEITO"))->asInteger();
    }
    dialogo->w_Ultimoleito = ultimo;
    dialogo->exec();
    // Runs whether or not a bed was placed, as the dialog's result is not looked at. The admission
    // is loaded first, the reorganisation then works on what is stored now, and the list is opened
    // once more to show its outcome.
    w_Paciente->setText(QString::number(m_atendimento));
    if (w_PacienteExit()) {
        periodos::reorganiza(SGBD()->TransFatura, m_atendimento);
        abrePeriodos(m_atendimento);
    }
}

void TSinteseTransf::ExcluirClick()
{
    // ExigeDireito with a capital letter is a separate function that takes the window. The method
    // exigeDireito, called after the confirmation, tests the EXCLUIR column for this program.
    ExigeDireito(this, "EXCLUIR");
    if (m_atendimento <= 0 || !Inter4->active() || Inter4->isEmpty()) return;
    // Puts the grid on the newest period before asking, so the row marked on screen is the one the
    // question is about.
    Inter4->first();
    if (!ui::confirm(QStringLiteral("Observação importante: Sempre será apagado o ultimo leito ocupado.\rExcluir Registro?"))) return;
    exigeDireito("EXCLUIR");
    // The refusals come before anything is written; the beds follow the periods.
    periodos::apagaUltimo(SGBD()->TransFatura, m_atendimento, sinteseTransfUsuario());
    recarrega();
}

void TSinteseTransf::RetirarDataSaidaClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!Inter4->active() || Inter4->isEmpty()) return;
    // The key is kept because finding out whether this is the newest period moves the cursor to
    // the first row; locate brings it back below.
    const QVariant periodo = Inter4->fieldByName(QStringLiteral("INTER4NO"))->value();
    // Either half is enough: a period with an exit time but no exit date also counts as closed.
    const bool fechado = !Inter4->fieldByName(QStringLiteral("DATAFIM"))->isNull() || !Inter4->fieldByName(QStringLiteral("HORAFIM"))->isNull();
    // The list is newest first: the first row is the period the admission is in.
    Inter4->first();
    const bool ultimo = Inter4->fieldByName(QStringLiteral("INTER4NO"))->value() == periodo;
    Inter4->locate(QStringLiteral("INTER4NO"), {periodo});
    db::Transaction* tr = SGBD()->TransFatura;
    // A discharged admission holds no bed, whatever its periods say (only
    // the administrator edits them, after the warning).
    if (ultimo && fechado && m_atendimento > 0 && !periodos::alta(tr, m_atendimento)) {
        // The newest period open again means the admission is in its bed
        // again: it opens only with the bed claimed, so a bed someone took
        // meanwhile is refused naming the holder, with nothing written.
        exigeAlteracao();
        {
            // The reopening and the stamp of the user belong together: store() is reached only
            // after both have run. The inner braces end the unit before the list is read again.
            db::TransactionUnit unidade(tr);
            periodos::reabreUltimo(tr, m_atendimento, false);
            db::Query q(SGBD()->Fatura, tr);
            // This path does not post through Inter4, so beforePost does not stamp the row and the
            // statement does it here.
            q.setSql(QStringList{QStringLiteral("UPDATE INTER4 SET A_CODIGO = :A_CODIGO, DATAUSER2 = :DATAUSER2 WHERE INTER4NO = :N")});
            q.setParam(QStringLiteral("A_CODIGO"), sinteseTransfUsuario());
            q.setParam(QStringLiteral("DATAUSER2"), QDateTime::currentDateTime());
            q.setParam(QStringLiteral("N"), periodo);
            q.execSQL();
            unidade.store();
        }
        // The row was changed by SQL outside the data set, so the list is read again and the
        // selection put back on the same period.
        abrePeriodos(m_atendimento);
        Inter4->locate(QStringLiteral("INTER4NO"), {periodo});
        return;
    }
    // An older period's exit is a correction of the history; the
    // reorganisation writes it again from the period after it.
    Inter4->edit();
    // edit() has already run exigeAlteracao through beforeEdit, and post() stamps and commits
    // through the other events, so neither is repeated here.
    Inter4->fieldByName(QStringLiteral("DATAFIM"))->clear();
    Inter4->fieldByName(QStringLiteral("HORAFIM"))->clear();
    Inter4->post();
}

bool TSinteseTransf::SpeedButton1Click()
{
    if (m_atendimento <= 0) return false;
    db::Transaction* tr = SGBD()->TransFatura;
    QList<qint64> atendimentos;
    // With AjustaMapa at S the button goes through the admissions of kind 3 that have no discharge
    // date; otherwise it treats only the one on show.
    if (LeParametro(QStringLiteral("AjustaMapa")) == QLatin1String("S")) {
        db::Query q(SGBD()->Fatura, tr);
        q.setSql(QStringList{QStringLiteral("select codigocps from cps1"), QStringLiteral("WHERE (CODIGOPLA = 3) AND (DATASAIDA IS NULL)"),
                             QStringLiteral("ORDER BY CODIGOCPS")});
        q.open();
        // The numbers are collected first, so the query is gone before the loop below starts to
        // write.
        for (; !q.eof(); q.next()) atendimentos.append(q.field(0)->asLargeInt());
    } else {
        atendimentos.append(m_atendimento);
    }
    const qint64 mostrado = m_atendimento;
    bool concluido = false;
    try {
        for (const qint64 cps : atendimentos) {
            // Shows the progress. repaint() draws at once, because the loop does not return to
            // Qt's event loop in between; m_atendimento keeps its value meanwhile.
            w_Paciente->setText(QString::number(cps));
            w_Paciente->repaint();
            // Admissions with nothing to reorganise are skipped before the rights test, so a user
            // without ALTERAR is stopped only when there is something to change.
            if (!periodos::precisaReorganizar(tr, cps)) continue;
            exigeDireito("ALTERAR");
            if (periodos::alta(tr, cps)) {
                ui::warning(QStringLiteral("Paciente se encontra de Alta impossível Alterar"));
                // An abort here ends the whole run, not only this admission, since the catch below
                // restores the screen and throws again.
                if (!UsuarioMestre(sinteseTransfUsuario())) db::abort();
            }
            periodos::reorganiza(tr, cps);
        }
        concluido = true;
    } catch (...) {
        // The field and the lists go back to the admission shown before.
        w_Paciente->setText(QString::number(mostrado));
        recarrega();
        throw;
    }
    w_Paciente->setText(QString::number(mostrado));
    recarrega();
    if (concluido) ui::information(QStringLiteral("Processo Concluido"));
    return concluido;
}

int TSinteseTransf::proximaParcela()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // One above the highest PARCELA of the admission: with 1, 2 and 4 stored it gives 5. COALESCE
    // turns the null MAX of an admission without treatments into 0, so its first number is 1.
    q.setSql(QStringList{QStringLiteral("SELECT COALESCE(MAX(PARCELA), 0) + 1 AS PARCELA FROM INTER2 WHERE CODIGOINT = :CODIGOINT")});
    q.setParam(QStringLiteral("CODIGOINT"), m_atendimento);
    q.open();
    return q.isEmpty() ? 1 : q.field(0)->asInteger();
}

void TSinteseTransf::abreTratamento(int tratamento, int parcela)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("INSERT INTO INTER2 (A_DATA, A_HORA, CODIGOINT, TRATAMENTO, CONVENIO, TIPOGUIA, FATURA, A_VIA, PARCELA)"),
                         QStringLiteral("VALUES (:A_DATA, :A_HORA, :CODIGOINT, :TRATAMENTO, :CONVENIO, '1', '5', '0', :PARCELA)")});
    // Day and time go to separate columns, so the date is stored with midnight as its time.
    q.setParam(QStringLiteral("A_DATA"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    q.setParam(QStringLiteral("A_HORA"), QTime::currentTime());
    q.setParam(QStringLiteral("CODIGOINT"), m_atendimento);
    q.setParam(QStringLiteral("TRATAMENTO"), tratamento);
    // Taken from the open header query, which must have a row; both callers return early when it
    // has none.
    q.setParam(QStringLiteral("CONVENIO"), Paciente->fieldByName(QStringLiteral("CONVENIO"))->value());
    q.setParam(QStringLiteral("PARCELA"), parcela);
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
}

void TSinteseTransf::SpeedButton4Click()
{
    if (m_atendimento <= 0 || !Paciente->active() || Paciente->isEmpty()) return;
    // Read once before the loop: at most one treatment is opened per click, so one number is
    // enough.
    const int parcela = proximaParcela();
    for (const SinteseTransfTratamento& t : sinteseTransfCirurgicos) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT TRATAMENTO FROM INTER2 WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO")});
        q.setParam(QStringLiteral("CODIGOINT"), m_atendimento);
        q.setParam(QStringLiteral("TRATAMENTO"), t.tratamento);
        q.open();
        // The admission already has this one, so the next in the table is tried. When all six
        // exist, the click ends without a message.
        if (!q.isEmpty()) continue;
        q.close();
        abreTratamento(t.tratamento, parcela);
        ui::information(QString::fromUtf8(t.mensagem));
        return;
    }
}

void TSinteseTransf::SpeedButton5Click()
{
    if (m_atendimento <= 0 || !Paciente->active() || Paciente->isEmpty()) return;
    const int parcela = proximaParcela();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT TRATAMENTO FROM INTER2 WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = 6476")});
    q.setParam(QStringLiteral("CODIGOINT"), m_atendimento);
    q.open();
    if (!q.isEmpty()) return;
    q.close();
    abreTratamento(7621, parcela);
    ui::information(QStringLiteral("Tratamento Cirurgico aberto com sucesso"));
}

void TSinteseTransf::BotaoAuditoriaClick()
{
    if (!Inter4->active() || Inter4->isEmpty()) return;
    const auto nome = [](const QVariant& codigo) {
        // A code without a user gives an empty name, and the message still shows the date beside
        // it.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
        q.setParam(QStringLiteral("CODIGO"), codigo.toInt());
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    };
    const auto dataHora = [](const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); };
    QString texto = QStringLiteral("Responsável pela inclusão:") + nome(Inter4->fieldByName(QStringLiteral("CODIGO"))->value()) +
                    QStringLiteral("\rData da Inclusão:") + dataHora(Inter4->fieldByName(QStringLiteral("DATAUSER1"))->value());
    // Zero means that no change was stamped, and the second half of the message is left out.
    const int alterou = Inter4->fieldByName(QStringLiteral("A_CODIGO"))->asInteger();
    if (alterou != 0)
        texto += QStringLiteral("\rResponsável pela Ult. Alteração:") + nome(alterou) + QStringLiteral("\rData da Alteração:") +
                 dataHora(Inter4->fieldByName(QStringLiteral("DATAUSER2"))->value());
    ui::information(texto);
}

void TSinteseTransf::BitBtn2Click()
{
    if (m_atendimento <= 0 || !Inter4->active() || Inter4->isEmpty()) return;
    // Read again before the form is filled, since PRINCIPAL and MEDRESP below come from this row.
    sinteseTransfReabreCPS(m_atendimento);
    db::DataSet* cps = DadosAtendimento()->CPS1;
    auto* ficha = ui::dialogoProprio<TFicha_Inter>(this);
    ficha->Limpa();
    ficha->w_Ala = Inter4->fieldByName(QStringLiteral("NOMEALA"))->asString().trimmed();
    ficha->w_Leito = Inter4->fieldByName(QStringLiteral("NOMELEITO"))->asString().trimmed();
    ficha->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
    ficha->DataTrans = QStringLiteral("Dt Transf.: ") + Inter4->fieldByName(QStringLiteral("DATA"))->value().toDate().toString(QStringLiteral("dd/MM/yy")) +
                       QLatin1Char(' ') + sinteseTransfHora(Inter4->fieldByName(QStringLiteral("HORA"))->value());
    // The test is on the joined name, not on the code: a period whose A_MEDICOS matches no row of
    // MEDICOS also falls back to the admission's MEDRESP.
    ficha->CodMedico = !Inter4->fieldByName(QStringLiteral("NOMEMEDICO"))->asString().trimmed().isEmpty()
                           ? Inter4->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger()
                           : regra::inteiro(cps, "MEDRESP");
    const report::Document doc = ficha->Documento();
    // When mostraImpressao is set, it receives the document in place of receita::mostra. The state
    // of the box goes along as the second argument either way.
    if (mostraImpressao) mostraImpressao(doc, CheckBox2->isChecked());
    else receita::mostra(doc, CheckBox2->isChecked());
}

QString TSinteseTransf::LeitoPulseira()
{
    // The bed goes on the wristband only where this parameter is S; elsewhere the text is empty.
    if (LeParametro(QStringLiteral("etiquetapulseiraL")) != QLatin1String("S")) return QString();
    const QDate data = Inter4->fieldByName(QStringLiteral("DATA"))->value().toDate();
    const QVariant horaPeriodo = Inter4->fieldByName(QStringLiteral("HORA"))->value();
    const QTime hora = horaPeriodo.typeId() == QMetaType::QTime ? horaPeriodo.toTime() : horaPeriodo.toDateTime().time();
    // The newest period begun by that day; when it began that same day, the
    // one in force at the selected period's time.
    db::Query b(SGBD()->Fatura, SGBD()->TransFatura);
    const QStringList inicio{QStringLiteral("SELECT first 1 I.DATA, I.DATAFIM, I.HORAFIM, I.CODIGOINT, I.LEITO, Alas.A_NOME AS NOMEALA, "
                                            "Leitos.A_NOME AS NOMELEITO FROM INTER4 I"),
                             QStringLiteral("LEFT JOIN ALAS Alas ON (Alas.A_ALA = I.A_ALA)"),
                             QStringLiteral("LEFT JOIN LEITOS Leitos ON (Leitos.LEITO = I.LEITO)")};
    // Searches by day first. With periods on the 10th at 08:00 and 14:00 and the 08:00 row
    // selected, this finds the one of 14:00, because its day matches too; the second query below
    // then narrows the choice to those begun by 08:00.
    b.setSql(inicio + QStringList{QStringLiteral("WHERE (I.CODIGOINT = :C) AND I.DATA <= :D"), QStringLiteral("ORDER BY DATA DESC, HORA DESC")});
    b.setParam(QStringLiteral("C"), m_atendimento);
    b.setParam(QStringLiteral("D"), data);
    b.open();
    if (b.isEmpty()) return QStringLiteral("LEITO: Observação");
    if (b.fieldByName(QStringLiteral("DATA"))->value().toDate() == data) {
        b.close();
        b.setSql(inicio + QStringList{QStringLiteral("WHERE (I.CODIGOINT = :C) AND I.DATA = :D AND I.HORA <= :H"),
                                      QStringLiteral("ORDER BY DATA DESC, HORA DESC")});
        b.setParam(QStringLiteral("C"), m_atendimento);
        b.setParam(QStringLiteral("D"), data);
        // The seconds are raised to 59, so a period stored at 08:00:30 still counts as begun by
        // 08:00.
        b.setParam(QStringLiteral("H"), QTime(hora.hour(), hora.minute(), 59));
        b.open();
    }
    const auto tx = [&b](const char* n) { return b.isEmpty() ? QString() : b.fieldByName(QLatin1String(n))->asString().trimmed(); };
    return QStringLiteral("LEITO:") + tx("NOMEALA") + QLatin1Char(',') + tx("NOMELEITO");
}

void TSinteseTransf::EtiquetaPulseiraClick()
{
    if (m_atendimento <= 0 || !Inter4->active() || Inter4->isEmpty()) return;
    sinteseTransfReabreCPS(m_atendimento);
    // The nickname is read from the shared patient data set, so that is placed on the admission's
    // patient first.
    Dados()->FixaPaciente(regra::tx(DadosAtendimento()->CPS1, "CODIGOPAC"));
    auto* etiqueta = ui::dialogoProprio<TEtiquetaPacPulseira1>(this);
    etiqueta->w_Leito.clear();
    db::DataSet* p = DadosPacientes()->Paciente;
    // Receives the name of a column, not its text: APELIDO when the patient has a nickname, A_NOME
    // otherwise.
    etiqueta->QRDBText2 =
        p->active() && !p->isEmpty() && !regra::tx(p, "APELIDO").trimmed().isEmpty() ? QStringLiteral("APELIDO") : QStringLiteral("A_NOME");
    etiqueta->w_Leito = LeitoPulseira();
    const report::Document doc = etiqueta->Documento();
    if (mostraImpressao) mostraImpressao(doc, false);
    else receita::mostra(doc, false);
}

namespace {
// The names of a bed and of its ward (both empty when the bed is gone).
void sinteseTransfLeitoAla(int codigo, QString& leito, QString& ala)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The ward is the one the bed belongs to by its A_GRUPO, not the A_ALA stored in the period. A
    // bed without a matching ward gives no row.
    q.setSql(QStringLiteral("SELECT LEITOS.A_NOME, ALAS.A_NOME AS NOMEALA FROM LEITOS INNER JOIN ALAS ON (LEITOS.A_GRUPO=ALAS.A_ALA) "
                            "WHERE LEITOS.LEITO = :LEITO"));
    q.setParam(QStringLiteral("LEITO"), codigo);
    q.open();
    // The arguments are left untouched when no row is found, so they must be empty on entry, as
    // CapaInternamentoClick makes sure with clear().
    if (q.isEmpty()) return;
    leito = q.field(0)->asString().trimmed();
    ala = q.field(1)->asString().trimmed();
}
}  // namespace

void TSinteseTransf::FichadeInternamentoClick()
{
    if (m_atendimento <= 0 || !Inter4->active() || Inter4->isEmpty()) return;
    sinteseTransfReabreCPS(m_atendimento);
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Tested after CPS1 was read again, so a specialty or CID filled in since the window was
    // opened is accepted.
    if (regra::tx(cps, "ESPECIALIDADE").trimmed().isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return;
    }
    if (regra::tx(cps, "A_CID").trimmed().isEmpty()) {
        ui::error(QStringLiteral("Falta Preencher CID. impossível Imprimir!"));
        return;
    }
    auto* ficha = ui::dialogoProprio<TFicha_Inter>(this);
    ficha->Limpa();
    ficha->data = Inter4->fieldByName(QStringLiteral("DATA"))->value().toDate().toString(QStringLiteral("dd/MM/yyyy"));
    ficha->hora = sinteseTransfHora(Inter4->fieldByName(QStringLiteral("HORA"))->value());
    ficha->dataatual = true;
    // The professional is the selected period's as it stands; the fallback to MEDRESP belongs to
    // BitBtn2Click alone.
    ficha->CodMedico = Inter4->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    ficha->DataTrans.clear();
    ficha->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
    ficha->QRLabel46 = false;
    sinteseTransfLeitoAla(Inter4->fieldByName(QStringLiteral("LEITO"))->asInteger(), ficha->w_Leito, ficha->w_Ala);
    const report::Document doc = ficha->Documento();
    if (mostraImpressao) mostraImpressao(doc, false);
    else receita::mostra(doc, false);
}

void TSinteseTransf::CapaInternamentoClick()
{
    if (m_atendimento <= 0 || !Inter4->active() || Inter4->isEmpty()) return;
    sinteseTransfReabreCPS(m_atendimento);
    auto* capa = ui::dialogoProprio<TFicha_CapaInterna>(this);
    capa->w_Ala.clear();
    capa->w_Leito.clear();
    sinteseTransfLeitoAla(Inter4->fieldByName(QStringLiteral("LEITO"))->asInteger(), capa->w_Leito, capa->w_Ala);
    const report::Document doc = capa->Documento();
    if (mostraImpressao) mostraImpressao(doc, false);
    else receita::mostra(doc, false);
}

void TSinteseTransf::BoletimInternacaoClick()
{
    if (m_atendimento <= 0 || !Inter4->active() || Inter4->isEmpty()) return;
    // The key of the selected period is kept while CPS1 is read again. The print goes on only if
    // that row is found afterwards, since date, ward, bed and doctor come from it.
    const QVariant periodo = Inter4->fieldByName(QStringLiteral("INTER4NO"))->value();
    sinteseTransfReabreCPS(m_atendimento);
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (regra::tx(cps, "ESPECIALIDADE").trimmed().isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return;
    }
    if (regra::tx(cps, "A_CID").trimmed().isEmpty()) {
        ui::error(QStringLiteral("Falta Preencher CID. impossível Imprimir!"));
        return;
    }
    if (!Inter4->locate(QStringLiteral("INTER4NO"), {periodo})) return;
    auto* boletim = ui::dialogoProprio<TFicha_BoletimInterna>(this);
    boletim->Limpa();
    boletim->data = Inter4->fieldByName(QStringLiteral("DATA"))->value().toDate().toString(QStringLiteral("dd/MM/yyyy"));
    boletim->hora = sinteseTransfHora(Inter4->fieldByName(QStringLiteral("HORA"))->value());
    boletim->dataatual = true;
    boletim->w_Ala = Inter4->fieldByName(QStringLiteral("NOMEALA"))->asString().trimmed();
    boletim->w_Leito = Inter4->fieldByName(QStringLiteral("NOMELEITO"))->asString().trimmed();
    boletim->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
    const QString nome = Inter4->fieldByName(QStringLiteral("NOMEMEDICO"))->asString().trimmed();
    if (!nome.isEmpty()) {
        // The list carries only the doctor's name, so A_CREMEB and UFCREMEB are read apart for
        // this period. The name is set even when this query finds no row.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT MEDICOS.A_CREMEB, MEDICOS.UFCREMEB FROM INTER4 INNER JOIN MEDICOS ON (INTER4.A_MEDICOS = MEDICOS.A_MEDICOS) "
                                "WHERE INTER4.CODIGOINT = :CODIGOINT AND INTER4.INTER4NO = :INTER4NO"));
        q.setParam(QStringLiteral("CODIGOINT"), m_atendimento);
        q.setParam(QStringLiteral("INTER4NO"), periodo);
        q.open();
        boletim->nomemedico = nome;
        if (!q.isEmpty()) {
            boletim->crmmedico = q.field(0)->asString().trimmed();
            boletim->ufcrmmedico = q.field(1)->asString().trimmed();
        }
    }
    const report::Document doc = boletim->Documento();
    if (mostraImpressao) mostraImpressao(doc, false);
    else receita::mostra(doc, false);
    // Puts the grid back on the period in case the cursor moved while the print was made or shown.
    Inter4->locate(QStringLiteral("INTER4NO"), {periodo});
}

void TSinteseTransf::ImprimirSinteseClick()
{
    if (m_atendimento <= 0) return;
    sinteseTransfReabreCPS(m_atendimento);
    // Unlike the other prints, this one does not ask for a selected period: the report receives
    // Inter4 itself, and a document without pages ends the click with nothing shown. Its box is
    // CheckBox1, while BitBtn2Click uses CheckBox2.
    const report::Document doc = ui::dialogoProprio<TRelSinteseTransf>(this)->Documento(Inter4);
    if (doc.pages.empty()) return;
    const bool direto = m_ui->CheckBox1->isChecked();
    if (mostraImpressao) mostraImpressao(doc, direto);
    else receita::mostra(doc, direto);
}
