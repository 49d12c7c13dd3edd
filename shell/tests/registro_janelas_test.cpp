// Every window class of the program is named by a registration of the
// window registry, so that the walks over the registry (rights, layout)
// reach it; the windows still opened only by other windows are listed here
// until they are registered, and the list holds no name that is registered
// or gone.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include "platform/ui/WindowRegistry.h"
#include "shell/Janelas.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Windows a window of the program opens, not yet registered.
const QStringList& registroAguardando()
{
    static const QStringList lista = {
        "TAVALIABRONCO", "TAVALIAFLEBITE", "TAVALIAINFECCAO", "TAltaaPedido", "TAlteraSenha", "TAtualizarDados", "TAuditMarcacao",
        "TAuditoria", "TAuditoriaMarcacao", "TAviso", "TAvisoProntuario", "TBARTHEL", "TBRADEN", "TBrowseAssinatura", "TCCIH",
        "TCEP", "TCIDPROC", "TCPSMotivoAIH", "TCad_Apache", "TCad_SolInterna", "TClasseRisco", "TConclusaoAtendimento",
        "TConsulta", "TConsultaAPac", "TConsultaAlmoxa", "TConsultaCID", "TConsultaConvenio", "TConsultaFor", "TConsultaFrases2",
        "TConsultaKits", "TConsultaListaPac", "TConsultaMatMed", "TConsultaMatMed2", "TConsultaMatMedCC", "TConsultaMedicos",
        "TConsultaNome", "TConsultaPPac", "TConsultaProc", "TConsultaProtocolos", "TConsultaVantelo", "TDiagnosticoIA", "TDinni",
        "TDrenarExames", "TEmpresaSolicitante", "TEscRevisao", "TEscalaDor", "TEscolhaPrioridade", "TEscolhaTipoEvolucao",
        "TEtnia", "TFDeletados_CPSINT", "TFUGULIN", "TFichaGasto", "TFiltroAgenciaTransf", "TFiltroAtendimento", "TFiltroCPS",
        "TFiltroDataInter", "TFiltroDeptoForm", "TFiltroDinamico", "TFiltroLancEvolucao", "TFiltroSinaisVitaes", "TFiltroTelaLog",
        "TForm3", "TFormBarraCodigoAmb", "TFormEncaminhamento", "TFormFinger", "TFormQuestao", "TFormVariaveisRec",
        "TFormWebService", "TFotografar", "TGLASGOW", "TGLASGOW1", "TGenerico", "TGeraPedido1", "THUMPYDUMPY", "TImagensLaudo",
        "TImpEtiquetaNut", "TImprimeAtendProf", "TImprimirOculos", "TIncFormaPagto", "TIncNotaMed", "TIncPrescricao",
        "TIncluirPacote", "TIncluirPacote2", "TIncluirPacoteCPS6", "TInfoANS", "TInfoInternaMulher", "TInforme", "TInsGaso",
        "TInsInter2", "TInsInter3", "TInsMedPrescricao", "TIntervaloParcela", "TItemPrescEnferm", "TJanelaEscala", "TJanelaNews",
        "TJanelaOPME", "TJanelaTEV", "TJustificativa", "TListaCIDPac", "TListaDiluentes", "TListaExamesCPS", "TMADOX", "TMORSE",
        "TMostraBula", "TMostraPedido", "TMostraPrescricao", "TMostraProntuario", "TMudaTipodeConta", "TNIX", "TNotaModelo",
        "TOpmSUS", "TPRESCR_HEMOD", "TPacDados", "TPesquisa", "TPesquisaCEP", "TPrescricaoModelo", "TProdNPadrao",
        "TQuelvardCampo", "TRAMSAY", "TRASS", "TRecuperarSenha", "TRegMarcacaoProcedimentos", "TResultadoValidacao",
        "TSelecaoProc1", "TSelecionaLoteValidade", "TSenha", "TSenhaPapel", "TTermoOdonto", "TTodasMinhasEvolucoes",
        "TTransfTrat", "TTransfTratProc", "Talteracaodetratamento",
    };
    return lista;
}

// What the program shows before anyone logs in: no user's rights rule it.
const QStringList& registroAntesDoLogin()
{
    static const QStringList lista = {QStringLiteral("TSplashForm")};
    return lista;
}

