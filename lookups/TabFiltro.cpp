/*
 * Creates sixteen lookup datasets, each with its own data source, as children of one data module,
 * and links the subgroup list to the group list. Both constructors end in cria(), which walks a
 * table of member pointers, so one row describes a list and fills its two fields. Construction
 * calls no open(): AbreTabelaMedicos() opens the two professional lists, and the others stay
 * closed until their user opens them. The module is reached through one global pointer, set with
 * setTabFiltro().
 */
#include "lookups/TabFiltro.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace {
// A QPointer does not own the module and turns null when it is deleted, so TabFiltro() then
// returns null, not a stale address.
QPointer<TTabFiltro> tabFiltroInstancia;

// One list to create. The pointers to members let cria() assign the public fields of TTabFiltro in
// a loop.
struct TabFiltroLista {
    db::Query* TTabFiltro::*lista;
    db::DataSource* TTabFiltro::*fonte;
    const char* nome;
    QStringList linhas;
};

// This text also returns LIBERADO, which the second list lacks; the other pairs share one text.
const QStringList kTabFiltroConvenio1 = {QStringLiteral("SELECT CONVENIO, A_NOME, LIBERADO, TABHON"),
                                         QStringLiteral("FROM CONVENIO"), QStringLiteral("ORDER BY CONVENIO")};
const QStringList kTabFiltroConvenio2 = {QStringLiteral("SELECT CONVENIO, A_NOME, TABHON"), QStringLiteral("FROM CONVENIO"),
                                         QStringLiteral("ORDER BY CONVENIO")};
const QStringList kTabFiltroMedico = {QStringLiteral("SELECT A_MEDICOS, A_NOME"), QStringLiteral("FROM MEDICOS"),
                                      QStringLiteral("ORDER BY A_MEDICOS"), QStringLiteral("ASC")};
// A unit with a null ATIVO counts as active. The IS NULL test is needed because NULL = 'S' is not
// true in SQL.
const QStringList kTabFiltroUnidade = {QStringLiteral("SELECT CODIGO, NOME"), QStringLiteral("FROM UNIDADENEGOCIO"),
                                       QStringLiteral("WHERE ATIVO = 'S' OR ATIVO IS NULL"), QStringLiteral("ORDER BY NOME"),
                                       QStringLiteral("ASC")};
const QStringList kTabFiltroDepto = {QStringLiteral("SELECT DEPTO, NOME"), QStringLiteral("FROM DEPTO"),
                                     QStringLiteral("ORDER BY NOME"), QStringLiteral("ASC")};
const QStringList kTabFiltroAla = {QStringLiteral("SELECT A_ALA, A_NOME"), QStringLiteral("FROM ALAS"),
                                   QStringLiteral("ORDER BY A_ALA"), QStringLiteral("ASC")};
// TRIM strips the blanks around the code; the alias keeps CODESP as the name of the result column,
// which an expression would lose.
const QStringList kTabFiltroEspecialidade = {QStringLiteral("SELECT TRIM(CODESP) AS CODESP, NOME"),
                                             QStringLiteral("FROM ESPECIALIDADE"), QStringLiteral("ORDER BY CODESP"),
                                             QStringLiteral("ASC")};
const QStringList kTabFiltroGrupo = {QStringLiteral("SELECT CODIGO, DESCRICAO"), QStringLiteral("FROM GRUPOSUS"),
                                     QStringLiteral("ORDER BY DESCRICAO"), QStringLiteral("ASC")};
const QStringList kTabFiltroSubGrupo = {QStringLiteral("SELECT CODIGO, DESCRICAO"), QStringLiteral("FROM SUBGRUPOSUS"),
                                        QStringLiteral("WHERE COD_GRUPO = :CODIGO"), QStringLiteral("ORDER BY DESCRICAO"),
                                        QStringLiteral("ASC")};
const QStringList kTabFiltroUsuarios = {QStringLiteral("SELECT CODIGO, A_NOME"), QStringLiteral("FROM USUARIOS"),
                                        QStringLiteral("WHERE ATIVO = 'S' OR ATIVO IS NULL"),
                                        QStringLiteral("ORDER BY CODIGO"), QStringLiteral("ASC")};
}  // namespace

