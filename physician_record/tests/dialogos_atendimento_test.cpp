#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/DadosAtendimento.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/ConclusaoAtendimento.h"
#include "physician_record/InfoANS.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class DialogosAtendimento : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        abreAtendimento(1);
    }
    db::DataSet* cps() const { return DadosAtendimento()->CPS1; }
    QString campo(const char* nome) const { return cps()->fieldByName(QLatin1String(nome))->asString().trimmed(); }
    QString gravado(const char* coluna)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = 1").arg(QLatin1String(coluna))).toString().trimmed();
    }
    static QAbstractButton* opcao(QButtonGroup* g, const char* valor)
    {
        for (QAbstractButton* b : g->buttons())
            if (b->property("valor").toString() == QLatin1String(valor)) return b;
        return nullptr;
    }
};

}  // namespace

// The ANS items: what is shown comes from the attendance, what is chosen
// goes back into it on closing (nothing chosen: empty), and nothing is posted.
TEST_F(DialogosAtendimento, InfoANSWritesItsFourChoicesOnClosing)
{
    ScriptedMessages msgs;
    cps()->edit();
    cps()->fieldByName(QStringLiteral("TIPODOENCA"))->setValue(QStringLiteral("C"));
    cps()->fieldByName(QStringLiteral("TEMPODOENCA"))->setValue(30);
    cps()->fieldByName(QStringLiteral("INDICAACIDENTE"))->clear();
    cps()->fieldByName(QStringLiteral("TEMPODOENCAUND"))->clear();
    cps()->post();

    TInfoANS dialogo;
    EXPECT_EQ(s(dialogo.windowTitle()), "Informações da ANS");
    EXPECT_EQ(dialogo.Grupo(2)->buttons().size(), 20);
    dialogo.show();
    EXPECT_EQ(s(dialogo.Valor(0)), "C");
    EXPECT_EQ(s(dialogo.Valor(1)), "");
    EXPECT_EQ(s(dialogo.Valor(2)), "30");
    // Closed untouched: the values shown stay, and the attendance is not put in edit.
    dialogo.accept();
    EXPECT_EQ(cps()->state(), db::State::Browse);
    EXPECT_EQ(s(campo("TIPODOENCA")), "C");
    EXPECT_EQ(s(campo("TEMPODOENCA")), "30");

    dialogo.show();
    opcao(dialogo.Grupo(0), "A")->click();
    EXPECT_TRUE(dialogo.Caixa(1)->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget());
    opcao(dialogo.Grupo(1), "1")->click();
    opcao(dialogo.Grupo(2), "210")->click();
    opcao(dialogo.Grupo(3), "M")->click();
    dialogo.reject();   // the frame or Esc: written all the same
    EXPECT_EQ(cps()->state(), db::State::Edit);
    EXPECT_EQ(s(campo("TIPODOENCA")), "A");
    EXPECT_EQ(s(campo("INDICAACIDENTE")), "1");
    EXPECT_EQ(s(campo("TEMPODOENCA")), "210");
    EXPECT_EQ(s(campo("TEMPODOENCAUND")), "M");
    EXPECT_EQ(s(gravado("TIPODOENCA")), "C");   // the opener posts
    cps()->post();
    EXPECT_EQ(s(gravado("TEMPODOENCAUND")), "M");

    // A group left without a choice writes an empty value.
    dialogo.show();
    dialogo.Escolhe(3, QString());
    dialogo.accept();
    EXPECT_TRUE(cps()->fieldByName(QStringLiteral("TEMPODOENCAUND"))->isNull());
    EXPECT_EQ(s(campo("TIPODOENCA")), "A");
}

TEST_F(DialogosAtendimento, InfoANSIsAskedWhenTheCidIsLeftWithoutTheKindOfIllness)
{
    ScriptedMessages msgs;
    QWidget dono;
    int mostrado = 0;
    const auto escolheAguda = [&mostrado](TInfoANS& d) {
        ++mostrado;
        d.show();
        d.Escolhe(0, QStringLiteral("A"));
        d.accept();
        return int(QDialog::Accepted);
    };
    cps()->edit();
    cps()->fieldByName(QStringLiteral("TIPODOENCA"))->clear();
    cps()->post();
    EXPECT_FALSE(TInfoANS::AoSairDoCid(&dono, escolheAguda));   // ANSTela unset
    parametro(QStringLiteral("ANSTela"), QStringLiteral("1"));
    EXPECT_TRUE(TInfoANS::AoSairDoCid(&dono, escolheAguda));
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(cps()->state(), db::State::Edit);
    EXPECT_EQ(s(campo("TIPODOENCA")), "A");
    EXPECT_FALSE(TInfoANS::AoSairDoCid(&dono, escolheAguda));   // answered now
    EXPECT_EQ(dono.findChildren<TInfoANS*>().size(), 1);
    cps()->cancel();
}

