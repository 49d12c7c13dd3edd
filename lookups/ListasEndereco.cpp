/*
 * Tells whether the postal-code base can be queried and fills the state and town combos from
 * queries handed in by the caller. Both fills reopen their query, append its rows and then select
 * the company's own value, read through daEmpresa.
 */
#include "lookups/ListasEndereco.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>

#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace listasendereco {

bool temBancoCEP(const db::Query* consulta)
{
    if (consulta && consulta->database()) return true;
    ui::information(QStringLiteral("O banco de dados de CEP não está configurado nesta estação: a consulta de CEP não está disponível."));
    return false;
}

QString daEmpresa(const char* campo)
{
    TDados* d = Dados();
    db::Query* e = d ? DadosEmpresa()->Empresas : nullptr;
    if (!e || !e->active() || e->isEmpty()) return {};
    db::Field* f = e->findField(QString::fromLatin1(campo));
    return f ? f->asString().trimmed() : QString();
}

void preencheUFs(QComboBox* combo, db::Query* uf)
{
    const QSignalBlocker mudo(combo);
    combo->clear();
    uf->close();
    uf->open();
    for (uf->first(); !uf->eof(); uf->next()) combo->addItem(uf->fieldByName(QStringLiteral("UFE_SG"))->asString());
    // MatchFixedString ignores case, so "ba" in the company's row still finds "BA".
    const int i = combo->findText(daEmpresa("UF"), Qt::MatchFixedString);
    if (i >= 0) combo->setCurrentIndex(i);
}

void preencheCidades(QComboBox* combo, db::Query* cidade, const QString& estado)
{
    combo->clear();
    // Closed before the parameter changes, so that the reopening reads the towns of the new state.
    cidade->close();
    cidade->setParam(QStringLiteral("UFE_SG"), estado);
    cidade->open();
    combo->addItem(QString());
    for (cidade->first(); !cidade->eof(); cidade->next())
        combo->addItem(cidade->fieldByName(QStringLiteral("LOC_NO"))->asString());
    // With no company town the searched text is empty and matches the blank first item, which
    // leaves the search on every town.
    const int i = combo->findText(daEmpresa("CIDADE"), Qt::MatchFixedString);
    if (i >= 0) combo->setCurrentIndex(i);
}

}  // namespace listasendereco
