/*
 * Reads the product's version data from an embedded text resource and shows it in the window
 * displayed while the program starts. The window is built in code with default texts, which
 * FormCreate then replaces for the keys the resource has. It is kept disabled so that it takes no
 * input, and the palettes are adjusted so that this does not show. MakeSplash can be called again
 * at each step of the start, since it draws the new text at once without relying on a running
 * event loop.
 */
#include "shell/Splash.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

// The resource lives in a static library: without this its registration
// would not be linked into the program.
static void iniciaRecursoVersao() { Q_INIT_RESOURCE(versao); }

InfoVersao InfoVersao::doPrograma()
{
    iniciaRecursoVersao();
    InfoVersao info;
    QFile f(QStringLiteral(":/versao/versao.ini"));
    // When the resource cannot be opened the info goes back without values, and FormCreate, seeing
    // presente unset, leaves the default texts.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return info;
    info.presente = true;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& linha : linhas) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Skips comments, lines without an equals sign and lines with nothing before it; a section
        // heading in brackets falls out this way too.
        if (igual <= 0 || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#'))) continue;
        // The split is at the first equals sign, so a value may contain others: a=b=c gives the
        // key a and the value b=c.
        info.valores.insert(linha.left(igual).trimmed(), linha.mid(igual + 1).trimmed());
    }
    return info;
}

std::optional<QString> InfoVersao::valor(const QString& chave) const
{
    // Keys are stored as written and compared without regard to case, hence a walk through the
    // values and not a direct lookup: Fileversion also finds FileVersion.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (it.key().compare(chave, Qt::CaseInsensitive) == 0) return it.value();
    // An absent key is told apart from an empty value, so that callers can keep their default text
    // for the first.
    return std::nullopt;
}

namespace {

// The picture of the upper panel: a white cross on a round badge.
QPixmap desenhaImagem(int lado)
{
    QPixmap px(lado, lado);
    px.fill(Qt::white);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 2 keeps the outline, 2 wide and centred on the edge, inside the picture. For a
    // side of 96 the badge measures 92 and its centre is at 48, 48.
    const QRectF area(2, 2, lado - 4, lado - 4);
    // The focal point lies up and left of the centre, at 34, 34 for a side of 96, so the light
    // colour falls there and the badge looks round.
    QRadialGradient fundo(area.center(), lado / 2.0, area.topLeft() + QPointF(lado / 3.0, lado / 3.0));
    fundo.setColorAt(0, QColor(0x4F, 0xA3, 0xD9));
    fundo.setColorAt(1, QColor(0x0B, 0x4F, 0x8A));
    p.setPen(QPen(QColor(0x08, 0x3A, 0x66), 2));
    p.setBrush(fundo);
    p.drawEllipse(area);

    const qreal braco = lado * 0.18;
    const qreal comprimento = lado * 0.58;
    const QPointF c = area.center();
    QPainterPath cruz;
    cruz.addRoundedRect(QRectF(c.x() - braco / 2, c.y() - comprimento / 2, braco, comprimento), 3, 3);
    cruz.addRoundedRect(QRectF(c.x() - comprimento / 2, c.y() - braco / 2, comprimento, braco), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The two bars overlap in the middle, and the path's default odd-even fill would leave that
    // square unpainted. simplified() joins them into one outline first.
    p.drawPath(cruz.simplified());
    return px;
}

// Paints the picture itself: a disabled QLabel would grey it out.
class Figura : public QWidget {
public:
    Figura(const QPixmap& px, QWidget* pai) : QWidget(pai), m_px(px) {}

protected:
    // Drawn from the corner without scaling, so the widget needs the size of its pixmap; the
    // constructor uses 96 for both.
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_px); }

private:
    QPixmap m_px;
};

// A disabled widget draws its texts grey; this window is disabled only so
// that it takes no input, so its texts keep the normal colours.
void coresNormaisQuandoDesabilitado(QWidget* w)
{
    QPalette pal = w->palette();
    // Copies the brushes of the active state to the disabled one for the roles these widgets draw
    // with. Colours changed after this call are not carried over.
    for (const auto papel : {QPalette::WindowText, QPalette::Text, QPalette::Window, QPalette::Base})
        pal.setBrush(QPalette::Disabled, papel, pal.brush(QPalette::Active, papel));
    w->setPalette(pal);
}

// The parent owns the label, and the geometry is relative to that parent, not to the window.
QLabel* splashRotulo(QWidget* pai, const char* nome, const QString& texto, const QRect& geometria, int pontos = 8)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(geometria);
    QFont f = l->font();
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSize(pontos);
    l->setFont(f);
    return l;
}

QFrame* painelBranco(QWidget* pai, const char* nome, const QRect& geometria)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QString::fromLatin1(nome));
    p->setGeometry(geometria);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    // Without automatic filling the white set below would not be painted.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    return p;
}

}  // namespace

TSplashForm::TSplashForm(QWidget* parent) : TSplashForm(InfoVersao::doPrograma(), parent) {}

