#pragma once
// What the discharge report prints share (the ward's summary and the QZ
// record layout): the row they read, the texts of the discharge reason,
// the TISS reason, the discharging physician's line and the report's
// sections in their order.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace relalta {

// The select of a discharge report with its attendance and patient; `condicao`
// is its WHERE line (a bound parameter), `primeira` keeps the first row only.
QStringList consulta(const QString& condicao, bool primeira = false);

// "1 - Alta" ... "7 - Internação" of the report's MOTIVO; empty for any other code.
QString textoMotivo(const QString& motivo);
// The report's title by its MOTIVO: death, transfer, else discharge.
QString titulo(const QString& motivo);
// DESCRICAO of the TISS discharge reason (TISS114); empty when not found.
QString descricaoTiss(const QString& codigo);

// The discharging physician: "NAME CRM: number / UF" and the CPF; both
// empty when the code names nobody.
struct Medico {
    QString linha, cpf;
};
Medico medico(const QString& codigo);

// The report's texts, each under its heading, in the order they print.
struct Secao {
    const char* cabecalho;  // UTF-8
    const char* coluna;
};
inline constexpr Secao kSecoes[] = {{"História da Admissão", "HISTORICO"},   {"Evolução no Internamento", "EVOLUCAO"},
                                    {"Exames Complementares", "MEDICAMENTO"}, {"Suspeita(s) Diagnóstica(s)", "DIAGNOSTICO"},
                                    {"Condição de Alta", "CONDICAO"},         {"Orientações após Alta Hospitalar", "PLANO"}};

}  // namespace relalta
