/*
 * Builds four from-to pairs of code lists on one connection and places them for a report filter,
 * the lower list on its first code and the upper one on its last. A table of member pointers
 * drives the construction, giving each query a data source named after it with an x in front. The
 * queries are created closed, so an AbreTabela method has to run before a form reads a current
 * row.
 */
#include "pharmacy/TabFiltroAlmoxa.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace {

// A guarded pointer that does not own the module: it turns null when the module is destroyed.
QPointer<TTabFiltroAlmoxa> tabFiltroAlmoxaInstancia;

// Pointers to members let one loop fill every query and data source field of the module.
struct TabFiltroAlmoxaLista {
    db::Query* TTabFiltroAlmoxa::*lista;
    db::DataSource* TTabFiltroAlmoxa::*fonte;
    const char* nome;
    QStringList linhas;
};

// The ascending order by code is what makes the first row the lowest code and the last row the
// highest, as abrePar relies on.
const QStringList kFiltroAlmoxaCustos = {QStringLiteral("SELECT CCUSTO, A_NOME"), QStringLiteral("FROM CCUSTO"),
                                         QStringLiteral("ORDER BY CCUSTO"), QStringLiteral("ASC")};
const QStringList kFiltroAlmoxaClasse = {QStringLiteral("SELECT CLASSE, NOME"), QStringLiteral("FROM CLASSES"),
                                         QStringLiteral("ORDER BY CLASSE"), QStringLiteral("ASC")};
const QStringList kFiltroAlmoxaGrupo = {QStringLiteral("SELECT A_GRUPO, A_NOME"), QStringLiteral("FROM GRUPO1"),
                                        QStringLiteral("ORDER BY A_GRUPO"), QStringLiteral("ASC")};
const QStringList kFiltroAlmoxaSubGrupo = {QStringLiteral("SELECT *"), QStringLiteral("FROM GRUPO2"), QStringLiteral("ORDER BY A_GRUPO"),
                                           QStringLiteral("ASC")};

}  // namespace

TTabFiltroAlmoxa::TTabFiltroAlmoxa(QObject* parent) : QObject(parent)
{
    // Without SGBD() the lists are still created, on a null database, so the member pointers are
    // set either way.
    TSGBD* s = SGBD();
    cria(s ? s->Almoxa : nullptr, s ? s->TransAlmoxa : nullptr);
}

TTabFiltroAlmoxa::TTabFiltroAlmoxa(db::Database* banco, db::Transaction* transacao, QObject* parent) : QObject(parent)
{
    cria(banco, transacao);
}

void TTabFiltroAlmoxa::cria(db::Database* banco, db::Transaction* transacao)
{
    setObjectName(QStringLiteral("TabFiltroAlmoxa"));
    const TabFiltroAlmoxaLista listas[] = {
        {&TTabFiltroAlmoxa::Custos1, &TTabFiltroAlmoxa::xCustos1, "Custos1", kFiltroAlmoxaCustos},
        {&TTabFiltroAlmoxa::Custos2, &TTabFiltroAlmoxa::xCustos2, "Custos2", kFiltroAlmoxaCustos},
        {&TTabFiltroAlmoxa::Classe1, &TTabFiltroAlmoxa::xClasse1, "Classe1", kFiltroAlmoxaClasse},
        {&TTabFiltroAlmoxa::Classe2, &TTabFiltroAlmoxa::xClasse2, "Classe2", kFiltroAlmoxaClasse},
        {&TTabFiltroAlmoxa::Grupo1, &TTabFiltroAlmoxa::xGrupo1, "Grupo1", kFiltroAlmoxaGrupo},
        {&TTabFiltroAlmoxa::Grupo2, &TTabFiltroAlmoxa::xGrupo2, "Grupo2", kFiltroAlmoxaGrupo},
        {&TTabFiltroAlmoxa::SubGrupo1, &TTabFiltroAlmoxa::xSubGrupo1, "SubGrupo1", kFiltroAlmoxaSubGrupo},
        {&TTabFiltroAlmoxa::SubGrupo2, &TTabFiltroAlmoxa::xSubGrupo2, "SubGrupo2", kFiltroAlmoxaSubGrupo},
    };
    for (const TabFiltroAlmoxaLista& l : listas) {
        auto* q = new db::Query(banco, transacao);
        // The module owns its queries, and the data sources below, and deletes them with itself.
        q->setParent(this);
        q->setObjectName(QLatin1String(l.nome));
        q->setSql(l.linhas);
        this->*l.lista = q;
        auto* f = new db::DataSource(q, this);
        f->setObjectName(QStringLiteral("x") + QLatin1String(l.nome));
        f->autoEdit = false;
        this->*l.fonte = f;
    }
}

// Closing first makes the select run again, so codes added since the last opening appear.
void TTabFiltroAlmoxa::abrePar(db::Query* de, db::Query* ate)
{
    de->close();
    de->open();
    // Fetches more than one row at once, then back to the lowest code.
    de->moveBy(15);
    de->first();
    ate->close();
    ate->open();
    ate->last();
}

void TTabFiltroAlmoxa::AbreTabelaCustos() { abrePar(Custos1, Custos2); }
void TTabFiltroAlmoxa::AbreTabelaClasse() { abrePar(Classe1, Classe2); }

// Both pairs cover their whole tables; the sub-groups are not narrowed to a chosen group.
void TTabFiltroAlmoxa::AbreTabelaGrupo1()
{
    abrePar(Grupo1, Grupo2);
    abrePar(SubGrupo1, SubGrupo2);
}

TTabFiltroAlmoxa* TabFiltroAlmoxa() { return tabFiltroAlmoxaInstancia; }
void setTabFiltroAlmoxa(TTabFiltroAlmoxa* m) { tabFiltroAlmoxaInstancia = m; }
