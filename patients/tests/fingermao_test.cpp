#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "data/Parametros.h"
#include "data/tests/DataFixture.h"
#include "patients/FingerMao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;
using tav::test::ScriptedMessages;

// A reader program (its own arguments "--porta" "USB 1" first) that records
// its arguments and, when identifying, puts
// the row code of the file "resposta" on the clipboard (through the test's
// timer) and waits until it is there. The answer appears whole (written
// aside, then renamed), so the timer never reads a file still being written.
class FingerTeste : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        leitor = dir.filePath("leitor.sh");
        QFile f(leitor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/args'\nif [ \"$3\" = 0 ] && [ -f '%1/resposta' ]; then "
                               "cp '%1/resposta' '%1/clip.tmp'; mv '%1/clip.tmp' '%1/clip'; i=0; while [ -f '%1/clip' ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done; fi\n")
                    .arg(dir.path())
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        cache.VetorConfig << QStringLiteral("LeitorBiométrico");
        cache.VetorConfigVal << leitor + QStringLiteral(" --porta 'USB 1'");
        setCacheParametros(&cache);
        QObject::connect(&clip, &QTimer::timeout, [this] {
            QFile c(dir.filePath("clip"));
            if (!c.open(QIODevice::ReadOnly)) return;
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.readAll()).trimmed());
            c.remove();
        });
        clip.start(10);
        executa("INSERT INTO FINGER (CODIGO, VINCULACAO, TABELA, DEDO) VALUES (900, 900, 'PACIENTE', 2)");
        executa("INSERT INTO FINGER (CODIGO, VINCULACAO, TABELA, DEDO) VALUES (901, 901, 'PACIENTE', 5)");
    }
    void TearDown() override
    {
        setCacheParametros(nullptr);
        DadosFixture::TearDown();
    }
    void responde(const char* codigo)
    {
        QFile r(dir.filePath("resposta"));
        r.remove();
        if (!*codigo) return;
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(codigo);
    }
    QString argumentos()
    {
        QFile a(dir.filePath("args"));
        if (!a.open(QIODevice::ReadOnly)) return {};
        const QString t = QString::fromUtf8(a.readAll());
        a.remove();
        return t.trimmed();
    }
    bool verde(TFormFinger& f, int dedo) { return f.Paineis[dedo - 1]->palette().color(QPalette::Button) == QColor(Qt::green); }

    QTemporaryDir dir;
    QString leitor;
    CacheParametros cache;
    QTimer clip;
};

TEST_F(FingerTeste, CadastraTestaEExcluiDedos)
{
    ScriptedMessages msgs;
    TFormFinger f;
    f.Registro = "900";
    f.Tabela = "PACIENTE";
    f.Atualiza();
    for (int d = 1; d <= 10; ++d) EXPECT_EQ(verde(f, d), d == 2) << d;

    // Enrolling: the reader's own arguments, then record, table and finger.
    executa("INSERT INTO FINGER (CODIGO, VINCULACAO, TABELA, DEDO) VALUES (902, 900, 'PACIENTE', 3)");
    QTest::mouseClick(f.Paineis[2], Qt::LeftButton);
    EXPECT_EQ(s(argumentos()), "--porta USB 1 900 PACIENTE 3");
    EXPECT_TRUE(verde(f, 3));

    // Testing: the finger the reader identified must be the one clicked.
    const struct {
        int dedo;
        const char* codigo;
        ui::MsgKind tipo;
        const char* texto;
    } casos[] = {{2, "900", ui::MsgKind::Information, "Digital Identificada com sucesso"},
                 {5, "900", ui::MsgKind::Warning, "Digital NÃO Identificada"},
                 {5, "901", ui::MsgKind::Warning, "Digital NÃO Identificada"},
                 {2, "", ui::MsgKind::Warning, "Digital NÃO Identificada"}};
    f.rbTestar->setChecked(true);
    for (const auto& c : casos) {
        responde(c.codigo);
        // Whatever was on the clipboard before is not the reader's answer.
        QGuiApplication::clipboard()->setText("900");
        msgs.expect(c.tipo, QString::fromUtf8(c.texto));
        QTest::mouseClick(f.Paineis[c.dedo - 1], Qt::LeftButton);
        msgs.verifyDone();
        EXPECT_EQ(s(argumentos()), "--porta USB 1 0 PACIENTE " + std::to_string(c.dedo)) << c.codigo;
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    }

    // Deleting asks first; No keeps the finger.
    f.rbExcluir->setChecked(true);
    msgs.expect(ui::MsgKind::Warning, "Deseja realmente excluir", ui::Answer::No);
    QTest::mouseClick(f.Paineis[1], Qt::LeftButton);
    EXPECT_TRUE(verde(f, 2));
    msgs.expect(ui::MsgKind::Warning, "Deseja realmente excluir", ui::Answer::Yes);
    QTest::mouseClick(f.Paineis[1], Qt::LeftButton);
    EXPECT_FALSE(verde(f, 2));
    EXPECT_TRUE(verde(f, 3));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FINGER WHERE VINCULACAO = 900").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FINGER WHERE VINCULACAO = 901").toInt(), 1);
}

TEST_F(FingerTeste, IdentificacaoDaOPaciente)
{
    responde("901");
    EXPECT_EQ(IdentificaDigital("PACIENTE"), 901);
    EXPECT_EQ(s(argumentos()), "--porta USB 1 0 PACIENTE 0");
    responde("");
    EXPECT_EQ(IdentificaDigital("PACIENTE"), 0);
    // A code of another table's row identifies no patient.
    executa("INSERT INTO FINGER (CODIGO, VINCULACAO, TABELA, DEDO) VALUES (903, 7, 'USUARIOS', 1)");
    responde("903");
    EXPECT_EQ(IdentificaDigital("PACIENTE"), 0);
}

}  // namespace
