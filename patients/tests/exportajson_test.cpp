/*
 * Runs the patient export against a table the tests fill themselves and reads the written bytes
 * back. The fixture empties PACIENTE first, so file names, counts and order follow from the
 * inserted rows alone. A JSON folder must exist under pasta before an export, because the export
 * throws without it. The tests cover the conversion of values, the limit of fifty patients, a
 * repeated export and an empty table.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringList>
#include <stdexcept>

#include "data/tests/DataFixture.h"
#include "patients/ExportaJSON.h"
#include "platform/db/Database.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

class ExportaJSONTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa(QStringLiteral("DELETE FROM PACIENTE"));
    }
    // A patient with the columns the export reads; the rest stays null.
    void paciente(int codigo, const QVariantList& v)
    {
        // The list v must hold 22 values in the order of the columns after CODIGOPAC: the code is
        // put in front as P0 and v fills P1 to P22. A default QVariant stands for null.
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, APELIDO, SEGURADO, ATIVO, SEXO, MATRICULA, "
                               "A_CPF, NASC, NATURALIDADE, MAE, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, UF, TELEFONE, "
                               "CELULAR, EMAIL, CIVIL, COR, ESCOLARIDADE, OBSERVACAO) VALUES (:P0, :P1, :P2, :P3, :P4, "
                               ":P5, :P6, :P7, :P8, :P9, :P10, :P11, :P12, :P13, :P14, :P15, :P16, :P17, :P18, :P19, "
                               ":P20, :P21, :P22)"),
                QVariantList{codigo} + v);
    }
    QByteArray le(const QString& arquivo)
    {
        QFile f(arquivo);
        // A file that cannot be opened reads as an empty array, so a missing export shows up as a
        // failed comparison in the caller.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString exporta()
    {
        return exportaJSON::exporta(sgbd->Fatura, sgbd->TransFatura, pasta.path());
    }
};

TEST_F(ExportaJSONTest, EveryPatientReadsBackWithItsRealValues)
{
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("JSON")));
    const QVariant nulo;
    paciente(901, {QStringLiteral("  ANA \"ANINHA\" C:\\DADOS  "), QStringLiteral("ANA LUIZA"), QStringLiteral("JOSÉ TITULAR"),
                   QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("898001234567890"), QStringLiteral("12345678909"),
                   QDate(1980, 2, 29), QStringLiteral("São Paulo"), QStringLiteral("MARIA"), QStringLiteral("RUA A"),
                   QStringLiteral("10"), QStringLiteral(""), QStringLiteral("CENTRO"), QStringLiteral("SP"),
                   QStringLiteral("7133334444"), QStringLiteral("71999998888"), QStringLiteral("ana@x.org"),
                   QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("SUPERIOR COMPLETO"),
                   QStringLiteral("linha 1\nlinha 2\tfim €")});
    // The codes 9 (CIVIL) and X (COR) are values the export has no text for; they are checked
    // below together with the null columns.
    paciente(902, {QStringLiteral("BETO"), nulo, nulo, QStringLiteral("S"), QStringLiteral("M"), nulo, nulo, nulo, nulo,
                   nulo, nulo, nulo, nulo, nulo, QStringLiteral("SE"), nulo, nulo, nulo, QStringLiteral("9"),
                   QStringLiteral("X"), nulo, nulo});
    paciente(903, {QStringLiteral("CACA"), nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo,
                   QStringLiteral("XX"), nulo, nulo, nulo, nulo, nulo, nulo, nulo});

    const QString arquivo = exporta();
    // The name carries the lowest and the highest exported code, here 901 and 903.
    EXPECT_EQ(s(QFileInfo(arquivo).fileName()), "pacientes_901_ate_903.json");
    const QByteArray bruto = le(arquivo);
    // One line ending in CR LF, in the Windows code page.
    ASSERT_TRUE(bruto.endsWith("]\r\n"));
    // ANA's OBSERVACAO contains a real line feed. Counting one in the whole file proves that it
    // was written as an escape and that only the final CR LF is raw.
    EXPECT_EQ(bruto.count('\n'), 1);
    // In Windows-1252 the letter ã is the single byte E3; UTF-8 would give two bytes and fail
    // here.
    EXPECT_TRUE(bruto.contains("\"naturalidade\":\"S\xe3o Paulo\""));
    // The keys stand in the order the importing system reads them.
    EXPECT_LT(bruto.indexOf("\"nome\""), bruto.indexOf("\"nomeSocial\""));
    EXPECT_LT(bruto.indexOf("\"escolaridade\""), bruto.indexOf("\"fotoDataUri\""));

    QJsonParseError erro;
    // Latin-1 turns each byte into the character of the same number, which agrees with
    // Windows-1252 except in the range 80 to 9F. The euro sign, byte 80, is the only character of
    // that range in the test data, so replacing it is enough; another one, such as a curly quote,
    // would need its own replacement. The text then goes to UTF-8 because QJsonDocument parses
    // nothing else.
    const QString texto = QString::fromLatin1(bruto).replace(QChar(0x80), QChar(0x20AC));
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << s(erro.errorString());
    const QJsonArray lista = doc.array();
    ASSERT_EQ(lista.size(), 3);

    const QJsonObject ana = lista[0].toObject();
    // Outer spaces are trimmed from the name, while inner quotes and backslashes survive. Coded
    // columns come out as words: ATIVO N as false, UF SP as the state name, CIVIL 2 as Casado(a),
    // COR 4 as AMARELA. An empty COMPLEMENTO stays an empty string, and "undefined" is ordinary
    // text, not a JSON null.
    const std::pair<const char*, const char*> esperadoAna[] = {
        {"nome", "ANA \"ANINHA\" C:\\DADOS"}, {"nomeSocial", "ANA LUIZA"}, {"segurado", "JOSÉ TITULAR"},
        {"ativo", "false"}, {"sexo", "Femenino"}, {"cns", "898001234567890"}, {"cpf", "12345678909"},
        {"nasc", "1980-02-29"}, {"naturalidade", "São Paulo"}, {"mae", "MARIA"}, {"endereco", "RUA A"},
        {"numero", "10"}, {"complemento", ""}, {"bairro", "CENTRO"}, {"UF", "São Paulo"},
        {"telefone", "7133334444"}, {"celular", "71999998888"}, {"email", "ana@x.org"},
        {"estadoCivil", "Casado(a)"}, {"cor", "AMARELA"}, {"escolaridade", "SUPERIOR COMPLETO"},
        {"observacao", "linha 1\nlinha 2\tfim €"}, {"etniaId", "undefined"}, {"fotoDataUri", "undefined"},
    };
    // The loop alone could miss things: an absent key also reads as an empty string, just like
    // complemento, and an extra key would go unnoticed. The size closes both gaps.
    EXPECT_EQ(ana.size(), qsizetype(std::size(esperadoAna)));
    for (const auto& [chave, valor] : esperadoAna) {
        SCOPED_TRACE(chave);
        EXPECT_EQ(s(ana.value(QLatin1String(chave)).toString()), valor);
    }

    const QJsonObject beto = lista[1].toObject();
    EXPECT_EQ(s(beto.value("ativo").toString()), "true");
    EXPECT_EQ(s(beto.value("sexo").toString()), "M");
    EXPECT_EQ(s(beto.value("UF").toString()), "Sergipe");
    // Null columns are treated in two ways. These three keys stay, with the text "undefined"; the
    // keys in the list below are left out altogether, as are the codes without a text.
    EXPECT_EQ(s(beto.value("nomeSocial").toString()), "undefined");
    EXPECT_EQ(s(beto.value("mae").toString()), "undefined");
    EXPECT_EQ(s(beto.value("escolaridade").toString()), "undefined");
    for (const char* ausente : {"segurado", "cns", "cpf", "nasc", "naturalidade", "estadoCivil", "cor", "observacao"})
        EXPECT_FALSE(beto.contains(QLatin1String(ausente))) << ausente;

    // Unknown sex or state: no pair rather than a made-up value.
    const QJsonObject caca = lista[2].toObject();
    // ATIVO is null here, and null counts as inactive just as N does.
    EXPECT_EQ(s(caca.value("ativo").toString()), "false");
    EXPECT_FALSE(caca.contains("sexo"));
    EXPECT_FALSE(caca.contains("UF"));
}

TEST_F(ExportaJSONTest, TakesTheFiftyLowestCodesAndRewritesTheSameFile)
{
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("JSON")));
    // Inserts 60 patients, 960 to 1019, in one statement. The fifty lowest are 960 to 1009, which
    // gives the expected file name.
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 960; BEGIN WHILE (I < 1020) DO BEGIN "
                           "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, ATIVO) VALUES (:I, 'P' || :I, 'S'); I = I + 1; END END"));
    const QString arquivo = exporta();
    EXPECT_EQ(s(QFileInfo(arquivo).fileName()), "pacientes_960_ate_1009.json");
    const QByteArray antes = le(arquivo);
    EXPECT_EQ(QJsonDocument::fromJson(antes).array().size(), 50);
    // Same path and same bytes after a second run: the file is replaced, not appended to.
    EXPECT_EQ(exporta(), arquivo);
    EXPECT_EQ(le(arquivo), antes);
}

TEST_F(ExportaJSONTest, NoPatientsGiveAnEmptyArrayAndAMissingFolderWritesNothing)
{
    // This call has to come before mkpath; it shows that the export neither creates the folder nor
    // fails silently.
    EXPECT_THROW(exporta(), std::runtime_error);
    EXPECT_FALSE(QDir(pasta.filePath("JSON")).exists());
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("JSON")));
    const QString arquivo = exporta();
    // Without rows there is no first or last code, so both places in the name stay empty.
    EXPECT_EQ(s(QFileInfo(arquivo).fileName()), "pacientes__ate_.json");
    EXPECT_EQ(le(arquivo), QByteArray("[]\r\n"));
}

}  // namespace
