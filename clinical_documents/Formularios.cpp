#include "clinical_documents/Formularios.h"

#include <QtCore/QVariantMap>

#include "clinical_documents/xFicha_CPSKz.h"
#include "clinical_documents/xFicha_Referencia.h"
#include "clinical_documents/xFicha_Transfusao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace {

// The attendance "CODIGOCPS" made the current one, with its patient, its
// account items and its insurer, as the record window leaves them.
void formCdAtual(const QVariantMap& k)
{
    Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
    db::Query* cps = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(db::columnText(cps, "CODIGOPAC"));
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active()) c->open();
    c->locate(QStringLiteral("CONVENIO"), {db::columnText(cps, "CONVENIO").toInt()});
}

}  // namespace

namespace clinical_documents {

void registerForms(report::FormRegistry& registro)
{
    // The obstetric and the oncology emergency sheets of the attendance "CODIGOCPS".
    registro.add(QStringLiteral("Ficha_CPSKz"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSKz f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSOnco"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSOnco f;
        return f.Documento();
    });
    // The transfusion request and the referral, each front and back.
    registro.add(QStringLiteral("Ficha_Transfusao"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_Transfusao frente;
        TFicha_TransfusaoVerso verso;
        return transfusao::documento(frente, verso);
    });
    registro.add(QStringLiteral("FichaReferencia"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaReferencia p1;
        TFichaReferencia2 p2;
        return referencia::documento(p1, p2);
    });
}

}  // namespace clinical_documents
