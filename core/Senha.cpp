/*
 * Runs the login window: it finds the user, checks his account and his password, directory login
 * or fingerprint, and closes as accepted or refused. The selected user is the current row of the
 * shared dataset Dados()->Vendedor, so the code field, the name list and the fingerprint search
 * all move that row and the checks read from it. FormShow() must open the dataset first. Three
 * login paths, for Enter, a key on the Logar panel and a click, make similar checks in different
 * orders. A refusal ends in db::abort(), which the callers count on not to return, so handlers run
 * under ui::runGuarded().
 */
#include "core/Senha.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <exception>

#include "administration/RecuperarSenha.h"
#include "core/NBioBSP.h"
#include "core/Parametros.h"
#include "core/Programas.h"
#include "core/SenhaHash.h"
#include "core/xPrincipal.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/IniFile.h"
#include "platform/os/Workstation.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Replacement clocks for the whole process; while one is empty the real clock is used. The
// account's expiry date is checked against the server's clock, the allowed hours against the
// workstation's.
std::function<QDateTime()> g_relogioServidor;
std::function<QDateTime()> g_relogioEstacao;

QDateTime agoraServidor() { return g_relogioServidor ? g_relogioServidor() : DataHoraServidor(); }
QDateTime agoraEstacao() { return g_relogioEstacao ? g_relogioEstacao() : QDateTime::currentDateTime(); }

// A user with no ATIVO value counts as active. Blocked users ('B') stay in the result on purpose:
// the checks can then find them and tell them they are blocked, whereas deactivated ones ('N') are
// not found at all.
const QString SelectUsuariosAtivos[] = {QStringLiteral("SELECT * FROM USUARIOS"),
                                        QStringLiteral("WHERE ATIVO <> 'N' OR ATIVO IS NULL"),
                                        QStringLiteral("ORDER BY A_NOME")};

db::DataSet* vendedor() { return Dados()->Vendedor; }

// Reads a column of the selected user. A closed dataset or an absent column gives an empty text
// instead of an error, so callers need no check of their own; valor() does the same with an
// invalid QVariant.
QString texto(const char* campo)
{
    db::Field* f = vendedor()->active() ? vendedor()->findField(QLatin1String(campo)) : nullptr;
    return f ? f->asString() : QString();
}

QVariant valor(const char* campo)
{
    db::Field* f = vendedor()->active() ? vendedor()->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

QString pastaDoPrograma() { return SGBD() ? SGBD()->pasta() : os::programDir(); }

// A time column counts only by its time of day; empty is midnight.
QTime horaDe(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QTime(0, 0);
    // The date part is dropped, so a column stored as a full date and time compares like a plain
    // time.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    return v.toTime().isValid() ? v.toTime() : QTime(0, 0);
}

QString nomeAplicativo()
{
    TPrincipal* p = Principal();
    return p ? p->NomeAplicativo : QStringLiteral("KORVANTELO");
}

// Texts that differ by the way the login was asked for.
struct TextosCaminho {
    QString sufixoExpira;
    QString sufixoPeriodo;
    bool terminouComoTexto;   // the end time as the column's text, not as a time
};

// Picks the wording by the numeric value of a Caminho, which checaConta() converts. A change in
// the order of that enumeration changes which texts each path shows.
TextosCaminho textos(int caminho)
{
    const QString cpd = QStringLiteral(". Qualquer dúvida: entre em contato com o CPD");
    switch (caminho) {
    case 0: return {cpd, cpd, true};
    case 1: {
        const QString ti = QStringLiteral(". Qualquer dúvida: entre em contato com o TI");
        return {ti, ti, false};
    }
    case 2: return {cpd, cpd, false};
    default:
        return {QStringLiteral(". Qualquer dúvida: entre em contato com o Adminsitrador do Sistema"),
                QStringLiteral(". Qualquer dúvida: entre em contato com com o Adminsitrador do Sistema"), false};
    }
}

// Builds a button out of a frame with an icon and a caption. It has no click signal: eventFilter()
// catches the mouse release on the frame or on either label, and FormKeyPress() handles the keys.
// The parent widget owns the parts.
QFrame* painelBotao(QWidget* pai, const char* nome, const QString& legenda, QStyle::StandardPixmap figura, int x)
{
    auto* painel = new QFrame(pai);
    painel->setObjectName(QLatin1String(nome));
    painel->setGeometry(x, 0, 140, 40);
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setAutoFillBackground(true);
    // Tab reaches it; a click does not take the focus from the field the
    // user was in, so the Logar click knows where he stood.
    painel->setFocusPolicy(Qt::TabFocus);
    painel->setCursor(Qt::PointingHandCursor);
    auto* imagem = new QLabel(painel);
    imagem->setObjectName(QLatin1String(nome) + QStringLiteral("Imagem"));
    imagem->setPixmap(pai->style()->standardIcon(figura).pixmap(20, 20));
    imagem->setGeometry(8, 10, 20, 20);
    auto* rotulo = new QLabel(legenda, painel);
    rotulo->setObjectName(QLatin1String(nome) + QStringLiteral("Label"));
    rotulo->setGeometry(34, 0, 104, 40);
    return painel;
}

}  // namespace

