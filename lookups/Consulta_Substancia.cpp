/*
 * Lets the user pick a substance by name, on top of the shared name-lookup dialog. The definition
 * built here gives the base its SQL as separate lines, and later only the WHERE line is swapped
 * before the query is reopened. Opening through ShowModalParts puts the list back at its start, so
 * a search from an earlier use of the shared instance does not linger.
 */
#include "lookups/Consulta_Substancia.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include "data/U_SGBD.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

namespace {

const QString kSubstanciaInicio = QStringLiteral("WHERE SUB_DESC >='A' ");

TConsultaNome::Definicao substanciaDefinicao()
{
    TConsultaNome::Definicao d;
    // The WHERE has to stay third: ativaLista and ShowModalParts replace it by position, as line
    // index 2.
    d.linhas = {QStringLiteral("SELECT FIRST 18 SUB_CODIX, SUB_DESC"), QStringLiteral("FROM SUBSTANCIAS"), kSubstanciaInicio,
                QStringLiteral("ORDER BY SUB_DESC"), QStringLiteral("ASC")};
    d.condicaoBusca = QStringLiteral("WHERE SUB_DESC >= UPPER(CAST(:BUSCA AS VARCHAR(60)))");
    d.campoNome = QStringLiteral("SUB_DESC");
    d.campoChave = QStringLiteral("SUB_CODIX");
    d.colunas = {{QStringLiteral("SUB_CODIX"), QStringLiteral("Codigo")},
                 {QStringLiteral("SUB_DESC"), QStringLiteral("Nome da Substância")}};
    return d;
}

}  // namespace

TConsulta_Substancia::TConsulta_Substancia(QWidget* parent) : TConsultaNome(substanciaDefinicao(), parent)
{
    setObjectName(QStringLiteral("Consulta_Substancia"));
    setWindowTitle(QStringLiteral("Selecione uma Substância"));
}

void TConsulta_Substancia::ligaBanco()
{
    TSGBD* s = SGBD();
    Query1->setDatabase(s ? s->Almoxa : nullptr);
    Query1->setTransaction(s ? s->TransAlmoxa : nullptr);
}

void TConsulta_Substancia::ativaLista()
{
    Query1->close();
    Query1->clearParams();
    Query1->setSqlLine(2, kSubstanciaInicio);
    reabre();
}

int TConsulta_Substancia::ShowModalParts()
{
    Query1->close();
    Query1->clearParams();
    Query1->setSqlLine(2, kSubstanciaInicio);
    reabre();
    return exec();
}

int TConsulta_Substancia::ShowSUBSTANCIAS()
{
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    return ShowModalParts();
}

TConsulta_Substancia* Consulta_Substancia()
{
    // QPointer turns null when the dialog dies with its parent window, so the next call builds a
    // new one instead of returning a dangling pointer.
    static QPointer<TConsulta_Substancia> instancia;
    if (!instancia) instancia = new TConsulta_Substancia(QApplication::activeWindow());
    return instancia;
}
