/*
 * Runs the window that grants and takes away rights, kept as one row per program in ACESSOSM for a
 * user and in PERFILAM for a profile. The left pages choose user or profile, the right pages
 * choose where the programs come from, and Conceder joins the two. SelecionaUsuario sets m_usuario
 * and reopens Acesso_Operador through reabreAcessos, which applies the current search and order.
 * Bulk changes run as direct statements in a db::TransactionUnit and then reopen the lists, while
 * grid edits rely on the data sets' events for rights, stamps and commits.
 */
#include "administration/ControleAcesso.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <functional>
#include <optional>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include "administration/DireitosJanela.h"
#include "administration/ListasAcesso.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "ui_ControleAcesso.h"

namespace {

// Names are cut to this length before they are searched or inserted, and the tree helpers cut
// theirs alike, so that lookups by name match what is stored.
constexpr int kControleTamanhoNome = 46;   // PROGRAMASX.PROGRAMA
const char kControlePrograma[] = "Controle de Acesso";

// Every action that grants, changes or takes away a right asks, when it
// runs, for the logged user's own right on this window: a user who may only
// look is refused whatever enabled the button.
void controleExige(const char* coluna) { ExigeDireitoPrograma(QString::fromUtf8(kControlePrograma), coluna); }

// Sets no beforeDelete: Funcao and Acesso_Operador have handlers of their own that do more than
// ask the right, and the constructor gives the other two a plain one.
void controleExigeNaGrade(db::DataSet& ds)
{
    ds.beforeInsert = [](db::DataSet&) { controleExige("INCLUIR"); };
    ds.beforeEdit = [](db::DataSet&) { controleExige("ALTERAR"); };
}

int controleLogado() { return Sessao().UsuarioEmUso.trimmed().toInt(); }

QString controleLegenda(const QAction* a)
{
    // The catalogue's name of an item: what the menu registers, else the
    // caption without its accelerator.
    const QString programa = a->property(PropriedadePrograma).toString();
    if (!programa.isEmpty()) return programa;
    QString t = a->text();
    t.remove(QLatin1Char('&'));
    return t.trimmed();
}

// An item is left out only when its tag is present and equals -1; an item without a tag stays in.
bool controleSemCatalogo(const QAction* a)
{
    const QVariant tag = a->property(PropriedadeTag);
    return tag.isValid() && tag.toInt() == -1;
}

// The kind letter of the catalogue row of a program; empty when absent.
QString controleTipo(db::Query& q, const QString& programa)
{
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("SELECT RELATORIO FROM PROGRAMASX WHERE PROGRAMA = :PROGRAMA"));
    q.setParam(QStringLiteral("PROGRAMA"), programa);
    q.open();
    const QString tipo = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    q.close();
    return tipo;
}

// Tells whether an owner already holds a program, for users ("ACESSOSM", "OPERADOR") and profiles
// ("PERFILAM", "FUNCAO") alike. Table and column names cannot be bound as parameters, so they go
// into the text and must be literals from the code; the values are bound. Both sides are trimmed,
// so padding blanks do not hide a match.
bool controleJaTem(db::Query& q, const char* tabela, const char* dono, const QVariant& valor, const QString& programa)
{
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("SELECT FIRST 1 ACESSO FROM %1 WHERE %2 = :DONO AND TRIM(PROGRAMA) = :PROGRAMA")
                 .arg(QLatin1String(tabela), QLatin1String(dono)));
    q.setParam(QStringLiteral("DONO"), valor);
    q.setParam(QStringLiteral("PROGRAMA"), programa.trimmed());
    q.open();
    const bool tem = !q.isEmpty();
    q.close();
    return tem;
}

}  // namespace

