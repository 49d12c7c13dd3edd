/*
 * Selects the fee items of one professional in an attendance and hands them to the inherited guide
 * body. The constructor makes CPS2 a second name for the inherited item query and gives it a
 * select of its own, Prepara binds that select's two parameters and opens it, and Contratado only
 * stores three texts, so these two calls can come in either order.
 */
#include "tiss_guides/GuiaHonorario.h"

#include <QtCore/QStringList>

#include "billing_reports/Impressos.h"
#include "platform/db/Query.h"
#include "tiss_guides/GuiasTissApoio.h"

TFicha_TISS_HonoIndividual::TFicha_TISS_HonoIndividual(QObject* parent) : TFichaHonorarioTiss(true, parent)
{
    CPS2 = m_itens;
    // Prepara fills the two parameters, CODIGOCPS and MEDICO. The outer joins keep a fee item
    // whose service or technique has no row of its own.
    CPS2->setSql(QStringList{
        QStringLiteral("SELECT Servicos.A_NOME, Servicos.A_NOME AS A_NOME1, Servicos.A_TIPO, Cps2.CODIGOSERV, Cps2.A_CODMOE, Cps2.QUANTIDADE, "
                       "Cps2.A_QUANTIDA, Cps2.VALOR, Cps2.A_SITUACAO, Cps2.DATA, Cps2.HORA, Cps2.DATASAIDA, Cps2.HORASAIDA, Cps2.INDICE, "
                       "Cps2.DHE, Cps2.CODIGOCPS2, Cps2.CODIGOAMB, Cps2.LIQUIDO, Cps2.VIA, Cps2.ESPECIALIDADE, Cps2.A_MEDICOS, Cps2.SENHA, "
                       "Cps2.GRAUPARTICIPACAO, Tiss118.DESCRICAO AS NOME_TECNICA, Cps2.CODIGOAMB1"),
        QStringLiteral("FROM CPS2 Cps2"),
        QStringLiteral("LEFT OUTER JOIN SERVICOS Servicos ON  (Cps2.CODIGOSERV = Servicos.CODIGOSERV)  "),
        QStringLiteral("LEFT OUTER JOIN TISS118 Tiss118 ON ( Tiss118.CODIGO = CPS2.TECNICA )"),
        QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS AND CPS2.COBRAR IN ('H', 'N') AND CPS2.A_MEDICOS = :MEDICO"),
        QStringLiteral("ORDER BY CPS2.INDICE"), QStringLiteral("ASC")});
}

TFicha_TISS_HonoIndividual::~TFicha_TISS_HonoIndividual() = default;

void TFicha_TISS_HonoIndividual::Contratado(const QString& cnpj, const QString& razaoSocial, const QString& cnes)
{
    m_cnpj2 = cnpj;
    m_razaoSocial = razaoSocial;
    m_cnes = cnes;
}

bool TFicha_TISS_HonoIndividual::Prepara(int atendimento, const QString& profissional)
{
    // A kept form never keeps an earlier print's items: an answer that is
    // not a professional's code selects none.
    const QString r = profissional.trimmed();
    bool digitos = !r.isEmpty();
    for (const QChar ch : r) digitos = digitos && ch.isDigit();
    bool ok = false;
    // The digit test comes first because toInt alone would also take "-5". A number too large for
    // an int, such as "99999999999", leaves ok false and goes on as -1.
    const int medico = digitos ? r.toInt(&ok) : -1;
    // Closed first, so that the open below runs with the new values.
    CPS2->close();
    CPS2->setParam(QStringLiteral("CODIGOCPS"), atendimento);
    CPS2->setParam(QStringLiteral("MEDICO"), ok ? medico : -1);
    CPS2->open();
    impresso::fixaPaciente();
    // Box "Nome do Convênio" and the insurer's aliases read the shared insurer list.
    guiastiss::posicionaConvenio(guiastiss::linha(QStringLiteral("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = :C"),
                                                  {{QStringLiteral("C"), atendimento}})
                                     .value(QStringLiteral("CONVENIO"))
                                     .toInt());
    return !CPS2->isEmpty();
}
