// The bed map's prints on a ward of three beds: two inpatients, one bed
// free. The list prints as user 1 without touching the beds.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/RelMapaLeitos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"

namespace {

// Seeds ward 931 once per test, renders each print to text and searches that text, so the tests
// check wording rather than layout. SetUp gives two of the beds an admission (CPS1) and a period
// (INTER4) by direct inserts, which leaves the bed rows out of step with the periods on purpose.
// leitoCodigoint then reads a bed row back to show whether a print has altered it.
class RelMapaLeitos : public AtendimentoFixture {
protected:
    const QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        // The base fixture goes first: the inserts below run through what it provides.
        AtendimentoFixture::SetUp();
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (931, 'ALA RML', 'S')");
        // Bed names carry the bed number (9311 becomes RML9311), so a name found in a print
        // identifies exactly one bed. Bed 9313 gets no period below and is the free one.
        for (int l : {9311, 9312, 9313})
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO, CONTAR) "
                    "VALUES (:P0, 931, :P1, 'S', 0, '1', 'S')",
                    {l, QStringLiteral("RML%1").arg(l)});
        const struct {
            int cps, pac, leito, dias;
            const char *nome, *apelido, *tipo, *corona;
        } internados[] = {{9801, 98010, 9311, 1, "MARIA RML", "MARIAZINHA", "5", nullptr},
                          {9802, 98020, 9312, 3, "JOSE RML", nullptr, "7", "C"}};
        for (const auto& i : internados) {
            // A missing nickname is bound as an empty QVariant, so the column holds NULL rather
            // than an empty text.
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, APELIDO, SEXO, NASC, MAE) VALUES (:P0, :P1, :P2, 'F', :P3, 'MAE')",
                    {i.pac, QString::fromLatin1(i.nome), i.apelido ? QVariant(QString::fromLatin1(i.apelido)) : QVariant(),
                     QDate(1980, 1, 1)});
            // Admissions are counted back from today at 08:00: one day for 9801, three for 9802.
            const QDateTime adm(hoje.addDays(-i.dias), QTime(8, 0));
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, A_SITUACAO, TIPOATEND1, CORONAVIRUS) VALUES (:P0, :P1, 1, 3, 1, :P2, :P2, :P2, 1, 1, '0', :P3, :P4)",
                    {i.cps, i.pac, adm, QString::fromLatin1(i.tipo),
                     i.corona ? QVariant(QString::fromLatin1(i.corona)) : QVariant()});
            // The period's CODIGOINT is the admission's CODIGOCPS, which ties bed to patient. No
            // exit is given, and LEITOS is not updated here, so bed 9312 keeps CODIGOINT 0
            // although 9802 lies in it.
            executa("INSERT INTO INTER4 (CODIGOINT, LEITO, A_ALA, DATA, HORA) VALUES (:P0, :P1, 931, :P2, :P3)",
                    {i.cps, i.leito, adm.date(), adm.time()});
        }
        // The bed of the first is marked as another admission's: a print leaves it so.
        executa("UPDATE LEITOS SET CODIGOINT = 4242 WHERE LEITO = 9311");
    }

    QString leitoCodigoint(int leito)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = :l"));
        q.setParam(QStringLiteral("l"), leito);
        q.open();
        return q.fieldByName(QStringLiteral("CODIGOINT"))->value().toString();
    }
};

TEST_F(RelMapaLeitos, ListaComoUsuario1NaoMexeNosLeitos)
{
    logaUsuario(1);
    mapaleitos::OpcoesLista o;
    o.porAla = true;
    o.exibirProfissional = true;
    const report::TextCapture t = report::captureText(mapaleitos::TListaPacDepInt::Documento(o));
    EXPECT_TRUE(t.contains(QStringLiteral("MARIA RML")));
    EXPECT_TRUE(t.contains(QStringLiteral("JOSE RML")));
    EXPECT_TRUE(t.contains(QStringLiteral("Médico")));
    // Only the professional was asked for in the options, so the insurance heading must be absent.
    EXPECT_FALSE(t.contains(QStringLiteral("Convênio")));
    // Grouped by ward: the bed name alone.
    EXPECT_TRUE(t.contains(QStringLiteral("RML9311")));
    EXPECT_EQ(leitoCodigoint(9311), QStringLiteral("4242"));
    // Had the print brought the bed rows in line with the periods, this would read 9802, and the
    // bed above 9801.
    EXPECT_EQ(leitoCodigoint(9312), QStringLiteral("0"));
}

TEST_F(RelMapaLeitos, LeitosVagosSoOsLivres)
{
    const report::TextCapture t = report::captureText(mapaleitos::TMapaDesocupacao::Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("RML9313")));
    EXPECT_FALSE(t.contains(QStringLiteral("RML9311")));
    // This bed's row still says CODIGOINT 0, so a list built on that column alone would wrongly
    // offer it as free.
    EXPECT_FALSE(t.contains(QStringLiteral("RML9312")));
}

TEST_F(RelMapaLeitos, FichaDeBeiraLeito)
{
    const report::TextCapture t = report::captureText(mapaleitos::TEtiquetaLeito::Documento(9801));
    // The nickname takes the place of the name MARIA RML.
    EXPECT_TRUE(t.contains(QStringLiteral("Paciente: MARIAZINHA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Setor: RML9311")));
    EXPECT_TRUE(t.contains(QStringLiteral("RISCO DE EXTUBAÇÃO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Tipo: 5-Psiquiatria")));
    // Set only after the first print: the same admission, of type 5, must now read NeoNatal
    // instead of Psiquiatria and lose the extubation warning.
    parametro(QStringLiteral("PEDIATRIAPARANEONATAL"), QStringLiteral("S"));
    parametro(QStringLiteral("CustomerBedSheetWithoutExtubationRisk"), QStringLiteral("S"));
    const report::TextCapture t2 = report::captureText(mapaleitos::TEtiquetaLeito::Documento(9801));
    EXPECT_TRUE(t2.contains(QStringLiteral("Tipo: 5-NeoNatal")));
    EXPECT_FALSE(t2.contains(QStringLiteral("RISCO DE EXTUBAÇÃO")));
    // An unknown admission yields a document without pages, not an error.
    EXPECT_TRUE(mapaleitos::TEtiquetaLeito::Documento(987654).pages.empty());

    // Type 9 reads the same with the flag on or off, and a code outside the known ones, such as 4,
    // gives an empty text.
    const struct {
        const char* tipo;
        bool neo;
        const char* texto;
    } casos[] = {{"0", false, "0-Nenhum"}, {"6", false, "6-Clinico"}, {"7", true, "7-Cirurgico"},
                 {"8", false, "8-Obstetrico"}, {"9", true, "9-Pediátrico"}, {"9", false, "9-Pediátrico"}, {"4", false, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(mapaleitos::tipoInternacao(QString::fromLatin1(c.tipo), c.neo), QString::fromUtf8(c.texto)) << c.tipo;
}

}  // namespace
