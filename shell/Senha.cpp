#include "shell/Senha.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <exception>
#include <memory>

#include "administration/RecuperarSenha.h"
#include "core/NBioBSP.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "core/SenhaHash.h"
#include "shell/xPrincipal.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Workstation.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Senha.h"

namespace {

std::function<QDateTime()> g_relogioServidor;
std::function<QDateTime()> g_relogioEstacao;

QDateTime agoraServidor() { return g_relogioServidor ? g_relogioServidor() : DataHoraServidor(); }
QDateTime agoraEstacao() { return g_relogioEstacao ? g_relogioEstacao() : QDateTime::currentDateTime(); }

const QString SelectUsuariosAtivos[] = {QStringLiteral("SELECT * FROM USUARIOS"),
                                        QStringLiteral("WHERE ATIVO <> 'N' OR ATIVO IS NULL"),
                                        QStringLiteral("ORDER BY A_NOME")};

db::DataSet* vendedor() { return DadosUsuarios()->Vendedor; }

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

// The picture of a panel used as a button.
void senhaPreparaPainel(QFrame* painel, QStyle::StandardPixmap figura)
{
    auto* imagem = painel->findChild<QLabel*>(painel->objectName() + QStringLiteral("Imagem"));
    if (imagem) imagem->setPixmap(painel->style()->standardIcon(figura).pixmap(20, 20));
}

}  // namespace

void TSenha::setRelogios(std::function<QDateTime()> servidor, std::function<QDateTime()> estacao)
{
    g_relogioServidor = std::move(servidor);
    g_relogioEstacao = std::move(estacao);
}

