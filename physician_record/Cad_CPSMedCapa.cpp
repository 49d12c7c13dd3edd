/*
 * Adds two print buttons to the record window and builds the documents they show. Liga places the
 * buttons and ties each click to a handler. Both handlers work on the data set record that is
 * current at the moment of the click and hand the finished document to
 * impressaomed::MostraImpressao. The cover may first write the logged-in professional into the
 * attendance, then picks its form by the kind of insurer and by a parameter. The prescription
 * depends only on the oncology page's current record.
 */
#include "physician_record/Cad_CPSMedCapa.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

#include "clinical_documents/FichasProntuarioMed.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "physician_record/PaginaOncologia.h"
#include "physician_record/RelPrescricaoQuimio.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/FichaInter.h"
#include "prints/FichasInterSUSPac.h"

namespace capamed {

namespace {

// A window without this check box counts as unchecked, so callers need no test of their own.
bool capaMedDireto(TCad_CPSMed* janela)
{
    auto* caixa = janela->findChild<QCheckBox*>(QStringLiteral("CheckBox5"));
    return caixa && caixa->isChecked();
}

}  // namespace

void Liga(TCad_CPSMed* janela)
{
    // The widgets are looked up by object name. Without the panel, or with a panel whose layout is
    // not a box layout, no button is added.
    auto* painel = janela->findChild<QFrame*>(QStringLiteral("PainelAcoes"));
    auto* coluna = painel ? qobject_cast<QBoxLayout*>(painel->layout()) : nullptr;
    auto* gerar = painel ? painel->findChild<QPushButton*>(QStringLiteral("Button1")) : nullptr;
    if (!coluna) return;
    // With Button1 at index 3 the new buttons land at 4 and 5, because the lambda advances posicao
    // on each insert. Without Button1 they go to the end of the column.
    int posicao = gerar ? coluna->indexOf(gerar) + 1 : coluna->count();
    const auto botao = [&](const char* nome, const QString& texto, void (*acao)(TCad_CPSMed*)) {
        auto* b = new QPushButton(texto, painel);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        coluna->insertWidget(posicao++, b);
        // The click outlives this function, so it holds copies of janela and acao. With janela as
        // the context object, Qt drops the connection when the window is destroyed.
        QObject::connect(b, &QPushButton::clicked, janela, ui::guarded([janela, acao] { acao(janela); }));
    };
    botao("ButtonCapaInt", QStringLiteral("Capa Internação"), &ButtonCapaIntClick);
    botao("BitBtn7", QStringLiteral("P. Quimioterapia"), &BitBtn7Click);
}

void ButtonCapaIntClick(TCad_CPSMed* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    // The professional who prints the cover takes the attendance, unless the appointment is already done (4).
    const QString medico = Dados()->medicoatualsistema.trimmed();
    db::DataSet* marcacao = DadosAgenda()->Marcacao;
    // A closed or empty appointment list counts as not concluded, so the attendance can still
    // change hands.
    const bool concluida = marcacao && marcacao->active() && !marcacao->isEmpty() && regra::inteiro(marcacao, "STATUS") == 4;
    // With professional 12 logged in and MEDRESP 7, the record is rewritten to 12. If MEDRESP is
    // already 12 nothing is written, and an empty or "0" code never replaces the stored one.
    if (!medico.isEmpty() && medico != QLatin1String("0") && medico.toInt() != regra::inteiro(cps, "MEDRESP") && !concluida) {
        // A record already being edited stays in that state, and the post below saves its pending
        // changes together with MEDRESP.
        if (cps->state() == db::State::Browse) cps->edit();
        regra::poe(cps, "MEDRESP", medico.toInt());
        cps->post();
    }
    const bool direto = capaMedDireto(janela);
    if (TipoConvenioAtendimento() != 1) {
        if (regra::tx(cps, "A_CID").trimmed().isEmpty()) {
            ui::error(QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
            return;
        }
        auto* ficha = ui::dialogoProprio<TFicha_Inter>(janela);
        ficha->Limpa();
        ficha->QRLabel43 = false;
        ficha->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
        impressaomed::MostraImpressao(janela, ficha->Documento(), direto);
        return;
    }
    // Insurers of kind 1: the public system's admission form, which names the
    // requester by council number where the record imports documents.
    const auto* importar = janela->findChild<QGroupBox*>(QStringLiteral("GroupImportar"));
    // isHidden tells whether the group itself was hidden. isVisible would also be false when
    // merely a parent page is out of sight, and would let the print through without the council
    // number.
    if (regra::tx(cps, "SOLCREMEB").trimmed().isEmpty() && importar && !importar->isHidden()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem o CREMEB do Solicitante\r     Favor Preencher o Campo CREMEB do Solicitante    "));
        return;
    }
    // The forms below receive no patient argument, so the patient is fixed before they are built.
    Dados()->FixaPaciente(regra::tx(cps, "CODIGOPAC"));
    // The cover with the patient's consent, or the AIH request and the admission sheet.
    if (LeParametro(QStringLiteral("capainternacao")).trimmed() == QLatin1String("1")) {
        impressaomed::MostraImpressao(janela, ui::dialogoProprio<TFicha_InterSUSPac1>(janela)->Documento(), direto);
        return;
    }
    auto* laudo = ui::dialogoProprio<TFicha_InterSUS>(janela);
    impressaomed::MostraImpressao(janela, laudo->Documento(), direto);
    impressaomed::MostraImpressao(janela, ui::dialogoProprio<TFicha_InterSUSPac>(janela)->Documento(), direto);
}

// A page not yet created, a closed or empty data set and an INDICE of 0 all end in the same
// message, so the report is asked only for a nonzero INDICE. The last argument is a fixed false:
// CheckBox5 has no say in this print.
void BitBtn7Click(TCad_CPSMed* janela)
{
    db::DataSet* onco = janela->tsOncologia ? janela->tsOncologia->CPSONCO : nullptr;
    if (!onco || !onco->active() || onco->isEmpty() || regra::inteiro(onco, "INDICE") == 0) {
        ui::information(QStringLiteral("Nenhuma prescrição de quimioterapia gravada na página Oncologia."));
        return;
    }
    auto* relatorio = ui::dialogoProprio<TRelPrescricaoQuimio>(janela);
    impressaomed::MostraImpressao(janela, relatorio->Documento(regra::inteiro(onco, "INDICE")), false);
}

}  // namespace capamed
