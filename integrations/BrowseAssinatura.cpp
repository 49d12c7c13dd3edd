/*
 * Shows the address of the signing page, opens it in the system's browser and waits for the
 * professional to say that the signing is finished. MostraPaginaAssinatura sets the address and
 * runs the dialog, showEvent copies the address into the box, and abrePagina reads it back from
 * there. Accepting the dialog records what the person said and checks nothing with the service.
 * One window serves repeated calls, so whatever depends on the address is refreshed at each
 * showing.
 */
#include "integrations/BrowseAssinatura.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/ui/Messages.h"

TBrowseAssinatura::TBrowseAssinatura(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BrowseAssinatura"));
    setWindowTitle(QStringLiteral("Assinatura de Documentos"));
    resize(609, 692);
    auto* coluna = new QVBoxLayout(this);
    w_endereco = new QLineEdit(this);
    w_endereco->setObjectName(QStringLiteral("w_endereco"));
    // The address cannot be edited but can still be selected and copied, which the warning below
    // asks for when the browser does not open.
    w_endereco->setReadOnly(true);
    coluna->addWidget(w_endereco);

    // The page itself opens in the system's browser: the service's page
    // needs a full browser (its sign-in, its certificate prompts).
    auto* pagina = new QFrame(this);
    pagina->setObjectName(QStringLiteral("WebBrowser1"));
    pagina->setFrameShape(QFrame::StyledPanel);
    auto* centro = new QVBoxLayout(pagina);
    centro->addStretch();
    m_aviso = new QLabel(pagina);
    m_aviso->setWordWrap(true);
    m_aviso->setAlignment(Qt::AlignCenter);
    m_aviso->setText(QStringLiteral(
        "O documento foi enviado ao serviço de assinatura.\n\n"
        "1. Clique em \"Abrir página de assinatura\" e assine o documento na página do serviço.\n"
        "2. Depois de assinar, volte aqui e clique em \"Assinatura concluída\".\n\n"
        "O documento só é marcado como assinado quando o serviço confirma a assinatura."));
    centro->addWidget(m_aviso);
    BotaoAbrir = new QPushButton(QStringLiteral("Abrir página de assinatura"), pagina);
    BotaoAbrir->setObjectName(QStringLiteral("BotaoAbrir"));
    // Push buttons in a dialog are auto-default, so Enter could press this one. Turning that off
    // keeps Enter from opening the page.
    BotaoAbrir->setAutoDefault(false);
    centro->addWidget(BotaoAbrir, 0, Qt::AlignHCenter);
    centro->addStretch();
    coluna->addWidget(pagina, 1);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch();
    BotaoConcluido = new QPushButton(QStringLiteral("Assinatura concluída"), this);
    BotaoConcluido->setObjectName(QStringLiteral("BotaoConcluido"));
    BotaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));
    botoes->addWidget(BotaoConcluido);
    botoes->addWidget(BotaoCancelar);
    coluna->addLayout(botoes);

    // Opening the page leaves the dialog up, and the button can be used again if the browser was
    // closed.
    connect(BotaoAbrir, &QPushButton::clicked, this, [this] {
        if (!abrePagina())
            ui::warning(QStringLiteral("Não foi possível abrir a página de assinatura.\rCopie o endereço acima para o navegador."));
    });
    connect(BotaoConcluido, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TBrowseAssinatura::abrePagina()
{
    const QUrl url(w_endereco->text().trimmed());
    // Another scheme, such as file or http, would be handed to whatever program the system ties to
    // it, so it is refused here.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) return false;
    return QDesktopServices::openUrl(url);
}

void TBrowseAssinatura::showEvent(QShowEvent* e)
{
    // Done here because the window is reused: the constructor runs before the address is known.
    // The cursor goes to the start so that a long address shows its host.
    w_endereco->setText(link.trimmed());
    w_endereco->setCursorPosition(0);
    BotaoAbrir->setEnabled(!link.trimmed().isEmpty());
    // Centres on the area left free by taskbars. A width of 609 puts the left edge 304 pixels from
    // the centre.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
}

namespace integracoes {

bool MostraPaginaAssinatura(QWidget* dono, const QString& pagina)
{
    // The window belongs to its parent. When the parent is destroyed the QPointer turns null, and
    // the next call builds a new window instead of using a dead one.
    static QPointer<TBrowseAssinatura> janela;
    if (!janela) janela = new TBrowseAssinatura(dono ? dono : QApplication::activeWindow());
    // Must come before exec, since showEvent reads it.
    janela->link = pagina;
    return janela->exec() == QDialog::Accepted;
}

}  // namespace integracoes
