/*
 * Ties each widening check box to its list and TIPO, and from that entry builds the SQL filter for
 * the whole patient; a separate function colours the physicians' rows by attendance.
 */
#include "inpatient_record/ListasEvolucao.h"

namespace listasevolucao {

const CaixaTudo kCaixasTudo[5] = {
    {"TudodoPaciente", "DBAltGrid2", "Exibir Tudo do Paciente", "2", true},
    {"TudodoPaciente_enf", "DBAltGrid1", "Exibir Tudo do Paciente", "1", false},
    {"TudodoPaciente_anotacao", "DBGridAnotacao", "Exibir Tudo do Paciente", "7", true},
    {"TodososPacientesNutri", "DBAltGrid3", "Exibir Tudo (Todos Atendimentos)", "3", true},
    {"TodososPacientesSS", "DBAltGrid5", "Exibir Tudo (Todos Atendimentos)", "5", true},
};

const CaixaTudo* caixaDoTipo(const QString& tipo)
{
    for (const CaixaTudo& c : kCaixasTudo)
        if (tipo == QLatin1String(c.tipo)) return &c;
    return nullptr;
}

// Without desdeInicio, as for TIPO 1, the start-date condition is left out and older rows stay in.
QString linhaTudoDoPaciente(const CaixaTudo& c)
{
    // C is each evolution's own attendance (the list joins CPS1 C on it).
    return QStringLiteral("WHERE C.CODIGOPAC=:CODIGOPAC") +
           (c.desdeInicio ? QStringLiteral(" AND E.DATAHORA>=C.A_DATAFAT") : QString()) +
           QStringLiteral(" AND E.TIPO=:TIPO AND ((TIPOMED IS NULL) OR (TIPOMED='0'))");
}

CoresCelula coresDaEvolucaoMedica(const QString& atendimentoDaLinha, const QString& atendimento, bool comEstado, int linha,
                                  const QColor& realce, const QColor& realceTexto)
{
    // This test comes first, so another attendance's row stays green even when selected. Row 0 of
    // the header's attendance, unselected, is grey.
    if (atendimentoDaLinha.trimmed() != atendimento.trimmed()) return {QColor(192, 220, 192), QColor(Qt::black)};
    if (comEstado) return {realce, realceTexto};
    return {linha % 2 == 0 ? QColor(214, 214, 214) : QColor(Qt::white), QColor(Qt::black)};
}

}  // namespace listasevolucao
