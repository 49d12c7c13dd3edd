/*
 * Drives the substance and germ lookup dialogs, and the paired filter queries, with real key
 * presses and clicks on newly seeded databases. The fixture fills both databases, abre shows a
 * dialog without blocking, digita types and waits for buscaFeita, and nomes reads what the search
 * left in Query1. Typing does not search at once but goes through Timer1, so the rows may be
 * checked once the signal has come. The helpers and the dialog share the cursor of Query1, which
 * nomes puts back on the first row.
 */
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "lookups/Consulta_Germes.h"
#include "lookups/Consulta_Substancia.h"
#include "lookups/TabFiltro.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// The main database with germs and filter catalogues, and a stock database
// with substances (some sorting before "A").
class ConsultaNomeTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // The stock database must be attached before the query below can insert through
        // sgbd->Almoxa.
        abrePrograma(QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")));
        criaDados();
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        // No code is given, so the table numbers the rows in this order, and AMOXICILINA, the
        // second, gets the code 2 checked later. DIPIRONA goes in before DICLOFENACO so that a
        // sorted list differs from insertion order.
        for (const char* nome : {"5-FLUORURACILA", "AMOXICILINA", "CEFALEXINA", "DIPIRONA", "DICLOFENACO", "PARACETAMOL"}) {
            q.setSql(QStringLiteral("INSERT INTO SUBSTANCIAS (SUB_DESC) VALUES (:N)"));
            q.setParam(QStringLiteral("N"), QString::fromLatin1(nome));
            q.execSQL();
        }
        sgbd->TransAlmoxa->commitRetaining();
        for (const char* nome : {"ACINETOBACTER BAUMANNII", "ESCHERICHIA COLI", "KLEBSIELLA PNEUMONIAE",
                                 "PSEUDOMONAS AERUGINOSA", "STAPHYLOCOCCUS AUREUS"})
            executa(QStringLiteral("INSERT INTO LAUDOBACTERIA (BACTERIA) VALUES (:P0)"), {QString::fromLatin1(nome)});
    }

    // Shows the dialog as a caller does, without blocking.
    void abre(TConsultaNome& d)
    {
        d.Timer1->setInterval(1);
        d.show();
        QApplication::processEvents();
    }
    // Clears the edit before the spy exists, so a signal sent by the clearing itself is not
    // counted. The wait runs the event loop, which the timer needs in order to fire; false means
    // no search ended within three seconds.
    bool digita(TConsultaNome& d, const QString& texto)
    {
        d.w_Busca->clear();
        QSignalSpy busca(&d, &TConsultaNome::buscaFeita);
        QTest::keyClicks(d.w_Busca, texto);
        return busca.wait(3000);
    }
    // Walks the dialog's own query, so its current row moves too. It ends on the first row, from
    // which a later Down or Ok starts.
    QStringList nomes(TConsultaNome& d, const char* campo)
    {
        QStringList r;
        db::Query* q = d.Query1;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QString::fromLatin1(campo))->asString();
        q->first();
        return r;
    }
};

TEST_F(ConsultaNomeTest, SubstancesListFromAAndSearchTheTypedRangeBound)
{
    TConsulta_Substancia d;
    abre(d);
    EXPECT_EQ(s(d.windowTitle()), "Selecione uma Substância");
    // Names sorting before "A" wait for a search.
    EXPECT_EQ(s(nomes(d, "SUB_DESC").join(',')), "AMOXICILINA,CEFALEXINA,DICLOFENACO,DIPIRONA,PARACETAMOL");
    ASSERT_TRUE(digita(d, QStringLiteral("dip")));
    // The text is a lower bound, not a prefix: DICLOFENACO sorts before DIP and drops out, while
    // PARACETAMOL sorts after it and stays.
    EXPECT_EQ(s(nomes(d, "SUB_DESC").join(',')), "DIPIRONA,PARACETAMOL");
    // A quote is only a character of the text.
    ASSERT_TRUE(digita(d, QStringLiteral("C' OR '1'='1")));
    // E sorts after the apostrophe, so CEFALEXINA is still above the bound. Were the quote to end
    // the literal, the condition would hold for each row and AMOXICILINA would be listed.
    EXPECT_EQ(s(nomes(d, "SUB_DESC").join(',')), "CEFALEXINA,DICLOFENACO,DIPIRONA,PARACETAMOL");
    ASSERT_TRUE(digita(d, QStringLiteral("1")));
    EXPECT_EQ(s(nomes(d, "SUB_DESC").first()), "5-FLUORURACILA");

    // Down walks the list and brings the name into the edit.
    QTest::keyClick(d.w_Busca, Qt::Key_Down);
    // The call to nomes above left the cursor on 5-FLUORURACILA, so one step down lands on the
    // second name.
    EXPECT_EQ(s(d.w_Busca->text()), "AMOXICILINA");
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.SUB_CODIX(), 2);
    EXPECT_FALSE(d.Timer1->isActive());

    // The next opening starts again from "A"; a preset text is searched.
    d.Texto = QStringLiteral("PARA");
    QSignalSpy busca(&d, &TConsultaNome::buscaFeita);
    abre(d);
    // Read before the event loop runs the pending search; only after the wait below does the list
    // start at PARA.
    EXPECT_EQ(s(nomes(d, "SUB_DESC").first()), "AMOXICILINA");
    ASSERT_TRUE(busca.wait(3000));
    EXPECT_EQ(s(nomes(d, "SUB_DESC").join(',')), "PARACETAMOL");
    // The preset text is used up by its search, so another opening would not repeat it.
    EXPECT_TRUE(d.Texto.isEmpty());
}

