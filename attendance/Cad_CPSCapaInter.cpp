#include "attendance/Cad_CPSCapaInter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuario.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/PainelProntuario.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "prints/FichaInter.h"

namespace capainter {

namespace {

QString capaInterTexto(TCad_CPS* j, const char* nome)
{
    auto* c = j->controle<QComboBox>(nome);
    return c ? c->currentText() : QString();
}

// The pending PDF target belongs to one run of the cover, finished or refused.
struct CapaInterAlvo {
    explicit CapaInterAlvo(TCad_CPS* j) : janela(j) {}
    ~CapaInterAlvo() { janela->CaminhoPDF.clear(); }
    TCad_CPS* janela;
};

// Whether the physician's scanned signature goes on the cover: always in the
// whole record, with the general record or "Ass. Digitali."; never on the page
// "Prontuário", where that box decides; elsewhere the user says.
bool capaInterAssinatura(TCad_CPS* j)
{
    if (j->prontuariototal || j->UnirRelatorio || j->Assinatura) return true;
    auto* paginas = j->controle<QTabWidget>("PageControl1");
    if (paginas && paginas->currentWidget() && paginas->currentWidget()->objectName() == QLatin1String("TabProntuario")) return false;
    return ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                           ui::Buttons::YesNo) == ui::Answer::Yes;
}

// The control note of a plan that covers little, committed at once.
void capaInterPlanoNaoRegulamentado(int cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("INSERT INTO CPSCONTROLE (CODIGOCPS, STATUS, DETALHE, DATA) VALUES (:CODIGOCPS, :STATUS, :DETALHE, CURRENT_TIMESTAMP)"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.setParam(QStringLiteral("STATUS"), QStringLiteral("Plano não cobre"));
    q.setParam(QStringLiteral("DETALHE"), QStringLiteral("Plano não comtempla uma serie de itens. Favor Checar"));
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
}

bool capaInterDireto(TCad_CPS* j)
{
    auto* direto = j->controle<QCheckBox>("CheckBox5");
    return direto && direto->isChecked();
}

// Printed with "Direto p/ Impressora", else previewed.
void capaInterMostra(TCad_CPS* j, const report::Document& doc)
{
    if (capaInterDireto(j))
        receita::mostra(doc, true);
    else
        prontuariocps::Mostra(j, doc);
}

// The public system's admission request after the cover.
void capaInterFormulariosSUS(TCad_CPS* j)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    auto* solicitante = j->controle<QGroupBox>("GroupBox1");
    if (regra::tx(cps, "SOLCREMEB").isEmpty() && solicitante && !solicitante->isHidden()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem o CRM do Solicitante\r     Favor Preencher o Campo CRM do Solicitante    "));
        return;
    }
    if (LeParametro(QStringLiteral("capainternacao")).trimmed() == QLatin1String("1")) {
        ui::information(QStringLiteral("O laudo de internação com termo não está disponível nesta instalação."));
        return;
    }
    if (LeParametro(QStringLiteral("Modelo2LaudoAIH")).trimmed() == QLatin1String("S")) {
        auto* laudo = ui::dialogoProprio<TLaudoAIH>(j);
        laudo->Procedimento.clear();
        laudo->w_CodAMB10.clear();
        capaInterMostra(j, laudo->Documento());
        return;
    }
    auto* laudo = ui::dialogoProprio<TFicha_InterSUSpe>(j);
    laudo->MostraCampo = false;
    laudo->MostraDatas = true;
    if (LeParametro(QStringLiteral("CodigoProcSolAIH")).trimmed() == QLatin1String("S")) {
        laudo->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado para o LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO?"));
        laudo->MostraDatas = ui::confirm(QStringLiteral("Preencher Datas/Horas para o LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO?"));
    }
    capaInterMostra(j, laudo->Documento());
}

}  // namespace

void Liga(TCad_CPS* janela)
{
    auto* botao = janela->controle<QPushButton>("BitBtn6");
    if (!botao) return;
    auto* grade = qobject_cast<QGridLayout*>(botao->parentWidget() ? botao->parentWidget()->layout() : nullptr);
    if (grade && !janela->controle<QCheckBox>("CheckBox5")) {
        auto* direto = new QCheckBox(QStringLiteral("Direto p/ Impressora"), botao->parentWidget());
        direto->setObjectName(QStringLiteral("CheckBox5"));
        direto->setToolTip(QStringLiteral("Direto p/ Impressora"));
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        grade->getItemPosition(grade->indexOf(botao), &linha, &coluna, &linhas, &colunas);
        grade->addWidget(direto, grade->rowCount(), coluna);
    }
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { BitBtn6Click(janela); }));
}

void BitBtn18Click(TCad_CPS* janela)
{
    if (auto* painel = janela->findChild<TPainelProntuario*>()) painel->alvo(QStringLiteral("capainternamento.pdf"));
    BitBtn6Click(janela);
}

void BitBtn6Click(TCad_CPS* janela)
{
    CapaInterAlvo alvo(janela);
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    const int chave = regra::inteiro(cps, "CODIGOCPS");
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    if (regra::inteiro(conv, "CONVENIO") != regra::inteiro(cps, "CONVENIO"))
        conv->locate(QStringLiteral("CONVENIO"), {regra::inteiro(cps, "CONVENIO")});
    const bool sus = TipoConvenioAtendimento() == 10;

    bool naoRegulamentado = false;
    if (!sus && ui::confirm(QStringLiteral("O Plano do paciente é do tipo PLANO NÃO REGULAMENTADO?"))) {
        capaInterPlanoNaoRegulamentado(chave);
        ui::information(QStringLiteral("Favor imprimir o termo de PLANO NÃO REGULAMENTADO e solicitar a assinatura do paciente"));
        naoRegulamentado = true;
    }
    Dados()->FixaPaciente(regra::tx(cps, "CODIGOPAC"));

    // The public system asks whether its admission wants the cover at all; its admission request follows.
    const bool capa = !sus || ui::confirm(QStringLiteral("Você gostaria gostaria de imprimir a capa de internamento?")) ||
                      ChaveInstalacao(QStringLiteral("CapaInternacaoSUSSempre"));
    if (capa) {
        if (regra::tx(cps, "ESPECIALIDADE").isEmpty()) {
            ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
            return;
        }
        if (regra::tx(cps, "A_CID").isEmpty()) {
            ui::error(QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
            return;
        }

        auto* ficha = ui::dialogoProprio<TFicha_Inter>(janela);
        ficha->Limpa();
        if (naoRegulamentado) ficha->QRLabel50 = QStringLiteral("PLANO NÃO REGULAMENTADO");
        ficha->w_Ala = capaInterTexto(janela, "w_Ala");
        ficha->w_Leito = capaInterTexto(janela, "w_Leito");
        ficha->w_CodPrincipal = regra::tx(cps, "PRINCIPAL");
        if (capaInterAssinatura(janela)) ficha->Assinatura = receita::assinatura(regra::inteiro(cps, "MEDRESP"));
        const QString dayHospital = regra::tx(cps, "DAYHOSPITAL");
        ficha->QRLabel46 = dayHospital == QLatin1String("S") || dayHospital == QLatin1String("1");

        if (janela->UnirRelatorio) {
            prontuariodocs::saida(janela, ficha->Documento());
        } else {
            const EmpresaConvenio empresa;
            const report::Document doc = ficha->Documento();
            if (!janela->CaminhoPDF.isEmpty())
                prontuariodocs::saida(janela, doc);
            else
                capaInterMostra(janela, doc);
        }
    }
    if (sus) capaInterFormulariosSUS(janela);
}

}  // namespace capainter