// Wires everything before anything is opened: statements, masters and events first, then grids,
// buttons and signals, and the guarded opens last. The handlers registered here carry the rules
// for edits made straight in a grid, so a data set added to this window needs the same right
// checks and commits.
TControleAcesso::TControleAcesso(QWidget* parent) : QWidget(parent), m_ui(new Ui::TControleAcesso)
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Acesso_Operador = new db::DataSet(s.Fatura, s.TransFatura, this);
    Acesso_Operador->setObjectName(QStringLiteral("Acesso_Operador"));
    Perfil2 = new db::DataSet(s.Fatura, s.TransFatura, this);
    Perfil2->setObjectName(QStringLiteral("Perfil2"));
    UserRotina = new db::DataSet(s.Fatura, s.TransFatura, this);
    UserRotina->setObjectName(QStringLiteral("UserRotina"));
    // The three sets get neutral parameter values before the shared preparation and are closed
    // after it, so that their statements, parameters and masters can be changed below.
    Acesso_Operador->setParam(QStringLiteral("Codigo"), 0);
    Perfil2->setParam(QStringLiteral("FUNCAO"), 0);
    UserRotina->setParam(QStringLiteral("PROGRAMA"), QString());
    PreparaControleAcesso(*Acesso_Operador, *Perfil2, *UserRotina);
    Acesso_Operador->close();
    Perfil2->close();
    UserRotina->close();
    // The holders' list takes its program from the catalogue's current row:
    // a parameter of its own would hide the master's.
    UserRotina->clearParams();
    Acesso_Operador->setSql(QStringList{QStringLiteral("select * from AcessosM"), QStringLiteral("WHERE OPERADOR = :Codigo"),
                                        QStringLiteral("ORDER BY PROGRAMA ASC")});

    Funcao = new db::DataSet(s.Fatura, s.TransFatura, this);
    Funcao->setObjectName(QStringLiteral("Funcao"));
    Funcao->setSql(QStringList{QStringLiteral("SELECT FUNCAO, NOME FROM FUNCAO"), QStringLiteral("ORDER BY NOME")});
    Funcao->keyFields = QStringLiteral("FUNCAO");
    Funcao->generatorField = {QStringLiteral("FUNCAO"), QStringLiteral("GEN_FUNCAO"), 1,
                              db::DataSet::GeneratorField::Apply::OnPost};
    Funcao->setInsertSql(QStringLiteral("INSERT INTO FUNCAO (FUNCAO, NOME) VALUES (:FUNCAO, :NOME)"));
    Funcao->setModifySql(QStringLiteral("UPDATE FUNCAO SET NOME = :NOME WHERE FUNCAO = :OLD_FUNCAO"));
    Funcao->setDeleteSql(QStringLiteral("DELETE FROM FUNCAO WHERE FUNCAO = :OLD_FUNCAO"));
    Funcao->setRefreshSql(QStringLiteral("SELECT FUNCAO, NOME FROM FUNCAO WHERE FUNCAO = :FUNCAO"));
    // A profile's rights go with it, in the same unit of work.
    Funcao->beforeDelete = [](db::DataSet& ds) {
        // Asked before the DELETE below, so a refusal leaves the profile's rows untouched. Nothing
        // is committed until afterDelete.
        controleExige("EXCLUIR");
        db::Query q(ds.database(), ds.transaction());
        q.setSql(QStringLiteral("DELETE FROM PERFILAM WHERE FUNCAO = :FUNCAO"));
        q.setParam(QStringLiteral("FUNCAO"), regra::inteiro(&ds, "FUNCAO"));
        q.execSQL();
    };
    auto* xFuncao = new db::DataSource(Funcao, this);
    // Perfil2 takes FUNCAO from the current profile row, so moving in either profile grid changes
    // the programs listed.
    Perfil2->setMasterSource(xFuncao);

    // commitRetaining makes the change permanent but keeps the transaction context, so the other
    // open sets in it go on working.
    const auto grava = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    for (db::DataSet* ds : {Funcao, Perfil2, UserRotina}) {
        ds->afterPost = grava;
        ds->afterDelete = grava;
    }
    for (db::DataSet* ds : {Funcao, Perfil2, UserRotina, Acesso_Operador}) controleExigeNaGrade(*ds);
    // Funcao and Acesso_Operador are missing from this loop on purpose: an assignment here would
    // replace their own beforeDelete, and with it the removal of the profile's rows and the
    // deletion stamp.
    for (db::DataSet* ds : {Perfil2, UserRotina}) ds->beforeDelete = [](db::DataSet&) { controleExige("EXCLUIR"); };
    // A row added to a profile belongs to the profile chosen on the left and starts with every
    // flag on, the same values that gravaPerfil writes.
    Perfil2->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "FUNCAO", funcaoEscolhida());
        for (const char* c : {"INCLUIR", "ALTERAR", "EXCLUIR", "IMPRIMIR", "CACHES"}) regra::poe(&ds, c, QStringLiteral("S"));
    };
    // Stamps who changed the right and when as soon as the row goes into editing. MudaFlags
    // bypasses this event and writes the same two columns in its own SQL.
    Acesso_Operador->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", controleLogado());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    // The deletion is stamped first, in the same unit of work.
    Acesso_Operador->beforeDelete = [](db::DataSet& ds) {
        controleExige("EXCLUIR");
        db::Query q(ds.database(), ds.transaction());
        q.setSql(QStringLiteral("UPDATE ACESSOSM SET USER2 = :USER2, DATA2 = CURRENT_TIMESTAMP WHERE ACESSO = :ACESSO"));
        q.setParam(QStringLiteral("USER2"), controleLogado());
        q.setParam(QStringLiteral("ACESSO"), regra::inteiro(&ds, "ACESSO"));
        q.execSQL();
    };
    // The holders' list shows rows of the same table, so it is refreshed too, but only while its
    // page is in view.
    Acesso_Operador->afterPost = [this](db::DataSet& ds) {
        ds.transaction()->commitRetaining();
        if (m_ui->PaginasDireita->currentWidget() == m_ui->TabRotinas && UserRotina->active()) UserRotina->refresh();
    };
    Acesso_Operador->afterDelete = grava;
    auto* xAcesso = new db::DataSource(Acesso_Operador, this);
    auto* xPerfil2 = new db::DataSource(Perfil2, this);
    auto* xUserRotina = new db::DataSource(UserRotina, this);
    // The master is the catalogue source owned by DadosUsuarios, not one of this window; the
    // destructor has to unhook it.
    UserRotina->setMasterSource(DadosUsuarios()->xPrograma);

    ListaUsuarios = new db::Query(s.Fatura, s.TransFatura, this);

    // The grids.
    const auto flags = [](ui::CheckDBGrid* g, int primeira, int n) {
        for (int c = primeira; c < primeira + n; ++c) g->setCheckColumn(c, ui::CheckColumn{true});
        g->allowAppend = false;
    };
    m_ui->GradeAcessos->setDataSource(xAcesso);
    m_ui->GradeAcessos->setColumns({{QStringLiteral("PROGRAMA"), QStringLiteral("Modulo do Sistema"), 300},
                                    {QStringLiteral("INCLUIR"), QStringLiteral("Incluir"), 50},
                                    {QStringLiteral("ALTERAR"), QStringLiteral("Alterar"), 50},
                                    {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir"), 50},
                                    {QStringLiteral("IMPRIMIR"), QStringLiteral("Imp."), 40}});
    m_ui->GradeAcessos->setEditable(true);
    m_ui->GradeAcessos->setFieldReadOnly(QStringLiteral("PROGRAMA"), true);
    flags(m_ui->GradeAcessos, 1, 4);
    m_ui->GradeAcessos->horizontalHeader()->setSectionsClickable(true);
    connect(m_ui->GradeAcessos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Indexed by the clicked section, so the order must follow the setColumns call above; a
        // new or moved grid column needs the same change here and in the list inside
        // OrdenaAcessos.
        static const char* colunas[] = {"PROGRAMA", "INCLUIR", "ALTERAR", "EXCLUIR", "IMPRIMIR"};
        if (c >= 0 && c < 5) ui::runGuarded([this, c] { OrdenaAcessos(QLatin1String(colunas[c])); });
    });

    m_ui->GradePerfis->setDataSource(xFuncao);
    m_ui->GradePerfis->setColumns({{QStringLiteral("FUNCAO"), QStringLiteral("Codigo"), 60},
                                   {QStringLiteral("NOME"), QStringLiteral("Descrição"), 260}});
    m_ui->GradePerfis->setEditable(true);
    m_ui->GradePerfis->setFieldReadOnly(QStringLiteral("FUNCAO"), true);
    m_ui->GradePerfilRotinas->setDataSource(xPerfil2);
    m_ui->GradePerfilRotinas->setColumns({{QStringLiteral("PROGRAMA"), QStringLiteral("Modulo do Sistema"), 300},
                                          {QStringLiteral("INCLUIR"), QStringLiteral("Incluir"), 50},
                                          {QStringLiteral("ALTERAR"), QStringLiteral("Alterar"), 50},
                                          {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir"), 50}});
    m_ui->GradePerfilRotinas->setFieldReadOnly(QStringLiteral("PROGRAMA"), true);
    for (const char* c : {"INCLUIR", "ALTERAR", "EXCLUIR"})
        m_ui->GradePerfilRotinas->setFieldEditor(QLatin1String(c), {false, {QStringLiteral("S"), QStringLiteral("N")}, false, true});
    // A profile's right is changed only after a double click.
    connect(m_ui->GradePerfilRotinas, &QAbstractItemView::doubleClicked, this,
            [this] { m_ui->GradePerfilRotinas->setEditable(true); });
    m_ui->GradePerfilDireita->setDataSource(xFuncao);
    m_ui->GradePerfilDireita->setColumns({{QStringLiteral("FUNCAO"), QStringLiteral("Codigo"), 60},
                                          {QStringLiteral("NOME"), QStringLiteral("Descrição"), 260}});
    for (ui::DBGrid* g : {m_ui->GradePerfis, m_ui->GradePerfilRotinas, m_ui->GradePerfilDireita})
        g->setOddRowColor(ui::colorFromNumber(13622014));

    m_ui->GradeRotinas->setDataSource(DadosUsuarios()->xPrograma);
    m_ui->GradeRotinas->setColumns({{QStringLiteral("PROGRAMA"), QStringLiteral("Rotina"), 260},
                                    {QStringLiteral("MENUHORIZONTAL"), QStringLiteral("Hor."), 40},
                                    {QStringLiteral("MENUVERTICAL"), QStringLiteral("Vert."), 40},
                                    {QStringLiteral("SUBMENU"), QStringLiteral("Sub-M"), 40},
                                    {QStringLiteral("RELATORIO"), QStringLiteral("Relat."), 40},
                                    {QStringLiteral("ESTATISTICA"), QStringLiteral("Acessos"), 60}});
    // Several rows may be marked, and Conceder grants all the selected ones in one go.
    m_ui->GradeRotinas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ui->GradeRotinas->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->GradeUsuariosRotina->setDataSource(xUserRotina);
    m_ui->GradeUsuariosRotina->setColumns({{QStringLiteral("OPERADOR"), QStringLiteral("Código"), 50},
                                           {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 220},
                                           {QStringLiteral("INCLUIR"), QStringLiteral("Incluir"), 50},
                                           {QStringLiteral("ALTERAR"), QStringLiteral("Alterar"), 50},
                                           {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir"), 50},
                                           {QStringLiteral("IMPRIMIR"), QStringLiteral("Imp."), 40}});
    m_ui->GradeUsuariosRotina->setEditable(true);
    for (const char* c : {"OPERADOR", "A_NOME"}) m_ui->GradeUsuariosRotina->setFieldReadOnly(QLatin1String(c), true);
    flags(m_ui->GradeUsuariosRotina, 2, 4);
    for (ui::DBGrid* g : {static_cast<ui::DBGrid*>(m_ui->GradeAcessos), m_ui->GradeRotinas,
                          static_cast<ui::DBGrid*>(m_ui->GradeUsuariosRotina)})
        LigaPintaLinhasGrade(*g);
    if (TDados* d = Dados()) {
        for (QLabel* t : {m_ui->TituloUsuarios, m_ui->TituloPerfis, m_ui->TituloPerfilRotinas, m_ui->TituloUsuariosRotina,
                          m_ui->TituloPerfilDireita})
            ui::paintTitle(t, d->CorTitulo);
        m_ui->PainelUsuario->setAutoFillBackground(true);
        QPalette cores = m_ui->PainelUsuario->palette();
        cores.setColor(QPalette::Window, d->CorDBGrid);
        m_ui->PainelUsuario->setPalette(cores);
    }

    // The buttons.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f)));
    };
    liga(m_ui->SpeedButton1, [this] { Conceder(); });
    liga(m_ui->SpeedButton2, [this] { Retirar(); });
    liga(m_ui->SpeedButton3, [this] { ApagarTodos(); });
    liga(m_ui->SpeedButton5, [this] { CopiarAcessos(); });
    liga(m_ui->SpeedButton6, [this] { EnviarEmail(); });
    liga(m_ui->SpeedButton7, [this] { MudaFlags(Flags::RetiraExclusao); });
    liga(m_ui->BitBtn1, [this] { MudaFlags(Flags::ConcedeTotal); });
    liga(m_ui->BitBtn3, [this] { MudaFlags(Flags::RetiraTotal); });
    liga(m_ui->BitBtn2, [this] { Relatorio(); });
    liga(m_ui->BitBtn4, [this] { RelatorioPorTela(); });
    liga(m_ui->BotaoAuditoria, [this] {
        // On the profile side there is nothing to show: the inserts into PERFILAM write no user or
        // date stamps.
        db::DataSet* ds = ladoPerfil() ? nullptr : Acesso_Operador;
        if (!ds || !ds->active() || ds->isEmpty()) return;
        const auto t = [ds](const char* c) { return regra::tx(ds, c); };
        MostraAuditoria(t("USER1"), t("USER2"), t("DATA1"), t("DATA2"), {}, {}, {}, {});
    });
    liga(m_ui->SpeedButton4, [this] {
        if (!UserRotina->active() || UserRotina->isEmpty()) return;
        const auto t = [this](const char* c) { return regra::tx(UserRotina, c); };
        MostraAuditoria(t("USER1"), t("USER2"), t("DATA1"), t("DATA2"), {}, {}, {}, {});
    });
    if (ExisteFigura(QStringLiteral("print1.bmp")))
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_ui->BitBtn2), static_cast<QAbstractButton*>(m_ui->BitBtn4)})
            b->setIcon(FiguraBotao(QStringLiteral("print1.bmp")));

    // The user's choice.
    connect(m_ui->w_Usuario, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] { SelecionaUsuario(m_ui->w_Usuario->itemData(i).toInt()); });
    });
    connect(m_ui->x_Usuario, &QLineEdit::editingFinished, this, [this] {
        ui::runGuarded([this] {
            const QString texto = m_ui->x_Usuario->text().trimmed();
            if (texto.isEmpty()) {
                SelecionaUsuario(0);
                return;
            }
            bool ok = false;
            const int codigo = texto.toInt(&ok);
            if (!ok) {
                ui::error(QStringLiteral("'%1' não é um número inteiro válido").arg(texto));
                return;
            }
            // editingFinished also comes when the box merely loses the focus; an unchanged code is
            // passed over so the rights are not read again for nothing.
            if (codigo != m_usuario) SelecionaUsuario(codigo);
        });
    });
    m_ui->x_Usuario->installEventFilter(this);
    connect(m_ui->CheckAtivo, &QCheckBox::toggled, this, [this](bool on) { ui::runGuarded([this, on] { MostraSoAtivos(on); }); });
    connect(m_ui->EditBusca, &QLineEdit::textChanged, this,
            [this](const QString& t) { ui::runGuarded([this, t] { FiltraAcessos(t); }); });

    // The catalogue search waits for a pause in typing.
    m_timer = new QTimer(this);
    // Each key typed sets m_ticks to 0 and restarts the timer. The search needs more than 10
    // ticks, so it runs at the 11th, 11 x 75 = 825 ms after the last key; an emptied box is
    // searched at the first tick, after 75 ms.
    m_timer->setInterval(75);
    connect(m_ui->EditBuscaRotina, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so the position is put back for typing in the
        // middle of a word. It does not emit textEdited, and the blocker keeps the box's other
        // signals quiet as well.
        const QSignalBlocker b(m_ui->EditBuscaRotina);
        const int pos = m_ui->EditBuscaRotina->cursorPosition();
        m_ui->EditBuscaRotina->setText(t.toUpper());
        m_ui->EditBuscaRotina->setCursorPosition(pos);
        m_ticks = 0;
        m_timer->start();
    });
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_ticks;
        if (m_ui->EditBuscaRotina->text().isEmpty() || m_ticks > 10) ui::runGuarded([this] { BuscaRotinas(); });
    });

    connect(m_ui->PaginasEsquerda, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { mudouLado(); }); });

    // Masters are opened before their details: Funcao before Perfil2, and the catalogue before
    // UserRotina.
    ui::runGuarded([this] {
        Funcao->open();
        Perfil2->open();
        MostraTodosProgramas();
        UserRotina->open();
        MontaArvore();
    });
}

