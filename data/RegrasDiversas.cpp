/*
 * Supplies parent keys, user stamps and a looked-up item name to three shared datasets: MMPreco,
 * PrecoM and Frases. instala() connects the handlers, and the datasets then call them when rows
 * are inserted, edited or calculated, or when Frases opens. The parent keys come from the current
 * row of other shared datasets, so a new price row belongs to whatever MatMed or Convenio stands
 * on at that moment.
 */
#include "data/RegrasDiversas.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/DadosConvenios.h"
#include "data/DadosMatMed.h"
#include "data/DadosProntuario.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

// The name query is built once and reused by PrecoMCalcFields, which runs for row after row. The
// module is the QObject parent and destroys this object.
TRegrasDiversas::TRegrasDiversas(TDados& dados)
    : QObject(&dados),
      m_nomeMatMed(std::make_unique<ComandoPreparado>(QStringLiteral("SELECT A_NOME FROM MATMED WHERE CODIGOMM = :CODIGOMM")))
{
    setObjectName(QStringLiteral("RegrasDiversas"));
}

TRegrasDiversas::~TRegrasDiversas() = default;

int TRegrasDiversas::usuario() const { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

int TRegrasDiversas::profissional() const { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "MEDICO") : 0; }

void TRegrasDiversas::instala()
{
    DadosMatMed()->MMPreco->afterInsert = [this](db::DataSet& ds) { MMPrecoAfterInsert(ds); };
    DadosTabelas()->PrecoM->afterInsert = [this](db::DataSet& ds) { PrecoMAfterInsert(ds); };
    // The calculated field has to exist before the handler below writes to it. Its size of 25
    // matches the cut made in PrecoMCalcFields.
    DadosTabelas()->PrecoM->addCalculatedField(QStringLiteral("NomeMatMed"), db::FieldType::String, 25);
    DadosTabelas()->PrecoM->onCalcFields = [this](db::Query& ds) { PrecoMCalcFields(ds); };
    db::chain(DadosProntuario()->Frases->beforeOpen, [this](db::Query& ds) { FrasesBeforeOpen(ds); });
    DadosProntuario()->Frases->afterInsert = [this](db::DataSet& ds) { FrasesAfterInsert(ds); };
    DadosProntuario()->Frases->afterEdit = [this](db::DataSet& ds) { FrasesAfterEdit(ds); };
}

void TRegrasDiversas::MMPrecoAfterInsert(db::DataSet& ds)
{
    // With MatMed closed the key is set to null instead of reading a row that is not there.
    regra::poe(&ds, "CODIGOMM", DadosMatMed()->MatMed->active() ? regra::campo(DadosMatMed()->MatMed, "CODIGOMM")->value() : QVariant());
    regra::poe(&ds, "CODIGO", usuario());
}

void TRegrasDiversas::PrecoMAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "CONVENIO", DadosConvenios()->Convenio->active() ? regra::campo(DadosConvenios()->Convenio, "CONVENIO")->value() : QVariant());
}

void TRegrasDiversas::PrecoMCalcFields(db::Query& ds)
{
    // The item's name as the mat/med register holds it, whatever item the
    // shared MatMed dataset stands on.
    const QVariant codigo = regra::campo(&ds, "CODIGOMM")->value();
    // A null code skips the query, and a failed abre gives an empty name, so the row never shows a
    // name left from the previous one.
    const QString nome = !codigo.isNull() && m_nomeMatMed->abre({{QStringLiteral("CODIGOMM"), codigo}})
                             ? m_nomeMatMed->texto(QStringLiteral("A_NOME"))
                             : QString();
    regra::poe(&ds, "NomeMatMed", nome.left(25));
}

// Set at each opening, so the list follows the user logged in at that time. Without a user the
// parameter is 0.
void TRegrasDiversas::FrasesBeforeOpen(db::Query& ds) { ds.setParam(QStringLiteral("PROFISSIONAL"), profissional()); }

void TRegrasDiversas::FrasesAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "PROFISSIONAL", profissional());
    regra::poe(&ds, "USER1", usuario());
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
}

void TRegrasDiversas::FrasesAfterEdit(db::DataSet& ds)
{
    // The second pair of stamps records the latest edit; USER1 and DATA1 keep the creation.
    regra::poe(&ds, "USER2", usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
}
