#pragma once
// Carrying settings from one price table to another, service by service
// with the same code: single columns (the anaesthetic port and eight more),
// names and nicknames with ten more columns, the TISS participation degree
// and the orientation texts. Each tool is one unit of work: a service that
// cannot be saved stops it and leaves every service it touched as it was.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <utility>
#include <vector>

namespace db {
class Transaction;
}

namespace copia {

// The column of an option of "Importar Portes Anestesicos de Outras
// Tabelas" (1 A_PORTE ... 9 A_FILME); null outside 1 to 9.
const char* colunaDaOpcao(int opcao);

// Every service of `destino` (in the list's order) whose code has a service
// in `origem` takes the chosen column from it when the two differ as texts.
// Returns the services changed; an option outside 1 to 9 changes nothing.
int copiaColuna(db::Transaction& tr, int destino, int origem, int opcao);

// The origin services of the page "Manutenção": the services of `tabela`
// in the range from grupo1/codigo1 to grupo2/codigo2 (by code only for a
// SUS table), of the type `tipo` when one is given; empty bounds are open.
struct Faixa {
    int tabela = 0;
    QString grupo1, codigo1, grupo2, codigo2, tipo;
};
// The select of those services (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME,
// A_TIPO ordered by code) and its parameters, for the page's list.
using Parametros = std::vector<std::pair<QString, QVariant>>;
QString selectOrigem(const Faixa& f, bool sus, Parametros* parametros);

// "Nomes e Apelidos": each origin service (CODIGOSERV, in order) hands its
// name, nickname and ten more columns to the service of `destino` with the
// same group and code, when they differ; the user's code goes into
// A_CODIGO (and into CODIGO when it is empty). A service of the destination
// that only shares the name is never changed.
struct Apelidos {
    int copiados = 0;
    QString ultimoGrupo, ultimoCodigo;   // the last origin service walked
};
Apelidos copiaApelidos(db::Transaction& tr, const QList<int>& origens, int destino, int usuario);

// "Grau Partic.TISS": the services (CODIGOSERV) that belong to `tabela` take
// the degree. Returns the services changed.
int copiaGrau(db::Transaction& tr, const QList<int>& servicos, int tabela, const QString& grau);

// "Copiar orientações para tabela destino": the services of `destino` with
// the code of a service of `tabela` take its orientation text, as it is.
// Nothing happens when the two tables are one. Returns the rows written.
int copiaOrientacoes(db::Transaction& tr, int tabela, int destino);

// A typed text cut to the size of its field.
QString cortaTexto(const QString& texto, int tamanho);

}  // namespace copia