// The data sources are children and are destroyed after m_ui, so their signals to this window are
// cut first. UserRotina also lets go of the catalogue source, which belongs to DadosUsuarios.
TControleAcesso::~TControleAcesso()
{
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    UserRotina->setMasterSource(nullptr);
    delete m_ui;
}

bool TControleAcesso::event(QEvent* e)
{
    // Shown inside the main window's area it may never get a window
    // activation of its own: being shown counts as one.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) ui::runGuarded([this] { Ativa(); });
    return QWidget::event(e);
}

// F1 in the user code box opens the user lookup, and a code above 0 becomes the chosen user. The
// key counts as handled even when the lookup was cancelled or is not available, so it goes no
// further.
bool TControleAcesso::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == m_ui->x_Usuario && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] {
            TConsulta* c = Consulta();
            if (!c || c->ShowUsuario() != 1) return;
            const int codigo = c->CodigoUser();
            if (codigo > 0) SelecionaUsuario(codigo);
        });
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

// The timer is stopped before the catalogue is restored; a tick still pending could otherwise
// filter it again after the window closed.
void TControleAcesso::closeEvent(QCloseEvent* e)
{
    // The catalogue is shared with the access check: it goes back whole.
    m_timer->stop();
    ui::runGuarded([] { MostraTodosProgramas(); });
    QWidget::closeEvent(e);
}

