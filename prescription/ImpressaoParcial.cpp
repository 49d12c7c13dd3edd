/*
 * Numbers the medicines of a prescription that have no part yet and prints one chosen part. Liga
 * adds the button whose click runs BotaoParcialClick: it saves a pending item, has NumeraParteNova
 * number the loose items, asks for a part, finds its author, fills the form and shows it. The
 * numbering is committed before the question is asked, so giving up the print does not undo the
 * new part. The click's own queries and the numbering share the transaction TransFatura.
 */
#include "prescription/ImpressaoParcial.h"

#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"

namespace prescricao {

int ProximaParcelaPrescricao(db::Database& banco, db::Transaction& tr, int nota)
{
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT MAX(PARCELA) AS PARCELA FROM NOTAMED2 WHERE A_NOTAMED = :NOTA"));
    q.setParam(QStringLiteral("NOTA"), nota);
    q.open();
    // MAX without GROUP BY returns one row even when no item matches, so the null test is what
    // yields 1. Nulls are skipped by MAX: parts 1, 2 and some loose items give 2, and the result
    // is 3.
    return q.isEmpty() || q.field(0)->isNull() ? 1 : q.field(0)->asInteger() + 1;
}

int NumeraParteNova(db::Database& banco, db::Transaction& tr, int nota)
{
    try {
        db::Query trava(&banco, &tr);
        // The lock must come before the MAX is read. It lasts until the commit or rollback below,
        // so another numbering of the same prescription cannot read the same maximum in between.
        trava.setSql(QStringLiteral("SELECT A_NOTAMED FROM NOTAMED WHERE A_NOTAMED = :NOTA WITH LOCK"));
        trava.setParam(QStringLiteral("NOTA"), nota);
        trava.open();
        trava.close();
        const int parte = ProximaParcelaPrescricao(banco, tr, nota);
        db::Query u(&banco, &tr);
        u.setSql(QStringLiteral("UPDATE NOTAMED2 SET PARCELA = :PARTE WHERE A_NOTAMED = :NOTA AND PARCELA IS NULL"));
        u.setParam(QStringLiteral("PARTE"), parte);
        u.setParam(QStringLiteral("NOTA"), nota);
        const int linhas = u.execSQL();
        // Commits even when no row was changed, which also frees the header row. Whatever else is
        // pending in the caller's transaction is committed with it.
        tr.commitRetaining();
        return linhas > 0 ? parte : 0;
    } catch (...) {
        // Undoes the whole open transaction, not just the update, and passes the error on so that
        // the caller does not go on to print.
        if (tr.inTransaction()) tr.rollbackRetaining();
        throw;
    }
}

}  // namespace prescricao

namespace prescricaoimpressao {

namespace {

std::function<void(TFicha_Prescricao&, const report::Document&)>& impParcialAntes()
{
    // Empty until setAntesDeMostrar fills it; BotaoParcialClick tests it before calling.
    static std::function<void(TFicha_Prescricao&, const report::Document&)> f;
    return f;
}

}  // namespace

void setAntesDeMostrar(std::function<void(TFicha_Prescricao&, const report::Document&)> f) { impParcialAntes() = std::move(f); }

void Liga(TCad_PrescricaoMed* janela)
{
    auto* painel = janela->controle<QFrame>("PanelBottom");
    // The second row of the bottom panel holds the actions on the prescription.
    auto* linha = painel ? painel->findChild<QHBoxLayout*>(QStringLiteral("layoutAcoes")) : nullptr;
    // A window without this panel or row simply gets no button.
    if (!linha) return;
    auto* botao = new QPushButton(QStringLiteral("Prescrição Parcial"), painel);
    botao->setObjectName(QStringLiteral("BotaoParcial"));
    botao->setToolTip(QStringLiteral("Imprimir uma parte da prescrição"));
    botao->setAutoDefault(false);
    linha->addWidget(botao);
    // With the window as context object, Qt drops the connection when the window is destroyed, so
    // the captured pointer is not used afterwards.
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { BotaoParcialClick(janela); }));
}

