// The exams page's requests that leave the house: "Outros", the insurer
// authorisation request of a specialised exam, filled with the record's
// clinical summary and requested exams; and the kind dialog of the
// "Exames" button, which prints the external requests of one kind.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/SelecaoProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "authorizations/SolicitaInter.h"
#include "authorizations/SolicitaInterTextos.h"
#include "ui_Cad_CPSMed.h"
#include "ui_SolicitaInter.h"

namespace {

// Gives 0 when no attendance is loaded; the callers stop on anything not above zero.
int cadCpsMedSolAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c->active() && !c->isEmpty() ? c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger() : 0;
}

}  // namespace

// Adds the button and wires it to BitBtn17Click. BitBtn41 and BotaoImprimirExames are used here,
// so both must exist before the call.
void TCad_CPSMed::ligaSolicitacao()
{
    // "Outros" sits with the quick buttons, under "Torax P.A.".
    auto* grupo = findChild<QGroupBox*>(QStringLiteral("GroupExamesComuns"));
    if (!grupo) return;
    BitBtn17 = new QPushButton(QStringLiteral("Outros"), grupo);
    BitBtn17->setObjectName(QStringLiteral("BitBtn17"));
    BitBtn17->setToolTip(QStringLiteral("Solicitação de Exames Internos"));
    // With BitBtn41 at index 3 the new button goes in at 4. If BitBtn41 were not in this layout,
    // indexOf would give -1 and the button would come first, at 0.
    if (auto* l = qobject_cast<QBoxLayout*>(grupo->layout())) l->insertWidget(l->indexOf(BitBtn41) + 1, BitBtn17);
    connect(BitBtn17, &QPushButton::clicked, this, ui::guarded([this] { BitBtn17Click(); }));
    BotaoImprimirExames->setToolTip(QStringLiteral("Solicitação de Exames Externos"));
}

// Saves the record, rereads its texts and requests with two queries of its own, and puts the
// joined texts into the request form. The form is then handed to mostraSolicitaInter when that is
// set, and run modally otherwise.
void TCad_CPSMed::BitBtn17Click()
{
    const int cps = cadCpsMedSolAtendimento();
    if (cps <= 0) return;
    // What the physician typed is saved first: the request reads it from the database.
    if (m_ui->Confirmar->isEnabled()) m_ui->Confirmar->click();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The attendance's texts and its requests are read on their own, so the
    // shared request list keeps following the attendance on the record.
    db::Query texto(SGBD()->Fatura, SGBD()->TransFatura);
    texto.setSql(QStringLiteral("SELECT ATENDIMENTO, EXAME, DIAGNOSTICO, TRATAMENTO, RESULTADO FROM CPS1 "
                                "WHERE CODIGOPAC = :CODIGOPAC AND CODIGOCPS = :CODIGOCPS"));
    texto.setParam(QStringLiteral("CODIGOPAC"), c->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger());
    texto.setParam(QStringLiteral("CODIGOCPS"), cps);
    texto.open();
    // Without a row each text comes back empty, and no field is read.
    const auto campo = [&texto](const char* nome) {
        return texto.isEmpty() ? QString() : texto.fieldByName(QLatin1String(nome))->asString();
    };
    db::Query pedidos(SGBD()->Fatura, SGBD()->TransFatura);
    // CODIGOCPS6 holds the attendance's code, and the exams keep their SEQUENCIA order in the
    // request.
    pedidos.setSql(QStringLiteral("SELECT PROCEDIMENTO FROM CPS6 WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY SEQUENCIA"));
    pedidos.setParam(QStringLiteral("CODIGOCPS"), cps);
    pedidos.open();
    QStringList exames;
    for (; !pedidos.eof(); pedidos.next()) exames << pedidos.fieldByName(QStringLiteral("PROCEDIMENTO"))->asString();

    TSolicitaInter& solicitacao = SolicitaInter(this);
    solicitacao.Solicita = 0;
    solicitacao.form()->w_Copiar->setPlainText(
        solicitainter::Historico(campo("ATENDIMENTO"), campo("EXAME"), campo("DIAGNOSTICO"), campo("TRATAMENTO")));
    // RESULTADO goes with the exam list into the second box, not with the history in the first.
    solicitacao.form()->w_Copiar2->setPlainText(solicitainter::ProvasDiagnosticas(exames, campo("RESULTADO")));
    if (mostraSolicitaInter) mostraSolicitaInter(solicitacao);
    else solicitacao.exec();
}