TSenha::TSenha(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Senha>())
{
    m_ui->setupUi(this);
    PanelTitulo = m_ui->PanelTitulo;
    LabelTopo = m_ui->LabelTopo;
    Panel1 = m_ui->Panel1;
    w_Codigo = m_ui->w_Codigo;
    DBLookupComboBox1 = m_ui->DBLookupComboBox1;
    Password = m_ui->Password;
    SpeedButton1 = m_ui->SpeedButton1;
    sbDigital = m_ui->sbDigital;
    SpeedButton2 = m_ui->SpeedButton2;
    PanelLogar = m_ui->PanelLogar;
    PanelLimparSenha = m_ui->PanelLimparSenha;
    PanelSair = m_ui->PanelSair;
    Label9 = m_ui->Label9;

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, ui::colorFromNumber(0x00F0CAA6));   // sky blue
    setPalette(fundo);
    for (QLabel* l : {LabelTopo, m_ui->Label1}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    w_Codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), w_Codigo));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    senhaPreparaPainel(PanelLogar, QStyle::SP_DialogApplyButton);
    senhaPreparaPainel(PanelLimparSenha, QStyle::SP_DialogResetButton);
    senhaPreparaPainel(PanelSair, QStyle::SP_DialogCloseButton);
    for (QFrame* p : {PanelLogar, PanelLimparSenha, PanelSair}) pintaPainel(p, false);

    // The window sees every key and click first.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    connect(SpeedButton1, &QToolButton::pressed, this, [this] { Password->setEchoMode(QLineEdit::Normal); });
    connect(SpeedButton1, &QToolButton::released, this, [this] { Password->setEchoMode(QLineEdit::Password); });
    connect(sbDigital, &QToolButton::clicked, this, ui::guarded([this] { sbDigitalClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    connect(Label9, &QLabel::linkActivated, this, [this](const QString&) { ui::runGuarded([this] { Label9Click(); }); });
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
    // Centred on the screen: the main window behind it is still being
    // maximised.
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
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

void TSenha::FormShow()
{
    m_digitalDe = 0;
    db::DataSet* v = vendedor();
    v->close();
    v->setSql(QStringList(std::begin(SelectUsuariosAtivos), std::end(SelectUsuariosAtivos)));
    v->open();
    preencheNomes();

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

    QString lembrado = ini.readString(QStringLiteral("usuario"), login);
    if (lembrado.isEmpty()) lembrado = ini.readString(QStringLiteral("main"), QStringLiteral("usuario"));
    const bool fixo = UsuarioFixo > 0;
    if (fixo) lembrado = QString::number(UsuarioFixo);
    w_Codigo->setReadOnly(fixo);
    DBLookupComboBox1->setEnabled(!fixo);
    if (lembrado.isEmpty()) {
        v->first();
        mostraNaLista(codigoAtual());
        return;
    }

    w_Codigo->setText(lembrado.trimmed());
    v->locate(QStringLiteral("CODIGO"), {w_Codigo->text().toLongLong()});
    mostraNaLista(codigoAtual());

    // A user who keeps the shortcut bar hidden: the menu item's action hides it
    // (at the login; asked again, the bar stays as he left it).
    if (!fixo && texto("BARRAPROG") == QLatin1String("N")) {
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

void TSenha::preencheNomes()
{
    db::DataSet* v = vendedor();
    DBLookupComboBox1->clear();
    const int codigo = v->fieldByName(QStringLiteral("CODIGO"))->index();
    const int nome = v->fieldByName(QStringLiteral("A_NOME"))->index();
    const int n = v->recordCount();
    for (int r = 0; r < n; ++r) DBLookupComboBox1->addItem(v->displayTextAt(r, nome), v->valueAt(r, codigo));
}

void TSenha::mostraNaLista(int codigo) { DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(codigo)); }

void TSenha::escolheNome(int indice)
{
    const int codigo = DBLookupComboBox1->itemData(indice).toInt();
    m_digitalDe = 0;
    w_Codigo->setText(QString::number(codigo));
    posiciona(codigo);
}

bool TSenha::posiciona(int codigo) { return vendedor()->locate(QStringLiteral("CODIGO"), {codigo}); }

int TSenha::codigoAtual() const
{
    const QVariant c = valor("CODIGO");
    return c.isNull() ? 0 : c.toInt();
}

void TSenha::CodigoExit()
{
    QString codigo = w_Codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // A badge code of six digits carries the user code in its first five.
    if (codigo.size() == 6) codigo = QString::number(codigo.left(5).toLongLong());
    if (codigo.startsWith(QLatin1Char('0'))) codigo.remove(0, 1);

    m_digitalDe = 0;
    db::DataSet* v = vendedor();
    const qlonglong numero = codigo.toLongLong();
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
    if (codigoAtual() != 1) checaConta(Caminho::Codigo);
    mostraNaLista(codigoAtual());
    Password->setFocus();
}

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
    const QDateTime limite(expira, QTime(0, 0));
    if (agora >= limite) {
        ui::warning(QStringLiteral("Seu acesso expirou. Entre em contato com o Administrador"));
        falha();
    } else if (agora.addDays(5) >= limite) {
        ui::warning(QStringLiteral("Seu acesso expira em ") + expira.toString(QStringLiteral("dd/MM/yyyy")) +
                    t.sufixoExpira);
    }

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
    aceito = ValidaLoginDominio(conta.left(barra), conta.mid(barra + 1, 100), Password->text());
    return aceito;
}

void RecusaContaSemSenha(const QString& guardada, QLineEdit* caixa)
{
    if (!guardada.trimmed().isEmpty()) return;
    ui::error(QStringLiteral("Usuário sem senha cadastrada. Solicite ao Administrador do Sistema o cadastro de uma senha."));
    if (caixa) {
        caixa->clear();
        caixa->setFocus();
    }
    db::abort();
}

bool TSenha::senhaConfere(bool aceitoPeloDiretorio)
{
    if (aceitoPeloDiretorio) return true;
    if (m_digitalDe != 0 && m_digitalDe == codigoAtual()) return true;
    RecusaContaSemSenha(texto("SENHA"), Password);
    if (!confereSenha(Password->text(), texto("SENHA"))) return false;
    recusaSenhaTemporariaVencida();
    return true;
}

void TSenha::recusaSenhaTemporariaVencida()
{
    // Read from the database, not from the list the window opened with.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SENHA, SENHATEMPORARIA, SENHAVALIDADE FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigoAtual());
    q.open();
    if (q.isEmpty()) return;
    const QString temporaria = q.field(1)->asString();
    // The password a recovery sent lasts until its limit; once the user set
    // his own, the stored one is another hash and the limit no longer counts.
    if (temporaria.isEmpty() || temporaria != q.field(0)->asString() || q.field(2)->isNull()) return;
    if (agoraServidor() < q.field(2)->asDateTime()) return;
    ui::error(QStringLiteral("Sua senha temporária expirou. Solicite uma nova recuperação de senha."));
    Password->clear();
    Password->setFocus();
    db::abort();
}

void TSenha::senhaErrada(Caminho caminho)
{
    ++vezes;
    if (vezes > 9) {
        // The account blocked is the one whose password was tried, whatever
        // the code field says by now.
        const int bloqueado = codigoAtual();
        if (bloqueado == 1) {
            // The administrator is the one who unblocks the others: anyone
            // could lock him out by typing at his name. The program ends
            // instead, and the attempts stay in the log.
            ui::error(QStringLiteral("Senha Invalida. O sistema será encerrado."));
        } else {
            ui::error(QStringLiteral("Senha Bloqueada. Entre em contato com com o Adminsitrador do Sistema"));
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("UPDATE USUARIOS SET ATIVO='B' WHERE CODIGO=:CODIGO"));
            q.setParam(QStringLiteral("CODIGO"), bloqueado);
            q.execSQL();
        }
        db::DataSet* log = DadosUsuarios()->LogEntrada;
        if (!log->active()) log->open();
        log->append();
        // The key is given by the server (insert trigger), so two
        // workstations never reach for the same one.
        log->fieldByName(QStringLiteral("USUARIO"))->setValue(bloqueado);
        log->fieldByName(QStringLiteral("SISTEMA"))->setValue(Arquivos::NomeSistema);
        log->fieldByName(QStringLiteral("ENTRADA"))->setValue(agoraEstacao());
        log->fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
        log->fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema + QLatin1Char('*'));
        log->post();   // commits the block with it
        encerra();
    }
    ui::error(QStringLiteral("Senha Invalida. restam ") + QString::number(10 - vezes) + QStringLiteral(" vezes"));
    if (caminho != Caminho::TeclaLogar) Password->clear();
    Password->setFocus();
    db::abort();
}

void TSenha::aplicaEmpresaDoUsuario()
{
    const QString empresa = LeParametroUsuario(QStringLiteral("CodEmpresaRel"), QString());
    if (!empresa.isEmpty()) Dados()->MudaEmpresa(empresa.trimmed().toInt());
}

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
    if (focusWidget() == w_Codigo && Password->text().isEmpty()) {
        Password->setFocus();
        return;
    }
    caminhoBotao();
}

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
    if (bsp->Device.ErrorCode != 0 && bsp->Device.ErrorCode != ErroBiometrico::DispositivoJaAberto) {
        ui::information(QStringLiteral("Erro ao abrir dispositivo biométrico"));
        return;
    }
    bsp->Extraction.Capture(TNBioBSP::CapturaParaIdentificacao);
    if (bsp->Extraction.ErrorCode != 0) {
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
    // A finger that matches nobody is a failed identification like any other.
    if (bsp->IndexSearch.ErrorCode != 0) {
        ui::information(QStringLiteral("Erro ao identificar usuário"));
        return;
    }
    const int id = bsp->IndexSearch.UserID;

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
    m_digitalDe = id;
    caminhoBotao();
}