// Runs at every show and every activation, so it must bear repetition: it reads the user list
// again, registers the window's program only when absent, keeps the user already chosen and
// returns both tab sets to their first working pages.
void TControleAcesso::Ativa()
{
    recarregaUsuarios();
    // The window's own program is in the catalogue.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // An empty kind has two meanings, no row or a row with a blank RELATORIO. The count tells them
    // apart, so an existing row is not inserted a second time.
    if (controleTipo(q, QString::fromUtf8(kControlePrograma)).isEmpty()) {
        q.clearParams();
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA = :PROGRAMA"));
        q.setParam(QStringLiteral("PROGRAMA"), QString::fromUtf8(kControlePrograma));
        q.open();
        const bool tem = q.field(0)->asInteger() > 0;
        q.close();
        if (!tem) {
            q.clearParams();
            q.setSql(QStringLiteral("INSERT INTO PROGRAMASX (PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO) "
                                    "VALUES (:PROGRAMA, 3, 5, -1, 'N')"));
            q.setParam(QStringLiteral("PROGRAMA"), QString::fromUtf8(kControlePrograma));
            q.execSQL();
            q.transaction()->commitRetaining();
            // Closed so that the listing below is read again with the new row in it.
            DadosUsuarios()->Programa->close();
        }
    }
    MostraTodosProgramas();
    if (!UsuarioMestre(Sessao().UsuarioEmUso) && DadosUsuarios()->Acesso->active())
        DadosUsuarios()->Acesso->locate(QStringLiteral("OPERADOR;PROGRAMA"),
                                        {controleLogado(), QString::fromUtf8(kControlePrograma)});
    // A user is always chosen: the one chosen before, else the logged one.
    SelecionaUsuario(m_usuario > 0 ? m_usuario : controleLogado());
    if (!Funcao->active()) Funcao->open();
    if (!Perfil2->active()) Perfil2->open();
    m_ui->PaginasDireita->setCurrentWidget(m_ui->TabArvore);
    m_ui->PaginasEsquerda->setCurrentWidget(m_ui->TabUsuarios);
}

// With the box checked, users with ATIVO 'S' or null are listed; unchecked, everyone but those
// with 'N'. A value such as 'X' therefore shows only unchecked, and 'N' in neither case. Codes of
// 0 and below are left out both ways.
void TControleAcesso::recarregaUsuarios()
{
    const bool ativos = m_ui->CheckAtivo->isChecked();
    ListaUsuarios->close();
    ListaUsuarios->setSql(QStringList{
        QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS"),
        ativos ? QStringLiteral("WHERE (CODIGO>0) AND ((ATIVO='S') OR (ATIVO IS NULL) )")
               : QStringLiteral("WHERE (CODIGO>0) AND ((ATIVO<>'N') OR (ATIVO IS NULL) )"),
        QStringLiteral("ORDER BY A_NOME")});
    ListaUsuarios->open();
    const QSignalBlocker b(m_ui->w_Usuario);
    m_ui->w_Usuario->clear();
    for (; !ListaUsuarios->eof(); ListaUsuarios->next())
        m_ui->w_Usuario->addItem(ListaUsuarios->field(1)->asString(), ListaUsuarios->field(0)->asInteger());
    ListaUsuarios->close();
    // findData gives -1 when the chosen user is not in the new list; the box then shows no choice,
    // but m_usuario and the rights listed stay as they were.
    m_ui->w_Usuario->setCurrentIndex(m_ui->w_Usuario->findData(m_usuario));
}

// A call from code only flips the box, and the toggled signal calls back with both values equal.
// That way the list is read once, whichever side started the change.
void TControleAcesso::MostraSoAtivos(bool ativos)
{
    if (m_ui->CheckAtivo->isChecked() != ativos) {
        m_ui->CheckAtivo->setChecked(ativos);   // comes back here through toggled
        return;
    }
    recarregaUsuarios();
}