TSplashForm::TSplashForm(const InfoVersao& versao, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(414, 408);
    // It only shows progress; clicks must not reach it.
    setEnabled(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    // Made before the panels: later siblings lie above it, so a frame as large as the window does
    // not cover them.
    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setGeometry(rect());
    Bevel->setFrameShape(QFrame::Panel);
    Bevel->setFrameShadow(QFrame::Raised);
    Bevel->setLineWidth(2);

    PanelSuperior = painelBranco(this, "PanelSuperior", QRect(10, 10, 394, 286));
    Imagem = new Figura(desenhaImagem(96), PanelSuperior);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setGeometry(14, 14, 96, 96);

    ProductName = splashRotulo(PanelSuperior, "ProductName", QStringLiteral("Tavrolin"), QRect(122, 18, 262, 44), 26);
    QFont grande = ProductName->font();
    grande.setBold(true);
    grande.setItalic(true);
    ProductName->setFont(grande);
    QPalette azul = ProductName->palette();
    azul.setColor(QPalette::WindowText, QColor(0x0B, 0x4F, 0x8A));
    ProductName->setPalette(azul);

    Copyright = splashRotulo(PanelSuperior, "Copyright", QStringLiteral("Copyright"), QRect(122, 64, 262, 30));
    Copyright->setWordWrap(true);
    Copyright->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Versao = splashRotulo(PanelSuperior, "Versao", QStringLiteral("Versão"), QRect(122, 96, 262, 16));

    w_Empresa = splashRotulo(PanelSuperior, "w_Empresa", QStringLiteral("Empresa"), QRect(14, 136, 366, 18), 9);
    QFont negrito = w_Empresa->font();
    negrito.setBold(true);
    w_Empresa->setFont(negrito);
    WebSite = splashRotulo(PanelSuperior, "WebSite", QStringLiteral("Site"), QRect(14, 162, 366, 16));
    email = splashRotulo(PanelSuperior, "email", QStringLiteral("e-mail"), QRect(14, 182, 366, 16));
    Telefone = splashRotulo(PanelSuperior, "Telefone", QStringLiteral("Telefone"), QRect(14, 202, 366, 16));
    Fax = splashRotulo(PanelSuperior, "Fax", QStringLiteral("Fax"), QRect(14, 222, 366, 16));

    PanelInferior = painelBranco(this, "PanelInferior", QRect(10, 304, 394, 62));
    Direitos = splashRotulo(PanelInferior, "Direitos",
                      QStringLiteral("Este programa é protegido pela lei de direitos autorais. A reprodução "
                                     "ou distribuição não autorizada, no todo ou em parte, é proibida."),
                      QRect(10, 6, 374, 50), 7);
    Direitos->setWordWrap(true);
    Direitos->setAlignment(Qt::AlignCenter);

    Label3 = splashRotulo(this, "Label3", QStringLiteral("Abrindo Arquivos... Aguarde"), QRect(10, 374, 394, 24), 9);
    Label3->setAlignment(Qt::AlignCenter);
    QFont status = Label3->font();
    status.setBold(true);
    Label3->setFont(status);

    // Has to come after the children are made and coloured, because findChildren sees just those
    // that exist. The panels and the product name carry palettes of their own, so adjusting the
    // window alone would not reach those colours.
    coresNormaisQuandoDesabilitado(this);
    for (QWidget* w : findChildren<QWidget*>()) coresNormaisQuandoDesabilitado(w);

    // Centred in the area left free by taskbars; with no screen the position is left to the
    // system.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    // Comes last because it writes into the labels made above.
    FormCreate(versao);
}

void TSplashForm::FormCreate(const InfoVersao& versao)
{
    if (!versao.presente) return;
    const auto poe = [&versao](QLabel* l, const char* chave, const QString& prefixo = {}) {
        // A missing key leaves the label's text alone. A Fileversion of 2.1 is shown as Versão:
        // 2.1, while a key with an empty value leaves just the prefix.
        if (const auto v = versao.valor(QString::fromLatin1(chave))) l->setText(prefixo + *v);
    };
    poe(Versao, "Fileversion", QStringLiteral("Versão: "));
    poe(ProductName, "Productname");
    poe(Copyright, "LegalCopyright");
    poe(w_Empresa, "CompanyName");
    poe(email, "email");
    poe(Telefone, "telefone", QStringLiteral("Telefone: "));
    poe(Fax, "Fax", QStringLiteral("Fax: "));
}

void TSplashForm::FormShow()
{
    // The labels draw on whatever panel lies beneath them.
    for (QLabel* l : findChildren<QLabel*>()) {
        l->setAutoFillBackground(false);
        QPalette pal = l->palette();
        pal.setBrush(QPalette::Window, Qt::transparent);
        l->setPalette(pal);
    }
}

void TSplashForm::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the labels are already transparent when the window is first
    // painted.
    FormShow();
    QWidget::showEvent(event);
}

void TSplashForm::MakeSplash(const QString& texto)
{
    Label3->setText(texto);
    show();
    // update() would wait for the event loop, which may not run while the program is still
    // starting; repaint() draws straight away.
    repaint();
    // Lets the window system's pending events through so that the window really appears. Keys and
    // clicks are held for later, but timers and queued calls can run inside this call, so the
    // caller must be ready for them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