void BotaoParcialClick(TCad_PrescricaoMed* janela)
{
    db::DataSet* nota = janela->NotaMed;
    if (!nota->active() || nota->isEmpty() || regra::inteiro(nota, "A_NOTAMED") <= 0) return;
    TSGBD* s = SGBD();
    const int chave = regra::inteiro(nota, "A_NOTAMED");
    janela->MostraMedicacoes();
    db::DataSet* itens = janela->NotaMed2;
    // The numbering and the author query read the table by SQL, so an item still being edited has
    // to be posted first or it would miss its part.
    if (itens->active() && itens->state() != db::State::Browse) itens->post();

    db::Query alta(s->Fatura, s->TransFatura);
    alta.setSql(QStringList{QStringLiteral("SELECT CPS1.DATASAIDA FROM CPS1"), QStringLiteral("WHERE CPS1.CODIGOCPS = :CPS")});
    alta.setParam(QStringLiteral("CPS"), regra::inteiro(nota, "CODIGOCPS"));
    alta.open();
    // Only a warning: the print goes on after it.
    if (!alta.isEmpty() && !alta.field(0)->isNull()) ui::warning(QStringLiteral("Atenção!!! Paciente se Encontra de Alta!"));

    // The medicines without a part become the newest part.
    if (prescricao::NumeraParteNova(*s->Fatura, *s->TransFatura, chave) > 0 && itens->active()) {
        // The update went past the dataset, which still holds the rows without their new PARCELA
        // until it is reopened.
        itens->close();
        itens->open();
    }
    // The next number less one is the greatest part in use. With no numbered item this is 1 - 1 =
    // 0, so the box then proposes the answer that prints nothing.
    const int ultima = prescricao::ProximaParcelaPrescricao(*s->Fatura, *s->TransFatura, chave) - 1;
    const std::optional<QString> resposta =
        ui::inputBox(QStringLiteral("Qual a parte da prescrição deseja imprimir"), QStringLiteral("Parte - 0 não Imprime"), QString::number(ultima));
    if (!resposta || resposta->trimmed().isEmpty() || resposta->trimmed() == QLatin1String("0")) return;
    const int parte = receita::inteiroDaOpcao(*resposta, 0);
    // Catches an answer that passes the text test above yet converts to 0.
    if (parte == 0) return;

    // Who wrote the part: the author of its last medicine.
    db::Query autor(s->Fatura, s->TransFatura);
    autor.setSql(QStringList{QStringLiteral("SELECT USER1 FROM NOTAMED2 WHERE A_NOTAMED = :NOTA AND PARCELA = :PARTE"),
                             QStringLiteral("ORDER BY ORDEM, SEQUENCIA")});
    autor.setParam(QStringLiteral("NOTA"), chave);
    autor.setParam(QStringLiteral("PARTE"), parte);
    autor.open();
    int usuario = 0;
    // Runs to the end, so the last row decides, even when it has no author: users 7, 9 and null
    // give 0, and the header's physician is taken below.
    for (; !autor.eof(); autor.next()) usuario = autor.field(0)->isNull() ? 0 : autor.field(0)->asInteger();

    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(chave);
    ficha.SelecionaParte(parte);
    // Both parameters must agree: "S" in the first turns the digital stamp off whatever the second
    // says.
    const bool digital = LeParametro(QStringLiteral("PrescSemAssinaturaDigitalizada")).trimmed() != QLatin1String("S") &&
                         LeParametro(QStringLiteral("PrescricaoDigital")).trimmed() == QLatin1String("S");
    // Without the digital stamp of the part's author the form stamps it as a whole print.
    ficha.carimboDoPrescritor = !digital;
    if (digital) {
        db::Query m(s->Fatura, s->TransFatura);
        int medico = 0;
        // A known author is looked up through the user's physician. The inner join gives no row
        // for a user without one; the name fields are then not filled and medico stays 0. Only an
        // unknown author falls back to the physician of the header.
        if (usuario > 0) {
            m.setSql(QStringList{QStringLiteral("SELECT U.MEDICO, M.A_NOME, M.A_CREMEB, M.UFCREMEB, M.TIPOCONSELHO FROM USUARIOS U"),
                                 QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = U.MEDICO)"), QStringLiteral("WHERE U.CODIGO = :CODIGO")});
            m.setParam(QStringLiteral("CODIGO"), usuario);
        } else {
            m.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS AS MEDICO, A_NOME, A_CREMEB, UFCREMEB, TIPOCONSELHO FROM MEDICOS"),
                                 QStringLiteral("WHERE A_MEDICOS = :CODIGO")});
            m.setParam(QStringLiteral("CODIGO"), regra::inteiro(nota, "A_MEDICOS"));
        }
        m.open();
        if (!m.isEmpty()) {
            ficha.w_Medico1 = receita::campo(&m, "A_NOME");
            // A council type "CRM" and a number "1234" give "CRM: 1234".
            ficha.xCRM = receita::campo(&m, "TIPOCONSELHO") + QStringLiteral(": ") + receita::campo(&m, "A_CREMEB");
            ficha.w_uf = receita::campo(&m, "UFCREMEB");
            medico = receita::campoInteiro(&m, "MEDICO");
        }
        // Without a professional no signature is offered: another's would sign the part.
        const QImage rubrica = receita::assinatura(medico, QStringLiteral("RUBRICA"));
        if (!rubrica.isNull() && ui::showMessage(ui::MsgKind::Information,
                                                 QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                                                 ui::Buttons::YesNo) == ui::Answer::Yes) {
            ficha.Assinatura = rubrica;
            ficha.AssinaturaHabilitada = true;
            ficha.EsticaAssinatura = LeParametro(QStringLiteral("EsticaAssinaturaPresc")).trimmed() == QLatin1String("S");
        }
    }
    const int copias = LeParametro(QStringLiteral("NumCopiaPMedica")).trimmed().toInt();
    // toInt gives 0 for a blank or non-numeric text, which becomes one copy, as does a negative
    // number.
    ficha.Copias = copias < 1 ? 1 : copias;
    ficha.w_Titulo = QStringLiteral("Prescrição Parcial");
    ficha.parcela = parte;
    // Built last, once the part, the signature and the copies have been set on the form.
    const report::Document doc = ficha.Documento();
    if (impParcialAntes()) impParcialAntes()(ficha, doc);
    receita::mostra(doc, false);
}

}  // namespace prescricaoimpressao