// The one place where m_usuario changes, so the code box, the combo, the labels and the rights
// list cannot drift apart. Codes of 0 or below mean no user: the fields are emptied and the list
// is reopened for operator 0.
void TControleAcesso::SelecionaUsuario(int codigo)
{
    m_usuario = codigo > 0 ? codigo : 0;
    m_ui->x_Usuario->setText(m_usuario > 0 ? QString::number(m_usuario) : QString());
    {
        const QSignalBlocker b(m_ui->w_Usuario);
        m_ui->w_Usuario->setCurrentIndex(m_ui->w_Usuario->findData(m_usuario));
    }
    QString depto, email;
    if (m_usuario > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The left join keeps the e-mail of a user without a department; DEPTO is then blank.
        q.setSql(QStringLiteral("SELECT U.EMAIL, D.NOME FROM USUARIOS U LEFT JOIN DEPTO D ON D.DEPTO = U.DEPTO "
                                "WHERE U.CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), m_usuario);
        q.open();
        if (!q.isEmpty()) {
            email = q.field(0)->asString();
            depto = q.field(1)->asString();
        }
    }
    m_ui->LabelDepto->setText(depto);
    m_ui->LabelCodigo->setText(m_usuario > 0 ? QString::number(m_usuario) : QString());
    m_ui->LabelEmail->setText(email);
    reabreAcessos();
}

void TControleAcesso::reabreAcessos()
{
    Acesso_Operador->close();
    // Drops a BUSCA left from an earlier search; the new text may no longer contain that
    // parameter.
    Acesso_Operador->clearParams();
    QString filtro = QStringLiteral("WHERE OPERADOR = :Codigo");
    if (!m_busca.isEmpty()) {
        filtro += QStringLiteral(" AND PROGRAMA LIKE :BUSCA");
        Acesso_Operador->setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + m_busca + QLatin1Char('%'));
    }
    Acesso_Operador->setSqlLine(1, filtro);
    // The column comes from the grid's own list, never from typing.
    Acesso_Operador->setSqlLine(2, QStringLiteral("ORDER BY ") + m_ordem + (m_desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    Acesso_Operador->setParam(QStringLiteral("Codigo"), m_usuario);
    Acesso_Operador->open();
}

void TControleAcesso::FiltraAcessos(const QString& texto)
{
    m_busca = texto.trimmed();
    // True when code calls this with a text other than the one in the box, as Conceder does. The
    // blocker stops textChanged from reopening the list a second time.
    if (m_ui->EditBusca->text().trimmed() != m_busca) {
        const QSignalBlocker b(m_ui->EditBusca);
        m_ui->EditBusca->setText(texto);
    }
    reabreAcessos();
}

void TControleAcesso::OrdenaAcessos(const QString& coluna)
{
    static const QStringList colunas{QStringLiteral("PROGRAMA"), QStringLiteral("INCLUIR"), QStringLiteral("ALTERAR"),
                                     QStringLiteral("EXCLUIR"), QStringLiteral("IMPRIMIR")};
    // The name goes into the SQL text itself, so anything outside the fixed list is ignored.
    if (!colunas.contains(coluna)) return;
    // A repeated click reverses the order and a new column starts ascending: INCLUIR once is
    // ascending, INCLUIR again descending, then PROGRAMA ascending.
    m_desc = coluna == m_ordem ? !m_desc : false;
    m_ordem = coluna;
    reabreAcessos();
}

void TControleAcesso::BuscaRotinas()
{
    // The timer repeats, so without this stop the search would run again at every further tick.
    m_timer->stop();
    FiltraProgramas(m_ui->EditBuscaRotina->text().toUpper());
}

bool TControleAcesso::ladoPerfil() const { return m_ui->PaginasEsquerda->currentWidget() == m_ui->TabPerfil; }

// Gives 0 when no profile is open or present; callers take 0 or less as nothing to do.
int TControleAcesso::funcaoEscolhida() const
{
    return Funcao->active() && !Funcao->isEmpty() ? regra::inteiro(Funcao, "FUNCAO") : 0;
}

void TControleAcesso::mudouLado()
{
    const bool perfil = ladoPerfil();
    const int indice = m_ui->PaginasDireita->indexOf(m_ui->TabPerfilDireita);
    // The profile page is left before its tab is hidden, so the page shown next is the tree and
    // not one picked by the tab widget. The tab goes away because a profile is copied to a user,
    // not to another profile.
    if (perfil && m_ui->PaginasDireita->currentWidget() == m_ui->TabPerfilDireita)
        m_ui->PaginasDireita->setCurrentWidget(m_ui->TabArvore);
    m_ui->PaginasDireita->setTabVisible(indice, !perfil);
    m_ui->PaginasDireita->setTabEnabled(indice, !perfil);
    m_ui->BitBtn2->setToolTip(perfil ? QStringLiteral("Listagem de Perfis") : QStringLiteral("Relatório de Acesso do Usuário"));
}

// ------------------------------------------------------------------ granting

void TControleAcesso::Conceder()
{
    controleExige("INCLUIR");
    // The search is dropped first; otherwise a program just granted that does not match it would
    // be missing from the list.
    if (!m_busca.isEmpty()) FiltraAcessos(QString());
    const bool perfil = ladoPerfil();
    if (!perfil && m_usuario <= 0) {
        ui::warning(QStringLiteral("É necessário selecionar um usuário antes de atribuir direitos"));
        return;
    }
    QWidget* direita = m_ui->PaginasDireita->currentWidget();
    // This page grants a whole profile at once, so it leaves before any list of programs is
    // gathered.
    if (direita == m_ui->TabPerfilDireita) {
        if (perfil) return;
        const int funcao = funcaoEscolhida();
        if (funcao > 0) CopiaPerfil(funcao);
        return;
    }
    QStringList programas;
    // These names come from catalogue rows, so no catalogue data has to travel with them.
    if (direita == m_ui->TabRotinas) {
        const QModelIndexList linhas = m_ui->GradeRotinas->selectionModel()->selectedRows();
        for (const QModelIndex& l : linhas) {
            const QString nome = m_ui->GradeRotinas->valueAt(l.row(), QStringLiteral("PROGRAMA")).toString();
            if (!nome.isEmpty()) programas << nome;
        }
    }
    QHash<QString, QVariantList> catalogo;
    if (direita == m_ui->TabArvore) {
        if (QTreeWidgetItem* no = m_ui->Arvore->currentItem()) {
            programas = ProgramasDoNo(no);
            // The menu may hold programs that PROGRAMASX does not have yet; their menu position
            // and kind go along so that ConcedeProgramas can register them.
            catalogo = CatalogoDoNo(no);
        }
    }
    if (programas.isEmpty()) return;
    if (perfil)
        gravaPerfil(programas);
    else
        ConcedeProgramas(programas, catalogo);
}

// Grants programs to the chosen user and returns how many rows were new. A new right starts as
// view only, with INCLUIR, ALTERAR and EXCLUIR at 'N', and the operator widens it in the grid or
// through MudaFlags.
int TControleAcesso::ConcedeProgramas(const QStringList& programas, const QHash<QString, QVariantList>& catalogo)
{
    controleExige("INCLUIR");
    if (m_usuario <= 0) {
        ui::warning(QStringLiteral("É necessário selecionar um usuário antes de atribuir direitos"));
        return 0;
    }
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query q(SGBD()->Fatura, tr);
    int novos = 0;
    bool registrados = false;
    try {
        // All the programs or none, committed once.
        db::TransactionUnit unidade(tr);
        for (const QString& programa : programas) {
            const QString nome = programa.trimmed().left(kControleTamanhoNome);
            // Programs already held keep their flags. A name given twice is also caught here,
            // since the first insert is visible to this query within the same transaction.
            if (nome.isEmpty() || controleJaTem(q, "ACESSOSM", "OPERADOR", m_usuario, nome)) continue;
            QString tipo = controleTipo(q, nome);
            // Registers a program whose kind is absent or blank, provided the menu supplied its
            // data. The list holds, in order, MENUHORIZONTAL, MENUVERTICAL, SUBMENU and the kind;
            // MATCHING (PROGRAMA) updates a row that exists with a blank kind instead of adding
            // another.
            if (tipo.isEmpty() && catalogo.contains(nome)) {
                const QVariantList c = catalogo.value(nome);
                q.clearParams();
                q.setSql(QStringLiteral("UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO) "
                                        "VALUES (:PROGRAMA, :H, :V, :S, :TIPO) MATCHING (PROGRAMA)"));
                q.setParam(QStringLiteral("PROGRAMA"), nome);
                q.setParam(QStringLiteral("H"), c.value(0));
                q.setParam(QStringLiteral("V"), c.value(1));
                q.setParam(QStringLiteral("S"), c.value(2));
                q.setParam(QStringLiteral("TIPO"), c.value(3).toString().left(1));
                q.execSQL();
                tipo = c.value(3).toString();
                registrados = true;
            }
            q.clearParams();
            q.setSql(QStringLiteral("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, CACHES, "
                                    "USER1, DATA1) VALUES (:OPERADOR, :PROGRAMA, 'N', 'N', 'N', :IMPRIMIR, 'N', :USER1, "
                                    "CURRENT_TIMESTAMP)"));
            q.setParam(QStringLiteral("OPERADOR"), m_usuario);
            q.setParam(QStringLiteral("PROGRAMA"), nome);
            // Kind "0" gets no print right; any other kind, an empty one included, gets 'S'.
            q.setParam(QStringLiteral("IMPRIMIR"), tipo == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("S"));
            q.setParam(QStringLiteral("USER1"), controleLogado());
            q.execSQL();
            ++novos;
        }
        unidade.store();
    } catch (const db::Error& e) {
        // A single program reports its error here and returns 0; for several, the error goes on to
        // the caller. Either way the list is reopened first, so it shows what the table really
        // holds.
        if (programas.size() == 1) {
            ui::error(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
            reabreAcessos();
            return 0;
        }
        reabreAcessos();
        throw;
    }
    reabreAcessos();
    // New catalogue rows are not in the shared query yet, so it is closed and listed again.
    if (registrados) {
        DadosUsuarios()->Programa->close();
        MostraTodosProgramas();
    }
    if (UserRotina->active()) {
        // The rows were inserted by a separate query, which the holders' list does not notice; it
        // has to be reopened.
        UserRotina->close();
        UserRotina->open();
    }
    return novos;
}

// Adds the programs to the chosen profile, skipping those it has. Unlike a grant to a user, all
// five flags start at 'S' and no stamps are written; the flags matter later, when CopiaPerfil
// carries three of them to a user.
void TControleAcesso::gravaPerfil(const QStringList& programas)
{
    controleExige("INCLUIR");
    const int funcao = funcaoEscolhida();
    if (funcao <= 0) return;
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query q(SGBD()->Fatura, tr);
    {
        db::TransactionUnit unidade(tr);
        for (const QString& programa : programas) {
            const QString nome = programa.trimmed().left(kControleTamanhoNome);
            if (nome.isEmpty() || controleJaTem(q, "PERFILAM", "FUNCAO", funcao, nome)) continue;
            q.clearParams();
            q.setSql(QStringLiteral("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, CACHES) "
                                    "VALUES (:FUNCAO, :PROGRAMA, 'S', 'S', 'S', 'S', 'S')"));
            q.setParam(QStringLiteral("FUNCAO"), funcao);
            q.setParam(QStringLiteral("PROGRAMA"), nome);
            q.execSQL();
        }
        unidade.store();
    }
    // The inserts went past Perfil2, so it is read again to show them.
    Perfil2->close();
    Perfil2->open();
}

// Copies a profile's rights to the chosen user in one INSERT and returns the number of rows added.
// INCLUIR, ALTERAR and EXCLUIR come from the profile, while IMPRIMIR is fixed at 'S' and CACHES at
// 'N'. If the profile lists a program twice, with ACESSO 10 and 14, only row 10 is taken; if the
// user already holds it, neither is, and his flags stay.
int TControleAcesso::CopiaPerfil(int funcao)
{
    controleExige("INCLUIR");
    if (m_usuario <= 0) return 0;
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query q(SGBD()->Fatura, tr);
    // Each program once, and none the user holds already.
    q.setSql(QStringLiteral(
        "INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, CACHES, USER1, DATA1) "
        "SELECT :OPERADOR, P.PROGRAMA, P.INCLUIR, P.ALTERAR, P.EXCLUIR, 'S', 'N', :USER1, CURRENT_TIMESTAMP FROM PERFILAM P "
        "WHERE P.FUNCAO = :FUNCAO "
        "AND P.ACESSO = (SELECT MIN(X.ACESSO) FROM PERFILAM X WHERE X.FUNCAO = P.FUNCAO AND TRIM(X.PROGRAMA) = TRIM(P.PROGRAMA)) "
        "AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = :OPERADOR2 AND TRIM(A.PROGRAMA) = TRIM(P.PROGRAMA))"));
    q.setParam(QStringLiteral("OPERADOR"), m_usuario);
    q.setParam(QStringLiteral("OPERADOR2"), m_usuario);
    q.setParam(QStringLiteral("USER1"), controleLogado());
    q.setParam(QStringLiteral("FUNCAO"), funcao);
    db::TransactionUnit unidade(tr);
    const int novos = q.execSQL();
    unidade.store();
    reabreAcessos();
    return novos;
}

// Takes away the current row only, of the profile or of the user according to the left page. It
// goes through the data set, so beforeDelete stamps a user's row and afterDelete commits.
void TControleAcesso::Retirar()
{
    controleExige("EXCLUIR");
    db::DataSet* ds = ladoPerfil() ? Perfil2 : Acesso_Operador;
    if (!ds->active() || ds->isEmpty()) return;
    ds->remove();
    // The row removed may also be in the holders' list, which is read again when its page is in
    // view.
    if (ds == Acesso_Operador && UserRotina->active() && m_ui->PaginasDireita->currentWidget() == m_ui->TabRotinas) {
        UserRotina->close();
        UserRotina->open();
    }
}

void TControleAcesso::CopiarAcessos()
{
    controleExige("INCLUIR");
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Copiar acesso para o Usuário"), QStringLiteral("Cód. Usuário"), QString());
    // No value means the box was cancelled, which ends without a message, as does an empty answer.
    if (!resposta) return;
    const QString texto = resposta->trimmed();
    if (texto.isEmpty() || m_usuario <= 0) return;
    bool ok = false;
    const int destino = texto.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um número inteiro válido").arg(texto));
        return;
    }
    if (destino == m_usuario) return;
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query q(SGBD()->Fatura, tr);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), destino);
    q.open();
    // COUNT(*) gives one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    const bool existe = q.field(0)->asInteger() > 0;
    q.close();
    q.clearParams();
    if (!existe) {
        ui::warning(QStringLiteral("Usuário %1 não cadastrado.").arg(destino));
        return;
    }
    // One statement: each program of the user once, none the target holds.
    q.setSql(QStringLiteral(
        "INSERT INTO ACESSOSM (INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, OPERADOR, PROGRAMA, CACHES, USER1, USER2, DATA1, DATA2) "
        "SELECT A.INCLUIR, A.ALTERAR, A.EXCLUIR, A.IMPRIMIR, :DESTINO, A.PROGRAMA, A.CACHES, A.USER1, A.USER2, A.DATA1, A.DATA2 "
        "FROM ACESSOSM A WHERE A.OPERADOR = :ORIGEM "
        "AND A.ACESSO = (SELECT MIN(X.ACESSO) FROM ACESSOSM X WHERE X.OPERADOR = A.OPERADOR AND TRIM(X.PROGRAMA) = TRIM(A.PROGRAMA)) "
        "AND NOT EXISTS (SELECT 1 FROM ACESSOSM B WHERE B.OPERADOR = :DESTINO2 AND TRIM(B.PROGRAMA) = TRIM(A.PROGRAMA))"));
    q.setParam(QStringLiteral("DESTINO"), destino);
    q.setParam(QStringLiteral("DESTINO2"), destino);
    q.setParam(QStringLiteral("ORIGEM"), m_usuario);
    // Rights the target already holds keep their own flags, even where the source has more. The
    // stamps USER1, USER2, DATA1 and DATA2 are copied from the source rows, whereas CopiaPerfil
    // writes the logged user and the current time.
    db::TransactionUnit unidade(tr);
    q.execSQL();
    unidade.store();
    ui::information(QStringLiteral("Cópia realizada com sucesso"));
}

// Returns the ACESSO keys of the rows in the list as it stands, so a search in force narrows what
// ApagarTodos and MudaFlags act on. Rows are read by index, which leaves the grid's current row
// alone.
QList<int> TControleAcesso::chavesListadas()
{
    QList<int> chaves;
    if (!Acesso_Operador->active()) return chaves;
    for (int i = 0; i < Acesso_Operador->recordCount(); ++i)
        chaves << Acesso_Operador->valueAt(i, Acesso_Operador->fieldByName(QStringLiteral("ACESSO"))->index()).toInt();
    return chaves;
}

void TControleAcesso::ApagarTodos()
{
    if (ladoPerfil()) return;
    controleExige("EXCLUIR");
    if (m_usuario <= 0) {
        ui::warning(QStringLiteral("É necessário selecionar um usuário antes de apagar os direitos"));
        return;
    }
    // Rights and selection are checked before the question, so nobody confirms a deletion that
    // would then be refused.
    if (!ui::confirm(QStringLiteral("Deseja apagar todos os acessos do usuário selecionado"))) return;
    const QList<int> chaves = chavesListadas();
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query q(SGBD()->Fatura, tr);
    try {
        db::TransactionUnit unidade(tr);
        for (int chave : chaves) {
            // The direct statements skip the data set's events, so each row is stamped here before
            // its DELETE, as beforeDelete does for a single one.
            q.setSql(QStringLiteral("UPDATE ACESSOSM SET USER2 = :USER2, DATA2 = CURRENT_TIMESTAMP WHERE ACESSO = :ACESSO"));
            q.setParam(QStringLiteral("USER2"), controleLogado());
            q.setParam(QStringLiteral("ACESSO"), chave);
            q.execSQL();
            q.clearParams();
            q.setSql(QStringLiteral("DELETE FROM ACESSOSM WHERE ACESSO = :ACESSO"));
            q.setParam(QStringLiteral("ACESSO"), chave);
            q.execSQL();
            q.clearParams();
        }
        unidade.store();
    } catch (...) {
        // After a failure the list is read again before the error goes on, so it matches the
        // table.
        reabreAcessos();
        throw;
    }
    reabreAcessos();
}

// Sets flags on the listed rows without removing any. ConcedeTotal writes 'S' and RetiraTotal 'N'
// to INCLUIR, ALTERAR and EXCLUIR; RetiraExclusao writes 'N' to EXCLUIR alone. IMPRIMIR and CACHES
// are not touched.
void TControleAcesso::MudaFlags(Flags acao)
{
    controleExige("ALTERAR");
    if (ladoPerfil() || m_usuario <= 0) return;
    const QList<int> chaves = chavesListadas();
    const QString valor = acao == Flags::ConcedeTotal ? QStringLiteral("S") : QStringLiteral("N");
    const QString colunas = acao == Flags::RetiraExclusao
                                ? QStringLiteral("EXCLUIR = :V1")
                                : QStringLiteral("INCLUIR = :V1, ALTERAR = :V2, EXCLUIR = :V3");
    const QString erro = acao == Flags::RetiraExclusao ? QStringLiteral("Erro ao atualizar acesso processo automatico")
                                                       : QStringLiteral("Erro ao autualizar acesso processo automatico");
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query q(SGBD()->Fatura, tr);
    Acesso_Operador->disableControls();
    db::TransactionUnit unidade(tr);
    for (int chave : chaves) {
        // The try is inside the loop: a row that fails is reported and the next ones are still
        // changed, unlike ApagarTodos, where one error ends the whole run.
        try {
            q.clearParams();
            q.setSql(QStringLiteral("UPDATE ACESSOSM SET ") + colunas +
                     QStringLiteral(", USER2 = :USER2, DATA2 = CURRENT_TIMESTAMP WHERE ACESSO = :ACESSO"));
            // Only parameters present in the text are bound: V1 alone for RetiraExclusao, V1 to V3
            // for the other two actions.
            for (const char* p : {"V1", "V2", "V3"})
                if (colunas.contains(QLatin1Char(':') + QLatin1String(p))) q.setParam(QLatin1String(p), valor);
            q.setParam(QStringLiteral("USER2"), controleLogado());
            q.setParam(QStringLiteral("ACESSO"), chave);
            q.execSQL();
        } catch (const db::Error&) {
            ui::error(erro);
        }
    }
    unidade.store();
    Acesso_Operador->enableControls();
    reabreAcessos();
    ui::information(QStringLiteral("Final do Processo!"));
}

// ------------------------------------------------------------------ e-mail

QStringList TControleAcesso::CorpoEmail(const QString& nome, const QString& sexo, const QString& remetente)
{
    // Anything other than "M", an empty value included, takes the feminine wording.
    const bool m = sexo == QLatin1String("M");
    QStringList l;
    l << (m ? QStringLiteral("Prezado Sr. ") : QStringLiteral("Prezada Sra. ")) + nome + QStringLiteral(", ") << QString()
      << (m ? QStringLiteral("Estamos encaminhado um relação com os seus novos acessos, que a partir desta data, o Sr. terá "
                             "direito junto a instituição.")
            : QStringLiteral("Estamos encaminhado um relação com os seus novos acessos, que a partir desta data, o Sra. terá "
                             "direito junto a instituição."))
      << QStringLiteral("Pedimos que desconsidere qualquer e-mail anterior recebido, relacionado ao mesmo assunto.") << QString()
      << QStringLiteral("Agradecemos sua Atenção,") << QString() << remetente << QString() << QString(58, QLatin1Char('-'))
      << QStringLiteral("Descrição da Rotina") << QString(58, QLatin1Char('-'));
    // Read from the table and not from the list on screen, so a search in force does not shorten
    // the message.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT PROGRAMA, INCLUIR, ALTERAR, EXCLUIR FROM ACESSOSM WHERE OPERADOR = :OPERADOR "
                            "ORDER BY OPERADOR, PROGRAMA"));
    q.setParam(QStringLiteral("OPERADOR"), m_usuario);
    q.open();
    for (; !q.eof(); q.next()) {
        // The name is padded or cut to 38 characters so the arrows line up: "Controle de Acesso",
        // 18 long, gets 20 blanks before " -> ".
        QString linha = q.field(0)->asString().leftJustified(38, QLatin1Char(' '), true) + QStringLiteral(" -> ");
        // A row with INCLUIR and EXCLUIR at 'S' reads "pode incluir, pode excluir"; one with no
        // flag at 'S' reads "Só visualiza registros".
        QStringList pode;
        if (q.field(1)->asString() == QLatin1String("S")) pode << QStringLiteral("pode incluir,");
        if (q.field(2)->asString() == QLatin1String("S")) pode << QStringLiteral("pode alterar,");
        if (q.field(3)->asString() == QLatin1String("S")) pode << QStringLiteral("pode excluir");
        l << linha + (pode.isEmpty() ? QStringLiteral("Só visualiza registros") : pode.join(QLatin1Char(' ')));
    }
    l << QString(58, QLatin1Char('-')) << QStringLiteral("Equipe de Tecnologia da Informação");
    return l;
}

