#pragma once
// "Retirar acentuação e duplo espaço" of the services catalogue: from the
// current service to the end of the list, codes padded, names without
// accents in upper case, values rounded and the service type, TISS
// participation degree, DHE, SUS order and SUS register kind set by the
// kind of the price table (PADRAO "8" the public system's; "T", "9", "5",
// "6" the fee classification). The walk is one unit of work: a service that
// cannot be saved stops it and leaves every service of the walk as it was.
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace limpeza {

// The columns the walk reads and writes.
struct Servico {
    QString grupo, codAmb, codInss, nome, resumo, apelido, tipo, grau, dhe, bpa;
    double ch = 0, co = 0, filme = 0, sadt = 0, sp = 0;
    std::optional<int> ordemSus;
};

// Steps on one service. `registro` gives the register type ("01" ...) of the
// 10-digit code in the competence, empty when it has none; asked only for
// PADRAO "8". A group that is not digits is refused (std::invalid_argument).
void normaliza(Servico& s, const QString& padrao, int casas, const std::function<QString(const QString&)>& registro);

// The decimals typed: "0" to "4", else no value.
std::optional<int> casasDecimais(const QString& texto);
// "MM/AAAA" as AAAAMM.
QString competenciaAAAAMM(const QString& mmaaaa);

// The walk over the services of `tabela` in the list's order (group, code),
// from the service `aPartirDe` (CODIGOSERV) to the last. Returns the number
// of services saved; throws db::Error or std::exception on a failure, after
// undoing the walk.
int executa(db::Transaction& tr, int tabela, int aPartirDe, int casas, const QString& competenciaMMAAAA);

}  // namespace limpeza
