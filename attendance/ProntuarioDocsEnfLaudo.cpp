#include "attendance/ProntuarioDocsEnfLaudo.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "attendance/Cad_CPS.h"
#include "attendance/PainelProntuario.h"
#include "clinical_documents/ImpLaudo2.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "nursing/Crtl_Enfermagem.h"
#include "nursing/Ficha_EvolucaoRetrato.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"

namespace prontuarioenflaudo {

namespace {

// The attendance shown, or null when there is none.
db::DataSet* enfLaudoAtendimento()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    return cps->active() && !cps->isEmpty() ? cps : nullptr;
}

// The panel's output of a document under its file name in the record folder.
void enfLaudoSaida(TCad_CPS* j, const QString& arquivo, const report::Document& doc)
{
    TPainelProntuario* painel = j->findChild<TPainelProntuario*>();
    if (!painel) return;
    painel->alvo(arquivo);
    painel->saida(doc);
    j->CaminhoPDF.clear();
}

}  // namespace

void BitBtnCtrlClick(TCad_CPS* j)
{
    db::DataSet* cps = enfLaudoAtendimento();
    if (!cps) return;
    const report::Document doc = ui::dialogoProprio<TCrtl_Enfermagem>(j)->Documento(regra::inteiro(cps, "CODIGOCPS"));
    // No control values: no output and no message.
    if (doc.pageCount() == 0) return;
    enfLaudoSaida(j, QStringLiteral("controle.pdf"), doc);
}

void BitBtn26Click(TCad_CPS* j)
{
    db::DataSet* cps = enfLaudoAtendimento();
    if (!cps) return;
    auto* f = ui::dialogoProprio<TFicha_EvolucaoRetrato>(j);
    // No evolutions: no empty sheet in the record.
    if (!f->AbreAtendimento(regra::inteiro(cps, "CODIGOCPS"))) return;
    // A name of its own: neither the prescriptions' nor the vital signs' file.
    enfLaudoSaida(j, QStringLiteral("evolucoes.pdf"), f->Documento());
}

void BitBtn21Click(TCad_CPS* j)
{
    db::DataSet* cps = enfLaudoAtendimento();
    if (!cps) return;
    auto* f = ui::dialogoProprio<TImpLaudo2>(j);
    f->AbreAtendimento(regra::inteiro(cps, "CODIGOCPS"));
    if (f->LCPS1->isEmpty()) return;
    const bool porExame =
        Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("laudoporexame")).trimmed() == QLatin1String("1");
    // The professional who signs the report; no picture of that name: none.
    const auto assina = [f] {
        f->Assinatura = receita::assinatura(f->LCPS1->fieldByName(QStringLiteral("MEDRESP"))->asInteger());
        f->AssinaturaHabilitada = !f->Assinatura.isNull();
    };
    f->LaudoDoExame = porExame;
    if (!porExame) {
        assina();
        enfLaudoSaida(j, QStringLiteral("laudo 1.pdf"), f->Documento());
        return;
    }
    // One document per exam with a report text, each under its own report's heading.
    QList<int> laudos;
    for (f->LCPS1->first(); !f->LCPS1->eof(); f->LCPS1->next()) laudos << f->LCPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    int numero = 0;
    for (const int laudo : laudos) {
        f->AbreLaudo(laudo);
        assina();
        for (f->LCPS2->first(); !f->LCPS2->eof(); f->LCPS2->next()) {
            db::Field* texto = f->LCPS2->fieldByName(QStringLiteral("LAUDO"));
            if (texto->isNull() || texto->asString().trimmed().isEmpty()) continue;
            ++numero;
            enfLaudoSaida(j, QStringLiteral("laudo ") + QString::number(numero) + QStringLiteral(".pdf"), f->Documento());
        }
    }
}

}  // namespace prontuarioenflaudo