void TControleAcesso::EnviarEmail()
{
    if (m_usuario <= 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, SEXO, EMAIL FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), m_usuario);
    q.open();
    // A user without an address ends this quietly, before the mail account is read.
    if (q.isEmpty() || q.field(2)->asString().trimmed().isEmpty()) return;
    // Copied into strings now, because the same query is closed and reused for the mail account.
    const QString nome = q.field(0)->asString(), sexo = q.field(1)->asString(), para = q.field(2)->asString().trimmed();
    q.close();
    q.clearParams();
    // The institution's mail account is the one on the administrator's row.
    q.setSql(QStringLiteral("SELECT SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL FROM USUARIOS "
                            "WHERE CODIGO = 1"));
    q.open();
    // Positions follow the SELECT above, so 4 is PORTAEMAIL and 6 EMAILSSL. Without a row for user
    // 1 every value is empty, and the port becomes 0.
    const auto c = [&q](int i) { return q.isEmpty() ? QString() : q.field(i)->asString(); };
    const QString smtp = c(0), login = c(1), senha = c(2), de = c(3), autentic = c(5), ssl = c(6);
    const int porta = c(4).toInt();
    q.close();
    // The logged user's name signs the message; it stays empty when Vendedor is closed or has no
    // row.
    QString logado;
    if (DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty())
        logado = regra::tx(DadosUsuarios()->Vendedor, "A_NOME");
    QString empresa;
    if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        empresa = regra::tx(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
    const QString r = EnviarPorEMailSSL(smtp, login, porta, QStringLiteral("Seus novos acessos do programa ") + empresa,
                                        CorpoEmail(nome, sexo, logado), de, para, senha, QString(), autentic, ssl);
    // A failed send was told by the sender; only a sent message is confirmed.
    if (!r.isEmpty()) ui::information(QStringLiteral("Concluído envio de acessos do usuário!\r") + de);
}