// Sets both clocks at once, for any login window of the process. Passing empty functions brings
// the real clocks back.
void TSenha::setRelogios(std::function<QDateTime()> servidor, std::function<QDateTime()> estacao)
{
    g_relogioServidor = std::move(servidor);
    g_relogioEstacao = std::move(estacao);
}

TSenha::TSenha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Senha"));
    setWindowTitle(QStringLiteral("Senha"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Goes with the borderless flag: the area outside the rounded shape drawn in paintEvent()
    // stays see-through, so the corners look round.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(488, 312);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, ui::colorFromNumber(0x00F0CAA6));   // sky blue
    setPalette(fundo);

    PanelTitulo = new QFrame(this);
    PanelTitulo->setObjectName(QStringLiteral("PanelTitulo"));
    PanelTitulo->setGeometry(10, 6, 468, 52);
    PanelTitulo->setAutoFillBackground(true);
    LabelTopo = new QLabel(PanelTitulo);
    LabelTopo->setObjectName(QStringLiteral("LabelTopo"));
    LabelTopo->setGeometry(8, 2, 452, 26);
    QFont grande = LabelTopo->font();
    grande.setPointSize(14);
    grande.setBold(true);
    LabelTopo->setFont(grande);
    auto* bemVindo = new QLabel(QStringLiteral("Seja bem-vindo"), PanelTitulo);
    bemVindo->setObjectName(QStringLiteral("Label1"));
    bemVindo->setGeometry(8, 28, 452, 20);
    for (QLabel* l : {LabelTopo, bemVindo}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(12, 64, 464, 176);
    Panel1->setAutoFillBackground(true);

    auto* rotCodigo = new QLabel(QStringLiteral("Codigo"), Panel1);
    rotCodigo->setGeometry(12, 8, 100, 16);
    w_Codigo = new QLineEdit(Panel1);
    w_Codigo->setObjectName(QStringLiteral("w_Codigo"));
    w_Codigo->setGeometry(12, 26, 100, 24);
    w_Codigo->setMaxLength(8);
    // Only digits are accepted, eight at the most, so the largest code, 99999999, fits an int.
    w_Codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), w_Codigo));
    rotCodigo->setBuddy(w_Codigo);

    auto* rotNome = new QLabel(QStringLiteral("Nome"), Panel1);
    rotNome->setGeometry(124, 8, 200, 16);
    DBLookupComboBox1 = new QComboBox(Panel1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(124, 26, 328, 24);
    DBLookupComboBox1->setMaxVisibleItems(10);
    rotNome->setBuddy(DBLookupComboBox1);

    auto* rotSenha = new QLabel(QStringLiteral("Digite a sua Senha"), Panel1);
    rotSenha->setGeometry(12, 60, 200, 16);
    Password = new QLineEdit(Panel1);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setGeometry(12, 78, 240, 24);
    Password->setEchoMode(QLineEdit::Password);
    rotSenha->setBuddy(Password);

    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(256, 78, 24, 24);
    SpeedButton1->setToolTip(QStringLiteral("Mostrar a Senha Digitada"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The three small buttons take no focus, so a click on them does not leave the code field,
    // which would run CodigoExit() through the focus-out event.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    sbDigital = new QToolButton(Panel1);
    sbDigital->setObjectName(QStringLiteral("sbDigital"));
    sbDigital->setGeometry(292, 72, 56, 36);
    sbDigital->setToolTip(QStringLiteral("Logar com impressão digital"));
    sbDigital->setText(QStringLiteral("Digital"));
    sbDigital->setFocusPolicy(Qt::NoFocus);
    SpeedButton2 = new QToolButton(Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(354, 72, 48, 36);
    SpeedButton2->setToolTip(QStringLiteral("Logar com Reconhecimento Facial"));
    SpeedButton2->setText(QStringLiteral("Face"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);

    auto* nota = new QLabel(QStringLiteral("Nota: a comparação da senha faz distinção entre letras maíusculas e minusculas"),
                            Panel1);
    nota->setObjectName(QStringLiteral("Label5"));
    nota->setGeometry(12, 108, 440, 32);
    nota->setWordWrap(true);

    Label9 = new QLabel(QStringLiteral("<a href=\"#\">Esqueci minha senha</a>"), Panel1);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setGeometry(12, 146, 200, 20);
    Label9->setTextFormat(Qt::RichText);
    Label9->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    Label9->setCursor(Qt::PointingHandCursor);
    Label9->setFocusPolicy(Qt::NoFocus);

    auto* botoes = new QWidget(this);
    botoes->setGeometry(12, 256, 464, 40);
    PanelLogar = painelBotao(botoes, "PanelLogar", QStringLiteral("Logar"), QStyle::SP_DialogApplyButton, 0);
    PanelLimparSenha =
        painelBotao(botoes, "PanelLimparSenha", QStringLiteral("Limpar Senha"), QStyle::SP_DialogResetButton, 162);
    PanelSair = painelBotao(botoes, "PanelSair", QStringLiteral("Sair do Sistema"), QStyle::SP_DialogCloseButton, 324);
    for (QFrame* p : {PanelLogar, PanelLimparSenha, PanelSair}) pintaPainel(p, false);

    // The tab order is also the path of the Enter key, since FormKeyPress() moves on with
    // focusNextChild().
    setTabOrder(w_Codigo, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, Password);
    setTabOrder(Password, PanelLogar);
    setTabOrder(PanelLogar, PanelLimparSenha);
    setTabOrder(PanelLimparSenha, PanelSair);

    // The window sees every key and click first.
    installEventFilter(this);
    // This covers only the widgets that exist now, so it must stay after the building of the
    // controls; one created later would need its own installEventFilter() call.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The password is readable only while the button is held down.
    connect(SpeedButton1, &QToolButton::pressed, this, [this] { Password->setEchoMode(QLineEdit::Normal); });
    connect(SpeedButton1, &QToolButton::released, this, [this] { Password->setEchoMode(QLineEdit::Password); });
    connect(sbDigital, &QToolButton::clicked, this, ui::guarded([this] { sbDigitalClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    connect(Label9, &QLabel::linkActivated, this, [this](const QString&) { ui::runGuarded([this] { Label9Click(); }); });
    // The activated signal comes only from the user's choice. mostraNaLista() changes the index
    // from code, so it does not come back into escolheNome().
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this](int i) { ui::runGuarded([this, i] { escolheNome(i); }); });
    // A fingerprint stands for the user it identified only until something
    // is typed over it.
    connect(Password, &QLineEdit::textEdited, this, [this] { m_digitalDe = 0; });
}

TSenha::~TSenha() = default;

void TSenha::paintEvent(QPaintEvent*)
{
    // Borderless, with round corners: only the rounded shape is painted.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

void TSenha::showEvent(QShowEvent* ev)
{
    QDialog::showEvent(ev);
    // Marks the time in which fecha() must postpone closing. The two handlers are guarded
    // separately, so a remembered user refused in FormShow() neither skips FormActivate() nor
    // leaves the flag set.
    m_mostrando = true;
    ui::runGuarded([this] { FormShow(); });
    ui::runGuarded([this] { FormActivate(); });
    m_mostrando = false;
}

void TSenha::changeEvent(QEvent* ev)
{
    QDialog::changeEvent(ev);
    if (ev->type() == QEvent::ActivationChange && isActiveWindow()) ui::runGuarded([this] { FormActivate(); });
}

void TSenha::FormActivate()
{
    // The window can become active before the data module exists; there are no colours to take
    // then.
    if (!Dados()) return;
    auto pinta = [](QWidget* w, const QColor& c) {
        if (!c.isValid()) return;
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
    };
    pinta(Panel1, Dados()->CorDBGrid);
    pinta(PanelTitulo, Dados()->CorTitulo);
    LabelTopo->setText(nomeAplicativo());
    if (TPrincipal* p = Principal(); p && p->isVisible()) {
        p->setWindowState(p->windowState() | Qt::WindowMaximized);
        p->update();
    }
}

// Prepares a new login: reloads the users, fills the name list and brings back the user remembered
// for this workstation login. When there is one, his code goes through the same CodigoExit()
// checks as a typed one, so an expired account is refused before any password is typed.
void TSenha::FormShow()
{
    m_digitalDe = 0;
    db::DataSet* v = vendedor();
    // The dataset is shared and may still hold another query, so it is closed before its text is
    // changed.
    v->close();
    v->setSql(QStringList(std::begin(SelectUsuariosAtivos), std::end(SelectUsuariosAtivos)));
    v->open();
    preencheNomes();

    // The file object is kept in Arquivos for use beyond this window; assigning a new one destroys
    // the object of an earlier showing.
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(QDir(pastaDoPrograma()).filePath(QStringLiteral("user.ini")));
    os::IniFile& ini = *Arquivos::IniUsuario;
    QString login = os::loginName();
    if (login.isEmpty()) login = QStringLiteral("Não foi possível obter o nome neste computador...");

    // A password must not lie in the file in the clear: one left there is
    // removed and never used. The remembered user stays.
    if (!ini.readString(QStringLiteral("main"), QStringLiteral("senha")).isEmpty()) {
        try {
            ini.deleteKey(QStringLiteral("main"), QStringLiteral("senha"));
        } catch (const std::exception&) {
            // A read-only file keeps it; it is ignored all the same.
        }
    }

    // The remembered code is looked up first under the operating system's login name, in section
    // "usuario", and then under the general key of section "main". People who share a workstation
    // with separate logins thus each get their own code.
    QString lembrado = ini.readString(QStringLiteral("usuario"), login);
    if (lembrado.isEmpty()) lembrado = ini.readString(QStringLiteral("main"), QStringLiteral("usuario"));
    if (lembrado.isEmpty()) {
        // With nobody remembered, the list shows the first user by name but the code field stays
        // empty.
        v->first();
        mostraNaLista(codigoAtual());
        return;
    }

    w_Codigo->setText(lembrado.trimmed());
    // The outcome is not tested here, because CodigoExit() below searches again and reports a code
    // that does not exist. This first search is there for the list and for BARRAPROG, which are
    // read before that.
    v->locate(QStringLiteral("CODIGO"), {w_Codigo->text().toLongLong()});
    mostraNaLista(codigoAtual());

    // A user who keeps the shortcut bar hidden: the menu item's action hides it.
    if (texto("BARRAPROG") == QLatin1String("N")) {
        if (TPrincipal* p = Principal(); p && p->ExiberEsconderBarradeAtalho1) {
            p->ExiberEsconderBarradeAtalho1->setChecked(true);
            p->ExiberEsconderBarradeAtalho1->trigger();
        }
    }

    // A remembered code that is refused leaves the window open on the code
    // field, so that another one can be typed.
    CodigoExit();

    if (!w_Codigo->text().isEmpty()) Password->setFocus();
}

// Fills the list with names and keeps each user's code as the item's data, so two users with the
// same name stay distinct. Rows are read by number, leaving the dataset's current row, which
// stands for the selected user, out of it.
void TSenha::preencheNomes()
{
    db::DataSet* v = vendedor();
    DBLookupComboBox1->clear();
    const int codigo = v->fieldByName(QStringLiteral("CODIGO"))->index();
    const int nome = v->fieldByName(QStringLiteral("A_NOME"))->index();
    const int n = v->recordCount();
    for (int r = 0; r < n; ++r) DBLookupComboBox1->addItem(v->displayTextAt(r, nome), v->valueAt(r, codigo));
}

// A code that is not in the list gives index -1, which leaves the box with no name selected.
void TSenha::mostraNaLista(int codigo) { DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(codigo)); }

// Selects a user picked by name. It drops a fingerprint read earlier and moves the dataset, but
// does not check the account: the login paths do that later.
void TSenha::escolheNome(int indice)
{
    const int codigo = DBLookupComboBox1->itemData(indice).toInt();
    m_digitalDe = 0;
    w_Codigo->setText(QString::number(codigo));
    posiciona(codigo);
}

bool TSenha::posiciona(int codigo) { return vendedor()->locate(QStringLiteral("CODIGO"), {codigo}); }

// Returns 0 when no user can be read. Since 0 also means "no finger read" in m_digitalDe, the code
// that compares the two must test for 0 first.
int TSenha::codigoAtual() const
{
    const QVariant c = valor("CODIGO");
    return c.isNull() ? 0 : c.toInt();
}

// Selects the user for the typed code and refuses unknown, blocked, expired or out-of-hours
// accounts. Of a six-digit badge such as "012345" the last digit is cut off: "01234" becomes 1234,
// and that is searched. The text in the field itself is left as typed.
void TSenha::CodigoExit()
{
    QString codigo = w_Codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // A badge code of six digits carries the user code in its first five.
    if (codigo.size() == 6) codigo = QString::number(codigo.left(5).toLongLong());
    if (codigo.startsWith(QLatin1Char('0'))) codigo.remove(0, 1);

    // Any earlier fingerprint stops counting before the row moves, so it cannot stand for the user
    // selected now.
    m_digitalDe = 0;
    db::DataSet* v = vendedor();
    const qlonglong numero = codigo.toLongLong();
    // MATRICULA is searched only when no CODIGO matches, so a number that is one user's code and
    // another's registration selects the first.
    if (!v->locate(QStringLiteral("CODIGO"), {numero}) && !v->locate(QStringLiteral("MATRICULA"), {numero})) {
        ui::error(QStringLiteral("Usuário não Encontrado!"));
        w_Codigo->setFocus();
        db::abort();
    }
    if (texto("ATIVO") == QLatin1String("B")) {
        ui::error(QStringLiteral("Cadastro de usuário Bloqueado!"));
        w_Codigo->setFocus();
        db::abort();
    }
    // User 1 is exempt from the expiry date and the allowed hours, here and in the three login
    // paths, but not from the block test above.
    if (codigoAtual() != 1) checaConta(Caminho::Codigo);
    mostraNaLista(codigoAtual());
    Password->setFocus();
}

// Checks the expiry date and the allowed hours of the selected user. Returning means the account
// may go on. A refusal does not return: on the code path it closes the window and aborts, on the
// login paths encerra() ends the application.
void TSenha::checaConta(Caminho caminho)
{
    const TextosCaminho t = textos(static_cast<int>(caminho));
    auto falha = [&] {
        if (caminho == Caminho::Codigo) {
            fecha(QDialog::Rejected);
            db::abort();
        }
        encerra();
    };

    const QDateTime agora = agoraServidor();
    const QVariant expiraValor = valor("EXPIRA");
    // An empty expiry date counts as the earliest one.
    const QDate expira = expiraValor.isNull() ? QDate(1899, 12, 30)
                                              : (expiraValor.typeId() == QMetaType::QDateTime ? expiraValor.toDateTime().date()
                                                                                               : expiraValor.toDate());
    // The limit is midnight at the start of the expiry date, so that day is already refused. With
    // EXPIRA on the 10th, the last good day is the 9th, and the warning with the date shows from
    // the 5th onwards.
    const QDateTime limite(expira, QTime(0, 0));
    if (agora >= limite) {
        ui::warning(QStringLiteral("Seu acesso expirou. Entre em contato com o Administrador"));
        falha();
    } else if (agora.addDays(5) >= limite) {
        ui::warning(QStringLiteral("Seu acesso expira em ") + expira.toString(QStringLiteral("dd/MM/yyyy")) +
                    t.sufixoExpira);
    }

    // Both sides are compared as milliseconds since midnight. With hours from 08:00 to 18:00,
    // 07:59 is told when access starts, 18:00:00 exactly still passes, and the next millisecond is
    // told that access has ended.
    const int hora = agoraEstacao().time().msecsSinceStartOfDay();
    const QTime inicio = horaDe(valor("HORAINICIO"));
    const QTime fim = horaDe(valor("HORAFIM"));
    if (hora >= inicio.msecsSinceStartOfDay() && hora > fim.msecsSinceStartOfDay()) {
        ui::warning((t.terminouComoTexto ? QStringLiteral("Sua permissão de acesso terminou em ") + texto("HORAFIM")
                                         : QStringLiteral("Sua permissão de acesso terminou as ") +
                                               fim.toString(QStringLiteral("hh:mm:ss"))) +
                    t.sufixoPeriodo);
        falha();
    } else if (hora < inicio.msecsSinceStartOfDay()) {
        ui::warning(QStringLiteral("Sua permissão de acesso inicia em ") + inicio.toString(QStringLiteral("hh:mm:ss")) +
                    t.sufixoPeriodo);
        falha();
    }
}

bool TSenha::checaDiretorio(bool& aceito)
{
    aceito = false;
    const QString conta = texto("USUARIOAD");
    const qsizetype barra = conta.indexOf(QLatin1Char('\\'));
    if (barra < 0) return true;
    // A finger already read stands for the user; his password is not typed.
    if (m_digitalDe != 0 && m_digitalDe == codigoAtual()) return true;
    // The domain is the text before the first backslash and the user name the text after it, cut
    // at 100 characters.
    aceito = ValidaLoginDominio(conta.left(barra), conta.mid(barra + 1, 100), Password->text());
    return aceito;
}

// Any one of three proofs is enough: the domain's answer, a finger that belongs to the selected
// user, or the typed password against the stored SENHA. The test for 0 keeps "no finger read" from
// matching "no user selected".
bool TSenha::senhaConfere(bool aceitoPeloDiretorio) const
{
    if (aceitoPeloDiretorio) return true;
    if (m_digitalDe != 0 && m_digitalDe == codigoAtual()) return true;
    return confereSenha(Password->text(), texto("SENHA"));
}

// Counts a failed password and does not return to the caller. Failures 1 to 9 show how many tries
// are left, 9 after the first; the tenth blocks the account, logs it and ends the application. The
// counter goes up whichever user is selected, so failures on different users add up.
void TSenha::senhaErrada(Caminho caminho)
{
    ++vezes;
    if (vezes > 9) {
        ui::error(QStringLiteral("Senha Bloqueada. Entre em contato com com o Adminsitrador do Sistema"));
        // The account blocked is the one whose password was tried, whatever
        // the code field says by now.
        const int bloqueado = codigoAtual();
        db::Query* q = Dados()->ExecSQL;
        q->close();
        q->clearParams();
        q->setSql(QStringLiteral("UPDATE USUARIOS SET ATIVO='B' WHERE CODIGO=:CODIGO"));
        q->setParam(QStringLiteral("CODIGO"), bloqueado);
        q->execSQL();
        db::DataSet* log = Dados()->LogEntrada;
        if (!log->active()) log->open();
        log->append();
        // The key is given by the server (insert trigger), so two
        // workstations never reach for the same one.
        log->fieldByName(QStringLiteral("USUARIO"))->setValue(bloqueado);
        log->fieldByName(QStringLiteral("SISTEMA"))->setValue(Arquivos::NomeSistema);
        log->fieldByName(QStringLiteral("ENTRADA"))->setValue(agoraEstacao());
        log->fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
        // The asterisk after the version tells the record of a block from one with the plain
        // version.
        log->fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema + QLatin1Char('*'));
        log->post();   // commits the block with it
        // encerra() leaves by db::abort(), so the message about remaining tries below is not
        // reached after a block.
        encerra();
    }
    ui::error(QStringLiteral("Senha Invalida. restam ") + QString::number(10 - vezes) + QStringLiteral(" vezes"));
    // A key on the Logar panel keeps the typed password for correction; the other paths empty the
    // box.
    if (caminho != Caminho::TeclaLogar) Password->clear();
    Password->setFocus();
    db::abort();
}

void TSenha::aplicaEmpresaDoUsuario()
{
    const QString empresa = LeParametroUsuario(QStringLiteral("CodEmpresaRel"), QString());
    // Without the parameter the current company stays as it is.
    if (!empresa.isEmpty()) Dados()->MudaEmpresa(empresa.trimmed().toInt());
}

// Login by Enter with a password typed. The domain is asked first, so a wrong domain password
// counts as a failure before the expiry date and hours are looked at. Each failed step leaves by
// db::abort(); a plain return without aceita() lets FormKeyPress() go on with the same key.
void TSenha::caminhoTeclado()
{
    bool diretorio = false;
    if (!checaDiretorio(diretorio)) senhaErrada(Caminho::Teclado);
    if (codigoAtual() != 1) checaConta(Caminho::Teclado);
    if (!senhaConfere(diretorio)) senhaErrada(Caminho::Teclado);
    const QString ativo = texto("ATIVO");
    if (ativo == QLatin1String("N")) {
        ui::error(QStringLiteral("Usuário Desativado"));
        db::abort();
    }
    if (ativo == QLatin1String("B")) {
        ui::error(QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema"));
        db::abort();
    }
    // The code field must name the user found: a badge code or a code with a
    // leading zero is accepted only by the Logar button.
    if (w_Codigo->text() != QString::number(codigoAtual())) return;
    aplicaEmpresaDoUsuario();
    aceita();
}

// Login by a key pressed on the Logar panel. An empty password only moves the focus and does not
// count as a failure. This path does not ask the domain, hence the false given to senhaConfere().
void TSenha::caminhoTeclaLogar()
{
    if (codigoAtual() != 1) checaConta(Caminho::TeclaLogar);
    if (Password->text().trimmed().isEmpty()) {
        Password->setFocus();
        return;
    }
    if (!senhaConfere(false)) senhaErrada(Caminho::TeclaLogar);
    const QString ativo = texto("ATIVO");
    if (ativo == QLatin1String("N")) {
        ui::error(QStringLiteral("Usuário Desativado"));
        db::abort();
    }
    // A blocked account stays shut whichever way the login is asked for.
    if (ativo == QLatin1String("B")) {
        ui::error(QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema"));
        db::abort();
    }
    aplicaEmpresaDoUsuario();
    aceita();
}

void TSenha::Image4Click()
{
    // A click from the code field with no password yet is taken as "next": moving the focus makes
    // the field's focus-out run CodigoExit(), which looks the user up. It works because the panels
    // do not take focus on a click.
    if (focusWidget() == w_Codigo && Password->text().isEmpty()) {
        Password->setFocus();
        return;
    }
    caminhoBotao();
}

// Login by mouse click, and the last step of the fingerprint login. Here the account's dates and
// hours are checked before the password, so an expired user is refused without using up a try.
void TSenha::caminhoBotao()
{
    if (codigoAtual() != 1) checaConta(Caminho::Botao);
    bool diretorio = false;
    if (!checaDiretorio(diretorio)) senhaErrada(Caminho::Botao);
    if (!senhaConfere(diretorio)) senhaErrada(Caminho::Botao);
    const QString ativo = texto("ATIVO");
    if (ativo == QLatin1String("N")) {
        ui::error(QStringLiteral("Usuário Desativado. Você não tem mais acesso ao sistema."));
        db::abort();
    }
    if (ativo == QLatin1String("B")) {
        ui::error(QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema#"));
        db::abort();
    }
    aceita();
}

void TSenha::LimparSenhaClick()
{
    Password->clear();
    m_digitalDe = 0;
    Password->setFocus();
}

// Logs in by fingerprint: load the enrolled fingers, capture one, search for it, select its user
// and hand over to caminhoBotao(). Any failure on the way shows a message and returns, leaving the
// window open and no try counted.
void TSenha::sbDigitalClick()
{
    std::unique_ptr<TNBioBSP> bsp;
    try {
        bsp = std::make_unique<TNBioBSP>();
    } catch (const LeitorBiometricoAusente& e) {
        ui::information(QString::fromUtf8(e.what()));
        return;
    }
    if (bsp->IndexSearch.ErrorCode != 0) ui::information(QStringLiteral("Erro na inicialização"));
    // Every enrolled finger, active user or not: the checks that follow
    // refuse the ones that may not log in.
    CarregaDigitais(*bsp, false);

    bsp->Device.Open(TNBioBSP::DispositivoAutomatico);
    // A device that is already open is as good as one opened now, so that code is not treated as
    // an error.
    if (bsp->Device.ErrorCode != 0 && bsp->Device.ErrorCode != ErroBiometrico::DispositivoJaAberto) {
        ui::information(QStringLiteral("Erro ao abrir dispositivo biométrico"));
        return;
    }
    bsp->Extraction.Capture(TNBioBSP::CapturaParaIdentificacao);
    if (bsp->Extraction.ErrorCode != 0) {
        // The device is closed before the message, so a failed capture does not leave it held
        // while the user reads.
        bsp->Device.Close(TNBioBSP::DispositivoAutomatico);
        ui::information(QStringLiteral("Erro de execução"));
        return;
    }
    bsp->Device.Close(TNBioBSP::DispositivoAutomatico);
    if (bsp->Device.ErrorCode != 0) {
        ui::information(QStringLiteral("Erro ao fechar dispositivo biométrico"));
        return;
    }
    bsp->IndexSearch.IdentifyUser(bsp->Extraction.TextEncodeFIR(), 6);
    if (bsp->IndexSearch.ErrorCode == ErroBiometrico::NaoIdentificado) {
        ui::warning(QStringLiteral("Digital de Usuário não identificada!"));
        return;
    }
    if (bsp->IndexSearch.ErrorCode != 0) {
        ui::information(QStringLiteral("Erro ao identificar usuário"));
        return;
    }
    const int id = bsp->IndexSearch.UserID;

    // Looks in the whole user table, not in the list the window loaded. This separates a finger
    // whose user no longer exists from one whose user is merely deactivated, which posiciona()
    // finds out below.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGO FROM USUARIOS"), QStringLiteral("WHERE CODIGO=:CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), id);
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Digital de Usuário não identificada!"));
        return;
    }
    q.close();
    w_Codigo->setText(QString::number(id));
    mostraNaLista(id);
    // A deactivated user is not among the users the window lists.
    if (!posiciona(id)) {
        ui::error(QStringLiteral("Usuário Desativado"));
        return;
    }
    // The finger stands for the password: the user is marked as verified
    // instead of his stored password being put into the box.
    Password->clear();
    // Set only after posiciona() has selected the same user, because the checks want m_digitalDe
    // to equal codigoAtual(). Clearing the box in code does not undo it: textEdited comes only
    // from the user's typing.
    m_digitalDe = id;
    caminhoBotao();
}

void TSenha::SpeedButton2Click()
{
    const QVariant foto = valor("FOTO");
    if (foto.isNull() || foto.toByteArray().isEmpty()) return;
    QFile arquivo(QDir::current().filePath(QStringLiteral("origem.jpg")));
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) arquivo.write(foto.toByteArray());
}

void TSenha::Label9Click()
{
    if (LeParametro(QStringLiteral("tokenwhatappgw")).isEmpty()) {
        ui::error(QStringLiteral("Atenção seu sistema não esta configurado para enviarmensagens através do whatsapp. "
                                 "Solicite ao seu administradorpara liberar essa funcionabilidade"));
        return;
    }
    // The recovery window is made on first use, belongs to this one, and is shown again on later
    // clicks.
    if (!RecuperarSenha) RecuperarSenha = new TRecuperarSenha(this);
    RecuperarSenha->show();
}

void TSenha::aceita() { fecha(QDialog::Accepted); }

void TSenha::fecha(int resultado)
{
    // While the window is being shown its event loop has not started:
    // closing now would leave a modal caller waiting.
    if (m_mostrando)
        QMetaObject::invokeMethod(this, [this, resultado] { done(resultado); }, Qt::QueuedConnection);
    else
        done(resultado);
}

// Ends the whole application after a refusal, through the database module's own routine when one
// is set, otherwise by a quit queued for the event loop. The window must be closed before
// db::abort(), since nothing after that call runs.
void TSenha::encerra()
{
    if (SGBD() && SGBD()->encerraAplicacao)
        SGBD()->encerraAplicacao();
    else if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    fecha(QDialog::Rejected);
    db::abort();
}

void TSenha::done(int r)
{
    // Runs only for an accepted login and before the window closes. Because it is guarded, an
    // error in FormClose() is handled there and the window still closes.
    if (r == QDialog::Accepted) ui::runGuarded([this] { FormClose(); });
    QDialog::done(r);
}

// Stores the user's code in the Firebird session when change logging is switched on. A
// USER_SESSION variable belongs to one connection and lasts as long as it does, so this must run
// on the connection whose changes are to be logged.
void TSenha::FormClose()
{
    if (LeParametro(QStringLiteral("LogMarcacao")) != QLatin1String("S")) return;
    // The database's change-log triggers read the acting user from here.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select RDB$SET_CONTEXT('USER_SESSION', 'USUARIO', :USUARIO) from rdb$database"));
    q.setParam(QStringLiteral("USUARIO"), QString::number(codigoAtual()));
    // The function is called by a SELECT, so opening the query is what sets the variable; its
    // result is not needed.
    q.open();
    q.close();
}

void TSenha::pintaPainel(QFrame* painel, bool focado)
{
    QPalette p = painel->palette();
    p.setColor(QPalette::Window, focado ? ui::colorFromNumber(0x00800000) : QColor(Qt::white));
    p.setColor(QPalette::WindowText, focado ? QColor(Qt::white) : QColor(Qt::black));
    painel->setPalette(p);
    // The labels get the palette too, so that the caption's text colour changes together with the
    // frame behind it.
    for (QLabel* l : painel->findChildren<QLabel*>()) l->setPalette(p);
}

// Only mouse clicks come here. A key on the Logar panel goes through caminhoTeclaLogar() instead,
// whose checks differ from those of Image4Click().
void TSenha::acaoDoPainel(QFrame* painel)
{
    if (painel == PanelLogar)
        Image4Click();
    else if (painel == PanelLimparSenha)
        LimparSenhaClick();
    else if (painel == PanelSair)
        reject();
}

// Sees the events of the window and its controls before they do; returning true keeps an event
// from its target. Keys go to FormKeyPress(), focus changes repaint the panels and check the code
// field, and a left-button release works the panels.
bool TSenha::eventFilter(QObject* obj, QEvent* ev)
{
    switch (ev->type()) {
    case QEvent::KeyPress: {
        // The window looks at a key once, before the control that has the
        // focus; the same key passed on to a parent is not looked at again.
        QWidget* alvo = focusWidget() ? focusWidget() : this;
        if (obj != alvo) break;
        // Starts as true so that a key whose handling was aborted, for instance by a wrong
        // password, still counts as used and does not reach the control.
        bool tomada = true;
        ui::runGuarded([&] { tomada = FormKeyPress(static_cast<QKeyEvent*>(ev)); });
        return tomada;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool entrou = ev->type() == QEvent::FocusIn;
        for (QFrame* p : {PanelLogar, PanelLimparSenha, PanelSair})
            if (obj == p) pintaPainel(p, entrou);
        if (!entrou && obj == w_Codigo) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(ev)->reason();
            // Leaving the field for another control of this window, not for a
            // message box or another window.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                ui::runGuarded([this] { CodigoExit(); });
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || static_cast<QMouseEvent*>(ev)->button() != Qt::LeftButton) break;
        for (QFrame* p : {PanelLogar, PanelLimparSenha, PanelSair}) {
            // The release usually lands on the icon or the caption, which are children of the
            // frame, so they count as the panel itself.
            if (w == p || p->isAncestorOf(w)) {
                ui::runGuarded([this, p] { acaoDoPainel(p); });
                return true;
            }
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(obj, ev);
}

// Decides what a key does before the focused control gets it; true means the key is used up. Order
// matters: Scroll Lock starts the fingerprint login, Tab is left to Qt, Escape closes, Enter tries
// the login, and only then does the focused panel count.
bool TSenha::FormKeyPress(QKeyEvent* ev)
{
    const int tecla = ev->key();
    if (tecla == Qt::Key_ScrollLock) {
        if (sbDigital->isVisible()) sbDigitalClick();
        return true;
    }
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) return false;
    // Only keys that type a character reach the window's key handling.
    if (ev->text().isEmpty() && !enter && tecla != Qt::Key_Escape) return false;
    if (tecla == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (enter && !Password->text().trimmed().isEmpty()) {
        caminhoTeclado();
        // After an accepted login the window is hidden and the key is done. If the login was
        // neither accepted nor aborted, as with a badge code in the field, the key goes on, and on
        // the Logar panel it reaches caminhoTeclaLogar().
        if (result() == QDialog::Accepted && !isVisible()) return true;
    }
    QWidget* foco = focusWidget();
    // Any key that types a character works the focused panel, not just Enter or the space bar.
    if (foco == PanelLogar) {
        caminhoTeclaLogar();
        return true;
    }
    if (foco == PanelLimparSenha) {
        LimparSenhaClick();
        return true;
    }
    if (foco == PanelSair) {
        reject();
        return true;
    }
    if (enter) {
        // Enter acts like Tab here. Leaving the code field this way runs CodigoExit() through the
        // focus-out event.
        focusNextChild();
        return true;
    }
    return false;
}
