#pragma once
// The outside patient-satisfaction survey: each finished attendance is
// reported as a transaction of a store (the unit that attended), a customer
// (the patient) and an employee (the responsible professional). The
// service's identifiers are kept in the database as they arrive, so each
// store, customer, employee and transaction is created once and a run after
// a failure repeats only what is missing.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace pesquisa {

struct Servico {
    QString base;          // https address of the service
    QString chave;         // the installation's API key (TOKENSOLUCX)
    QString tokenUsuario;  // the user token the service gave the installation
    QString jornada;       // the installation's journey at the service
    int tempoLimiteMs = 30000;
};
// The service as the installation sets it (instalacao.ini [pesquisasatisfacao]
// and the company parameter TOKENSOLUCX).
Servico servico();

// The identifier of a reply: the member "id" of the answer's object (a number
// or a numeric text); 0 when there is none.
qint64 leIdentificador(const QByteArray& resposta);

// The trade name of an outpatient specialty's store.
QString nomeLojaAmbulatorio(const QString& especialidade);
// The row of table SOLUCX whose store an admission reports to.
int linhaInternacao(int alaUltimoPeriodo, const QString& tipoAtend1, const QString& acomodacao);

struct Resultado {
    bool concluido = false;
    QString mensagem;        // what went wrong, in the user's words
    QStringList enviados;    // the bodies sent, in order
};
// Reports attendance `codigoCps`; stops at the first failure.
Resultado executa(qint64 codigoCps, const Servico& s);

}  // namespace pesquisa