// ------------------------------------------------------------------ tree

void TControleAcesso::MontaArvore(QMenuBar* barra)
{
    m_ui->Arvore->clear();
    QMenu* janela = nullptr;
    // Without a bar passed in, the main window's is used and its window menu is left out. With no
    // main window the tree stays empty.
    if (!barra) {
        ui::MainFrame* principal = ui::MainFrame::find();
        if (!principal) return;
        barra = principal->menuBar();
        janela = principal->windowMenu();
    }
    const auto limpa = [](const QAction* a) {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        return t.trimmed();
    };
    for (QAction* topo : barra->actions()) {
        // A top entry without a menu of its own gets no node, even if it starts a program.
        if (!topo->menu() || topo->menu() == janela || controleSemCatalogo(topo)) continue;
        auto* raiz = new QTreeWidgetItem(m_ui->Arvore, {limpa(topo)});
        for (QAction* a : topo->menu()->actions()) {
            const QString legenda = limpa(a);
            if (a->isSeparator() || legenda.isEmpty() || legenda == QLatin1String("-") ||
                legenda == QStringLiteral("Relatório Dinâmico") || controleSemCatalogo(a))
                continue;
            auto* no = new QTreeWidgetItem(raiz, {legenda});
            // The node shows the menu caption, while the name to grant is kept under UserRole and
            // the catalogue data under UserRole + 1. ProgramasDoNo and CatalogoDoNo read these two
            // roles.
            no->setData(0, Qt::UserRole, controleLegenda(a));
            no->setData(0, Qt::UserRole + 1, a->property(PropriedadeCatalogo));
            if (!a->menu()) continue;
            // The tree stops at this third level; the two helpers below count on that depth and do
            // not recurse.
            for (QAction* s : a->menu()->actions()) {
                const QString sub = limpa(s);
                if (s->isSeparator() || sub.isEmpty() || sub == QLatin1String("-") || controleSemCatalogo(s)) continue;
                auto* folha = new QTreeWidgetItem(no, {sub});
                folha->setData(0, Qt::UserRole, controleLegenda(s));
                folha->setData(0, Qt::UserRole + 1, s->property(PropriedadeCatalogo));
            }
        }
    }
}