QString registroLe(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// The window classes of the sources under `raiz`: the dialogs, main windows
// and the program's window bases declared in a header, and the widgets whose
// constructor makes them a window of their own (Qt::Window). The child
// windows of the main window are plain widgets, opened by the menus by
// their registered class. The platform, the print forms and the tests are
// not looked at.
QStringList registroClassesDeJanela(const QString& raiz)
{
    static const QRegularExpression declarada(QStringLiteral(
        "^class\\s+(T\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(QDialog|QMainWindow|QWidget|TJanelaRegistro|TCadastroSimples|TJanelaEscala)\\b"),
                                              QRegularExpression::MultilineOption);
    QStringList r;
    QDirIterator it(raiz, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString h = it.next();
        const QString relativo = QDir(raiz).relativeFilePath(h);
        const QString topo = relativo.section(QLatin1Char('/'), 0, 0);
        if (topo.startsWith(QLatin1String("build")) || topo.startsWith(QLatin1Char('.')) || topo == QLatin1String("platform") ||
            topo == QLatin1String("prints") || topo == QLatin1String("tests") || relativo.contains(QLatin1String("/tests/")))
            continue;
        const QString texto = registroLe(h);
        for (auto m = declarada.globalMatch(texto); m.hasNext();) {
            const auto c = m.next();
            const QString classe = c.captured(1);
            if (c.captured(2) == QLatin1String("QWidget")) {
                const QString cpp = registroLe(h.left(h.size() - 2) + QStringLiteral(".cpp"));
                const QRegularExpression janela(QStringLiteral("\\b%1::%1\\([^)]*\\)\\s*:\\s*QWidget\\([^)]*Qt::Window").arg(classe));
                if (!janela.match(cpp).hasMatch()) continue;
            }
            if (!r.contains(classe)) r << classe;
        }
    }
    r.sort();
    return r;
}

// One line for each window class no registration names and the list does
// not await, and for each name of the list registered already or gone.
QStringList registroFaltas(const QStringList& classes, const QSet<QString>& registradas, const QStringList& aguardando)
{
    QStringList r;
    for (const QString& c : classes)
        if (!registradas.contains(c) && !aguardando.contains(c)) r << c + QStringLiteral(": janela sem registro");
    for (const QString& c : aguardando) {
        if (registradas.contains(c)) r << c + QStringLiteral(": registrada, sai da lista");
        else if (!classes.contains(c)) r << c + QStringLiteral(": não existe mais, sai da lista");
    }
    return r;
}

QSet<QString> registroRegistradas()
{
    ui::WindowRegistry registro;
    RegistraJanelas(registro);
    const QStringList nomes = registro.classNames();
    return QSet<QString>(nomes.cbegin(), nomes.cend());
}

}  // namespace

TEST(RegistroDeJanelas, CadaJanelaDoProgramaTemRegistro)
{
    const QStringList classes = registroClassesDeJanela(QStringLiteral(TAV_FONTES));
    ASSERT_TRUE(classes.contains(QStringLiteral("TCad_APAC"))) << "fontes em " << TAV_FONTES;
    ASSERT_TRUE(classes.contains(QStringLiteral("TControleRecibos")));
    QSet<QString> registradas = registroRegistradas();
    for (const QString& c : registroAntesDoLogin()) registradas.insert(c);
    const QStringList faltas = registroFaltas(classes, registradas, registroAguardando());
    EXPECT_TRUE(faltas.isEmpty()) << s(faltas.join(QLatin1Char('\n')));
}

// The check catches a dialog and a widget made a window of their own that
// no registration names, and a name of the list that was registered since.
TEST(RegistroDeJanelas, UmaJanelaSemRegistroEApanhada)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const auto escreve = [&pasta](const QString& nome, const QByteArray& texto) {
        QDir().mkpath(QFileInfo(pasta.filePath(nome)).absolutePath());
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escreve(QStringLiteral("billing_reports/Plantada.h"), "class TPlantada : public QDialog {\n    Q_OBJECT\n};\n");
    escreve(QStringLiteral("billing_reports/Solta.h"), "class TSolta : public QWidget {\n};\n");
    escreve(QStringLiteral("billing_reports/Solta.cpp"), "TSolta::TSolta(QWidget* dono) : QWidget(dono, Qt::Window) {}\n");
    escreve(QStringLiteral("billing_reports/Quadro.h"), "class TQuadro : public QWidget {\n};\n");
    escreve(QStringLiteral("billing_reports/Quadro.cpp"), "TQuadro::TQuadro(QWidget* dono) : QWidget(dono) {}\n");
    escreve(QStringLiteral("billing_reports/Registrada.h"), "class TRegistrada : public QDialog {\n};\n");
    escreve(QStringLiteral("platform/ui/Base.h"), "class TBase : public QDialog {\n};\n");
    const QStringList classes = registroClassesDeJanela(pasta.path());
    EXPECT_EQ(s(classes.join(QLatin1Char(' '))), "TPlantada TRegistrada TSolta");
    const QStringList faltas = registroFaltas(classes, {QStringLiteral("TRegistrada"), QStringLiteral("TAntiga")}, {QStringLiteral("TAntiga")});
    EXPECT_EQ(s(faltas.join(QLatin1Char('|'))),
              "TPlantada: janela sem registro|TSolta: janela sem registro|TAntiga: registrada, sai da lista");
}