// Settles a request row still being written before bbExamExtClick counts the stored rows. Yes
// posts it, any other answer drops the change, and with no row in edit no question is asked.
void TCad_CPSMed::gravaPedidoEmEdicao()
{
    db::DataSet* pedidos = DadosConta()->CPS6;
    if (pedidos->state() != db::State::Edit && pedidos->state() != db::State::Insert) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Exame está em edição. Deseja Gravar?"), ui::Buttons::YesNo) == ui::Answer::Yes)
        pedidos->post();
    else
        pedidos->cancel();
}

// Settles the pending row, gets the kind of exam, counts the matching requests and prints only if
// there are some. A cancelled dialog leaves escolha empty, so nothing is printed as long as the
// list of options has no empty entry.
void TCad_CPSMed::bbExamExtClick()
{
    const int cps = cadCpsMedSolAtendimento();
    if (cps <= 0) return;
    gravaPedidoEmEdicao();
    QString escolha;
    if (escolheTipoExames) {
        escolha = escolheTipoExames();
    } else {
        // The dialog is found again by its object name among the window's children, so the name
        // TSelecaoProc carries must match this one for it to be reused.
        auto* dialogo = findChild<TSelecaoProc*>(QStringLiteral("TSelecaoProc"));
        if (!dialogo) dialogo = new TSelecaoProc(this);
        // The last kind chosen is offered again: a stored "T" selects the option that starts with
        // T. Nothing is stored before the first choice.
        if (!tipoExamesImpresso.isEmpty())
            for (const QString& o : TSelecaoProc::opcoesExames())
                if (o.startsWith(tipoExamesImpresso.left(1))) dialogo->setEscolha(o);
        if (dialogo->exec() == QDialog::Accepted) escolha = dialogo->escolha();
    }
    // Only a letter of the list reaches the statement, and as a bound value.
    if (!TSelecaoProc::opcoesExames().contains(escolha)) return;
    const QString tipo = escolha.left(1);
    tipoExamesImpresso = tipo;
    db::Query externos(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOIN keeps requests with no matching SERVICOS row. Their A_TIPO is null, so they
    // count under "T" but not under a single kind.
    QString sql = QStringLiteral("SELECT COUNT(*) AS EXTERNOS FROM CPS6 LEFT JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS6.CODIGOSERV) "
                                 "WHERE CPS6.CODIGOCPS6 = :CODIGOCPS AND CPS6.SELECAO = 'S' AND CPS6.TIPO = 'E'");
    // "T" takes all kinds. The parameter is bound under the same test below, since the statement
    // has :TIPO only in that case.
    if (tipo != QLatin1String("T")) sql += QStringLiteral(" AND SERVICOS.A_TIPO = :TIPO");
    externos.setSql(sql);
    externos.setParam(QStringLiteral("CODIGOCPS"), cps);
    if (tipo != QLatin1String("T")) externos.setParam(QStringLiteral("TIPO"), tipo);
    externos.open();
    // COUNT returns one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    if (externos.fieldByName(QStringLiteral("EXTERNOS"))->asInteger() == 0) {
        ui::warning(QStringLiteral("Não Existem Exames Externos para Imprimir"));
        return;
    }
    // A print that returns false ends here, and the attendance is then not paused.
    if (!ImprimeExameExt(tipo, cps, DadosAtendimento()->CPS1->fieldByName(QStringLiteral("MEDRESP"))->asFloat())) return;
    PausaAtendimento();
}
