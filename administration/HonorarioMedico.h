#pragma once
// The commands over a professional's fee rules (DEFPROF by procedure range,
// DEFPROFMM on materials and medicines), over the groups' history and rules
// and over the insurers a professional may not attend. Each command is one
// unit of work on the main database: it is stored whole or not at all, so
// a failure never leaves a professional without the rules he had.
#include <QtCore/QString>

namespace honorario {

// Replaces the destination's DEFPROF and DEFPROFMM rules by copies of the
// source's; the other fee tables stay.
void CopiaEstrutura(int origem, int destino);

// Copies one DEFPROF rule to every other professional; the number of copies.
int CopiaRegraParaTodos(double indice, int medicoAtual);

// Deletes the professional's rules that repeat an earlier one (same range
// and insurer, in A_CODAMB1 order); with `soNaoVencidos` only among the
// rules not expired. The number deleted.
int ExcluiDuplicados(int medico, bool soNaoVencidos);

// Archives the professional's rules under `descricao`; the archive's key
// (negative), which the snapshot rows carry in A_MEDICOS.
int Arquiva(int medico, const QString& descricao);

// Replaces the professional's rules by those of archive `arquivo`.
void Restaura(int arquivo, int medico);

// Records the group's present values as a history row dated today.
int InsereHistoricoGrupo(int grupo);

// The reason a group may not go (its professionals), empty when it may.
QString ImpedeExclusaoGrupo(int grupo);
// Deletes the group with its history rows and its own fee rules.
void ExcluiGrupo(int grupo);

// Restricts, for every attendance type (1, 2, 3), every insurer the
// professional has no restriction for yet; the number of rows added.
int BloqueiaTodosConvenios(int medico);

}  // namespace honorario