TEST_F(ConsultaNomeTest, GermsKeepTheLastSearchAndOrderByAClickedTitle)
{
    TConsulta_Germes d;
    abre(d);
    EXPECT_EQ(nomes(d, "BACTERIA").size(), 5);
    ASSERT_TRUE(digita(d, QStringLiteral("p")));
    EXPECT_EQ(s(nomes(d, "BACTERIA").join(',')), "PSEUDOMONAS AERUGINOSA,STAPHYLOCOCCUS AUREUS");
    QTest::keyClick(d.w_Busca, Qt::Key_Escape);
    EXPECT_NE(d.result(), 1);

    // Opened again with an empty edit, the list stands where the search left it.
    abre(d);
    EXPECT_TRUE(d.w_Busca->text().isEmpty());
    EXPECT_EQ(s(nomes(d, "BACTERIA").join(',')), "PSEUDOMONAS AERUGINOSA,STAPHYLOCOCCUS AUREUS");
    // A title click orders by that column and keeps the condition.
    QHeaderView* titulos = d.DBGrid1->horizontalHeader();
    // Five pixels past the left edge of section 1 puts the click inside that title and not on the
    // border between two.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(1) + 5, titulos->height() / 2));
    EXPECT_EQ(s(d.Query1->sql().at(3)), "ORDER BY INDICE");
    EXPECT_EQ(nomes(d, "BACTERIA").size(), 2);
    const QPoint ponto = d.DBGrid1->visualRect(d.DBGrid1->model()->index(0, 0)).center();
    QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, ponto);
    QApplication::processEvents();
    EXPECT_EQ(d.result(), 1);
    // Ordered by INDICE, the first of the two rows kept is PSEUDOMONAS AERUGINOSA, the fourth germ
    // inserted by SetUp.
    EXPECT_EQ(d.INDICE(), 4);
}

TEST_F(ConsultaNomeTest, FilterPairsOpenBothEndsAndSubgroupsFollowTheGroup)
{
    // Group 03 goes in before 02, so finding DIAGNOSTICO first later on proves the order comes
    // from the query.
    executa(QStringLiteral("INSERT INTO GRUPOSUS (CODIGO, DESCRICAO) VALUES ('03', 'PROCEDIMENTOS CLINICOS')"));
    executa(QStringLiteral("INSERT INTO GRUPOSUS (CODIGO, DESCRICAO) VALUES ('02', 'DIAGNOSTICO')"));
    executa(QStringLiteral("INSERT INTO SUBGRUPOSUS (COD_GRUPO, CODIGO, DESCRICAO) VALUES ('03', '01', 'CONSULTAS')"));
    executa(QStringLiteral("INSERT INTO SUBGRUPOSUS (COD_GRUPO, CODIGO, DESCRICAO) VALUES ('02', '02', 'LABORATORIO')"));
    executa(QStringLiteral("INSERT INTO SUBGRUPOSUS (COD_GRUPO, CODIGO, DESCRICAO) VALUES ('02', '04', 'ENDOSCOPIA')"));
    for (int m = 901; m <= 920; ++m)
        executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (:P0, :P1)"), {m, QStringLiteral("PROF %1").arg(m)});
    TTabFiltro f;
    f.AbreTabelaMedicos();
    const int menor = valor(QStringLiteral("SELECT MIN(A_MEDICOS) FROM MEDICOS")).toInt();
    const int maior = valor(QStringLiteral("SELECT MAX(A_MEDICOS) FROM MEDICOS")).toInt();
    // With a single professional both ends would be the same row, and the two checks below would
    // prove nothing.
    ASSERT_LT(menor, maior);
    EXPECT_EQ(f.Medico1->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), menor);
    EXPECT_EQ(f.Medico2->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), maior);
    EXPECT_EQ(f.xMedico1->dataSet(), f.Medico1);
    EXPECT_FALSE(f.xMedico1->autoEdit);

    // Opening a query makes the server prepare its text, so a wrong table or column name fails
    // here under the query's own name.
    for (db::Query* q : {f.Convenio1, f.Convenio2, f.UnidadeNeg1, f.UnidadeNeg2, f.Depto1, f.Depto2, f.Ala1, f.Ala2,
                         f.Especialidade1, f.Especialidade2, f.Usuarios1, f.Usuarios2}) {
        SCOPED_TRACE(s(q->objectName()));
        q->open();
        EXPECT_TRUE(q->active());
    }
    f.Especialidade1->first();
    const QString codesp = f.Especialidade1->fieldByName(QStringLiteral("CODESP"))->asString();
    EXPECT_EQ(codesp, codesp.trimmed());

    f.GrupoSUS->open();
    f.SubGrupoSUS->open();
    EXPECT_EQ(s(f.GrupoSUS->fieldByName(QStringLiteral("DESCRICAO"))->asString()), "DIAGNOSTICO");
    QStringList sub;
    for (f.SubGrupoSUS->first(); !f.SubGrupoSUS->eof(); f.SubGrupoSUS->next())
        sub << f.SubGrupoSUS->fieldByName(QStringLiteral("DESCRICAO"))->asString();
    // Sorted by description, not by code: ENDOSCOPIA has code 04 and LABORATORIO 02. CONSULTAS
    // belongs to group 03 and stays out.
    EXPECT_EQ(s(sub.join(',')), "ENDOSCOPIA,LABORATORIO");
    // Moving the group is enough to change the subgroups; SubGrupoSUS is not reopened here, just
    // taken to its first row.
    f.GrupoSUS->next();
    f.SubGrupoSUS->first();
    EXPECT_EQ(s(f.SubGrupoSUS->fieldByName(QStringLiteral("DESCRICAO"))->asString()), "CONSULTAS");
}

}  // namespace
