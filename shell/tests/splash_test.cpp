/*
 * Checks the splash window's label texts, its look and its immediate painting, then the version
 * information of the running program. A table pairs each InfoVersao, left empty or filled by
 * bloco, with the text expected in seven labels; a value that is absent leaves the design text in
 * place. The painting test watches the status label through an event filter while it calls
 * MakeSplash.
 */
#include "shell/Splash.h"
#include "tests/support/StdString.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>

namespace {

using tav::test::s;

struct TextosEsperados {
    const char* versao;
    const char* produto;
    const char* direitos;
    const char* empresa;
    const char* email;
    const char* telefone;
    const char* fax;
};

// Texts expected when no value is available. The captions carry no colon here: "Fax" turns into
// "Fax: 9" only when the block holds a value for it.
constexpr TextosEsperados kDesenho{"Versão", "Tavrolin", "Copyright", "Empresa", "e-mail", "Telefone", "Fax"};

// Writes straight into valores with the keys spelled as given, so the table can vary their case.
// With presente false the block holds values yet counts as absent, and the form must ignore them.
InfoVersao bloco(std::initializer_list<std::pair<const char*, const char*>> pares, bool presente = true)
{
    InfoVersao i;
    i.presente = presente;
    for (const auto& [k, v] : pares) i.valores.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return i;
}

// The backing array of a namespace-scope initializer_list lives as long as the list itself, so the
// copies passed to bloco stay valid.
const std::initializer_list<std::pair<const char*, const char*>> kCompleto{
    {"Fileversion", "3.2.1.7"},
    {"Productname", "Atendimento"},
    {"LegalCopyright", "© Hospital Modelo"},
    {"CompanyName", "Hospital Modelo S/A"},
    {"email", "ti@modelo.example"},
    {"telefone", "(31) 3333-4444"},
    {"Fax", "(31) 3333-5555"},
};

struct SplashCaso {
    const char* nome;
    InfoVersao info;
    TextosEsperados esperado;
};

TEST(SplashForm, RotulosDaInformacaoDeVersao)
{
    const SplashCaso casos[] = {
        {"sem informação de versão", InfoVersao{}, kDesenho},
        {"bloco completo", bloco(kCompleto),
         {"Versão: 3.2.1.7", "Atendimento", "© Hospital Modelo", "Hospital Modelo S/A", "ti@modelo.example",
          "Telefone: (31) 3333-4444", "Fax: (31) 3333-5555"}},
        {"bloco sem email mantém o texto de desenho",
         bloco({{"Fileversion", "1.0"}, {"telefone", "12"}}),
         {"Versão: 1.0", "Tavrolin", "Copyright", "Empresa", "e-mail", "Telefone: 12", "Fax"}},
        {"chaves valem sem distinção de maiúsculas",
         bloco({{"FileVersion", "2.0"}, {"ProductName", "X"}, {"EMAIL", "a@b"}, {"FAX", "9"}}),
         {"Versão: 2.0", "X", "Copyright", "Empresa", "a@b", "Telefone", "Fax: 9"}},
        {"valores sem bloco presente são ignorados", bloco(kCompleto, false), kDesenho},
    };
    for (const SplashCaso& c : casos) {
        // Adds the case name to any failure below, since the same assertions run for every row.
        SCOPED_TRACE(c.nome);
        const TSplashForm f(c.info);
        EXPECT_EQ(s(f.Versao->text()), c.esperado.versao);
        EXPECT_EQ(s(f.ProductName->text()), c.esperado.produto);
        EXPECT_EQ(s(f.Copyright->text()), c.esperado.direitos);
        EXPECT_EQ(s(f.w_Empresa->text()), c.esperado.empresa);
        EXPECT_EQ(s(f.email->text()), c.esperado.email);
        EXPECT_EQ(s(f.Telefone->text()), c.esperado.telefone);
        EXPECT_EQ(s(f.Fax->text()), c.esperado.fax);
        EXPECT_EQ(s(f.Label3->text()), "Abrindo Arquivos... Aguarde");
    }
}

TEST(SplashForm, JanelaSemBordaDesabilitadaECentrada)
{
    const TSplashForm f{InfoVersao{}};
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(f.size(), QSize(414, 408));
    // QRect::center() rounds to whole pixels: a width of 414 starting at x = 0 spans 0 to 413 and
    // gives 206.
    EXPECT_EQ(f.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    // Disabled only to refuse input: its texts must not turn grey.
    EXPECT_EQ(f.Versao->palette().color(QPalette::Disabled, QPalette::WindowText),
              f.Versao->palette().color(QPalette::Active, QPalette::WindowText));
    const QFont nome = f.ProductName->font();
    EXPECT_TRUE(nome.bold() && nome.italic());
    // pointSize() is -1 for a font sized in pixels, so this also requires ProductName to have its
    // size set in points.
    EXPECT_GT(nome.pointSize(), f.Versao->font().pointSize());
}

// Records the texts the status line had each time it was painted.
class PinturasDoStatus : public QObject {
public:
    explicit PinturasDoStatus(QLabel* l) : m_rotulo(l) { l->installEventFilter(this); }
    QStringList textos;

protected:
    // A filter runs before the label handles the event, so the text noted is the one about to be
    // drawn. Returning false lets the event go on to the label, which still paints itself.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_rotulo && e->type() == QEvent::Paint) textos << m_rotulo->text();
        return false;
    }

private:
    QLabel* m_rotulo;
};

TEST(SplashForm, MakeSplashMostraEPintaNaHora)
{
    TSplashForm f{InfoVersao{}};
    // Installed before the first MakeSplash so that no paint is missed, and declared after the
    // form so that it is destroyed before the label it points to.
    PinturasDoStatus pinturas(f.Label3);
    f.MakeSplash(QStringLiteral("Primeira"));
    f.MakeSplash(QStringLiteral("Segunda"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(s(f.Label3->text()), "Segunda");
    // Painted while no event loop runs: both texts reached the screen.
    EXPECT_TRUE(pinturas.textos.contains(QStringLiteral("Primeira"))) << s(pinturas.textos.join(u'|'));
    // Looks for the text anywhere in the list because a label may be painted more than once with
    // the same text.
    EXPECT_TRUE(pinturas.textos.contains(QStringLiteral("Segunda"))) << s(pinturas.textos.join(u'|'));
}

TEST(InfoVersao, DoProgramaLeORecursoCompilado)
{
    const InfoVersao i = InfoVersao::doPrograma();
    // Stops the test here when there is no block, as the values below would then mean nothing.
    ASSERT_TRUE(i.presente);
    EXPECT_EQ(i.valor(QStringLiteral("Fileversion")), QStringLiteral(TAV_VERSAO));
    EXPECT_EQ(i.valor(QStringLiteral("Productname")), QStringLiteral("Tavrolin"));
    EXPECT_FALSE(i.valor(QStringLiteral("LegalCopyright")).value_or(QString()).isEmpty());

    const TSplashForm f;
    EXPECT_EQ(s(f.Versao->text()), "Versão: " TAV_VERSAO);
}

}  // namespace