TTabFiltro::TTabFiltro(QObject* parent) : QObject(parent)
{
    // When SGBD() gives null the lists are still created, with a null database and transaction, so
    // the list fields are set after construction in either case.
    TSGBD* s = SGBD();
    cria(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
}

TTabFiltro::TTabFiltro(db::Database* banco, db::Transaction* transacao, QObject* parent) : QObject(parent)
{
    cria(banco, transacao);
}

// The children are deleted by ~QObject, after this body has run, so the link is cut while both
// lists still exist.
TTabFiltro::~TTabFiltro()
{
    // The group's source goes before the subgroups that follow it.
    if (SubGrupoSUS) SubGrupoSUS->setMasterSource(nullptr);
}

// Call it once per object: a second run would add a second set of children and overwrite the
// fields that point to the first.
void TTabFiltro::cria(db::Database* banco, db::Transaction* transacao)
{
    setObjectName(QStringLiteral("TabFiltro"));
    const TabFiltroLista listas[] = {
        {&TTabFiltro::Convenio1, &TTabFiltro::xConvenio1, "Convenio1", kTabFiltroConvenio1},
        {&TTabFiltro::Convenio2, &TTabFiltro::xConvenio2, "Convenio2", kTabFiltroConvenio2},
        {&TTabFiltro::Medico1, &TTabFiltro::xMedico1, "Medico1", kTabFiltroMedico},
        {&TTabFiltro::Medico2, &TTabFiltro::xMedico2, "Medico2", kTabFiltroMedico},
        {&TTabFiltro::UnidadeNeg1, &TTabFiltro::xUnidadeNeg1, "UnidadeNeg1", kTabFiltroUnidade},
        {&TTabFiltro::UnidadeNeg2, &TTabFiltro::xUnidadeNeg2, "UnidadeNeg2", kTabFiltroUnidade},
        {&TTabFiltro::Depto1, &TTabFiltro::xDepto1, "Depto1", kTabFiltroDepto},
        {&TTabFiltro::Depto2, &TTabFiltro::xDepto2, "Depto2", kTabFiltroDepto},
        {&TTabFiltro::Ala1, &TTabFiltro::xAla1, "Ala1", kTabFiltroAla},
        {&TTabFiltro::Ala2, &TTabFiltro::xAla2, "Ala2", kTabFiltroAla},
        {&TTabFiltro::Especialidade1, &TTabFiltro::xEspecialidade1, "Especialidade1", kTabFiltroEspecialidade},
        {&TTabFiltro::Especialidade2, &TTabFiltro::xEspecialidade2, "Especialidade2", kTabFiltroEspecialidade},
        {&TTabFiltro::GrupoSUS, &TTabFiltro::xGrupoSUS, "GrupoSUS", kTabFiltroGrupo},
        {&TTabFiltro::SubGrupoSUS, &TTabFiltro::xSubGrupoSUS, "SubGrupoSUS", kTabFiltroSubGrupo},
        {&TTabFiltro::Usuarios1, &TTabFiltro::xUsuarios1, "Usuarios1", kTabFiltroUsuarios},
        {&TTabFiltro::Usuarios2, &TTabFiltro::xUsuarios2, "Usuarios2", kTabFiltroUsuarios},
    };
    for (const TabFiltroLista& l : listas) {
        auto* q = new db::Query(banco, transacao, this);
        q->setObjectName(QString::fromLatin1(l.nome));
        q->setSql(l.linhas);
        this->*l.lista = q;
        // Read-only lists: the lookup combos choose, they never edit.
        auto* fonte = new db::DataSource(q, this);
        fonte->setObjectName(QStringLiteral("x") + QString::fromLatin1(l.nome));
        fonte->autoEdit = false;
        this->*l.fonte = fonte;
    }
    // The subgroups of the group that is current in its list.
    SubGrupoSUS->setMasterSource(xGrupoSUS);
}

void TTabFiltro::AbreTabelaMedicos()
{
    // Closing before opening has both lists read again, not left at their earlier rows.
    Medico1->close();
    Medico1->open();
    // Steps over at most 15 rows, stopping sooner at the end of a short list.
    for (int i = 0; i < 15 && !Medico1->eof(); ++i) Medico1->next();
    Medico1->first();
    Medico2->close();
    Medico2->open();
    // The last row has the highest code only because kTabFiltroMedico sorts by A_MEDICOS
    // ascending.
    Medico2->last();
}

TTabFiltro* TabFiltro() { return tabFiltroInstancia; }
// Only the pointer changes: a module set earlier is not deleted.
void setTabFiltro(TTabFiltro* m) { tabFiltroInstancia = m; }
