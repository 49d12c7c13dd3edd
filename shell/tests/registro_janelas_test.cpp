// Every window class of the program is named by a registration of the
// window registry, so that the walks over the registry (rights, layout)
// reach it, the dialogs other windows open included.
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

// What the program shows before anyone logs in (the splash, the login and
// the password recovery it links to): no user's rights rule it.
const QStringList& registroAntesDoLogin()
{
    static const QStringList lista = {QStringLiteral("TSplashForm"), QStringLiteral("TSenha"), QStringLiteral("TRecuperarSenha")};
    return lista;
}

QString registroLe(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// Whether the class declared from `inicio` of the header has constructors
// and none of them public: a base of windows (the scales', the OPME
// requests'), shown only as one of them.
bool registroSoBase(const QString& texto, qsizetype inicio, const QString& classe)
{
    const qsizetype fim = texto.indexOf(QStringLiteral("\n};"), inicio);
    const QString corpo = texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
    static const QRegularExpression acesso(QStringLiteral("^\\s*(public|protected|private)\\s*:"), QRegularExpression::MultilineOption);
    const QRegularExpression construtor(QStringLiteral("^\\s*(?:explicit\\s+)?%1\\s*\\(").arg(classe), QRegularExpression::MultilineOption);
    bool algum = false;
    for (auto c = construtor.globalMatch(corpo); c.hasNext();) {
        const qsizetype onde = c.next().capturedStart();
        QString secao = QStringLiteral("private");
        for (auto a = acesso.globalMatch(corpo); a.hasNext();) {
            const auto m = a.next();
            if (m.capturedStart() > onde) break;
            secao = m.captured(1);
        }
        if (secao == QLatin1String("public")) return false;
        algum = true;
    }
    return algum;
}

// The window classes of the sources under `raiz`: the dialogs, main windows
// and the program's window bases declared in a header, and the widgets whose
// constructor makes them a window of their own (Qt::Window); a class made
// only as a base of others is not one. The child windows of the main window
// are plain widgets, opened by the menus by their registered class. The
// platform, the print forms and the tests are not looked at.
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
            if (registroSoBase(texto, c.capturedEnd(), classe)) continue;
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

// One line for each window class no registration names.
QStringList registroFaltas(const QStringList& classes, const QSet<QString>& registradas)
{
    QStringList r;
    for (const QString& c : classes)
        if (!registradas.contains(c)) r << c + QStringLiteral(": janela sem registro");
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
    const QStringList faltas = registroFaltas(classes, registradas);
    EXPECT_TRUE(faltas.isEmpty()) << s(faltas.join(QLatin1Char('\n')));
}

// The check catches a dialog and a widget made a window of their own that
// no registration names; a base whose constructors are all protected is no
// window of its own, one with a public constructor is.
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
    escreve(QStringLiteral("billing_reports/Bases.h"),
            "class TBaseEscala : public QDialog {\n    Q_OBJECT\npublic:\n    ~TBaseEscala() override;\nprotected:\n"
            "    TBaseEscala(int config, QWidget* parent);\n};\n"
            "class TBaseAberta : public QDialog {\n    Q_OBJECT\npublic:\n    explicit TBaseAberta(int config, QWidget* parent = nullptr);\n"
            "protected:\n    void monta();\n};\n");
    escreve(QStringLiteral("platform/ui/Base.h"), "class TBase : public QDialog {\n};\n");
    const QStringList classes = registroClassesDeJanela(pasta.path());
    EXPECT_EQ(s(classes.join(QLatin1Char(' '))), "TBaseAberta TPlantada TRegistrada TSolta");
    const QStringList faltas = registroFaltas(classes, {QStringLiteral("TRegistrada"), QStringLiteral("TBaseAberta")});
    EXPECT_EQ(s(faltas.join(QLatin1Char('|'))), "TPlantada: janela sem registro|TSolta: janela sem registro");
}