// The conclusion asks for both answers; confirming stores them and marks
// "S", not confirming drops them and marks "N"; the frame changes nothing.
TEST_F(DialogosAtendimento, ConclusionNeedsBothAnswersAndKeepsItsMark)
{
    ScriptedMessages msgs;
    TConclusaoAtendimento dialogo;
    EXPECT_EQ(s(dialogo.concluir_x->text()), "concluir_x");
    EXPECT_TRUE(dialogo.concluir_x->isHidden());
    dialogo.show();
    opcao(dialogo.Grupo(0), "4")->click();
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Favor preencher ambos os campos"));
    dialogo.Confirmar->click();
    msgs.verifyDone();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(s(dialogo.concluir_x->text()), "concluir_x");
    EXPECT_NE(s(gravado("CONDUTA")), "4");

    opcao(dialogo.Grupo(1), "3")->click();
    dialogo.Confirmar->click();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(s(dialogo.concluir_x->text()), "S");
    EXPECT_EQ(cps()->state(), db::State::Browse);
    EXPECT_EQ(s(gravado("CONDUTA")), "4");
    EXPECT_EQ(s(gravado("DESTINOALTA")), "3");

    // Not confirmed: the change is dropped, the mark reads "N".
    dialogo.show();
    EXPECT_TRUE(opcao(dialogo.Grupo(1), "3")->isChecked());
    opcao(dialogo.Grupo(1), "5")->click();
    EXPECT_EQ(s(campo("DESTINOALTA")), "5");
    dialogo.NaoConfirmar->click();
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    EXPECT_EQ(s(dialogo.concluir_x->text()), "N");
    EXPECT_EQ(cps()->state(), db::State::Browse);
    EXPECT_EQ(s(campo("DESTINOALTA")), "3");

    // Closed by the frame: the mark stays "N" and a pending choice stays pending.
    dialogo.show();
    opcao(dialogo.Grupo(0), "2")->click();
    dialogo.close();
    EXPECT_EQ(s(dialogo.concluir_x->text()), "N");
    EXPECT_EQ(cps()->state(), db::State::Edit);
    cps()->cancel();
}

// The record concludes with the attendance in edit and ESTADO 4: the dialog
// is asked for then, when the installation wants it, and not for plan 2.
TEST_F(DialogosAtendimento, ConclusionIsAskedOnlyWhereTheInstallationWantsIt)
{
    ScriptedMessages msgs;
    QWidget dono;
    int mostrado = 0;
    const auto naoConfirma = [&mostrado](TConclusaoAtendimento& d) {
        ++mostrado;
        d.NaoConfirmarClick();
        return int(QDialog::Rejected);
    };
    const auto conclui = [this](int plano) {
        if (cps()->state() == db::State::Browse) cps()->edit();
        cps()->fieldByName(QStringLiteral("ESTADO"))->setValue(4);
        cps()->fieldByName(QStringLiteral("CODIGOPLA"))->setValue(plano);
    };
    conclui(1);
    // Without the parameter: not asked.
    EXPECT_TRUE(TConclusaoAtendimento::PerguntaNaConclusao(&dono, naoConfirma));
    EXPECT_EQ(mostrado, 0);
    parametro(QStringLiteral("SolicitaAdicConclusao"), QStringLiteral("S"));
    EXPECT_FALSE(TConclusaoAtendimento::PerguntaNaConclusao(&dono, naoConfirma));
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(cps()->state(), db::State::Browse);   // not confirmed: the changes were dropped
    // Plan 2: not shown; the last answer's mark still decides.
    conclui(2);
    EXPECT_FALSE(TConclusaoAtendimento::PerguntaNaConclusao(&dono, naoConfirma));
    EXPECT_EQ(mostrado, 1);
    // Another state: not asked.
    cps()->fieldByName(QStringLiteral("ESTADO"))->setValue(3);
    EXPECT_TRUE(TConclusaoAtendimento::PerguntaNaConclusao(&dono, naoConfirma));
    cps()->cancel();
}
