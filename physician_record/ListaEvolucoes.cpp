/*
 * Shows an attendance's evolutions in a read-only grid. The constructor prepares the query, its
 * two calculated fields and the grid but opens nothing; abre binds the attendance and runs the
 * query. As rows are read, the calculation handler turns the stored RTF into plain text and the
 * kind character into a name through TipoEvolucao, and the grid shows those results instead of the
 * raw CONTEUDO and TIPO columns.
 */
#include "physician_record/ListaEvolucoes.h"

#include <QtCore/QStringList>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

TListaEvolucoes::TListaEvolucoes(QWidget* parent) : QWidget(parent)
{
    TSGBD& s = *SGBD();
    IBQuery1 = new db::Query(s.Fatura, s.TransFatura, this);
    // The inner join leaves out an entry whose USER1 matches no user, and a null CONTEUDO does not
    // satisfy the <> test either, so neither kind of row reaches the grid.
    IBQuery1->setSql(QStringList{
        QStringLiteral("SELECT E.CODIGOCPS, E.DATAHORA, E.CONTEUDO, E.EVOLUCAO, E.DATA1, E.USER1, E.IMPRESSO, E.TIPO, Usuarios.A_NOME"),
        QStringLiteral("from EVOLUCAOENF E"), QStringLiteral("INNER JOIN USUARIOS Usuarios ON (Usuarios.CODIGO=E.USER1)"),
        QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND (E.CONTEUDO<>'SINAIS VITAIS')"), QStringLiteral("ORDER BY E.DATAHORA"),
        QStringLiteral("DESC")});
    IBQuery1->keyFields = QStringLiteral("EVOLUCAO");
    IBQuery1->addCalculatedField(QStringLiteral("TEXTO"), db::FieldType::Memo);
    IBQuery1->addCalculatedField(QStringLiteral("TIPOEVOLUCAO"), db::FieldType::String, 40);
    IBQuery1->onCalcFields = [](db::Query& q) {
        regra::poe(&q, "TEXTO", core::TextoDoRTF(regra::tx(&q, "CONTEUDO"), false));
        regra::poe(&q, "TIPOEVOLUCAO", TipoEvolucao(regra::tx(&q, "TIPO")));
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Evoluções Multiprofissionais"), this));
    DBGridEvolucoes = new ui::DBGrid(this);
    DBGridEvolucoes->setObjectName(QStringLiteral("DBGridEvolucoes"));
    auto* fonte = new db::DataSource(IBQuery1, this);
    fonte->autoEdit = false;
    DBGridEvolucoes->setDataSource(fonte);
    DBGridEvolucoes->setColumns({{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120},
                                 {QStringLiteral("TIPOEVOLUCAO"), QStringLiteral("Tipo"), 150},
                                 {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 160},
                                 {QStringLiteral("TEXTO"), QStringLiteral("Evolução"), 500}});
    DBGridEvolucoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEvolucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGridEvolucoes, 1);
}

// Compares the whole string and its case: "2" gives "Médica", while "n" or an empty kind matches
// no entry and returns an empty string. The names are UTF-8 literals, hence fromUtf8.
QString TListaEvolucoes::TipoEvolucao(const QString& tipo)
{
    static const struct {
        const char* tipo;
        const char* nome;
    } nomes[] = {{"N", "Enfermagem Evolução do RN"}, {"7", "Enfermagem Observação"}, {"1", "Enfermagem"},
                 {"2", "Médica"}, {"3", "Nutrição"}, {"4", "Fisioterapia"},
                 {"5", "Serviços Social"}, {"6", "Serviços Psicologia"}, {"8", "Serviços Fonoaudiologia"},
                 {"9", "Farmácia"}, {"O", "Odontologia"}};
    for (const auto& n : nomes)
        if (tipo == QLatin1String(n.tipo)) return QString::fromUtf8(n.nome);
    return {};
}

void TListaEvolucoes::abre(int codigoCps)
{
    // Closing first makes every call read the table afresh, also when the attendance is the one
    // already shown.
    IBQuery1->close();
    IBQuery1->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    IBQuery1->open();
}
