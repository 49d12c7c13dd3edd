#include "shell/Inicio.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include "billing_reports/DadosFinanceiro.h"
#include "clinical_documents/DadosCPSMED.h"
#include "core/RegistrosSoap.h"
#include "shell/Senha.h"
#include "shell/Splash.h"
#include "shell/xPrincipal.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/TabFiltro.h"
#include "nursing/DadosEscalas.h"
#include "pharmacy/TabFiltroAlmoxa.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Termination.h"
#include "platform/ui/WindowRegistry.h"

namespace {

QStringList ordem;
QList<QPointer<QObject>> criados;

template <class T>
T* cria(T* objeto)
{
    ordem << QString::fromLatin1(objeto->metaObject()->className());
    criados << objeto;
    return objeto;
}

// The program's own icon on every window: a white cross on green, drawn
// here at each size the window manager asks for, so no file goes with it.
QIcon inicioIcone()
{
    QIcon icone;
    for (const int lado : {16, 24, 32, 48, 64, 128}) {
        QPixmap p(lado, lado);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0x1b, 0x7f, 0x4c));
        pintor.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
        pintor.setBrush(Qt::white);
        const double braco = lado * 0.22, margem = lado * 0.18;
        pintor.drawRect(QRectF((lado - braco) / 2, margem, braco, lado - 2 * margem));
        pintor.drawRect(QRectF(margem, (lado - braco) / 2, lado - 2 * margem, braco));
        pintor.end();
        icone.addPixmap(p);
    }
    return icone;
}

}  // namespace

void IniciaAplicacao(const QString& pastaPrograma, void (*registraJanelas)(ui::WindowRegistry&))
{
    ordem.clear();
    criados.clear();
    InicializaModulos();
    // Before the first window: a window takes the default locale when it is
    // made, and its controls (a calendar's months and weekdays) take its.
    AplicaLocalidade();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrolin - Sistema de Atendimento Médico"));
    QApplication::setWindowIcon(inicioIcone());

    // The connection module comes first: every data module opens its
    // datasets on it, and database errors from here on are translated.
    auto* sgbd = cria(new TSGBD(pastaPrograma, qApp));
    setSGBD(sgbd);
    // Whatever tells the program to end (a cancelled login, a fatal database
    // error, a signal) ends it without the exit question, through the
    // program's own end.
    sgbd->encerraAplicacao = [] {
        if (TPrincipal* p = Principal()) p->Terminando = true;
        ui::terminateApplication();
    };
    ui::setExceptionHandler([](std::exception_ptr e) {
        if (TSGBD* m = SGBD())
            m->ControleDeErroException(e);
        else
            ui::defaultExceptionHandler(e);
    });
    ui::runGuarded([sgbd] { sgbd->DataModuleCreate(); });

    auto* dados = cria(new TDados(qApp));
    setDados(dados);
    ui::runGuarded([dados] { dados->DataModuleCreate(); });

    setDadosCPSMED(cria(new TDadosCPSMED(qApp)));

    // The main window is the first window: closing it ends the program.
    auto* principal = cria(new TPrincipal);
    setPrincipal(principal);
    // Its creation made the first connection, and with it the database
    // client took the termination signals: they are taken back here.
    principal->CapturaSinaisDeEncerramento();
    static bool registradas = false;
    if (registraJanelas && !registradas) {
        registraJanelas(ui::windowRegistry());
        registradas = true;
    }

    auto* splash = cria(new TSplashForm);
    setDadosFinanceiro(cria(new TDadosFinanceiro(qApp)));
    setTabFiltro(cria(new TTabFiltro(qApp)));
    setTabFiltroAlmoxa(cria(new TTabFiltroAlmoxa(qApp)));
    setDadosEscalas(cria(new TDadosEscalas(qApp)));
    setConsulta(cria(new TConsulta));

    splash->repaint();
    splash->MakeSplash(QStringLiteral("Carregando Base de Dados..."));
    splash->MakeSplash(QStringLiteral("Inicializando o Sistema..."));

    splash->show();
    // Each login makes its own window; this one only has to exist.
    cria(new TSenha);

    splash->hide();
    delete splash;

    static const bool ligado = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &FinalizaAplicacao);
        return true;
    }();
    (void)ligado;

    // A failed configuration has already asked the program to end: nothing
    // would use the window.
    if (!sgbd->encerramentoPedido()) principal->show();
}

void FinalizaAplicacao()
{
    for (qsizetype i = criados.size() - 1; i >= 0; --i) delete criados[i].data();
    criados.clear();
    setSGBD(nullptr);
    setDados(nullptr);
    FinalizaModulos();
}

QStringList OrdemDeCriacao() { return ordem; }
