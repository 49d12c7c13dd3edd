/*
 * Supplies the name-search dialog TConsultaNome with the query for LAUDOBACTERIA and connects it
 * to the shared database. Opening it goes through reabre, and the shared instance keeps its state
 * from one opening to the next.
 */
#include "lookups/Consulta_Germes.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include "data/U_SGBD.h"
#include "platform/db/Query.h"

namespace {

// A free function, because the base constructor needs the definition before this object's own part
// exists.
TConsultaNome::Definicao germesDefinicao()
{
    TConsultaNome::Definicao d;
    // The condition has a line of its own, and (1=1) lets every row through.
    d.linhas = {QStringLiteral("SELECT BACTERIA, INDICE"), QStringLiteral("FROM LAUDOBACTERIA"), QStringLiteral("WHERE (1=1)"),
                QStringLiteral("ORDER BY BACTERIA"), QStringLiteral("ASC")};
    // The text is raised to upper case by the database, but BACTERIA is compared as stored. The >=
    // goes with the ascending order by the same column.
    d.condicaoBusca = QStringLiteral("WHERE BACTERIA >= UPPER(CAST(:BUSCA AS VARCHAR(50)))");
    d.campoNome = QStringLiteral("BACTERIA");
    d.campoChave = QStringLiteral("INDICE");
    d.colunas = {{QStringLiteral("BACTERIA"), QStringLiteral("Descrição do Germe")},
                 {QStringLiteral("INDICE"), QStringLiteral("Codigo")}};
    return d;
}

}  // namespace

TConsulta_Germes::TConsulta_Germes(QWidget* parent) : TConsultaNome(germesDefinicao(), parent)
{
    setObjectName(QStringLiteral("Consulta_Germes"));
    setWindowTitle(QStringLiteral("Consulta_Germes"));
}

// Without the shared database object both are set to null.
void TConsulta_Germes::ligaBanco()
{
    TSGBD* s = SGBD();
    Query1->setDatabase(s ? s->Fatura : nullptr);
    Query1->setTransaction(s ? s->TransFatura : nullptr);
}

// The list opens where the last search left it (its condition and bound text kept).
void TConsulta_Germes::ativaLista() { reabre(); }

int TConsulta_Germes::ShowModalParts()
{
    reabre();
    return exec();
}

TConsulta_Germes* Consulta_Germes()
{
    // The QPointer turns null when the parent window destroys the dialog, so the next call creates
    // a new one.
    static QPointer<TConsulta_Germes> instancia;
    if (!instancia) instancia = new TConsulta_Germes(QApplication::activeWindow());
    return instancia;
}