void TSenha::SpeedButton2Click()
{
    const QVariant foto = valor("FOTO");
    if (foto.isNull() || foto.toByteArray().isEmpty()) return;
    // The photo the comparison starts from: a file of this window only,
    // created anew (never through a name someone else may have put there)
    // and removed with the window.
    auto arquivo = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("origem-XXXXXX.jpg")));
    if (!arquivo->open()) return;
    arquivo->write(foto.toByteArray());
    arquivo->flush();
    m_fotoOrigem = std::move(arquivo);
}

QString TSenha::fotoOrigem() const { return m_fotoOrigem ? m_fotoOrigem->fileName() : QString(); }

void TSenha::Label9Click()
{
    if (LeParametro(QStringLiteral("tokenwhatappgw")).isEmpty()) {
        ui::error(QStringLiteral("Atenção seu sistema não esta configurado para enviarmensagens através do whatsapp. "
                                 "Solicite ao seu administradorpara liberar essa funcionabilidade"));
        return;
    }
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

void TSenha::encerra()
{
    TerminaAplicacao();
    fecha(QDialog::Rejected);
    db::abort();
}

void TSenha::done(int r)
{
    if (r == QDialog::Accepted) ui::runGuarded([this] { FormClose(); });
    QDialog::done(r);
}

void TSenha::FormClose()
{
    if (LeParametro(QStringLiteral("LogMarcacao")) != QLatin1String("S")) return;
    // The database's change-log triggers read the acting user from here.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select RDB$SET_CONTEXT('USER_SESSION', 'USUARIO', :USUARIO) from rdb$database"));
    q.setParam(QStringLiteral("USUARIO"), QString::number(codigoAtual()));
    q.open();
    q.close();
}

void TSenha::pintaPainel(QFrame* painel, bool focado)
{
    QPalette p = painel->palette();
    p.setColor(QPalette::Window, focado ? ui::colorFromNumber(0x00800000) : QColor(Qt::white));
    p.setColor(QPalette::WindowText, focado ? QColor(Qt::white) : QColor(Qt::black));
    painel->setPalette(p);
    for (QLabel* l : painel->findChildren<QLabel*>()) l->setPalette(p);
}

void TSenha::acaoDoPainel(QFrame* painel)
{
    if (painel == PanelLogar)
        Image4Click();
    else if (painel == PanelLimparSenha)
        LimparSenhaClick();
    else if (painel == PanelSair)
        reject();
}

bool TSenha::eventFilter(QObject* obj, QEvent* ev)
{
    switch (ev->type()) {
    case QEvent::KeyPress: {
        // The window looks at a key once, before the control that has the
        // focus; the same key passed on to a parent is not looked at again.
        QWidget* alvo = focusWidget() ? focusWidget() : this;
        if (obj != alvo) break;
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
        if (result() == QDialog::Accepted && !isVisible()) return true;
    }
    QWidget* foco = focusWidget();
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
        focusNextChild();
        return true;
    }
    return false;
}
