#include "data/RegrasDiversas.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

TRegrasDiversas::TRegrasDiversas(TDados& dados)
    : QObject(&dados), d(dados),
      m_nomeMatMed(std::make_unique<ComandoPreparado>(QStringLiteral("SELECT A_NOME FROM MATMED WHERE CODIGOMM = :CODIGOMM")))
{
    setObjectName(QStringLiteral("RegrasDiversas"));
}

TRegrasDiversas::~TRegrasDiversas() = default;

int TRegrasDiversas::usuario() const { return d.Vendedor && d.Vendedor->active() ? regra::inteiro(d.Vendedor, "CODIGO") : 0; }

int TRegrasDiversas::profissional() const { return d.Vendedor && d.Vendedor->active() ? regra::inteiro(d.Vendedor, "MEDICO") : 0; }

void TRegrasDiversas::instala()
{
    d.MMPreco->afterInsert = [this](db::DataSet& ds) { MMPrecoAfterInsert(ds); };
    d.PrecoM->afterInsert = [this](db::DataSet& ds) { PrecoMAfterInsert(ds); };
    d.PrecoM->addCalculatedField(QStringLiteral("NomeMatMed"), db::FieldType::String, 25);
    d.PrecoM->onCalcFields = [this](db::Query& ds) { PrecoMCalcFields(ds); };
    db::chain(d.Frases->beforeOpen, [this](db::Query& ds) { FrasesBeforeOpen(ds); });
    d.Frases->afterInsert = [this](db::DataSet& ds) { FrasesAfterInsert(ds); };
    d.Frases->afterEdit = [this](db::DataSet& ds) { FrasesAfterEdit(ds); };
}

void TRegrasDiversas::MMPrecoAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "CODIGOMM", d.MatMed->active() ? regra::campo(d.MatMed, "CODIGOMM")->value() : QVariant());
    regra::poe(&ds, "CODIGO", usuario());
}

void TRegrasDiversas::PrecoMAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "CONVENIO", d.Convenio->active() ? regra::campo(d.Convenio, "CONVENIO")->value() : QVariant());
}

void TRegrasDiversas::PrecoMCalcFields(db::Query& ds)
{
    // The item's name as the mat/med register holds it, whatever item the
    // shared MatMed dataset stands on.
    const QVariant codigo = regra::campo(&ds, "CODIGOMM")->value();
    const QString nome = !codigo.isNull() && m_nomeMatMed->abre({{QStringLiteral("CODIGOMM"), codigo}})
                             ? m_nomeMatMed->texto(QStringLiteral("A_NOME"))
                             : QString();
    regra::poe(&ds, "NomeMatMed", nome.left(25));
}

void TRegrasDiversas::FrasesBeforeOpen(db::Query& ds) { ds.setParam(QStringLiteral("PROFISSIONAL"), profissional()); }

void TRegrasDiversas::FrasesAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "PROFISSIONAL", profissional());
    regra::poe(&ds, "USER1", usuario());
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
}

void TRegrasDiversas::FrasesAfterEdit(db::DataSet& ds)
{
    regra::poe(&ds, "USER2", usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
}
