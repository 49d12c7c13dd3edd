// The classic and the state AIH request layouts over attendance 1 of the
// fixture: heading, requester, diagnosis, town code, authoriser and stamp.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <cmath>
#include <string>

#include "clinical_documents/FichasProntuarioMed.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// A SUS admission of patient 1 from São Félix (BA) in bed 903, requested
// by its responsible professional 1; professionals 2 to 4 differ by the
// document they print; an executing establishment by CNES; the image bank.
class LaudoAIH : public AtendimentoFixture {
protected:
    QString outrosBancos() const override { return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + u'\n'; }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("LaudoAIH"), [this] {
            executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CNES = '1111111', UF = 'BA', NOMEDIRETOR = 'DR. DIRETOR', "
                    "RCPDIRETOR = '999', CPFDIRETOR = '11122233344', CNPJ = '12345678000100', ENDERECO = 'AV SETE', NUMERO = '100', "
                    "BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', TELEFONE = '7133334444' WHERE CODIGO = 1");
            executa("INSERT INTO SOLICITANTE (INDICE, CNPJ, NOME, CNES) VALUES (9771, '12345678000199', 'HOSPITAL EXECUTANTE', '7777001')");
            executa("UPDATE MEDICOS SET A_CREMEB = '1000', SUS = '700000000000009', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, A_CREMEB, SUS, UFCREMEB, AIHCNSCPF) VALUES "
                    "(2, 'DRA. SOLICITANTE', 'S', '98777700100', '2000', '700000000000017', 'GO', 'F')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, SUS, AIHCNSCPF) VALUES (3, 'DR. SEM CPF', 'S', '700000000000025', 'F')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, AIHCNSCPF) VALUES (4, 'DR. SEM CNS', 'S', '55566677788', 'C')");
            executa("INSERT INTO CID (CID10, DESCR) VALUES ('K35', 'APENDICITE AGUDA')");
            executa("INSERT INTO CID (CID10, DESCR, DESCRICAO) VALUES ('K359', 'APENDICITE SEM PERITONITE', 'APENDICITE AGUDA SEM PERITONITE GENERALIZADA')");
            executa("INSERT INTO CADUF (UFCOD, UFSIGLA, UFNOME) VALUES ('29', 'BA', 'BAHIA')");
            executa("INSERT INTO CADMUN (MUNCOD, UFCOD, MUNNOMEX, MUNCODDV) VALUES ('292980', '29', 'SAO FELIX', '2929800')");
            executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (90, 'ALA A - CLINICA', 'S')");
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME) VALUES (903, 90, 'LEITO 903')");
            executa("UPDATE PACIENTE SET CIDADE = 'São Félix ', UF = 'BA', NATURALIDADE = 'CACHOEIRA', APELIDO = 'MARIINHA', MAE = 'JOANA', "
                    "TELEFONE = '7530001111', CELULAR = '75988887777', SEGURADO = 'JOSE', CARTAO = '898000000000001', "
                    "MATRICULA = '898000000000002', COR = 'P', CEP = '44360000', NUMERO = '12', COMPLEMENTO = 'CASA 2', "
                    "A_CPF = '33344455566', PREVIDENCIA = 'EMPREGADO', NASC = '1990-05-04' WHERE CODIGOPAC = 1");
            executa("UPDATE CPS1 SET CODIGOPLA = 3, A_CID = 'K35', CID1 = 'R10', CID2 = 'R11', MATRICULA = '700000000000123', ORIGEM = '2', "
                    "TIPOATEND1 = '7', RESPONSAVEL = 'PEDRO', AIH20 = 'Dor em fossa iliaca', AIH21 = 'Defesa abdominal', AIH22 = 'Leucocitose', "
                    "SOLDATA = '2026-03-09', CNESEXECUTANTE = '7777001', A_LEITO = 903 WHERE CODIGOCPS = 1");
            executa("INSERT INTO CPS5 (CODIGOCPS, CID10) VALUES (1, 'W19')");
        });
        empresa();
        abreAtendimento(1);
    }
    void empresa()
    {
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    // The patient's row changed: the next print reads it again.
    void paciente(const char* sql)
    {
        executa(QLatin1String(sql));
        DadosPacientes()->Paciente->close();
    }
    void atendimento(const char* sql)
    {
        executa(QLatin1String(sql));
        abreAtendimento(1);
    }
    static QByteArray jpeg()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        return bytes;
    }
    void carimbo()
    {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (1, 'empresa', 'CARIMBO', :IMAGEM)"));
        q.setParam(QStringLiteral("IMAGEM"), jpeg());
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    static report::TextCapture imprime(TFichaLaudoAIH& f) { return report::captureText(f.Documento()); }
    static std::string texto(const report::TextCapture& t) { return s(t.toString()); }
};