// Gives the programs a node stands for. A top menu with the item A and a submenu B holding b1 and
// b2 yields A, b1 and b2; B itself is not in the list.
QStringList TControleAcesso::ProgramasDoNo(const QTreeWidgetItem* no)
{
    const auto nome = [](const QTreeWidgetItem* i) {
        const QString p = i->data(0, Qt::UserRole).toString();
        return (p.isEmpty() ? i->text(0) : p).left(kControleTamanhoNome);
    };
    if (!no) return {};
    // A node with children is a menu, not a program: its programs are below
    // it, whether it has one child or many.
    if (no->childCount() == 0) return {nome(no)};
    QStringList r;
    for (int i = 0; i < no->childCount(); ++i) {
        const QTreeWidgetItem* filho = no->child(i);
        if (filho->childCount() == 0)
            r << nome(filho);
        else
            for (int j = 0; j < filho->childCount(); ++j) r << nome(filho->child(j));
    }
    return r;
}

// Gathers the catalogue data of the same leaves that ProgramasDoNo names, keyed by the name cut to
// the same length, so that ConcedeProgramas can look it up by program.
QHash<QString, QVariantList> TControleAcesso::CatalogoDoNo(const QTreeWidgetItem* no)
{
    QHash<QString, QVariantList> r;
    if (!no) return r;
    QList<const QTreeWidgetItem*> folhas;
    if (no->childCount() == 0) folhas << no;
    for (int i = 0; i < no->childCount(); ++i) {
        const QTreeWidgetItem* filho = no->child(i);
        if (filho->childCount() == 0) folhas << filho;
        for (int j = 0; j < filho->childCount(); ++j) folhas << filho->child(j);
    }
    for (const QTreeWidgetItem* f : folhas) {
        const QVariantList c = f->data(0, Qt::UserRole + 1).toList();
        // ConcedeProgramas reads positions 0 to 3, so a shorter list is left out and its program
        // is granted without being registered.
        if (c.size() < 4) continue;
        const QString p = f->data(0, Qt::UserRole).toString();
        r.insert((p.isEmpty() ? f->text(0) : p).left(kControleTamanhoNome), c);
    }
    return r;
}

// ------------------------------------------------------------------ reports

void TControleAcesso::Relatorio()
{
    report::Document doc;
    if (ladoPerfil()) {
        TListaPerfil lista;
        doc = lista.layout();
    } else {
        // With CheckBox3 on, 0 is passed in place of a user code, so no user needs to be chosen.
        if (!m_ui->CheckBox3->isChecked() && m_usuario <= 0) return;
        TListaAcesso lista;
        doc = lista.layout(m_ui->CheckBox3->isChecked() ? 0 : m_usuario);
    }
    // A layout without pages ends here, so neither an empty preview nor an empty print job comes
    // up.
    if (doc.pages.empty()) return;
    if (m_ui->CheckBox1->isChecked()) {
        QString erro;
        if (!report::print(doc, {}, &erro)) ui::error(erro);
    } else {
        report::preview(doc, this);
    }
}

// Reports on the program in the current row of the shared catalogue, the same row that drives the
// holders' list. CheckBox2 chooses between printing at once and the preview, as CheckBox1 does for
// Relatorio.
void TControleAcesso::RelatorioPorTela()
{
    db::Query* catalogo = DadosUsuarios()->Programa;
    if (!catalogo->active() || catalogo->isEmpty()) return;
    TListaAcesso2 lista;
    const report::Document doc = lista.layout(regra::tx(catalogo, "PROGRAMA"));
    if (doc.pages.empty()) return;
    if (m_ui->CheckBox2->isChecked()) {
        QString erro;
        if (!report::print(doc, {}, &erro)) ui::error(erro);
    } else {
        report::preview(doc, this);
    }
}
