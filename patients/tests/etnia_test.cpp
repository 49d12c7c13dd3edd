/*
 * Drives the ethnicity form through its widgets and checks that choosing or clearing a value
 * reaches the patient's row. The fixture stores one patient with ethnicity 0900 and fixes that
 * patient before the form is built. Each change is looked for first in the field of the shared
 * Paciente dataset and then, after post(), in the table itself.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "data/Arquivos.h"
#include "data/DadosPacientes.h"
#include "data/tests/DataFixture.h"
#include "patients/Etnia.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

class EtniaTeste : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // Key order and name order differ on purpose of the checks: 0900 TUPINIQUIM comes first by
        // key, GUARANI first by name, so a list sorted by key would fail.
        executa("INSERT INTO ETNIA (ETNIA_ID, NOME) VALUES ('0900', 'TUPINIQUIM')");
        executa("INSERT INTO ETNIA (ETNIA_ID, NOME) VALUES ('0901', 'GUARANI')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, LIBERADO) VALUES (900, 'PLANO ETNIA', 13, 'N')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, "
                "CONVENIO, SEGURADO, A_CPF, MATRICULA, GAVETA, GAVETA1, CODIGO, A_CODIGO1, USER1, ETNIA) VALUES (900, 'ZZETNIA TESTE', 'zzetniateste', 'F', '1980-01-02', "
                "'MAE TESTE', 'MG900', 'RUA', 'BH', 'MG', 900, 'ZZETNIA TESTE', '52998224725', 'M900', 1, 1, 1, 1, 1, '0900')");
        dados->FixaPaciente("900");
    }
};

TEST_F(EtniaTeste, EscolheELimpaAEtniaDoPaciente)
{
    TEtnia e;
    e.show();
    QApplication::processEvents();
    // Listed by name; the stored ethnicity is the one shown.
    ASSERT_EQ(e.DBLookupComboBox1->count(), 2);
    EXPECT_EQ(s(e.DBLookupComboBox1->itemText(0)), "GUARANI");
    EXPECT_EQ(s(e.DBLookupComboBox1->currentText()), "TUPINIQUIM");
    EXPECT_EQ(s(e.DBEdit1->text()), "0900");

    // Choosing with the keyboard writes the key into the row being edited.
    e.DBLookupComboBox1->setFocus();
    // TUPINIQUIM stands at index 1, so one Up moves to index 0, GUARANI, whose key is 0901.
    QTest::keyClick(e.DBLookupComboBox1, Qt::Key_Up);
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("ETNIA")->asString()), "0901");
    QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
    // Until here the choice is only in the row being edited; it must be posted before the SELECT
    // can find 0901 in the table.
    DadosPacientes()->Paciente->post();
    EXPECT_EQ(s(valor("SELECT ETNIA FROM PACIENTE WHERE CODIGOPAC = 900").toString()), "0901");

    // Clearing leaves the column null.
    e.show();
    QApplication::processEvents();
    EXPECT_EQ(s(e.DBLookupComboBox1->currentText()), "GUARANI");
    QTest::mouseClick(e.LimpaCampo, Qt::LeftButton);
    EXPECT_TRUE(DadosPacientes()->Paciente->fieldByName("ETNIA")->isNull());
    DadosPacientes()->Paciente->post();
    EXPECT_TRUE(valor("SELECT ETNIA FROM PACIENTE WHERE CODIGOPAC = 900").isNull());
}

}  // namespace