// The classic request of the main print, box by box, as its opener fills it.
TEST_F(LaudoAIH, TheClassicRequestBoxByBox)
{
    carimbo();
    TFicha_InterSUS f;
    f.admissao = QStringLiteral("C");
    f.x_Medico = QStringLiteral("1");
    f.xcid = QStringLiteral("K35");
    f.QRMemo1 = QStringLiteral("Queixa da nota");
    f.w_Memo1 = QStringLiteral("DUM:01/01/2026");
    f.w_GestacaoAltoRisco = QStringLiteral("1-Gestação de Alto Risco");
    f.Procedimento = QStringLiteral("APENDICECTOMIA");
    f.w_CodAMB10 = QStringLiteral("0407010012");
    const report::TextCapture t = imprime(f);
    EXPECT_EQ(t.pageCount, 1);
    for (const char* x : {"SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", "E   S   A   B", "S", " SUS ",
                          "LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO DE INTERNAÇÃO HOSPITALAR", "Data da Emissão:", "Hora da Emissão:", "08:00",
                          "HOSPITAL CENTRAL", "1111111", "HOSPITAL EXECUTANTE", "7777001",
                          // the patient; the attendance's registration first
                          "MARIA", "MARIINHA", "700000000000123", "04/05/1990", "Feminino", "PARDO", "JOANA", "PEDRO", "(75) 3000-1111", "CACHOEIRA",
                          "Brasileiro", "RUA A", "12", "São Félix", "2929800", "44360000", "CASA 2",
                          "[  ] CPF        [X] RG        [  ] R. CIVIL        [  ]PIS/PASEP        [  ] IGNORADO", "123",
                          "DR. DIRETOR", "999", "11122233344", "[imagem]",
                          // the memos of the opener with the request's texts
                          "Queixa da nota", "Dor em fossa iliaca", "Defesa abdominal", "DUM:01/01/2026", "Leucocitose",
                          "APENDICITE AGUDA", "K35", "R10", "W19", "1-Gestação de Alto Risco",
                          "Cirurgico", "U/E", "Eletivo", "01 - Cirurgia Geral", "ALA A - CLINICA", "LEITO 903",
                          "DR. TESTE", "700000000000009", "09/03/2026", "EMPREGADO", "[  ] CNS   [  ] CPF", "Ficha_InterSUS",
                          "Atenção: Todos os campos são de preenchimento obrigatório"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << texto(t);
    // Issue, desired admission and authorisation: the attendance's day, three times.
    EXPECT_EQ(t.find(QStringLiteral("10/03/2026")).size(), 3u) << texto(t);
    // The procedure only when asked.
    EXPECT_FALSE(t.contains(QStringLiteral("APENDICECTOMIA")));
    EXPECT_FALSE(t.contains(QStringLiteral("898000000000001")));
    // An urgent admission: the mark stands in the box of "U/E".
    const auto marca = [](const report::TextCapture& c, const char* caixa) {
        const report::CapturedItem* x = c.first(QStringLiteral("X"));
        const report::CapturedItem* r = c.first(QLatin1String(caixa));
        return x && r && r->x - x->x > 0 && r->x - x->x < 5 && std::abs(r->y - x->y) < 1;
    };
    EXPECT_TRUE(marca(t, "U/E")) << texto(t);
    atendimento("UPDATE CPS1 SET ORIGEM = '1' WHERE CODIGOCPS = 1");
    f.MostraCampo = true;
    f.MostraDatas = false;
    const report::TextCapture eletiva = imprime(f);
    EXPECT_TRUE(marca(eletiva, "Eletivo")) << texto(eletiva);
    EXPECT_TRUE(eletiva.contains(QStringLiteral("APENDICECTOMIA")));
    EXPECT_TRUE(eletiva.contains(QStringLiteral("0407010012")));
    // Without the dates: no issue day and hour, no desired admission day; the authorisation's stays.
    EXPECT_EQ(eletiva.find(QStringLiteral("10/03/2026")).size(), 1u) << texto(eletiva);
    EXPECT_FALSE(eletiva.contains(QStringLiteral("08:00")));
}

// The heading by the company's state and the municipal secretariat; the
// emblem letters for Bahia alone.
TEST_F(LaudoAIH, TheClassicHeadingByStateAndSecretariat)
{
    const struct {
        const char* uf;
        const char* municipal;
        const char* linha;
        bool letras;
    } casos[] = {
        {"BA", "", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", true},
        {"BA", "S", "SECRETARIA MUNICIPAL DE SAÚDE", false},
        {"PE", "", "SECRETARIA DA SAÚDE DO ESTADO DE PERNAMBUCO", false},
        {"GO", "", "SECRETARIA DA SAÚDE DO ESTADO DE GOIAS", false},
        {"RJ", "", "SECRETARIA DA SAÚDE DO ESTADO DO RIO DE JANEIRO", false},
        {"MG", "", "SECRETARIA DA SAÚDE DO ESTADO DE MINAS GERAIS", false},
        {"CE", "", "SECRETARIA DA SAÚDE DO ESTADO DO CEARA", false},
        // Outside the list, also with the municipal switch: the layout's own line.
        {"SP", "", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", false},
        {"SP", "S", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", false},
        {"CE", "S", "SECRETARIA DA SAÚDE DO ESTADO DO CEARA", false},
    };
    TFicha_InterSUS f;
    for (const auto& c : casos) {
        executa("UPDATE EMPRESAS SET UF = :P0 WHERE CODIGO = 1", {QLatin1String(c.uf)});
        empresa();
        parametro(QStringLiteral("SecretariaMunicipalAIH"), QLatin1String(c.municipal));
        const report::TextCapture t = imprime(f);
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.linha))) << c.uf << c.municipal << "\n" << texto(t);
        EXPECT_EQ(s(f.w_Secretaria), c.linha) << c.uf << c.municipal;
        EXPECT_EQ(t.contains(QStringLiteral("E   S   A   B")), c.letras) << c.uf << c.municipal;
        EXPECT_TRUE(t.contains(QStringLiteral(" SUS "))) << c.uf;
    }
}

// LaudoAIHLogoEmpresa: the company's logo instead of the emblem, its
// letters and " SUS ".
TEST_F(LaudoAIH, TheCompanysLogoTakesTheEmblemsPlace)
{
    executa("UPDATE EMPRESAS SET LOGO = :P0 WHERE CODIGO = 1", {jpeg()});
    empresa();
    TFicha_InterSUS f;
    report::TextCapture t = imprime(f);
    EXPECT_TRUE(t.contains(QStringLiteral(" SUS ")));
    EXPECT_TRUE(t.contains(QStringLiteral("E   S   A   B")));
    EXPECT_EQ(t.find(QStringLiteral("[imagem]")).size(), 0u) << texto(t);
    parametro(QStringLiteral("LaudoAIHLogoEmpresa"), QStringLiteral("S"));
    t = imprime(f);
    EXPECT_FALSE(t.contains(QStringLiteral(" SUS ")));
    EXPECT_FALSE(t.contains(QStringLiteral("E   S   A   B")));
    EXPECT_EQ(t.find(QStringLiteral("[imagem]")).size(), 1u) << texto(t);
    // The heading line stays.
    EXPECT_TRUE(t.contains(QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA")));
}

// Who the request names, and which of his documents it prints.
TEST_F(LaudoAIH, TheRequestingProfessionalAndHisDocument)
{
    const struct {
        const char* medico;      // x_Medico
        const char* admissao;
        const char* solCremeb;   // CPS1.SOLCREMEB, UFCREMEBSOL, the company's UF
        const char* ufSol;
        const char* ufEmpresa;
        const char* nome;
        const char* documento;
        bool cns;
    } casos[] = {
        {"2", "", "", "", "BA", "DRA. SOLICITANTE", "98777700100", false},    // CPF first
        {"3", "", "", "", "BA", "DR. SEM CPF", "700000000000025", true},       // CPF first, none: CNS
        {"4", "", "", "", "BA", "DR. SEM CNS", "55566677788", false},          // CNS first, none: CPF
        {"", "C", "2000", "GO", "BA", "DR. TESTE", "700000000000009", true},   // a classic print: the responsible one
        {"", "", "2000", "GO", "BA", "DRA. SOLICITANTE", "98777700100", false}, // by council number and state
        {"", "", "2000", "BA", "BA", "DR. TESTE", "700000000000009", true},    // no such council in BA: the responsible one of BA
        {"", "", "2000", "SP", "BA", "", "", false},                           // nobody of SP
        {"", "", "", "", "BA", "DR. TESTE", "700000000000009", true},          // the responsible one of the company's state
        {"", "", "", "", "GO", "", "", false},
    };
    TFicha_InterSUSpe f;
    for (const auto& c : casos) {
        executa("UPDATE CPS1 SET SOLCREMEB = :P0, UFCREMEBSOL = :P1 WHERE CODIGOCPS = 1",
                {*c.solCremeb ? QVariant(QLatin1String(c.solCremeb)) : QVariant(), *c.ufSol ? QVariant(QLatin1String(c.ufSol)) : QVariant()});
        executa("UPDATE EMPRESAS SET UF = :P0 WHERE CODIGO = 1", {QLatin1String(c.ufEmpresa)});
        empresa();
        abreAtendimento(1);
        f.x_Medico = QLatin1String(c.medico);
        f.admissao = QLatin1String(c.admissao);
        const report::TextCapture t = imprime(f);
        const std::string k = std::string(c.medico) + "/" + c.admissao + "/" + c.solCremeb + "/" + c.ufSol + "/" + c.ufEmpresa;
        EXPECT_EQ(s(f.w_Nome), c.nome) << k;
        EXPECT_EQ(s(f.w_CNES1), c.documento) << k;
        EXPECT_EQ(s(f.w_Cremeb1), "") << k;
        if (*c.nome) {
            EXPECT_TRUE(t.contains(QLatin1String(c.nome))) << k;
            EXPECT_TRUE(t.contains(QLatin1String(c.documento))) << k;
            EXPECT_TRUE(t.contains(c.cns ? QStringLiteral("[X] CNS   [  ] CPF") : QStringLiteral("[  ] CNS   [X] CPF"))) << k << "\n" << texto(t);
        }
    }
    EXPECT_EQ(fichasmed::LaudoAIHDocumento(QStringLiteral("F"), QStringLiteral(" "), QStringLiteral(" ")).numero, QString());
}

// The initial diagnosis: the CID the opener names, the attendance's for an
// empty one unless the admission note opened the request, the attendance's
// from the admission note; the long description first.
TEST_F(LaudoAIH, TheInitialDiagnosis)
{
    atendimento("UPDATE CPS1 SET A_CID = 'K359' WHERE CODIGOCPS = 1");
    const struct {
        const char* admissao;
        const char* veiodeonde;
        const char* xcid;
        const char* descricao;
    } casos[] = {
        {"C", "", "K35", "APENDICITE AGUDA"},
        {"C", "", "k359", "APENDICITE AGUDA SEM PERITONITE GENERALIZADA"},
        {"C", "", "", "APENDICITE AGUDA SEM PERITONITE GENERALIZADA"},
        {"C", "A", "", ""},
        {"S", "A", "K35", "APENDICITE AGUDA SEM PERITONITE GENERALIZADA"},
        {"", "", "Z99", ""},
    };
    for (int modelo = 0; modelo < 2; ++modelo) {
        TFicha_InterSUS classico;
        TFicha_InterSUSpe estadual;
        TFichaLaudoAIH& f = modelo == 0 ? static_cast<TFichaLaudoAIH&>(classico) : estadual;
        for (const auto& c : casos) {
            f.admissao = QLatin1String(c.admissao);
            f.veiodeonde = QLatin1String(c.veiodeonde);
            f.xcid = QLatin1String(c.xcid);
            const report::TextCapture t = imprime(f);
            EXPECT_EQ(s(f.CID1), c.descricao) << modelo << c.admissao << c.veiodeonde << c.xcid;
            if (*c.descricao) EXPECT_TRUE(t.contains(QLatin1String(c.descricao))) << modelo << c.xcid;
        }
        // An empty CID stays empty on the instance: the next attendance's own is read.
        f.admissao = QStringLiteral("C");
        f.veiodeonde.clear();
        f.xcid.clear();
        f.Documento();
        EXPECT_EQ(s(f.xcid), "");
    }
}

// The town's IBGE code: with its check digit on the classic layout, without
// on the state one; found without accents and blanks, in the patient's state only.
TEST_F(LaudoAIH, TheTownCodeOfBothLayouts)
{
    TFicha_InterSUS classico;
    TFicha_InterSUSpe estadual;
    EXPECT_TRUE(imprime(classico).contains(QStringLiteral("2929800")));
    EXPECT_EQ(s(classico.w_IBGE), "2929800");
    EXPECT_TRUE(imprime(estadual).contains(QStringLiteral("292980")));
    EXPECT_EQ(s(estadual.w_IBGE), "292980");
    paciente("UPDATE PACIENTE SET UF = 'SE' WHERE CODIGOPAC = 1");
    imprime(classico);
    imprime(estadual);
    EXPECT_EQ(s(classico.w_IBGE), "");
    EXPECT_EQ(s(estadual.w_IBGE), "");
    paciente("UPDATE PACIENTE SET UF = 'BA', CIDADE = NULL WHERE CODIGOPAC = 1");
    imprime(estadual);
    EXPECT_EQ(s(estadual.w_IBGE), "");
}

// The installation's authoriser by his CPF: the document box and the
// number on both layouts, his name and the issuing body on the state one.
TEST_F(LaudoAIH, TheAuthoriserAndTheIssuingBody)
{
    parametro(QStringLiteral("ORGAOEMISSORSUS"), QStringLiteral("M292740"));
    TFicha_InterSUS classico;
    TFicha_InterSUSpe estadual;
    estadual.x_Medico = QStringLiteral("1");
    report::TextCapture t = imprime(estadual);
    EXPECT_TRUE(t.contains(QStringLiteral("[  ] CNS   [  ] CPF")));
    EXPECT_EQ(s(estadual.w_CPFAutorizador), "");
    EXPECT_TRUE(t.contains(QStringLiteral("M292740")));
    parametro(QStringLiteral("ProfissionalAutorizador"), QStringLiteral("98777700100"));
    t = imprime(estadual);
    for (const char* x : {"[  ] CNS  [ X ] CPF", "987.777.001-00", "DRA. SOLICITANTE", "M292740"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << texto(t);
    EXPECT_EQ(s(estadual.w_Autorizador), "DRA. SOLICITANTE");
    classico.x_Medico = QStringLiteral("1");
    t = imprime(classico);
    EXPECT_TRUE(t.contains(QStringLiteral("[  ] CNS  [ X ] CPF")));
    EXPECT_TRUE(t.contains(QStringLiteral("987.777.001-00")));
    // The classic layout leaves the authoriser's name and body blank.
    EXPECT_FALSE(t.contains(QStringLiteral("DRA. SOLICITANTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("M292740")));
    EXPECT_EQ(s(fichasmed::LaudoAIHMascaraCPF(QStringLiteral("987.777.001-00"))), "987.777.001-00");
}

// The stamp of the image bank in the director's box; none, the box stays empty.
TEST_F(LaudoAIH, TheStampOfTheImageBank)
{
    TFicha_InterSUSpe estadual;
    TFicha_InterSUS classico;
    EXPECT_FALSE(imprime(estadual).contains(QStringLiteral("[imagem]")));
    EXPECT_FALSE(imprime(classico).contains(QStringLiteral("[imagem]")));
    carimbo();
    for (TFichaLaudoAIH* f : {static_cast<TFichaLaudoAIH*>(&estadual), static_cast<TFichaLaudoAIH*>(&classico)}) {
        const report::TextCapture t = imprime(*f);
        const report::CapturedItem* img = t.first(QStringLiteral("[imagem]"));
        const report::CapturedItem* caixa = t.first(QStringLiteral("Ass. Carimbo do Diretor Clínico"));
        ASSERT_NE(img, nullptr);
        ASSERT_NE(caixa, nullptr);
        EXPECT_NEAR(img->x, caixa->x, 2);
        EXPECT_GT(img->y, caixa->y);
        EXPECT_LT(img->y - caixa->y, 12);
    }
}

// The state request, box by box: the company's block, the executing unit
// by CNES whatever the type, the patient's card, the holder, the address
// without its blank parts, the race of an empty code.
TEST_F(LaudoAIH, TheStateRequestBoxByBox)
{
    atendimento("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    paciente("UPDATE PACIENTE SET COR = NULL, BAIRRO = NULL WHERE CODIGOPAC = 1");
    TFicha_InterSUSpe f;
    f.x_Medico = QStringLiteral("1");
    f.w_GestacaoAltoRisco = QStringLiteral("2-Gestação de Risco Habitual");
    report::TextCapture t = imprime(f);
    EXPECT_EQ(t.pageCount, 1);
    for (const char* x : {"HOSPITAL CENTRAL", "CNPJ: 12345678000100", "AV SETE, 100, CENTRO - SALVADOR/BA  Tel - (71) 3333-4444",
                          "DATA: 10/03/2026 às 08:00", "Ministério da Saúde", "LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO", "INTERNAÇÃO HOSPITALAR",
                          "HOSPITAL EXECUTANTE", "7777001", "MARIA", "898000000000001", "04/05/1990", "Feminino", "Sem Definição", "(75) 3000-1111",
                          "JOANA", "JOSE", "(75) 98888-7777", "RUA A, 12", "123", "33344455566", "São Félix", "292980", "44360000", "CACHOEIRA",
                          "DR. DIRETOR", "Dor em fossa iliaca", "Defesa abdominal", "Leucocitose", "APENDICITE AGUDA", "K35", "R10",
                          "2-Gestação de Risco Habitual", "Carater da Int.", "02", "DR. TESTE", "700000000000009", "09/03/2026",
                          "EMPREGADO", "Ficha_InterSUSpe"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << texto(t);
    // The attendance's registration is the classic layout's, not this one's.
    EXPECT_FALSE(t.contains(QStringLiteral("700000000000123")));
    f.MostraDatas = false;
    t = imprime(f);
    EXPECT_TRUE(t.contains(QStringLiteral("DATA:")));
    EXPECT_FALSE(t.contains(QStringLiteral("08:00")));
}

// With conditions the conditions text is tall only when no results follow it.
TEST_F(LaudoAIH, TheStateConditionsAreaGrowsWithoutResults)
{
    TFicha_InterSUSpe f;
    const auto altura = [&] {
        const report::TextCapture t = imprime(f);
        const report::CapturedItem* c = t.first(QStringLiteral("Condições que Justifiquem a Internação"));
        const report::CapturedItem* r = t.first(QStringLiteral("Principais Resultados de Provas Diagnósticas"));
        return c && r ? r->y - c->y : -1.0;
    };
    // 47 and 130 units of the layout, a unit 0.2646 mm.
    EXPECT_NEAR(altura(), 47 * 0.2646, 0.05);
    atendimento("UPDATE CPS1 SET AIH22 = NULL WHERE CODIGOCPS = 1");
    EXPECT_NEAR(altura(), 130 * 0.2646, 0.05);
}

}  // namespace
